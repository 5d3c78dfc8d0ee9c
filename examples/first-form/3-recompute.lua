-- Step 3: a recompute handler. Total names the numbers of Price and Qty as its operands; every
-- change of either, typed or set, runs the handler, which multiplies them into Total.
local price = form:add("Price", {DigitsBeforeDP = 7, DigitsAfterDP = 2, Mask = "[OB$ ]"})
local qty = form:add("Qty", {DigitsBeforeDP = 5, DigitsAfterDP = 0})
local total = form:add("Total", {DigitsBeforeDP = 9, DigitsAfterDP = 2, Mask = "[OB$ ]",
                                 EditProtect = true})
if form.designTime then return end  -- operands are set only when the form runs

total.NumID1 = price.NumID
total.NumID2 = qty.NumID
local function recompute() total.Operation = "mult12" end
function Price_ValueChange() recompute() end
function Qty_ValueChange() recompute() end

price.ValueString = "19.99"
qty.ValueString = "3"
print("Total", total.Text)
-- Typed as a person would: the quantity's last digit replaced by 12.
qty:focus()
qty:key("End")
qty:key("Backspace")
qty:type("12")
print("Total", total.Text, "for", qty.Text)
