// The example form tarvex-form runs when no program is named, built in from examples/.
#pragma once

#include <string>

namespace tarvex::formrunner {

std::string BuiltinFormProgram();
// The name its messages give it.
std::string BuiltinFormName();

}  // namespace tarvex::formrunner
