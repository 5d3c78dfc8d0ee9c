// CtlData: the per-control instance record. The host allocates it with the size the model
// declares and reads and writes property values in it at the offsets of the property table,
// so the layout is an interface and is byte-exact (packed, little-endian).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "host/handles.hpp"

namespace tarvex {

static_assert(std::endian::native == std::endian::little,
              "CtlData fields are read in place as little-endian values");

#pragma pack(push, 1)
struct CtlData {
  std::int16_t AutoRefresh;  // boolean
  std::int16_t NumID;        // slot of this control's number; 0 = none
  std::int16_t DigitsBeforeDP;
  std::int16_t DigitsAfterDP;
  std::int16_t ArrayDimension;  // element count; 0 = scalar
  std::int16_t ArrayBase;
  HostString ValueString;
  HostString Mask;
  HostString Operation;
  std::int16_t ArrayElement;
  std::int16_t NumID1;
  std::int16_t NumID2;
  std::int16_t Round;          // boolean
  std::int16_t CompareResult;  // boolean
  std::int16_t OverflowError;  // boolean, withdrawn
  std::int16_t FirstPass;      // boolean
  HostString About;            // the "(About)" entry's text
  std::int16_t SelStart;
  std::int16_t SelLength;
  HostString SelText;
  std::int16_t EditProtect;  // boolean
  HostColor ActiveBackColor;
  std::uint16_t OverflowKey;   // enumeration 0..5
  std::uint16_t OverflowCode;  // enumeration 0..5
  std::uint16_t TextHeap;      // memory block of the edit window's text; 0 = none
  HostString ParmString;
  std::uint16_t Appearance;  // 0 flat, 1 three-dimensional
  std::uint16_t ValueError;  // enumeration 0..3
  std::uint16_t ParmError;   // enumeration 0..3
};
#pragma pack(pop)

inline constexpr std::size_t kCtlDataSize = 72;

// NumID, NumID1 and NumID2 name a slot of the number registry, 1 to kMaxNumID.
inline constexpr int kMaxNumID = 20;

static_assert(sizeof(CtlData) == kCtlDataSize);
static_assert(alignof(CtlData) == 1);
static_assert(offsetof(CtlData, AutoRefresh) == 0);
static_assert(offsetof(CtlData, NumID) == 2);
static_assert(offsetof(CtlData, DigitsBeforeDP) == 4);
static_assert(offsetof(CtlData, DigitsAfterDP) == 6);
static_assert(offsetof(CtlData, ArrayDimension) == 8);
static_assert(offsetof(CtlData, ArrayBase) == 10);
static_assert(offsetof(CtlData, ValueString) == 12);
static_assert(offsetof(CtlData, Mask) == 16);
static_assert(offsetof(CtlData, Operation) == 20);
static_assert(offsetof(CtlData, ArrayElement) == 24);
static_assert(offsetof(CtlData, NumID1) == 26);
static_assert(offsetof(CtlData, NumID2) == 28);
static_assert(offsetof(CtlData, Round) == 30);
static_assert(offsetof(CtlData, CompareResult) == 32);
static_assert(offsetof(CtlData, OverflowError) == 34);
static_assert(offsetof(CtlData, FirstPass) == 36);
static_assert(offsetof(CtlData, About) == 38);
static_assert(offsetof(CtlData, SelStart) == 42);
static_assert(offsetof(CtlData, SelLength) == 44);
static_assert(offsetof(CtlData, SelText) == 46);
static_assert(offsetof(CtlData, EditProtect) == 50);
static_assert(offsetof(CtlData, ActiveBackColor) == 52);
static_assert(offsetof(CtlData, OverflowKey) == 56);
static_assert(offsetof(CtlData, OverflowCode) == 58);
static_assert(offsetof(CtlData, TextHeap) == 60);
static_assert(offsetof(CtlData, ParmString) == 62);
static_assert(offsetof(CtlData, Appearance) == 66);
static_assert(offsetof(CtlData, ValueError) == 68);
static_assert(offsetof(CtlData, ParmError) == 70);

}  // namespace tarvex
