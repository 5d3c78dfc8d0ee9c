// The block a data source control and a bound control exchange (HostMsgDataAvailable,
// HostMsgDataRequest, HostMsgDataGet, HostMsgDataPut): byte-exact, little-endian. Only the named
// fields are read or written; the others stay as they are.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/handles.hpp"

namespace tarvex {

#pragma pack(push, 1)
struct DataAccessBlock {
  std::uint16_t unused0;
  std::uint16_t OperationCode;  // on HostMsgDataAvailable: 0x52, 0x48, 0x4D mean nothing to load
  ControlHandle DataSource;     // target of the bound control's requests
  ControlHandle BoundControl;   // whose ValueString receives a loaded value
  HostString FieldName;
  std::uint16_t unused16;
  std::uint16_t RequestKind;  // 2: the field's type; 1: the field's value
  std::uint8_t unused20[6];
  std::uint32_t Answer;  // a type code in the low 16 bits, or a HostString value
};
#pragma pack(pop)

static_assert(sizeof(DataAccessBlock) == 30);
static_assert(offsetof(DataAccessBlock, OperationCode) == 2);
static_assert(offsetof(DataAccessBlock, DataSource) == 4);
static_assert(offsetof(DataAccessBlock, BoundControl) == 8);
static_assert(offsetof(DataAccessBlock, FieldName) == 12);
static_assert(offsetof(DataAccessBlock, RequestKind) == 18);
static_assert(offsetof(DataAccessBlock, Answer) == 26);

inline constexpr std::uint16_t kDataRequestType = 2;
inline constexpr std::uint16_t kDataRequestValue = 1;

}  // namespace tarvex
