-- Event handlers: global functions named Control_Event, or c:on(event, f), which takes
-- precedence until it is removed with c:on(event, nil).
local a = form:add("Alpha")
local b = form:add("Beta")

function Alpha_Click(...)
  print("Alpha_Click", select("#", ...))
end

a:click()
b:click()  -- no handler: nothing happens

b:on("Click", function() print("Beta's own Click handler") end)
b:click()
a:on("Click", function() print("replaces Alpha_Click") end)
a:click()
a:on("Click", nil)
a:click()

-- A handler uses the controls like any program code.
function Beta_Click()
  a.ParmString = "3.25"
end
b:on("Click", nil)
b:click()
print("Alpha.ParmString", a.ParmString)

-- An error in a handler reaches the program where its input went in, with the handler's line.
function Alpha_Click()
  error("refused by the handler")
end
local ok, err = pcall(function() a:click() end)
print(ok, err)

-- A host error raised in a handler keeps its number.
function Alpha_Click()
  a.NumID = 4
end
ok, err = pcall(function() a:click() end)
print(ok, err.number, err.text)

-- A handler name that is not a function is a clear error.
Alpha_Click = "not a function"
ok, err = pcall(function() a:click() end)
print(ok, err)

-- A handler that keeps firing its own event is stopped.
function Alpha_Click()
  a:click()
end
ok, err = pcall(function() a:click() end)
print(ok, err)

-- Unknown events and bad handlers.
ok, err = pcall(function() a:on("Clicked", print) end)
print(ok, err.number, err.text, err.detail)
ok, err = pcall(function() a:on("Click", 42) end)
print(ok, err)

-- Handlers run on the Lua thread that made the call, a coroutine's too.
function Beta_Click()
  print("Beta_Click on the main thread:", select(2, coroutine.running()))
end
local steps = coroutine.wrap(function()
  b:click()
  coroutine.yield("yielded")
  b:click()
  return "done"
end)
print(steps())
print(steps())
b:click()

-- Events fired while a control is being created reach handlers found by name.
function Gamma_TextChange()
  print("Gamma_TextChange while Gamma is created")
end
form:add("Gamma")

-- A handler may remove its own control: the call that fired the event returns normally, and
-- a creation whose control went away is reported (here by the control, which finds its record
-- gone when the event returns).
function Beta_Click()
  form:remove(b)
end
b:click()
print("Beta is on the form:", form:find("Beta") ~= nil)
function Delta_ValueChange()
  form:remove(form:find("Delta"))
end
ok, err = pcall(function() form:add("Delta", {ValueString = "5"}) end)
print(ok, err)
print("Delta is on the form:", form:find("Delta") ~= nil)

-- Parameters come as arguments; a handler returns the new values of the by-reference ones
-- (ErrorPosition here; NewValue is passed by value) and may return nothing at all.
local v = form:add("Vee", {ValueError = "Event"})
function Vee_ValueError(newValue, errorPosition)
  print("Vee_ValueError", newValue, errorPosition)
  return errorPosition + 1
end
v.ValueString = "12z4"
function Vee_ValueError()
  return "three"
end
ok, err = pcall(function() v.ValueString = "1z" end)
print(ok, err)
function Vee_ValueError()
  return 40000
end
ok, err = pcall(function() v.ValueString = "1z" end)
print(ok, err)
