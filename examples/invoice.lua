-- An invoice line made for typing: tarvex-form --interactive examples/invoice.lua
-- Type a price and a quantity; Net, Tax and Total recompute through Operation whenever either
-- changes. Tab and Shift+Tab move between the controls, Esc or Ctrl+Q quits.
-- Without --interactive the program types into the form itself and prints what it shows.

-- The focused control turns light yellow (0x00BBGGRR).
local yellow = 0x0080FFFF
local price = form:add("Price", {DigitsBeforeDP = 7, DigitsAfterDP = 2, Mask = "[OB$ ]",
                                 ActiveBackColor = yellow})
local qty = form:add("Quantity", {DigitsBeforeDP = 5, DigitsAfterDP = 0, ActiveBackColor = yellow})
-- The computed controls refuse keystrokes: EditProtect beeps instead.
local net = form:add("Net", {DigitsBeforeDP = 9, DigitsAfterDP = 2, Mask = "[OB$ ]",
                             EditProtect = true})
local tax = form:add("Tax", {DigitsBeforeDP = 9, DigitsAfterDP = 2, Mask = "[OB$ ]",
                             EditProtect = true})
local total = form:add("Total", {DigitsBeforeDP = 9, DigitsAfterDP = 2, Mask = "[OB$ ]",
                                 EditProtect = true})

-- The design environment draws the form but runs none of it: operands and operations are set
-- only when the form runs (tarvex-form --design --interactive shows the About box with F2).
if form.designTime then
  print("design time: the form is drawn; without --design it computes")
  return
end

-- Net := Price x Quantity; Tax := 7.25% of Net, rounded half up; Total := Net + Tax.
net.NumID1 = price.NumID
net.NumID2 = qty.NumID
tax.NumID1 = net.NumID
tax.ParmString = "0.0725"
total.NumID1 = net.NumID
total.NumID2 = tax.NumID

local function recompute()
  net.Operation = "mult12"
  tax.Operation = "assn1"
  tax.Operation = "mult"
  total.Operation = "add12"
end

-- Every change of a typed value, however it came (a key, a paste, a program), ends here.
function Price_ValueChange() recompute() end
function Quantity_ValueChange() recompute() end

price.ValueString = "19.99"
qty.ValueString = "3"
print("Total " .. total.Text .. " for " .. qty.Text .. " at " .. price.Text)

-- From here on the person types, when the runner hands the form over.
if form.interactive then
  price:focus()
  return
end

-- Typed as a person would: the price field takes digits at the caret.
local function show(what)
  print(string.format("%-22s Price %-12s Quantity %-6s Total %s", what, price:display(),
                      qty:display(), total:display()))
end
price:focus()
price:key("End")
price:key("Shift+Home")
price:type("24.5")
show("typed 24.5")
qty:focus()
qty:key("End")
qty:key("Backspace")
qty:type("12")
show("quantity 12")
total:focus()
total:type("1")
show("typed into Total")
print("beeps", form:beeps())
