-- Runs every example of docs/operations.md (its path is arg[1]) on fresh controls: t the target,
-- a and b the operands; an array target for the sections about arrays, and array operands for
-- the sums of an array. Prints each name with what the target then shows and CompareResult, so
-- that every example in the reference is one that runs.
local arrays = {["Every element of an array"] = true, ["Whole-array comparisons"] = true,
                Searches = true}
local section
local count = 0
local function control(name, dimension, values)
  local c = form:add(name, {DigitsBeforeDP = 9, DigitsAfterDP = 2, ArrayDimension = dimension})
  for i, v in ipairs(values) do
    if dimension > 0 then c.ArrayElement = i - 1 end
    c.ValueString = v
  end
  if dimension > 0 then c.ArrayElement = 0 end
  return c
end
for line in io.lines(arg[1]) do
  section = line:match("^## (.+)") or section
  local name, example = line:match("^| `([%w]+)` |.*| `([^`]+)` |$")
  if name then
    local array = arrays[section] or false
    local t = control("T", array and 3 or 0, array and {"3", "1", "2"} or {"10"})
    local sum = name:find("^sumar") ~= nil
    local a = control("A", sum and 3 or 0, sum and {"3", "1", "2"} or {"7.5"})
    local b = control("B", sum and 3 or 0, sum and {"4", "5", "6"} or {"2"})
    local chunk = assert(load(example, name, "t", setmetatable({t = t, a = a, b = b}, {__index = _G})))
    local ok, err = pcall(chunk)
    print(name, ok and t.Text or tostring(err), ok and tostring(t.CompareResult) or "")
    count = count + 1
    for _, c in ipairs({t, a, b}) do form:remove(c) end
  end
end
print(count .. " examples")
