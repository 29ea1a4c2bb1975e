#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ovitra/config/reader_configuration.h"
#include "ovitra/quickinit/check_set.h"

namespace ovitra {

inline constexpr std::string_view kNoSflDataMessage = "There is no SFL data!";

// What BuildCheckSet makes of the choices: a check set, or why the choices were refused.
struct CheckSetResult {
  std::optional<CheckSet> check_set;
  std::string message;  // to show in an OK box when refused; empty otherwise
};

// Builds the check set the choices ask for from the configuration. Refuses, with a message
// and without changing anything: an SFL set without a tessel string; a checked switch box
// (or the HW kind) whose register has no switch value; a set of more than kCheckSetLineLimit
// lines; an item a barcode cannot carry (see CheckBarcodeItems). When the set carries the
// format code and the configuration's is empty, the configuration's becomes "0000".
CheckSetResult BuildCheckSet(const QuickInitChoices& choices, ReaderConfiguration& configuration);

}  // namespace ovitra
