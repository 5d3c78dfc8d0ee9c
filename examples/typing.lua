-- Typing into controls (tarvex-form examples/typing.lua). Every key becomes a new value that is
-- checked against the digit counts and shown again; the caret (shown as |, a selection as [ ])
-- stays on its digit and skips the separators. Apart from the caret keys, nothing edits the
-- display directly: Backspace, Delete, cut and paste all go through the value.

local function shown(c)
  local text, s, e = c:display(), c:selection()
  if s == e then return text:sub(1, s) .. "|" .. text:sub(s + 1) end
  return text:sub(1, s) .. "[" .. text:sub(s + 1, e) .. "]" .. text:sub(e + 1)
end

local function keys(c, list)
  for _, k in ipairs(list) do
    local before = form:beeps()
    if #k == 1 then c:type(k) else c:key(k) end
    local beep = form:beeps() > before and "  (beep)" or ""
    print(string.format("  %-12s %-14s ValueString %s%s", k, shown(c), c.ValueString, beep))
  end
end

-- Price: five digits before the point and two after. On the focus a zero puts the caret at
-- the units, ready for the integer part; the point moves to where it is typed.
local price = form:add("Price", {DigitsBeforeDP = 5, DigitsAfterDP = 2})
price:focus()
print("Price", shown(price))
keys(price, {"1", "2", "3", "4", "5", "Left", "Left", "Backspace", "Delete", "9", ".", "7", "End",
             "5"})

-- The caret and selection are set only when the form runs, not in the design environment.
if form.designTime then
  print("design time: the rest types with SelStart, which is set when the form runs")
  return
end

-- A full integer part: OverflowKey decides what a sixth digit does.
for _, policy in ipairs({"Truncate", "IgnoreBeep", "BumpBeforeDP"}) do
  local c = form:add("Full", {DigitsBeforeDP = 5, DigitsAfterDP = 2, OverflowKey = policy})
  c.ValueString = "91234.5"
  c:focus()
  c.SelStart = 6
  print("OverflowKey " .. policy, shown(c))
  keys(c, {"7"})
  form:remove(c)
end

-- Signs: a minus on zero waits for the first digit that is not zero; plus takes it away.
local amount = form:add("Amount", {DigitsBeforeDP = 7, DigitsAfterDP = 2, Mask = "[OB$ ][NB(][NA)]"})
amount:focus()
print("Amount", shown(amount))
keys(amount, {"-", "0", "4", "2", "Home", "Home", "End", "+", "-"})

-- The clipboard: a cut is deleted from the value, and only the digits of a paste go in.
amount.SelStart = 2
amount.SelLength = 2
print(string.format("  %-12s %-14s SelText %s", "selected", shown(amount), amount.SelText))
keys(amount, {"Ctrl+X"})
print(string.format("  %-12s %s", "clipboard", form:clipboard()))
form:clipboard("1,5 kg")
keys(amount, {"Ctrl+V"})

-- EditProtect: every character beeps, the caret keys still move, a program's value goes in.
amount.EditProtect = true
keys(amount, {"7", "Delete", "Left"})
amount.ValueString = "-3.5"
print(string.format("  %-12s %-14s ValueString %s", "program", shown(amount), amount.ValueString))

-- The focus shows ActiveBackColor and gives the ordinary BackColor back when it leaves.
price.ActiveBackColor = 0x00FFFF
price:focus()
print(string.format("Price focused: BackColor 0x%06X", price.BackColor))
amount:focus()
print(string.format("Price unfocused: BackColor 0x%08X", price.BackColor))
