#pragma once

#include <QWidget>

namespace ovitra::ui {

// The document's view: on screen, the program's logo picture filling the window.
// (The configuration report and the checks are what it prints.)
class CTesselView final : public QWidget {
 public:
  explicit CTesselView(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace ovitra::ui
