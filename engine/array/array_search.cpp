// Lookups, the whole-array comparisons and the zero scans.

#include "engine/array/array_internal.hpp"
#include "engine/array/rt_array.hpp"
#include "engine/compare.hpp"
#include "engine/rt_object.hpp"
#include "engine/rt_state.hpp"

namespace tarvex {
namespace {

enum class Relation { Equal, NotEqual, Greater, Less, GreaterOrEqual, LessOrEqual };

// Whether element e stands in the relation to u.
bool Holds(Relation relation, const RtObject* u, const RtObject* e) {
  // Three comparison routines serve six relations: the inclusive ones and NotEqual are the negated
  // result of the opposite test.
  switch (relation) {
    case Relation::Equal:
      return NEQN(u, e) != 0;
    case Relation::NotEqual:
      return NEQN(u, e) == 0;
    case Relation::Greater:
      return NGTN(u, e) != 0;
    case Relation::Less:
      return NLTN(u, e) != 0;
    case Relation::GreaterOrEqual:
      return NLTN(u, e) == 0;
    case Relation::LessOrEqual:
      return NGTN(u, e) == 0;
  }
  return false;
}

// The first position from the start index on; Index Too High moves a late start to the last.
int LookupStart(std::int16_t index, const RtArray* array) {
  // A start below the base is moved up to it without a report. With base 1 and dimension 5, a
  // start of 9 is reported and becomes 5, so the last element is still examined.
  int start = index > array->Base ? index : array->Base;
  const int last = array->Base + array->Dimension - 1;
  if (start > last) {
    RtRaise(RtError::IndexTooHigh);
    start = last;
  }
  return start;
}

// One flag: the first element in the relation. Two flags (strict set): an equal element sets
// equalFound, else an element in the strict relation sets found.
RtArray* Lookup(const char* mnemonic, Relation strict, const RtObject* u, std::uint8_t* found,
                std::uint8_t* equalFound, bool withEqual, std::int16_t* index, RtArray* array) {
  OperationScope scope(mnemonic);
  // The flags are cleared before the pointers are checked, so a call refused for one null pointer
  // does not leave an old hit in the other flag.
  if (found != nullptr) *found = 0;
  if (equalFound != nullptr) *equalFound = 0;
  if (found == nullptr || index == nullptr || (withEqual && equalFound == nullptr)) {
    RtRaise(RtError::NullPointer);
    return array;
  }
  const int last = array->Base + array->Dimension - 1;
  // A search without a hit sets the index back to the base, so only the flags tell a miss from a
  // hit on the first element.
  int result = array->Base;
  for (int i = LookupStart(*index, array); i <= last; ++i) {
    RtObject e;
    AIXI(&e, static_cast<std::int16_t>(i), array);
    std::uint8_t* hit = nullptr;
    // Equality is tested first, and the first hit of either kind ends the search, so at most one
    // of the two flags is set.
    if (withEqual && NEQN(u, &e) != 0) {
      hit = equalFound;
    } else if (Holds(strict, u, &e)) {
      hit = found;
    }
    // Destroyed before the hit is acted on, so that leaving the loop cannot skip it.
    NumDestroy(&e);
    if (hit != nullptr) {
      *hit = 1;
      result = i;
      break;
    }
  }
  *index = static_cast<std::int16_t>(result);
  return array;
}

// Stops at the first element that fails. A dimension of 0 gives 1, as nothing fails.
std::int16_t AllElements(Relation relation, const RtObject* u, RtArray* array) {
  for (int i = 0; i < array->Dimension; ++i) {
    RtObject e;
    AIXI(&e, IndexAt(array, i), array);
    const bool passes = Holds(relation, u, &e);
    NumDestroy(&e);
    if (!passes) return 0;
  }
  return 1;
}

enum class Scan { Zero, Positive, Negative };

bool PackedPasses(Scan scan, const std::uint8_t* e, int size) {
  // The last byte holds the final digit in its high half and the sign in its low half, so it is
  // kept out of the loop over pure digit bytes.
  const std::uint8_t last = e[size - 1];
  const std::uint8_t sign = BlockSign(e, size, false);
  bool leadingZero = true;  // every byte before the last is 0x00
  for (int k = 0; k < size - 1; ++k) {
    if (e[k] != 0x00) {
      leadingZero = false;
      break;
    }
  }
  switch (scan) {
    case Scan::Zero:
      // Zero is an exact byte pattern: 00 0F passes, 00 0C does not.
      return leadingZero && last == 0x0F;
    case Scan::Positive:
      // The sign alone is not enough: a nonzero digit must be present, either before the last byte
      // or in its high half. 00 0F has none and fails; 00 1F passes this digit test.
      return sign != kSignNegative && (!leadingZero || (last >> 4) != 0);
    case Scan::Negative:
      return sign != kSignPositive;
  }
  return false;
}

// Zero wants F0 in all bytes, the last included, so a different sign in the zone of the last byte
// fails. Positive looks at the low halves only: F0 F5 has a nonzero digit, F0 F0 has not.
bool ZonedPasses(Scan scan, const std::uint8_t* e, int size) {
  switch (scan) {
    case Scan::Zero:
      for (int k = 0; k < size; ++k) {
        if (e[k] != 0xF0) return false;
      }
      return true;
    case Scan::Positive:
      if (BlockSign(e, size, true) == kSignNegative) return false;
      for (int k = 0; k < size; ++k) {
        if ((e[k] & 0x0F) != 0) return true;
      }
      return false;
    case Scan::Negative:
      return BlockSign(e, size, true) != kSignPositive;
  }
  return false;
}

// Reads the block directly, without AIXI, so the array's Element is not moved and the array can be
// const. Missing storage is reported; an unknown format or an element size of 0 just gives 0.
std::int16_t ScanStorage(Scan scan, const RtArray* array) {
  if (array->Storage == nullptr) {
    RtRaise(RtError::NullInternalPointer);
    return 0;
  }
  const bool packed = ArrayIsPacked(array);
  if (!packed && !ArrayIsZoned(array)) return 0;
  const int size = ArrayElementSize(array);
  if (size == 0) return 0;
  for (int i = 0; i < array->Dimension; ++i) {
    const std::uint8_t* e = array->Storage + static_cast<std::ptrdiff_t>(size) * i;
    if (!(packed ? PackedPasses(scan, e, size) : ZonedPasses(scan, e, size))) return 0;
  }
  return 1;
}

}  // namespace

// The start index is itself examined, so a caller looking for the next match must pass the found
// index plus one. Past the last element that raises Index Too High and examines the last one
// again.
RtArray* AKENPI(const RtObject* argument, std::uint8_t* found, std::int16_t* index,
                RtArray* array) {
  return Lookup("AKENPI", Relation::Equal, argument, found, nullptr, false, index, array);
}
RtArray* AKNNPI(const RtObject* argument, std::uint8_t* found, std::int16_t* index,
                RtArray* array) {
  return Lookup("AKNNPI", Relation::NotEqual, argument, found, nullptr, false, index, array);
}
RtArray* AKGNPI(const RtObject* argument, std::uint8_t* found, std::int16_t* index,
                RtArray* array) {
  return Lookup("AKGNPI", Relation::Greater, argument, found, nullptr, false, index, array);
}
RtArray* AKLNPI(const RtObject* argument, std::uint8_t* found, std::int16_t* index,
                RtArray* array) {
  return Lookup("AKLNPI", Relation::Less, argument, found, nullptr, false, index, array);
}
// Both flags are required here; the one-flag lookups pass null for equalFound, which is accepted
// because withEqual is false.
RtArray* AKHNPPI(const RtObject* argument, std::uint8_t* greaterFound, std::uint8_t* equalFound,
                 std::int16_t* index, RtArray* array) {
  return Lookup("AKHNPPI", Relation::Greater, argument, greaterFound, equalFound, true, index,
                array);
}
RtArray* AKMNPPI(const RtObject* argument, std::uint8_t* lessFound, std::uint8_t* equalFound,
                 std::int16_t* index, RtArray* array) {
  return Lookup("AKMNPPI", Relation::Less, argument, lessFound, equalFound, true, index, array);
}

std::int16_t ArrayAllEqual(const RtObject* u, RtArray* array) {
  return AllElements(Relation::Equal, u, array);
}
// Not the opposite of ArrayAllEqual: for elements 1 and 2 and an argument of 1, both return 0.
std::int16_t ArrayAllNotEqual(const RtObject* u, RtArray* array) {
  return AllElements(Relation::NotEqual, u, array);
}
std::int16_t ArrayAllGreater(const RtObject* u, RtArray* array) {
  return AllElements(Relation::Greater, u, array);
}
std::int16_t ArrayAllLess(const RtObject* u, RtArray* array) {
  return AllElements(Relation::Less, u, array);
}
// Elements may pass for different reasons: 3 and 5 against 3 give 1 here, though ArrayAllEqual and
// ArrayAllGreater both give 0.
std::int16_t ArrayAllGreaterOrEqual(const RtObject* u, RtArray* array) {
  return AllElements(Relation::GreaterOrEqual, u, array);
}
std::int16_t ArrayAllLessOrEqual(const RtObject* u, RtArray* array) {
  return AllElements(Relation::LessOrEqual, u, array);
}

// A 0 means only that some element failed or the array could not be scanned; an array mixing zero
// and nonzero elements does not pass.
std::int16_t ArrayAllZero(const RtArray* array) {
  return ScanStorage(Scan::Zero, array);
}
std::int16_t ArrayAllPositive(const RtArray* array) {
  return ScanStorage(Scan::Positive, array);
}
std::int16_t ArrayAllNegative(const RtArray* array) {
  return ScanStorage(Scan::Negative, array);
}

}  // namespace tarvex
