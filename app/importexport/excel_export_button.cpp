/*
 * Turns a press into a saved workbook in two steps: the bytes are encoded and held first, then a
 * save panel opens without blocking, and its end writes or drops them. The button reports through
 * signals, and the note listens to these to show, recolour or hide its one line.
 */
#include "app/importexport/excel_export_button.h"

#include <QFileDialog>
#include <exception>
#include <string>
#include <utility>

#include "app/kit/file_panel.h"
#include "app/kit/interface_text.h"
#include "app/support/error_type_name.h"
#include "platform/system_log.h"
#include "services/importexport/spreadsheet_writer.h"

namespace coffer {

ExcelExportButton::ExcelExportButton(QString fileName, std::function<Spreadsheet()> make,
                                     QWidget* parent)
    : kit::PillButton(kit::interfaceText("Export to Excel"), Kind::glass, parent),
      fileName_(std::move(fileName)),
      make_(std::move(make)) {
  setObjectName("ExcelExportButton");
  setAccessibleName(text());
  connect(this, &QAbstractButton::clicked, this, &ExcelExportButton::exportWorkbook);
}

void ExcelExportButton::exportWorkbook() {
  // Rejecting the old panel runs panelEnded() at once, which clears file_. Done after the
  // encoding, it would throw away the new bytes.
  if (panel_) panel_->reject();
  emit exportStarted();
  try {
    const std::string bytes = SpreadsheetWriter::data(make_());
    // Copies the bytes with their explicit size, so zero bytes inside the workbook do not cut it
    // short.
    file_ = ExportedFile{QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))};
  } catch (const std::exception& error) {
    file_.reset();
    // Only the error's type goes to the log, not its message.
    SystemLog::write(SystemLog::Level::error, kLogCategory,
                     "workbook not written: " + errorTypeName(error));
    return;
  }
  auto* panel = kit::filePanel(window(), text(), kit::FileFolder::exports);
  panel->setAcceptMode(QFileDialog::AcceptSave);
  panel->setFileMode(QFileDialog::AnyFile);
  panel->setNameFilter(kit::interfaceText("Excel workbook (*.xlsx)"));
  panel->setDefaultSuffix(defaultSuffix(FileType::spreadsheet));
  panel->selectFile(fileName_);
  panel->setAttribute(Qt::WA_DeleteOnClose);
  connect(panel, &QFileDialog::fileSelected, this,
          [this](const QString& path) { panelEnded(path); });
  connect(panel, &QDialog::rejected, this, [this] { panelEnded(std::nullopt); });
  panel_ = panel;
  panel->open();
}

// Takes the path chosen, or nothing when the panel was dismissed, which ends quietly with no
// signal.
void ExcelExportButton::panelEnded(const std::optional<QString>& path) {
  std::optional<ExportedFile> file = std::move(file_);
  // Moving from an optional leaves it holding a moved-from value, so the reset is what makes
  // file() empty again.
  file_.reset();
  panel_ = nullptr;
  if (!path || !file) return;
  if (file->write(*path)) {
    emit saved(*path);
    return;
  }
  SystemLog::write(SystemLog::Level::error, kLogCategory, "workbook not saved");
  emit saveFailed();
}

ExcelExportNote::ExcelExportNote(const ExcelExportButton& button, kit::ColorToken color,
                                 QWidget* parent)
    : kit::KitLabel(QString(), kit::TypeRamp::Step::caption, color, parent) {
  setObjectName(QStringLiteral("ExcelExportNote"));
  setWordWrap(true);
  setVisible(false);
  connect(&button, &ExcelExportButton::saveFailed, this, [this, color] {
    // Set on each failure, because an earlier success may have left the secondary ink.
    setToken(color);
    setText(kit::interfaceText("The workbook could not be saved there. Choose another folder."));
    setAccessibleName(text());
    setVisible(true);
  });
  connect(&button, &ExcelExportButton::saved, this, [this](const QString& path) {
    setToken(kit::ColorToken::inkSecondary);
    setText(
        kit::interfaceText("Saved to {place}.", {{"place", kit::shownPath(path).toStdString()}}));
    setAccessibleName(text());
    setVisible(true);
  });
  // Clears the previous result at the press, so an old message does not stand beside a new panel.
  connect(&button, &ExcelExportButton::exportStarted, this, [this] {
    setVisible(false);
    setText(QString());
  });
}

}  // namespace coffer
