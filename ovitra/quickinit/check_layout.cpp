#include "ovitra/quickinit/check_layout.h"

#include <algorithm>

namespace ovitra {
namespace {

constexpr int kCopiesWithoutItems = 4;
constexpr int kSflChecksPerPage = 3;

// The item lines of the check whose MICR line is `line`: as its MICR line says, but never more
// than the set holds after it (a Custom line may carry "-" and a digit without any items).
int ItemsOf(const CheckSet& set, std::size_t line) {
  const std::size_t available = set.lines.size() - line - 1;
  return static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(ItemCountOf(set.lines[line])), available));
}

}  // namespace

int CheckPageTop(print::PageArea area) {
  return (area.bottom + kCheckPageHeight) / 2;
}

int CheckBandHeight(CheckKind kind) {
  return kind == CheckKind::Sfl ? kSflBandHeight : kCheckBandHeight;
}

CheckPagePlan PlanCheckPage(const CheckSet& set, print::PageArea area, int page) {
  const int top = CheckPageTop(area);
  const int height = CheckBandHeight(set.kind);
  const int count = set.check_count;
  const bool single = count == 1;
  const bool sfl_with_fc = set.kind == CheckKind::SflWithFc;

  // A single check fills its page: four copies, or fewer when it carries item lines.
  int repeats = 0;
  if (single && !set.lines.empty()) {
    const int items = ItemsOf(set, 0);
    repeats = items == 0 ? kCopiesWithoutItems - 1 : (items < 3 ? 2 : 1);
  }
  if (sfl_with_fc) repeats = kCopiesWithoutItems - 1;

  CheckPagePlan plan;
  int check_number = 1;
  int page_counter = 1;
  int y = top;
  std::size_t i = 0;
  std::size_t previous = 0;  // the line handled last, to tell a new line from a copy
  // Starts the next page; false once that page is past the one being printed (Y then stays
  // under the last check, where the page's closing line goes).
  const auto next_page = [&] {
    if (++page_counter > page) return false;
    y = top;
    return true;
  };

  while (i < set.lines.size()) {
    const int items = ItemsOf(set, i);
    if (items > 0 && y - kItemLineHeight * items - height - top < area.bottom) {
      // The copies of a single check that do not fit are left out; it has no other page.
      if (single) {
        plan.last_page = page_counter;
        break;
      }
      if (!next_page()) break;
    }
    if (set.kind == CheckKind::Sfl && i > 0 && i % kSflChecksPerPage == 0 && !next_page()) break;
    if (sfl_with_fc && i > previous) {
      if (!next_page()) break;
      repeats = kCopiesWithoutItems - 1;
      check_number = std::min(check_number + 1, count);
    }
    previous = i;

    const int band_height = kItemLineHeight * items + height;
    if (page_counter < page) {
      i += static_cast<std::size_t>(items) + 1;
      y -= band_height;
      if (!sfl_with_fc) ++check_number;
      continue;
    }
    plan.bands.push_back({y, i, items, check_number});
    y -= band_height;
    if (repeats > 0) {
      --repeats;
      if (single) i = 0;
    } else {
      i += static_cast<std::size_t>(items) + 1;
    }
    if (!sfl_with_fc && check_number < count) ++check_number;
  }
  if (i >= set.lines.size()) plan.last_page = page_counter;
  plan.end = y;
  return plan;
}

}  // namespace ovitra
