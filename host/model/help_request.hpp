// The help request for the design environment's context help (HostMsgHelp).
//
// BuildHelpRequest is pure: it decides from the message and the model what to ask of the help
// viewer; the control's help handler makes the call (or passes the message to the host).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/messages.hpp"

namespace tarvex::model {

inline constexpr char kHelpFileName[] = "tarvex.hlp";
inline constexpr std::size_t kMultiKeyBlockLimit = 100;  // keyword length + 4 may not exceed it

inline constexpr char kHelpKeyProperty = 'P';
inline constexpr char kHelpKeyEvent = 'E';
inline constexpr char kHelpKeyControl = 'C';

enum class HelpAction {
  PassToHost,  // a host standard entry: HostDefControlProc answers
  None,        // nothing to ask for; the message still returns 0
  Ask,         // call the help viewer with the request
};

struct HelpRequest {
  HelpAction action = HelpAction::None;
  std::string fileName;       // "tarvex.hlp"
  std::uint16_t command = 0;  // HELP_MULTIKEY
  char keyLetter = 0;
  std::string keyword;
  // 16-bit size (keyword length + 4, little-endian), key letter, keyword, terminating zero.
  std::vector<std::uint8_t> keyBlock;
};

// The multi-key block for a key letter and keyword; empty when keyword length + 4 exceeds
// kMultiKeyBlockLimit.
std::vector<std::uint8_t> BuildMultiKeyBlock(char keyLetter, std::string_view keyword);

// wordParam: low byte the kind (1 property, 2 event, 3 the control), high byte the index;
// modelPointer: the far pointer to the model help is asked for. A pointer that names none of
// the module's models gets no help.
HelpRequest BuildHelpRequest(std::uint16_t wordParam, std::uint32_t modelPointer);

}  // namespace tarvex::model
