-- Handlers that fail on some values, or print a flood: the terminal form shows the error, or
-- the end of the output, and goes on.
local amount = form:add("Amount", {DigitsBeforeDP = 5, DigitsAfterDP = 0})
local copy = form:add("Copy", {DigitsBeforeDP = 5, DigitsAfterDP = 0})

function Amount_ValueChange()
  if amount.ValueString == "13" then
    copy.Operation = "unlucky"  -- no such operation: run-time error 28255
  elseif amount.ValueString == "7" then
    error("seven is not allowed")
  elseif amount.ValueString == "5" then
    for i = 1, 200000 do print("line " .. i) end  -- more than the message area keeps
  elseif amount.ValueString == "4" then
    print("leaving with 4")
    os.exit(4)  -- the program ends the process from inside the form
  elseif amount.ValueString == "99" then
    -- The driver waits for this file, so that its signal comes while the loop runs.
    io.open(os.getenv("HOME") .. "/looping", "w"):close()
    while true do end  -- only a signal ends this
  end
  copy.ValueString = amount.ValueString
  print("Amount is now " .. amount.ValueString)
end
