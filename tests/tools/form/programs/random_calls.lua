-- A seeded stream of random calls a program could make, some of them wrong: every one either
-- works or fails with a proper error value, and the controls stay consistent throughout.
math.randomseed(20261222)

local names = {"DigitsBeforeDP", "DigitsAfterDP", "ValueString", "Mask", "OverflowCode",
               "OverflowKey", "ValueError", "ParmError", "ParmString", "Round", "AutoRefresh",
               "ArrayDimension", "ArrayBase", "ArrayElement", "NumID1", "NumID2", "EditProtect",
               "Text", "SelStart", "SelLength", "SelText", "Enabled", "NumID", "Nonsense"}
local values = {0, 1, 2, 3, 5, 9, 37, 38, -1, 40000, true, false, "", "0", "12.5", "-7",
                "1x2", "99999999999999999999", "[NB(][NA)]", "[DV,]", "[3S ][ZL*]", "[OB$ ]",
                "Truncate", "GenEvent", "Event", "IgnoreChar", 2.5, {}}
local keys = {"Left", "Right", "Home", "End", "Delete", "Backspace", "Shift+Home", "Ctrl+C",
              "Ctrl+V", "Ctrl+X", "5", "-", ".", "Enter", "F1"}

local controls = {}
local removed = 0
local function pick(list)
  return list[math.random(#list)]
end

local function checkError(err)
  if type(err) == "table" then
    assert(math.type(err.number) == "integer" and type(err.text) == "string", "bad host error")
  else
    assert(type(err) == "string" and err:find("random_calls.lua:%d+:"), tostring(err))
  end
end

local function checkControl(c)
  local text = c:display()
  local s, e = c:selection()
  assert(0 <= s and s <= e and e <= #text, "selection outside the text")
  assert(type(c.ValueString) == "string" and type(c.Mask) == "string")
  assert(c.NumID >= 0 and c.NumID <= 20)
end

local actions = {
  function()
    if #controls < 6 then
      controls[#controls + 1] = form:add("C" .. (#controls + removed + 1),
                                         {[pick(names)] = pick(values)})
    end
  end,
  function() local c = pick(controls); c[pick(names)] = pick(values) end,
  function() local c = pick(controls); return c[pick(names)] end,
  function() pick(controls):key(pick(keys)) end,
  function() pick(controls):type(pick({"12", "3.4", "-5", "x", "007", "1,5"})) end,
  function() pick(controls):click(math.random(0, 12)) end,
  function() form:clipboard(pick({"42", "1.5", "abc", ""})) end,
  function()
    if #controls > 1 then
      form:remove(table.remove(controls, math.random(#controls)))
      removed = removed + 1
    end
  end,
}

controls[1] = form:add("C0")
local failures = 0
for _ = 1, 10000 do
  local ok, err = pcall(pick(actions))
  if not ok then
    failures = failures + 1
    checkError(err)
  end
  for _, c in ipairs(controls) do
    checkControl(c)
  end
end
print("10000 calls ran; some failed as they should:", failures > 0)
