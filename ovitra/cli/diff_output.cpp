/*
 * Shows option differences as "name: old -> new" lines, or as a JSON array of objects with name,
 * old and new. Both forms share one rule for values. In text, a missing value shows as "(none)". A
 * secret value becomes asterisks unless secrets are shown, and any other value is converted from
 * the code page to UTF-8.
 */
#include "ovitra/cli/diff_output.h"

#include <ostream>

#include "ovitra/app/code_page.h"

namespace ovitra::cli {
namespace {

std::optional<std::string> Shown(const std::optional<std::string>& value, bool secret, bool show_secrets) {
  if (!value) return std::nullopt;
  // The mask keeps the byte length of the stored text, so "abc" shows as "***", and it is not
  // converted first.
  if (secret && !show_secrets) return std::string(value->size(), '*');
  return CodePageToUtf8(*value);
}

}  // namespace

void PrintDifferences(std::ostream& out, const std::vector<OptionDifference>& differences, bool show_secrets) {
  for (const OptionDifference& d : differences) {
    out << d.name << ": " << Shown(d.old_value, d.secret, show_secrets).value_or("(none)") << " -> "
        << Shown(d.new_value, d.secret, show_secrets).value_or("(none)") << '\n';
  }
}

json::Value DifferencesJson(const std::vector<OptionDifference>& differences, bool show_secrets) {
  json::Value list = json::Value::MakeArray();
  for (const OptionDifference& d : differences) {
    json::Value o = json::Value::MakeObject();
    o["name"] = d.name;
    // A missing value is stored as an empty optional rather than the "(none)" text.
    o["old"] = Shown(d.old_value, d.secret, show_secrets);
    o["new"] = Shown(d.new_value, d.secret, show_secrets);
    list.Push(std::move(o));
  }
  return list;
}

}  // namespace ovitra::cli
