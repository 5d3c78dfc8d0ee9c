-- A paste over the whole value of a text that reads as one number loads that number; any other
-- paste inserts the digits of the text.

local function selectAll(c) c:focus(); c.SelStart = 0; c.SelLength = 100 end
local function paste(c, text) form:clipboard(text); selectAll(c); c:key("Ctrl+V") end

-- The common case: a copy of "$ -3,013.50" over the whole of a control without the "$".
local price = form:add("Price", {DigitsBeforeDP = 7, DigitsAfterDP = 2, Mask = "[OB$ ]"})
local total = form:add("Total", {DigitsBeforeDP = 7, DigitsAfterDP = 2})
price.ValueString = "-3013.5"
selectAll(price); price:key("Ctrl+C")
print("copied", form:clipboard())
selectAll(total); total:key("Ctrl+V")
print("pasted", total.ValueString, total:display(), total:selection())
form:remove(price); form:remove(total)

-- Every mask feature's own copy pasted over every other control keeps the value.
local masks = {
  {"plain", ""}, {"currency", "[OB$ ]"}, {"unit", "[OA EUR]"}, {"parentheses", "[NB(][NA)]"},
  {"trailing minus", "[NA-][NB]"}, {"both minus", "[NB][NA-]"}, {"CR", "[NA CR][NB]"},
  {"plus", "[PB+]"}, {"plus after", "[PA+]"}, {"fill", "[ZL*]"}, {"blank groups", "[3S ]"},
  {"groups of four", "[4S'][3S]"}, {"no groups", "[3S]"}, {"comma point", "[DP,][3S.]"},
  {"comma value point", "[DV,]"}, {"zero texts", "[ZB(zero ][ZA)]"},
  {"currency parentheses", "[OB$ ][NB(][NA)]"},
}
local controls = {}
for i, m in ipairs(masks) do
  controls[i] = form:add("C" .. i, {DigitsBeforeDP = 9, DigitsAfterDP = 2, Mask = m[2]})
end
local function pointed(c) return (c.ValueString:gsub(",", ".")) end
for _, v in ipairs({"-1234567.5", "1234.5", "0", "-0.25", "-0.01", "987654321.99"}) do
  local kept, lost = 0, {}
  for i, source in ipairs(controls) do
    source.ValueString = masks[i][2]:find("DV,", 1, true) and v:gsub("%.", ",") or v
    selectAll(source); source:key("Ctrl+C")
    local copied = form:clipboard()
    for j, target in ipairs(controls) do
      if j ~= i then
        target.ValueString = "5"
        paste(target, copied)
        if pointed(target) == pointed(source) then
          kept = kept + 1
        else
          lost[#lost + 1] = masks[i][1] .. " " .. copied .. " -> " .. masks[j][1] .. " " ..
                            target.ValueString
        end
      end
    end
  end
  print(v, "kept", kept, "lost", #lost)
  for _, l in ipairs(lost) do print("", l) end
end
for _, c in ipairs(controls) do form:remove(c) end

-- Texts from elsewhere over the whole value, into a control with a decimal point and one with
-- a decimal comma: the number they read as, or the digits they insert.
local point = form:add("Point", {DigitsBeforeDP = 7, DigitsAfterDP = 2})
local comma = form:add("Comma", {DigitsBeforeDP = 7, DigitsAfterDP = 2, Mask = "[DP,][3S.][DV,]"})
local texts = {
  "1234.5", "1,234.5", "1.234,56", "1.234.567", "1 234,56", "1 234.56", "1'234.56",
  "12,5", "1,5", "1.5", "1.234", "1,234", "0,25", ".5", "5.", "  -7.125\n", "\t42\r\n",
  "-$1,234.5", "$-1,234.5", "($1,234.5)", "+12", "12+", "12-", "(12)", "- 12", "-12-", "--12",
  "1,23", "12,34,567", "1,,234", "1,234,", ",5", "1.2.3", "1e5", "12 of 15", "2027-01-04",
  "$ 12 CR", "12 EUR", "abc", "", "-", "0", "-0", "00012.50", "99999999", "123456789012",
}
for _, t in ipairs(texts) do
  point.ValueString = "5"; paste(point, t)
  comma.ValueString = "5"; paste(comma, t)
  print(string.format("%-14s %-14s %-14s", "[" .. t:gsub("%s", "_") .. "]", point:display(),
                      comma:display()))
end

-- Without a mask of a decimal comma on the form, a lone comma is not read as a point; digits
-- grouped another way are. A currency sign that no mask has is no fixed text.
form:remove(comma)
for _, t in ipairs({"12,5", "0,25", "1.234,56", "1 234,5", "-$1,234.5"}) do
  point.ValueString = "5"; paste(point, t)
  print(string.format("%-14s %s", "[" .. t .. "]", point:display()))
end
local dollars = form:add("Dollars", {Mask = "[OB$]"})
point.ValueString = "5"; paste(point, "-$1,234.5")
print("with a $ mask", point:display())
form:remove(dollars)

-- Nothing selected on a zero is the whole value too; elsewhere a paste inserts digits.
point.ValueString = "0"; point:focus(); point:key("Home")
form:clipboard("-12.5"); point:key("Ctrl+V")
print("on zero", point:display(), point:selection())
point:key("End"); form:clipboard("-3"); point:key("Ctrl+V")
print("at the end", point:display(), point:selection())
point.ValueString = "1234.5"; point.SelStart = 2; point.SelLength = 3
form:clipboard("-9.9"); point:key("Ctrl+V")
print("over a part", point:display(), point:selection())
point.ValueString = "1234.5"; point.SelStart = 0; point.SelLength = 3
form:clipboard("(7)"); point:key("Ctrl+V")
print("over the start", point:display(), point:selection())

-- The caret goes after the last pasted digit.
for _, t in ipairs({"12", "12.", "12.5", "12.50", "12.567"}) do
  point.ValueString = "1"; paste(point, t)
  print("caret", t, point:display(), point:selection())
end

-- A minus typed on zero waits for the pasted number, unless the text has a sign of its own.
for _, t in ipairs({"5", "+5", "-5", "0"}) do
  point.ValueString = "0"; point:focus(); point:key("Home"); point:type("-")
  form:clipboard(t); point:key("Ctrl+V")
  print("pending minus", t, point:display())
end

-- The number loads under OverflowKey, as a keyboard edit.
local narrow = form:add("Narrow", {DigitsBeforeDP = 3, DigitsAfterDP = 2})
function Narrow_OverflowKey(newValue) print("OverflowKey", newValue) end
for policy = 0, 5 do
  narrow.DigitsBeforeDP = 3
  narrow.ValueString = "1"
  narrow.OverflowKey = policy
  local beeps = form:beeps()
  paste(narrow, "-12,345.678")
  print("policy", policy, narrow.DigitsBeforeDP, narrow.ValueString, form:beeps() - beeps)
end

-- EditProtect refuses the paste with one beep, and copies without one.
point.ValueString = "1"
point.EditProtect = true
local beeps = form:beeps()
paste(point, "77")
print("protected paste", point.ValueString, form:beeps() - beeps)
beeps = form:beeps()
selectAll(point); point:key("Ctrl+C")
print("protected copy", form:clipboard(), form:beeps() - beeps)
