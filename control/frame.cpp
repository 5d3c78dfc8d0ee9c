/*
 * Answers the window messages that size, paint and colour an edit control; each handler takes a
 * routed ControlMessage, and some pass it on to the host. Border style and Appearance are read
 * anew for each message, so the width that CalcFrameSize reserves and the edge that PaintFrame
 * draws match only while both see the same values. Colours go through FrameEdgeColors or
 * ResolveHostColor, which split on the host version. The brush for disabled controls is one piece
 * of module state shared by all controls.
 */
#include "control/frame.hpp"

#include <algorithm>

#include "control/module_state.hpp"
#include "host/binding.hpp"
#include "host/ctl_errors.hpp"
#include "host/messages.hpp"
#include "host/model_tables/model_tables.hpp"
#include "host/platform.hpp"

namespace tarvex {

namespace {

// Any other Appearance value counts as flat: a frame width of 1 and no sunken edge.
constexpr std::uint16_t kAppearance3D = 1;

bool IsVersion1Host() {
  return Host().HostVersion() == model::kHostVersion1;
}

// The standard border style, read from the host each time: 0 none, non-zero a single line.
std::int16_t BorderStyle(ControlHandle control) {
  // Starts at 0, so a call that writes nothing reads as no border.
  std::int16_t style = 0;
  Host().HostGetControlProperty(control, model::kPropStdBorderStyle, &style);
  return style;
}

// The client rectangle, inside the frame line when there is one, is where the edit window
// writes its text.
void SetFormattingRect(ControlHandle control, WindowHandle window) {
  Rect rect{};
  Platform().GetClientRect(window, &rect);
  if (BorderStyle(control) != 0) {
    rect.top = static_cast<std::int16_t>(rect.top + 1);
    rect.right = static_cast<std::int16_t>(rect.right - 1);
  }
  Platform().SendMessage(window, EM_SETRECT, 0, PointerParam(&rect));
}

// The flag marks the value as a system-colour index, not an RGB value. The index must not be
// negative, or the cast would set all the high bits.
std::uint32_t TranslateSystemColor(ControlHandle control, std::int16_t index) {
  return Host().HostTranslateColor(control, kSystemColorFlag | static_cast<std::uint32_t>(index));
}

// One ring of the edge: dark pen on the left and top, light pen on the right and bottom. The
// platform's LineTo leaves out its end point, so each stroke starts where the last one ended.
void DrawRing(WindowsPlatform& platform, GdiHandle dc, const Rect& r, GdiHandle darkPen,
              GdiHandle lightPen) {
  // Traced for r = {0, 0, 9, 9}: the dark pen covers (0,8) up to (0,0) and on to (8,0); the light
  // pen covers (9,0) to (9,8), then (9,9) back to (0,9). Every edge pixel is drawn once, and both
  // light corners belong to the light pen.
  platform.SelectObject(dc, darkPen);
  platform.MoveTo(dc, r.left, static_cast<std::int16_t>(r.bottom - 1));
  platform.LineTo(dc, r.left, r.top);
  platform.LineTo(dc, r.right, r.top);
  platform.SelectObject(dc, lightPen);
  platform.LineTo(dc, r.right, r.bottom);
  platform.LineTo(dc, static_cast<std::int16_t>(r.left - 1), r.bottom);
}

// Draws two nested rings, one pixel each, which fill the 2-pixel frame. A window from (100,50) to
// (180,70) gives an outer ring of {0, 0, 79, 19} and an inner one of {1, 1, 78, 18}. The window DC
// is needed because a client DC would clip the frame away.
void DrawSunkenEdge(ControlHandle control, WindowHandle window) {
  const EdgeColors colors = FrameEdgeColors(control);
  WindowsPlatform& platform = Platform();
  const GdiHandle dc = platform.GetWindowDC(window);
  Rect r{};
  platform.GetWindowRect(window, &r);
  // The window's own coordinates, right and bottom naming the last pixel.
  r = Rect{0, 0, static_cast<std::int16_t>(r.right - r.left - 1),
           static_cast<std::int16_t>(r.bottom - r.top - 1)};
  const GdiHandle highlight = platform.CreatePen(PS_SOLID, 0, colors.highlight);
  const GdiHandle shadow = platform.CreatePen(PS_SOLID, 0, colors.shadow);
  const GdiHandle face = platform.CreatePen(PS_SOLID, 0, colors.face);
  const GdiHandle frame = platform.CreatePen(PS_SOLID, 0, colors.frame);
  // Selected here only to get hold of the DC's previous pen; DrawRing selects its own pens.
  const GdiHandle oldPen = platform.SelectObject(dc, shadow);

  DrawRing(platform, dc, r, shadow, highlight);
  r = Rect{static_cast<std::int16_t>(r.left + 1), static_cast<std::int16_t>(r.top + 1),
           static_cast<std::int16_t>(r.right - 1), static_cast<std::int16_t>(r.bottom - 1)};
  DrawRing(platform, dc, r, frame, face);

  // The old pen goes back first, since a pen must not be deleted while it is selected into a DC.
  platform.SelectObject(dc, oldPen);
  for (const GdiHandle pen : {highlight, shadow, face, frame})
    platform.DeleteObject(pen);
  platform.ReleaseDC(window, dc);
}

}  // namespace

EdgeColors FrameEdgeColors(ControlHandle control) {
  if (IsVersion1Host()) return kFixedEdgeColors;
  return EdgeColors{TranslateSystemColor(control, COLOR_BTNHIGHLIGHT),
                    TranslateSystemColor(control, COLOR_BTNSHADOW),
                    TranslateSystemColor(control, COLOR_BTNFACE),
                    TranslateSystemColor(control, COLOR_WINDOWFRAME)};
}

std::uint32_t ResolveHostColor(ControlHandle control, HostColor color) {
  if (!IsVersion1Host()) return Host().HostTranslateColor(control, color);
  // With the flag set, the low byte is the index: the flag combined with 5 reads system colour 5.
  // Otherwise the top byte is dropped, so 0x01C0C0C0 becomes 0x00C0C0C0.
  if ((color & kSystemColorFlag) != 0) {
    return Platform().GetSysColor(static_cast<std::int16_t>(color & 0xFFu));
  }
  return color & 0x00FFFFFFu;
}

std::int32_t CreateTextStorage(const ControlMessage& message) {
  CtlData* data = Host().HostDerefControl(message.control);
  if (data == nullptr) return RaiseCtlError(CtlError::HostPointerNull);
  WindowsPlatform& platform = Platform();
  const GlobalHandle block =
      platform.GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, kTextHeapSize);
  // 0 is the answer to WM_NCCREATE that makes window creation fail.
  if (block == 0) return 0;
  // The text lives in the block only if the block can be made a heap; otherwise the window is
  // not created, rather than left writing its text somewhere else.
  const auto segment = static_cast<std::uint16_t>(block);
  bool heap = false;
  if (platform.GlobalLock(block) != nullptr) {
    // The last argument is 100 - 16 = 84. The block is locked only while the heap is set up and is
    // movable again afterwards.
    heap = platform.LocalInit(segment, 0,
                              static_cast<std::uint16_t>(kTextHeapSize - kTextHeapReserve));
    platform.GlobalUnlock(block);
  }
  if (!heap) {
    platform.GlobalFree(block);
    return 0;
  }
  data->TextHeap = segment;
  // The edit window takes its text memory from the heap of its instance's data segment, so the
  // block's segment replaces the instance both in the create data and in the window word. Both
  // must be in place before the host's default handling runs.
  if (auto* create = ParamPointer<CreateStruct>(message.longParam)) create->instance = segment;
  platform.SetWindowWord(message.window, GWW_HINSTANCE, segment);
  return PassToHost(message);
}

std::int32_t CalcFrameSize(const ControlMessage& message) {
  const std::int16_t border = BorderStyle(message.control);
  const CtlData* data = Host().HostDerefControl(message.control);
  // Checked before the border, so a missing control block is an error even for a control without a
  // frame.
  if (data == nullptr) return RaiseCtlError(CtlError::HostPointerNull);
  if (border == 0) return 0;
  // With an inset of 2, a proposed {10, 10, 110, 40} becomes {12, 12, 108, 38}.
  const std::int16_t inset = data->Appearance == kAppearance3D ? 2 : 1;
  if (auto* rect = ParamPointer<Rect>(message.longParam)) {
    rect->left = static_cast<std::int16_t>(rect->left + inset);
    rect->top = static_cast<std::int16_t>(rect->top + inset);
    rect->right = static_cast<std::int16_t>(rect->right - inset);
    rect->bottom = static_cast<std::int16_t>(rect->bottom - inset);
  }
  return 0;
}

std::int32_t PaintFrame(const ControlMessage& message) {
  SetFormattingRect(message.control, message.window);
  // The host paints first, since its flat line would otherwise cover the sunken edge. Its result
  // is kept and returned unless the control's data cannot be reached.
  const std::int32_t result = PassToHost(message);
  const std::int16_t border = BorderStyle(message.control);
  const CtlData* data = Host().HostDerefControl(message.control);
  if (data == nullptr) return RaiseCtlError(CtlError::HostPointerNull);
  if (border != 0 && data->Appearance == kAppearance3D) {
    DrawSunkenEdge(message.control, message.window);
  }
  return result;
}

std::int32_t PaintClient(const ControlMessage& message) {
  SetFormattingRect(message.control, message.window);
  return PassToHost(message);
}

std::int32_t AnswerMinMaxInfo(const ControlMessage& message) {
  WindowsPlatform& platform = Platform();
  const GdiHandle dc = platform.GetDC(message.window);
  TextMetrics system{};
  const GdiHandle oldFont = platform.SelectObject(dc, platform.GetStockObject(SYSTEM_FONT));
  platform.GetTextMetrics(dc, &system);
  const auto font = static_cast<GdiHandle>(platform.SendMessage(message.window, WM_GETFONT, 0, 0));
  // No font of its own: the edit window writes in the system font.
  TextMetrics own = system;
  if (font != 0) {
    platform.SelectObject(dc, font);
    platform.GetTextMetrics(dc, &own);
  }
  platform.SelectObject(dc, oldFont);
  platform.ReleaseDC(message.window, dc);

  std::int16_t height = own.height;
  if (BorderStyle(message.control) != 0) {
    // Half of the smaller font height leaves room for the frame. With a system height of 16 and an
    // own height of 13 this is 13 + 6 = 19, as the division drops the remainder.
    height = static_cast<std::int16_t>(height + std::min(system.height, own.height) / 2);
  }
  if (auto* info = ParamPointer<MinMaxInfo>(message.longParam)) {
    info->minTrackSize.x = static_cast<std::int16_t>(own.aveCharWidth + 6);
    info->minTrackSize.y = height;
  }
  return 0;
}

std::int32_t SetAppearance(const ControlMessage& message) {
  // Writing back the value just read leaves the style unchanged; the property set itself is what
  // matters.
  const std::int16_t border = BorderStyle(message.control);
  Host().HostSetControlProperty(message.control, model::kPropStdBorderStyle, WordValue(border));
  return 0;
}

std::int32_t AnswerCtlColor(const ControlMessage& message) {
  WindowsPlatform& platform = Platform();
  if (platform.IsWindowEnabled(message.window)) return PassToHost(message);
  const GdiHandle dc = message.wordParam;
  platform.SetTextColor(dc, kDisabledTextColor);
  std::uint32_t back = 0;
  Host().HostGetControlProperty(message.control, model::kPropStdBackColor, &back);
  const std::uint32_t rgb = ResolveHostColor(message.control, back);
  platform.SetBkColor(dc, rgb);
  ControlModuleState& state = ControlState();
  // Only the latest brush is kept, so repeated colour requests do not pile up GDI objects. WEP
  // deletes the last one.
  if (state.disabledBrush != 0) platform.DeleteObject(state.disabledBrush);
  state.disabledBrush = platform.CreateSolidBrush(rgb);
  return static_cast<std::int32_t>(state.disabledBrush);
}

}  // namespace tarvex
