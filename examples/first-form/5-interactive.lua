-- Step 5: the form for a person. With --interactive the runner hands the form over once this
-- chunk has built it: type into Price and Qty, Tab moves, Esc quits. form.interactive says so.
local price = form:add("Price", {DigitsBeforeDP = 7, DigitsAfterDP = 2, Mask = "[OB$ ]",
                                 ActiveBackColor = 0x0080FFFF})
local qty = form:add("Qty", {DigitsBeforeDP = 5, DigitsAfterDP = 0, ActiveBackColor = 0x0080FFFF})
local total = form:add("Total", {DigitsBeforeDP = 9, DigitsAfterDP = 2, Mask = "[OB$ ]",
                                 EditProtect = true})
if form.designTime then return end

total.NumID1 = price.NumID
total.NumID2 = qty.NumID
local function recompute() total.Operation = "mult12" end
function Price_ValueChange() recompute() end
function Qty_ValueChange() recompute() end
price.ValueString = "19.99"
qty.ValueString = "3"

if form.interactive then
  price:focus()
  return
end
print("not interactive: Total", total.Text)
