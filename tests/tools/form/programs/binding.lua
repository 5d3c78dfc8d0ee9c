-- Bound controls from the program's side: a field is written only when its control loaded it
-- from the current record and was changed since, whatever the order in which the program opens
-- the data source, makes and binds its controls and sets their values.
local file = os.tmpname()
form:sql(file, [[
  CREATE TABLE items (id INTEGER PRIMARY KEY, qty INTEGER, big TEXT, note TEXT);
  INSERT INTO items VALUES (1, 12, '1234567890123456789012345678901234567.1234567890123456789012345678901234567', NULL);
  INSERT INTO items VALUES (2, 1234, '0.5', 'x');
  INSERT INTO items VALUES (3, 7, '2.25', NULL);
]])

-- What a call raised, with the temporary file's name as FILE.
local function try(what, f, ...)
  local ok, err = pcall(f, ...)
  local text = type(err) == "table" and (err.number .. " " .. err.text) or tostring(err)
  print(what, ok, (text:gsub(file:gsub("%p", "%%%0"), "FILE")))
end


-- Open, make (a property set at creation fires ValueChange), bind while a record is current.
local ds = form:data(file, "items")
local qty = form:add("Qty", {DigitsBeforeDP = 5, DigitsAfterDP = 0})
local big = form:add("Big", {DigitsBeforeDP = 37, DigitsAfterDP = 37})
qty.DataField = "qty"; big.DataField = "big"
print("bound while a record is current", qty.ValueString, big.ValueString)
print("first", ds:first(), ds:position())
local r = ds:record()
print("record 1 kept", r.qty, r.big)

-- A second control on the same column, with fewer integer digits: record 2's 1234 does not
-- fit it. The move is made, the others load, and it shows nothing of record 2.
local small = form:add("Small", {DigitsBeforeDP = 3, DigitsAfterDP = 1, DataField = "qty"})
print("small loads record 1 at once", small.ValueString)
try("next", ds.next, ds)
print("position", ds:position(), "qty", qty.ValueString, "small", small.ValueString)
small.ValueString = "5"
ds:update()
print("small's change of a record it did not load", ds:record().qty)
-- Whatever its overflow policy: the value is refused at the load, not cut.
for code = 2, 4 do
  small.OverflowCode = code
  ds:first()
  try("OverflowCode " .. code, ds.next, ds)
  print("small", small.ValueString, "file", ds:record().qty)
end

-- Two controls on one column: one changed is written, and the other shows it; both changed to
-- different values is refused, naming both, and nothing is written until the change is dropped.
ds:first()
qty.ValueString = "13"
ds:update()
print("one changed", ds:record().qty, "small shows", small.ValueString)
qty.ValueString = "14"
small.ValueString = "15"
try("both changed", ds.update, ds)
print("file", ds:record().qty)
try("move with both changed", ds.next, ds)
ds:discard()
print("discarded", qty.ValueString, small.ValueString, ds:position(), ds:record().qty)
qty.ValueString = "20"
small.ValueString = "20.0"
try("both changed to one value", ds.update, ds)
print("file", ds:record().qty)

-- A NULL shows as zero and stays NULL unless its control is changed.
form:remove(small)
local note = form:add("Note", {DigitsBeforeDP = 5, DigitsAfterDP = 2, DataField = "note"})
ds:first()
print("null shows", note.ValueString)
try("a text that is no number", ds.next, ds)
print("note shows", note.ValueString, "moves on", ds:next(), ds:first())
print("still null", ds:record().note == nil)
note.ValueString = "0"
ds:update()
print("changed to zero", ds:record().note)

-- The current record deleted meanwhile while a control is changed: the way on is to drop it.
ds:last()
qty.ValueString = "99"
form:sql(file, "DELETE FROM items WHERE id = 3")
try("move", ds.first, ds)
try("move again", ds.first, ds)
ds:discard()
print("after discard", ds:first(), ds:position(), qty.ValueString)

os.remove(file)
