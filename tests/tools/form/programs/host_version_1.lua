-- A version-1 host (run with --host-version 1) has the shorter property list: no bound field.
local c = form:add("Amount")
print("hostVersion", form.hostVersion)
print("AutoRefresh", c.AutoRefresh)
local ok, err = pcall(function() return c.DataField end)
print(ok, err.number, err.text, err.detail)
