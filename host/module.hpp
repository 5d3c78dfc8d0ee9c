// The module as its host sees it once loaded: the loader's initialisation, the data segment that
// the model records live in, and the export table through which the host calls the module.
// The module provides TarvexModuleImage(); a host uses nothing else of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

#include "host/handles.hpp"
#include "host/resources.hpp"

namespace tarvex {

class VbHost;
class WindowsPlatform;

using InitProc = std::int16_t (*)(std::uint16_t hostVersion, std::int16_t atRunTime);
using TermProc = void (*)();
// The model-information record of a version, as a far pointer into the data segment (selector
// in the high word, offset in the low word).
using ModelInfoProc = std::uint32_t (*)(std::uint16_t hostVersion);
using ExitProc = std::int16_t (*)(std::int16_t exitKind);

using ExportAddress = std::variant<std::monostate, ControlProc, WindowProc, DialogProc, InitProc,
                                   TermProc, ModelInfoProc, ExitProc>;

struct ModuleExport {
  std::uint32_t id;  // the id that procedure fields of the model records hold
  const char* name;  // the exported name, "VBINITCC", "TARVEXPROC", ...
  ExportAddress address;
};

struct ModuleImage {
  const char* name;         // module name
  const char* description;  // module description
  // The loader's initialisation: binds the host's services for the module's calls and resets
  // the module-wide state. False when the module cannot be loaded.
  bool (*load)(ModuleInstance instance, VbHost* host, WindowsPlatform* platform);
  // The data segment; 16-bit text offsets in the model records and the offsets of far pointers
  // count from its first byte.
  std::span<const std::uint8_t> (*dataSegment)();
  std::span<const ModuleExport> exports;
  // Toolbox pictures, dialog templates and the version resource.
  const ModuleResources* resources;
};

const ModuleImage& TarvexModuleImage();

// Lookups in an export table; null when absent.
const ModuleExport* FindExport(std::span<const ModuleExport> exports, std::uint32_t id);
const ModuleExport* FindExport(std::span<const ModuleExport> exports, std::string_view name);

// The typed address of an export, or null when absent or of another kind.
template <typename Proc>
Proc ExportAs(const ModuleExport* entry) {
  if (entry == nullptr) return nullptr;
  const Proc* proc = std::get_if<Proc>(&entry->address);
  return proc != nullptr ? *proc : nullptr;
}

}  // namespace tarvex
