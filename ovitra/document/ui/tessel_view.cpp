/*
 * Shows a drawn cheque picture in the window and prints the document on paper, either as a single
 * configuration report page or as the Quick-Init check pages in saved_checks_, depending on the
 * document's printing_checks flag. Print, Print Preview and Print Setup share one long-lived
 * QPrinter, so page settings chosen in one are used by the others. PrintedPages lays out the pages
 * for a given printable area and text metrics, and PrintOn paints them and reports any failure.
 * Every print path calls SayIfNoMicrFont before printing. PrintDirect uses a printer of its own
 * instead of the shared one.
 */
#include "ovitra/document/ui/tessel_view.h"

#include <QLinearGradient>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <algorithm>
#include <ctime>
#include <string>

#include "ovitra/ui/program_icon.h"
#include "ovitra/document/report_page.h"
#include "ovitra/document/ui/tessel_doc.h"
#include "ovitra/print/ui/page_painter.h"
#include "ovitra/quickinit/check_page.h"
#include "ovitra/quickinit/ui/check_pictures.h"
#include "ovitra/quickinit/ui/make_swaplet_command.h"

namespace ovitra::ui {

// The shared printer is created once, at high resolution, and lives as long as the view, so Print
// Setup choices carry over to later Print and Preview runs.
CTesselView::CTesselView(CTesselDoc& document, CTesselApp& app, QWidget* parent)
    : QWidget(parent), document_(document), app_(app), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  // paintEvent fills the whole rectangle with its gradient, so Qt does not need to clear the
  // background first.
  setAutoFillBackground(false);
}

CTesselView::~CTesselView() = default;

// Pages are built on request for the area and metrics passed in, so page counts and layout follow
// the printer's current paper. Check pages are stamped with the local time at the moment of the
// call (localtime_r is the POSIX form).
std::vector<print::Page> CTesselView::PrintedPages(print::PageArea area, const print::TextMetrics& metrics) const {
  if (document_.Document().printing_checks) {
    const std::time_t now = std::time(nullptr);
    std::tm local_time{};
    localtime_r(&now, &local_time);
    return BuildCheckPages(saved_checks_, area, metrics, local_time);
  }
  return {ConfigurationReportPage(document_.Title().toStdString(), document_.Document().configuration, app_.presence,
                                  area, metrics)};
}

// PaintPages receives a callback rather than finished pages, so the pages are laid out against the
// metrics of the printer being painted. Pictures are passed only when checks are printed; the
// report gets an empty set. On failure the error text is put into a prompt, and false is returned.
bool CTesselView::PrintOn(QPrinter& printer) {
  std::string error;
  const bool printed = print::ui::PaintPages(
      printer, [this](print::PageArea area, const print::TextMetrics& metrics) { return PrintedPages(area, metrics); },
      document_.Document().printing_checks ? CheckPictures() : print::ui::Pictures{}, error);
  if (!printed) {
    app_.services.prompter.Show("The document could not be printed: " + error +
                                ". Check that the printer is ready, then print again.");
  }
  return printed;
}

void CTesselView::SayIfNoMicrFont() {
  // The notice is skipped when printing the report, when it has already been given by this view,
  // or when the font is present.
  if (!document_.Document().printing_checks || micr_font_notice_given_ || print::ui::MicrFontInstalled()) return;
  // The flag is set before the prompt, so the notice appears at most once per view.
  micr_font_notice_given_ = true;
  app_.services.prompter.Show(kMicrFontMissingNotice);
}

void CTesselView::OnMakeSwaplet() {
  RunMakeSwaplet(window(), saved_checks_, document_.Document(), app_.presence, app_.services.prompter);
  // Asks for a repaint once the dialog has closed.
  update();
}

void CTesselView::OnFilePrint() {
  SayIfNoMicrFont();
  // Clears any page range left by an earlier print, so the dialog starts with no range chosen.
  printer_->setFromTo(0, 0);
  QPrintDialog dialog(printer_.get(), window());
  // The report is one page; checks take as many as their set needs on this printer.
  const print::ui::DeviceTextMetrics metrics(printer_.get());
  // The page count is taken from the printer's area and metrics before the dialog runs. std::max
  // keeps the range at least 1..1 even if no pages come back.
  const auto pages = static_cast<int>(PrintedPages(print::ui::PrintableArea(*printer_), metrics).size());
  dialog.setMinMax(1, std::max(1, pages));
  if (dialog.exec() == QDialog::Accepted) PrintOn(*printer_);
}

void CTesselView::OnFilePrintPreview() {
  SayIfNoMicrFont();
  QPrintPreviewDialog preview(printer_.get(), window());
  preview.setWindowTitle(document_.Title() + QStringLiteral(" - Print Preview"));
  // Most of the screen, so that the page fitted into it opens at a readable size.
  if (const QScreen* screen = window()->screen()) preview.resize(screen->availableGeometry().size() * 0.8);
  // The preview emits paintRequested whenever it needs the pages, and each time they are painted
  // again through PrintOn.
  connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) { PrintOn(*printer); });
  preview.exec();
}

void CTesselView::OnFilePrintSetup() {
  QPageSetupDialog dialog(printer_.get(), window());
  dialog.exec();
}

std::optional<QString> CTesselView::PrintDirect(const QString& pdf_file) {
  // A local printer, so printing from the command line leaves the shared printer's settings alone.
  QPrinter printer(QPrinter::HighResolution);
  QString destination;
  if (pdf_file.isEmpty()) {
    const QPrinterInfo default_printer = QPrinterInfo::defaultPrinter();
    // A null QPrinterInfo means no default printer is set up, so the call gives up after saying
    // why.
    if (default_printer.isNull()) {
      app_.services.prompter.Show(
          "There is no printer to print on. Install a printer or choose a default printer, then print again.");
      return std::nullopt;
    }
    printer.setPrinterName(default_printer.printerName());
    destination = QStringLiteral("on the printer \"%1\"").arg(default_printer.printerName());
  } else {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf_file);
    destination = QStringLiteral("into %1").arg(pdf_file);
  }
  // The notice comes after the destination has been chosen and before anything is printed.
  SayIfNoMicrFont();
  if (!PrintOn(printer)) return std::nullopt;
  return destination;
}

void CTesselView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF area = rect();
  QLinearGradient sky(area.topLeft(), area.bottomLeft());
  sky.setColorAt(0, QColor(0xf4, 0xf7, 0xfb));
  sky.setColorAt(1, QColor(0xd9, 0xe3, 0xf0));
  painter.fillRect(area, sky);

  // A cheque with its MICR line, scaled to the window.
  const double unit = std::min(area.width() / 12.0, area.height() / 7.0);
  // Centred across the window and lifted slightly above the middle (2.4 of its 4 units above the
  // centre), which leaves room below for the text.
  const QRectF cheque(area.center().x() - 4.5 * unit, area.center().y() - 2.4 * unit, 9 * unit, 4 * unit);
  painter.setPen(QPen(QColor(0x9a, 0xab, 0xc2), std::max(1.0, unit / 40)));
  painter.setBrush(QColor(0xfd, 0xfd, 0xf8));
  painter.drawRoundedRect(cheque, unit * 0.12, unit * 0.12);
  painter.setPen(QPen(QColor(0xc8, 0xd2, 0xe0), std::max(1.0, unit / 50)));
  for (int line = 0; line < 3; ++line) {
    const double y = cheque.top() + unit * (1.1 + line * 0.7);
    // The first ruled line stops 3 units short of the right edge, which leaves space for the icon
    // drawn at the top right.
    painter.drawLine(QPointF(cheque.left() + unit * 0.5, y), QPointF(cheque.right() - unit * (line == 0 ? 3 : 0.5), y));
  }
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x22, 0x2a, 0x36));
  const double bar = unit * 0.09;
  for (int i = 0; i < 40; ++i) {
    // Every fifth bar starting at index 2 (2, 7, 12, …) is shorter. The bars step 2.2 × 0.09
    // units, so the last one ends at 0.5 + 39 × 0.198 + 0.09 ≈ 8.31 units, inside the 9-unit
    // cheque.
    const double height = (i % 5 == 2) ? unit * 0.22 : unit * 0.34;
    painter.drawRect(
        QRectF(cheque.left() + unit * 0.5 + i * bar * 2.2, cheque.bottom() - unit * 0.45 - height, bar, height));
  }
  const QPixmap icon = ProgramPixmap(static_cast<int>(unit * 1.2));
  painter.drawPixmap(QPointF(cheque.right() - unit * 1.7, cheque.top() + unit * 0.4), icon);

  QFont title = font();
  // The pixel sizes have floors of 12 and 10, so the text stays legible in a small window.
  title.setPixelSize(std::max(12, static_cast<int>(unit * 0.8)));
  title.setBold(true);
  painter.setFont(title);
  painter.setPen(QColor(0x1b, 0x3f, 0x6e));
  painter.drawText(QRectF(area.left(), cheque.bottom() + unit * 0.3, area.width(), unit * 1.1), Qt::AlignCenter,
                   QStringLiteral("Ovitra"));
  QFont subtitle = font();
  subtitle.setPixelSize(std::max(10, static_cast<int>(unit * 0.3)));
  painter.setFont(subtitle);
  painter.setPen(QColor(0x4a, 0x5a, 0x70));
  painter.drawText(QRectF(area.left(), cheque.bottom() + unit * 1.35, area.width(), unit * 0.5), Qt::AlignCenter,
                   QStringLiteral("MICR reader configuration"));
}

}  // namespace ovitra::ui
