// The example forms tarvex-form runs when no program is named, built in from examples/.
#pragma once

#include <string>

namespace tarvex::formrunner {

struct BuiltinForm {
  std::string name;  // the name its messages give it
  std::string program;
};

// The tour of the control; with interactive, the invoice line, which is made for typing.
BuiltinForm BuiltinFormFor(bool interactive);

}  // namespace tarvex::formrunner
