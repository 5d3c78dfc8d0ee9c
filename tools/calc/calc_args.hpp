// The arguments of a calculator command: their kinds, how each is written on a line, and the
// values they hold during a call. All argument parsing lives here; a new kind is a new ArgKind,
// a case in ParseArgument and, if it shows in the output, in FormatArgument.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/array/rt_array.hpp"
#include "engine/rt_object.hpp"

namespace tarvex::calc {

enum class ArgKind {
  Number,       // F<I>.<P>:<text>, F<I>.<P>=<hex> or F<I>.<P>@null; printed after the call
  Header,       // "_": a header that a constructor fills; printed after the call
  Array,        // AF<I>.<P>@<base> then :<v1>,<v2>,..., #<n> or =<hex>; printed after the call
  ArrayHeader,  // "_A": an array header that a constructor fills; printed after the call
  Flag,         // a byte that a lookup writes, given as an integer 0..255
  Int8,         // decimal integer -128..127
  Int16,        // decimal integer -32768..32767
  Char,         // one character, or a one-character text in quotes
  Text,         // "..." with \" and \\ escapes, or @null for no text
};

const char* ArgKindName(ArgKind kind);

struct Arg {
  ArgKind kind = ArgKind::Number;
  RtObject number{0, 0, 0, nullptr};
  RtArray array{};
  std::int16_t integer = 0;
  char character = '\0';
  std::string text;
  bool textIsNull = false;
};

// Parses `token` as an argument of `kind` into arg. On failure returns false with the reason
// in *why. Number texts are loaded under OverflowCheck 1; the engine state is left dirty and
// the caller resets it before the call.
bool ParseArgument(ArgKind kind, std::string_view token, Arg* arg, std::string* why);

// True when the kind is printed after the call (the numbers and the arrays).
bool IsPrinted(ArgKind kind);

// The printed form: F<I>.<P>:<hex>:<plain> or F<I>.<P>@null.
std::string FormatNumber(const RtObject* n);

// The printed form: AF<I>.<P>@<base>:<hex>:<v1>,<v2>,... or AF<I>.<P>@<base>@null.
std::string FormatArray(const RtArray* a);

// A printed argument in its own form (number or array).
std::string FormatArgument(const Arg& arg);

// A text in quotes with \" and \\ escapes.
std::string QuoteText(std::string_view text);

// Releases what the argument holds.
void ReleaseArgument(Arg* arg);

}  // namespace tarvex::calc
