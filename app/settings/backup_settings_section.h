// Two sections of the settings' data group. "Automatic backups": the daily
// rolling copy on or off, how many copies are kept, when the last one was
// made (amber while the last run failed), how many there are, a copy on
// request and why the last one failed. "Assistant": where the assistant is
// opened from and that questions are answered on this computer.
#pragma once

#include <QFuture>
#include <QObject>
#include <QString>
#include <array>
#include <cstdint>

namespace coffer {

class BackupSchedule;
class CofferStore;

namespace kit {
class BusyIndicator;
class ChoiceMenu;
class Form;
class FormSection;
class KitLabel;
class TallyfernSwitch;
}  // namespace kit
namespace account_screens {
class ActionRow;
}

class BackupSettingsSection : public QObject {
  Q_OBJECT

 public:
  static constexpr std::array<std::int64_t, 3> kKeepChoices = {3, 7, 14};

  BackupSettingsSection(kit::Form& form, CofferStore& store, BackupSchedule& backups);

  kit::FormSection* section() const noexcept { return section_; }
  kit::TallyfernSwitch* enabledSwitch() const noexcept { return enabled_; }
  kit::ChoiceMenu* keepMenu() const noexcept { return keep_; }
  kit::KitLabel* lastCopyLabel() const noexcept { return lastCopy_; }
  kit::KitLabel* countLabel() const noexcept { return count_; }
  QWidget* countRow() const noexcept { return countRow_; }
  account_screens::ActionRow* backUpButton() const noexcept { return backUp_; }
  kit::BusyIndicator* busy() const noexcept { return busy_; }
  kit::KitLabel* failureLabel() const noexcept { return failure_; }
  QWidget* failureRow() const noexcept { return failureRow_; }
  bool isWorking() const noexcept { return working_; }

  // "Back up now": nothing without an open ledger.
  QFuture<void> backUpNow();
  void refresh();

  // "None yet", or the time of the last good copy in the interface language.
  static QString lastCopyText(const BackupSchedule& backups);

 private:
  CofferStore& store_;
  BackupSchedule& backups_;
  bool working_ = false;
  kit::FormSection* section_;
  kit::TallyfernSwitch* enabled_;
  kit::ChoiceMenu* keep_;
  kit::KitLabel* lastCopy_;
  kit::KitLabel* count_;
  account_screens::ActionRow* backUp_;
  kit::BusyIndicator* busy_;
  kit::KitLabel* failure_;
  QWidget* keepRow_;
  QWidget* lastCopyRow_;
  QWidget* countRow_;
  QWidget* buttonRow_;
  QWidget* failureRow_;
};

class AssistantSettingsSection : public QObject {
  Q_OBJECT

 public:
  explicit AssistantSettingsSection(kit::Form& form);

  kit::FormSection* section() const noexcept { return section_; }
  kit::KitLabel* shortcutLabel() const noexcept { return shortcut_; }

 private:
  kit::FormSection* section_;
  kit::KitLabel* shortcut_;
};

}  // namespace coffer
