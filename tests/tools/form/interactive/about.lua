-- One control, for the design environment's About box.
form:add("Price", {DigitsBeforeDP = 7, DigitsAfterDP = 2})
