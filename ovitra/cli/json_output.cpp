/*
 * Helpers shared by the commands' --json output. Every report starts from the same header keys and
 * is printed indented. Option values are converted from the code page to UTF-8, and secret
 * settings are masked with asterisks.
 */
#include "ovitra/cli/json_output.h"

#include <ostream>

#include "ovitra/app/code_page.h"
#include "ovitra/document/configuration_json.h"

namespace ovitra::cli {

json::Value JsonReport(std::string_view kind) {
  json::Value report = json::Value::MakeObject();
  report["schema_version"] = kJsonSchemaVersion;
  report["kind"] = kind;
  return report;
}

void PrintJson(std::ostream& out, const json::Value& value) {
  out << value.Write(true) << '\n';
}

// No value gives an empty string. A secret extended setting is masked with one '*' per stored
// byte, so an 8-byte password shows as "********". It is masked before any code-page conversion.
std::string OptionValueText(const OptionValue& value, bool show_secrets) {
  if (!value.value) return {};
  if (!show_secrets && value.option->IsExtendedSetting() && IsSecretSetting(value.option->setting))
    return std::string(value.value->size(), '*');
  return CodePageToUtf8(*value.value);
}

// A missing value becomes JSON null, which is distinct from the empty string that OptionValueText
// returns for it.
json::Value OptionValueJson(const OptionValue& value, bool show_secrets) {
  if (!value.value) return json::Value();
  return json::Value(OptionValueText(value, show_secrets));
}

json::Value OptionValuesJson(const std::vector<OptionValue>& values, bool show_secrets) {
  json::Value object = json::Value::MakeObject();
  for (const OptionValue& value : values) object[value.option->name] = OptionValueJson(value, show_secrets);
  return object;
}

}  // namespace ovitra::cli
