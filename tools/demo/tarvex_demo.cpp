// A short tour of the decimal engine: an invoice line computed digit by digit.
#include <cstdio>
#include <string>

#include "engine/engine.hpp"
#include "tools/common/tool_options.hpp"

namespace {

using namespace tarvex;

// A zoned digit is the low half of its own byte. Packed digits lie two to a byte with the sign in
// the last half byte, so an even count has one unused half byte in front. With 4 digits, digit 0
// is half byte 1, the low half of byte 0; with 5 digits it is half byte 0, the high half.
int DigitAt(const RtObject* n, int i) {
  if (IsZoned(n)) return n->Storage[i] & 0x0F;
  const int nibble = (TotLen(n) % 2 == 0 ? 1 : 0) + i;
  const std::uint8_t b = n->Storage[nibble / 2];
  return nibble % 2 == 0 ? b >> 4 : b & 0x0F;
}

// Plain text of a number, leading integer zeros dropped.
std::string Plain(const RtObject* n) {
  std::string digits;
  for (int i = 0; i < TotLen(n); ++i)
    digits += static_cast<char>('0' + DigitAt(n, i));
  std::string whole = digits.substr(0, static_cast<std::size_t>(n->IntLen));
  // Digits "000001999" with IntLen 7 split into "0000019" and "99" and give "19.99". A whole part
  // of zeros only becomes a single "0".
  const auto first = whole.find_first_not_of('0');
  whole = first == std::string::npos ? "0" : whole.substr(first);
  std::string out = NumIsNegative(n) ? "-" : "";
  out += whole;
  if (n->Precision > 0) out.append(".").append(digits, static_cast<std::size_t>(n->IntLen));
  return out;
}

// A packed number of the given shape holding `digits` (all TotLen of them, no point).
void Make(RtObject* n, int intLen, int precision, const char* digits) {
  // The digits are first set in a zoned number because each one fills a whole byte there: '7' is
  // stored as 0xF7.
  NCOCII('Z', static_cast<std::int16_t>(intLen), static_cast<std::int16_t>(precision), n);
  for (int i = 0; i < TotLen(n) && digits[i] != '\0'; ++i) {
    n->Storage[i] = static_cast<std::uint8_t>(0xF0 | (digits[i] - '0'));
  }
  RtObject packed;
  NCOCCN(n->IntLen, n->Precision, n, &packed);  // the packed twin of the zoned digits
  // The zoned number is destroyed only after the conversion has read it and before *n is
  // overwritten. The caller then owns the packed number and destroys it through n.
  NumDestroy(n);
  *n = packed;
}

constexpr char kUsage[] =
    "Usage: tarvex-demo\n"
    "  or:  tarvex-demo --help | --version\n"
    "\n"
    "A short tour of the decimal engine: an invoice line (price times quantity, tax rounded\n"
    "half up, the gross shared with a remainder) computed digit by digit, then an overflow\n"
    "and the message the engine records for it.\n"
    "\n"
    "Exit status: 0 every result as expected, 1 otherwise, 2 bad arguments.\n";

}  // namespace

int main(int argc, char** argv) {
  tarvex::tools::CommandLine args({"tarvex-demo", kUsage}, argc, argv);
  if (args.NextOption()) return args.UnknownOption();
  if (args.finished()) return args.status();
  if (!args.Operands().empty()) return args.UsageError("takes no arguments");

  ResetEngine();
  RtObject price, quantity, rate, people, net, tax, gross, share, rest, small;
  Make(&price, 7, 2, "000001999");  // 19.99
  Make(&quantity, 5, 0, "00017");   // 17
  Make(&rate, 1, 4, "01925");       // 0.1925
  Make(&people, 1, 0, "3");
  NCOCII('P', 9, 2, &net);
  NCOCII('P', 9, 2, &tax);
  NCOCII('P', 9, 2, &gross);
  NCOCII('P', 9, 2, &share);
  NCOCII('P', 9, 2, &rest);
  NCOCII('P', 2, 0, &small);

  // 19.99 times 17 is 339.83; the tax of 65.417275 rounds to 65.42; the gross is 405.25. Shared by
  // 3 that is 135.08 each with 0.01 left. NDMNNN takes the remainder before the quotient.
  NMUNN(&price, &quantity, &net);
  NMRNN(&net, &rate, &tax);
  NADNN(&net, &tax, &gross);
  NDMNNN(&gross, &people, &rest, &share);
  std::printf("price %s x quantity %s = net %s (NMUNN)\n", Plain(&price).c_str(),
              Plain(&quantity).c_str(), Plain(&net).c_str());
  std::printf("tax at %s = %s (NMRNN, rounded half up)\n", Plain(&rate).c_str(),
              Plain(&tax).c_str());
  std::printf("gross %s (NADNN)\n", Plain(&gross).c_str());
  std::printf("shared by %s: %s each, remainder %s (NDMNNN)\n", Plain(&people).c_str(),
              Plain(&share).c_str(), Plain(&rest).c_str());
  // Read before the deliberate overflow below, which sets LastError.
  const bool clean = Rt().LastError == 0;

  // The sum is 810.50, and its whole part needs three digits.
  NADNN(&gross, &gross, &small);  // far too wide for two digits
  std::printf("gross + gross into two digits: error %u, \"%s\"\n", Rt().LastError, Rt().Message);
  for (RtObject* n :
       {&price, &quantity, &rate, &people, &net, &tax, &gross, &share, &rest, &small}) {
    NumDestroy(n);
  }
  // Success needs both halves: no error in the invoice, and exactly error 81 from the overflow.
  return clean && Rt().LastError == 81 ? 0 : 1;
}
