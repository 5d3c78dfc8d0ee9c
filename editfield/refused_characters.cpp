/*
 * Handles a bad number text in two steps: a scan that either repairs the text or reports a
 * position, and an answer to the reported position.
 */
#include "editfield/refused_characters.hpp"

#include <cstring>

#include "host/host_texts.hpp"
#include "text/text_to_number.hpp"

namespace tarvex {

namespace {

// Deletes the character at a 1-based position of a text.
void DeleteCharacterAt(char* text, std::size_t position) {
  const std::size_t length = std::strlen(text);
  if (position < 1 || position > length) return;
  // The count includes the NUL: for "1x2" and position 2, two bytes move and "12" remains.
  std::memmove(text + position - 1, text + position, length - position + 1);
}

}  // namespace

std::size_t ScanUnderPolicy(char* text, char decimalChar, BadCharPolicy policy,
                            const char** normalized) {
  std::size_t refused = ScanNumberText(text, decimalChar, normalized);
  // Each deletion shifts the positions after it, so the scan starts over on the shortened text.
  while (refused != 0 && policy == BadCharPolicy::IgnoreChar) {
    DeleteCharacterAt(text, refused);
    refused = ScanNumberText(text, decimalChar, normalized);
  }
  return refused;
}

std::int32_t AnswerRefusedCharacter(ControlHandle control, BadCharPolicy policy,
                                    std::size_t position, const char* text, CtlError error,
                                    std::uint16_t event) {
  switch (policy) {
    case BadCharPolicy::Message:
      return RaiseCtlErrorAt(error, static_cast<int>(position));
    case BadCharPolicy::Event: {
      auto reference = static_cast<std::int16_t>(position);
      // What the event code writes to the position is not read back.
      FireStringEvent(control, event, text, &reference);
      return 0;
    }
    default:
      return 0;
  }
}

}  // namespace tarvex
