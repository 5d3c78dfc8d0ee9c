-- A bad program gets a clear error with its file and line, never a crash.
local c = form:add("Amount")

local function show(f)
  local ok, err = pcall(f)
  print(ok, tostring(err))
end

show(function() c.focus() end)                      -- a method called with a dot
show(function() form.add("Other") end)               -- the form's, too
show(function() c:key("Hyper+Q") end)                -- no such key
show(function() c:key("Ctrl+") end)
show(function() c:type(12) end)                      -- not a text
show(function() c:click(-1) end)
show(function() form:add("Amount") end)              -- the name is taken
show(function() form:add("") end)
show(function() form:add("Other", {Colour = 1}) end) -- no such property
show(function() form:add("Other", {"Mask"}) end)     -- properties are named
show(function() form:add("Other", {DigitsBeforeDP = "x"}) end)
show(function() return c[1] end)
show(function() c.Round = 0.5 end)                   -- neither true nor false
show(function() c.DigitsBeforeDP = math.huge end)
show(function() setmetatable(c, {}) end)             -- a control's metatable is its own
show(function() c:on("Click", function() coroutine.yield() end); c:click() end)
show(function() form:remove(c); return c.Mask end)   -- a removed control
show(function() return c:name() end)
print(form:find("Amount"), form:find("Other"))
show(function() local t = nil; return t.x end)       -- plain Lua errors as ever
