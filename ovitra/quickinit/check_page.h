#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ovitra/print/display_list.h"
#include "ovitra/quickinit/check_set.h"

namespace ovitra {

// The pictures checks show (the painter supplies the images), and their size on paper.
inline constexpr int kReaderPictureId = 164;
inline constexpr int kMakerLogoId = 167;
struct PictureSize {
  int width = 0;
  int height = 0;
};
inline constexpr PictureSize kReaderPictureSize{100, 48};
inline constexpr PictureSize kMakerLogoSize{170, 56};

// Said once when checks are printed on a system without the MICR font.
inline constexpr std::string_view kMicrFontMissingNotice =
    "The \"GnuMICR\" font is not installed, so the MICR line of these checks is printed in a plain font "
    "and a check reader will not read it.\rInstall the GnuMICR font and print the checks again to get checks "
    "that configure a reader.";

// A MICR line as the MICR font prints it: 'T' and 'U' become the font's transit and on-us
// symbols, 'A' and 'C'.
std::string MicrFontText(std::string_view line);

// "Printed on 12-31-2026 at 23:59:58" for a local time.
std::string CheckDateLine(const std::tm& local_time);
// The maker's notice in the footer of a check, for the year of `local_time`.
std::string CheckFooter(const std::tm& local_time);

struct CheckPage {
  print::Page page;
  std::optional<int> last_page;  // the set's last page, once this page reached the end of the set
};

// Page `page` (from 1) of a check set printed at `local_time` on a printable area.
CheckPage BuildCheckPage(const CheckSet& set, print::PageArea area, const print::TextMetrics& metrics, int page,
                         const std::tm& local_time);
// Every page of the set.
std::vector<print::Page> BuildCheckPages(const CheckSet& set, print::PageArea area, const print::TextMetrics& metrics,
                                         const std::tm& local_time);

}  // namespace ovitra
