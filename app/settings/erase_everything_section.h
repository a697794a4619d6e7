// The last section of the data group: "Delete everything" opens a sheet that
// lists what goes, offers to save a backup first (the export screen over it),
// then asks for a typed word and runs the app model's erase, which turns
// sync off first. A failed erase shows the returned sentence in place and
// can be run again; a finished one closes the sheet.
#pragma once

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>
#include <string>

#include "app/kit/sheet_host.h"

class QLineEdit;

namespace coffer {

class BackupSchedule;
class CofferStore;

namespace account_screens {
class ActionRow;
}
namespace kit {
class Form;
class FormSection;
class KitLabel;
class PillButton;
class SheetStack;
}  // namespace kit

// The word to type, in the interface language ("DELETE" in English).
QString confirmationWord();
// Whether `typed`, without white space and line breaks at either end,
// equals `word` whole, ignoring case and diacritics.
bool confirmsErase(const QString& typed, const QString& word);

class EraseEverythingSheet : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMinimumWidth = 460;
  static constexpr int kMinimumHeight = 520;

  // `backups` may be null: the export screen lists no automatic backups.
  EraseEverythingSheet(CofferStore& store, BackupSchedule* backups, QWidget* parent = nullptr);

  bool isConfirming() const noexcept { return confirming_; }
  bool isWorking() const noexcept { return working_; }
  const std::optional<QString>& failure() const noexcept { return failure_; }
  // Erases finished by this sheet.
  int erased() const noexcept { return erased_; }

  kit::SheetStack* stack() const noexcept { return stack_; }
  kit::PillButton* cancelButton() const noexcept { return cancel_; }
  kit::PillButton* continueButton() const noexcept { return continue_; }
  account_screens::ActionRow* exportButton() const noexcept { return export_; }
  QLineEdit* wordField() const noexcept { return field_; }
  kit::KitLabel* typingHeader() const;
  account_screens::ActionRow* eraseButton() const noexcept { return erase_; }
  kit::KitLabel* failureLabel() const noexcept { return failureLabel_; }
  // The export screen while it is open over the sheet.
  kit::SheetHost* exportSheet() const noexcept { return exportSheet_; }

  void goOn();
  void openExport();
  // Runs the erase when the button is enabled; the sheet closes after a
  // finished one.
  QFuture<void> erase();
  // The sentence of a failed erase, in place under the typing step.
  void showFailure(const QString& sentence);

 private:
  void refresh();

  CofferStore& store_;
  BackupSchedule* backups_;
  bool confirming_ = false;
  bool working_ = false;
  std::optional<QString> failure_;
  int erased_ = 0;
  kit::SheetStack* stack_;
  kit::PillButton* cancel_;
  kit::PillButton* continue_;
  kit::FormSection* exportSection_;
  account_screens::ActionRow* export_;
  kit::FormSection* typingSection_;
  QLineEdit* field_;
  account_screens::ActionRow* erase_;
  kit::FormSection* failureSection_;
  kit::KitLabel* failureLabel_;
  QPointer<kit::SheetHost> exportSheet_;
};

class EraseEverythingSection : public QObject {
  Q_OBJECT

 public:
  EraseEverythingSection(kit::Form& form, CofferStore& store, BackupSchedule* backups);

  account_screens::ActionRow* button() const noexcept { return button_; }
  // The sheet while it is shown.
  EraseEverythingSheet* sheet() const noexcept { return sheet_; }
  void ask();

 private:
  CofferStore& store_;
  BackupSchedule* backups_;
  account_screens::ActionRow* button_;
  QPointer<kit::SheetHost> host_;
  QPointer<EraseEverythingSheet> sheet_;
};

}  // namespace coffer
