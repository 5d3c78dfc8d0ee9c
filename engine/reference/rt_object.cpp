#include "engine/reference/rt_object.hpp"

#include <cstring>

#include "engine/reference/assign.hpp"
#include "engine/reference/digits.hpp"
#include "engine/rt_state.hpp"
#include "engine/work_rows.hpp"

namespace tarvex::reference {

namespace digits {

void Store(RtObject* t, const int* window, std::uint8_t sign) {
  const int tot = TotLen(t);
  std::uint8_t* out = t->Storage;
  sign &= 0x0F;
  if (IsZoned(t)) {
    for (int i = 0; i < tot; ++i)
      out[i] = static_cast<std::uint8_t>(0xF0 | (window[i] & 0x0F));
    out[tot - 1] = static_cast<std::uint8_t>((sign << 4) | (window[tot - 1] & 0x0F));
    return;
  }
  if (!IsPacked(t)) return;
  // Right to left: the last byte holds the last digit and the sign; an even count leaves the
  // first byte's high nibble as a pad 0.
  const int size = tot / 2 + 1;
  int d = tot - 1;
  out[size - 1] = static_cast<std::uint8_t>(((window[d--] & 0x0F) << 4) | sign);
  for (int b = size - 2; b >= 0; --b) {
    const int low = window[d--] & 0x0F;
    const int high = d >= 0 ? window[d--] & 0x0F : 0;
    out[b] = static_cast<std::uint8_t>((high << 4) | low);
  }
}

}  // namespace digits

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

// Packed, with the source assigned by NASN instead of cleared.
RtObject* NCOCCN(std::int8_t intLen, std::int8_t precision, const RtObject* source, RtObject* obj) {
  OperationScope op("NCOCCN");
  obj->Flags = 0;
  obj->Storage = nullptr;
  int i = intLen, p = precision;
  ClampAttributes(Limits::kNonNegative, i, p);
  obj->IntLen = static_cast<std::int8_t>(i);
  obj->Precision = static_cast<std::int8_t>(p);
  obj->Storage = AllocateDigitBlock(NumStorageSize(obj));
  if (obj->Storage == nullptr) {
    RtRaise(RtError::OutOfMemory);
    return obj;
  }
  // Start from zero so that a source without storage leaves a defined value.
  NCL(obj);
  NASN(source, obj);
  return obj;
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

namespace {

enum class Attribute { kIntLen, kPrecision };

// Changes one attribute through a temporary of the new shape; on any refusal or failed
// assignment the object keeps its attributes, value and block.
RtObject* ChangeAttribute(const char* mnemonic, Attribute which, int newValue, RtObject* obj) {
  OperationScope op(mnemonic);
  const int current = which == Attribute::kIntLen ? obj->IntLen : obj->Precision;
  if (newValue == current) return obj;
  if (obj->Storage == nullptr) {
    RtRaise(RtError::NullInternalPointer);
    return obj;
  }
  if ((obj->Flags & rtflags::kChangeLockMask) != 0 || IsLent(obj)) {
    RtRaise(RtError::AttributeChangeNotAllowed);
    return obj;
  }
  if (newValue < 0 || newValue > 37) {
    RtRaise(which == Attribute::kIntLen ? RtError::BadNumIntLen : RtError::BadNumPrecision);
    return obj;
  }
  const int newIntLen = which == Attribute::kIntLen ? newValue : obj->IntLen;
  const int newPrecision = which == Attribute::kPrecision ? newValue : obj->Precision;
  if (newIntLen + newPrecision == 0 || newIntLen + newPrecision > kMaxTotLen) {
    RtRaise(RtError::BadNumTotLen);
    return obj;
  }
  if (!HasDigits(obj)) {
    RtRaise(RtError::NullInternalPointer);
    return obj;
  }
  RtObject temp;
  NCOCII(IsZoned(obj) ? 'Z' : 'P', static_cast<std::int16_t>(newIntLen),
         static_cast<std::int16_t>(newPrecision), &temp);
  if (temp.Storage == nullptr) {
    NumDestroy(&temp);
    return obj;
  }
  // Only a shrinking integer part under the overflow check, or a rounding carry, can fail.
  RtState& s = Rt();
  const bool watch =
      which == Attribute::kPrecision || (newIntLen < obj->IntLen && s.OverflowCheck == 1);
  const std::uint16_t saved = s.LastError;
  if (watch) s.LastError = 0;
  NASN(obj, &temp);
  if (watch) {
    if (s.LastError != 0) {
      NumDestroy(&temp);
      return obj;
    }
    s.LastError = saved;
  }
  std::uint8_t* oldStorage = obj->Storage;
  obj->IntLen = static_cast<std::int8_t>(newIntLen);
  obj->Precision = static_cast<std::int8_t>(newPrecision);
  obj->Storage = temp.Storage;
  temp.Storage = oldStorage;
  NumDestroy(&temp);
  return obj;
}

}  // namespace

RtObject* NTII(std::int16_t newIntLen, RtObject* obj) {
  return ChangeAttribute("NTII", Attribute::kIntLen, newIntLen, obj);
}

RtObject* NTPI(std::int16_t newPrecision, RtObject* obj) {
  return ChangeAttribute("NTPI", Attribute::kPrecision, newPrecision, obj);
}

}  // namespace tarvex::reference
