// Modal dialogs as the host shows them: what a program sees of a dialog the module ran, and the
// dialog while it runs, for the program's driver to press its buttons.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formhost/window_system.hpp"
#include "host/handles.hpp"
#include "host/messages.hpp"

namespace tarvex::formhost {

// A dialog as the host showed it: its template's caption and size (in dialog units) and its
// controls, and the result it ended with (-1 when the host closed it, or it never opened).
struct ShownDialog {
  struct Item {
    std::uint16_t windowClass = 0;  // kDialogButtonClass, kDialogStaticClass
    std::int16_t id = 0;
    std::string text;
    std::int16_t x = 0, y = 0, width = 0, height = 0;
  };
  std::string name;
  std::string caption;
  std::int16_t width = 0;
  std::int16_t height = 0;
  std::vector<Item> items;
  std::int16_t result = -1;
};

// A modal dialog while it runs, as a dialog driver sees it.
class ModalDialog {
 public:
  ModalDialog(WindowSystem& windows, WindowHandle window, DialogProc procedure,
              const ShownDialog& shown)
      : windows_(windows), window_(window), procedure_(procedure), shown_(shown) {}
  const ShownDialog& shown() const { return shown_; }
  WindowHandle window() const { return window_; }
  // A button or key command, as WM_COMMAND to the dialog's procedure.
  void Command(std::uint16_t id) { procedure_(window_, WM_COMMAND, id, 0); }
  bool Ended() const { return windows_.DialogResult(window_).has_value(); }

 private:
  WindowSystem& windows_;
  WindowHandle window_;
  DialogProc procedure_;
  const ShownDialog& shown_;
};

}  // namespace tarvex::formhost
