// A host that records what the control asks of it, with one CtlData record.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/vb_host.hpp"

namespace tarvex::testing {

// One recorded service call. Services without a matching field borrow one: wordParam holds the
// event index, the property index or the error number, and longParam holds a property value or a
// colour.
struct HostCall {
  std::string service;
  std::uint16_t message = 0;
  std::uint16_t wordParam = 0;
  LongParam longParam = 0;
  // True when an event was fired with a null parameter list. The parameters themselves are not
  // kept.
  bool nullParams = false;
};

class FakeHost : public VbHost {
 public:
  // Not zero, so a test can tell the host's answer passed through from a handler's own answer of
  // 0.
  static constexpr std::int32_t kDefaultResult = 0x5A5A;

  // The single record stands behind every control handle, so two handles in one test would share
  // their state.
  CtlData record{};
  bool recordMissing = false;
  std::int16_t registerResult = 1;
  std::vector<std::uint32_t> registeredModels;
  std::vector<HostCall> calls;
  int errorNumber = 0;
  std::string errorText;
  std::uint16_t version = 0x0300;
  // The standard properties the control reads: border style (index 20), back colour (12).
  std::int16_t borderStyle = 0;
  HostColor backColor = 0x80000005u;
  // Answers of the dialog service, and the template names it was asked for.
  std::int16_t dialogResult = 1;
  std::vector<std::string> dialogs;

  FakeHost() { std::memset(&record, 0, sizeof record); }

  std::int16_t HostRegisterModel(ModuleInstance, std::uint32_t model) override {
    registeredModels.push_back(model);
    return registerResult;
  }
  CtlData* HostDerefControl(ControlHandle) override { return recordMissing ? nullptr : &record; }
  std::int32_t HostDefControlProc(ControlHandle, WindowHandle, std::uint16_t message,
                                  std::uint16_t wordParam, LongParam longParam) override {
    calls.push_back({"HostDefControlProc", message, wordParam, longParam});
    return kDefaultResult;
  }
  // Succeeds without running any event code, so a test that needs a reaction to an event cannot
  // use this host.
  HostErrorCode HostFireEvent(ControlHandle, std::uint16_t eventIndex,
                              const EventParamSlot* params) override {
    calls.push_back({"HostFireEvent", 0, eventIndex, 0, params == nullptr});
    return 0;
  }
  HostErrorCode HostSetControlProperty(ControlHandle, std::uint16_t index,
                                       LongParam value) override {
    calls.push_back({"HostSetControlProperty", 0, index, value});
    return 0;
  }
  // Copies a value for indexes 20 and 12. For any other index it still returns 0 and leaves the
  // destination as the caller had it, so a test of another property needs a branch here.
  HostErrorCode HostGetControlProperty(ControlHandle, std::uint16_t index,
                                       void* destination) override {
    calls.push_back({"HostGetControlProperty", 0, index, 0});
    if (index == 20) std::memcpy(destination, &borderStyle, sizeof borderStyle);
    if (index == 12) std::memcpy(destination, &backColor, sizeof backColor);
    return 0;
  }
  // Strings are not modelled: each creation gives handle 0 and each dereference gives an empty
  // text, so nothing has to be released or counted.
  HostString HostCreateString(ControlHandle, const char*) override { return 0; }
  void HostDestroyString(HostString) override {}
  const char* HostDerefString(HostString) override { return ""; }
  const char* HostLockString(HostString) override { return ""; }
  void HostUnlockString(HostString) override {}
  std::int32_t HostSendControlMsg(ControlHandle, std::uint16_t, std::uint16_t, LongParam) override {
    return 0;
  }
  HostLongString HostCreateLongString(const char*, std::uint16_t) override { return 0; }
  void HostDestroyLongString(HostLongString) override {}
  // Keeps the last number and text, and hands the number back as the result. In the call list the
  // number is stored as unsigned 16 bits, so errorNumber is the field to check for a negative one.
  std::int16_t HostSetErrorMessage(std::int16_t number, const char* text) override {
    errorNumber = number;
    errorText = text;
    calls.push_back({"HostSetErrorMessage", 0, static_cast<std::uint16_t>(number), 0});
    return number;
  }
  // Records the request and answers at once with dialogResult. The dialog procedure never runs
  // here, so it has to be tested by calling it directly.
  std::int16_t HostDialogBox(ModuleInstance, const char* templateName, DialogProc,
                             LongParam) override {
    calls.push_back({"HostDialogBox"});
    dialogs.emplace_back(templateName);
    return dialogResult;
  }
  std::uint16_t HostVersion() override { return version; }
  std::uint32_t HostSetControlFlags(ControlHandle, std::uint32_t, std::uint32_t) override {
    return 0;
  }
  // A system colour comes back as a value no fixed colour has, so that a test sees whether
  // it was translated: 0x00A0A0nn for index nn.
  static constexpr std::uint32_t Translated(std::uint8_t index) { return 0x00A0A000u | index; }
  std::uint32_t HostTranslateColor(ControlHandle, HostColor color) override {
    calls.push_back({"HostTranslateColor", 0, 0, static_cast<LongParam>(color)});
    // The top bit marks a system colour and the low byte is its index: 0x80000005 becomes
    // 0x00A0A005, while 0x00123456 comes back as it is.
    return (color & 0x80000000u) != 0 ? Translated(static_cast<std::uint8_t>(color)) : color;
  }

  // The names of the recorded calls in call order, for checking a whole sequence in one
  // comparison. A test that wants a later part clears calls first.
  std::vector<std::string> Services() const {
    std::vector<std::string> names;
    for (const HostCall& c : calls)
      names.push_back(c.service);
    return names;
  }
};

}  // namespace tarvex::testing
