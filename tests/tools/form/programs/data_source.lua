-- form:data and form:sql from the program's side: the data source's methods, what record()
-- holds, and the database's failures as Lua errors with the database's message.
local file = os.tmpname()
form:sql(file, [[
  CREATE TABLE Items (Name TEXT, Price TEXT, Qty INTEGER, Rate REAL, Note BLOB);
  INSERT INTO Items VALUES ('Bolt', '0.35', 12, 0.5, x'00ff');
  INSERT INTO Items VALUES ('Nut', NULL, 8, 0.25, NULL);
  CREATE TABLE Empty (a TEXT);
]])

-- What a call raised, with the temporary file's name as FILE.
local function try(what, f, ...)
  local ok, err = pcall(f, ...)
  local text = type(err) == "table" and (err.number .. " " .. err.text) or tostring(err)
  print(what, ok, (text:gsub(file:gsub("%p", "%%%0"), "FILE")))
end

-- Opening fails whole: a missing file (never created), table or bound column.
try("missing file", form.data, form, "no_such_file.db", "Items")
print("created?", io.open("no_such_file.db") ~= nil)
try("missing table", form.data, form, file, "Nope")
local price = form:add("Price", {DataField = "Prise"})
try("missing column", form.data, form, file, "Items")
price.DataField = "Price"

local items = form:data(file, "Items")
print(tostring(items), items:count(), items:position(), price.ValueString)
local record = items:record()
print(record.Name, record.Price, math.type(record.Qty), record.Qty, math.type(record.Rate),
      record.Rate, #record.Note)
print("next", items:next(), items:position(), price.ValueString)
print("next", items:next(), items:position())
record = items:record()
print("a null is absent", record.Price == nil, record.Note == nil)
print("previous", items:previous(), "previous", items:previous(), items:position())
print("move", items:move(2), items:move(3), items:move(0), items:position())
print("last", items:last(), "first", items:first())

-- A second data source, bad arguments, a statement the database refuses.
try("second", form.data, form, file, "Empty")
try("dot call", items.next)
try("move by text", items.move, items, "two")
try("empty file name", form.sql, form, "", "SELECT 1")
try("bad SQL", form.sql, form, file, "SELEKT 1")
try("no such table in SQL", form.sql, form, file, "DELETE FROM Nope")

os.remove(file)
