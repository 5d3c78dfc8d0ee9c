// The display text and the value string of a control that shows a number, kept in step with
// the number's value, and the caret anchor that keeps the caret on the same digit when the
// display text is rebuilt.
//
// The display text is the edit window's text and the standard Text property (NOUPH with the
// number's attributes); the value text is ValueString (NOUCP with the number's DV character).
// The control's own writes of Text and ValueString run with RefreshInProgress set in the
// number's SlotFlags; the handlers reached through the host tell them from a program's by it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/handles.hpp"

namespace tarvex {

// The caret position as a count of counting positions to its right up to the last digit; -1
// when the caret is at or past the end or no digit follows it. A position counts when its
// character is a digit or follows a digit.
std::int16_t CaretToAnchor(const char* text, int pos);
// The caret position for an anchor on a text; n is DigitsBeforeDP + DigitsAfterDP.
int AnchorToCaret(int n, const char* text, int anchor);

// The value text that replacing display characters start..start+length-1 by the digits of the
// insertion makes; *anchor receives the caret anchor to restore. out holds outSize characters
// with the terminator (at most kValueStringMax are kept).
void SpliceValueText(int numId, const char* valueText, const char* displayText, int start,
                     int length, const char* insertion, char* out, std::size_t outSize,
                     std::int16_t* anchor);

// Stores valueText as ValueString, fires a pending ValueChange, and rewrites the display text
// when it differs from the window's. The caller sets RefreshInProgress first; without it, or for
// a NumID outside 1..20 or a null text, nothing happens.
std::int32_t RefreshDisplay(ControlHandle control, WindowHandle window, int numId,
                            const char* valueText);

// Makes text the number's new value under the control's ValueError, Round, OverflowKey and
// OverflowCode, fires the events and refreshes. Nothing happens while RefreshInProgress is set,
// for a NumID outside 1..20 or for a null text.
std::int32_t CommitValueText(ControlHandle control, WindowHandle window, int numId,
                             const char* text);

// After ValueChange: with a version-3 host, tells it that the bound value changed (flag 0x10),
// so that its data source stores it. A value being loaded from the data source (flag 0x20) is
// not a change: the load never marks the control changed.
void ReportBoundValueChanged(ControlHandle control);

// Places the caret from the number's CaretAnchor on the window's text and shows it.
void PlaceCaretFromAnchor(ControlHandle control, WindowHandle window, int numId);

// Property handlers: set ValueString (longParam points at the text), after-set of Text and of
// AutoRefresh, and the Refresh method.
std::int32_t SetValueString(ControlHandle control, WindowHandle window, LongParam longParam);
std::int32_t AfterSetText(ControlHandle control, WindowHandle window);
std::int32_t AfterSetAutoRefresh(ControlHandle control, WindowHandle window);
std::int32_t RefreshMethod(ControlHandle control, WindowHandle window);

}  // namespace tarvex
