// The control's window frame, colours and text storage: the edit window's own text block, the
// frame widths and the sunken three-dimensional edge, the formatting rectangle inside the frame,
// the smallest size, and the colours of a disabled control.
//
// Frame on each side: none when the standard border style is 0; otherwise 1 pixel drawn by the
// host's default painting (Appearance 0, flat) or 2 pixels drawn here over it (Appearance 1).
#pragma once

#include <cstdint>

#include "control/tarvexproc.hpp"
#include "host/handles.hpp"

namespace tarvex {

// Size of the block that holds an edit window's text, and what its local heap leaves out.
inline constexpr std::uint32_t kTextHeapSize = 100;
inline constexpr std::uint16_t kTextHeapReserve = 16;

// The text colour of a disabled control.
inline constexpr std::uint32_t kDisabledTextColor = 0x969696;

// The colours of the three-dimensional edge, and the fixed values a version-1 host gets.
struct EdgeColors {
  std::uint32_t highlight;  // outer ring, bottom and right
  std::uint32_t shadow;     // outer ring, top and left
  std::uint32_t face;       // inner ring, bottom and right
  std::uint32_t frame;      // inner ring, top and left
};
inline constexpr EdgeColors kFixedEdgeColors{0xFFFFFF, 0x808080, 0xC0C0C0, 0x000000};

// The edge colours for the bound host: translated system colours, or the fixed ones on a
// version-1 host.
EdgeColors FrameEdgeColors(ControlHandle control);
// A host colour as RGB. A version-1 host cannot translate: its system colours are read from
// the platform instead, so that no system-colour index is ever used as a colour.
std::uint32_t ResolveHostColor(ControlHandle control, HostColor color);

// WM_NCCREATE: gives the edit window its text block; window creation fails (0) without it.
std::int32_t CreateTextStorage(const ControlMessage& message);
// WM_NCCALCSIZE: shrinks the proposed client rectangle by the frame width.
std::int32_t CalcFrameSize(const ControlMessage& message);
// WM_NCPAINT: the formatting rectangle, the host's painting, then the three-dimensional edge.
std::int32_t PaintFrame(const ControlMessage& message);
// WM_PAINT: the formatting rectangle, then the host's painting.
std::int32_t PaintClient(const ControlMessage& message);
// WM_GETMINMAXINFO: the smallest tracking size from the control's and the system font.
std::int32_t AnswerMinMaxInfo(const ControlMessage& message);
// Set Appearance: the border style is set again, so that the host rebuilds the frame.
std::int32_t SetAppearance(const ControlMessage& message);
// HostMsgCtlColor: a disabled control gets grey text on its own background colour.
std::int32_t AnswerCtlColor(const ControlMessage& message);

}  // namespace tarvex
