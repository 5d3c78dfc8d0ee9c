print("hello from the form")
local p = form:add("Price", {DigitsBeforeDP = 7, DigitsAfterDP = 2})
print(p.DigitsBeforeDP, p.Text, p.ValueString)
