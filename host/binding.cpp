/*
 * Holds the host, the platform and the instance in one function-local static, which BindHost
 * replaces as a whole and the accessors read, and finds export entries by number or by name.
 */
#include "host/binding.hpp"

#include <cassert>

#include "host/module.hpp"

namespace tarvex {

HostBinding& Binding() {
  static HostBinding binding;
  return binding;
}

void BindHost(VbHost* host, WindowsPlatform* platform, ModuleInstance instance) {
  Binding() = HostBinding{host, platform, instance};
}

// Only drops the pointers; the objects behind them are not destroyed here.
void ResetHostBinding() {
  Binding() = HostBinding{};
}

VbHost& Host() {
  assert(Binding().host != nullptr && "module used before its host bound it");
  return *Binding().host;
}

WindowsPlatform& Platform() {
  assert(Binding().platform != nullptr && "module used before its host bound it");
  return *Binding().platform;
}

ModuleInstance ModuleInstanceHandle() {
  return Binding().instance;
}

const ModuleExport* FindExport(std::span<const ModuleExport> exports, std::uint32_t id) {
  for (const ModuleExport& entry : exports) {
    if (entry.id == id) return &entry;
  }
  return nullptr;
}

// Entries with a null name are skipped before the comparison, and the first match wins.
const ModuleExport* FindExport(std::span<const ModuleExport> exports, std::string_view name) {
  for (const ModuleExport& entry : exports) {
    if (entry.name != nullptr && name == entry.name) return &entry;
  }
  return nullptr;
}

}  // namespace tarvex
