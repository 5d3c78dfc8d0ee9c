// Properties of tarvex-calc's line runner for any line, shared by the fuzz target and a seeded
// test: a line is skipped or gets exactly one output line, a run line ends with err= and msg=,
// every printed array is consistent with its storage, and the engine is left at depth 0.
// Returns an empty string or the broken property.
//
// Raw bytes rarely spell a well-formed argument, so BuildCalcLine also turns bytes into a
// line for a routine of the calculator's table with arguments of the kinds it takes (arrays
// of every form, near and past their bounds), mostly well formed and sometimes not.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/array/rt_array.hpp"
#include "engine/rt_state.hpp"
#include "tools/calc/calc_line.hpp"
#include "tools/calc/calc_routines.hpp"

namespace tarvex::fuzzcheck {

// Reads one number from text at *i; false when there is none.
inline bool ReadCount(std::string_view text, std::size_t* i, long* out) {
  const std::size_t from = *i;
  long value = 0;
  while (*i < text.size() && text[*i] >= '0' && text[*i] <= '9' && *i - from < 6)
    value = value * 10 + (text[(*i)++] - '0');
  *out = value;
  return *i > from;
}

// An array field AF<I>.<P>@<base>:<hex>:<values> or AF<I>.<P>@<base>@null: the block holds
// exactly one element of the shape's size per printed value, at most 10000 of them.
inline std::string CheckArrayField(std::string_view field) {
  std::size_t i = 2;
  long intLen = 0;
  long precision = 0;
  long base = 0;
  if (!ReadCount(field, &i, &intLen) || i >= field.size() || field[i++] != '.' ||
      !ReadCount(field, &i, &precision) || i >= field.size() || field[i++] != '@' ||
      !ReadCount(field, &i, &base))
    return "an array field without its shape and base";
  if (intLen + precision < 1 || intLen > kMaxIntLen || precision > kMaxPrecision ||
      base > kMaxArrayBase)
    return "an array field with a shape or base out of range";
  const std::string_view rest = field.substr(i);
  if (rest == "@null") return "";
  const std::size_t hexEnd = rest.find(':', 1);
  if (rest.empty() || rest[0] != ':' || hexEnd == std::string_view::npos)
    return "an array field without its storage block";
  const std::size_t hexDigits = hexEnd - 1;
  const long total = intLen + precision;
  const std::size_t elementDigits =
      2 * static_cast<std::size_t>(field[1] == 'Z' ? total : total / 2 + 1);
  if (hexDigits == 0 || hexDigits % elementDigits != 0 ||
      hexDigits / elementDigits > static_cast<std::size_t>(kMaxArrayDimension))
    return "an array field whose block is not 1..10000 whole elements";
  // Values of well-formed elements hold only digits, signs and points, so the commas count
  // them; a block with other nibbles prints other characters, commas among them.
  const std::string_view values = rest.substr(hexEnd + 1);
  if (values.find_first_not_of("0123456789.-,") != std::string_view::npos) return "";
  std::size_t count = 1;
  for (char ch : values)
    count += ch == ',';
  if (count != hexDigits / elementDigits) return "an array field without one value per element";
  return "";
}

// The position just past the closing quote of the quoted text that starts at `open` (escapes
// \" and \\), or npos when it is not closed.
inline std::size_t QuotedTextEnd(std::string_view text, std::size_t open) {
  for (std::size_t i = open + 1; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == '"') {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

inline std::string CheckCalcLine(std::string_view line) {
  const calc::LineResult r = calc::RunCalcLine(line);
  if (r.skipped) return r.output.empty() ? "" : "a skipped line has output";
  if (r.output.empty()) return "no output";
  if (r.output.find('\n') != std::string::npos) return "output of more than one line";
  if (r.inputError) {
    if (!r.output.starts_with("input error: ")) return "input error without its prefix";
  } else {
    // The fields before err= are separated by single blanks; arrays start with AP or AZ. A text
    // the routine wrote (out="...") is one field, whatever blanks or err= it holds.
    const std::string_view output = r.output;
    std::size_t from = 0;
    while (!output.substr(from).starts_with("err=")) {
      std::size_t to = 0;
      if (output.substr(from).starts_with("out=\"")) {
        to = QuotedTextEnd(output, from + 4);
        if (to == std::string_view::npos) return "an out= text without its closing quote";
      } else {
        to = output.find(' ', from);
        if (to == std::string_view::npos) return "output without err= and msg=";
      }
      const std::string_view field = output.substr(from, to - from);
      if (field.empty()) return "fields not separated by single blanks";
      if (field.size() > 2 && field[0] == 'A' && (field[1] == 'P' || field[1] == 'Z')) {
        std::string broken = CheckArrayField(field);
        if (!broken.empty()) return broken;
      }
      if (to >= output.size() || output[to] != ' ') return "fields not separated by single blanks";
      from = to + 1;
    }
    const std::size_t msg = output.find(' ', from);
    if (msg == std::string_view::npos || !output.substr(msg).starts_with(" msg="))
      return "output without err= and msg=";
  }
  if (Rt().Depth != 0) return "engine depth not back at 0";
  return "";
}

// Takes bytes from the front of the input; zero once it runs out.
class ByteSource {
 public:
  ByteSource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  unsigned Next() { return pos_ < size_ ? data_[pos_++] : 0; }
  unsigned Next16() { return Next() | (Next() << 8); }
  bool Empty() const { return pos_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

struct FuzzedShape {
  std::string text;  // F<I>.<P>
  unsigned intLen;
  unsigned precision;
  unsigned elementSize;  // bytes of one digit block of the shape
};

// F<I>.<P>, counts mostly inside 0..37 and now and then just past it.
inline FuzzedShape FuzzShape(ByteSource& in) {
  const unsigned shape = in.Next();
  const bool zoned = (shape & 1) != 0;
  FuzzedShape out;
  out.intLen = (shape & 0x70) == 0x70 ? 36 + in.Next() % 3 : in.Next() % 6;
  out.precision = (shape & 0x0E) == 0x0E ? 36 + in.Next() % 3 : in.Next() % 5;
  const unsigned total = out.intLen + out.precision;
  out.elementSize = zoned ? total : total / 2 + 1;
  out.text = std::string(1, zoned ? 'Z' : 'P') + std::to_string(out.intLen) + "." +
             std::to_string(out.precision);
  return out;
}

// A value text: mostly a decimal that fits the shape, sometimes one digit too many on either
// side, now and then anything.
inline std::string FuzzValueText(ByteSource& in, const FuzzedShape& shape) {
  const unsigned kind = in.Next();
  std::string text;
  if (kind % 16 == 0) {
    static const char kChars[] = "0123456789-+.x";
    const unsigned length = 1 + in.Next() % 12;
    for (unsigned k = 0; k < length; ++k)
      text += kChars[in.Next() % (sizeof kChars - 1)];
    return text;
  }
  const unsigned over = kind % 16 == 1 ? 1 : 0;
  if ((kind & 0x10) != 0) text += '-';
  for (unsigned k = in.Next() % (std::min(shape.intLen, 4u) + 1) + over; k > 0; --k)
    text += static_cast<char>('0' + in.Next() % 10);
  if ((kind & 0x20) != 0 && shape.precision + over > 0) {
    text += '.';
    for (unsigned k = 1 + in.Next() % std::min(shape.precision + over, 3u); k > 0; --k)
      text += static_cast<char>('0' + in.Next() % 10);
  }
  if (text.empty() || text == "-") text += '0';
  return text;
}

// Hex digits, mostly the right count for whole blocks of the size, sign nibbles often valid.
inline std::string FuzzHex(ByteSource& in, unsigned blockSize, unsigned maxBlocks) {
  static const char kHex[] = "0123456789ABCDEFDF0F";
  const unsigned pick = in.Next();
  unsigned digits = 2 * blockSize * (1 + pick / 8 % maxBlocks);
  if (pick % 8 == 0) digits = in.Next() % 40;
  std::string out;
  for (unsigned k = 0; k < digits; ++k)
    out += kHex[in.Next() % (sizeof kHex - 1)];
  return out;
}

inline std::string FuzzNumber(ByteSource& in) {
  const FuzzedShape shape = FuzzShape(in);
  switch (in.Next() % 8) {
    case 0:
      return shape.text + "@null";
    case 1:
      return shape.text + "=" + FuzzHex(in, shape.elementSize, 1);
    default:
      return shape.text + ":" + FuzzValueText(in, shape);
  }
}

inline std::string FuzzArray(ByteSource& in) {
  const unsigned form = in.Next();
  const FuzzedShape shape = FuzzShape(in);
  std::string out = "A" + shape.text + "@";
  // Bases mostly small, sometimes at or just past 20000.
  out += std::to_string((form & 0xE0) == 0xE0 ? 19999 + in.Next() % 3 : in.Next() % 12);
  switch (form % 16) {
    case 0: {
      // A count near the bounds of 10000 elements and 32767 bytes.
      static const unsigned kCounts[] = {0, 1, 2, 886, 3276, 4681, 9999, 10000, 10001, 32767};
      return out + "#" + std::to_string(kCounts[in.Next() % 10]);
    }
    case 1:
      return out + "#" + std::to_string(in.Next16());
    case 2:
    case 3:
      return out + "#" + std::to_string(1 + in.Next() % 6);
    case 4:
    case 5:
      return out + "=" + FuzzHex(in, shape.elementSize, 6);
    case 6:
      return out + (in.Next() % 2 == 0 ? "@null" : "");
    default: {
      out += ":";
      const unsigned values = 1 + in.Next() % 8;
      for (unsigned k = 0; k < values; ++k) {
        if (k > 0) out += ",";
        out += FuzzValueText(in, shape);
      }
      return out;
    }
  }
}

inline std::string FuzzArgument(calc::ArgKind kind, ByteSource& in) {
  // One argument in sixteen is of a kind the routine does not take.
  const unsigned pick = in.Next();
  if (pick % 16 == 0) kind = static_cast<calc::ArgKind>(pick / 16 % 9);
  switch (kind) {
    case calc::ArgKind::Number:
      return FuzzNumber(in);
    case calc::ArgKind::Header:
      return "_";
    case calc::ArgKind::Array:
      return FuzzArray(in);
    case calc::ArgKind::ArrayHeader:
      return "_A";
    case calc::ArgKind::Flag:
      return std::to_string(in.Next() % 260);
    case calc::ArgKind::Int8:
      return std::to_string(static_cast<int>(in.Next()) - 128);
    case calc::ArgKind::Int16: {
      static const int kEdges[] = {-32769, -32768, -1,    0,     1,     37,    38,   9999,
                                   10000,  10001,  20000, 20001, 32767, 32768, 99999};
      return std::to_string((pick & 1) != 0 ? kEdges[in.Next() % 15]
                                            : static_cast<int>(in.Next() % 40) - 3);
    }
    case calc::ArgKind::Char: {
      static const char kChars[] = "aAdDPZx.,";
      return std::string(1, kChars[in.Next() % (sizeof kChars - 1)]);
    }
    case calc::ArgKind::Text:
      return std::string("\"").append(FuzzValueText(in, FuzzShape(in))).append("\"");
  }
  return "?";
}

// A line for one routine of the table, with modes now and then and the right argument count
// most of the time.
inline std::string BuildCalcLine(const std::uint8_t* data, std::size_t size) {
  ByteSource in(data, size);
  int count = 0;
  const calc::Routine* routines = calc::Routines(&count);
  const calc::Routine& routine = routines[in.Next16() % static_cast<unsigned>(count)];
  const unsigned modes = in.Next();
  std::string line;
  if ((modes & 1) != 0) line += "ovf=0 ";
  if ((modes & 2) != 0) line += "round=1 ";
  if ((modes & 4) != 0) line += "deffmt=Z ";
  line += routine.name;
  int args = routine.argCount;
  if ((modes & 0x70) == 0x70) args += (modes & 0x80) != 0 ? 1 : -1;
  for (int a = 0; a < args; ++a) {
    const calc::ArgKind kind = a < routine.argCount ? routine.args[a] : calc::ArgKind::Array;
    line.append(" ").append(FuzzArgument(kind, in));
  }
  return line;
}

}  // namespace tarvex::fuzzcheck
