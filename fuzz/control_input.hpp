// The input language of fuzz_control, shared with the seed writer: each step is an operation
// byte (taken modulo kControlOps) followed by the bytes of its arguments.
#pragma once

#include <cstdint>
#include <string_view>

namespace tarvex::fuzzing {

enum ControlOp : std::uint8_t {
  kOpType = 0,         // a character of kTypedCharacters (index byte)
  kOpKey = 2,          // modifiers byte (1 Shift, 2 Ctrl, 4 Alt), key index byte
  kOpValueString = 4,  // a text (see Text below); 1 in 16 a long run of nines
  kOpMask = 5,
  kOpFocus = 14,  // 0 or 1 a control, 2 none
  kOpAddMissing = 21,
  kControlOps = 24,
};

inline constexpr std::string_view kTypedCharacters = "0123456789+-.,x\b\r\t$ ";

// A text argument: a length byte, then per character an index into the operation's alphabet,
// or 0xF0 or above followed by the character itself.
inline constexpr std::uint8_t kRawCharacter = 0xF0;

}  // namespace tarvex::fuzzing
