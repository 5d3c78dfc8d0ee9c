-- Code loads as text only, whichever way the program loads it; precompiled chunks are refused.
-- (io and os are there: a form program is a program the user chose to run.)
local binary = string.dump(function() return "ran" end)
local dir = os.tmpname()
os.remove(dir)
local file = dir .. ".luac"
local out = assert(io.open(file, "wb"))
out:write(binary)
out:close()

-- The temporary file's name, which changes from run to run, shows as TMP.
local function hideName(value)
  if type(value) ~= "string" then return value end
  local from, to = value:find(dir, 1, true)
  while from do
    value = value:sub(1, from - 1) .. "TMP" .. value:sub(to + 1)
    from, to = value:find(dir, 1, true)
  end
  return value
end
local function show(what, ok, result, message)
  print(what, ok, hideName(result), hideName(message))
end
show("load", true, load(binary))
show("load reader", true, load(function() local b = binary; binary = nil; return b end))
binary = string.dump(function() return "ran" end)
show("load mode b", true, load(binary, "chunk", "b"))
show("load text mode b", true, load("return 1", "chunk", "b"))
show("load text", true, load("return 'text ran'")())
show("loadfile", true, loadfile(file))
show("loadfile mode bt", true, loadfile(file, "bt"))
show("dofile", pcall(dofile, file))
package.path = dir .. "_?.lua"
local module = dir .. "_mod.lua"
os.rename(file, module)
show("require", pcall(require, "mod"))
os.remove(module)
local text = assert(io.open(module, "w"))
text:write("return 'text module'")
text:close()
show("require text", pcall(require, "mod"))
os.remove(module)
