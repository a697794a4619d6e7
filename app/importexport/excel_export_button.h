// The "Export to Excel" button of the Reports, Analyze and Taxes screens:
// each press builds the workbook afresh (`make`), encodes it as XLSX and
// offers the bytes in a save panel under the default name; any end of the
// panel returns the button to idle. A workbook that cannot be encoded is
// logged by its error's type and offers nothing; one that cannot be written
// where the panel said is told by `ExcelExportNote`, on the screen.
#pragma once

#include <QFileDialog>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include "app/importexport/exported_file.h"
#include "app/kit/design_tokens.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "services/importexport/spreadsheet.h"

namespace coffer {

class ExcelExportButton : public kit::PillButton {
  Q_OBJECT

 public:
  static constexpr const char* kLogCategory = "export";

  ExcelExportButton(QString fileName, std::function<Spreadsheet()> make, QWidget* parent = nullptr);

  const QString& fileName() const noexcept { return fileName_; }
  // Read when pressed.
  void setFileName(QString fileName) { fileName_ = std::move(fileName); }
  // The encoded workbook waiting for its save panel; none while idle.
  const std::optional<ExportedFile>& file() const noexcept { return file_; }
  // The panel shown while a file waits; null while idle.
  QFileDialog* savePanel() const noexcept { return panel_; }

  // The button's action.
  void exportWorkbook();

 signals:
  // The chosen file could not be written.
  void saveFailed();
  // The workbook was written at `path`.
  void saved(const QString& path);
  // A press began another export.
  void exportStarted();

 private:
  void panelEnded(const std::optional<QString>& path);

  QString fileName_;
  std::function<Spreadsheet()> make_;
  std::optional<ExportedFile> file_;
  QPointer<QFileDialog> panel_;
};

// The screen's line for its export button: hidden until a workbook was
// saved, then saying where, or could not be saved, then saying so in
// `color`, the screen's own colour for notices, until the next press.
class ExcelExportNote : public kit::KitLabel {
  Q_OBJECT

 public:
  ExcelExportNote(const ExcelExportButton& button, kit::ColorToken color,
                  QWidget* parent = nullptr);
};

}  // namespace coffer
