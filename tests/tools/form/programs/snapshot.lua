-- form:snapshot writes the form as a PNG file: two controls, 8 pixels of form around them, and
-- each control's name to its left unless the program says it shows names of its own.
form:add("Price", {DigitsBeforeDP = 7, DigitsAfterDP = 2, ValueString = "1234.5"})
form:add("Qty", {DigitsBeforeDP = 5, DigitsAfterDP = 0, ValueString = "12"})

local function be32(bytes, at)
  local a, b, c, d = bytes:byte(at, at + 3)
  return ((a * 256 + b) * 256 + c) * 256 + d
end

local function snapshot()
  local path = os.tmpname()
  form:snapshot(path)
  local file = assert(io.open(path, "rb"))
  local bytes = file:read(24)
  file:close()
  os.remove(path)
  return bytes:sub(1, 8) == "\137PNG\r\n\26\n", be32(bytes, 17), be32(bytes, 21)
end

-- The names' column is the longest name and a space: "Price", 6 cells of 8 pixels.
print("png signature, size", snapshot())
form.labels = false
print("without names", snapshot())
form.labels = nil
print("names again", snapshot())

local ok, err = pcall(form.snapshot, form, "no/such/folder/form.png")
print(ok, err)
