#pragma once

#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "ovitra/link/tessel_app.h"
#include "ovitra/print/display_list.h"
#include "ovitra/quickinit/check_set.h"

class QPrinter;

namespace ovitra::ui {

class CTesselDoc;

// The document's view: on screen, the program's logo picture filling the window; on
// paper, the document's configuration report, or the Quick-Init checks that Make Swaplet
// prepared while the document is set to print them.
class CTesselView final : public QWidget {
 public:
  CTesselView(CTesselDoc& document, CTesselApp& app, QWidget* parent = nullptr);
  ~CTesselView() override;

  // What Print and Print Preview put on paper for a printable area: the configuration
  // report, one page, or the pages of the saved checks.
  std::vector<print::Page> PrintedPages(print::PageArea area, const print::TextMetrics& metrics) const;

  // Make Swaplet: the Prepare Quick Init Checks dialog; OK keeps its checks and prints them
  // from then on, Cancel goes back to the report.
  void OnMakeSwaplet();
  // The checks Make Swaplet made last; kept for the view's whole life.
  const CheckSet& SavedChecks() const { return saved_checks_; }

  // File Print: the print dialog, then the pages on the chosen printer.
  void OnFilePrint();
  // File Print Preview: the pages as they will print, with the preview's own Print button.
  void OnFilePrintPreview();
  // File Print Setup: paper, orientation and margins for the next printing.
  void OnFilePrintSetup();
  // Printing from the command line: the pages on the default printer, or into pdf_file
  // when one is named, without a dialog. Says where they went ("on the printer ...",
  // "into ..."); nothing, after saying why, when there is no printer or printing failed.
  std::optional<QString> PrintDirect(const QString& pdf_file = {});

  // The printer Print, Print Preview and Print Setup share, as the framework keeps one.
  QPrinter& Printer() { return *printer_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool PrintOn(QPrinter& printer);
  // Before checks are printed without the MICR font: says so, once a run.
  void SayIfNoMicrFont();

  CTesselDoc& document_;
  CTesselApp& app_;
  std::unique_ptr<QPrinter> printer_;
  CheckSet saved_checks_;
  bool micr_font_notice_given_ = false;
};

}  // namespace ovitra::ui
