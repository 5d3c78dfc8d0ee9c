// The first engine failure a handler meets, kept with its message, so that it can be reported
// at the end of the handler even when later engine calls (or re-entrant handlers) overwrite the
// engine's LastError and Message in between.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/rt_state.hpp"
#include "host/ctl_errors.hpp"

namespace tarvex {

class EngineErrorNote {
 public:
  // Takes LastError if it is the first one seen, and clears it for the next call.
  void Note() {
    RtState& rt = Rt();
    if (rt.LastError != 0 && error_ == 0) {
      error_ = rt.LastError;
      std::memcpy(message_, rt.Message, sizeof message_);
    }
    rt.LastError = 0;
  }
  bool Any() const { return error_ != 0; }
  std::uint16_t Error() const { return error_; }
  // Puts the first failure back into the engine state and reports it (0 when none).
  std::int32_t Raise() {
    if (error_ == 0) return 0;
    RtState& rt = Rt();
    rt.LastError = error_;
    std::memcpy(rt.Message, message_, sizeof message_);
    error_ = 0;
    return RaiseEngineError();
  }

 private:
  std::uint16_t error_ = 0;
  char message_[kRtMessageMax + 1] = {};
};

}  // namespace tarvex
