// The help request for the design environment's context help (HostMsgHelp).
//
// BuildHelpRequest is pure: it decides from the message and the model what to ask of the help
// viewer; the control's help handler makes the call (or passes the message to the host).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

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

// 16-bit size (keyword length + 4, little-endian), key letter, keyword, terminating zero; held
// in place, so that building a help request allocates nothing.
class MultiKeyBlock {
 public:
  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  const std::uint8_t* data() const { return bytes_.data(); }
  std::span<const std::uint8_t> bytes() const { return {bytes_.data(), size_}; }
  void Append(std::uint8_t byte) { bytes_[size_++] = byte; }

  friend bool operator==(const MultiKeyBlock& a, const MultiKeyBlock& b) {
    return std::equal(a.bytes().begin(), a.bytes().end(), b.bytes().begin(), b.bytes().end());
  }

 private:
  std::array<std::uint8_t, kMultiKeyBlockLimit> bytes_{};
  std::size_t size_ = 0;
};

struct HelpRequest {
  HelpAction action = HelpAction::None;
  std::string_view fileName;  // "tarvex.hlp"
  std::uint16_t command = 0;  // HELP_MULTIKEY
  char keyLetter = 0;
  std::string_view keyword;  // a text of the module's own data segment
  MultiKeyBlock keyBlock;
};

// The multi-key block for a key letter and keyword; empty when keyword length + 4 exceeds
// kMultiKeyBlockLimit.
MultiKeyBlock BuildMultiKeyBlock(char keyLetter, std::string_view keyword);

// wordParam: low byte the kind (1 property, 2 event, 3 the control), high byte the index;
// modelPointer: the far pointer to the model help is asked for. A pointer that names none of
// the module's models gets no help.
HelpRequest BuildHelpRequest(std::uint16_t wordParam, std::uint32_t modelPointer);

}  // namespace tarvex::model
