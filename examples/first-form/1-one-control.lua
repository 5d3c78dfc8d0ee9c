-- Step 1: one control. form:add draws it; the table sets its properties.
local price = form:add("Price", {DigitsBeforeDP = 7, DigitsAfterDP = 2})
price.ValueString = "1234.5"
print(price.Text)
