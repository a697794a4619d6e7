// The export and backup screen, a sheet titled "Export": a backup copy of
// the open ledger (still sealed with this device's key), the automatic
// backups kept on this device, restoring from a chosen backup after a
// confirmation, the readable exports (a CSV of transaction entries, JSON of
// all data, a CSV of receipt items) and a status line with the result of
// the last action. It changes nothing itself: the app model copies,
// restores and takes the snapshots; the screen holds the file until its
// save panel has written it. While one of its restores runs, every action
// that could start another is off.
#pragma once

#include <QFileDialog>
#include <QFuture>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "app/importexport/exported_file.h"
#include "app/kit/destructive_confirmation.h"
#include "core/dates/timestamp.h"

class QAbstractButton;

namespace coffer {

class BackupSchedule;
class CofferStore;

namespace kit {
class Form;
class FormSection;
class KitLabel;
class SheetStack;
class TallyfernSwitch;
}  // namespace kit

// The label of an automatic backup's row: its time with the abbreviated
// date and the short time, in the interface language's locale and the
// current time zone.
QString backupTakenLabel(Timestamp taken);

class ExportView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMinimumWidth = 440;
  static constexpr int kMinimumHeight = 420;

  // `backups` may be null: no automatic backups are listed then.
  ExportView(CofferStore& store, BackupSchedule* backups, QWidget* parent = nullptr);

  const std::optional<OutgoingFile>& outgoing() const noexcept { return outgoing_; }
  const std::optional<QString>& status() const noexcept { return status_; }
  const std::optional<std::string>& pendingRestore() const noexcept { return pendingRestore_; }
  bool includesReceiptItems() const noexcept { return includesReceiptItems_; }
  void setIncludesReceiptItems(bool included);
  bool isRestoring() const noexcept { return restoring_; }

  // "Save a backup copy": the copy, then the save panel.
  QFuture<void> saveBackupCopy();
  // "Restore from a backup": the open panel.
  void chooseBackupFile();
  // The replace confirmation for the backup at `path`.
  void askToRestore(std::string path);
  // "Replace" in the confirmation.
  QFuture<void> restore();
  // The three readable exports.
  QFuture<void> exportTransactions();
  QFuture<void> exportAllData();
  QFuture<void> exportReceiptItems();
  // What the save panel reported: the path it was told to write, or none
  // when it went away without one.
  void savePanelClosed(std::optional<QString> path);

  // The message of the replace confirmation for `path`.
  QString confirmationMessage(const std::string& path) const;

  kit::SheetStack* stack() const noexcept { return stack_; }
  QAbstractButton* doneButton() const noexcept { return done_; }
  QAbstractButton* backupButton() const noexcept { return backup_; }
  kit::KitLabel* backupNote() const noexcept { return backupNote_; }
  kit::FormSection* automaticSection() const noexcept { return automatic_; }
  // The rows of the automatic backups, in the list's order.
  const std::vector<QAbstractButton*>& backupRows() const noexcept { return backupRows_; }
  QAbstractButton* restoreButton() const noexcept { return restoreFile_; }
  QAbstractButton* csvButton() const noexcept { return csv_; }
  QAbstractButton* jsonButton() const noexcept { return json_; }
  QAbstractButton* receiptItemsButton() const noexcept { return receiptItems_; }
  kit::TallyfernSwitch* receiptItemsSwitch() const noexcept { return includes_; }
  kit::FormSection* statusSection() const noexcept { return statusSection_; }
  kit::KitLabel* statusLine() const noexcept { return statusLine_; }
  // The panels and the confirmation while they are up.
  QFileDialog* savePanel() const noexcept { return savePanel_; }
  QFileDialog* openPanel() const noexcept { return openPanel_; }
  kit::DestructiveConfirmation* confirmation() const noexcept { return confirmation_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void refreshBackups();
  void rebuildBackupRows();
  void refresh();
  void setStatus(QString status);
  void setOutgoing(OutgoingFile file);

  CofferStore& store_;
  QPointer<BackupSchedule> backups_;
  std::optional<OutgoingFile> outgoing_;
  std::optional<std::string> pendingRestore_;
  std::optional<QString> status_;
  bool includesReceiptItems_ = true;
  bool restoring_ = false;
  bool copying_ = false;

  kit::Form* form_ = nullptr;
  kit::SheetStack* stack_ = nullptr;
  QAbstractButton* done_ = nullptr;
  QAbstractButton* backup_ = nullptr;
  kit::KitLabel* backupNote_ = nullptr;
  kit::FormSection* automatic_ = nullptr;
  std::vector<QAbstractButton*> backupRows_;
  QAbstractButton* restoreFile_ = nullptr;
  QAbstractButton* csv_ = nullptr;
  QAbstractButton* json_ = nullptr;
  QAbstractButton* receiptItems_ = nullptr;
  kit::TallyfernSwitch* includes_ = nullptr;
  kit::FormSection* statusSection_ = nullptr;
  kit::KitLabel* statusLine_ = nullptr;
  QPointer<QFileDialog> savePanel_;
  QPointer<QFileDialog> openPanel_;
  QPointer<kit::DestructiveConfirmation> confirmation_;
};

}  // namespace coffer
