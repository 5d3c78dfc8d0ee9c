// A form's picture and its PNG file: the picture library's part of Form, drawn with cairo.
#include <algorithm>
#include <string>
#include <vector>

#include "formhost/form_host.hpp"
#include "formhost/picture_png.hpp"

namespace tarvex::formhost {

ReadResult<Picture> Form::TakePicture() {
  FormHost& host = *host_;
  WindowSystem& windows = host.windows_;
  {
    FormHost::ProgramCall call(host);
    // Event code run by the painting may remove controls: paint what is there, by window.
    for (const WindowHandle window : windows.Children(window_))
      windows.Paint(window);
    call.Finish();
  }
  std::vector<WindowPicture> pictures;
  int width = 0;
  int height = 0;
  for (const WindowHandle window : windows.Children(window_)) {
    pictures.push_back(windows.PictureOf(window));
    width = std::max<int>(width, pictures.back().placement.right);
    height = std::max<int>(height, pictures.back().placement.bottom);
  }
  return RenderWindows(pictures, width + kPictureMargin, height + kPictureMargin,
                       windows.GetSysColor(COLOR_BTNFACE));
}

std::string Form::Snapshot(const std::string& path) {
  const ReadResult<Picture> picture = TakePicture();
  if (!picture) return picture.error;
  return WritePng(*picture.value, path);
}

}  // namespace tarvex::formhost
