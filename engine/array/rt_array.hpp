// The array run time: array numbers, element indexing, element-wise arithmetic, lookups, the
// sort, the sums and the whole-array tests.
//
// Every element access of the arithmetic and lookups goes through AIXI, which clamps the index
// into the array; only the sort and the zero scans read the storage block directly, and they
// never look past Dimension elements. Uses the scalar engine only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/routine_table.hpp"
#include "engine/rt_object.hpp"

namespace tarvex {

inline constexpr int kMaxArrayDimension = 10000;
inline constexpr int kMaxArrayStorageBytes = 32767;
inline constexpr int kMaxArrayBase = 20000;

// A one-dimensional array of numbers that share IntLen, Precision and format. Element is a
// scalar view whose storage is lent: it points at the element last indexed and is never
// released through the view.
struct RtArray {
  std::uint8_t Flags;  // the RtObject flags layout, Kind 1
  RtObject Element;
  std::int8_t IntLen;
  std::int8_t Precision;
  std::int16_t Base;       // index of the first element, 0..20000
  std::int16_t Dimension;  // number of elements, 1..10000
  std::uint8_t* Storage;   // all elements back to back; null when the array has none
};
static_assert(offsetof(RtArray, Flags) == 0);
static_assert(offsetof(RtArray, Element) == alignof(RtObject));
static_assert(offsetof(RtArray, IntLen) == offsetof(RtArray, Element) + sizeof(RtObject));
static_assert(offsetof(RtArray, Precision) == offsetof(RtArray, IntLen) + 1);
static_assert(offsetof(RtArray, Base) == offsetof(RtArray, IntLen) + 2);
static_assert(offsetof(RtArray, Dimension) == offsetof(RtArray, IntLen) + 4);
static_assert(offsetof(RtArray, Storage) == offsetof(RtArray, Element) + sizeof(RtObject) + 8);
#if UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
static_assert(offsetof(RtArray, Element) == 8 && offsetof(RtArray, IntLen) == 24);
static_assert(offsetof(RtArray, Base) == 26 && offsetof(RtArray, Dimension) == 28);
static_assert(offsetof(RtArray, Storage) == 32 && sizeof(RtArray) == 40);
#endif

// Bytes of one element: packed TotLen / 2 + 1, zoned TotLen, 0 for any other format.
int ArrayElementSize(const RtArray* array);

// ---- Construction, indexing, bulk routines, attribute changes ----

// Construct in place (a previous block is not released). Out-of-range attributes are clamped
// and reported; a block over 32767 bytes or a failed allocation leaves the array without
// storage (Out of Memory). With storage, every element is zero and the base is 1.
RtArray* ACOIII(std::int16_t intLen, std::int16_t precision, std::int16_t dimension,
                RtArray* array);  // DefaultFormat
RtArray* ACOCIII(char format, std::int16_t intLen, std::int16_t precision, std::int16_t dimension,
                 RtArray* array);
// Releases owned storage, destroys the element view, clears Flags. Safe to repeat.
RtArray* ADE(RtArray* array);

// Makes view a second view of the element at index (clamped into the array, with Index Too
// Low / Index Too High). Writing through the view writes the element; release it with
// NumDestroy, which leaves the element alone.
RtObject* AIXI(RtObject* view, std::int16_t index, RtArray* array);

RtArray* ACL(RtArray* array);  // every element := 0
RtArray* ADF(RtArray* array);  // every element := the element at the base
// target[i] := source[i] by position, for the shorter of the two; NASN rules per element.
RtArray* AASA(RtArray* source, RtArray* target);

// Attribute changes keep the values. A refused change leaves the array as it was.
RtArray* ATBI(std::int16_t newBase, RtArray* array);
RtArray* ATDI(std::int16_t newDimension, RtArray* array);
RtArray* ATII(std::int16_t newIntLen, RtArray* array);
RtArray* ATPI(std::int16_t newPrecision, RtArray* array);

// The widest IntLen and Precision of the operands' elements and the target number.
void WidestAttributes(const RtArray* a, const RtArray* b, std::int8_t* intLen,
                      std::int8_t* precision, const RtObject* target);
void WidestAttributes(const RtArray* a, const RtObject* b, std::int8_t* intLen,
                      std::int8_t* precision, const RtObject* target);
void WidestAttributes(const RtObject* a, const RtArray* b, std::int8_t* intLen,
                      std::int8_t* precision, const RtObject* target);

// ---- Element-wise arithmetic ----
// Elements pair by position from each array's own base; only as many positions as the
// shortest array involved are computed and the rest of T keeps its values. A failing element
// (division by zero, overflow) does not stop the loop; LastError keeps the last failure.

// The primitives (T[i] op= A[i] or T[i] op= N under RoundMode as it stands), the truncating and
// rounding forms T op= A, T op= N, T := A1 op A2, A op N, N op A, N1 op N2, and assignment.
TARVEX_ARRAY_ROUTINES(TARVEX_DECLARE_ROUTINE)

// ---- Lookups, sort, sums, whole-array tests ----

// Search forward from max(base, *index) for the first element e in the relation to the
// argument u; a start past the end reports Index Too High and starts at the last element.
// The flags are written 1 or 0; *index receives the position found, or the base.
RtArray* AKENPI(const RtObject* argument, std::uint8_t* found, std::int16_t* index,
                RtArray* array);  // e == u
RtArray* AKNNPI(const RtObject* argument, std::uint8_t* found, std::int16_t* index,
                RtArray* array);  // e != u
RtArray* AKGNPI(const RtObject* argument, std::uint8_t* found, std::int16_t* index,
                RtArray* array);  // e > u
RtArray* AKLNPI(const RtObject* argument, std::uint8_t* found, std::int16_t* index,
                RtArray* array);  // e < u
RtArray* AKHNPPI(const RtObject* argument, std::uint8_t* greaterFound, std::uint8_t* equalFound,
                 std::int16_t* index, RtArray* array);  // e == u, else e > u
RtArray* AKMNPPI(const RtObject* argument, std::uint8_t* lessFound, std::uint8_t* equalFound,
                 std::int16_t* index, RtArray* array);  // e == u, else e < u

// Sort in place: 'a'/'A' ascending, 'd'/'D' descending; any other character does nothing.
RtArray* ASAC(char order, RtArray* array);

// Element comparators of the sort over elementSize bytes: -1, 0 or 1.
int ComparePackedAscending(const std::uint8_t* a, const std::uint8_t* b, int elementSize);
int ComparePackedDescending(const std::uint8_t* a, const std::uint8_t* b, int elementSize);
int CompareZonedAscending(const std::uint8_t* a, const std::uint8_t* b, int elementSize);
int CompareZonedDescending(const std::uint8_t* a, const std::uint8_t* b, int elementSize);

// number := the sum of every element, truncated (NXFA) or rounded (NXRA) to its decimals.
RtObject* NXFA(RtArray* array, RtObject* number);
RtObject* NXRA(RtArray* array, RtObject* number);

// 1 when every element e stands in the relation to u, else 0.
std::int16_t ArrayAllEqual(const RtObject* u, RtArray* array);
std::int16_t ArrayAllNotEqual(const RtObject* u, RtArray* array);
std::int16_t ArrayAllGreater(const RtObject* u, RtArray* array);
std::int16_t ArrayAllLess(const RtObject* u, RtArray* array);
std::int16_t ArrayAllGreaterOrEqual(const RtObject* u, RtArray* array);
std::int16_t ArrayAllLessOrEqual(const RtObject* u, RtArray* array);

// Scans of the storage: every element positive zero / positive / negative (negative zero
// counts as negative). 0 without storage (Null Internal Pointer) or for an unknown format.
std::int16_t ArrayAllZero(const RtArray* array);
std::int16_t ArrayAllPositive(const RtArray* array);
std::int16_t ArrayAllNegative(const RtArray* array);

// The array run time's own module state (the sort's work areas) back to its start values.
void ResetArrayRuntime();

}  // namespace tarvex
