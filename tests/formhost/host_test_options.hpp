// The host options of behaviour tests: every record moves after each service call, so that a
// stale record pointer in the control reads freed memory and the sanitizer builds report it.
#pragma once

#include <cstdint>

#include "formhost/form_host.hpp"

namespace tarvex::formhost {

inline HostOptions MovingRecords(HostOptions options = {}) {
  options.moveRecords = true;
  return options;
}

}  // namespace tarvex::formhost
