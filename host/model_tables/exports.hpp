// Ids of the module's exported entries.
//
// A procedure field in the model records holds one of these ids instead of an address; the
// host resolves it through the module's export table, which the control builds from them.
#pragma once

#include <cstdint>
#include <string_view>

namespace tarvex::model {

enum class ExportId : std::uint32_t {
  None = 0,
  TARVEXPROC = 1,
  FLASHPOPUPWNDPROC = 2,
  ABOUTDLG = 3,
  VBINITCC = 4,
  VBTERMCC = 5,
  VBGETMODELINFO = 6,
  WEP = 7,
};

inline constexpr std::uint32_t kExportIdCount = 8;  // None included

// The name the entry is exported by ("TARVEXPROC"); empty for None and unknown ids.
constexpr std::string_view ExportName(std::uint32_t id) {
  switch (static_cast<ExportId>(id)) {
    case ExportId::TARVEXPROC:
      return "TARVEXPROC";
    case ExportId::FLASHPOPUPWNDPROC:
      return "FLASHPOPUPWNDPROC";
    case ExportId::ABOUTDLG:
      return "ABOUTDLG";
    case ExportId::VBINITCC:
      return "VBINITCC";
    case ExportId::VBTERMCC:
      return "VBTERMCC";
    case ExportId::VBGETMODELINFO:
      return "VBGETMODELINFO";
    case ExportId::WEP:
      return "WEP";
    case ExportId::None:
      break;
  }
  return {};
}

constexpr std::uint32_t ExportIdValue(ExportId id) {
  return static_cast<std::uint32_t>(id);
}

}  // namespace tarvex::model
