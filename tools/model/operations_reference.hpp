// The operation reference as Markdown, read from the operation table: every name a program can
// assign to Operation, its operands, what it computes and a line of a form program that runs it.
#pragma once

#include <string>

namespace tarvex::modeltool {

std::string OperationsReference();

}  // namespace tarvex::modeltool
