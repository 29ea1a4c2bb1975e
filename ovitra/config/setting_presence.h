#pragma once

#include <bitset>
#include <cstddef>

namespace ovitra {

// Which registers and extended settings the last reader or document had: flag k
// (0-36) for extended setting k (flag 20 stands for all ten snippets), flags
// 60-63 for SWD, SWE, SWF and SWI. Owned by the application state for the whole run.
class SettingPresence {
public:
  static constexpr std::size_t kFlagCount = 64;
  static constexpr std::size_t kSwd = 60;
  static constexpr std::size_t kSwe = 61;
  static constexpr std::size_t kSwf = 62;
  static constexpr std::size_t kSwi = 63;
  static constexpr std::size_t kSnippets = 20;
  static constexpr std::size_t kSnippetCount = 10;

  bool Has(std::size_t flag) const { return flag < kFlagCount && flags_.test(flag); }
  void Set(std::size_t flag, bool present) {
    if (flag < kFlagCount) flags_.set(flag, present);
  }
  void SetAll(bool present) {
    if (present) flags_.set(); else flags_.reset();
  }
  // Flag 20 stands for all ten snippets: it stays set only while every snippet's own flag
  // (20 to 29) is, so that a reader lacking one snippet gets none written.
  void JoinSnippetFlags() {
    for (std::size_t flag = kSnippets; flag < kSnippets + kSnippetCount; ++flag) {
      if (!Has(flag)) Set(kSnippets, false);
    }
  }
  bool operator==(const SettingPresence&) const = default;

private:
  std::bitset<kFlagCount> flags_;
};

}  // namespace ovitra
