-- Runs the input tables (the .cases files named as arguments) through tarvex-form, the host
-- the browser tests are held against: each case makes one control from the element's
-- attributes and checks after every step what the edit window shows and which events fired.
-- Steps marked @web are the browser's alone (composition, the browser's undo) and are passed
-- over here. A case marked todo reports its failures without failing the run.
-- Usage: tarvex-form form_cases.lua FILE.cases...

-- The element's attributes and the control properties they stand for.
local properties = {
  ["digits-before"] = "DigitsBeforeDP",
  ["digits-after"] = "DigitsAfterDP",
  ["mask"] = "Mask",
  ["value"] = "ValueString",
  ["round"] = "Round",
  ["overflow-key"] = "OverflowKey",
  ["overflow-code"] = "OverflowCode",
  ["value-error"] = "ValueError",
  ["edit-protect"] = "EditProtect",
}
local booleans = {Round = true, EditProtect = true}
local texts = {Mask = true, ValueString = true}

-- Splits a line into fields at "|" and each field into words. A word runs to the next blank
-- or "|"; a part of it in double quotes keeps its blanks and "|", with \" and \\ inside
-- (mask="[OB$ ]" is one word). Returns a list of fields, each a list of words.
local function split_line(line, where)
  local fields, words, i = {}, {}, 1
  while i <= #line do
    local ch = line:sub(i, i)
    if ch == "|" then
      fields[#fields + 1] = words
      words = {}
      i = i + 1
    elseif ch:match("%s") then
      i = i + 1
    else
      local word = {}
      while i <= #line and not line:sub(i, i):match("[%s|]") do
        if line:sub(i, i) == '"' then
          i = i + 1
          while line:sub(i, i) ~= '"' do
            local c = line:sub(i, i)
            if c == "" then error(where .. ": unclosed quote") end
            if c == "\\" then
              i = i + 1
              c = line:sub(i, i)
            end
            word[#word + 1] = c
            i = i + 1
          end
        else
          word[#word + 1] = line:sub(i, i)
        end
        i = i + 1
      end
      words[#words + 1] = table.concat(word)
    end
  end
  fields[#fields + 1] = words
  return fields
end

-- name=value words into a list of {name, value}; a bare name is a Boolean attribute that is
-- present (value true).
local function parse_attributes(words, where)
  local attributes = {}
  for _, word in ipairs(words) do
    local name, value = word:match("^([%w-]+)=(.*)$")
    if name then
      attributes[#attributes + 1] = {name, value}
    else
      attributes[#attributes + 1] = {word, true}
    end
    if not properties[attributes[#attributes][1]] then
      error(where .. ": unknown attribute " .. attributes[#attributes][1])
    end
  end
  return attributes
end

local function read_cases(path)
  local cases, current = {}, nil
  local n = 0
  for line in io.lines(path) do
    n = n + 1
    local where = path .. ":" .. n
    local stripped = line:gsub("^%s+", "")
    if stripped ~= "" and stripped:sub(1, 1) ~= "#" then
      local fields = split_line(stripped, where)
      local head = fields[1]
      if head[1] == "case" then
        current = {name = head[2], attributes = parse_attributes({table.unpack(head, 3)}, where),
                   steps = {}, where = where}
        cases[#cases + 1] = current
      elseif head[1] == "todo" then
        current.todo = table.concat({table.unpack(head, 2)}, " ")
      else
        if not current then error(where .. ": a step before the first case") end
        if #fields ~= 5 then error(where .. ": a step has five fields separated by |") end
        local web_only = head[1] == "@web"
        if web_only then table.remove(head, 1) end
        local sel = fields[3]
        current.steps[#current.steps + 1] = {
          where = where, web_only = web_only, action = head[1], args = {table.unpack(head, 2)},
          display = fields[2][1] or "", selection = {tonumber(sel[1]), tonumber(sel[2])},
          value = fields[4][1] or "", events = table.concat(fields[5], " "),
        }
      end
    end
  end
  return cases
end

-- Each event fired, by name; the overflow events with their NewValue: OverflowKey(912347.5).
local recorded = {}
local function record(name)
  return function(new_value)
    recorded[#recorded + 1] = name:match("^Overflow") and (name .. "(" .. new_value .. ")") or name
  end
end

-- A form of its own for each case would need a new process; one form with a fresh control for
-- each case (and a second control to take the focus away) does the same.
local other = form:add("Elsewhere", {})
local serial = 0

local function run_step(c, step)
  local a = step.action
  if a ~= "focus" and a ~= "set" and form:focus() ~= c then
    other:focus()
    c:focus()
  end
  if a == "focus" then
    other:focus()
    c:focus()
  elseif a == "type" then
    c:type(step.args[1])
  elseif a == "key" then
    for _, k in ipairs(step.args) do c:key(k) end
  elseif a == "select" then
    c.SelStart = tonumber(step.args[1])
    c.SelLength = tonumber(step.args[2]) - tonumber(step.args[1])
  elseif a == "paste" then
    form:clipboard(step.args[1])
    c:key("Ctrl+V")
  elseif a == "copy" or a == "cut" then
    form:clipboard("")
    c:key(a == "copy" and "Ctrl+C" or "Ctrl+X")
    local got = form:clipboard()
    if got ~= step.args[1] then
      return string.format("clipboard %q, expected %q", got, step.args[1])
    end
  elseif a == "set" then
    c.ValueString = step.args[1]
  else
    error(step.where .. ": unknown step " .. a)
  end
end

local passed, failed, todo_failed = 0, 0, 0
for _, path in ipairs(arg) do
  for _, case in ipairs(read_cases(path)) do
    serial = serial + 1
    local props = {}
    for _, a in ipairs(case.attributes) do
      local prop = properties[a[1]]
      local v = a[2]
      if booleans[prop] then
        v = (v == true or v == "true")
      elseif not texts[prop] then
        v = math.tointeger(tonumber(v)) or error(case.where .. ": " .. a[1] .. " takes a whole number")
      end
      props[prop] = v
    end
    local c = form:add("Case" .. serial, props)
    for _, event in ipairs({"ValueChange", "TextChange", "OverflowKey", "OverflowCode"}) do
      c:on(event, record(event))
    end
    local problems, ran = {}, 0
    for _, step in ipairs(case.steps) do
      if not step.web_only then
        ran = ran + 1
        recorded = {}
        local ok, why = pcall(run_step, c, step)
        local bad = {}
        if not ok then bad[#bad + 1] = tostring(why) elseif why then bad[#bad + 1] = why end
        local s, e = c:selection()
        if c:display() ~= step.display then
          bad[#bad + 1] = string.format("display %q, expected %q", c:display(), step.display)
        end
        if s ~= step.selection[1] or e ~= step.selection[2] then
          bad[#bad + 1] = string.format("selection %d %d, expected %d %d", s, e,
                                        step.selection[1], step.selection[2])
        end
        if c.ValueString ~= step.value then
          bad[#bad + 1] = string.format("value %q, expected %q", c.ValueString, step.value)
        end
        local events = table.concat(recorded, " ")
        if events ~= step.events then
          bad[#bad + 1] = string.format("events [%s], expected [%s]", events, step.events)
        end
        if #bad > 0 then
          problems[#problems + 1] = string.format("  %s: %s %s: %s", step.where, step.action,
                                                  table.concat(step.args, " "),
                                                  table.concat(bad, "; "))
        end
      end
    end
    form:remove(c)
    if ran == 0 then
      -- a case of the browser alone
    elseif #problems == 0 then
      passed = passed + 1
      if case.todo then print("todo passes: " .. case.name .. " (" .. case.todo .. ")") end
    elseif case.todo then
      todo_failed = todo_failed + 1
      print("todo: " .. case.name .. " (" .. case.todo .. ")")
      for _, p in ipairs(problems) do print(p) end
    else
      failed = failed + 1
      print("FAIL: " .. case.name)
      for _, p in ipairs(problems) do print(p) end
    end
  end
end
print(string.format("%d passed, %d failed, %d todo", passed, failed, todo_failed))
os.exit(failed == 0 and 0 or 1)
