#pragma once

#include <string>
#include <string_view>

#include "ovitra/config/micr_type.h"
#include "ovitra/config/reader_configuration.h"
#include "ovitra/config/switch_encoding.h"

namespace ovitra {

// What the upload and download show in the Configure dialog, and the controls they read
// and fill: while the dialog is open, the switch texts SWA, SWB, SWC, HW, SWF and the
// format code live in its controls, not in the working configuration.
class ConfigureView {
 public:
  virtual ~ConfigureView() = default;

  virtual void ShowStatus(std::string_view text) = 0;  // status line 1015
  virtual void ShowDetail(std::string_view text) = 0;  // second status line 1337
  virtual void ShowProgress(bool visible) = 0;         // progress bar 1123
  virtual void SetProgressPosition(int position) = 0;  // 0 to 100
  virtual MicrType SelectedMicrType() const = 0;       // type list 1132
  virtual void SelectMicrType(MicrType type) = 0;
  virtual SwitchTexts ShownSwitchTexts() const = 0;  // 1074 SWA, 1075 SWB, 1076 SWC, 1077 HW, 1328 SWF
  virtual void ShowSwitchTexts(const SwitchTexts& texts) = 0;
  virtual std::string ShownFormatCode() const = 0;  // 1081
  virtual void ShowFormatCode(std::string_view code) = 0;
  virtual void ShowLastSource(std::string_view source) = 0;     // 1138
  virtual void SetTrailingLfLabel(std::string_view label) = 0;  // check box 1092
  virtual void ShowDebugTrace(std::string_view trace) = 0;      // 1350, in debug mode
  // After an upload: rebuild the option controls for the type and decode the switch texts shown.
  virtual void RebuildForType(MicrType type) = 0;
};

// Counts the steps of an upload or download and puts done × 100 / total on the view's
// progress bar (a count beyond the total shows a full bar).
class ProgressCounter {
 public:
  ProgressCounter(ConfigureView& view, int total) : view_(view), total_(total > 0 ? total : 1) {}
  void SetDone(int done);
  void Step() { SetDone(done_ + 1); }
  int Done() const { return done_; }
  int Total() const { return total_; }

 private:
  ConfigureView& view_;
  int total_;
  int done_ = 0;
};

// A view without a window: it keeps the control values as data, so a program without the
// dialog (ovitra-cli, tests) runs the upload and download on a configuration. The display
// calls do nothing here; subclasses override those they show.
class HeldConfigureView : public ConfigureView {
 public:
  // The controls as the dialog fills them from a working configuration.
  explicit HeldConfigureView(const ReaderConfiguration& configuration);

  void ShowStatus(std::string_view) override {}
  void ShowDetail(std::string_view) override {}
  void ShowProgress(bool) override {}
  void SetProgressPosition(int) override {}
  MicrType SelectedMicrType() const override { return selected_type; }
  void SelectMicrType(MicrType type) override { selected_type = type; }
  SwitchTexts ShownSwitchTexts() const override { return switch_texts; }
  void ShowSwitchTexts(const SwitchTexts& texts) override { switch_texts = texts; }
  std::string ShownFormatCode() const override { return format_code; }
  void ShowFormatCode(std::string_view code) override { format_code = code; }
  void ShowLastSource(std::string_view source) override { last_source = source; }
  void SetTrailingLfLabel(std::string_view label) override { trailing_lf_label = label; }
  void ShowDebugTrace(std::string_view trace) override { debug_trace = trace; }
  void RebuildForType(MicrType) override {}

  // What OK of the dialog does with the controls: puts them into the configuration.
  void Accept(ReaderConfiguration& configuration) const;

  MicrType selected_type;
  SwitchTexts switch_texts;
  std::string format_code;
  std::string last_source;
  std::string trailing_lf_label{kTrailingLfLabel};
  std::string debug_trace;
};

}  // namespace ovitra
