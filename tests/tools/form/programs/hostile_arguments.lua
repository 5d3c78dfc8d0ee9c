-- Arguments a careless or hostile program gives: texts with NUL bytes where the host takes a C
-- string, SQL that SQLite cannot read to its end, file names that look like URIs, and a table
-- whose first record holds a value a control cannot load.
local file = os.tmpname()
os.remove(file)

local function try(what, f, ...)
  local ok, err = pcall(f, ...)
  local text = type(err) == "table" and (err.number .. " " .. err.text .. (err.detail and
               " (" .. err.detail .. ")" or "")) or tostring(err)
  print(what, ok, (text:gsub(file:gsub("%p", "%%%0"), "FILE")))
end
local function exists(name)
  local f = io.open(name, "rb")
  if f then f:close() end
  return f ~= nil
end

-- SQL with a NUL byte is refused (SQLite would stop reading there), and a file made for SQL
-- that fails is not left behind.
try("SQL with a NUL", form.sql, form, file, "SELECT 1;\0")
print("file made", exists(file))
try("invalid SQL", form.sql, form, file, "SELEKT 1")
print("file made", exists(file))
try("a NUL in the file name", form.sql, form, file .. "\0.db", "SELECT 1")

-- A name beginning "file:" is a file of that name, unless the program asks for a URI.
local uriLike = "file:tarvex-hostile.db?mode=ro"
form:sql(uriLike, "CREATE TABLE t (a TEXT)")
print("plain file", exists(uriLike))
os.remove(uriLike)
try("as a URI", form.sql, form, "file:tarvex-hostile-uri.db?mode=rwc", "CREATE TABLE t (a TEXT)",
    {uri = true})
print("URI's file", exists("tarvex-hostile-uri.db"), exists("file:tarvex-hostile-uri.db?mode=rwc"))
os.remove("tarvex-hostile-uri.db")
try("unknown option", form.sql, form, file, "SELECT 1", {url = true})

-- Texts with NUL bytes where the host takes a C string.
local c = form:add("C", {DigitsBeforeDP = 5, DigitsAfterDP = 2})
try("Operation", function() c.Operation = "assnzero\0junk" end)
try("ValueString", function() c.ValueString = "1\0" .. "9" end)
try("Mask", function() c.Mask = "[DV.]\0[DV,]" end)
try("ParmString", function() c.ParmString = "2\0" end)
try("DataField", function() c.DataField = "qty\0x" end)
try("at creation", form.add, form, "D", {Mask = "\0"})
print("created", form:find("D") ~= nil, "value", c.ValueString)
try("snapshot", form.snapshot, form, "keep.png\0.txt")
print("keep.png", exists("keep.png"))
try("clipboard", form.clipboard, form, "1\0" .. "2")
print("clipboard", #form:clipboard())

-- One value that the control cannot take does not keep the table from opening: form:data
-- gives the data source and the load's error, which names the control, field and record.
form:sql(file, [[
  CREATE TABLE prices (name TEXT, price TEXT, rate REAL);
  INSERT INTO prices VALUES ('Bolt', 'n/a', 1e300);
  INSERT INTO prices VALUES ('Nut', '0.125', 0.5);
]])
form:remove(c)
local rate = form:add("Rate", {DigitsBeforeDP = 9, DigitsAfterDP = 2, DataField = "rate"})
local price = form:add("Price", {DigitsBeforeDP = 5, DigitsAfterDP = 2, DataField = "price"})
local data, err = form:data(file, "prices")
print(data, err)
print("position", data:position(), "shown", price.ValueString, rate.ValueString)
print("next", data:next(), price.ValueString, rate.ValueString)
os.remove(file)
