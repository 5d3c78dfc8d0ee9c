// The services of the form-designer host, as the module calls them. The number of each service
// in the host's table is given beside it.
//
// Re-entrancy: services that deliver messages (setting a property, firing an event, the default
// procedure, sending a control message) call the control procedure synchronously before they
// return, and the host may move a control's CtlData during any service call: a caller fetches
// its record again afterwards.
#pragma once

#include <cstdint>

#include "host/ctl_data.hpp"
#include "host/handles.hpp"

namespace tarvex {

class VbHost {
 public:
  virtual ~VbHost() = default;

  // 0: registers a model record, named by its far pointer into the module's data segment;
  // non-zero on success.
  virtual std::int16_t HostRegisterModel(ModuleInstance instance, std::uint32_t model) = 0;
  // 1: the control's instance record, or null.
  virtual CtlData* HostDerefControl(ControlHandle control) = 0;
  // 2: the host's own handling of a message.
  virtual std::int32_t HostDefControlProc(ControlHandle control, WindowHandle window,
                                          std::uint16_t message, std::uint16_t wordParam,
                                          LongParam longParam) = 0;
  // 3: runs the program's event code. params lists the parameters last first, or is null.
  virtual HostErrorCode HostFireEvent(ControlHandle control, std::uint16_t eventIndex,
                                      const EventParamSlot* params) = 0;
  // 4: stores the value (when the model says so), then delivers HostMsgSetProperty, before it
  // returns. A 16-bit value travels in the low word, a text as a pointer to its characters.
  virtual HostErrorCode HostSetControlProperty(ControlHandle control, std::uint16_t index,
                                               LongParam value) = 0;
  // 5: writes the value to destination: 16 bits for integers, booleans and enumerations,
  // 32 bits for a colour, a new HostString (the caller frees it) for a string.
  virtual HostErrorCode HostGetControlProperty(ControlHandle control, std::uint16_t index,
                                               void* destination) = 0;
  // 6: a new string owned by the control's memory.
  virtual HostString HostCreateString(ControlHandle control, const char* text) = 0;
  // 7
  virtual void HostDestroyString(HostString string) = 0;
  // 8: its text, valid until the next host call; never null ("" for 0 or an unknown handle).
  virtual const char* HostDerefString(HostString string) = 0;
  // 9: its text, valid until unlocked; null for an unknown handle.
  virtual const char* HostLockString(HostString string) = 0;
  // 10
  virtual void HostUnlockString(HostString string) = 0;
  // 14: the target control's result for the message.
  virtual std::int32_t HostSendControlMsg(ControlHandle target, std::uint16_t message,
                                          std::uint16_t wordParam, LongParam longParam) = 0;
  // 20
  virtual HostLongString HostCreateLongString(const char* bytes, std::uint16_t length) = 0;
  // 22
  virtual void HostDestroyLongString(HostLongString string) = 0;
  // 37: records the text of an error; returns the number, which the host raises with that
  // text when the control procedure returns it.
  virtual std::int16_t HostSetErrorMessage(std::int16_t number, const char* text) = 0;
  // 39: runs a modal dialog to its end; its result.
  virtual std::int16_t HostDialogBox(ModuleInstance instance, const char* templateName,
                                     DialogProc procedure, LongParam initParam) = 0;
  // 47: 0x0100, 0x0200 or 0x0300.
  virtual std::uint16_t HostVersion() = 0;
  // 51: sets the bits of mask to value; returns the previous flags (mask 0 reads).
  virtual std::uint32_t HostSetControlFlags(ControlHandle control, std::uint32_t mask,
                                            std::uint32_t value) = 0;
  // 55: the RGB value of a host colour, system colours resolved.
  virtual std::uint32_t HostTranslateColor(ControlHandle control, HostColor color) = 0;
};

}  // namespace tarvex
