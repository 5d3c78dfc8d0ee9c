-- Masks: bracketed items that set how a number is shown (tarvex-form examples/masks.lua).
--   [NB.] [NA.]  before and after the digits of a negative number (default [NB-])
--   [PB.] [PA.]  the same for a positive number, [ZB.] [ZA.] for zero
--   [3S.] [4S.]  separator before each group of three (default [3S,]) or four integer digits
--   [ZL.]        in place of each leading zero; [OB.] [OA.] fixed texts at the start and end
--   [DP.]        the decimal point shown; [DV.] the one of value texts; [DI.] the one typed
-- Items apply one after another to what the number already has; digits are never stored.

local masks = {
  {"the default", ""},
  {"parentheses for negatives", "[NB(][NA)]"},
  {"a trailing minus", "[NA-][NB]"},
  {"plus for positives", "[PB+]"},
  {"no grouping", "[3S]"},
  {"groups of four with '", "[4S'][3S]"},
  {"space groups, comma point", "[3S ][DP,]"},
  {"fill and fixed texts", "[ZL*][OB<][OA>]"},
  {"money", "[OB$ ][NB(][NA)]"},
  {"a word for zero", "[ZA nil]"},
  {"percent", "[OA %][3S]"},
}

local function show(name, mask)
  -- A control of its own for each mask: a Mask adds to the attributes already there.
  local c = form:add("Shown", {DigitsBeforeDP = 9, DigitsAfterDP = 2, Mask = mask})
  local texts = {}
  for _, value in ipairs({"-1234567.5", "42", "0"}) do
    c.ValueString = value
    texts[#texts + 1] = c.Text .. string.rep(" ", 18 - #c.Text)
  end
  print(string.format("%-26s %-22s %s", name, c.Mask, (table.concat(texts, " "):gsub("%s+$", ""))))
  form:remove(c)
end

print(string.format("%-26s %-22s %-18s %-18s %s", "", "Mask (as stored)", "-1234567.5", "42", "0"))
for _, m in ipairs(masks) do
  show(m[1], m[2])
end

-- The value text's decimal point is an attribute too: [DV,] changes ValueString, not the display.
local amount = form:add("Amount", {DigitsAfterDP = 2})
amount.ValueString = "12.5"
amount.Mask = "[DV,]"
print("after [DV,]", amount.Text, amount.ValueString)
amount.ValueString = "7,25"
print("7,25 is now", amount.Text, amount.ValueString)
-- Sign texts keep negatives and positives apart: [PB-] would equal NB and is refused.
amount.Mask = "[PB-]"
amount.ValueString = "3"
print("[PB-] refused", amount.Text)
