-- Step 2: the names are the labels. The terminal form and --snapshot show each control's name
-- beside it; a Mask gives the display its fixed texts.
local price = form:add("Price", {DigitsBeforeDP = 7, DigitsAfterDP = 2, Mask = "[OB$ ]"})
local qty = form:add("Qty", {DigitsBeforeDP = 5, DigitsAfterDP = 0})
local total = form:add("Total", {DigitsBeforeDP = 9, DigitsAfterDP = 2, Mask = "[OB$ ]",
                                 EditProtect = true})
price.ValueString = "19.99"
qty.ValueString = "3"
for _, c in ipairs({price, qty, total}) do
  print(c:name(), c.Text)
end
