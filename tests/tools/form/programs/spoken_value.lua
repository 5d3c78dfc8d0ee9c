-- c:spoken(): the text a screen reader speaks for the value, beside the display it stands for,
-- for each way a mask shows a negative and for the fixed texts around the digits.

local masks = {
  {"minus", ""},
  {"parentheses", "[NB(][NA)]"},
  {"trailing minus", "[NA-][NB]"},
  {"CR", "[NA CR][NB]"},
  {"currency", "[OB$ ]"},
  {"currency and parentheses", "[OB$ ][NB(][NA)]"},
  {"unit after", "[OA EUR][3S ]"},
  {"fill", "[ZL*]"},
  {"plus and zero texts", "[PB+][ZB(zero ][ZA)]"},
  {"comma point", "[DP,][3S.]"},
}
local values = {"-3013.5", "3013.5", "0", "-0.25"}

for i, m in ipairs(masks) do
  local c = form:add("C" .. i, {DigitsBeforeDP = 7, DigitsAfterDP = 2, Mask = m[2]})
  for _, v in ipairs(values) do
    c.ValueString = v
    print(string.format("%-26s %-8s %-18s %s", m[1], v, c:display(), c:spoken()))
  end
end

-- The spoken text follows every change of the value, typed ones too.
local typed = form:add("Typed", {Mask = "[OB$ ][NB(][NA)]"})
typed:focus()
typed:type("12")
typed:type("-")
print(typed:display(), typed:spoken())
typed:type("+")
print(typed:display(), typed:spoken())

-- A removed control has nothing to say: the call is an error of the program.
form:remove(typed)
print(pcall(function() return typed:spoken() end))
