-- Host errors reach the program as Lua errors that pcall catches: a value with number, text,
-- what the program named (detail) and where it was raised; tostring gives the host's message.
local c = form:add("Amount")

local ok, err = pcall(function() c.NumID = 7 end)
print(ok, type(err), err.number, err.text, err.detail)
print(tostring(err))

-- The error carries the line of the Lua code that made the call, not of the pcall.
local function setWidth(control, width)
  control.DigitsBeforeDP = width
end
ok, err = pcall(setWidth, c, 70000)
print(err.number, err.text, err.where)

-- The program's own mistakes about a value's type: a type mismatch, like the host language's.
for _, case in ipairs({
  {"DigitsBeforeDP", "nine"},
  {"DigitsBeforeDP", 2.5},
  {"Round", "yes"},
  {"Mask", {}},
  {"ValueString", print},
}) do
  ok, err = pcall(function() c[case[1]] = case[2] end)
  print(case[1], err.number, err.text, err.detail)
end

-- An operation's failure names the operation asked for, so that a misspelt one shows even when
-- the control's operands are what the dispatcher refuses first.
ok, err = pcall(function() c.Operation = "mult21" end)
print(err.number, err.text, err.detail)

-- Numbers are accepted for texts, as a program's assignment converts them.
c.ParmString = 12
print("ParmString", c.ParmString)

-- Errors raised again keep their fields; error() with one works as with any Lua value.
ok, err = pcall(function()
  local inner_ok, inner = pcall(function() c.OverflowKey = 9 end)
  assert(not inner_ok)
  error(inner)
end)
print(err.number, err.text)

-- A text longer than a host string holds is refused by the host before the control sees it.
ok, err = pcall(function() c.ParmString = string.rep("9", 70000) end)
print(err.number, err.text, "ParmString still " .. c.ParmString)

-- Uncaught, the host's message stops the program with a non-zero exit status.
print("last line before the error")
c.NumID = 1
print("not reached")
