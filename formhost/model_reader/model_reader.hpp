// Decodes the module's model records from its data segment bytes into what a host needs to
// know about the control: class, CtlData size, properties and events.
//
// The reader trusts nothing in the bytes: every offset, text and list is checked against the
// segment, and a record that cannot be read whole is reported, never half-used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/model_tables/model_tables.hpp"

namespace tarvex::formhost {

inline constexpr std::size_t kModelTextLimit = 127;     // characters of any text a record names
inline constexpr std::size_t kModelListLimit = 255;     // entries before a list's closing 0
inline constexpr std::size_t kModelInfoListLimit = 16;  // models in one information record
inline constexpr std::size_t kEventParamLimit = 8;

struct PropertyDescription {
  std::uint16_t index = 0;
  std::uint16_t standardCode = 0;  // the host standard code; 0 for the control's own
  std::uint16_t recordOffset = 0;  // of the property-information record; 0 for a standard one
  std::string name;                // empty for a standard property
  std::uint32_t flags = 0;
  std::uint8_t dataType = 0;  // the low byte of flags
  std::uint8_t dataOffset = 0;
  std::uint8_t bitInfo = 0;
  std::uint32_t defaultValue = 0;
  std::vector<std::string> enumTexts;  // enumMax + 1 texts, or none
  std::uint8_t enumMax = 0;

  bool IsStandard() const { return standardCode != 0; }
  bool Has(std::uint32_t flag) const { return (flags & flag) == flag; }
  // The data type as the model's enumeration (a code outside it compares equal to none).
  model::PropertyType Type() const { return static_cast<model::PropertyType>(dataType); }
};

struct EventDescription {
  std::uint16_t index = 0;
  std::uint16_t standardCode = 0;  // 0 for the control's own
  std::uint16_t recordOffset = 0;
  std::string name;
  std::uint16_t paramCount = 0;
  std::uint16_t paramWords = 0;
  std::vector<std::uint16_t> paramTypes;  // one code per parameter, first parameter first
  std::string profile;
  std::uint32_t flags = 0;

  bool IsStandard() const { return standardCode != 0; }
};

struct ModelDescription {
  std::uint32_t pointer = 0;  // the far pointer the model was read from
  std::uint16_t hostVersion = 0;
  std::uint32_t modelFlags = 0;
  std::uint32_t controlProc = 0;  // export id
  std::uint16_t classStyle = 0;
  std::uint32_t windowStyle = 0;
  std::uint16_t ctlDataSize = 0;
  std::uint16_t pictureId = 0;
  std::string defaultName;
  std::string className;
  std::string parentClass;
  std::uint8_t defaultProperty = 0;
  std::uint8_t defaultEvent = 0;
  std::uint8_t valueProperty = 0;               // 0xFF: none
  std::vector<PropertyDescription> properties;  // by index
  std::vector<EventDescription> events;         // by index

  bool HasValueProperty() const { return valueProperty != 0xFF; }
  // The control's own property or event of that name (exact match); null when none.
  const PropertyDescription* FindProperty(std::string_view name) const;
  const EventDescription* FindEvent(std::string_view name) const;
  // The first standard property or event with that host code; null when none.
  const PropertyDescription* FindStandardProperty(std::uint16_t code) const;
  const EventDescription* FindStandardEvent(std::uint16_t code) const;
};

struct ModelInfoDescription {
  std::uint16_t hostVersion = 0;
  std::vector<std::uint32_t> models;  // far pointers, in list order
};

template <typename T>
struct ReadResult {
  std::optional<T> value;
  std::string error;  // why nothing was read; empty on success

  explicit operator bool() const { return value.has_value(); }
};

// The model-information record a far pointer names (as the model query returns it).
ReadResult<ModelInfoDescription> ReadModelInfo(std::span<const std::uint8_t> segment,
                                               std::uint32_t infoPointer);

// The model record a far pointer names, with its property and event lists.
ReadResult<ModelDescription> ReadModel(std::span<const std::uint8_t> segment,
                                       std::uint32_t modelPointer);

// The model-information record and the first model of its list: what a host learns from the
// answer to its model query.
ReadResult<ModelDescription> LearnModel(std::span<const std::uint8_t> segment,
                                        std::uint32_t infoPointer);

// The names our host gives the standard properties and events whose meaning it knows; empty
// for every other code.
std::string_view StandardPropertyName(std::uint16_t code);
std::string_view StandardEventName(std::uint16_t code);

// "String", "Integer", "Boolean", "Color", "Enumeration"; "?" for any other code.
std::string_view PropertyTypeName(std::uint8_t dataType);
// "String", "Integer"; "?" for any other code.
std::string_view EventParamTypeName(std::uint16_t code);

// The property sheet and event list as a design environment would list them; plain text,
// one entry a line, the same bytes for the same model.
std::string DescribeModel(const ModelDescription& model);

}  // namespace tarvex::formhost
