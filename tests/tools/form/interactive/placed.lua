-- Controls where the program puts them, one with a text beyond ASCII in its Mask, one without
-- a frame.
local euro = form:add("Euro", {DigitsBeforeDP = 5, DigitsAfterDP = 2, Mask = "[OB€ ]"})
local count = form:add("Count", {DigitsBeforeDP = 3, DigitsAfterDP = 0})
local free = form:add("Free", {DigitsBeforeDP = 3, DigitsAfterDP = 0, BorderStyle = 0})
form:place(euro, 3, 10)
form:place(count, 1, 30)
-- At column 1 the focus mark still has its room before the name.
local corner = form:add("Corner", {DigitsBeforeDP = 3, DigitsAfterDP = 0})
form:place(corner, 5, 1)
euro.ValueString = "12.5"
print("placed:", euro.Text, "interactive:", form.interactive)
