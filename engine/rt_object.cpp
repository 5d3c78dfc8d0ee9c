#include "engine/rt_object.hpp"

#include <cstring>

#include "engine/rt_state.hpp"
#include "engine/work_rows.hpp"

namespace tarvex {

namespace {

// Allocates the block for obj's attributes and format and clears it, or reports Out of Memory
// and leaves obj without storage.
void AllocateCleared(RtObject* obj) {
  obj->Storage = AllocateDigitBlock(NumStorageSize(obj));
  if (obj->Storage == nullptr) {
    RtRaise(RtError::OutOfMemory);
    return;
  }
  NCL(obj);
}

enum class Limits { kNonNegative, kFullRange };

// Attribute corrections. The 8-bit constructors build the engine's own temporaries and refuse
// only negatives and a zero total; the others keep each count within 0..37.
void ClampAttributes(Limits limits, int& intLen, int& precision) {
  const int upper = limits == Limits::kFullRange ? kMaxIntLen : 127;
  if (intLen < 0 || intLen > upper) {
    RtRaise(RtError::BadNumIntLen);
    intLen = intLen < 0 ? 0 : upper;
  }
  if (precision < 0 || precision > upper) {
    RtRaise(RtError::BadNumPrecision);
    precision = precision < 0 ? 0 : upper;
  }
  if (intLen + precision == 0) {
    RtRaise(RtError::BadNumTotLen);
    intLen = 1;
  }
}

// Sets the format bit from a letter: 'Z' zoned, 'P' packed, anything else packed with `bad`.
void ApplyFormatLetter(char format, RtError bad, RtObject* obj) {
  if (format == 'Z') {
    obj->Flags |= rtflags::kFormatZoned;
  } else if (format != 'P') {
    RtRaise(bad);
  }
}

// Clears the header, corrects the attributes, then the format letter, and allocates a zero.
RtObject* Construct(const char* mnemonic, Limits limits, char format, RtError badFormat, int intLen,
                    int precision, RtObject* obj) {
  OperationScope op(mnemonic);
  obj->Flags = 0;
  obj->Storage = nullptr;
  ClampAttributes(limits, intLen, precision);
  ApplyFormatLetter(format, badFormat, obj);
  obj->IntLen = static_cast<std::int8_t>(intLen);
  obj->Precision = static_cast<std::int8_t>(precision);
  AllocateCleared(obj);
  return obj;
}

}  // namespace

RtObject* NCOCC(std::int8_t intLen, std::int8_t precision, RtObject* obj) {
  return Construct("NCOCC", Limits::kNonNegative, 'P', RtError::BadNumFormat, intLen, precision,
                   obj);
}

RtObject* NCOCCC(char format, std::int8_t intLen, std::int8_t precision, RtObject* obj) {
  return Construct("NCOCCC", Limits::kNonNegative, format, RtError::BadNumFormat, intLen, precision,
                   obj);
}

RtObject* NCOCII(char format, std::int16_t intLen, std::int16_t precision, RtObject* obj) {
  return Construct("NCOCII", Limits::kFullRange, format, RtError::BadNumFormat, intLen, precision,
                   obj);
}

RtObject* NCOII(std::int16_t intLen, std::int16_t precision, RtObject* obj) {
  return Construct("NCOII", Limits::kFullRange, Rt().DefaultFormat, RtError::BadDefaultNumFormat,
                   intLen, precision, obj);
}

// A copy of a lender is a borrower of the same block; any other copy owns a copy of the bytes.
RtObject* NCON(const RtObject* source, RtObject* obj) {
  OperationScope op("NCON");
  obj->Flags = 0;
  obj->IntLen = source->IntLen;
  obj->Precision = source->Precision;
  obj->Storage = nullptr;
  if (IsLent(source)) {
    obj->Flags = source->Flags;
    obj->Storage = source->Storage;
    return obj;
  }
  obj->Flags = source->Flags & rtflags::kFormatZoned;
  if (!HasDigits(source)) {
    RtRaise(RtError::NullInternalPointer);
    return obj;
  }
  const int size = NumStorageSize(obj);
  obj->Storage = AllocateDigitBlock(size);
  if (obj->Storage == nullptr) {
    RtRaise(RtError::OutOfMemory);
    return obj;
  }
  std::memcpy(obj->Storage, source->Storage, static_cast<std::size_t>(size));
  return obj;
}

RtObject* NCL(RtObject* obj) {
  OperationScope op("NCL");
  if (obj->Storage == nullptr) {
    RtRaise(RtError::NullInternalPointer);
    return obj;
  }
  const int size = NumStorageSize(obj);
  if (size == 0) return obj;
  if (IsZoned(obj)) {
    std::memset(obj->Storage, 0xF0, static_cast<std::size_t>(size));
  } else {
    std::memset(obj->Storage, 0x00, static_cast<std::size_t>(size));
    obj->Storage[size - 1] = 0x0F;
  }
  return obj;
}

void NumDestroy(RtObject* obj) {
  if (!IsLent(obj)) FreeDigitBlock(obj->Storage);
  obj->Storage = nullptr;
  obj->Flags = 0;
}

RtObject* NSGP(std::uint8_t* storage, RtObject* obj) {
  OperationScope op("NSGP");
  if (!IsLent(obj)) FreeDigitBlock(obj->Storage);
  obj->Storage = storage;
  obj->Flags =
      static_cast<std::uint8_t>((obj->Flags & ~rtflags::kStorageModeMask) | rtflags::kStorageLent);
  return obj;
}

}  // namespace tarvex
