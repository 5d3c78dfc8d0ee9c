#include "tools/calc/calc_routines.hpp"

#include <cstring>

#include "engine/engine.hpp"
#include "text/attributes.hpp"
#include "text/number_to_text.hpp"
#include "text/text_to_number.hpp"

namespace tarvex::calc {
namespace {

constexpr ArgKind N = ArgKind::Number;
constexpr ArgKind H = ArgKind::Header;
constexpr ArgKind I8 = ArgKind::Int8;
constexpr ArgKind I16 = ArgKind::Int16;
constexpr ArgKind C = ArgKind::Char;
constexpr ArgKind T = ArgKind::Text;

// Room for the value text of any engine temporary and for a display text.
constexpr std::size_t kOutBuffer = kDisplayTextMax + 1;

void Answer(Call& c, long value) {
  c.hasAnswer = true;
  c.answer = value;
}

void WroteText(Call& c, const char* text) {
  if (text[0] == '\0') return;  // the routine wrote nothing
  c.hasOut = true;
  c.out = text;
}

// The digit loaders read the target's TotLen digits from the source block: it must be a
// number of the same digit count in the loader's format, or no block at all.
template <bool kZoned>
const char* CheckLoaderSource(Call& c) {
  const RtObject* source = c.Num(0);
  const RtObject* target = c.Num(1);
  if (source->Storage == nullptr) return nullptr;
  if (IsZoned(source) != kZoned)
    return kZoned ? "NVZP loads from a zoned block (Z...)"
                  : "NVPP loads from a packed block (P...)";
  if (TotLen(source) != TotLen(target))
    return "the source block must have as many digits as the target";
  return nullptr;
}

#define IN_PLACE(name)                                                     \
  {                                                                        \
#name, 2, {N, N }, nullptr, [](Call & c) { name(c.Num(0), c.Num(1)); } \
  }
#define TWO_OPERAND(name)                                                               \
  {                                                                                     \
#name, 3, {N, N, N }, nullptr, [](Call & c) { name(c.Num(0), c.Num(1), c.Num(2)); } \
  }
#define COMPARISON(name)                                                              \
  {                                                                                   \
#name, 2, {N, N }, nullptr, [](Call & c) { Answer(c, name(c.Num(0), c.Num(1))); } \
  }
#define TEST(name)                                                       \
  {                                                                      \
#name, 1, {N }, nullptr, [](Call & c) { Answer(c, name(c.Num(0))); } \
  }

const Routine kRoutines[] = {
    // Value objects.
    {"NCOCC", 3, {I8, I8, H}, nullptr, [](Call& c) { NCOCC(c.Int8(0), c.Int8(1), c.Num(2)); }},
    {"NCOCCC",
     4,
     {C, I8, I8, H},
     nullptr,
     [](Call& c) { NCOCCC(c.Char(0), c.Int8(1), c.Int8(2), c.Num(3)); }},
    {"NCOCCN",
     4,
     {I8, I8, N, H},
     nullptr,
     [](Call& c) { NCOCCN(c.Int8(0), c.Int8(1), c.Num(2), c.Num(3)); }},
    {"NCOCII",
     4,
     {C, I16, I16, H},
     nullptr,
     [](Call& c) { NCOCII(c.Char(0), c.Int(1), c.Int(2), c.Num(3)); }},
    {"NCOII", 3, {I16, I16, H}, nullptr, [](Call& c) { NCOII(c.Int(0), c.Int(1), c.Num(2)); }},
    {"NCON", 2, {N, H}, nullptr, [](Call& c) { NCON(c.Num(0), c.Num(1)); }},
    {"NCL", 1, {N}, nullptr, [](Call& c) { NCL(c.Num(0)); }},
    {"NTII", 2, {I16, N}, nullptr, [](Call& c) { NTII(c.Int(0), c.Num(1)); }},
    {"NTPI", 2, {I16, N}, nullptr, [](Call& c) { NTPI(c.Int(0), c.Num(1)); }},
    // Assignment and the digit loaders.
    IN_PLACE(NASN),
    IN_PLACE(NZAN),
    IN_PLACE(NZRN),
    {"NVZP",
     2,
     {N, N},
     CheckLoaderSource<true>,
     [](Call& c) { NVZP(c.Num(0)->Storage, c.Num(1)); }},
    {"NVPP",
     2,
     {N, N},
     CheckLoaderSource<false>,
     [](Call& c) { NVPP(c.Num(0)->Storage, c.Num(1)); }},
    // Addition and subtraction.
    IN_PLACE(NAPN),
    IN_PLACE(NADN),
    IN_PLACE(NARN),
    IN_PLACE(NSPN),
    IN_PLACE(NSUN),
    IN_PLACE(NSRN),
    TWO_OPERAND(NADNN),
    TWO_OPERAND(NARNN),
    TWO_OPERAND(NSUNN),
    TWO_OPERAND(NSRNN),
    // Multiplication and division.
    IN_PLACE(NMPN),
    IN_PLACE(NMUN),
    IN_PLACE(NMRN),
    IN_PLACE(NDPN),
    IN_PLACE(NDIN),
    IN_PLACE(NDRN),
    TWO_OPERAND(NMUNN),
    TWO_OPERAND(NMRNN),
    TWO_OPERAND(NDINN),
    TWO_OPERAND(NDRNN),
    {"NDMNNN",
     4,
     {N, N, N, N},
     nullptr,
     [](Call& c) { NDMNNN(c.Num(0), c.Num(1), c.Num(2), c.Num(3)); }},
    // Comparison and tests.
    COMPARISON(NEQN),
    COMPARISON(NGTN),
    COMPARISON(NLTN),
    TEST(NumIsZero),
    TEST(NumIsPositive),
    TEST(NumIsNegative),
    // Text conversion.
    {"NOUCP",
     2,
     {C, N},
     nullptr,
     [](Call& c) {
       char out[kOutBuffer] = "";
       NOUCP(c.Char(0), out, sizeof out, c.Num(1));
       WroteText(c, out);
     }},
    {"NOUP",
     1,
     {N},
     nullptr,
     [](Call& c) {
       char out[kOutBuffer] = "";
       NOUP(c.Num(0), out, sizeof out);
       WroteText(c, out);
     }},
    {"NOUPH",
     2,
     {N, T},
     nullptr,
     [](Call& c) {
       AttributeList* list = NewAttributeList();
       if (list == nullptr) return;
       ParseAttributeText(list, c.Text(1));
       char out[kOutBuffer] = "";
       NOUPH(c.Num(0), list, out, sizeof out);
       FreeAttributeList(list);
       WroteText(c, out);
     }},
    {"NPVCP", 3, {C, T, N}, nullptr, [](Call& c) { NPVCP(c.Char(0), c.Text(1), c.Num(2)); }},
    {"NPWCP", 3, {C, T, N}, nullptr, [](Call& c) { NPWCP(c.Char(0), c.Text(1), c.Num(2)); }},
    {"ScanNumberText",
     2,
     {T, C},
     nullptr,
     [](Call& c) {
       const char* normalized = nullptr;
       const std::size_t position = ScanNumberText(c.Text(0), c.Char(1), &normalized);
       Answer(c, static_cast<long>(position));
       if (position == 0) WroteText(c, normalized);
     }},
};

#undef IN_PLACE
#undef TWO_OPERAND
#undef COMPARISON
#undef TEST

}  // namespace

const Routine* FindRoutine(std::string_view name) {
  for (const Routine& r : kRoutines) {
    if (name == r.name) return &r;
  }
  return nullptr;
}

std::string DescribeArguments(const Routine& routine) {
  std::string out;
  for (int i = 0; i < routine.argCount; ++i) {
    if (i > 0) out += ' ';
    out += ArgKindName(routine.args[i]);
  }
  return out;
}

const Routine* Routines(int* count) {
  *count = static_cast<int>(sizeof kRoutines / sizeof kRoutines[0]);
  return kRoutines;
}

}  // namespace tarvex::calc
