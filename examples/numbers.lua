-- Numbers live in a registry of twenty slots, not in the controls (tarvex-form examples/numbers.lua).
-- A control is given the lowest free slot when it is created and names it by NumID, which only
-- the control itself sets. Other controls name a number as an operand with NumID1 and NumID2,
-- so several controls work on one number; the Operation property computes with them.

local price = form:add("Price", {DigitsBeforeDP = 7, DigitsAfterDP = 2})
local qty = form:add("Qty", {DigitsBeforeDP = 5, DigitsAfterDP = 0})
local total = form:add("Total", {DigitsBeforeDP = 9, DigitsAfterDP = 2})
print("slots", price.NumID, qty.NumID, total.NumID)

-- Total names the numbers of Price and Qty; the Operation "mult12" multiplies them into
-- Total's own number.
price.ValueString = "2.50"
qty.ValueString = "4"
-- Operands are named only when the form runs, not in the design environment (--design).
if form.designTime then
  print("design time: the operands and operations are set when the form runs")
  return
end
total.NumID1 = price.NumID
total.NumID2 = qty.NumID
print("Total's operands", total.NumID1, total.NumID2)
total.Operation = "mult12"
print("Total", total.ValueString, "(mult12)")
-- Names are matched without regard to case; a name the control does not know is an error.
total.Operation = "ADD12"
print("Total", total.ValueString, "(ADD12)")
local ok, err = pcall(function() total.Operation = "mul12" end)
print(err.number, err.text)

-- Operand numbers outside 1..20 are corrected and reported.
ok, err = pcall(function() total.NumID2 = 21 end)
print(err.number, err.text, "NumID2 is now " .. total.NumID2)
ok, err = pcall(function() total.NumID1 = -1 end)
print(err.number, err.text, "NumID1 is now " .. total.NumID1)

-- A removed control frees its slot; the next control takes the lowest free one.
form:remove(qty)
local discount = form:add("Discount")
print("Discount gets slot", discount.NumID)
-- Operands name numbers, not controls: slot 2 is now Discount's number.
discount.ValueString = "0.5"
total.NumID1 = price.NumID
total.NumID2 = discount.NumID
total.Operation = "mult12"
print("Total", total.ValueString, "(Price x Discount)")

-- Twenty numbers at most: the twenty-first control has none and shows why.
local extra = {}
for i = 1, 17 do
  extra[i] = form:add("Extra" .. i)
end
print("Extra17 has slot", extra[17].NumID)
local full = form:add("Full")
print("Full", full.NumID, full.Text)
-- Values of a control without a number are only cleaned up and stored.
full.ValueString = "0012.50"
print("Full", full.ValueString)
form:remove(extra[5])
local late = form:add("Late")
print("Late gets slot", late.NumID, late.Text)
