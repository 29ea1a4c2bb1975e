#pragma once

#include <string>
#include <string_view>

namespace ovitra {

// Bytes as a person reads them: 32-126 as they are, every other byte as <n>.
std::string ShowBytes(std::string_view bytes);

}  // namespace ovitra
