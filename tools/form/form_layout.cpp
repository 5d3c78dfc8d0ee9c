/*
 * Turns box requests into terminal places in two passes: the first finds the shared widths of the
 * unplaced controls and the first row below the placed ones, the second gives out the places from
 * these.
 */
#include "tools/form/form_layout.hpp"

#include <algorithm>

namespace tarvex::formrunner {

int BoxWidthFor(const BoxRequest& request) {
  const int before = std::max(request.digitsBeforeDP, 1);
  // Seven digits before the point and two after it give 2 separators, 3 columns for the fraction
  // and 7 + 2 + 3 + 4 = 16 in all.
  const int groups = (before - 1) / 3;
  const int fraction = request.digitsAfterDP > 0 ? request.digitsAfterDP + 1 : 0;
  const int room = std::clamp(before + groups + fraction + 4, kMinBoxWidth, kMaxBoxWidth);
  return std::max(room, request.textWidth + 1);
}

FormLayout LayOutForm(const std::vector<BoxRequest>& requests) {
  FormLayout layout;
  layout.places.resize(requests.size());
  int flowNameWidth = 0;
  int flowBoxWidth = 0;
  int nextRow = 0;
  for (const BoxRequest& r : requests) {
    if (r.placed) {
      // Placed rows count from 1, so row 3 sits at index 2 and leaves 3 as the next row.
      nextRow = std::max(nextRow, r.placed->first);
    } else {
      flowNameWidth = std::max(flowNameWidth, r.nameWidth);
      flowBoxWidth = std::max(flowBoxWidth, BoxWidthFor(r));
    }
  }
  for (std::size_t i = 0; i < requests.size(); ++i) {
    const BoxRequest& r = requests[i];
    BoxPlace& place = layout.places[i];
    if (r.placed) {
      place.row = std::max(r.placed->first, 1) - 1;
      // Column 1 is the first after the focus mark's room, so that the mark stays visible.
      place.nameColumn = kMarkerColumns + std::max(r.placed->second, 1) - 1;
      place.boxColumn = place.nameColumn + r.nameWidth + 2;
      place.boxWidth = BoxWidthFor(r);
    } else {
      place.row = nextRow++;
      place.nameColumn = kMarkerColumns;
      place.boxColumn = kMarkerColumns + flowNameWidth + 2;
      place.boxWidth = flowBoxWidth;
    }
    layout.rows = std::max(layout.rows, place.row + 1);
    // The frame's right side, then a column of margin.
    layout.columns = std::max(layout.columns, place.boxColumn + place.boxWidth + 2);
  }
  return layout;
}

}  // namespace tarvex::formrunner
