-- The Intl settings decide the decimal point and the grouping (run with --intl german.ini).
local c = form:add("Amount", {DigitsBeforeDP = 7, DigitsAfterDP = 2})
print(c.Mask)
c.ValueString = "1234,5"
print(c.Text, c.ValueString)
local ok, err = pcall(function() c.ValueString = "1234.5" end)
print(ok, err.number, err.text)
