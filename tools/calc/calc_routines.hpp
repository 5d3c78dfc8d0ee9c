// The routines the calculator can run: each mnemonic with the kinds of its arguments, in the
// routine's own calling order, and how to call it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/calc/calc_args.hpp"

namespace tarvex::calc {

inline constexpr int kMaxArgs = 5;

struct Call {
  Arg args[kMaxArgs];
  int count = 0;
  // Set by routines that answer a value or write a text.
  bool hasAnswer = false;
  long answer = 0;
  bool hasOut = false;
  std::string out;
  // What a lookup wrote into its flags and index, as name=value after the numbers.
  std::vector<std::pair<const char*, long>> written;

  RtObject* Num(int i) { return &args[i].number; }
  RtArray* Arr(int i) { return &args[i].array; }
  std::uint8_t Flag(int i) const { return static_cast<std::uint8_t>(args[i].integer); }
  std::int16_t Int(int i) const { return args[i].integer; }
  std::int8_t Int8(int i) const { return static_cast<std::int8_t>(args[i].integer); }
  char Char(int i) const { return args[i].character; }
  const char* Text(int i) const { return args[i].textIsNull ? nullptr : args[i].text.c_str(); }
};

struct Routine {
  const char* name;
  int argCount;
  ArgKind args[kMaxArgs];
  // Refuses arguments the routine cannot be given safely: an input error text, or null.
  const char* (*check)(Call& call);
  void (*run)(Call& call);
};

// The routine of that mnemonic, or null.
const Routine* FindRoutine(std::string_view name);

// "number number _" and the like.
std::string DescribeArguments(const Routine& routine);

// Every routine, for the help text.
const Routine* Routines(int* count);

}  // namespace tarvex::calc
