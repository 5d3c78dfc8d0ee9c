// Form programs in Lua through tarvex-form's runner with each allocation of the libraries
// failing in turn, from the host's start to its end: the run ends normally or with an
// out-of-memory error at the line that met it, each step either finished or changed nothing
// (the programs check that themselves), and no library block is left.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/allocation.hpp"
#include "tools/form/form_program.hpp"

namespace tarvex::formrunner {
namespace {

// Each step runs under pcall; when it fails, what it reads must be as before it or as the
// step leaves it without a failure, and the error then stops the program; when it does not,
// what it reads must be what it leaves without a failure (no failure passed over in silence).
constexpr char kSteps[] = R"lua(
local function step(read, want, f)
  local before = read()
  local ok, err = pcall(f)
  if not ok then
    local now = read()
    if now ~= before and now ~= want then
      error("half-written: " .. before .. " -> " .. now .. " (want " .. want .. ")", 0)
    end
    error(err, 0)
  end
  if read() ~= want then error("the step gives " .. read() .. ", not " .. want, 0) end
end
-- A control whose number could not be built shows the error instead of a value.
local function made(c)
  if c:display():find("^Err:") then error("the control shows " .. c:display(), 0) end
  return c
end
)lua";

struct Program {
  const char* name;
  const char* body;
};

const Program kPrograms[] = {
    {"properties", R"lua(
local c = made(form:add("Price", {DigitsBeforeDP = 7, DigitsAfterDP = 2}))
local value = function() return c.ValueString end
step(value, "0.00", function() c.Mask = "[OB$ ][NB(][NA)]" end)
step(value, "-1234.50", function() c.ValueString = "-1234.5" end)
step(function() return c:display() end, "$ (1,234.50)", function() c:display() end)
step(value, "-1234.50", function() c.ArrayDimension = 3 end)
step(value, "0.00", function() c.ArrayElement = 2 end)
step(value, "77.25", function() c.ValueString = "77.25" end)
)lua"},
    {"typing and paste", R"lua(
local c = made(form:add("Price"))
local value = function() return c.ValueString end
c:focus()
step(value, "12.00", function() c:type("12") end)
step(function() return form:clipboard() end, "42.5", function() form:clipboard("42.5") end)
step(value, "12.00", function() c:key("Home") end)
step(value, "42512.00", function() c:key("Ctrl+V") end)
)lua"},
    {"operations", R"lua(
local price = made(form:add("Price", {ValueString = "12.5"}))
local qty = made(form:add("Qty", {DigitsAfterDP = 0, ValueString = "3"}))
local total = made(form:add("Total", {NumID1 = price.NumID, NumID2 = qty.NumID}))
local value = function() return total.ValueString end
step(value, "37.50", function() total.Operation = "mult12" end)
step(value, "4.16", function() total.Operation = "divrem12" end)
total.ParmString = "0.5"
step(value, "4.66", function() total.Operation = "add" end)
)lua"},
};

// The out-of-memory errors a program hears of: the host's, the control's number that could
// not be built (raised, or shown on the control) and its clipboard, the engine's Out of Memory,
// and the Invalid Operation Code an operation ends in when the number it must make first cannot
// be made.
bool NamesAnOutOfMemoryError(const std::string& text) {
  for (const char* error :
       {"run-time error 7:", "run-time error 28256:", "run-time error 28275:",
        "run-time error 28177:", "run-time error 28255:", "the control shows Err:28256",
        "the control shows Err:28177", "not enough memory"}) {
    if (text.find(error) != std::string::npos) return true;
  }
  return false;
}

struct Outcome {
  int status;
  std::string errors;
};

Outcome RunProgram(const Program& program) {
  std::FILE* errors = std::tmpfile();
  const std::string text = std::string(kSteps) + program.body;
  const int status = RunFormProgram(text, program.name, RunOptions{}, errors);
  std::string written;
  std::rewind(errors);
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, errors) != nullptr)
    written += buffer;
  std::fclose(errors);
  return {status, written};
}

TEST(FormProgramAllocationFailures, EveryProgramWithEachAllocationFailingInTurn) {
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.name);
    const long liveBefore = LiveBlocksForTesting();
    FailAllocationNumberForTesting(0);
    const Outcome clean = RunProgram(program);
    const long allocations = AllocationsCountedForTesting();
    ASSERT_EQ(clean.status, kExitSuccess) << clean.errors;
    ASSERT_EQ(LiveBlocksForTesting(), liveBefore);
    int stopped = 0;
    for (long n = 1; n <= allocations; ++n) {
      SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(allocations));
      FailAllocationNumberForTesting(n);
      const Outcome run = RunProgram(program);
      FailAllocationNumberForTesting(0);
      EXPECT_EQ(LiveBlocksForTesting(), liveBefore) << "library blocks left";
      if (run.status == kExitSuccess) continue;
      ++stopped;
      if (run.status == kExitCannotStart) {
        EXPECT_NE(run.errors.find("the host did not start"), std::string::npos) << run.errors;
        continue;
      }
      EXPECT_EQ(run.status, kExitProgramError);
      EXPECT_TRUE(NamesAnOutOfMemoryError(run.errors)) << run.errors;
    }
    EXPECT_GT(stopped, 0) << "some failure must reach the program";
  }
}

}  // namespace
}  // namespace tarvex::formrunner
