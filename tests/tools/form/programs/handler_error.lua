-- An error inside an event handler nobody catches ends the program.
local c = form:add("Amount")
function Amount_Click()
  local missing = nil
  print(missing.field)
end
c:click()
print("not reached")
