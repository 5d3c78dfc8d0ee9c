-- The main chunk stops on a host error before the form is handed over.
local total = form:add("Total", {})
print("building the form")
total.Operation = "mul12"
