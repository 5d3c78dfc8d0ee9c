#include "tools/calc/calc_args.hpp"

#include <cstring>

#include "engine/engine.hpp"
#include "text/number_to_text.hpp"
#include "text/text_to_number.hpp"

namespace tarvex::calc {
namespace {

// Plain texts of engine temporaries (8-bit attributes up to 127 a side) fit.
constexpr std::size_t kPlainBuffer = 300;

bool ParseInteger(std::string_view token, long low, long high, std::int16_t* out,
                  std::string* why) {
  std::size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == '-' || token[i] == '+')) negative = token[i++] == '-';
  if (i == token.size()) {
    *why = "'" + std::string(token) + "' is not a decimal integer";
    return false;
  }
  long value = 0;
  for (; i < token.size(); ++i) {
    if (token[i] < '0' || token[i] > '9') {
      *why = "'" + std::string(token) + "' is not a decimal integer";
      return false;
    }
    value = value * 10 + (token[i] - '0');
    if (value > 100000) break;  // out of every range; stop before it can overflow
  }
  if (negative) value = -value;
  if (value < low || value > high || i < token.size()) {
    *why = "'" + std::string(token) + "' is outside " + std::to_string(low) + ".." +
           std::to_string(high);
    return false;
  }
  *out = static_cast<std::int16_t>(value);
  return true;
}

// Undoes the quoting of a text token; false for a malformed one.
bool Unquote(std::string_view token, std::string* out, std::string* why) {
  if (token.size() < 2 || token.front() != '"' || token.back() != '"') {
    *why = "a text is written \"...\"";
    return false;
  }
  out->clear();
  for (std::size_t i = 1; i + 1 < token.size(); ++i) {
    char ch = token[i];
    if (ch == '\\') {
      ++i;
      if (i + 1 >= token.size() || (token[i] != '"' && token[i] != '\\')) {
        *why = "a text knows only the escapes \\\" and \\\\";
        return false;
      }
      ch = token[i];
    } else if (ch == '"') {
      *why = "a quote inside a text is written \\\"";
      return false;
    }
    out->push_back(ch);
  }
  return true;
}

int HexValue(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

bool ParseNumber(std::string_view token, Arg* arg, std::string* why) {
  const std::string shown(token);
  if (token.empty() || (token[0] != 'P' && token[0] != 'Z')) {
    *why = "'" + shown + "' is not a number (P or Z, then I.P)";
    return false;
  }
  const char format = token[0];
  std::size_t i = 1;
  int counts[2] = {0, 0};
  for (int part = 0; part < 2; ++part) {
    const std::size_t from = i;
    while (i < token.size() && token[i] >= '0' && token[i] <= '9' && i - from < 3)
      counts[part] = counts[part] * 10 + (token[i++] - '0');
    if (i == from || (part == 0 && (i >= token.size() || token[i] != '.'))) {
      *why = "'" + shown + "' is not a number (P or Z, then I.P)";
      return false;
    }
    if (part == 0) ++i;
  }
  const int intLen = counts[0];
  const int precision = counts[1];
  if (intLen > kMaxIntLen || precision > kMaxPrecision || intLen + precision < 1) {
    *why = "'" + shown + "': I and P lie in 0..37 with I + P at least 1";
    return false;
  }
  const std::string_view rest = token.substr(i);
  if (rest == "@null") {
    arg->number =
        RtObject{static_cast<std::uint8_t>(format == 'Z' ? rtflags::kFormatZoned : 0),
                 static_cast<std::int8_t>(intLen), static_cast<std::int8_t>(precision), nullptr};
    return true;
  }
  if (rest.empty() || (rest[0] != ':' && rest[0] != '=')) {
    *why = "'" + shown + "': the shape is followed by :<text>, =<hex> or @null";
    return false;
  }
  NCOCII(format, static_cast<std::int16_t>(intLen), static_cast<std::int16_t>(precision),
         &arg->number);
  if (arg->number.Storage == nullptr) {
    *why = "'" + shown + "': no memory for the number";
    return false;
  }
  const std::string_view body = rest.substr(1);
  if (rest[0] == '=') {
    const int size = NumStorageSize(&arg->number);
    if (body.size() != static_cast<std::size_t>(2 * size)) {
      *why = "'" + shown + "': the digit block has " + std::to_string(size) + " bytes, " +
             std::to_string(2 * size) + " hex digits";
      return false;
    }
    for (int b = 0; b < size; ++b) {
      const int high = HexValue(body[2 * b]);
      const int low = HexValue(body[2 * b + 1]);
      if (high < 0 || low < 0) {
        *why = "'" + shown + "': not a hex digit block";
        return false;
      }
      arg->number.Storage[b] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return true;
  }
  if (body.empty()) {
    *why = "'" + shown + "': the number text is empty";
    return false;
  }
  const std::string text(body);
  Rt().OverflowCheck = 1;
  Rt().LastError = 0;
  NPVCP('.', text.c_str(), &arg->number);
  if (Rt().LastError != 0) {
    *why = "'" + shown + "' does not load: " + RtErrorText(Rt().LastError);
    return false;
  }
  // Exact: the loaded value reads back as the text's own normalized form.
  const char* normalized = nullptr;
  ScanNumberText(text.c_str(), '.', &normalized);
  const std::string wanted = normalized;
  char plain[kPlainBuffer];
  NOUP(&arg->number, plain, sizeof plain);
  ScanNumberText(plain, '.', &normalized);
  if (wanted != normalized) {
    *why = "'" + shown + "' does not fit exactly (it loads as " + plain + ")";
    return false;
  }
  return true;
}

}  // namespace

const char* ArgKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::Number:
      return "number";
    case ArgKind::Header:
      return "_";
    case ArgKind::Int8:
      return "int8";
    case ArgKind::Int16:
      return "int16";
    case ArgKind::Char:
      return "char";
    case ArgKind::Text:
      return "text";
  }
  return "?";
}

bool ParseArgument(ArgKind kind, std::string_view token, Arg* arg, std::string* why) {
  arg->kind = kind;
  switch (kind) {
    case ArgKind::Number:
      return ParseNumber(token, arg, why);
    case ArgKind::Header:
      if (token != "_") {
        *why = "a constructor's target is written _";
        return false;
      }
      return true;
    case ArgKind::Int8:
      return ParseInteger(token, -128, 127, &arg->integer, why);
    case ArgKind::Int16:
      return ParseInteger(token, -32768, 32767, &arg->integer, why);
    case ArgKind::Char: {
      std::string quoted;
      if (token.size() == 1 && token[0] != '"') {
        arg->character = token[0];
        return true;
      }
      if (!token.empty() && token[0] == '"' && Unquote(token, &quoted, why) && quoted.size() == 1) {
        arg->character = quoted[0];
        return true;
      }
      *why = "'" + std::string(token) + "' is not one character";
      return false;
    }
    case ArgKind::Text:
      if (token == "@null") {
        arg->textIsNull = true;
        return true;
      }
      return Unquote(token, &arg->text, why);
  }
  *why = "unknown argument kind";
  return false;
}

bool IsPrinted(ArgKind kind) {
  return kind == ArgKind::Number || kind == ArgKind::Header;
}

std::string FormatNumber(const RtObject* n) {
  std::string out(1, IsZoned(n) ? 'Z' : 'P');
  out += std::to_string(n->IntLen) + "." + std::to_string(n->Precision);
  if (n->Storage == nullptr || !HasDigits(n)) return out + "@null";
  out += ':';
  static const char kHex[] = "0123456789ABCDEF";
  const int size = NumStorageSize(n);
  for (int i = 0; i < size; ++i) {
    out += kHex[n->Storage[i] >> 4];
    out += kHex[n->Storage[i] & 0x0F];
  }
  char plain[kPlainBuffer] = "";
  NOUCP('.', plain, sizeof plain, n);
  return out + ":" + plain;
}

std::string QuoteText(std::string_view text) {
  std::string out = "\"";
  for (char ch : text) {
    if (ch == '"' || ch == '\\') out += '\\';
    out += ch;
  }
  return out + "\"";
}

void ReleaseArgument(Arg* arg) {
  if (IsPrinted(arg->kind)) NumDestroy(&arg->number);
}

}  // namespace tarvex::calc
