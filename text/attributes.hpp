// The attribute list of a number: fourteen short texts that decide how the number is shown
// (sign texts, decimal point, grouping, leading-zero fill, fixed texts) and which characters
// stand for the decimal point when typed and in value texts. An AttributeText such as
// "[NB-][3S,]" sets them; it is also the syntax of the control's Mask.
//
// Invariants kept by SetAttribute: DI and DV are exactly one character, DP is never empty, the
// four sign texts NA, NB, PA, PB are never all empty, and no stored text holds a digit or a
// bracket or is longer than 31 characters.
#pragma once

#include <cstdint>

namespace tarvex {

// Attribute numbers, in storage order. The keys "3S" and "4S" are Group3 and Group4.
enum class Attribute : int {
  NA = 1,  // after the digits of a negative number
  NB,      // before the digits of a negative number
  PA,      // after the digits of a positive number
  PB,      // before the digits of a positive number
  DP,      // decimal point of the display text
  DI,      // the character typed for the decimal point
  DV,      // the decimal point of value texts
  Group3,  // "3S": separator before each group of three integer digits
  ZL,      // written in place of each leading zero of the integer part
  OA,      // fixed text at the end of the display text
  OB,      // fixed text at the start of the display text
  ZB,      // before the digits of a zero number
  ZA,      // after the digits of a zero number
  Group4,  // "4S": separator before each group of four integer digits
};

inline constexpr int kAttributeCount = 14;
inline constexpr int kAttributeValueMax = 31;
// Fourteen texts of at most 31 characters, each with its terminator.
inline constexpr int kAttributeBlockMax = kAttributeCount * (kAttributeValueMax + 1);
// The block of the defaults: "", "-", "", "", ".", ".", ".", ",", and six empty texts.
inline constexpr int kDefaultAttributeBlockSize = 19;

// The fourteen texts lie back to back in Block, each followed by a zero byte, in the order of
// Attribute. Replacing a text replaces the block; the list itself stays where it is.
struct AttributeList {
  char* Block;
  int BlockSize;
  // Where each text starts in Block, kept in step with it so that a lookup does not walk the
  // block (texts 1..14 at Offsets[0..13]).
  std::uint16_t Offsets[kAttributeCount];
};

// A list holding the defaults; null after Out of Memory (reported to the engine state).
AttributeList* NewAttributeList();
void FreeAttributeList(AttributeList* list);  // null is fine

// A shared read-only list of the defaults, for readers that have no list of their own.
const AttributeList* DefaultAttributeList();

// The n-th text (1..14); n of 1 or less gives the first, n above 14 an empty text, as does a
// null list. Read-only, valid until the list next changes.
inline const char* GetAttribute(const AttributeList* list, int n) {
  if (list == nullptr || list->Block == nullptr || n > kAttributeCount) return "";
  return list->Block + list->Offsets[(n < 1 ? 1 : n) - 1];
}
inline const char* GetAttribute(const AttributeList* list, Attribute a) {
  return GetAttribute(list, static_cast<int>(a));
}

// Stores `value` as attribute n if the attribute's acceptance rule takes it; a refused value,
// an n outside 1..14 or a null list leave everything as it was and report nothing. The rule is
// applied to the text as it would be stored. Out of Memory keeps the previous text.
void SetAttribute(AttributeList* list, int n, const char* value);
inline void SetAttribute(AttributeList* list, Attribute a, const char* value) {
  SetAttribute(list, static_cast<int>(a), value);
}

// Applies every bracketed item of `text` through SetAttribute, left to right. Unknown keys,
// text outside brackets and refused values are skipped; an unclosed "[" ends the parse.
void ParseAttributeText(AttributeList* list, const char* text);

}  // namespace tarvex
