-- An error of an event handler reaches the program at the call that made the event fire, at
-- every depth of handlers calling into the host; errors nobody receives are released.
local a = form:add("A")
local b = form:add("B")
local c = form:add("C")
function C_ValueChange() error("C_ValueChange failed") end
function B_Click()
  print("in B_Click", pcall(function() c.ValueString = "5" end))
  error("B_Click failed")
end
function A_Click()
  print("in A_Click", pcall(function() b:click() end))
  print("in A_Click", pcall(function() c.ValueString = "6" end))
  print("C.ValueString", c.ValueString)
end
print("outer", pcall(function() a:click() end))

-- An uncaught error of a nested call reaches the enclosing handler's caller.
function A_Click() b:click() end
print("outer", pcall(function() a:click() end))

-- A commit fires ValueChange and TextChange; when both fail the first error is the one heard
-- of, and the second is dropped without keeping anything.
function A_ValueChange() error("ValueChange failed") end
function A_TextChange() error("TextChange failed") end
print("commit", pcall(function() a.ValueString = "1" end))
local function registryEntries()
  local n = 0
  for _ in pairs(debug.getregistry()) do n = n + 1 end
  return n
end
collectgarbage()
local entries, kilobytes = registryEntries(), collectgarbage("count")
for i = 1, 20000 do pcall(function() a.ValueString = tostring(i % 2) end) end
function B_Click() error("B_Click failed") end
function A_Click() for _ = 1, 20000 do pcall(function() b:click() end) end end
pcall(function() a:click() end)
collectgarbage()
print("registry entries added", registryEntries() - entries)
print("heap grew by less than 64 KB", collectgarbage("count") - kilobytes < 64)
