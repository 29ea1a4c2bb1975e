#include "ovitra/cli/document_reading.h"

#include <cstdint>
#include <ostream>

#include "ovitra/cli/console_prompter.h"

namespace ovitra::cli {

std::optional<ReadDocument> ReadDocumentFile(CommandContext& context, std::string_view command, const std::string& path,
                                             std::string_view consequence) {
  ReadDocument read;
  ResetAsNewDocument(read.document);
  MicrType micr_type = MicrType::None;
  std::uint8_t interface_type = 0;
  ConsolePrompter prompter(context.err, PromptAnswer::Cancel);
  const LoadResult loaded = LoadDocument(path, read.document, read.presence, {micr_type, interface_type}, prompter);
  if (loaded.outcome == LoadOutcome::Loaded) return read;
  // A damaged file has had its reason shown; a file that is no document has had the warning only.
  if (loaded.outcome == LoadOutcome::ResetToDefaults) {
    context.err << "ovitra-cli " << command << ": \"" << path << "\" was not loaded; " << consequence << ".\n";
  }
  return std::nullopt;
}

}  // namespace ovitra::cli
