-- form:snapshot writes the form as a PNG file: two controls, 8 pixels of form around them.
form:add("Price", {DigitsBeforeDP = 7, DigitsAfterDP = 2, ValueString = "1234.5"})
form:add("Qty", {DigitsBeforeDP = 5, DigitsAfterDP = 0, ValueString = "12"})

local path = os.tmpname()
form:snapshot(path)
local file = assert(io.open(path, "rb"))
local bytes = file:read(24)
file:close()
os.remove(path)

local function be32(at)
  local a, b, c, d = bytes:byte(at, at + 3)
  return ((a * 256 + b) * 256 + c) * 256 + d
end
print("png signature", bytes:sub(1, 8) == "\137PNG\r\n\26\n")
print("size", be32(17), be32(21))

local ok, err = pcall(form.snapshot, form, "no/such/folder/form.png")
print(ok, tostring(err):find("snapshot: cannot write no/such/folder/form.png", 1, true) ~= nil)
