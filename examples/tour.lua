-- The built-in example form of tarvex-form (./dev run): one invoice line.
-- Each control is an edit box that shows a fixed-point decimal through its Mask; a program gives
-- it values as exact decimal texts (ValueString) and hears of changes through events.
-- The other forms of this folder show one feature each: tarvex-form examples/masks.lua

print("Tarvex example form: an invoice line")

-- A control newly drawn on the form; the properties are set in property-index order.
local price = form:add("Price", {DigitsBeforeDP = 7, DigitsAfterDP = 2, Mask = "[OB$ ]"})
local qty = form:add("Qty", {DigitsBeforeDP = 5, DigitsAfterDP = 0})
local total = form:add("Total", {DigitsBeforeDP = 9, DigitsAfterDP = 2, Mask = "[OB$ ][NB(][NA)]"})

-- Each control has a number of its own in the registry of twenty.
print("numbers", price.NumID, qty.NumID, total.NumID)

-- Event handlers are found by name: Control_Event.
function Price_ValueChange()
  print("  Price: ValueChange, the value is now " .. price.ValueString)
end
function Price_TextChange()
  print("  Price: TextChange, the display is now " .. price.Text)
end

price.ValueString = "1234.5"
print("Price", price.Text, price.ValueString)
-- ValueChange compares texts: 1234.50 normalizes to 1234.5, which differs from the value text
-- 1234.50, so it fires although the value is the same. The display is unchanged: no TextChange.
price.ValueString = "1234.50"
-- Leading zeros are not part of a value.
qty.ValueString = "0012"
print("Qty", qty.Text, qty.ValueString)

-- Rounding is on by default: the third decimal rounds half up into two.
total.ValueString = "-14814.005"
print("Total", total.Text, total.ValueString)
total.Round = false
total.ValueString = "-14814.005"
print("Total", total.Text, total.ValueString)

-- The design environment (--design) draws the form but runs none of it: the operands below are
-- set only when the form runs.
if form.designTime then
  print("design time: the form is drawn; without --design the tour goes on to compute")
  return
end

-- Operations compute with the numbers of the controls. A control names its operands' numbers
-- with NumID1 and NumID2; assigning an operation's name to its Operation puts the result into
-- its own number and shows it.
total.NumID1 = price.NumID
total.NumID2 = qty.NumID
total.Operation = "mult12"
print("Total", total.Text, "(Price x Qty)")

-- Tax at 7.25%: a literal operand goes in ParmString. Round is on for Tax, so 1074.015 rounds
-- half up to two decimals.
local tax = form:add("Tax", {DigitsBeforeDP = 9, DigitsAfterDP = 2, Mask = "[OB$ ]"})
tax.NumID1 = total.NumID
tax.Operation = "assn1"
tax.ParmString = "0.0725"
tax.Operation = "mult"
print("Tax", tax.Text, "(7.25% of Total, rounded)")

local gross = form:add("Gross", {DigitsBeforeDP = 9, DigitsAfterDP = 2, Mask = "[OB$ ]"})
gross.NumID1 = total.NumID
gross.NumID2 = tax.NumID
gross.Operation = "add12"
print("Gross", gross.Text, "(Total + Tax)")

-- Seven instalments: divrem12 truncates the quotient to the control's decimals and keeps the
-- remainder with the control's number; assnrem1 on another control fetches it.
local parts = form:add("Parts", {DigitsBeforeDP = 2, DigitsAfterDP = 0})
parts.ValueString = "7"
local share = form:add("Share", {DigitsBeforeDP = 9, DigitsAfterDP = 2, Mask = "[OB$ ]"})
share.NumID1 = gross.NumID
share.NumID2 = parts.NumID
share.Operation = "divrem12"
local rest = form:add("Rest", {DigitsBeforeDP = 9, DigitsAfterDP = 2, Mask = "[OB$ ]"})
rest.NumID1 = share.NumID
rest.Operation = "assnrem1"
print("Split", parts.ValueString .. " x " .. share.ValueString .. " + " .. rest.ValueString)
-- Comparisons answer in CompareResult and leave the number as it is.
rest.Operation = "isgtzero"
print("Rest above zero?", rest.CompareResult)

-- A value too wide for its digits is an overflow, which the OverflowCode policy resolves.
qty.OverflowCode = "Ignore"
qty.ValueString = "1234567"
print("Qty", qty.Text, "(Ignore: the value stays)")
qty.OverflowCode = "BumpBeforeDP"
qty.ValueString = "1234567"
print("Qty", qty.Text, "(BumpBeforeDP: now " .. qty.DigitsBeforeDP .. " digits before the point)")

-- The control's errors reach the program as host run-time errors, which pcall catches. The three
-- below are made on purpose, to show them: nothing is wrong with the form.
local function demonstrate(what, action)
  local ok, err = pcall(action)
  print("demonstration of an error, " .. what .. ":", ok, err.number, err.text)
end
demonstrate("Text is not set directly", function() price.Text = "free" end)
print("Price", price.Text, "(the display is restored)")
demonstrate("a character no value has", function() price.ValueString = "12;50" end)
-- An operation name the control does not know is an error too.
demonstrate("a misspelt operation", function() total.Operation = "mul12" end)
