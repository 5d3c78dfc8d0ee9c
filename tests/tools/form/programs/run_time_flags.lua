-- The property flags of the model as a finished program meets them.
local c = form:add("Amount")

local function try(what, f)
  local ok, err = pcall(f)
  if ok then
    print(what .. ": ok")
  else
    print(what .. ": " .. err.number .. " " .. err.text)
  end
end

print("designTime", form.designTime, "hostVersion", form.hostVersion)
-- Not settable at run time, whether hidden from the property sheet or not.
try("NumID = 3", function() c.NumID = 3 end)
try("(About) = x", function() c["(About)"] = "x" end)
try("FirstPass = true", function() c.FirstPass = true end)
-- Hidden from the sheet, yet a program reads and writes them.
try("Operation read", function() assert(c.Operation == "") end)
try("ParmString = 1.5", function() c.ParmString = "1.5" end)
-- The host checks an enumeration's range and an integer's width before the control sees them.
try("OverflowKey = 6", function() c.OverflowKey = 6 end)
try("OverflowKey = -1", function() c.OverflowKey = -1 end)
try("OverflowKey = 5", function() c.OverflowKey = 5 end)
try("DigitsBeforeDP = 32768", function() c.DigitsBeforeDP = 32768 end)
try("ActiveBackColor = -1", function() c.ActiveBackColor = -1 end)
-- Enumerations by their texts, booleans as booleans.
c.OverflowCode = "GenEvent"
c.ValueError = "2 - IgnoreValue"
c.EditProtect = true
print("OverflowCode", c.OverflowCode, "ValueError", c.ValueError, "EditProtect", c.EditProtect)
try("ValueError = Bump", function() c.ValueError = "Bump" end)
-- Names the model does not have.
try("read Colour", function() return c.Colour end)
try("on Changed", function() c:on("Changed", print) end)
-- Enabled belongs to the host's window, not to the model.
c.Enabled = false
print("Enabled", c.Enabled)
