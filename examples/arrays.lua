-- Array numbers (tarvex-form examples/arrays.lua): ArrayDimension elements numbered from
-- ArrayBase; the control shows and edits the element at ArrayElement.

local months = form:add("Months", {DigitsBeforeDP = 7, DigitsAfterDP = 2, ArrayDimension = 12,
                                   ArrayBase = 1})
print("dimension", months.ArrayDimension, "base", months.ArrayBase, "element", months.ArrayElement)

-- The element shown is chosen only when the form runs, not in the design environment (--design).
if form.designTime then
  print("design time: the elements are filled when the form runs")
  return
end

local sales = {"1200", "980.5", "1515.25"}
for month, value in ipairs(sales) do
  months.ArrayElement = month
  months.ValueString = value
end
for month = 1, 4 do
  months.ArrayElement = month
  print("month " .. month, months.Text)
end

-- Operations on arrays: a sum of every element into another control.
local year = form:add("Year", {DigitsBeforeDP = 9, DigitsAfterDP = 2})
year.NumID1 = months.NumID
year.Operation = "sumar1"
print("year", year.Text)

-- A search starts at ArrayElement and moves it to the element it finds; CompareResult says
-- whether it found one.
months.ParmString = "1000"
months.ArrayElement = 2
months.Operation = "lookupgt"
print("first month over 1000 from month 2:", months.CompareResult, months.ArrayElement,
      months.Text)

-- Every element at once: ten percent more in each month. Round is on, so 1666.775 rounds half
-- up; the control shows the element at ArrayElement.
months.ParmString = "1.1"
months.Operation = "multall"
for month = 1, 3 do
  months.ArrayElement = month
  print("month " .. month, months.Text)
end

-- A descending sort; month 1 now holds the largest value.
months.Operation = "sortd"
months.ArrayElement = 1
print("largest", months.Text)
months.ArrayElement = 4
print("fourth", months.Text)

-- An element outside the array is corrected to the nearest one and reported.
local ok, err = pcall(function() months.ArrayElement = 13 end)
print(err.number, err.text)
print("element", months.ArrayElement, months.Text)

-- Moving the base keeps the same element current.
months.ArrayElement = 2
months.ArrayBase = 10
print("base 10: element", months.ArrayElement, months.Text)

-- Clamps: an array has at least two elements; a scalar number has no elements to pick.
local pair = form:add("Pair", {ArrayDimension = 1})
print("ArrayDimension = 1 gives", pair.ArrayDimension)
local single = form:add("Single")
ok, err = pcall(function() single.ArrayElement = 3 end)
print(err.number, err.text, "ArrayElement is " .. single.ArrayElement)

-- Growing a scalar into an array: the element at the base keeps the value, the others are 0.
single.ValueString = "7.5"
single.ArrayDimension = 3
for element = 0, 2 do
  single.ArrayElement = element
  print("element " .. element, single.Text)
end
