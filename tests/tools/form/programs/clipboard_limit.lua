-- The clipboard takes a text of up to 1048575 characters (its block, with the closing zero, is
-- the largest global memory block); a longer one is refused with error 7 and the clipboard keeps
-- what it had.
form:clipboard("old")
for _, length in ipairs({1048575, 1048576, 4 * 1048576}) do
  local ok, err = pcall(function() return form:clipboard(string.rep("9", length)) end)
  if ok then
    print(length, "taken", #form:clipboard())
  else
    print(length, err.number, err.text, err.detail, #form:clipboard())
  end
end
