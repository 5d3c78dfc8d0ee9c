// Form programs on the replacement host with each allocation of the libraries failing in turn,
// from the module's start to its end: nothing crashes (the sanitizer builds watch), a failure
// reaches the program as one of the out-of-memory errors or leaves the step's outcome whole,
// no control shows a value half-written, and when the host ends every host string, global
// memory block and library block has been released.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/allocation.hpp"
#include "engine/rt_state.hpp"
#include "formhost/form_host.hpp"
#include "host/ctl_errors.hpp"
#include "host/messages.hpp"
#include "host/module.hpp"
#include "tests/formhost/host_test_options.hpp"

namespace tarvex::testing {
namespace {

using formhost::Control;
using formhost::Form;
using formhost::FormHost;
using formhost::HostRuntimeError;
using formhost::Modifiers;
using formhost::PropertyValue;

// The errors a program hears of when memory runs out: the host's own, the control's number
// that could not be built and its clipboard, and the engine's Out of Memory.
bool IsOutOfMemoryError(int number) {
  return number == formhost::kErrOutOfMemory ||
         number == kCtlErrorBase + static_cast<int>(CtlError::NumberNotConstructed) ||
         number == kCtlErrorBase + static_cast<int>(CtlError::ClipboardOutOfMemory) ||
         number == kEngineErrorBase + RtErrorNumber(RtError::OutOfMemory);
}

// What a user sees of every control after a step.
std::string Shown(Form& form) {
  std::string shown;
  for (const char* name : {"Price", "Qty", "Total"}) {
    Control* c = form.Find(name);
    if (c == nullptr) continue;
    shown += std::string(name) + "=" + c->DisplayText() + "|" + c->GetString("ValueString") + " ";
  }
  return shown;
}

struct Step {
  std::function<void(FormHost&, Form&)> run;
  // The error an operation ends in when the number it must make first (a ParmString operand,
  // a remainder) cannot be made: 28255, "Invalid Operation Code.".
  bool mayEndInvalid = false;
};

struct Program {
  const char* name;
  std::vector<Step> steps;
};

constexpr int kInvalidOperation = kCtlErrorBase + static_cast<int>(CtlError::InvalidOperation);

Step Set(const char* control, const char* property, const PropertyValue& value,
         bool mayEndInvalid = false) {
  return {[=](FormHost&, Form& f) { f.Find(control)->Set(property, value); }, mayEndInvalid};
}

Step Operation(const char* control, const char* name, bool makesANumber = false) {
  return Set(control, "Operation", std::string(name), makesANumber);
}

void Key(Control& c, std::uint16_t key, Modifiers modifiers = {}) {
  c.PressKey(key, modifiers);
}

const std::vector<Program>& Programs() {
  static const std::vector<Program> programs = {
      {"create", {{[](FormHost&, Form& f) { f.AddControl("Price"); }}}},
      {"set properties",
       {{[](FormHost&, Form& f) { f.AddControl("Price"); }},
        Set("Price", "DigitsBeforeDP", std::int64_t{7}),
        Set("Price", "Mask", std::string("[OB$ ][NB(][NA)]")),
        Set("Price", "ValueString", std::string("-1234.5")),
        Set("Price", "ArrayDimension", std::int64_t{3}),
        Set("Price", "ArrayElement", std::int64_t{2}),
        Set("Price", "ValueString", std::string("77.25")),
        Set("Price", "DigitsAfterDP", std::int64_t{4})}},
      {"type",
       {{[](FormHost&, Form& f) { f.AddControl("Price").Focus(); }},
        {[](FormHost&, Form& f) { f.Find("Price")->Type("12"); }},
        {[](FormHost&, Form& f) { Key(*f.Find("Price"), VK_HOME); }},
        {[](FormHost&, Form& f) { f.Find("Price")->Type("9"); }},
        {[](FormHost&, Form& f) { Key(*f.Find("Price"), VK_DELETE); }}}},
      {"paste",
       {{[](FormHost&, Form& f) { f.AddControl("Price").Focus(); }},
        {[](FormHost& h, Form&) {
          // As form:clipboard reports a text the clipboard could not take.
          if (!h.Windows().SetClipboardText("42.5")) {
            throw HostRuntimeError(formhost::kErrOutOfMemory, "Out of memory");
          }
        }},
        {[](FormHost&, Form& f) {
          Key(*f.Find("Price"), 'V', Modifiers{false, true});
        }},
        {[](FormHost&, Form& f) {
          Key(*f.Find("Price"), VK_HOME, Modifiers{true, false});
        }},
        {[](FormHost&, Form& f) {
          Key(*f.Find("Price"), VK_END, Modifiers{true, false});
        }},
        {[](FormHost&, Form& f) {
          Key(*f.Find("Price"), 'C', Modifiers{false, true});
        }},
        {[](FormHost&, Form& f) {
          Key(*f.Find("Price"), 'X', Modifiers{false, true});
        }}}},
      {"operations",
       {{[](FormHost&, Form& f) { f.AddControl("Price"); }},
        Set("Price", "ValueString", std::string("12.5")),
        {[](FormHost&, Form& f) { f.AddControl("Qty"); }},
        Set("Qty", "DigitsAfterDP", std::int64_t{0}),
        Set("Qty", "ValueString", std::string("3")),
        {[](FormHost&, Form& f) { f.AddControl("Total"); }},
        {[](FormHost&, Form& f) { f.Find("Total")->Set("NumID1", f.Find("Price")->Get("NumID")); }},
        {[](FormHost&, Form& f) { f.Find("Total")->Set("NumID2", f.Find("Qty")->Get("NumID")); }},
        Operation("Total", "mult12"),
        Operation("Total", "divrem12", true),
        Set("Total", "ParmString", std::string("0.5")),
        Operation("Total", "add", true),
        Set("Price", "ArrayDimension", std::int64_t{4}),
        Set("Price", "ParmString", std::string("2")),
        Operation("Price", "assnall", true),
        Operation("Price", "sorta"),
        Operation("Total", "sumar1")}},
  };
  return programs;
}

struct ProgramRun {
  std::vector<std::string> shown;  // after each step that finished
  int error = 0;                   // the error that stopped the program, 0 when none
  std::size_t failedStep = 0;      // the step it stopped at
  std::string before;              // what was shown before that step
  std::string after;               // and after it
  std::size_t liveStrings = 0;     // host strings left once the controls are gone
  std::size_t liveGlobalBlocks = 0;
};

ProgramRun RunProgram(const Program& program) {
  ProgramRun run;
  FormHost host(TarvexModuleImage(), formhost::MovingRecords());
  Form& form = host.CreateForm("Form1");
  std::string shown;
  for (std::size_t i = 0; i < program.steps.size() && run.error == 0; ++i) {
    try {
      program.steps[i].run(host, form);
    } catch (const HostRuntimeError& e) {
      run.error = e.number();
      run.failedStep = i;
      run.before = shown;
    }
    try {
      shown = Shown(form);
    } catch (const HostRuntimeError& e) {
      if (run.error == 0) run.error = e.number();
    }
    if (run.error != 0) {
      run.after = shown;
    } else {
      run.shown.push_back(shown);
    }
  }
  host.DestroyForm(form);
  run.liveStrings = host.LiveStrings();
  run.liveGlobalBlocks = host.Windows().LiveGlobalBlocks();
  return run;
}

TEST(FormAllocationFailures, EveryProgramWithEachAllocationFailingInTurn) {
  for (const Program& program : Programs()) {
    SCOPED_TRACE(program.name);
    const long liveBefore = LiveBlocksForTesting();
    FailAllocationNumberForTesting(0);
    const ProgramRun clean = RunProgram(program);
    const long allocations = AllocationsCountedForTesting();
    ASSERT_EQ(clean.error, 0) << "the program runs without failures";
    ASSERT_EQ(clean.shown.size(), program.steps.size());
    ASSERT_EQ(LiveBlocksForTesting(), liveBefore);
    ASSERT_GT(allocations, 0);

    int stopped = 0;
    for (long n = 1; n <= allocations; ++n) {
      SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(allocations));
      FailAllocationNumberForTesting(n);
      ProgramRun run;
      try {
        run = RunProgram(program);
      } catch (const std::exception& e) {
        // The host itself could not start: it says so and leaves nothing behind.
        FailAllocationNumberForTesting(0);
        EXPECT_NE(std::string(e.what()), "") << "the host refused to start without a reason";
        EXPECT_EQ(LiveBlocksForTesting(), liveBefore);
        continue;
      }
      FailAllocationNumberForTesting(0);
      EXPECT_EQ(run.liveStrings, 0u) << "host strings left";
      EXPECT_LE(run.liveGlobalBlocks, clean.liveGlobalBlocks) << "global memory blocks left";
      EXPECT_EQ(LiveBlocksForTesting(), liveBefore) << "library blocks left";
      // The first step that went otherwise than without the failure is the one that met it:
      // either it raised an out-of-memory error and changed nothing or finished, or it shows
      // the error on the display of a control whose number could not be built ("Err:...").
      // What follows is the program going on from there.
      std::size_t first = 0;
      while (first < run.shown.size() && run.shown[first] == clean.shown[first])
        ++first;
      if (first < run.shown.size()) {
        EXPECT_NE(run.shown[first].find("Err:"), std::string::npos)
            << "step " << first << " shows " << run.shown[first] << " instead of "
            << clean.shown[first] << " and no error was raised";
      } else if (run.error != 0) {
        ++stopped;
        EXPECT_TRUE(IsOutOfMemoryError(run.error) ||
                    (run.error == kInvalidOperation && program.steps[run.failedStep].mayEndInvalid))
            << "step " << run.failedStep << " raised " << run.error;
        EXPECT_TRUE(run.after == run.before || run.after == clean.shown[run.failedStep] ||
                    run.after.find("Err:") != std::string::npos)
            << "step " << run.failedStep << " left " << run.after << "\n  before: " << run.before
            << "\n  clean:  " << clean.shown[run.failedStep];
      }
    }
    EXPECT_GT(stopped, 0) << "some failure must reach the program";
  }
}

}  // namespace
}  // namespace tarvex::testing
