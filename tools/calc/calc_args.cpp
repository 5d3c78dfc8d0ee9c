/*
 * Turns the argument tokens of a command line into engine numbers, arrays, integers, characters
 * and texts, and turns numbers and arrays back into printed form. ParseArgument picks a parser by
 * kind and stores the value in one Arg, with the reason for a refusal in *why. Number texts, alone
 * or as array values, go through LoadExactText, which writes the engine's global state, so a
 * caller sets that state up after parsing. Storage that a parser obtains stays in the Arg even
 * when a later step refuses the token, until ReleaseArgument gives it back.
 */
#include "tools/calc/calc_args.hpp"

#include <cstring>

#include "engine/engine.hpp"
#include "text/number_to_text.hpp"
#include "text/text_to_number.hpp"

namespace tarvex::calc {
namespace {

// Plain texts of engine temporaries (8-bit attributes up to 127 a side) fit.
constexpr std::size_t kPlainBuffer = 300;

// A token as messages quote it; a long one is cut so that the message stays readable.
std::string Shown(std::string_view token) {
  constexpr std::size_t kShownMax = 40;
  if (token.size() <= kShownMax) return std::string("'").append(token).append("'");
  return std::string("'").append(token.substr(0, kShownMax)).append("...'");
}

// Accepts an optional sign and decimal digits with a value within low..high. Both limits must fit
// std::int16_t, since the value is narrowed to it after the range test. On failure *out is
// untouched.
bool ParseInteger(std::string_view token, long low, long high, std::int16_t* out,
                  std::string* why) {
  std::size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == '-' || token[i] == '+')) negative = token[i++] == '-';
  // Catches the empty token and a lone sign, which would otherwise pass as 0.
  if (i == token.size()) {
    *why = Shown(token) + " is not a decimal integer";
    return false;
  }
  long value = 0;
  for (; i < token.size(); ++i) {
    if (token[i] < '0' || token[i] > '9') {
      *why = Shown(token) + " is not a decimal integer";
      return false;
    }
    value = value * 10 + (token[i] - '0');
    if (value > 100000) break;  // out of every range; stop before it can overflow
  }
  if (negative) value = -value;
  // The last test refuses a number whose reading stopped early, whatever the limits are: 1234567
  // stops at 123456 with i = 5, still inside the token.
  if (value < low || value > high || i < token.size()) {
    *why = Shown(token) + " is outside " + std::to_string(low) + ".." + std::to_string(high);
    return false;
  }
  *out = static_cast<std::int16_t>(value);
  return true;
}

// Undoes the quoting of a text token; false for a malformed one.
bool Unquote(std::string_view token, std::string* out, std::string* why) {
  // The size test keeps a lone quote from serving as both the opening and the closing one.
  if (token.size() < 2 || token.front() != '"' || token.back() != '"') {
    *why = "a text is written \"...\"";
    return false;
  }
  out->clear();
  for (std::size_t i = 1; i + 1 < token.size(); ++i) {
    char ch = token[i];
    if (ch == '\\') {
      ++i;
      // An escape must end before the closing quote: in "a\" the backslash would take the closing
      // quote itself, so i + 1 reaches the size and the text is refused.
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

// Writes the bytes of an even-length hex text into out; false at the first non-hex digit.
bool DecodeHex(std::string_view hex, std::uint8_t* out) {
  // The first digit of a pair is the high half: 7F gives 7 * 16 + 15 = 127. The caller must have
  // matched the text's length to the size of out. Bytes ahead of a bad digit are already written
  // when false is returned.
  for (std::size_t b = 0; 2 * b + 1 < hex.size(); ++b) {
    const int high = HexValue(hex[2 * b]);
    const int low = HexValue(hex[2 * b + 1]);
    if (high < 0 || low < 0) return false;
    out[b] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return true;
}

// The counts are as read from the token and may be out of range until ShapeInRange has accepted
// them.
struct Shape {
  char format = 'P';
  int intLen = 0;
  int precision = 0;
};

// Reads F<I>.<P> (at most three digits a side) from the start of text: the characters read,
// or 0 when the text does not start with a shape.
std::size_t ReadShape(std::string_view text, Shape* shape) {
  if (text.empty() || (text[0] != 'P' && text[0] != 'Z')) return 0;
  shape->format = text[0];
  std::size_t i = 1;
  int counts[2] = {0, 0};
  for (int part = 0; part < 2; ++part) {
    const std::size_t from = i;
    // Stopping at three digits keeps a count at 999 or less. A fourth digit before the point fails
    // the test for '.'; one after the precision is left for the caller, which finds it where its
    // own separator should be.
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - from < 3)
      counts[part] = counts[part] * 10 + (text[i++] - '0');
    // Both sides need a digit, and the point must follow the first: P7.2:5 reads 7 and 2 and
    // returns 4, while P7:5 and P.2 return 0.
    if (i == from || (part == 0 && (i >= text.size() || text[i] != '.'))) return 0;
    if (part == 0) ++i;
  }
  shape->intLen = counts[0];
  shape->precision = counts[1];
  return i;
}

// The counts are read without a sign, so no lower limit is tested; the sum refuses 0.0, a shape
// without digits.
bool ShapeInRange(const Shape& shape) {
  return shape.intLen <= kMaxIntLen && shape.precision <= kMaxPrecision &&
         shape.intLen + shape.precision >= 1;
}

// Loads a number text into n with NPVCP and '.' under OverflowCheck 1 and checks that it
// loaded exactly. On failure *why says how ("does not load: ...").
bool LoadExactText(std::string_view body, RtObject* n, std::string* why) {
  // A string_view need not end in a NUL, which c_str() of the copy supplies.
  const std::string text(body);
  Rt().OverflowCheck = 1;
  Rt().LastError = 0;
  NPVCP('.', text.c_str(), n);
  if (Rt().LastError != 0) {
    *why = std::string("does not load: ") + RtErrorText(Rt().LastError);
    return false;
  }
  // Exact: the loaded value reads back as the text's own normalized form.
  const char* normalized = nullptr;
  // NPVCP drops fraction digits that do not fit without an error, so the loaded value is compared
  // with the text. 1.25 into P3.1 loads as 1.2 and is refused; 1.50 normalizes to 1.5 on both
  // sides and passes.
  ScanNumberText(text.c_str(), '.', &normalized);
  // Copied because the normalized text lasts only until the next scan, which comes below.
  const std::string wanted = normalized;
  char plain[kPlainBuffer];
  NOUP(n, plain, sizeof plain);
  if (Rt().LastError != 0) {  // Out of Memory for the reading back
    *why = std::string("cannot be checked: ") + RtErrorText(Rt().LastError);
    return false;
  }
  ScanNumberText(plain, '.', &normalized);
  if (wanted != normalized) {
    *why = std::string("does not fit exactly (it loads as ") + plain + ")";
    return false;
  }
  return true;
}

// Reads the shape, then one of three endings. @null gives a header without storage; for the other
// two NCOCII builds the number and its digits are filled from hex or through LoadExactText. A
// refusal after NCOCII leaves the storage in arg->number for ReleaseArgument.
bool ParseNumber(std::string_view token, Arg* arg, std::string* why) {
  const std::string shown = Shown(token);
  Shape shape;
  const std::size_t shapeLength = ReadShape(token, &shape);
  if (shapeLength == 0) {
    *why = shown + " is not a number (P or Z, then I.P)";
    return false;
  }
  if (!ShapeInRange(shape)) {
    *why = shown + ": I and P lie in 0..37 with I + P at least 1";
    return false;
  }
  const std::string_view rest = token.substr(shapeLength);
  if (rest == "@null") {
    arg->number = RtObject{
        static_cast<std::uint8_t>(shape.format == 'Z' ? rtflags::kFormatZoned : 0),
        static_cast<std::int8_t>(shape.intLen), static_cast<std::int8_t>(shape.precision), nullptr};
    return true;
  }
  if (rest.empty() || (rest[0] != ':' && rest[0] != '=')) {
    *why = shown + ": the shape is followed by :<text>, =<hex> or @null";
    return false;
  }
  NCOCII(shape.format, static_cast<std::int16_t>(shape.intLen),
         static_cast<std::int16_t>(shape.precision), &arg->number);
  if (arg->number.Storage == nullptr) {
    *why = shown + ": no memory for the number";
    return false;
  }
  const std::string_view body = rest.substr(1);
  if (rest[0] == '=') {
    const int size = NumStorageSize(&arg->number);
    // DecodeHex writes one byte for two digits, so the length must match the storage exactly: P3.0
    // takes 2 bytes, hence 4 digits as in 000D.
    if (body.size() != 2 * static_cast<std::size_t>(size)) {
      *why = shown + ": the digit block has " + std::to_string(size) + " bytes, " +
             std::to_string(2 * size) + " hex digits";
      return false;
    }
    if (!DecodeHex(body, arg->number.Storage)) {
      *why = shown + ": not a hex digit block";
      return false;
    }
    return true;
  }
  // NPVCP changes nothing for an empty text, which would leave the number as NCOCII built it, so
  // it is refused here.
  if (body.empty()) {
    *why = shown + ": the number text is empty";
    return false;
  }
  std::string how;
  if (!LoadExactText(body, &arg->number, &how)) {
    *why = shown + " " + how;
    return false;
  }
  return true;
}

// Zoned takes a byte per digit; packed puts two digits in a byte and keeps half a byte for the
// sign, so 3 digits take 2 bytes and 4 digits take 3. The result must agree with the element size
// ACOCIII allocates by, since it sizes the hex block.
int ElementSizeOf(const Shape& shape) {
  const int total = shape.intLen + shape.precision;
  return shape.format == 'Z' ? total : total / 2 + 1;
}

// Loads the comma-separated values into the elements from the base on, each through its view.
bool LoadArrayValues(std::string_view values, const std::string& shown, RtArray* array,
                     std::string* why) {
  std::size_t from = 0;
  // Relies on Dimension being the number of commas plus one, as ParseArray counts it, so that from
  // stays within the text. 5,7, has Dimension 3, and its empty third value is refused.
  for (int position = 0; position < array->Dimension; ++position) {
    std::size_t to = values.find(',', from);
    if (to == std::string_view::npos) to = values.size();
    const std::string_view value = values.substr(from, to - from);
    const std::string which = "value " + std::to_string(position + 1);
    if (value.empty()) {
      *why = shown + ": " + which + " is empty";
      return false;
    }
    RtObject view;
    // The index counts from the array's base. It fits 16 bits because base and element count are
    // bounded: at most 20000 + 9999 = 29999.
    AIXI(&view, static_cast<std::int16_t>(array->Base + position), array);
    std::string how;
    const bool loaded = LoadExactText(value, &view, &how);
    // The view is destroyed before the result is looked at, so that the refusal path releases it
    // too.
    NumDestroy(&view);
    if (!loaded) {
      *why = shown + ": " + which + " " + Shown(value) + " " + how;
      return false;
    }
    from = to + 1;
  }
  return true;
}

// AF<I>.<P>@<base> then :<v1>,<v2>,..., #<n> (n zero elements) or =<hex> (the storage block).
bool ParseArray(std::string_view token, Arg* arg, std::string* why) {
  const std::string shown = Shown(token);
  Shape shape;
  const std::size_t shapeLength =
      token.empty() || token[0] != 'A' ? 0 : ReadShape(token.substr(1), &shape);
  if (shapeLength == 0) {
    *why = shown + " is not an array (A, then P or Z, then I.P)";
    return false;
  }
  if (!ShapeInRange(shape)) {
    *why = shown + ": I and P lie in 0..37 with I + P at least 1";
    return false;
  }
  std::string_view rest = token.substr(1 + shapeLength);
  // The search starts past the '@'. In @1:5,7 it finds index 2, which leaves 1 as the base and 5,7
  // as the body. An empty rest gives npos and is refused by the next test.
  const std::size_t baseEnd = rest.find_first_of(":#=", 1);
  if (rest.empty() || rest[0] != '@') {
    *why = shown + ": the shape is followed by @<base>";
    return false;
  }
  if (baseEnd == std::string_view::npos) {
    *why = shown + ": the base is followed by :<values>, #<n> or =<hex>";
    return false;
  }
  std::int16_t base = 0;
  std::string how;
  if (!ParseInteger(rest.substr(1, baseEnd - 1), 0, kMaxArrayBase, &base, &how)) {
    *why = shown + ": the base " + how;
    return false;
  }
  const char form = rest[baseEnd];
  const std::string_view body = rest.substr(baseEnd + 1);
  const int elementSize = ElementSizeOf(shape);

  // The element count, bounded before anything is built.
  long dimension = 0;
  if (form == ':') {
    // The count starts at 1 because n values have n - 1 commas; an empty body counts as one value,
    // which LoadArrayValues then refuses.
    dimension = 1;
    for (char ch : body) {
      if (ch == ',' && ++dimension > kMaxArrayDimension) break;
    }
  } else if (form == '#') {
    std::int16_t count = 0;
    if (!ParseInteger(body, 1, kMaxArrayDimension, &count, &how)) {
      *why = shown + ": the element count " + how;
      return false;
    }
    dimension = count;
  } else {
    const std::size_t digitsPerElement = 2 * static_cast<std::size_t>(elementSize);
    if (body.empty() || body.size() % digitsPerElement != 0) {
      *why = shown + ": the storage block is a whole number of " + std::to_string(elementSize) +
             "-byte elements, " + std::to_string(digitsPerElement) + " hex digits each";
      return false;
    }
    dimension = static_cast<long>(body.size() / digitsPerElement);
  }
  if (dimension > kMaxArrayDimension) {
    *why = shown + ": an array holds at most " + std::to_string(kMaxArrayDimension) + " elements";
    return false;
  }
  // The element count alone does not bound the storage: 10000 elements of P7.2 at 5 bytes each
  // would need 50000 bytes.
  if (dimension * elementSize > kMaxArrayStorageBytes) {
    *why = shown + ": " + std::to_string(dimension) + " elements of " +
           std::to_string(elementSize) + " bytes exceed the " +
           std::to_string(kMaxArrayStorageBytes) + " bytes an array can hold";
    return false;
  }

  // The limits have been tested by now, so narrowing dimension to 16 bits keeps its value. From
  // here on a refusal leaves the storage in arg->array for ReleaseArgument.
  ACOCIII(shape.format, static_cast<std::int16_t>(shape.intLen),
          static_cast<std::int16_t>(shape.precision), static_cast<std::int16_t>(dimension),
          &arg->array);
  if (arg->array.Storage == nullptr) {
    *why = shown + ": no memory for the array";
    return false;
  }
  // The base must be set before the values are loaded, because LoadArrayValues indexes the
  // elements from Base.
  ATBI(base, &arg->array);
  if (form == '=') {
    if (!DecodeHex(body, arg->array.Storage)) {
      *why = shown + ": not a hex storage block";
      return false;
    }
    return true;
  }
  if (form == ':') return LoadArrayValues(body, shown, &arg->array, why);
  return true;
}

}  // namespace

// The two header names are the very tokens ParseArgument expects. Without a default case, a
// compiler that checks switches over enums can report a kind left out here.
const char* ArgKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::Number:
      return "number";
    case ArgKind::Header:
      return "_";
    case ArgKind::Array:
      return "array";
    case ArgKind::ArrayHeader:
      return "_A";
    case ArgKind::Flag:
      return "flag";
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
  // Stored before parsing, because ReleaseArgument goes by the kind even when the token is
  // refused.
  arg->kind = kind;
  switch (kind) {
    case ArgKind::Number:
      return ParseNumber(token, arg, why);
    case ArgKind::Header:
      if (token != "_") {
        *why = "a constructor's target is written _";
        return false;
      }
      // The header keeps its default state, without storage, until the constructor fills it.
      return true;
    case ArgKind::Array:
      return ParseArray(token, arg, why);
    case ArgKind::ArrayHeader:
      if (token != "_A") {
        *why = "an array constructor's target is written _A";
        return false;
      }
      return true;
    case ArgKind::Flag:
      return ParseInteger(token, 0, 255, &arg->integer, why);
    case ArgKind::Int8:
      return ParseInteger(token, -128, 127, &arg->integer, why);
    case ArgKind::Int16:
      return ParseInteger(token, -32768, 32767, &arg->integer, why);
    case ArgKind::Char: {
      std::string quoted;
      // A bare quote is not taken as a character; it is written "\"". A blank needs quotes too,
      // since Tokenize splits at blanks.
      if (token.size() == 1 && token[0] != '"') {
        arg->character = token[0];
        return true;
      }
      if (!token.empty() && token[0] == '"' && Unquote(token, &quoted, why) && quoted.size() == 1) {
        arg->character = quoted[0];
        return true;
      }
      *why = Shown(token) + " is not one character";
      return false;
    }
    case ArgKind::Text:
      // Only the unquoted word means no text; in quotes, "@null" is an ordinary text of five
      // characters.
      if (token == "@null") {
        arg->textIsNull = true;
        return true;
      }
      return Unquote(token, &arg->text, why);
  }
  *why = "unknown argument kind";
  return false;
}

// These are also the kinds that hold an engine header. FormatArgument and ReleaseArgument treat a
// printed kind that is not an array as a number, so a new printed kind has to be fitted into both.
bool IsPrinted(ArgKind kind) {
  return kind == ArgKind::Number || kind == ArgKind::Header || kind == ArgKind::Array ||
         kind == ArgKind::ArrayHeader;
}

namespace {

bool IsArrayKind(ArgKind kind) {
  return kind == ArgKind::Array || kind == ArgKind::ArrayHeader;
}

// Writes the high half first, the order DecodeHex reads, so a printed block can be given back
// after '='.
void AppendHex(const std::uint8_t* bytes, std::size_t size, std::string* out) {
  static const char kHex[] = "0123456789ABCDEF";
  for (std::size_t i = 0; i < size; ++i) {
    *out += kHex[bytes[i] >> 4];
    *out += kHex[bytes[i] & 0x0F];
  }
}

}  // namespace

std::string FormatNumber(const RtObject* n) {
  std::string out(1, IsZoned(n) ? 'Z' : 'P');
  out += std::to_string(n->IntLen) + "." + std::to_string(n->Precision);
  if (n->Storage == nullptr || !HasDigits(n)) return out + "@null";
  out += ':';
  AppendHex(n->Storage, static_cast<std::size_t>(NumStorageSize(n)), &out);
  // Starts as an empty text, so that the append below reads a terminated string even if NOUCP
  // writes nothing.
  char plain[kPlainBuffer] = "";
  NOUCP('.', plain, sizeof plain, n);
  return out + ":" + plain;
}

std::string FormatArray(const RtArray* a) {
  const bool zoned = (a->Flags & rtflags::kFormatTestMask) == rtflags::kFormatZoned;
  std::string out = zoned ? "AZ" : "AP";
  out += std::to_string(a->IntLen) + "." + std::to_string(a->Precision) + "@" +
         std::to_string(a->Base);
  const int size = ArrayElementSize(a);
  // A zero element size or a count below 1 is shown like missing storage, so the byte count below
  // is positive.
  if (a->Storage == nullptr || size == 0 || a->Dimension < 1) return out + "@null";
  out += ':';
  AppendHex(a->Storage, static_cast<std::size_t>(size) * static_cast<std::size_t>(a->Dimension),
            &out);
  out += ':';
  // Each element through a view of our own, so that printing runs no engine operation on the
  // array and leaves its element view where the call left it.
  RtObject element{
      static_cast<std::uint8_t>((zoned ? rtflags::kFormatZoned : 0) | rtflags::kStorageLent),
      a->IntLen, a->Precision, nullptr};
  for (int i = 0; i < a->Dimension; ++i) {
    // Elements lie end to end: with 2-byte P3.0 elements, i = 2 starts at byte 4. The view only
    // borrows these bytes, so it needs no NumDestroy after the loop.
    element.Storage = a->Storage + static_cast<std::ptrdiff_t>(size) * i;
    char plain[kPlainBuffer] = "";
    NOUCP('.', plain, sizeof plain, &element);
    if (i > 0) out += ',';
    out += plain;
  }
  return out;
}

// Expects a kind that IsPrinted accepts; another one would be shown by its unused number field.
std::string FormatArgument(const Arg& arg) {
  return IsArrayKind(arg.kind) ? FormatArray(&arg.array) : FormatNumber(&arg.number);
}

// The reverse of Unquote: a"b becomes "a\"b". Other characters go out as they are.
std::string QuoteText(std::string_view text) {
  std::string out = "\"";
  for (char ch : text) {
    if (ch == '"' || ch == '\\') out += '\\';
    out += ch;
  }
  return out + "\"";
}

// CallGuard also calls this for an argument whose parsing failed, so the header may still be in
// its default state or hold storage without a loaded value. The remaining kinds hold nothing from
// the engine.
void ReleaseArgument(Arg* arg) {
  if (IsArrayKind(arg->kind)) {
    ADE(&arg->array);
  } else if (IsPrinted(arg->kind)) {
    NumDestroy(&arg->number);
  }
}

}  // namespace tarvex::calc
