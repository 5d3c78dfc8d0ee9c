local c = form:add("Amount")
print("never runs")
c.Mask = = "x"
