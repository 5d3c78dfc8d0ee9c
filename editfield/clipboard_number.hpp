// A pasted text read as one number, for a paste that replaces a control's whole value: blanks,
// then fixed texts and a sign, digits with group separators and at most one decimal point, a
// sign and fixed texts again, blanks. A text that reads as one number in only one way is that
// number; any other text (letters the masks do not know, two points, separators out of place,
// a text two masks read differently) is not, and the paste inserts its digits.
//
// The signs are "-" or "+" before or after the digits, parentheses, and the sign texts of a
// mask. The fixed texts are those of this control's mask, of the default attributes, or of the
// masks of the other numbers of the module (so that what one control copies, another takes).
// The separators and the point are this control's, else the default "," and "."; a text whose
// separators are neither is read by those of the other masks, or when it groups its digits with
// one of ".", ",", blank or apostrophe and takes "." or "," as its point (1.234,56 or 1 234,56
// in a control with a decimal point), and only when all those readings agree. So 12,5 in a
// control with a decimal point is not one number unless another mask has a decimal comma.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "host/host_texts.hpp"
#include "text/attributes.hpp"

namespace tarvex {

// The longest pasted text that is read as a number; a longer one is not one number.
inline constexpr std::size_t kPastedNumberTextMax = kWindowTextMax;

struct PastedNumber {
  bool negative = false;
  bool signedText = false;  // the text carries a sign of its own (even a "+")
  bool point = false;       // the text has a decimal point
  // The integer digits without their leading zeros, and the fraction digits as pasted.
  char integer[kPastedNumberTextMax + 1] = {};
  char fraction[kPastedNumberTextMax + 1] = {};
};

// Reads text as one number under the control's own attribute list (null: the defaults) and,
// for fixed texts, the lists of the other numbers. False when it is not one number.
bool ReadPastedNumber(std::string_view text, const AttributeList* own,
                      std::span<const AttributeList* const> others, PastedNumber* number);

}  // namespace tarvex
