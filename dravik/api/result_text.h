#pragma once

#include <string_view>

namespace dravik {

// What a result code means and what to do about it, as one sentence. The text lives until
// the process ends: the library's own codes are literals, each reader status byte has its
// sentence made once.
std::string_view ResultText(int result_code);

}  // namespace dravik
