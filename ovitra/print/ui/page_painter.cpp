/*
 * Paints display-list pages with Qt on a printer or PDF device. Page units (0.01 inch, y upwards)
 * become device pixels by scaling with the device's vertical logical DPI and negating y.
 * PaintPages measures with DeviceTextMetrics on the very device it paints, has the caller's
 * builder lay out all pages, then draws each page item by item. WritePdf runs that on a
 * Letter-size PDF written through SaveFileWith. Each role's font is sized so that its character
 * cell, not its em, matches the role's height.
 */
#include "ovitra/print/ui/page_painter.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <array>
#include <cmath>
#include <system_error>

#include "ovitra/app/code_page.h"
#include "platform/qt/save_file.h"

namespace ovitra::print::ui {
namespace {

// One slot per FontRole; this relies on Micr being the last enumerator.
constexpr int kRoleCount = static_cast<int>(FontRole::Micr) + 1;
constexpr int kPdfResolution = 1200;

double PixelsPerUnit(const QPaintDevice* device) {
  // The same factor scales x in Map, so both axes use the vertical DPI.
  return device->logicalDpiY() / 100.0;
}

QPointF Map(double pixels_per_unit, int x, int y) {
  // At 12 pixels per unit, the point (100, -200) maps to (1200, 2400): negating y turns the upward
  // page axis into Qt's downward one.
  return {x * pixels_per_unit, -y * pixels_per_unit};
}

QRectF Map(double pixels_per_unit, const Rect& rect) {
  // normalized() gives a positive width and height even when a Rect's corners come reversed.
  return QRectF(Map(pixels_per_unit, rect.left, rect.top), Map(pixels_per_unit, rect.right, rect.bottom)).normalized();
}

// The program's texts are in the Windows code page (a title may hold its trade mark sign).
QString CodePageText(const std::string& text) {
  QString shown;
  shown.reserve(static_cast<qsizetype>(text.size()));
  // The cast to unsigned char keeps bytes above 127 as codes 128 to 255 rather than negative
  // values.
  for (const char c : text) shown += QChar(CodePageToUnicode(static_cast<unsigned char>(c)));
  return shown;
}

}  // namespace

bool MicrFontInstalled() {
  return QFontDatabase::hasFamily(QStringLiteral("GnuMICR"));
}

QFont FontFor(FontRole role, double pixels_per_unit, const QPaintDevice* device) {
  const FontSpec wanted = FontOf(role);
  QFont font;
  // Without GnuMICR, the MICR line uses a fixed-pitch Courier New but keeps the Micr role's height
  // and style.
  if (role == FontRole::Micr && !MicrFontInstalled()) {
    font.setFamily(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
  } else {
    font.setFamily(QString::fromLatin1(wanted.face.data(), static_cast<qsizetype>(wanted.face.size())));
    font.setStyleHint(wanted.face == "Courier" ? QFont::TypeWriter : QFont::SansSerif);
  }
  font.setBold(wanted.bold);
  font.setItalic(wanted.italic);
  font.setHintingPreference(QFont::PreferNoHinting);  // the same widths on screen, paper and PDF
  // The role's height is the character cell's (ascent plus descent), not the em size.
  constexpr int kProbe = 1000;
  // The cell height is measured at a 1000-pixel probe and scaled linearly. A 36-unit Title at 12
  // pixels per unit wants a 432-pixel cell; if the probe's cell is 1150 pixels, the size becomes
  // round(432 * 1000 / 1150) = 376, and never less than 1.
  font.setPixelSize(kProbe);
  const double cell = QFontMetricsF(font, device).height();
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(wanted.height * pixels_per_unit * kProbe / cell))));
  return font;
}

struct DeviceTextMetrics::Fonts {
  std::array<std::unique_ptr<QFontMetricsF>, kRoleCount> metrics;
};

DeviceTextMetrics::DeviceTextMetrics(const QPaintDevice* device)
    : device_(device), pixels_per_unit_(PixelsPerUnit(device)), fonts_(std::make_unique<Fonts>()) {}

DeviceTextMetrics::~DeviceTextMetrics() = default;

int DeviceTextMetrics::Width(FontRole font, std::string_view text) const {
  auto& metrics = fonts_->metrics[static_cast<std::size_t>(font)];
  // Each role's metrics are built on first use and kept for the object's life; Width is const, so
  // the cache lives behind the fonts_ pointer.
  if (!metrics) metrics = std::make_unique<QFontMetricsF>(FontFor(font, pixels_per_unit_, device_), device_);
  // The pixel width is divided into units and rounded up: 125 pixels at 12 pixels per unit gives
  // 11.
  return static_cast<int>(std::ceil(metrics->horizontalAdvance(CodePageText(std::string(text))) / pixels_per_unit_));
}

int DeviceTextMetrics::LineHeight(FontRole font) const {
  // Taken from the role's table height rather than the device font, so line spacing is the same on
  // every device.
  return FontOf(font).height;
}

PageArea PrintableArea(const QPagedPaintDevice& device) {
  // Each axis converts through its own DPI; bottom is negated to follow the y-up convention.
  return {static_cast<int>(device.width() * 100.0 / device.logicalDpiX()),
          -static_cast<int>(device.height() * 100.0 / device.logicalDpiY())};
}

void PaintPage(QPainter& painter, double pixels_per_unit, const Page& page, const Pictures& pictures) {
  // Fonts are built for each call, and only for the roles that this page uses.
  std::array<std::optional<QFont>, kRoleCount> fonts;
  const auto font = [&](FontRole role) -> const QFont& {
    auto& slot = fonts[static_cast<std::size_t>(role)];
    if (!slot) slot = FontFor(role, pixels_per_unit, painter.device());
    return *slot;
  };
  const QPen thinnest(Qt::black, 0);
  for (const Item& item : page.items) {
    // save and restore keep each item's pen, brush, font, clip and render hints from carrying
    // over; without them, a Text's clip would also cut every later item.
    painter.save();
    if (const auto* text = std::get_if<Text>(&item)) {
      painter.setFont(font(text->font));
      painter.setPen(Qt::black);
      const QString shown = CodePageText(text->text);
      const QFontMetricsF metrics(painter.font(), painter.device());
      QPointF at = Map(pixels_per_unit, text->x, text->y);
      // For example, a centred text 300 pixels wide starts 150 pixels left of x, and a
      // right-aligned one starts 300 pixels left.
      if (text->align == Align::Center) at.rx() -= metrics.horizontalAdvance(shown) / 2;
      if (text->align == Align::Right) at.rx() -= metrics.horizontalAdvance(shown);
      at.ry() += metrics.ascent();  // y is the cell's top; Qt writes on the baseline
      if (text->clip) painter.setClipRect(Map(pixels_per_unit, *text->clip));
      painter.drawText(at, shown);
    } else if (const auto* line = std::get_if<Line>(&item)) {
      // A nonzero width converts from units to pixels; width 0 stays Qt's cosmetic one-pixel pen.
      painter.setPen(line->width == 0 ? thinnest : QPen(Qt::black, line->width * pixels_per_unit));
      painter.drawLine(Map(pixels_per_unit, line->x1, line->y1), Map(pixels_per_unit, line->x2, line->y2));
    } else if (const auto* box = std::get_if<Box>(&item)) {
      if (box->filled) {
        painter.fillRect(Map(pixels_per_unit, box->rect), Qt::black);
      } else {
        painter.setPen(thinnest);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(Map(pixels_per_unit, box->rect));
      }
    } else if (const auto* picture = std::get_if<Picture>(&item)) {
      const auto found = pictures.find(picture->id);
      // An unknown id or a null image draws nothing.
      if (found != pictures.end() && !found->second.isNull()) {
        const QImage& image = found->second;
        const int width = picture->width > 0 ? picture->width : image.width() / 2;
        const int height = picture->height > 0 ? picture->height : image.height() / 2;
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The bottom edge is y minus height, because page y grows upwards.
        painter.drawImage(Map(pixels_per_unit, {picture->x, picture->y, picture->x + width, picture->y - height}),
                          image);
      }
    }
    painter.restore();
  }
}

bool PaintPages(QPagedPaintDevice& device, const PageBuilder& build, const Pictures& pictures, std::string& error) {
  const DeviceTextMetrics metrics(&device);
  // All pages are built before painting begins, using metrics from the same device, so wrapped
  // lines fit as painted.
  const std::vector<Page> pages = build(PrintableArea(device), metrics);
  QPainter painter;
  if (!painter.begin(&device)) {
    error = "the output could not be opened";
    return false;
  }
  const double pixels_per_unit = PixelsPerUnit(&device);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    // The first page is already open on the device, so newPage is called only between pages.
    if (i > 0 && !device.newPage()) {
      error = "a new page could not be started";
      return false;
    }
    PaintPage(painter, pixels_per_unit, pages[i], pictures);
  }
  // The result of end() becomes the result of the whole job.
  return painter.end();
}

bool WritePdf(const std::filesystem::path& path, const std::string& title, const PageBuilder& build,
              const Pictures& pictures, std::string& error) {
  // The lambda returns an empty string on success and a reason otherwise; a non-empty result from
  // SaveFileWith is treated as failure.
  const std::string failure = platform::SaveFileWith(path, [&](QIODevice& file) {
    QPdfWriter writer(&file);
    // At 1200 dpi, a page unit is 12 device pixels.
    writer.setResolution(kPdfResolution);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    // Quarter-inch margins on Letter leave 8 by 10.5 inches, which PrintableArea reports as right
    // 800 and bottom -1050.
    writer.setPageMargins(QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch);
    writer.setTitle(QString::fromStdString(title));
    writer.setCreator(QStringLiteral("Ovitra"));
    std::string painting;
    // A painting failure that set no reason of its own still returns a non-empty message, so the
    // save is treated as failed.
    if (!PaintPages(writer, build, pictures, painting)) return painting.empty() ? "the PDF could not be painted" : painting;
    return std::string();
  });
  if (failure.empty()) return true;
  error = "cannot write \"" + path.string() + "\": " + failure +
          "; the file there was not changed; check that its folder exists and is writable and that the disk has room";
  return false;
}

}  // namespace ovitra::print::ui
