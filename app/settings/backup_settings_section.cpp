/*
 * Shows the state of the automatic backups in the settings form, lets the user change it and
 * starts a copy by hand. The constructor builds the rows once; refresh() then reads the schedule
 * and sets texts, colours and visibility, both when the schedule reports a change and at the start
 * and end of a manual copy. User changes go to the schedule, which stays the source of what is
 * shown; `working_` is this section's own mark of a running copy. A second, static section shows
 * the assistant's shortcut.
 */
#include "app/settings/backup_settings_section.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <vector>

#include "app/accounts/account_screens_internal.h"
#include "app/importexport/export_view.h"
#include "app/kit/choice_menu.h"
#include "app/kit/form_style.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/progress_bar.h"
#include "app/kit/row_button.h"
#include "app/kit/switch_style.h"
#include "app/kit/type_ramp.h"
#include "app/model/backup_schedule.h"
#include "app/model/coffer_store.h"
#include "app/settings/settings_rows.h"
#include "app/support/late_answer.h"
#include "core/dates/timestamp.h"

namespace coffer {

using kit::ColorToken;
using settings_rows::padded;

QString BackupSettingsSection::lastCopyText(const BackupSchedule& backups) {
  if (!backups.lastRun()) return settings_rows::text("None yet");
  return backupTakenLabel(*backups.lastRun());
}

// Keeps references to `store` and `backups`, so both must outlive the section, which belongs to
// the form.
BackupSettingsSection::BackupSettingsSection(kit::Form& form, CofferStore& store,
                                             BackupSchedule& backups)
    : QObject(&form),
      store_(store),
      backups_(backups),
      section_(form.addSection(settings_rows::text("Automatic backups"))) {
  enabled_ = settings_rows::makeSwitch("Back up automatically");
  // The count is read and written through the binding, so refresh() can update the menu without
  // passing a value. A count of 7 reads "7 copies" in English.
  keep_ = kit::choiceMenu<std::int64_t>(
      QStringLiteral("Keep"),
      kit::Binding<std::int64_t>{[this] { return backups_.keepCount(); },
                                 [this](std::int64_t count) {
                                   settings_rows::store([&] { backups_.setKeepCount(count); });
                                 }},
      std::vector<std::int64_t>(kKeepChoices.begin(), kKeepChoices.end()),
      [](const std::int64_t& count) {
        return kit::interfaceText("{count,number,integer} copies", {{"count", count}});
      },
      {}, true);
  lastCopy_ = new kit::KitLabel({}, kit::TypeRamp::Step::body, ColorToken::inkSecondary);
  lastCopy_->setTextFormat(Qt::PlainText);
  count_ = new kit::KitLabel({}, kit::TypeRamp::Step::body, ColorToken::inkSecondary);
  count_->setTextFormat(Qt::PlainText);
  backUp_ =
      new account_screens::ActionRow(settings_rows::text("Back up now"), {}, ColorToken::accent);
  busy_ = new kit::BusyIndicator(settings_rows::text("Back up now"));
  auto* buttonLine = new QWidget;
  auto* line = new QHBoxLayout(buttonLine);
  line->setContentsMargins(0, 0, 16, 0);
  line->setSpacing(8);
  line->addWidget(backUp_, 1);
  line->addWidget(busy_);
  failure_ = settings_rows::caption({}, ColorToken::negative);
  auto* failureLine = new QWidget;
  auto* failureLayout = new QHBoxLayout(failureLine);
  failureLayout->setContentsMargins(0, 0, 0, 0);
  failureLayout->setSpacing(6);
  failureLayout->addWidget(
      new kit::SymbolMark("exclamationmark.triangle.fill", 14, ColorToken::negative), 0,
      Qt::AlignTop);
  failureLayout->addWidget(failure_, 1);

  section_->addRow(padded(enabled_));
  // The row widgets are kept as well as their contents, so refresh() can hide a label together
  // with its value.
  keepRow_ = padded(keep_);
  lastCopyRow_ = settings_rows::labelledRow(settings_rows::text("Last copy"), lastCopy_);
  countRow_ = settings_rows::labelledRow(settings_rows::text("Copies kept"), count_);
  buttonRow_ = buttonLine;
  failureRow_ = padded(failureLine, 6);
  for (QWidget* row : {keepRow_, lastCopyRow_, countRow_, buttonRow_, failureRow_}) {
    section_->addRow(row);
  }
  section_->addRow(kit::formNote(settings_rows::text(
      "One copy a day, made when you open the app and kept on this device. It protects you from "
      "a mistake in the app, not from losing the device. To be safe against that, keep a copy for "
      "another device somewhere else.")));

  connect(enabled_, &QAbstractButton::toggled, this,
          [this](bool on) { settings_rows::store([&] { backups_.setEnabled(on); }); });
  connect(backUp_, &QAbstractButton::clicked, this, [this] { backUpNow(); });
  connect(&backups_, &BackupSchedule::changed, this, [this] { refresh(); });
  refresh();
}

QFuture<void> BackupSettingsSection::backUpNow() {
  // A call while a copy runs, or without an environment, starts nothing and gets a finished
  // future, so a finished future does not prove that a copy was made.
  if (working_ || !store_.environment()) return QtFuture::makeReadyFuture();
  // Set before refresh(), so the button is disabled and the indicator visible before the copy
  // begins. A change signal during the copy also runs refresh(), but the flag keeps the busy look
  // until the callback clears it.
  working_ = true;
  refresh();
  return deliverTo(this, backups_.backUp(*store_.environment(), timestampNow()), [this] {
    working_ = false;
    refresh();
  });
}

void BackupSettingsSection::refresh() {
  const bool on = backups_.isEnabled();
  {
    // `toggled` also fires for changes made by code. Without the blocker, setting the switch would
    // write the value back through setEnabled().
    const QSignalBlocker block(enabled_);
    enabled_->setChecked(on);
  }
  keep_->picker()->refresh();
  lastCopy_->setText(lastCopyText(backups_));
  // A failure leaves the text of the last run in place and changes its colour; the reason goes
  // into the failure row.
  lastCopy_->setToken(backups_.lastFailure() ? ColorToken::goldText : ColorToken::inkSecondary);
  count_->setText(QString::number(backups_.backups().size()));
  failure_->setText(QString::fromStdString(backups_.lastFailure().value_or(std::string())));
  // Switched off, the switch and the closing note remain. Switched on with no run, copies or
  // failure yet, the last-copy row says "None yet" while the count and failure rows stay hidden.
  keepRow_->setVisible(on);
  lastCopyRow_->setVisible(on);
  countRow_->setVisible(on && !backups_.backups().empty());
  buttonRow_->setVisible(on);
  failureRow_->setVisible(on && backups_.lastFailure().has_value());
  backUp_->setEnabled(!working_);
  busy_->setVisible(working_);
}

// Writes the key combination as text and registers no shortcut, so the keys here must be kept
// equal to those that open the assistant. NativeText gives "Ctrl+J" on Windows and Linux in
// English, and the Command symbol with J on macOS.
AssistantSettingsSection::AssistantSettingsSection(kit::Form& form)
    : QObject(&form),
      section_(form.addSection(
          settings_rows::text("Assistant"),
          settings_rows::text("Questions are understood on this device from their own words, and "
                              "every figure is worked out here from your own data. Nothing leaves "
                              "the device."))) {
  // The assistant button's shortcut, written as the desktop writes keys.
  shortcut_ =
      new kit::KitLabel(QKeySequence(Qt::CTRL | Qt::Key_J).toString(QKeySequence::NativeText),
                        kit::TypeRamp::Step::body, ColorToken::inkSecondary);
  shortcut_->setTextFormat(Qt::PlainText);
  section_->addRow(settings_rows::labelledRow(settings_rows::text("Ask Tallyfern"), shortcut_));
}

}  // namespace coffer
