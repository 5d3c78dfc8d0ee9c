-- Ctrl+Z steps back through a control's values, Ctrl+Shift+Z and Ctrl+Y forward again, each
-- value with the caret and selection it last had; every change is a step, and ValueChange
-- fires for each step as for any change.

local price = form:add("Price", {DigitsBeforeDP = 7, DigitsAfterDP = 2, Mask = "[OB$ ]"})
local qty = form:add("Qty", {DigitsBeforeDP = 5, DigitsAfterDP = 0})
function Price_ValueChange() print("", "ValueChange", price.ValueString) end

local function show(what)
  local s, e = price:selection()
  print(string.format("%-22s %-14s %d-%d", what, price:display(), s, e))
end

price:focus()
show("focus")
price:type("12")
show("typed 12")
price:key("Left")
price:type("3")
show("Left, typed 3")
price.SelStart = 0; price.SelLength = 100
form:clipboard("(4.5)")
price:key("Ctrl+V")
show("pasted (4.5)")
price.ValueString = "99"
show("program: 99")
price.SelStart = 2; price.SelLength = 2
price:key("Ctrl+X")
show("cut 99")

for _, key in ipairs({"Ctrl+Z", "Ctrl+Z", "Ctrl+Z", "Ctrl+Z", "Ctrl+Z", "Ctrl+Z", "Ctrl+Z",
                      "Ctrl+Y", "Ctrl+Shift+Z", "Ctrl+Y"}) do
  price:key(key)
  show(key)
end

-- A change after steps back drops the steps ahead.
price:type("7")
show("typed 7")
price:key("Ctrl+Y")
show("Ctrl+Y: nothing ahead")
price:key("Ctrl+Z")
show("Ctrl+Z")

-- Each control has its own history; an operation's result is a step of its target.
qty:focus()
qty:type("3")
qty.NumID1 = price.NumID
qty.Operation = "assn1"
print("qty", qty:display())
qty:key("Ctrl+Z")
print("qty Ctrl+Z", qty:display(), "price", price:display())

-- A hundred steps are kept: the oldest go.
qty.ValueString = "0"
for i = 1, 150 do qty.ValueString = tostring(i) end
local steps = 0
while true do
  local before = qty.ValueString
  qty:key("Ctrl+Z")
  if qty.ValueString == before then break end
  steps = steps + 1
end
print("steps back", steps, "oldest", qty.ValueString)

-- EditProtect refuses the step with a beep.
qty.EditProtect = true
local beeps = form:beeps()
qty:key("Ctrl+Y")
print("protected", qty.ValueString, form:beeps() - beeps)
