/*
 * Turns a control's stored value string and its display attributes into the words to speak.
 * Control::SpokenValue finds the control's entry, the string its record refers to and the
 * attribute list the host makes for it. SpokenValueText then joins sign, leading text, number and
 * trailing text from those two inputs alone, leaving out parts that say nothing.
 */
#include "formhost/spoken_value.hpp"

#include <cstddef>
#include <string>

#include "formhost/form_host.hpp"
#include "host/host_texts.hpp"

namespace tarvex::formhost {

namespace {

bool IsBlank(char ch) {
  return ch == ' ' || ch == '\t';
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back()))
    text.remove_suffix(1);
  return text;
}

// A fixed text says something when it holds more than blanks, sign marks and fill stars.
bool CarriesMeaning(std::string_view text) {
  // "$ " passes because of its "$", while "(" or "**" does not; an empty text answers false.
  for (const char ch : text) {
    if (!IsBlank(ch) && std::string_view("-+()*").find(ch) == std::string_view::npos) return true;
  }
  return false;
}

void AppendWord(std::string& spoken, std::string_view word) {
  // An empty word leaves spoken as it is, so a missing part causes no stray space.
  if (word.empty()) return;
  if (!spoken.empty()) spoken += ' ';
  spoken.append(word);
}

}  // namespace

ControlAttributes::ControlAttributes(std::string_view decimal, std::string_view thousand,
                                     std::string_view mask)
    : list_(NewAttributeList()) {
  // Without a list nothing is parsed, and List() answers the defaults.
  if (list_ == nullptr) return;
  const std::string separators = "[DI" + std::string(decimal) + "][DP" + std::string(decimal) +
                                 "][DV" + std::string(decimal) + "][3S" + std::string(thousand) +
                                 "]";
  ParseAttributeText(list_, separators.c_str());
  const std::string maskText(mask.substr(0, kMaskMax));
  ParseAttributeText(list_, maskText.c_str());
}

std::string SpokenValueText(std::string_view valueText, const AttributeList* attributes) {
  // The sign comes off first because the loop below replaces whatever is not a digit with the
  // display point: under a DP of "," the text "-3013.50" becomes "minus" and "3013,50".
  const bool negative = !valueText.empty() && valueText.front() == '-';
  if (negative) valueText.remove_prefix(1);
  std::string_view point = TrimBlanks(GetAttribute(attributes, Attribute::DP));
  std::string number;
  for (const char ch : valueText) {
    // A display point of blanks alone leaves the value's own point.
    if ((ch >= '0' && ch <= '9') || point.empty()) {
      number += ch;
    } else {
      number.append(point);
    }
  }
  std::string spoken;
  if (negative) spoken = "minus";
  const std::string_view before = GetAttribute(attributes, Attribute::OB);
  const std::string_view after = GetAttribute(attributes, Attribute::OA);
  if (CarriesMeaning(before)) AppendWord(spoken, TrimBlanks(before));
  AppendWord(spoken, number);
  if (CarriesMeaning(after)) AppendWord(spoken, TrimBlanks(after));
  return spoken;
}

std::string Control::SpokenValue() const {
  FormHost& host = *host_;
  FormHost::ControlEntry* entry = host.Entry(handle_);
  if (entry == nullptr) return std::string();
  // A string that is not found counts as an empty value; the fixed texts are still spoken.
  const std::string* value =
      host.strings_.Find(StringField(*entry->properties.Record(), RecordString::ValueString));
  const ControlAttributes attributes = host.AttributesOf(*entry);
  return SpokenValueText(
      value == nullptr ? std::string_view() : std::string_view(*value).substr(0, kValueStringMax),
      attributes.List());
}

}  // namespace tarvex::formhost
