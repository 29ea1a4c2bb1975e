#pragma once

#include <iosfwd>
#include <vector>

#include "ovitra/config/configuration_diff.h"
#include "ovitra/document/json.h"

namespace ovitra::cli {

// "name: old -> new" per line; a missing value is "(none)", a password asterisks unless secrets are shown.
void PrintDifferences(std::ostream& out, const std::vector<OptionDifference>& differences, bool show_secrets);
// [{"name", "old", "new"}, ...] with null for a missing value.
json::Value DifferencesJson(const std::vector<OptionDifference>& differences, bool show_secrets);

}  // namespace ovitra::cli
