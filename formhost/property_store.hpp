// Each control's property values as the host keeps them: the control's record (CtlData, then
// the data the model places after it) with values at their offsets, and the standard properties
// the host keeps itself. Also the conversions between a program's values and the words, longs
// and strings of the model's property types.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "formhost/host_strings.hpp"
#include "formhost/model_reader/model_reader.hpp"
#include "host/ctl_data.hpp"
#include "host/handles.hpp"
#include "host/model_tables/model_tables.hpp"

namespace tarvex::formhost {

// A property value as programs see it: numbers (integers, booleans, enumerations, colours) or
// a text.
using PropertyValue = std::variant<std::int64_t, std::string>;

// Saved property values of a control, by property name, as a saved form holds them.
using SavedProperties = std::vector<std::pair<std::string, PropertyValue>>;

// The type of a property's values: the model's for the control's own properties, the host's
// for a standard one. enumMax bounds an enumeration.
struct PropertyKind {
  model::PropertyType type = model::PropertyType::Integer;
  std::uint8_t enumMax = 0;
};
PropertyKind KindOf(const PropertyDescription& property);

// The argument a property set passes for a program's value: a number as the word or long of its
// type, a text as a pointer to *text, which the caller keeps alive across the set. Answers 0, or
// the host error that refuses the value.
int ArgumentForSet(PropertyKind kind, const PropertyValue& value, std::string* text,
                   LongParam* argument);

// The value a property read left in reply (the bytes of its type); a string's HostString is
// released from strings.
PropertyValue ValueFromReply(PropertyKind kind, const std::uint8_t* reply,
                             HostStringTable& strings);

class PropertyStore {
 public:
  // A zeroed record holding the model's defaults, and the standard properties' initial values.
  PropertyStore(const ModelDescription& model, ControlHandle owner, HostStringTable& strings);

  CtlData* Record() { return reinterpret_cast<CtlData*>(record_.get()); }
  // Gives the record a new address, as the host may between any two calls of the module.
  void MoveRecord();

  // Stores a value at the property's offset: a number in its type's width, a string as a new
  // HostString of the text value points at (the string it replaces is released).
  void StoreAtOffset(const PropertyDescription& property, LongParam value);
  // The value at the property's offset into destination; a string as a new HostString.
  void ReadFromOffset(const PropertyDescription& property, void* destination);
  // A value of a saved form, stored as the host loads it: 0, or the host error refusing it (a
  // property that is not saved, a value of the wrong kind).
  int StoreSaved(const PropertyDescription& property, const PropertyValue& value);
  // The model's default of the property into destination; a string's is an empty HostString.
  void ReadDefault(const PropertyDescription& property, void* destination);

  // The host-kept value of a standard property.
  const PropertyValue& Standard(std::uint16_t code);
  // The host-kept text of a standard property; null when it holds no text.
  const std::string* StandardText(std::uint16_t code) const;
  void SetStandard(std::uint16_t code, PropertyValue value) { standard_[code] = std::move(value); }
  // Stores the module's argument of a set of a standard property, read by the property's type;
  // the value the property now holds.
  const PropertyValue& SetStandardArgument(const PropertyDescription& property, LongParam value);
  // A value of the kind into destination, as a property read answers it: a string as a new
  // HostString, a number in its type's width.
  void WriteReply(PropertyKind kind, const PropertyValue& value, void* destination);

 private:
  // Where the property's value lies in the record; null for a standard property and for one the
  // model places outside the record.
  std::uint8_t* ValueAt(const PropertyDescription& property);

  ControlHandle owner_;
  HostStringTable& strings_;
  std::size_t declaredSize_;  // the model's CtlData size: the bound of every offset
  std::size_t size_;          // never smaller than the record the module works on
  std::unique_ptr<std::uint8_t[]> record_;
  std::map<std::uint16_t, PropertyValue> standard_;
};

}  // namespace tarvex::formhost
