-- The design environment's "..." button of (About) opens the About box, which OK closes.
local c = form:add("Amount", {})
print(c["(About)"])
local about = c:popup("(About)")
print(about.name, about.caption, about.width .. " x " .. about.height, "result " .. about.result)
for i, text in ipairs(about.texts) do
  print(i, text)
end
-- Only OK ends it: after Escape the host closes it, and the box opens again.
print("Escape", c:popup("(About)", 2).result)
print("OK", c:popup("(About)", 1).result)
-- Other properties have no popup of the control's.
print("Mask", c:popup("Mask"))
