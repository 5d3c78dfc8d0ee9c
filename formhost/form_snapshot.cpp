// A form's picture and its PNG file: the picture library's part of Form, drawn with cairo.
#include <algorithm>
#include <string>
#include <vector>

#include "formhost/form_host.hpp"
#include "formhost/form_picture.hpp"
#include "formhost/picture_png.hpp"

namespace tarvex::formhost {

namespace {

// A name longer than this is cut, so that one long name does not push the form out of the
// picture.
constexpr std::size_t kLabelCharacters = 24;
constexpr int kLabelCellWidth = 8;
constexpr int kLabelCellHeight = 16;

// The characters of a UTF-8 text (bytes that do not continue one).
std::size_t CharacterCount(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// The text cut to at most limit characters, "..." at its end when it was cut.
std::string CutToCharacters(const std::string& text, std::size_t limit) {
  if (CharacterCount(text) <= limit) return text;
  std::size_t characters = 0;
  std::size_t end = 0;
  while (end < text.size()) {
    if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80 && ++characters > limit - 3) break;
    ++end;
  }
  return text.substr(0, end) + "...";
}

}  // namespace

ReadResult<Picture> Form::TakePicture(bool withNames) {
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
  std::vector<PictureLabel> labels;
  int width = 0;
  int height = 0;
  for (const WindowHandle window : windows.Children(window_)) {
    pictures.push_back(windows.PictureOf(window));
    if (!withNames) continue;
    const auto control = std::find_if(controls_.begin(), controls_.end(),
                                      [window](const auto& c) { return c->window() == window; });
    if (control == controls_.end()) continue;
    const Rect& at = pictures.back().placement;
    labels.push_back({at.left, at.top + std::max(0, (at.bottom - at.top - kLabelCellHeight) / 2),
                      CutToCharacters((*control)->name(), kLabelCharacters),
                      windows.GetSysColor(COLOR_WINDOWTEXT)});
  }
  // The names take a column of their own, and the controls move right by its width.
  int nameColumn = 0;
  for (const PictureLabel& label : labels) {
    nameColumn =
        std::max(nameColumn,
                 static_cast<int>(CharacterCount(label.text)) * kLabelCellWidth + kLabelCellWidth);
  }
  for (WindowPicture& picture : pictures) {
    width = std::max<int>(width, picture.placement.right + nameColumn);
    height = std::max<int>(height, picture.placement.bottom);
  }
  if (width + kPictureMargin > kMaxFormPictureSide) {
    return RenderWindows({}, width + kPictureMargin, height + kPictureMargin, 0);  // its refusal
  }
  for (WindowPicture& picture : pictures) {
    picture.placement.left = static_cast<std::int16_t>(picture.placement.left + nameColumn);
    picture.placement.right = static_cast<std::int16_t>(picture.placement.right + nameColumn);
  }
  return RenderWindows(pictures, width + kPictureMargin, height + kPictureMargin,
                       windows.GetSysColor(COLOR_BTNFACE), labels);
}

std::string Form::Snapshot(const std::string& path, bool withNames) {
  const ReadResult<Picture> picture = TakePicture(withNames);
  if (!picture) return picture.error;
  return WritePng(*picture.value, path);
}

}  // namespace tarvex::formhost
