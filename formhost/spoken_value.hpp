// The text a screen reader speaks for a control's value: "minus" for a negative, whatever the
// display makes of the sign (a minus, parentheses, a trailing minus, CR), the value's digits
// with the decimal point the display shows, and the fixed texts of the display that say what
// the number is (a currency sign, a unit). Grouping, fill and the sign's marks are left out.
#pragma once

#include <string>
#include <string_view>

#include "text/attributes.hpp"

namespace tarvex::formhost {

// An attribute list as a control's number has it: the profile's decimal and thousands
// separators, then the mask. Freed with the object.
class ControlAttributes {
 public:
  ControlAttributes(std::string_view decimal, std::string_view thousand, std::string_view mask);
  ~ControlAttributes() { FreeAttributeList(list_); }
  ControlAttributes(const ControlAttributes&) = delete;
  ControlAttributes& operator=(const ControlAttributes&) = delete;
  // The defaults when the list could not be made.
  const AttributeList* List() const { return list_ != nullptr ? list_ : DefaultAttributeList(); }

 private:
  AttributeList* list_;
};

// valueText is a ValueString (an optional "-", digits, the DV point and fraction digits).
// For example "-3013.50" under [OB$ ] speaks "minus $ 3013.50".
std::string SpokenValueText(std::string_view valueText, const AttributeList* attributes);

}  // namespace tarvex::formhost
