// The mask language as Markdown: each key the attribute parser takes (found by asking the parser
// about every two-character key), the attribute it sets with its default, and an example shown
// by a real control through the replacement host.
#pragma once

#include <string>

namespace tarvex::modeltool {

std::string MaskReference();

}  // namespace tarvex::modeltool
