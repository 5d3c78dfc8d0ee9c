/*
 * Keeps one table of number slots, indexed by NumID, and owns the heap objects the slots point to.
 * NewScalar and NewArray construct each object inside an allocated block, and the matching destroy
 * function ends it. SlotCheck turns a NumID into an error code, while releasing a slot also clears
 * the mark that makes NumID 0 report RegistryFull.
 */
#include "registry/number_registry.hpp"

#include <new>
#include <type_traits>

#include "engine/allocation.hpp"

namespace tarvex {

NumberRegistry& Registry() {
  static NumberRegistry registry{};
  return registry;
}

// Releases first, because the assignment overwrites the slot pointers and attached blocks would
// leak.
void ResetNumberRegistry() {
  ReleaseAllSlots();
  Registry() = NumberRegistry{};
}

NumberSlot* SlotAt(int numId) {
  if (numId < 0 || numId > kMaxNumID) return nullptr;
  return &Registry().slots[numId];
}

// Range tests precede the indexing. If the slot has a scalar but no array, arrayDimension 2 gives
// NoArray, while 0 goes on to the attributes test.
CtlError SlotCheck(std::int16_t numId, std::int16_t arrayDimension) {
  if (numId == 0) return Registry().registryFull == 1 ? CtlError::RegistryFull : CtlError::None;
  if (numId < 0) return CtlError::NumIDNotPositive;
  if (numId > kMaxNumID) return CtlError::NumIDTooHigh;
  const NumberSlot& slot = Registry().slots[numId];
  if (slot.scalar == nullptr) return CtlError::NoScalar;
  if (arrayDimension > 0 && slot.array == nullptr) return CtlError::NoArray;
  if (slot.attributes == nullptr) return CtlError::NoAttributes;
  return CtlError::None;
}

namespace {

// The objects are trivially destructible: freeing the block ends them.
template <typename T>
T* NewObject() {
  static_assert(std::is_trivially_destructible_v<T>);
  void* place = AllocateBlock(sizeof(T));
  return place != nullptr ? new (place) T{} : nullptr;
}

}  // namespace

RtObject* NewScalar() {
  return NewObject<RtObject>();
}

RtArray* NewArray() {
  return NewObject<RtArray>();
}

// NumDestroy works on the object, so it must run before FreeBlock.
void DestroyScalar(RtObject* number) {
  if (number == nullptr) return;
  NumDestroy(number);
  FreeBlock(number);
}

void DestroyArray(RtArray* array) {
  if (array == nullptr) return;
  ADE(array);
  FreeBlock(array);
}

namespace {

void ReleaseObjects(NumberSlot& slot) {
  DestroyScalar(slot.scalar);
  DestroyArray(slot.array);
  FreeAttributeList(slot.attributes);
  DestroyScalar(slot.remainder);
  // Nulled so that a repeated release cannot free the same blocks twice.
  slot.scalar = nullptr;
  slot.array = nullptr;
  slot.attributes = nullptr;
  slot.remainder = nullptr;
  slot.SlotFlags = 0;
}

}  // namespace

void ReleaseSlot(int numId) {
  NumberSlot* slot = SlotAt(numId);
  if (slot == nullptr) return;
  ReleaseObjects(*slot);
  Registry().registryFull = 0;
}

void ReleaseAllSlots() {
  for (NumberSlot& slot : Registry().slots)
    ReleaseObjects(slot);
}

// Only the first character of DV counts: ",x" gives ',' and an empty text gives '.'.
char ValueDecimalChar(const NumberSlot& slot) {
  const char* dv = GetAttribute(slot.attributes, Attribute::DV);
  return dv[0] != '\0' ? dv[0] : '.';
}

}  // namespace tarvex
