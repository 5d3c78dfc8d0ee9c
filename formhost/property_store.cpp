/*
 * Keeps one control's property values and converts them between a program's numbers and texts and
 * the module's little-endian words, longs and string handles. The model's own properties lie at
 * offsets in a zeroed byte record, where a string is a 4-byte HostString; standard properties live
 * in a map by code. KindOf settles how a value is read and how wide it is, and ValueAt refuses
 * offsets outside the record. On a property read, WriteReply makes a string handle for the reader
 * and ValueFromReply takes it out of the table again.
 */
#include "formhost/property_store.hpp"

#include <algorithm>
#include <cstring>
#include <span>

#include "formhost/host_errors.hpp"
#include "host/little_endian.hpp"
#include "host/messages.hpp"

namespace tarvex::formhost {

namespace {

using model::PropertyType;

// What the host knows of its standard properties: their kind and starting value.
struct StandardProperty {
  std::uint16_t code;
  PropertyKind kind;
  PropertyValue initial;
};

// The number after Enumeration is the highest value allowed, so the border style is 0 or 1.
const StandardProperty kStandardProperties[] = {
    {model::kStdPropBackColor, {PropertyType::Color}, std::int64_t{kColorWindow}},
    {model::kStdPropForeColor, {PropertyType::Color}, std::int64_t{kColorWindowText}},
    {model::kStdPropBorderStyle, {PropertyType::Enumeration, 1}, std::int64_t{0}},
    {model::kStdPropText, {PropertyType::String}, std::string()},
    {model::kStdPropDataField, {PropertyType::String}, std::string()},
};

// The host's entry for a standard property; null for a code it has none for (an integer that
// starts at 0). Found in place: an entry holds a value that is costly to copy.
const StandardProperty* FindStandard(std::uint16_t code) {
  for (const StandardProperty& s : kStandardProperties) {
    if (s.code == code) return &s;
  }
  return nullptr;
}

PropertyKind StandardKind(std::uint16_t code) {
  const StandardProperty* s = FindStandard(code);
  return s == nullptr ? PropertyKind{PropertyType::Integer} : s->kind;
}

PropertyValue StandardInitial(std::uint16_t code) {
  const StandardProperty* s = FindStandard(code);
  return s == nullptr ? PropertyValue{std::int64_t{0}} : s->initial;
}

std::size_t Width(PropertyType type) {
  return model::PropertyTypeWidth(static_cast<std::uint8_t>(type));
}

// Writes the low byte first and drops what exceeds the width: 0x12345678 in 2 bytes becomes 78 56.
// A width of 0 writes nothing, and the width must not exceed 4, the size of the value shifted.
void WriteLE(std::uint8_t* at, std::uint32_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i)
    at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t Read32(const std::uint8_t* at) {
  return LittleEndian32(std::span(at, 4), 0);
}

std::uint16_t Read16(const std::uint8_t* at) {
  return LittleEndian16(std::span(at, 2), 0);
}

}  // namespace

PropertyKind KindOf(const PropertyDescription& property) {
  if (property.IsStandard()) return StandardKind(property.standardCode);
  return {property.Type(), property.enumMax};
}

// A refused value leaves both *text and *argument as they were, because each is written only after
// the checks.
int ArgumentForSet(PropertyKind kind, const PropertyValue& value, std::string* text,
                   LongParam* argument) {
  if (kind.type == PropertyType::String) {
    const std::string* given = std::get_if<std::string>(&value);
    if (given == nullptr) return kErrInvalidPropertyValue;
    if (given->size() > kMaxHostString) return kErrOutOfMemory;
    *text = *given;
    *argument = PointerParam(text->c_str());
    return 0;
  }
  const std::int64_t* number = std::get_if<std::int64_t>(&value);
  if (number == nullptr) return kErrInvalidPropertyValue;
  std::int64_t v = *number;
  switch (kind.type) {
    case PropertyType::Integer:
      if (v < -32768 || v > 32767) return kErrOverflow;
      // Through 16 bits, so that a negative number does not fill the upper word: -1 becomes
      // 0x0000FFFF.
      v = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
      break;
    case PropertyType::Boolean:
      v = v != 0 ? 0xFFFF : 0;  // True is -1
      break;
    case PropertyType::Enumeration:
      // enumMax is itself allowed: with 1, the values 0 and 1 pass and 2 is refused.
      if (v < 0 || v > kind.enumMax) return kErrInvalidPropertyValue;
      break;
    case PropertyType::Color:
      // Colours are unsigned 32-bit numbers, so one with its top bit set must come as a positive
      // number.
      if (v < 0 || v > 0xFFFFFFFFll) return kErrInvalidPropertyValue;
      break;
    default:
      return kErrInvalidPropertyValue;
  }
  *argument = static_cast<LongParam>(v);
  return 0;
}

PropertyValue ValueFromReply(PropertyKind kind, const std::uint8_t* reply,
                             HostStringTable& strings) {
  switch (kind.type) {
    case PropertyType::String:
      // Take removes the handle from the table, so a reply can be converted only once.
      return strings.Take(Read32(reply));
    case PropertyType::Color:
      return std::int64_t{Read32(reply)};
    case PropertyType::Enumeration:
      return std::int64_t{Read16(reply)};
    default:
      // Integers and Booleans are signed words: 0xFFFF reads as -1, which is True for a Boolean.
      // Enumerations above stay unsigned.
      return std::int64_t{static_cast<std::int16_t>(Read16(reply))};
  }
}

// The record is at least as large as CtlData, since Record hands it out as one, while offsets are
// still checked against the size the model declares. size_ must stay declared before record_ in
// the class, because members are initialized in that order and record_ is allocated from it.
PropertyStore::PropertyStore(const ModelDescription& model, ControlHandle owner,
                             HostStringTable& strings)
    : owner_(owner),
      strings_(strings),
      declaredSize_(model.ctlDataSize),
      size_(std::max<std::size_t>(model.ctlDataSize, sizeof(CtlData))),
      record_(std::make_unique<std::uint8_t[]>(size_)) {
  std::fill_n(record_.get(), size_, std::uint8_t{0});
  for (const PropertyDescription& p : model.properties) {
    if (p.IsStandard()) {
      standard_[p.standardCode] = StandardInitial(p.standardCode);
      continue;
    }
    // A string's default is no string; only values are written.
    std::uint8_t* at = ValueAt(p);
    if (at == nullptr || KindOf(p).type == PropertyType::String) continue;
    WriteLE(at, p.defaultValue, Width(KindOf(p).type));
  }
}

// The old block is freed at the end, so a pointer got from Record or ValueAt before this call must
// not be used after it.
void PropertyStore::MoveRecord() {
  auto moved = std::make_unique<std::uint8_t[]>(size_);
  std::memcpy(moved.get(), record_.get(), size_);
  record_ = std::move(moved);
}

std::uint8_t* PropertyStore::ValueAt(const PropertyDescription& property) {
  if (property.IsStandard()) return nullptr;  // kept by the host, not in the record
  const std::size_t width = Width(KindOf(property).type);
  // The value may end exactly at the declared size: in a record of 40 bytes, a 2-byte value fits
  // at offset 38 but not at 39.
  if (width == 0 || property.dataOffset + width > declaredSize_) return nullptr;
  return record_.get() + property.dataOffset;
}

void PropertyStore::StoreAtOffset(const PropertyDescription& property, LongParam value) {
  std::uint8_t* at = ValueAt(property);
  if (at == nullptr) return;
  const PropertyType type = KindOf(property).type;
  if (type == PropertyType::String) {
    // The old handle is kept until the new string has been made, so value may still point at the
    // text being replaced.
    const HostString old = Read32(at);
    WriteLE(at, strings_.Create(BoundedView(ParamPointer<const char>(value)), owner_), 4);
    // The host replaces the string it stored; the one it replaces is gone.
    if (old != 0) strings_.Take(old);
  } else {
    WriteLE(at, Low32(value), Width(type));
  }
}

void PropertyStore::ReadFromOffset(const PropertyDescription& property, void* destination) {
  const std::uint8_t* at = ValueAt(property);
  if (at == nullptr || destination == nullptr) return;
  const PropertyKind kind = KindOf(property);
  if (kind.type == PropertyType::String) {
    // The reader gets a handle of its own and the record keeps the stored one. A stored 0, meaning
    // no string yet, reads as an empty text.
    const std::string* text = strings_.Find(Read32(at));
    WriteReply(kind, text == nullptr ? std::string() : *text, destination);
  } else {
    // The record already holds the bytes in the order and width of a reply, so they are copied
    // unchanged.
    std::memcpy(destination, at, Width(kind.type));
  }
}

int PropertyStore::StoreSaved(const PropertyDescription& property, const PropertyValue& value) {
  if (property.IsStandard()) {
    standard_[property.standardCode] = value;
    return 0;
  }
  if (!property.Has(model::kPropSaved)) return kErrInvalidPropertyValue;
  if (KindOf(property).type == PropertyType::String) {
    const std::string* text = std::get_if<std::string>(&value);
    if (text == nullptr) return kErrInvalidPropertyValue;
    // The text is needed only during this call, as a new HostString is made from it.
    StoreAtOffset(property, PointerParam(text->c_str()));
  } else {
    const std::int64_t* number = std::get_if<std::int64_t>(&value);
    if (number == nullptr) return kErrInvalidPropertyValue;
    StoreAtOffset(property, static_cast<LongParam>(*number));
  }
  return 0;
}

void PropertyStore::ReadDefault(const PropertyDescription& property, void* destination) {
  const PropertyKind kind = KindOf(property);
  if (kind.type == PropertyType::String) {
    // Goes through WriteReply so that the reader gets a handle from the string table, as for any
    // other string it reads.
    WriteReply(kind, std::string(), destination);
  } else {
    WriteReply(kind, std::int64_t{property.defaultValue}, destination);
  }
}

const PropertyValue& PropertyStore::Standard(std::uint16_t code) {
  // A code not yet in the map is added with the integer 0, the variant's first alternative, which
  // is why this method is not const. The reference stays valid as the map grows and shows later
  // changes of the value.
  return standard_[code];
}

const std::string* PropertyStore::StandardText(std::uint16_t code) const {
  // Searches without adding an entry; a code that is missing and one that holds a number both
  // answer null.
  auto it = standard_.find(code);
  return it == standard_.end() ? nullptr : std::get_if<std::string>(&it->second);
}

const PropertyValue& PropertyStore::SetStandardArgument(const PropertyDescription& property,
                                                        LongParam value) {
  PropertyValue& stored = standard_[property.standardCode];
  switch (KindOf(property).type) {
    case PropertyType::String:
      // Into the stored text where there is one: its buffer is reused.
      if (std::string* text = std::get_if<std::string>(&stored)) {
        const char* given = ParamPointer<const char>(value);
        if (given == nullptr) {
          text->clear();
        } else {
          // The length is bounded, so a text without a terminator is cut at kMaxHostString and not
          // read further.
          text->assign(given, strnlen(given, kMaxHostString));
        }
      } else {
        stored = BoundedText(ParamPointer<const char>(value));
      }
      break;
    case PropertyType::Color:
      // Kept unsigned, unlike the word below, where 0xFFFF is stored as -1.
      stored = std::int64_t{Low32(value)};
      break;
    default:
      stored = std::int64_t{static_cast<std::int16_t>(LowWord(value))};
      break;
  }
  return stored;
}

void PropertyStore::WriteReply(PropertyKind kind, const PropertyValue& value, void* destination) {
  auto* out = static_cast<std::uint8_t*>(destination);
  if (kind.type == PropertyType::String) {
    const std::string* text = std::get_if<std::string>(&value);
    // A value that does not fit the kind still gives a complete reply: an empty string here, 0 for
    // a number below.
    WriteLE(out, strings_.Create(text == nullptr ? std::string_view() : *text, owner_), 4);
    return;
  }
  const std::int64_t* number = std::get_if<std::int64_t>(&value);
  // Cut to 32 bits first and then to the type's width, so -1 in 2 bytes is written as FF FF.
  WriteLE(out, number == nullptr ? 0 : static_cast<std::uint32_t>(*number), Width(kind.type));
}

}  // namespace tarvex::formhost
