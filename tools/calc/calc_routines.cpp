/*
 * Holds the table that ties each routine name to the kinds of its arguments and to a small
 * function that unpacks a Call and runs the engine routine. FindRoutine picks the row,
 * DescribeArguments turns its kinds into text, and Routines hands out the whole table. The Call's
 * arguments must be filled in the order of the row's kinds, and a non-null check has to pass
 * before run, because run tests nothing again. Results come back through the same Call: an answer,
 * a text, named flags, or the number and array arguments that the routine changed in place.
 */
#include "tools/calc/calc_routines.hpp"

#include "engine/allocation.hpp"
#include "host/host_texts.hpp"

#include <cstring>

#include "engine/array/rt_array.hpp"
#include "engine/engine.hpp"
#include "text/attributes.hpp"
#include "text/number_to_text.hpp"
#include "text/text_to_number.hpp"

namespace tarvex::calc {
namespace {

// These short names keep a table row on one line. The row macros below use N and A unqualified, so
// the names must be in scope wherever a macro is expanded.
constexpr ArgKind N = ArgKind::Number;
constexpr ArgKind H = ArgKind::Header;
constexpr ArgKind I8 = ArgKind::Int8;
constexpr ArgKind I16 = ArgKind::Int16;
constexpr ArgKind C = ArgKind::Char;
constexpr ArgKind T = ArgKind::Text;
constexpr ArgKind A = ArgKind::Array;
constexpr ArgKind HA = ArgKind::ArrayHeader;
constexpr ArgKind F = ArgKind::Flag;

// Room for the value text of any engine temporary and for a display text.
constexpr std::size_t kOutBuffer = kWindowTextMax + 1;

// The separate mark lets a reader of the Call tell an answer of 0 from a routine that answers
// nothing.
void Answer(Call& c, long value) {
  c.hasAnswer = true;
  c.answer = value;
}

// A flag or index that the routine wrote, printed as name=value.
void Wrote(Call& c, const char* name, long value) {
  // Only the pointer to the name is stored, so the name must outlive the Call. The callers here
  // pass string literals or the static arrays kGreater and kLess.
  c.written.emplace_back(name, value);
}

// The text must not be null, since its first character is read at once. It is copied into the
// Call, so a caller may pass a local buffer.
void WroteText(Call& c, const char* text) {
  if (text[0] == '\0') return;  // the routine wrote nothing
  c.hasOut = true;
  c.out = text;
}

// The digit loaders read the target's TotLen digits from the source block: it must be a
// number of the same digit count in the loader's format, or no block at all.
template <bool kZoned>
const char* CheckLoaderSource(Call& c) {
  // NVZP and NVPP receive the bare Storage pointer and no length, so a mismatch can only be caught
  // here, while both numbers are still at hand.
  const RtObject* source = c.Num(0);
  const RtObject* target = c.Num(1);
  // The missing block is let through before the format and digit tests, so the loader is run with
  // a null pointer in that case.
  if (source->Storage == nullptr) return nullptr;
  if (IsZoned(source) != kZoned)
    return kZoned ? "NVZP loads from a zoned block (Z...)"
                  : "NVPP loads from a packed block (P...)";
  // Only the total is compared. A source with 7 whole and 2 decimal digits passes for a target
  // with 5 and 4, since both have 9.
  if (TotLen(source) != TotLen(target))
    return "the source block must have as many digits as the target";
  return nullptr;
}

// The sort's comparators read two element blocks of one size: both numbers must have digit
// blocks of the comparator's format and the same size.
template <bool kZoned>
const char* CheckComparatorBlocks(Call& c) {
  const RtObject* a = c.Num(0);
  const RtObject* b = c.Num(1);
  // This comes first because the later tests and the comparator itself need both blocks to exist.
  if (!HasDigits(a) || !HasDigits(b)) return "a comparator compares two digit blocks, not @null";
  if (IsZoned(a) != kZoned || IsZoned(b) != kZoned)
    return kZoned ? "the zoned comparators compare zoned blocks (Z...)"
                  : "the packed comparators compare packed blocks (P...)";
  // RunComparator passes one size, taken from the first number, for both blocks. Equal size is not
  // equal digit count: packed numbers of 4 and 5 digits both fill 3 bytes and pass together.
  if (NumStorageSize(a) != NumStorageSize(b))
    return "a comparator compares two blocks of the same size";
  return nullptr;
}

using Lookup = RtArray* (*)(const RtObject*, std::uint8_t*, std::int16_t*, RtArray*);
using LookupEqualElse = RtArray* (*)(const RtObject*, std::uint8_t*, std::uint8_t*, std::int16_t*,
                                     RtArray*);
using Comparator = int (*)(const std::uint8_t*, const std::uint8_t*, int);

// The lookup is a template argument, so each instance is a plain function whose address fits
// Routine::run, with nothing to capture.
template <Lookup kLookup>
void RunLookup(Call& c) {
  // The routine writes through pointers, so the flag and index are copied into locals first. They
  // start with the values from the line, and one that the routine leaves alone is reported as it
  // was entered.
  std::uint8_t found = c.Flag(1);
  std::int16_t index = c.Int(2);
  kLookup(c.Num(0), &found, &index, c.Arr(3));
  Wrote(c, "found", found);
  Wrote(c, "index", index);
}

// AKHNPPI and AKMNPPI: the flag of the other relation, then the equal flag.
inline constexpr char kGreater[] = "greater";
// A string literal cannot be a template argument, but a named static array can. The same address
// later goes into Call::written, which needs a name that stays valid.
inline constexpr char kLess[] = "less";

// kOther labels the first flag, the only thing that differs between the two users. The second flag
// moves the index to argument 3 and the array to argument 4, one place later than in RunLookup.
template <LookupEqualElse kLookup, const char* kOther>
void RunLookupEqualElse(Call& c) {
  std::uint8_t otherFound = c.Flag(1);
  std::uint8_t equalFound = c.Flag(2);
  std::int16_t index = c.Int(3);
  kLookup(c.Num(0), &otherFound, &equalFound, &index, c.Arr(4));
  Wrote(c, kOther, otherFound);
  Wrote(c, "equal", equalFound);
  Wrote(c, "index", index);
}

// Relies on CheckComparatorBlocks having passed: the pointers are handed over untested and the
// first number's size is used for both. The sign of the comparator's result is kept, not reduced
// to a flag.
template <Comparator kCompare>
void RunComparator(Call& c) {
  Answer(c, kCompare(c.Num(0)->Storage, c.Num(1)->Storage, NumStorageSize(c.Num(0))));
}

// The macros build the row's text name and its call from one token, so the two cannot drift apart.
// The lambda captures nothing, which is what lets it convert to the function pointer in Routine. A
// return value is dropped here; the effect shows in the numbers themselves.
#define IN_PLACE(name)                                                     \
  {                                                                        \
#name, 2, {N, N }, nullptr, [](Call & c) { name(c.Num(0), c.Num(1)); } \
  }
// The operands come first and the number that receives the result is last, as in NMUNN(price,
// quantity, net).
#define TWO_OPERAND(name)                                                               \
  {                                                                                     \
#name, 3, {N, N, N }, nullptr, [](Call & c) { name(c.Num(0), c.Num(1), c.Num(2)); } \
  }
// Takes the same arguments as IN_PLACE but keeps the return value as the answer. A comparison
// listed with IN_PLACE would compile and print no answer.
#define COMPARISON(name)                                                              \
  {                                                                                   \
#name, 2, {N, N }, nullptr, [](Call & c) { Answer(c, name(c.Num(0), c.Num(1))); } \
  }
// Both arguments are whole arrays, passed on in the order they stand on the line.
#define ARRAY_BY_ARRAY(name)                                               \
  {                                                                        \
#name, 2, {A, A }, nullptr, [](Call & c) { name(c.Arr(0), c.Arr(1)); } \
  }
// The number comes first and the array second, the reverse of what NXFA and NXRA take, so those
// two have rows of their own.
#define ARRAY_BY_NUMBER(name)                                              \
  {                                                                        \
#name, 2, {N, A }, nullptr, [](Call & c) { name(c.Num(0), c.Arr(1)); } \
  }
// k1 and k2 say how the arguments are parsed, a1 and a2 which accessor reads them, and each pair
// must agree: A with Arr, N with Num. ARRAY_FROM(AADAN, A, N, Arr, Num) calls AADAN(c.Arr(0),
// c.Num(1), c.Arr(2)). The compiler checks the accessor against the routine but not the kind
// against the accessor.
#define ARRAY_FROM(name, k1, k2, a1, a2)                                                \
  {                                                                                     \
#name, 3, {k1, k2, A }, nullptr, [](Call & c) { name(c.a1(0), c.a2(1), c.Arr(2)); } \
  }
// Has the argument list of ARRAY_BY_NUMBER, but the result is one answer for the whole array.
#define WHOLE_ARRAY_TEST(name)                                                        \
  {                                                                                   \
#name, 2, {N, A }, nullptr, [](Call & c) { Answer(c, name(c.Num(0), c.Arr(1))); } \
  }
// The answer need not be a truth value: ArrayElementSize uses this row shape to give a size.
#define ARRAY_SCAN(name)                                                 \
  {                                                                      \
#name, 1, {A }, nullptr, [](Call & c) { Answer(c, name(c.Arr(0))); } \
  }
// The name is a common one, so it is undefined again after the table, like the other row macros.
#define TEST(name)                                                       \
  {                                                                      \
#name, 1, {N }, nullptr, [](Call & c) { Answer(c, name(c.Num(0))); } \
  }

// In each row the count must equal the number of kinds listed and stay within kMaxArgs, and the
// index in each accessor must match the kind at that position. Places beyond the listed kinds are
// zero-filled, so a count that is too high would silently ask for extra arguments. The order of
// the rows is also the order in which Routines exposes them.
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
       // Starting with an empty string lets WroteText recognise that the routine wrote nothing;
       // without it, uninitialised bytes would be read.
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
       // The list is part of the call: a failure to build it is NOUPH's Out of Memory, and
       // no text is written from a list that is not complete.
       OperationScope op("NOUPH");
       // The count is taken before the first allocation. Comparing with it later shows a failure
       // in any step in between, even one that returns no error itself.
       const long failed = FailedAllocations();
       AttributeList* list = NewAttributeList();
       // Nothing has been allocated yet, so there is nothing to free, and the Call stays without a
       // text.
       if (list == nullptr) return;
       ParseAttributeText(list, c.Text(1));
       char out[kOutBuffer] = "";
       if (FailedAllocations() == failed) NOUPH(c.Num(0), list, out, sizeof out);
       // The list is released whether or not the text was made. The text lies in the local buffer,
       // so it can still be used afterwards.
       FreeAttributeList(list);
       // The second comparison covers NOUPH itself: if an allocation failed while it ran, whatever
       // it left in the buffer is withheld.
       if (FailedAllocations() == failed) WroteText(c, out);
     }},
    {"NPVCP", 3, {C, T, N}, nullptr, [](Call& c) { NPVCP(c.Char(0), c.Text(1), c.Num(2)); }},
    {"NPWCP", 3, {C, T, N}, nullptr, [](Call& c) { NPWCP(c.Char(0), c.Text(1), c.Num(2)); }},
    {"ScanNumberText",
     2,
     {T, C},
     nullptr,
     [](Call& c) {
       // Set through the pointer argument and read only when the position is 0, the one case in
       // which WroteText is given it.
       const char* normalized = nullptr;
       const std::size_t position = ScanNumberText(c.Text(0), c.Char(1), &normalized);
       // The position is reported in both cases, so a scan with position 0 gives an answer of 0
       // and, unless it is empty, the normalized text as well.
       Answer(c, static_cast<long>(position));
       if (position == 0) WroteText(c, normalized);
     }},
    // Array numbers: construction, indexing, the bulk routines, attribute changes.
    {"ACOIII",
     4,
     {I16, I16, I16, HA},
     nullptr,
     [](Call& c) { ACOIII(c.Int(0), c.Int(1), c.Int(2), c.Arr(3)); }},
    {"ACOCIII",
     5,
     {C, I16, I16, I16, HA},
     nullptr,
     [](Call& c) { ACOCIII(c.Char(0), c.Int(1), c.Int(2), c.Int(3), c.Arr(4)); }},
    {"ADE", 1, {A}, nullptr, [](Call& c) { ADE(c.Arr(0)); }},
    {"AIXI", 3, {H, I16, A}, nullptr, [](Call& c) { AIXI(c.Num(0), c.Int(1), c.Arr(2)); }},
    {"ACL", 1, {A}, nullptr, [](Call& c) { ACL(c.Arr(0)); }},
    {"ADF", 1, {A}, nullptr, [](Call& c) { ADF(c.Arr(0)); }},
    ARRAY_BY_ARRAY(AASA),
    {"ATBI", 2, {I16, A}, nullptr, [](Call& c) { ATBI(c.Int(0), c.Arr(1)); }},
    {"ATDI", 2, {I16, A}, nullptr, [](Call& c) { ATDI(c.Int(0), c.Arr(1)); }},
    {"ATII", 2, {I16, A}, nullptr, [](Call& c) { ATII(c.Int(0), c.Arr(1)); }},
    {"ATPI", 2, {I16, A}, nullptr, [](Call& c) { ATPI(c.Int(0), c.Arr(1)); }},
    ARRAY_SCAN(ArrayElementSize),
    // Element-wise: T op= A, T op= N (the primitives under RoundMode as it stands).
    ARRAY_BY_ARRAY(AAPA),
    ARRAY_BY_ARRAY(ASPA),
    ARRAY_BY_ARRAY(AMPA),
    ARRAY_BY_ARRAY(ADPA),
    ARRAY_BY_ARRAY(AADA),
    ARRAY_BY_ARRAY(AARA),
    ARRAY_BY_ARRAY(ASUA),
    ARRAY_BY_ARRAY(ASRA),
    ARRAY_BY_ARRAY(AMUA),
    ARRAY_BY_ARRAY(AMRA),
    ARRAY_BY_ARRAY(ADIA),
    ARRAY_BY_ARRAY(ADRA),
    ARRAY_BY_NUMBER(AAPN),
    ARRAY_BY_NUMBER(ASPN),
    ARRAY_BY_NUMBER(AMPN),
    ARRAY_BY_NUMBER(ADPN),
    ARRAY_BY_NUMBER(AADN),
    ARRAY_BY_NUMBER(AARN),
    ARRAY_BY_NUMBER(ASUN),
    ARRAY_BY_NUMBER(ASRN),
    ARRAY_BY_NUMBER(AMUN),
    ARRAY_BY_NUMBER(AMRN),
    ARRAY_BY_NUMBER(ADIN),
    ARRAY_BY_NUMBER(ADRN),
    // Element-wise: T := A1 op A2, A op N, N op A, N1 op N2.
    ARRAY_FROM(AADAA, A, A, Arr, Arr),
    ARRAY_FROM(AARAA, A, A, Arr, Arr),
    ARRAY_FROM(ASUAA, A, A, Arr, Arr),
    ARRAY_FROM(ASRAA, A, A, Arr, Arr),
    ARRAY_FROM(AMUAA, A, A, Arr, Arr),
    ARRAY_FROM(AMRAA, A, A, Arr, Arr),
    ARRAY_FROM(ADIAA, A, A, Arr, Arr),
    ARRAY_FROM(ADRAA, A, A, Arr, Arr),
    ARRAY_FROM(AADAN, A, N, Arr, Num),
    ARRAY_FROM(AARAN, A, N, Arr, Num),
    ARRAY_FROM(ASUAN, A, N, Arr, Num),
    ARRAY_FROM(ASRAN, A, N, Arr, Num),
    ARRAY_FROM(AMUAN, A, N, Arr, Num),
    ARRAY_FROM(AMRAN, A, N, Arr, Num),
    ARRAY_FROM(ADIAN, A, N, Arr, Num),
    ARRAY_FROM(ADRAN, A, N, Arr, Num),
    ARRAY_FROM(AADNA, N, A, Num, Arr),
    ARRAY_FROM(AARNA, N, A, Num, Arr),
    ARRAY_FROM(ASUNA, N, A, Num, Arr),
    ARRAY_FROM(ASRNA, N, A, Num, Arr),
    ARRAY_FROM(AMUNA, N, A, Num, Arr),
    ARRAY_FROM(AMRNA, N, A, Num, Arr),
    ARRAY_FROM(ADINA, N, A, Num, Arr),
    ARRAY_FROM(ADRNA, N, A, Num, Arr),
    ARRAY_FROM(AADNN, N, N, Num, Num),
    ARRAY_FROM(AARNN, N, N, Num, Num),
    ARRAY_FROM(ASUNN, N, N, Num, Num),
    ARRAY_FROM(ASRNN, N, N, Num, Num),
    ARRAY_FROM(AMUNN, N, N, Num, Num),
    ARRAY_FROM(AMRNN, N, N, Num, Num),
    ARRAY_FROM(ADINN, N, N, Num, Num),
    ARRAY_FROM(ADRNN, N, N, Num, Num),
    ARRAY_BY_ARRAY(AZAA),
    ARRAY_BY_ARRAY(AZRA),
    ARRAY_BY_NUMBER(AZAN),
    ARRAY_BY_NUMBER(AZRN),
    // Lookups, the sort and its comparators, the sums, the whole-array tests.
    {"AKENPI", 4, {N, F, I16, A}, nullptr, RunLookup<AKENPI>},
    {"AKNNPI", 4, {N, F, I16, A}, nullptr, RunLookup<AKNNPI>},
    {"AKGNPI", 4, {N, F, I16, A}, nullptr, RunLookup<AKGNPI>},
    {"AKLNPI", 4, {N, F, I16, A}, nullptr, RunLookup<AKLNPI>},
    {"AKHNPPI", 5, {N, F, F, I16, A}, nullptr, RunLookupEqualElse<AKHNPPI, kGreater>},
    {"AKMNPPI", 5, {N, F, F, I16, A}, nullptr, RunLookupEqualElse<AKMNPPI, kLess>},
    {"ASAC", 2, {C, A}, nullptr, [](Call& c) { ASAC(c.Char(0), c.Arr(1)); }},
    {"ComparePackedAscending",
     2,
     {N, N},
     CheckComparatorBlocks<false>,
     RunComparator<ComparePackedAscending>},
    {"ComparePackedDescending",
     2,
     {N, N},
     CheckComparatorBlocks<false>,
     RunComparator<ComparePackedDescending>},
    {"CompareZonedAscending",
     2,
     {N, N},
     CheckComparatorBlocks<true>,
     RunComparator<CompareZonedAscending>},
    {"CompareZonedDescending",
     2,
     {N, N},
     CheckComparatorBlocks<true>,
     RunComparator<CompareZonedDescending>},
    {"NXFA", 2, {A, N}, nullptr, [](Call& c) { NXFA(c.Arr(0), c.Num(1)); }},
    {"NXRA", 2, {A, N}, nullptr, [](Call& c) { NXRA(c.Arr(0), c.Num(1)); }},
    WHOLE_ARRAY_TEST(ArrayAllEqual),
    WHOLE_ARRAY_TEST(ArrayAllNotEqual),
    WHOLE_ARRAY_TEST(ArrayAllGreater),
    WHOLE_ARRAY_TEST(ArrayAllLess),
    WHOLE_ARRAY_TEST(ArrayAllGreaterOrEqual),
    WHOLE_ARRAY_TEST(ArrayAllLessOrEqual),
    ARRAY_SCAN(ArrayAllZero),
    ARRAY_SCAN(ArrayAllPositive),
    ARRAY_SCAN(ArrayAllNegative),
};

#undef IN_PLACE
#undef TWO_OPERAND
#undef COMPARISON
#undef TEST
#undef ARRAY_BY_ARRAY
#undef ARRAY_BY_NUMBER
#undef ARRAY_FROM
#undef WHOLE_ARRAY_TEST
#undef ARRAY_SCAN

}  // namespace

// A linear search with an exact, case-sensitive match: "NASN" is found, "nasn" gives null. The
// result points into the static table, so it stays valid and must not be freed.
const Routine* FindRoutine(std::string_view name) {
  for (const Routine& r : kRoutines) {
    if (name == r.name) return &r;
  }
  return nullptr;
}

// Reads only the first argCount kinds, since the places after them are filler. AKENPI gives four
// kind names with three blanks between them, and no blank at either end.
std::string DescribeArguments(const Routine& routine) {
  std::string out;
  for (int i = 0; i < routine.argCount; ++i) {
    if (i > 0) out += ' ';
    out += ArgKindName(routine.args[i]);
  }
  return out;
}

// The count has to be worked out here, where the array type is visible; the returned pointer no
// longer carries a length.
const Routine* Routines(int* count) {
  *count = static_cast<int>(sizeof kRoutines / sizeof kRoutines[0]);
  return kRoutines;
}

}  // namespace tarvex::calc
