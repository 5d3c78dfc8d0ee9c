-- The same flags in the design environment (run with --design).
local c = form:add("Amount")

local function try(what, f)
  local ok, err = pcall(f)
  if ok then
    print(what .. ": ok")
  else
    print(what .. ": " .. err.number .. " " .. err.text)
  end
end

print("designTime", form.designTime)
-- Hidden from the property sheet: nothing to set at design time.
try("NumID = 3", function() c.NumID = 3 end)
try("Operation = add12", function() c.Operation = "add12" end)
try("SelStart = 0", function() c.SelStart = 0 end)
-- On the sheet: settable.
try("Round = false", function() c.Round = false end)
try("Mask = [NB(][NA)]", function() c.Mask = "[NB(][NA)]" end)
print("Round", c.Round)
