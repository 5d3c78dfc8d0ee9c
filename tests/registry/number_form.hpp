// A form on the replacement host for the tests of numbers on controls: the control's events
// written to a log, and a check for the errors the host raises.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "formhost/form_host.hpp"
#include "host/messages.hpp"
#include "host/model_tables/model_tables.hpp"
#include "host/module.hpp"
#include "tests/formhost/host_test_options.hpp"

namespace tarvex::testing {

using formhost::Control;
using formhost::EventArgs;
using formhost::Form;
using formhost::FormHost;
using formhost::HostOptions;
using formhost::HostRuntimeError;

// Each event of the control's own as "Name" or "Name(first,second)".
class EventLog {
 public:
  void Attach(Control& control) {
    for (const char* name :
         {"ValueChange", "TextChange", "OverflowKey", "OverflowCode", "ValueError", "ParmError"}) {
      control.On(name, [this, name](EventArgs& args) {
        std::string entry = name;
        if (args.size() > 0) {
          entry.append("(").append(args.String(0));
          if (args.size() > 1) entry.append(",").append(std::to_string(args.Integer(1)));
          entry += ")";
        }
        entries.push_back(entry);
      });
    }
  }
  std::vector<std::string> Take() { return std::exchange(entries, {}); }

  std::vector<std::string> entries;
};

// The error number the body raised through the host, 0 when none; its text in *text.
template <typename Body>
int RaisedError(Body body, std::string* text = nullptr) {
  try {
    body();
  } catch (const HostRuntimeError& e) {
    if (text != nullptr) *text = e.text();
    return e.number();
  }
  if (text != nullptr) text->clear();
  return 0;
}

class NumberForm : public ::testing::Test {
 protected:
  explicit NumberForm(HostOptions options = {})
      : host(TarvexModuleImage(), formhost::MovingRecords(std::move(options))),
        form(host.CreateForm("Form1")) {}

  // A new control whose every event goes to the log.
  Control& Add(const std::string& name = "Tarvex1") {
    Control& c = form.AddControl(name);
    log.Attach(c);
    return c;
  }
  // The Refresh method, as the host calls it.
  std::int32_t Refresh(Control& c) {
    return host.HostSendControlMsg(c.handle(), HostMsgMethod, kMethodRefresh, 0);
  }
  // A property set by the module's own route (it bypasses the program's restrictions).
  void HostSet(Control& c, std::uint16_t index, std::int16_t value) {
    host.HostSetControlProperty(c.handle(), index, WordValue(value));
  }

  FormHost host;
  Form& form;
  EventLog log;
};

}  // namespace tarvex::testing
