// The module's side of the boundary: the host services and the platform it was loaded with.
// Every module routine reaches the host and the window system through these two references.
#pragma once

#include "host/handles.hpp"
#include "host/platform.hpp"
#include "host/vb_host.hpp"

namespace tarvex {

struct HostBinding {
  VbHost* host = nullptr;
  WindowsPlatform* platform = nullptr;
  ModuleInstance instance = 0;
};

// The one binding of the module; set by the module's load, cleared by ResetHostBinding.
HostBinding& Binding();
void BindHost(VbHost* host, WindowsPlatform* platform, ModuleInstance instance);
void ResetHostBinding();

// The bound services. Calling them while unbound is a programming error (asserted).
VbHost& Host();
WindowsPlatform& Platform();
ModuleInstance ModuleInstanceHandle();

}  // namespace tarvex
