// Where the controls of a form go on the terminal: one row each, in the order the program made
// them, the names in a column and the edit boxes in the next, so that right-aligned numbers line
// up; a control the program placed (form:place) goes where it says, and the others go below.
#pragma once

#include <optional>
#include <utility>
#include <vector>

namespace tarvex::formrunner {

struct BoxRequest {
  int nameWidth = 0;  // the label's terminal columns
  int textWidth = 0;  // the display text's terminal columns
  int digitsBeforeDP = 0;
  int digitsAfterDP = 0;
  // Row and column from 1; column 1 is the first after the focus mark's columns.
  std::optional<std::pair<int, int>> placed;
};

// Rows and columns from 0, within the form's area. The box holds the text between its frame
// columns: the frame's left side is at boxColumn - 1, its right side at boxColumn + boxWidth.
struct BoxPlace {
  int row = 0;
  int nameColumn = 0;
  int boxColumn = 0;
  int boxWidth = 0;
};

struct FormLayout {
  std::vector<BoxPlace> places;  // one for each request, in order
  int rows = 0;                  // the rows and columns the form needs
  int columns = 0;
};

// The room a control's numbers need: digits, group separators, the point, a sign and a short
// mask text; kept within kMinBoxWidth and kMaxBoxWidth, and never less than the text now shown
// with the caret after it.
inline constexpr int kMinBoxWidth = 10;
inline constexpr int kMaxBoxWidth = 48;
int BoxWidthFor(const BoxRequest& request);

// The columns left of the names: the focus marker and a space.
inline constexpr int kMarkerColumns = 2;

FormLayout LayOutForm(const std::vector<BoxRequest>& requests);

}  // namespace tarvex::formrunner
