-- An error value that cannot even be turned into text still ends the program cleanly.
form:add("Amount")
error(setmetatable({}, {__tostring = function() error("no text for this") end}))
