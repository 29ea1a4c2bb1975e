#pragma once

#include <QImage>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ovitra/print/display_list.h"

class QFont;
class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

namespace ovitra::print::ui {

// The pictures a page may show, by id.
using Pictures = std::map<int, QImage>;
// Makes the pages to print for a device's printable area, measuring texts with its fonts.
using PageBuilder = std::function<std::vector<Page>(PageArea area, const TextMetrics& metrics)>;

// True when the system has the "GnuMICR" font; otherwise the MICR role falls back to a
// plain monospaced face, which a reader cannot read as a MICR line.
bool MicrFontInstalled();

// The font a role is painted in on `device`, scaled to `pixels_per_unit` device pixels per
// page unit so that its character cell is the role's height.
QFont FontFor(FontRole role, double pixels_per_unit, const QPaintDevice* device);

// Measures texts in page units with the fonts PaintPage uses on the same device.
class DeviceTextMetrics final : public TextMetrics {
 public:
  explicit DeviceTextMetrics(const QPaintDevice* device);
  ~DeviceTextMetrics() override;
  int Width(FontRole font, std::string_view text) const override;
  int LineHeight(FontRole font) const override;

 private:
  struct Fonts;
  const QPaintDevice* device_;
  double pixels_per_unit_;
  std::unique_ptr<Fonts> fonts_;
};

// The printable area of a paged device (a printer or a PDF writer) in page units.
PageArea PrintableArea(const QPagedPaintDevice& device);

// Paints one page with `painter`, whose origin is the top-left corner of the printable
// area of a device with `pixels_per_unit` device pixels per page unit.
void PaintPage(QPainter& painter, double pixels_per_unit, const Page& page, const Pictures& pictures);

// Builds the pages for the device and paints them, one device page each. False, with
// the reason in `error`, when the device cannot be painted on.
bool PaintPages(QPagedPaintDevice& device, const PageBuilder& build, const Pictures& pictures, std::string& error);

// Writes the pages as a PDF file (US Letter, 0.25-inch margins) through SaveFileWith: the
// file appears only once it is complete and on the disk; on any failure (a full disk
// included) an existing file of that name stays as it was, and `error` says why.
bool WritePdf(const std::filesystem::path& path, const std::string& title, const PageBuilder& build,
              const Pictures& pictures, std::string& error);

}  // namespace ovitra::print::ui
