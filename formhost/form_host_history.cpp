// FormHost's undo and redo: the values each control showed, noted whenever the module has
// returned to the host, and the steps back and forth through them.
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "formhost/form_host.hpp"
#include "host/host_texts.hpp"
#include "host/messages.hpp"

namespace tarvex::formhost {

namespace {

// Each outermost return from the control procedure notes the value and selection of the controls
// that record history, then runs the undo and redo requests queued by keys meanwhile. A step notes
// the current state, takes the neighbouring one from the control's history and assigns it as a
// program would, so the module's policies and events apply. The program's calls take the same step
// directly, inside a ProgramCall that raises what the step deferred.
constexpr std::uint16_t kKeyY = 'Y';
constexpr std::uint16_t kKeyZ = 'Z';

// Restores the earlier value rather than false, so an inner use leaves an outer one's flag set,
// also when an exception ends the scope.
class Flag {
 public:
  explicit Flag(bool& flag) : flag_(flag), was_(std::exchange(flag, true)) {}
  ~Flag() { flag_ = was_; }
  Flag(const Flag&) = delete;
  Flag& operator=(const Flag&) = delete;

 private:
  bool& flag_;
  bool was_;
};

}  // namespace

std::int32_t FormHost::CallModule(ControlHandle control, WindowHandle window, std::uint16_t message,
                                  std::uint16_t wordParam, LongParam longParam) {
  ++moduleDepth_;
  const std::int32_t result = controlProc_(control, window, message, wordParam, longParam);
  // Nested calls, such as those event code causes, are skipped: the outer call may still be
  // halfway through changing a value.
  if (--moduleDepth_ == 0) AfterModuleCall();
  return result;
}

void FormHost::AfterModuleCall() {
  // Module calls made by a step end here too; noting their values would record the step itself as
  // new input.
  if (steppingHistory_) return;
  ObserveValues();
  while (!historyRequests_.empty()) {
    // Copied and removed before the step runs, so a step that throws is not repeated and event
    // code may queue further requests.
    const HistoryRequest request = historyRequests_.front();
    historyRequests_.erase(historyRequests_.begin());
    try {
      StepHistory(request.control, request.undo);
    } catch (...) {
      // The window layer is delivering a message: the program call under way raises it.
      if (!deferred_) deferred_ = std::current_exception();
    }
  }
}

void FormHost::NoteHistoryKey(ControlHandle control, std::uint16_t virtualKey) {
  // A key that is down gives a negative state. Ctrl+Z with Shift up therefore queues undo true,
  // and with Shift down undo false, a redo.
  if (windows_.GetKeyState(VK_CONTROL) >= 0) return;
  if (virtualKey == kKeyZ) {
    historyRequests_.push_back(HistoryRequest{control, windows_.GetKeyState(VK_SHIFT) >= 0});
  } else if (virtualKey == kKeyY) {
    historyRequests_.push_back(HistoryRequest{control, false});
  }
}

ControlAttributes FormHost::AttributesOf(ControlEntry& entry) {
  const std::string* mask =
      strings_.Find(StringField(*entry.properties.Record(), RecordString::Mask));
  // The separators the module reads from the profile, as it reads them.
  char decimal[kIntlSettingMax + 1];
  char thousand[kIntlSettingMax + 1];
  windows_.GetProfileString("Intl", "sDecimal", ".", decimal, sizeof decimal);
  windows_.GetProfileString("Intl", "sThousand", ",", thousand, sizeof thousand);
  return ControlAttributes(decimal, thousand, mask == nullptr ? std::string_view() : *mask);
}

void FormHost::ObserveValue(ControlEntry& entry) {
  const std::string* value =
      strings_.Find(StringField(*entry.properties.Record(), RecordString::ValueString));
  const auto [start, end] = windows_.Selection(entry.window);
  entry.history.Observe(value == nullptr ? std::string_view() : std::string_view(*value), start,
                        end);
}

void FormHost::ObserveValues() {
  for (auto& [handle, entry] : controls_) {
    if (entry.recordsHistory) ObserveValue(entry);
  }
}

void FormHost::StartHistory(ControlHandle control) {
  if (ControlEntry* entry = Entry(control)) {
    entry->recordsHistory = true;
    ObserveValue(*entry);
  }
}

bool FormHost::StepHistory(ControlHandle control, bool undo) {
  ControlEntry* entry = Entry(control);
  if (entry == nullptr || !entry->recordsHistory) return false;
  // The selection may have moved since the last module call, so the state being left is brought up
  // to date first.
  ObserveValue(*entry);
  if (IsTrue16(entry->properties.Record()->EditProtect)) {
    windows_.MessageBeep(0);
    return false;
  }
  const HistoryState* step = undo ? entry->history.Undo() : entry->history.Redo();
  if (step == nullptr) return false;
  const HistoryState target = *step;  // event code may change the history
  {
    const Flag stepping(steppingHistory_);
    const PropertyDescription* p = PropertyByName("ValueString");
    const char point = GetAttribute(AttributesOf(*entry).List(), Attribute::DV)[0];
    // The argument may point into this string, so it has to live until SetProperty has returned.
    std::string text;
    LongParam argument = 0;
    if (p != nullptr &&
        ArgumentForSet(KindOf(*p), PointedValue(target.value, point), &text, &argument) == 0) {
      // As a program's assignment: the control's commit, its policies and its events. What
      // an error is about is named first: event code may remove the control.
      const std::string subject =
          entry->control == nullptr ? std::string() : PropertySubject(*entry->control, *p);
      if (const HostErrorCode result = SetProperty(control, p->index, argument); result != 0) {
        DeferModuleError(result, subject);
      }
    }
    // Looked up again after each call that can run event code, since the entry is gone if that
    // code removed the control.
    if ((entry = Entry(control)) != nullptr) {
      const auto length = static_cast<int>(windows_.WindowText(entry->window).size());
      // The text may now be shorter than when the selection was noted: 5 to 8 in a text of 6
      // characters becomes 5 to 6.
      const auto start = static_cast<std::uint16_t>(std::clamp(target.selectionStart, 0, length));
      const auto end = static_cast<std::uint16_t>(std::clamp(target.selectionEnd, 0, length));
      windows_.SendMessage(entry->window, EM_SETSEL, 0, MakeLong(start, end));
    }
    if ((entry = Entry(control)) != nullptr) {
      const std::string* value =
          strings_.Find(StringField(*entry->properties.Record(), RecordString::ValueString));
      const auto [start, end] = windows_.Selection(entry->window);
      // The module may have altered or refused the value, so the history keeps what the control
      // really holds now.
      entry->history.Replace(
          HistoryState{PointedValue(value == nullptr ? std::string_view() : *value), start, end});
    }
  }
  // Catches up on other controls that event code changed during the step, while noting was
  // switched off.
  ObserveValues();
  return true;
}

bool FormHost::ProgramStepHistory(Control& control, bool undo) {
  ProgramCall call(*this);
  const bool stepped = StepHistory(control.handle(), undo);
  call.Finish();
  return stepped;
}

void FormHost::ForgetHistory(ControlHandle control) {
  if (ControlEntry* entry = Entry(control)) {
    entry->history.Clear();
    // The present value is noted again at once, so the emptied history starts from what the
    // control shows.
    if (entry->recordsHistory) ObserveValue(*entry);
  }
}

bool Control::Undo() {
  return host_->ProgramStepHistory(*this, true);
}

bool Control::Redo() {
  return host_->ProgramStepHistory(*this, false);
}

void Control::ForgetHistory() {
  host_->ForgetHistory(handle());
}

}  // namespace tarvex::formhost
