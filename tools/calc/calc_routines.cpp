/*
 * Turns a mnemonic into a table row that holds its argument kinds, an optional check and a run
 * function. A run function unpacks a Call by position, calls the engine routine and leaves the
 * result in the same Call as an answer, written values or a text. Rows for the engine's two
 * routine macros are generated from their shape; the others are spelled out. The kinds in a row
 * must agree with the indexes its run function uses, since the Call accessors read a slot without
 * asking its kind. A row's check belongs before its run, which does not repeat it.
 */
#include "tools/calc/calc_routines.hpp"

#include "engine/allocation.hpp"
#include "host/host_texts.hpp"

#include <cstring>

#include "engine/array/rt_array.hpp"
#include "engine/engine.hpp"
#include "engine/routine_table.hpp"
#include "text/attributes.hpp"
#include "text/number_to_text.hpp"
#include "text/text_to_number.hpp"

namespace tarvex::calc {
namespace {

// The CALC_ARGS_ macros and the rows expand to these short names, so they must stay visible down
// to the end of kRoutines.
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

// The flag is set beside the value so that an answer of 0 differs from no answer at all.
void Answer(Call& c, long value) {
  c.hasAnswer = true;
  c.answer = value;
}

// A flag or index that the routine wrote, printed as name=value.
void Wrote(Call& c, const char* name, long value) {
  // Only the pointer to the name is kept, so the name must outlive the Call; string literals and
  // the constant arrays below do. Entries stay in the order of the calls.
  c.written.emplace_back(name, value);
}

// Copies the text into the Call, so the caller's buffer may go away afterwards. The first
// character is read at once, so text must not be null.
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
  // A null block passes before its format and digit count are compared, so such a source need not
  // match the target.
  if (source->Storage == nullptr) return nullptr;
  if (IsZoned(source) != kZoned)
    return kZoned ? "NVZP loads from a zoned block (Z...)"
                  : "NVPP loads from a packed block (P...)";
  // The loader is handed the bare block and cannot see how long it is. With a 5-digit source and a
  // 7-digit target it would read two digits past the source's own.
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
  // RunComparator passes both Storage pointers straight on, so a number without digits has to be
  // turned away here.
  if (!HasDigits(a) || !HasDigits(b)) return "a comparator compares two digit blocks, not @null";
  if (IsZoned(a) != kZoned || IsZoned(b) != kZoned)
    return kZoned ? "the zoned comparators compare zoned blocks (Z...)"
                  : "the packed comparators compare packed blocks (P...)";
  // The comparator gets one size for both blocks, taken from the first number; a smaller second
  // block would be read past its end.
  if (NumStorageSize(a) != NumStorageSize(b))
    return "a comparator compares two blocks of the same size";
  return nullptr;
}

using Lookup = RtArray* (*)(const RtObject*, std::uint8_t*, std::int16_t*, RtArray*);
using LookupEqualElse = RtArray* (*)(const RtObject*, std::uint8_t*, std::uint8_t*, std::int16_t*,
                                     RtArray*);
using Comparator = int (*)(const std::uint8_t*, const std::uint8_t*, int);

// The routine is a template argument, so each instantiation is a plain function that fits
// Routine::run. Flag and index start from the caller's arguments, not from zero: one that the
// routine leaves alone is printed with the value it came in with. The returned array pointer is
// dropped.
template <Lookup kLookup>
void RunLookup(Call& c) {
  std::uint8_t found = c.Flag(1);
  std::int16_t index = c.Int(2);
  kLookup(c.Num(0), &found, &index, c.Arr(3));
  Wrote(c, "found", found);
  Wrote(c, "index", index);
}

// AKHNPPI and AKMNPPI: the flag of the other relation, then the equal flag.
inline constexpr char kGreater[] = "greater";
// These are named arrays because a string literal cannot be a template argument.
inline constexpr char kLess[] = "less";

// kOther is the printed name of the first flag, so AKHNPPI reports greater, equal, index and
// AKMNPPI reports less, equal, index. As in RunLookup, all three start from the arguments.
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

template <Comparator kCompare>
void RunComparator(Call& c) {
  // The size of the first number serves both blocks; CheckComparatorBlocks has made sure that they
  // are equal.
  Answer(c, kCompare(c.Num(0)->Storage, c.Num(1)->Storage, NumStorageSize(c.Num(0))));
}

// The rows of the engine's routine table: the arguments of each shape and how they are passed.
// clang-format off
#define CALC_ARGS_InPlace 2, {N, N}
// Each of these macros fills two fields of Routine, argCount and args, so the leading count must
// match the list. A new shape needs a macro here and a branch in RunTableRow that reads the same
// positions.
#define CALC_ARGS_Into 3, {N, N, N}
#define CALC_ARGS_WithRemainder 4, {N, N, N, N}
#define CALC_ARGS_Relation 2, {N, N}
#define CALC_ARGS_Test 1, {N}
#define CALC_ARGS_Load 2, {N, N}
// The integer comes first here: slot 0 is read with Int and slot 1 with Num.
#define CALC_ARGS_Resize 2, {I16, N}
#define CALC_ARGS_ArrayByArray 2, {A, A}
#define CALC_ARGS_ArrayByNumber 2, {N, A}
#define CALC_ARGS_ArraysInto 3, {A, A, A}
#define CALC_ARGS_ArrayNumberInto 3, {A, N, A}
#define CALC_ARGS_NumberArrayInto 3, {N, A, A}
#define CALC_ARGS_NumbersInto 3, {N, N, A}
// clang-format on

template <RoutineShape kShape, auto kRoutine>
void RunTableRow(Call& c) {
  // The branches must be if constexpr: the ones not chosen are discarded, so kRoutine only has to
  // accept the arguments of its own shape. With a plain if, a two-argument routine would fail to
  // compile in the three-argument branches.
  if constexpr (kShape == RoutineShape::InPlace) {
    kRoutine(c.Num(0), c.Num(1));
  } else if constexpr (kShape == RoutineShape::Into) {
    kRoutine(c.Num(0), c.Num(1), c.Num(2));
  } else if constexpr (kShape == RoutineShape::WithRemainder) {
    kRoutine(c.Num(0), c.Num(1), c.Num(2), c.Num(3));
  } else if constexpr (kShape == RoutineShape::Relation) {
    Answer(c, kRoutine(c.Num(0), c.Num(1)));
  } else if constexpr (kShape == RoutineShape::Test) {
    Answer(c, kRoutine(c.Num(0)));
  } else if constexpr (kShape == RoutineShape::Load) {
    // Only the source's digit block is passed, not the number, which is why CheckLoaderSource
    // compares format and digit count beforehand.
    kRoutine(c.Num(0)->Storage, c.Num(1));
  } else if constexpr (kShape == RoutineShape::Resize) {
    kRoutine(c.Int(0), c.Num(1));
  } else if constexpr (kShape == RoutineShape::ArrayByArray) {
    kRoutine(c.Arr(0), c.Arr(1));
  } else if constexpr (kShape == RoutineShape::ArrayByNumber) {
    kRoutine(c.Num(0), c.Arr(1));
  } else if constexpr (kShape == RoutineShape::ArraysInto) {
    kRoutine(c.Arr(0), c.Arr(1), c.Arr(2));
  } else if constexpr (kShape == RoutineShape::ArrayNumberInto) {
    kRoutine(c.Arr(0), c.Num(1), c.Arr(2));
  } else if constexpr (kShape == RoutineShape::NumberArrayInto) {
    kRoutine(c.Num(0), c.Arr(1), c.Arr(2));
  } else {
    // NumbersInto has no test of its own, so a new shape without a branch above would end up here.
    kRoutine(c.Num(0), c.Num(1), c.Arr(2));
  }
}

// The loaders read the source block; every other row takes its arguments as they come.
constexpr const char* (*CheckFor(RoutineOperation operation))(Call&) {
  // The result becomes the row's check field, where null means that there is nothing to check.
  if (operation == RoutineOperation::LoadZoned) return CheckLoaderSource<true>;
  if (operation == RoutineOperation::LoadPacked) return CheckLoaderSource<false>;
  return nullptr;
}

// Makes one row from one entry of the engine's table. An entry X of shape Relation becomes
// Routine{"X", 2, {N, N}, null check, RunTableRow for Relation and X}. The rounding and meaning
// columns are not used. The trailing comma is part of the macro, so the generated rows need no
// separator.
#define CALC_TABLE_ROW(name, shape, operation, rounding, meaning)          \
  Routine{#name, CALC_ARGS_##shape, CheckFor(RoutineOperation::operation), \
          &RunTableRow<RoutineShape::shape, &name>},

// The array routines outside the table, by their arguments.
#define ARRAY_BY_ARRAY(name)                                               \
  Routine {                                                                \
#name, 2, {A, A }, nullptr, [](Call & c) { name(c.Arr(0), c.Arr(1)); } \
  }
// The number is slot 0 and the array slot 1. Unlike CALC_TABLE_ROW, this macro and its two
// neighbours leave the comma to the place of use.
#define WHOLE_ARRAY_TEST(name)                                                        \
  Routine {                                                                           \
#name, 2, {N, A }, nullptr, [](Call & c) { Answer(c, name(c.Num(0), c.Arr(1))); } \
  }
#define ARRAY_SCAN(name)                                                 \
  Routine {                                                              \
#name, 1, {A }, nullptr, [](Call & c) { Answer(c, name(c.Arr(0))); } \
  }

// The lambdas capture nothing, so they convert to the function pointers that Routine holds;
// whatever a run needs or produces travels in the Call. The order of the rows is the order that
// Routines hands out.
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
    // Attribute changes, assignment, the digit loaders, arithmetic, comparison and tests.
    TARVEX_NUMBER_ROUTINES(CALC_TABLE_ROW)
    // Text conversion.
    {"NOUCP",
     2,
     {C, N},
     nullptr,
     [](Call& c) {
       // The buffer starts empty so that WroteText can tell when the routine has written nothing.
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
       // Failures are detected by comparing this count later, so it must be read before the list
       // is created.
       const long failed = FailedAllocations();
       AttributeList* list = NewAttributeList();
       if (list == nullptr) return;
       ParseAttributeText(list, c.Text(1));
       char out[kOutBuffer] = "";
       // A list that ran out of memory while being parsed is never given to NOUPH.
       if (FailedAllocations() == failed) NOUPH(c.Num(0), list, out, sizeof out);
       FreeAttributeList(list);
       // The second comparison also catches an allocation that failed inside NOUPH. The list is
       // freed by then, whichever way the call went.
       if (FailedAllocations() == failed) WroteText(c, out);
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
       // The position is answered in each case; the normalized text is added only for position 0,
       // as normalized is not looked at otherwise.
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
    // Element-wise arithmetic and assignment.
    TARVEX_ARRAY_ROUTINES(CALC_TABLE_ROW)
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

#undef CALC_TABLE_ROW
#undef ARRAY_BY_ARRAY
#undef WHOLE_ARRAY_TEST
#undef ARRAY_SCAN

}  // namespace

// The match is exact, including case: "NCL" is found, "ncl" is not. The returned pointer refers to
// the static table and stays valid for the whole run.
const Routine* FindRoutine(std::string_view name) {
  for (const Routine& r : kRoutines) {
    if (name == r.name) return &r;
  }
  return nullptr;
}

std::string DescribeArguments(const Routine& routine) {
  std::string out;
  // The loop stops at argCount because args has five slots, and those a shorter row leaves out are
  // zero, which would read as a kind too.
  for (int i = 0; i < routine.argCount; ++i) {
    if (i > 0) out += ' ';
    out += ArgKindName(routine.args[i]);
  }
  return out;
}

// The count is derived from the array, so an added row is included without further change.
const Routine* Routines(int* count) {
  *count = static_cast<int>(sizeof kRoutines / sizeof kRoutines[0]);
  return kRoutines;
}

}  // namespace tarvex::calc
