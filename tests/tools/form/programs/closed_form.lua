-- Finalizers run after the program's end, when the form is closed: every form method refuses
-- with an error, and a control kept from before is a removed one.
local kept = form:add("Kept")
local calls = {
  {"add", function() return form:add("X") end},
  {"load", function() return form:load("Y", {}) end},
  {"find", function() return form:find("Kept") end},
  {"focus", function() return form:focus() end},
  {"remove", function() return form:remove(kept) end},
  {"clipboard", function() return form:clipboard("1") end},
  {"beeps", function() return form:beeps() end},
  {"kept control", function() return kept.ValueString end},
}
setmetatable({}, {__gc = function()
  for _, call in ipairs(calls) do
    print(call[1], pcall(call[2]))
  end
end})
print("program ends")
