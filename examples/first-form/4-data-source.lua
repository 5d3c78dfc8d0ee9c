-- Step 4: a data source. The controls are bound to the columns of an SQLite table with
-- DataField; the data source loads each record into them and writes back only what changed.
local file = arg[1] or os.tmpname()
form:sql(file, [[
  DROP TABLE IF EXISTS Items;
  CREATE TABLE Items (Name TEXT, Price TEXT, Qty INTEGER);
  INSERT INTO Items VALUES ('Bolt', '0.35', 1200);
  INSERT INTO Items VALUES ('Nut', '0.125', 800);
]])

local price = form:add("Price", {DigitsBeforeDP = 7, DigitsAfterDP = 3, Mask = "[OB$ ][DV.]",
                                 DataField = "Price"})
local qty = form:add("Qty", {DigitsBeforeDP = 5, DigitsAfterDP = 0, Mask = "[DV.]",
                             DataField = "Qty"})
local total = form:add("Total", {DigitsBeforeDP = 9, DigitsAfterDP = 2, Mask = "[OB$ ]",
                                 EditProtect = true})
if form.designTime then return end

total.NumID1 = price.NumID
total.NumID2 = qty.NumID
local function recompute() total.Operation = "mult12" end
function Price_ValueChange() recompute() end
function Qty_ValueChange() recompute() end

local items = form:data(file, "Items")  -- at the first record
repeat
  print(items:record().Name, price.Text, qty.Text, total.Text)
until not items:next()

-- A change is written when the data source moves on (or on items:update()).
items:first()
qty.ValueString = "1000"
items:next()
items:first()
print("Bolt's Qty in the file", items:record().Qty)
if not arg[1] then os.remove(file) end
