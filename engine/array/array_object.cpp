// Array numbers: construction, destruction, indexing, clear/duplicate/copy, attribute changes.

#include <cstring>

#include "engine/allocation.hpp"
#include "engine/array/array_internal.hpp"
#include "engine/array/rt_array.hpp"
#include "engine/assign.hpp"
#include "engine/rt_object.hpp"
#include "engine/rt_state.hpp"

namespace tarvex {
namespace {

// Reports kind when the value is out of range and returns the nearest bound, so construction goes
// on with usable attributes. The value comes in as int and is narrowed only once it lies within
// the bounds.
std::int16_t Clamp16(int value, int low, int high, RtError kind) {
  if (value < low) {
    RtRaise(kind);
    return static_cast<std::int16_t>(low);
  }
  if (value > high) {
    RtRaise(kind);
    return static_cast<std::int16_t>(high);
  }
  return static_cast<std::int16_t>(value);
}

// Both constructors; the element view is built first so that its own reports come first.
RtArray* ConstructArray(char letter, bool fromDefault, std::int16_t intLen, std::int16_t precision,
                        std::int16_t dimension, RtArray* array) {
  array->Flags = 0;
  if (fromDefault) {
    NCOII(intLen, precision, &array->Element);
  } else {
    NCOCII(letter, intLen, precision, &array->Element);
  }
  array->Flags = rtflags::kKindArray;

  // The view's constructor was given the raw arguments; the array's own fields are bounded here
  // separately. Lengths 0 and 0 would make an element without digits, so that pair becomes one
  // integer digit.
  std::int16_t il = Clamp16(intLen, 0, kMaxIntLen, RtError::BadNumIntLen);
  std::int16_t pr = Clamp16(precision, 0, kMaxPrecision, RtError::BadNumPrecision);
  if (il + pr == 0) {
    RtRaise(RtError::BadNumTotLen);
    il = 1;
  }
  std::int16_t dim = Clamp16(dimension, 1, kMaxArrayDimension, RtError::BadDimension);

  // A letter other than Z or P is reported but does not stop construction: no zoned bit is set, so
  // the array is handled as packed.
  if (letter == 'Z') {
    array->Flags |= rtflags::kFormatZoned;
  } else if (letter != 'P') {
    RtRaise(fromDefault ? RtError::BadDefaultNumFormat : RtError::BadNumFormat);
  }

  array->IntLen = static_cast<std::int8_t>(il);
  array->Precision = static_cast<std::int8_t>(pr);
  array->Base = 1;
  array->Dimension = dim;
  array->Storage = nullptr;

  // A view whose digits could not be allocated has reported Out of Memory already: the array
  // then gets no storage either, so that what it is agrees with what was reported.
  const bool viewFailed = array->Element.Storage == nullptr;
  // ArrayElementSize reads the format flag, IntLen and Precision, so these must be set by now.
  // Packed elements of 5 + 2 digits take 7 / 2 + 1 = 4 bytes, and 100 of them 400. A product over
  // the limit skips the allocation and ends as Out of Memory below.
  const long bytes = static_cast<long>(ArrayElementSize(array)) * dim;
  if (!viewFailed && bytes <= kMaxArrayStorageBytes) {
    array->Storage = static_cast<std::uint8_t*>(AllocateBlock(static_cast<std::size_t>(bytes)));
  }
  if (array->Storage == nullptr) {
    if (!viewFailed) RtRaise(RtError::OutOfMemory);
    // The view gives up its own digits too, so that no access can reach a block that is not
    // part of the array: every element access then reports Null Internal Pointer.
    const std::uint8_t format = array->Element.Flags & rtflags::kFormatZoned;
    // The zoned bit is saved across NumDestroy and is the only flag put back.
    NumDestroy(&array->Element);
    array->Element.Flags = format;
    array->Element.Storage = nullptr;
    return array;
  }
  NSGP(array->Storage, &array->Element);
  // AllocateBlock leaves the bytes uninitialised, so the elements are cleared before the array is
  // handed out.
  ACL(array);
  return array;
}

// A reshape swaps the block and releases the old one, which an array with a lent block must not
// do. Missing storage is tested first and has its own report.
bool ChangeAllowed(const RtArray* array) {
  if (array->Storage == nullptr) {
    RtRaise(RtError::NullInternalPointer);
    return false;
  }
  if ((array->Flags & rtflags::kChangeLockMask) != 0 ||
      (array->Flags & rtflags::kStorageModeMask) == rtflags::kStorageLent) {
    RtRaise(RtError::AttributeChangeNotAllowed);
    return false;
  }
  return true;
}

enum class Attribute { Dimension, IntLen, Precision };

// Rebuilds the array in a temporary of the new shape, copies the values by position and takes
// the temporary's block. A refused copy (ATII, ATPI) leaves the array as it was.
void ReshapeArray(Attribute which, std::int16_t dimension, std::int16_t intLen,
                  std::int16_t precision, RtArray* array) {
  RtArray temp;
  // The temporary is an ordinary array with base 1, which is why values are matched by position
  // and not by index. On failure the constructor has already reported, and the caller's array is
  // still untouched.
  ACOCIII(ArrayIsZoned(array) ? 'Z' : 'P', intLen, precision, dimension, &temp);
  if (temp.Storage == nullptr) {
    ADE(&temp);
    return;
  }
  // The elements keep their lengths here, so the copy is not checked for a refusal. Growing from 3
  // to 5 copies positions 0 to 2 and leaves 3 and 4 as the constructor cleared them; shrinking
  // drops the tail.
  if (which == Attribute::Dimension) {
    AASA(array, &temp);
  } else {
    RtState& rt = Rt();
    const std::uint16_t saved = rt.LastError;
    // Cleared first, so that a nonzero value afterwards can only come from the copy. On a refusal
    // the new report stays; on success the earlier one is put back.
    rt.LastError = 0;
    AASA(array, &temp);
    if (rt.LastError != 0) {
      ADE(&temp);
      return;
    }
    rt.LastError = saved;
  }

  // The blocks change owners: temp takes the old one together with the old value of the changed
  // attribute, so it describes what ADE then releases. In the array, the attribute must change
  // along with the block, because element offsets are computed from it.
  std::uint8_t* oldStorage = array->Storage;
  array->Storage = temp.Storage;
  temp.Storage = oldStorage;
  switch (which) {
    case Attribute::Dimension:
      temp.Dimension = array->Dimension;
      array->Dimension = dimension;
      break;
    case Attribute::IntLen:
      temp.IntLen = array->IntLen;
      array->IntLen = static_cast<std::int8_t>(intLen);
      array->Element.IntLen = array->IntLen;
      break;
    case Attribute::Precision:
      temp.Precision = array->Precision;
      array->Precision = static_cast<std::int8_t>(precision);
      array->Element.Precision = array->Precision;
      break;
  }
  // The view pointed into the old block, which is released below.
  array->Element.Storage = array->Storage;
  ADE(&temp);
}

}  // namespace

// Packed stores two digits to a byte plus a half byte for the sign: 5 digits take 3 bytes, 6
// digits take 4 with a half byte spare. Zoned takes one byte per digit. The result is 0 for
// negative or empty lengths and for an unknown format, so callers must test for 0 before using it
// as a stride.
int ArrayElementSize(const RtArray* array) {
  const int total = array->IntLen + array->Precision;
  if (array->IntLen < 0 || array->Precision < 0 || total < 1) return 0;
  if (ArrayIsPacked(array)) return total / 2 + 1;
  if (ArrayIsZoned(array)) return total;
  return 0;
}

// The letter comes from the run-time state, so a bad one is reported as a bad default format and
// not as a bad argument.
RtArray* ACOIII(std::int16_t intLen, std::int16_t precision, std::int16_t dimension,
                RtArray* array) {
  OperationScope op("ACOIII");
  return ConstructArray(Rt().DefaultFormat, true, intLen, precision, dimension, array);
}

RtArray* ACOCIII(char format, std::int16_t intLen, std::int16_t precision, std::int16_t dimension,
                 RtArray* array) {
  OperationScope op("ACOCIII");
  return ConstructArray(format, false, intLen, precision, dimension, array);
}

// A lent block belongs to someone else and is only forgotten, not freed. Storage is then nulled,
// so a repeated ADE hands FreeBlock a null.
RtArray* ADE(RtArray* array) {
  OperationScope op("ADE");
  if ((array->Flags & rtflags::kStorageModeMask) != rtflags::kStorageLent) {
    FreeBlock(array->Storage);
  }
  array->Storage = nullptr;
  NumDestroy(&array->Element);
  array->Flags = 0;
  return array;
}

// An index out of range is reported and replaced by the nearest element. With base 1 and dimension
// 5, index 9 gives position 8, which becomes 4; index 0 gives -1, which becomes 0. The array's own
// Element is moved to that position before view is made from it, so even a read changes the array
// object.
RtObject* AIXI(RtObject* view, std::int16_t index, RtArray* array) {
  OperationScope op("AIXI");
  int position = index - array->Base;
  if (index < array->Base) {
    RtRaise(RtError::IndexTooLow);
    position = 0;
  } else if (position > array->Dimension - 1) {
    RtRaise(RtError::IndexTooHigh);
    position = array->Dimension - 1;
  }
  const int size = ArrayElementSize(array);
  // With dimension 0 the upper bound turns the position into -1; the test for position >= 0 stops
  // that from forming an address before the block.
  if (array->Storage != nullptr && array->Element.Storage != nullptr && position >= 0 && size > 0 &&
      position < kMaxArrayDimension) {
    array->Element.Storage = array->Storage + static_cast<std::ptrdiff_t>(size) * position;
  } else {
    RtRaise(RtError::NullInternalPointer);
  }
  return NCON(&array->Element, view);
}

// Only the base element goes through the number routine; ADF then repeats its bytes.
RtArray* ACL(RtArray* array) {
  OperationScope op("ACL");
  RtObject view;
  AIXI(&view, array->Base, array);
  NCL(&view);
  NumDestroy(&view);
  return ADF(array);
}

// Copies raw bytes, which is enough because the elements share one format and size. The base
// element must hold its final value before the call; with dimension 1 nothing is copied.
RtArray* ADF(RtArray* array) {
  OperationScope op("ADF");
  if (array->Storage == nullptr) {
    RtRaise(RtError::NullInternalPointer);
    return array;
  }
  const int size = ArrayElementSize(array);
  if (size == 0) return array;
  for (int i = 1; i < array->Dimension; ++i) {
    std::memcpy(array->Storage + static_cast<std::ptrdiff_t>(size) * i, array->Storage,
                static_cast<std::size_t>(size));
  }
  return array;
}

// Pairs elements by position, so bases may differ: with bases 1 and 0, source index 1 goes to
// target index 0. NASN converts between differing lengths or formats under the RoundMode in force.
// Target elements beyond the common positions keep their values.
RtArray* AASA(RtArray* source, RtArray* target) {
  OperationScope op("AASA");
  const int n = CommonPositions(source, target);
  for (int i = 0; i < n; ++i) {
    RtObject from;
    RtObject to;
    AIXI(&from, IndexAt(source, i), source);
    AIXI(&to, IndexAt(target, i), target);
    NASN(&from, &to);
    NumDestroy(&from);
    NumDestroy(&to);
  }
  return target;
}

// Only the numbering changes: the first element stays first in storage and answers to the new
// index. A refused base leaves the old one.
RtArray* ATBI(std::int16_t newBase, RtArray* array) {
  OperationScope op("ATBI");
  if (newBase < 0) {
    RtRaise(RtError::BaseTooLow);
  } else if (newBase > kMaxArrayBase) {
    RtRaise(RtError::BaseTooHigh);
  } else {
    array->Base = newBase;
  }
  return array;
}

RtArray* ATDI(std::int16_t newDimension, RtArray* array) {
  OperationScope op("ATDI");
  // Asking for the present dimension returns before the permission test, so it raises nothing even
  // on a locked or lent array.
  if (newDimension == array->Dimension || !ChangeAllowed(array)) return array;
  // Must be refused here: the constructor would clamp the value, while ReshapeArray records the
  // requested one, and the array would then disagree with its block.
  if (newDimension < 1 || newDimension > kMaxArrayDimension) {
    RtRaise(RtError::BadDimension);
    return array;
  }
  ReshapeArray(Attribute::Dimension, newDimension, array->IntLen, array->Precision, array);
  return array;
}

RtArray* ATII(std::int16_t newIntLen, RtArray* array) {
  OperationScope op("ATII");
  if (newIntLen == array->IntLen || !ChangeAllowed(array)) return array;
  if (newIntLen < 0 || newIntLen > kMaxIntLen) {
    RtRaise(RtError::BadNumIntLen);
    return array;
  }
  // The constructor would turn a total of 0 into one digit, but ReshapeArray would store 0, so
  // this is refused beforehand.
  if (newIntLen + array->Precision == 0) {
    RtRaise(RtError::BadNumTotLen);
    return array;
  }
  ReshapeArray(Attribute::IntLen, array->Dimension, newIntLen, array->Precision, array);
  return array;
}

// The values are carried over by AASA, so digits lost to a smaller precision follow the RoundMode
// in force; no mode is set here.
RtArray* ATPI(std::int16_t newPrecision, RtArray* array) {
  OperationScope op("ATPI");
  if (newPrecision == array->Precision || !ChangeAllowed(array)) return array;
  if (newPrecision < 0 || newPrecision > kMaxPrecision) {
    RtRaise(RtError::BadNumPrecision);
    return array;
  }
  if (array->IntLen + newPrecision == 0) {
    RtRaise(RtError::BadNumTotLen);
    return array;
  }
  ReshapeArray(Attribute::Precision, array->Dimension, array->IntLen, newPrecision, array);
  return array;
}

namespace {

// Each length is raised on its own: 5 + 2 and 3 + 4 digits give 5 + 4, a shape neither operand
// has.
void TakeWidest(std::int8_t il, std::int8_t pr, std::int8_t* intLen, std::int8_t* precision) {
  if (il > *intLen) *intLen = il;
  if (pr > *precision) *precision = pr;
}

}  // namespace

// The target takes part so that the work number is no narrower than the place its result goes to.
// Operands of 3 + 2 and 5 + 0 with a target of 4 + 4 give 5 + 4.
void WidestAttributes(const RtArray* a, const RtArray* b, std::int8_t* intLen,
                      std::int8_t* precision, const RtObject* target) {
  *intLen = a->IntLen;
  *precision = a->Precision;
  TakeWidest(b->IntLen, b->Precision, intLen, precision);
  TakeWidest(target->IntLen, target->Precision, intLen, precision);
}

void WidestAttributes(const RtArray* a, const RtObject* b, std::int8_t* intLen,
                      std::int8_t* precision, const RtObject* target) {
  *intLen = a->IntLen;
  *precision = a->Precision;
  TakeWidest(b->IntLen, b->Precision, intLen, precision);
  TakeWidest(target->IntLen, target->Precision, intLen, precision);
}

void WidestAttributes(const RtObject* a, const RtArray* b, std::int8_t* intLen,
                      std::int8_t* precision, const RtObject* target) {
  *intLen = a->IntLen;
  *precision = a->Precision;
  TakeWidest(b->IntLen, b->Precision, intLen, precision);
  TakeWidest(target->IntLen, target->Precision, intLen, precision);
}

}  // namespace tarvex
