#pragma once

#include "ovitra/print/display_list.h"

namespace ovitra::testing {

// Every character `advance` units wide in every font; lines the font's height apart.
class FixedMetrics final : public print::TextMetrics {
 public:
  explicit FixedMetrics(int advance = 7) : advance_(advance) {}
  int Width(print::FontRole, std::string_view text) const override { return advance_ * static_cast<int>(text.size()); }
  int LineHeight(print::FontRole font) const override { return print::FontOf(font).height; }

 private:
  int advance_;
};

}  // namespace ovitra::testing
