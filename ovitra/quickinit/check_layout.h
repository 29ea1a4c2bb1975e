#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "ovitra/print/display_list.h"
#include "ovitra/quickinit/check_set.h"

namespace ovitra {

inline constexpr int kCheckBandHeight = 275;  // every kind but SFL
inline constexpr int kSflBandHeight = 260;
inline constexpr int kItemLineHeight = 30;     // added to a band for each item line
inline constexpr int kCheckPageHeight = 1100;  // the 11-inch page the checks are centred on

// The top of an 11-inch page centred on the printable area.
int CheckPageTop(print::PageArea area);
// The height of a kind's band without item lines.
int CheckBandHeight(CheckKind kind);

// One check drawn on a page.
struct CheckBand {
  int top = 0;           // the band's upper edge (the running Y)
  std::size_t line = 0;  // the index of the check's MICR line in the set
  int items = 0;         // the item lines following it
  int check_number = 1;  // printed as "Check: n of N"
};

struct CheckPagePlan {
  std::vector<CheckBand> bands;
  int end = 0;  // the running Y where printing of this page stopped
  // The set's last page, once this page reached the end of the set.
  std::optional<int> last_page;
};

// The checks printed on `page` (counted from 1): a single check is repeated to fill the page
// (four copies without items, fewer with items), SFL checks go three to a page, an SFL set with
// its FC check puts each check four times on a page of its own, and other sets stack their
// checks, starting a new page when a check with items does not fit.
CheckPagePlan PlanCheckPage(const CheckSet& set, print::PageArea area, int page);

}  // namespace ovitra
