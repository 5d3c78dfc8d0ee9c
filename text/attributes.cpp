/*
 * Keeps a number's fourteen attribute texts in one block and builds a new block whenever a text
 * changes. SetAttribute and ParseAttributeText both end in SetAttributeBytes, which asks
 * AcceptedForm what would be stored, copies the block around the new text and has IndexTexts
 * recompute the offsets that GetAttribute reads. Acceptance depends on the texts already stored,
 * so the order in which attributes are set can change the result.
 */
#include "text/attributes.hpp"

#include <cstring>
#include <initializer_list>
#include <new>

#include "engine/allocation.hpp"
#include "engine/rt_state.hpp"
#include "text/text_state.hpp"

namespace tarvex {
namespace {

constexpr char kDefaultBlock[kDefaultAttributeBlockSize] = {
    '\0', '-', '\0', '\0', '\0', '.',  '\0', '.',  '\0', '.',
    '\0', ',', '\0', '\0', '\0', '\0', '\0', '\0', '\0'};

struct KeyEntry {
  char first, second;
  Attribute attribute;
};

// In the order the parser tests them.
constexpr KeyEntry kKeys[] = {
    {'N', 'A', Attribute::NA}, {'N', 'B', Attribute::NB},     {'P', 'A', Attribute::PA},
    {'P', 'B', Attribute::PB}, {'D', 'P', Attribute::DP},     {'D', 'I', Attribute::DI},
    {'D', 'V', Attribute::DV}, {'3', 'S', Attribute::Group3}, {'4', 'S', Attribute::Group4},
    {'Z', 'L', Attribute::ZL}, {'O', 'A', Attribute::OA},     {'O', 'B', Attribute::OB},
    {'Z', 'B', Attribute::ZB}, {'Z', 'A', Attribute::ZA},
};

bool IsDigit(char ch) {
  return ch >= '0' && ch <= '9';
}

// A letter or punctuation character that can stand for a decimal point.
bool IsPointCharacter(char ch) {
  const unsigned char u = static_cast<unsigned char>(ch);
  if (u <= 0x20 || u >= 0x7F || IsDigit(ch)) return false;
  return ch != '-' && ch != '+' && ch != '[' && ch != ']';
}

// A stored text: at most 31 characters and the terminator.
struct StoredText {
  char text[kAttributeValueMax + 1];
  int length;
};

// Of the value's first 31 characters, brackets and digits are dropped.
StoredText StoredForm(const char* value, int length) {
  StoredText s{{}, 0};
  // The cut comes before the dropping, so dropped characters count towards the 31: a value that
  // starts with 31 digits is stored as empty, whatever follows them.
  const int considered = length < kAttributeValueMax ? length : kAttributeValueMax;
  for (int i = 0; i < considered; ++i) {
    const char ch = value[i];
    if (ch == '[' || ch == ']' || IsDigit(ch)) continue;
    s.text[s.length++] = ch;
  }
  s.text[s.length] = '\0';
  return s;
}

bool IsSignText(Attribute a) {
  return a == Attribute::NA || a == Attribute::NB || a == Attribute::PA || a == Attribute::PB;
}

Attribute PartnerOf(Attribute a) {
  switch (a) {
    case Attribute::NA:
      return Attribute::PA;
    case Attribute::PA:
      return Attribute::NA;
    case Attribute::NB:
      return Attribute::PB;
    default:
      return Attribute::NB;
  }
}

// Decides what attribute a would store for the value; false when the value is refused.
bool AcceptedForm(const AttributeList* list, Attribute a, const char* value, int length,
                  StoredText* out) {
  // These two skip StoredForm and take the first usable character of the whole value: "1 ;" gives
  // ";", since a digit and a blank cannot be a point.
  if (a == Attribute::DI || a == Attribute::DV) {
    for (int i = 0; i < length; ++i) {
      if (IsPointCharacter(value[i])) {
        out->text[0] = value[i];
        out->text[1] = '\0';
        out->length = 1;
        return true;
      }
    }
    return false;
  }
  *out = StoredForm(value, length);
  if (a == Attribute::DP) return out->length > 0;
  if (IsSignText(a)) {
    // A sign text may be emptied only while another one is set. By default only NB is, so
    // "[NB][NA-]" keeps NB and adds NA, whereas "[NA-][NB]" sets NA first and then clears NB.
    if (out->length == 0) {
      for (Attribute other : {Attribute::NA, Attribute::NB, Attribute::PA, Attribute::PB}) {
        if (other != a && GetAttribute(list, other)[0] != '\0') return true;
      }
      return false;
    }
    // A sign text must differ from the one on the same side for the other sign: with the default
    // NB of "-", a PB of "-" is refused.
    return std::strcmp(out->text, GetAttribute(list, PartnerOf(a))) != 0;
  }
  return true;
}

// The offset of text n (1..14) in the block.
int OffsetOf(const AttributeList* list, int n) {
  return list->Offsets[n - 1];
}

// Brings Offsets in step with a new block.
void IndexTexts(AttributeList* list) {
  int offset = 0;
  for (std::uint16_t& start : list->Offsets) {
    start = static_cast<std::uint16_t>(offset);
    offset += static_cast<int>(std::strlen(list->Block + offset)) + 1;
  }
}

void SetAttributeBytes(AttributeList* list, int n, const char* value, int length) {
  if (list == nullptr || list->Block == nullptr || n < 1 || n > kAttributeCount) return;
  StoredText stored;
  if (!AcceptedForm(list, static_cast<Attribute>(n), value, length, &stored)) return;
  const int offset = OffsetOf(list, n);
  const int oldLength = static_cast<int>(std::strlen(list->Block + offset));
  // An unchanged text returns before anything is allocated, so it cannot run out of memory, and
  // pointers from GetAttribute stay valid.
  if (oldLength == stored.length && std::memcmp(list->Block + offset, stored.text, oldLength) == 0)
    return;
  const int newSize = list->BlockSize - oldLength + stored.length;
  // The new block is complete before the old one is freed, so a failed allocation leaves the list
  // as it was.
  char* block = AllocateTextBlock(newSize);
  if (block == nullptr) {
    RtRaise(RtError::OutOfMemory);
    return;
  }
  // The tail starts after the old terminator. Setting NA to "CR" in the default block copies no
  // head, 3 bytes of text and 18 of tail, which makes the new size of 21.
  const int tailFrom = offset + oldLength + 1;
  std::memcpy(block, list->Block, static_cast<std::size_t>(offset));
  std::memcpy(block + offset, stored.text, static_cast<std::size_t>(stored.length) + 1);
  std::memcpy(block + offset + stored.length + 1, list->Block + tailFrom,
              static_cast<std::size_t>(list->BlockSize - tailFrom));
  FreeTextBlock(list->Block);
  list->Block = block;
  list->BlockSize = newSize;
  IndexTexts(list);
}

}  // namespace

AttributeList* NewAttributeList() {
  void* place = AllocateBlock(sizeof(AttributeList));
  AttributeList* list = place != nullptr ? new (place) AttributeList{nullptr, 0, {}} : nullptr;
  char* block = list ? AllocateTextBlock(kDefaultAttributeBlockSize) : nullptr;
  // A failed list allocation also leaves block null, so this one test covers both.
  if (block == nullptr) {
    FreeBlock(list);
    RtRaise(RtError::OutOfMemory);
    return nullptr;
  }
  std::memcpy(block, kDefaultBlock, sizeof kDefaultBlock);
  list->Block = block;
  list->BlockSize = kDefaultAttributeBlockSize;
  IndexTexts(list);
  return list;
}

const AttributeList* DefaultAttributeList() {
  // Read-only: the list is handed out as const and never written through.
  static const AttributeList defaults = [] {
    // Block points at the constant itself, so this list must never reach SetAttribute or
    // FreeAttributeList, which would free it.
    AttributeList list{const_cast<char*>(kDefaultBlock), kDefaultAttributeBlockSize, {}};
    IndexTexts(&list);
    return list;
  }();
  return &defaults;
}

void FreeAttributeList(AttributeList* list) {
  if (list == nullptr) return;
  FreeTextBlock(list->Block);
  FreeBlock(list);  // trivially destructible
}

void SetAttribute(AttributeList* list, int n, const char* value) {
  if (value == nullptr) value = "";
  SetAttributeBytes(list, n, value, static_cast<int>(std::strlen(value)));
}

void ParseAttributeText(AttributeList* list, const char* text) {
  if (list == nullptr || text == nullptr) return;
  const char* open = std::strchr(text, '[');
  while (open != nullptr) {
    // The first "]" closes the item, so a value cannot contain one. A further "[" before it
    // belongs to the value and is dropped on storing: "[NB[(]" stores "(".
    const char* close = std::strchr(open, ']');
    if (close == nullptr) return;
    const char* inside = open + 1;
    // Shorter items have no room for a key. "[NA]" has exactly a key and passes an empty value,
    // which asks to clear the text.
    if (close - inside >= 2) {
      for (const KeyEntry& key : kKeys) {
        if (inside[0] == key.first && inside[1] == key.second) {
          SetAttributeBytes(list, static_cast<int>(key.attribute), inside + 2,
                            static_cast<int>(close - inside - 2));
          break;
        }
      }
    }
    open = std::strchr(close + 1, '[');
  }
}

}  // namespace tarvex
