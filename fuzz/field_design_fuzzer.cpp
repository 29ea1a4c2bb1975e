// Feeds arbitrary text to the field design file reader and compiles what it reads: a file
// either reads with designs or says which line is wrong, and a compiled tessel is a valid
// tessel string.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ovitra/tessel/field_compiler.h"
#include "ovitra/tessel/field_design_file.h"
#include "ovitra/tessel/tessel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ovitra;
  const FieldDesignFileReading reading = ParseFieldDesignFile({reinterpret_cast<const char*>(data), size});
  if (!reading.designs) {
    if (reading.error.empty()) __builtin_trap();
    return 0;
  }
  const FieldDesignSet& set = *reading.designs;
  if (set.field_count < 1 || set.field_count > kFieldDesignCount) __builtin_trap();
  const CompiledDesigns compiled = CompileFieldDesigns(set.field_count, set.designs);
  if (compiled.error) return 0;
  if (compiled.tessel.size() % 3 != 0) __builtin_trap();
  if (ScanTessel(compiled.tessel, true).error_position != -1) __builtin_trap();
  return 0;
}
