-- A price list kept in an SQLite file (tarvex-form examples/pricelist.lua [FILE]).
-- Controls are bound to the columns of a table with DataField; the data source moves between
-- the records, loads each bound field into its control, and writes back what was changed since
-- the load, before it moves or on update(). Browsing writes nothing.
--
-- Exact decimals belong in TEXT columns: a column declared DECIMAL, NUMERIC or MONEY keeps a
-- number as a REAL of about 15 digits, so the data source refuses a value that it would not read
-- back exactly, and writes nothing of the record.

local file = arg[1] or os.tmpname()
form:sql(file, [[
  DROP TABLE IF EXISTS Items;
  CREATE TABLE Items (Name TEXT, Price TEXT, Qty INTEGER CHECK (Qty >= 0), Rate REAL,
                      Budget NUMERIC);
  INSERT INTO Items VALUES ('Bolt', '0.35', 1200, 0.2, 420);
  INSERT INTO Items VALUES ('Nut', '0.125', 800, 0.29, 100);
  INSERT INTO Items VALUES ('Gear', '1234567890123456789012345678.75', 3, 0.075, 7.5);
]])

-- The file keeps "." as its decimal point for every user, and so do this program's value texts
-- (Mask "[DV.]"); each control shows its value with the user's own separators.
local price = form:add("Price", {DigitsBeforeDP = 28, DigitsAfterDP = 2, Mask = "[DV.]",
                                 DataField = "Price"})
local qty = form:add("Qty", {DigitsBeforeDP = 6, DigitsAfterDP = 0, Mask = "[DV.]",
                             DataField = "Qty"})
local rate = form:add("Rate", {DigitsBeforeDP = 1, DigitsAfterDP = 3, Round = false,
                               Mask = "[DV.]", DataField = "Rate"})
local budget = form:add("Budget", {DigitsBeforeDP = 20, DigitsAfterDP = 2, Mask = "[DV.]",
                                   DataField = "Budget"})

-- Opening the table moves to its first record.
local items = form:data(file, "Items")
print(items, "with " .. items:count() .. " records")

local function show()
  local record = items:record()
  print(items:position(), record.Name, price:display(), qty:display(), rate:display(),
        budget:display())
end

-- Browsing: each control shows its field in its own digits. Nut's 0.125 shows as 0.13 (Round),
-- yet the file keeps 0.125, because nothing the user did not change is written.
repeat show() until not items:next()
items:first()
items:next()
print("Nut's price in the file", items:record().Price)

-- Editing: a changed value is written when the data source moves on.
items:first()
price.ValueString = "0.40"
qty.ValueString = "1150"
items:next()
items:previous()
show()
print("Bolt in the file", items:record().Price, items:record().Qty)

-- The database refuses a record that breaks its rules; nothing of it is written, and the control
-- keeps the change, so that update() can write it once it is put right.
qty.ValueString = "-5"
local ok, err = pcall(items.update, items)
print(err)
print("Qty in the file", items:record().Qty)
qty.ValueString = "5"
items:update()
print("Qty in the file", items:record().Qty)

-- A NUMERIC column would keep only about 15 digits of this: refused, naming the column.
budget.ValueString = "12345678901234567890.25"
ok, err = pcall(items.update, items)
print(err)
budget.ValueString = "999.95"
items:update()
print("Budget in the file", items:record().Budget)

-- The last record holds more digits than a double: its TEXT column keeps every one.
items:last()
price.ValueString = "1234567890123456789012345678.76"
items:first()
items:last()
print("Gear's price in the file", items:record().Price)

if not arg[1] then os.remove(file) end
