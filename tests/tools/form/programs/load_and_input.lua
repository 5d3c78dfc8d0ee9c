-- The two ways of creating a control, and input as a user makes it.

-- Loaded from saved properties: no initialise message, so the model's defaults stand for what
-- was not saved (DigitsBeforeDP 0 and AutoRefresh false here), then the saved values. The
-- saved 2.5 has no integer digit to go to: a number is loaded without the overflow check, so
-- the digit that does not fit is dropped.
local saved = form:load("Saved", {DigitsAfterDP = 3, ValueString = "2.5", FirstPass = true,
                                  BorderStyle = 0, Round = true})
print("Saved", saved.NumID, saved.DigitsBeforeDP, saved.DigitsAfterDP, saved.ValueString,
      saved.FirstPass, saved.BorderStyle, saved.AutoRefresh)
-- Newly drawn: the initialise message's defaults, and the one-time defaults of the first pass.
local drawn = form:add("Drawn")
print("Drawn", drawn.NumID, drawn.DigitsBeforeDP, drawn.DigitsAfterDP, drawn.ValueString,
      drawn.FirstPass, drawn.BorderStyle, drawn.AutoRefresh)
-- form:add sets the given properties in property-index order, whatever the table's order:
-- DigitsAfterDP (26) before ValueString (30) and Mask (31), so no decimal is lost.
local ordered = form:add("Ordered", {Mask = "[3S]", ValueString = "1234.567", DigitsAfterDP = 3})
print("Ordered", ordered.ValueString, ordered.Text)
-- Only saved properties come from a saved form.
local ok, err = pcall(function() form:load("Bad", {Operation = "add12"}) end)
print(ok, err.number, err.text, err.detail)
ok, err = pcall(function() form:load("Bad", {Enabled = false}) end)
print(ok, err.number, err.text, err.detail)
print("Bad exists", form:find("Bad") ~= nil)

-- Focus moves between controls; the form knows which control has it.
print("focus", form:focus())
drawn:focus()
print("focus", form:focus():name())
saved:focus()
print("focus", form:focus():name())

-- Text goes to the control as keystrokes, keys by name; the clipboard is the form's.
drawn.ValueString = "12.34"
drawn:focus()
drawn:key("End")
print("caret at the end", drawn:selection())
drawn:key("Home")
drawn:key("Shift+End")
print("all selected", drawn:selection())
drawn:key("Ctrl+C")
print("copied", form:clipboard())
form:clipboard("99")
print("clipboard", form:clipboard())
drawn:click(2)
print("clicked at 2", drawn:selection())
print("beeps", form:beeps())
