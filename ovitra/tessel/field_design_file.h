#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ovitra/tessel/field_design.h"

namespace ovitra {

// A design file: the designer's field designs as text, for the command line.
//
//   # a comment
//   field 1
//   type = Routing
//   field 2
//   type = Amount
//   prefix = 36
//   remove leading zeros = yes
//   fill = yes
//   fill length = 10
//   fill character = 48
//   fill direction = Right
//
// "field N" (N = 1 to 10) starts the design of field N; each following
// "name = value" line sets one of its settings; settings left out keep the
// designer's defaults. The field count is the highest field number given.
// Numbers are kept as typed: the compiler checks them.
struct FieldDesignSet {
  int field_count = 1;
  FieldDesigns designs{};
};

// The format as the command line's help shows it.
extern const std::string_view kFieldDesignFileHelp;

struct FieldDesignFileReading {
  std::optional<FieldDesignSet> designs;
  std::string error;  // "line N: what is wrong", when designs is empty
};

FieldDesignFileReading ParseFieldDesignFile(std::string_view text);

}  // namespace ovitra
