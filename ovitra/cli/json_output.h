#pragma once

#include <iosfwd>
#include <string_view>
#include <vector>

#include "ovitra/config/option_editing.h"
#include "ovitra/document/json.h"

namespace ovitra::cli {

// Every --json output is one object that begins with these keys (see the README):
// "schema_version" (1) and "kind" (the command).
json::Value JsonReport(std::string_view kind);
// Writes the object, indented, and a line end.
void PrintJson(std::ostream& out, const json::Value& value);

// A value as its JSON text: passwords as asterisks unless secrets are shown; null for
// a list without a selection.
json::Value OptionValueJson(const OptionValue& value, bool show_secrets);
// {name: value, ...} of the options a configuration has.
json::Value OptionValuesJson(const std::vector<OptionValue>& values, bool show_secrets);
// The value as a line of text shows it.
std::string OptionValueText(const OptionValue& value, bool show_secrets);

}  // namespace ovitra::cli
