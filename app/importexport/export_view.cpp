/*
 * Builds the backup, restore and export sheet and runs its actions. A click asks the store for a
 * future, and the callback given to deliverTo ends either in setOutgoing, which opens a save
 * panel, or in setStatus, which shows a line of text. Restoring takes a longer path: a chosen file
 * or a listed backup goes through askToRestore into pendingRestore_, and restore takes it from
 * there once the confirmation is accepted. The flags restoring_ and copying_ and the optional
 * status_ are the shared state. Code that changes them calls refresh afterwards, which derives the
 * enabled buttons and the visible status from them.
 */
#include "app/importexport/export_view.h"

#include <unicode/datefmt.h>
#include <unicode/unistr.h>

#include <QAccessible>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>
#include <memory>
#include <utility>

#include "app/accounts/account_screens_internal.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/file_panel.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/switch_style.h"
#include "app/kit/type_ramp.h"
#include "app/model/backup_schedule.h"
#include "app/model/coffer_store.h"
#include "app/support/late_answer.h"
#include "core/support/app_language.h"
#include "core/support/linux_wording.h"
#include "services/importexport/ledger_exporter.h"

namespace coffer {

using kit::ColorToken;
using kit::KitLabel;
using ExportStep = kit::TypeRamp::Step;

namespace {

// Shown by saveBackupCopy when the store answers without any bytes.
constexpr const char* kDataNotFound =
    "Tallyfern could not find its data. Close and reopen the app, then try again.";

// The key goes through wordedForLinux first, so the text looked up belongs to the key that
// returns. Keys handed straight to kit::interfaceText skip that step.
QString exportText(std::string_view key) { return kit::interfaceText(wordedForLinux(key)); }

// The result is always an ActionRow, though typed as its base. The constructor relies on this when
// it casts these buttons back with static_cast for rowFor, so returning another class here would
// make those casts undefined behaviour.
QAbstractButton* actionButton(std::string_view key) {
  return new account_screens::ActionRow(exportText(key), {}, ColorToken::accent);
}

// A note under a control: the caption step in the secondary ink.
KitLabel* noteLabel(std::string_view key) {
  auto* note = account_screens::captionLabel(exportText(key));
  note->setTextFormat(Qt::PlainText);
  return note;
}

// Copies the bytes by length, so the result outlives a temporary string and a zero byte inside the
// text does not cut it short.
QByteArray utf8(const std::string& text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// One automatic backup: its time on the leading side, "Restore" on the
// trailing side, the whole row one button.
class BackupRow : public kit::RowButton {
 public:
  // The labels are children laid over the button, so the button has no text of its own to be read
  // out. The accessible name is therefore put together from both labels, the time first and then
  // ", Restore". The stretch of 1 on the time pushes the other label to the trailing edge.
  BackupRow(const QString& taken, QWidget* parent = nullptr) : kit::RowButton(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    auto* label = new KitLabel(taken, ExportStep::body, ColorToken::ink);
    label->setTextFormat(Qt::PlainText);
    auto* value = new KitLabel(kit::interfaceText("Restore"), ExportStep::body, ColorToken::accent);
    row->addWidget(label, 1);
    row->addWidget(value);
    setAccessibleName(taken + QStringLiteral(", ") + value->text());
  }
};

}  // namespace

// Gives an empty string when ICU cannot create a format for the locale.
QString backupTakenLabel(Timestamp taken) {
  UErrorCode status = U_ZERO_ERROR;
  (void)status;
  std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateTimeInstance(
      icu::DateFormat::kMedium, icu::DateFormat::kShort, interfaceLocale()));
  if (!format) return {};
  // UDate is a floating-point count of milliseconds since the epoch, so the timestamp is cut to
  // whole milliseconds first: 1.5 seconds after the epoch becomes 1500.
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(taken.time_since_epoch()).count();
  icu::UnicodeString text;
  format->format(static_cast<UDate>(millis), text);
  std::string shown;
  text.toUTF8String(shown);
  return QString::fromStdString(shown);
}

// Creates the widgets in the order they appear, then connects them, then fills in the changing
// parts. The order matters at the end: rebuildBackupRows and refresh use the buttons, the switch
// and the status line without null checks, so all of them must exist by then.
ExportView::ExportView(CofferStore& store, BackupSchedule* backups, QWidget* parent)
    : QWidget(parent), store_(store), backups_(backups) {
  auto* form = new kit::Form;

  kit::FormSection* backup = form->addSection(kit::interfaceText("Backup"));
  backup_ = actionButton("Save a backup copy");
  backup->addRow(account_screens::rowFor(static_cast<account_screens::ActionRow*>(backup_)));
  // The wording is chosen once, while the screen is built, from whether the store encrypts on this
  // device.
  backupNote_ = noteLabel(CofferStore::encryptsOnThisDevice()
                              ? "This backup stays encrypted and only opens on this device. It "
                                "cannot be restored on another one."
                              : "Your data is not encrypted on this device, so anyone who opens "
                                "this backup can read it.");
  backup->addRow(account_screens::paddedRow(backupNote_, 6));

  // Added empty to hold its place between Backup and Restore. rebuildBackupRows fills it and hides
  // it while there is nothing to list.
  automatic_ = form->addSection(kit::interfaceText("Automatic backups"));

  kit::FormSection* restore = form->addSection(kit::interfaceText("Restore"));
  restoreFile_ = actionButton("Restore from a backup");
  restore->addRow(account_screens::rowFor(static_cast<account_screens::ActionRow*>(restoreFile_)));
  restore->addRow(account_screens::paddedRow(
      noteLabel("Restoring replaces everything in Tallyfern with the backup. Tallyfern keeps a "
                "copy of what you have now so you can go back. Backups only open on the device "
                "that made them."),
      6));

  kit::FormSection* readable = form->addSection(kit::interfaceText("Export to a readable file"));
  csv_ = actionButton("Export as CSV (opens in Excel or Numbers)");
  json_ = actionButton("Export all data (JSON)");
  receiptItems_ = actionButton("Receipt items (CSV)");
  for (QAbstractButton* button : {csv_, json_, receiptItems_}) {
    readable->addRow(account_screens::rowFor(static_cast<account_screens::ActionRow*>(button)));
  }
  includes_ = new kit::TallyfernSwitch(kit::interfaceText("Include receipt items"));
  // Set before the toggled signal is connected further down, so the starting value does not run
  // setIncludesReceiptItems on a half-built screen.
  includes_->setChecked(includesReceiptItems_);
  includes_->setAccessibleName(includes_->label());
  readable->addRow(account_screens::paddedRow(includes_));
  readable->addRow(account_screens::paddedRow(
      noteLabel("Receipt items show what you bought, including food and medicine. Leave them out "
                "for a smaller, more private file. Receipt photos are never exported."),
      6));
  auto* warning = new QWidget;
  auto* warningRow = new QHBoxLayout(warning);
  warningRow->setContentsMargins(0, 0, 0, 0);
  warningRow->setSpacing(6);
  warningRow->addWidget(new kit::SymbolMark("exclamationmark.triangle", 14, ColorToken::goldText),
                        0, Qt::AlignTop);
  auto* warningText =
      new KitLabel(kit::interfaceText("This file is not encrypted: anyone who opens it can read "
                                      "it. Keep it where you would keep a bank statement."),
                   ExportStep::caption, ColorToken::goldText);
  warningText->setTextFormat(Qt::PlainText);
  warningText->setWordWrap(true);
  warningRow->addWidget(warningText, 1);
  readable->addRow(account_screens::paddedRow(warning, 6));

  // Stays hidden until status_ holds a value. The tab focus policy below puts the line in the
  // keyboard's tab order, so the result can be reached without a mouse.
  statusSection_ = form->addSection();
  statusLine_ = new KitLabel(QString(), ExportStep::body, ColorToken::ink);
  statusLine_->setTextFormat(Qt::PlainText);
  statusLine_->setWordWrap(true);
  statusLine_->setFocusPolicy(Qt::TabFocus);
  statusSection_->addRow(account_screens::paddedRow(statusLine_));
  kit::formChrome(form);
  // Rows come and go (the automatic backups, the status line): the body
  // grows with them, so the form scrolls instead of pressing rows together.
  form->body()->layout()->setSizeConstraint(QLayout::SetMinimumSize);
  form_ = form;

  stack_ = new kit::SheetStack(form, this);
  stack_->setTitle(kit::interfaceText("Export"));
  auto* done = new kit::PillButton(kit::interfaceText("Done"), kit::PillButton::Kind::ink);
  done->setAccessibleName(done->text());
  // The standard Cancel key, Escape, triggers Done. A plain QWidget, unlike a QDialog, does not
  // react to Escape by itself.
  done->setShortcut(QKeySequence::Cancel);
  done_ = done;
  stack_->addToolbarItem(done, kit::ToolbarPlacement::cancellation);
  kit::setSheetSize(this, kit::SheetSize::managing);
  kit::sheetFrame(this, kMinimumWidth, kMinimumHeight);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);

  connect(done_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  connect(backup_, &QAbstractButton::clicked, this, [this] { saveBackupCopy(); });
  connect(restoreFile_, &QAbstractButton::clicked, this, [this] { chooseBackupFile(); });
  connect(csv_, &QAbstractButton::clicked, this, [this] { exportTransactions(); });
  connect(json_, &QAbstractButton::clicked, this, [this] { exportAllData(); });
  connect(receiptItems_, &QAbstractButton::clicked, this, [this] { exportReceiptItems(); });
  connect(includes_, &QAbstractButton::toggled, this,
          [this](bool on) { setIncludesReceiptItems(on); });
  // Without a schedule there is no signal to follow, and the call to rebuildBackupRows below then
  // leaves the section empty and hidden.
  if (backups_) {
    connect(backups_, &BackupSchedule::changed, this, [this] { rebuildBackupRows(); });
  }
  rebuildBackupRows();
  refresh();
}

// Asks for a fresh list whenever the screen is shown, which can happen more than once in its life.
// The rows themselves change when the schedule emits changed.
void ExportView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  refreshBackups();
}

void ExportView::refreshBackups() {
  // The schedule lists the current space's backups folder, or none.
  if (backups_) backups_->refreshList();
}

// Replaces all rows instead of comparing old and new. backupRows_ holds plain pointers that
// refresh walks through, so it is emptied before the old widgets are given up and refilled with
// the new buttons before refresh runs at the end.
void ExportView::rebuildBackupRows() {
  backupRows_.clear();
  // The loop runs over a copy of the row list, since takeRow changes the section's own list along
  // the way. deleteLater puts the deletion off until control is back in the event loop, so a row
  // still handling an event is not destroyed under it.
  for (QWidget* row : std::vector<QWidget*>(automatic_->rows())) {
    automatic_->takeRow(row);
    row->deleteLater();
  }
  const std::vector<BackupRotation::Backup> listed =
      backups_ ? backups_->backups() : std::vector<BackupRotation::Backup>{};
  for (const BackupRotation::Backup& backup : listed) {
    auto* row = new BackupRow(backupTakenLabel(backup.taken));
    auto* tile = new QWidget;
    auto* layout = new QVBoxLayout(tile);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(row);
    automatic_->addRow(tile);
    // The path is captured by value because the list it comes from is local and gone once this
    // method returns, while the row can be clicked much later.
    connect(row, &QAbstractButton::clicked, this,
            [this, path = backup.path] { askToRestore(path); });
    backupRows_.push_back(row);
  }
  if (!listed.empty()) {
    automatic_->addRow(account_screens::paddedRow(
        noteLabel("Copies Tallyfern makes on its own, kept on this device, with your receipt "
                  "photos. Restoring one replaces all your data, like any other backup."),
        6));
  }
  // With no backups the heading would stand over nothing, so the whole section goes.
  automatic_->setVisible(!listed.empty());
  refresh();
}

// The one place that turns state into what the widgets show; it can be called at any time and as
// often as needed. A running restore turns off every action here, while a running backup copy
// turns off only its own button. The receipt items export also needs the switch to be on: with
// restoring_ false and the switch off, the CSV and JSON buttons work and that one does not.
void ExportView::refresh() {
  const bool free = !restoring_;
  backup_->setEnabled(free && !copying_);
  restoreFile_->setEnabled(free);
  for (QAbstractButton* row : backupRows_) row->setEnabled(free);
  csv_->setEnabled(free);
  json_->setEnabled(free);
  includes_->setEnabled(free);
  receiptItems_->setEnabled(free && includesReceiptItems_);
  statusSection_->setVisible(status_.has_value());
  statusLine_->setText(status_.value_or(QString()));
}

// Serves both the switch and callers in code. When called with false while the switch is on,
// setChecked emits toggled, which enters this method again with false; the switch then already
// agrees, so the second call only refreshes and the recursion stops there.
void ExportView::setIncludesReceiptItems(bool included) {
  includesReceiptItems_ = included;
  if (includes_->isChecked() != included) includes_->setChecked(included);
  refresh();
}

// The text stays until the next call replaces it, since nothing else changes status_. refresh
// comes first so that the section is visible before the line is scrolled to and focused.
void ExportView::setStatus(QString status) {
  status_ = std::move(status);
  refresh();
  // The status line takes the accessibility focus each time it changes. Its
  // section may just have appeared: it is scrolled to once laid out.
  QTimer::singleShot(0, statusLine_, [this] { form_->ensureWidgetVisible(statusLine_); });
  statusLine_->setFocus(Qt::OtherFocusReason);
  QAccessibleEvent event(statusLine_, QAccessible::Alert);
  QAccessible::updateAccessibility(&event);
}

// Opens a save panel for the file and keeps the bytes in outgoing_ until the panel reports back. A
// panel still open is rejected before the new file is stored: its rejected signal runs
// savePanelClosed at once, which drops the old file. In the reverse order that call would throw
// away the new one.
void ExportView::setOutgoing(OutgoingFile file) {
  if (savePanel_) savePanel_->reject();
  outgoing_ = std::move(file);
  auto* panel = kit::filePanel(window(), kit::interfaceText("Save"), kit::FileFolder::exports);
  panel->setAcceptMode(QFileDialog::AcceptSave);
  panel->setFileMode(QFileDialog::AnyFile);
  panel->setMimeTypeFilters({mimeName(outgoing_->type)});
  const QString suffix = defaultSuffix(outgoing_->type);
  // Generic data has no suffix, so "tallyfern-backup.sqlite" is offered as it is, while
  // "tallyfern-export" with the CSV type is saved as "tallyfern-export.csv".
  if (!suffix.isEmpty()) panel->setDefaultSuffix(suffix);
  panel->selectFile(outgoing_->name);
  // The panel deletes itself after closing. savePanel_ is a QPointer and turns null then, so the
  // check at the top of this method does not meet a dangling pointer.
  panel->setAttribute(Qt::WA_DeleteOnClose);
  connect(panel, &QFileDialog::fileSelected, this,
          [this](const QString& path) { savePanelClosed(path); });
  connect(panel, &QDialog::rejected, this, [this] { savePanelClosed(std::nullopt); });
  savePanel_ = panel;
  panel->open();
}

// Handles each outgoing file once: the first report takes it and a later one returns straight
// away.
void ExportView::savePanelClosed(std::optional<QString> path) {
  if (!outgoing_) return;
  const OutgoingFile file = std::move(*outgoing_);
  // Moving the value out leaves the optional engaged, so it has to be reset for outgoing() to
  // report that nothing is waiting.
  outgoing_.reset();
  // Gone without a place: cancelled, nothing to say.
  if (!path) {
    refresh();
    return;
  }
  setStatus(file.document.write(*path)
                ? kit::interfaceText("Saved to {place}.",
                                     {{"place", kit::shownPath(*path).toStdString()}})
                : kit::interfaceText("That file could not be saved."));
}

// Does nothing and returns a finished future while a copy or a restore is running, so callers
// other than the button are held to the same rule.
QFuture<void> ExportView::saveBackupCopy() {
  if (copying_ || restoring_) return QtFuture::makeReadyFuture();
  copying_ = true;
  refresh();
  return deliverTo(this, store_.backupCopy(), [this](std::optional<QByteArray> bytes) {
    // Cleared before the branches, so the button comes back whether or not the store delivered a
    // copy.
    copying_ = false;
    if (!bytes) {
      outgoing_.reset();
      setStatus(kit::interfaceText(kDataNotFound));
      return;
    }
    refresh();
    setOutgoing(OutgoingFile{ExportedFile{std::move(*bytes)}, FileType::data,
                             QStringLiteral("tallyfern-backup.sqlite")});
  });
}

// Only one open panel at a time. openPanel_ turns null when the panel deletes itself, which allows
// the next one.
void ExportView::chooseBackupFile() {
  if (restoring_ || openPanel_) return;
  auto* panel = kit::filePanel(window(), kit::interfaceText("Restore from a backup"),
                               kit::FileFolder::copies);
  panel->setAcceptMode(QFileDialog::AcceptOpen);
  panel->setFileMode(QFileDialog::ExistingFile);
  panel->setAttribute(Qt::WA_DeleteOnClose);
  connect(panel, &QFileDialog::fileSelected, this, [this](const QString& path) {
    // The path is checked again after the panel, so a folder or an unreadable file ends in a
    // status line and the replace question is not asked.
    const QFileInfo chosen(path);
    if (!chosen.isFile() || !chosen.isReadable()) {
      setStatus(kit::interfaceText("That file could not be opened."));
      return;
    }
    askToRestore(path.toStdString());
  });
  openPanel_ = panel;
  panel->open();
}

// Looks the path up among the listed backups by exact text. A listed backup with a fileCount of 3
// gets the message that mentions receipt photos. One with a count of 0, a file picked from
// elsewhere, or a screen without a schedule gets the shorter message.
QString ExportView::confirmationMessage(const std::string& path) const {
  if (backups_) {
    for (const BackupRotation::Backup& backup : backups_->backups()) {
      if (backup.path != path) continue;
      if (backup.fileCount > 0) {
        return kit::interfaceText(
            "Everything currently in the app will be replaced by the backup, receipt photos "
            "included. Your current data and photos are kept aside.");
      }
      break;
    }
  }
  return kit::interfaceText(
      "Everything currently in the app will be replaced by the backup. Your current data is "
      "kept aside.");
}

void ExportView::askToRestore(std::string path) {
  if (restoring_) return;
  // An older confirmation must go before the new path is stored, because its finished handler
  // clears pendingRestore_ and would otherwise wipe the new path.
  if (confirmation_) confirmation_->reject();
  pendingRestore_ = std::move(path);
  auto* box = new kit::DestructiveConfirmation(
      this, kit::interfaceText("Replace everything with this backup?"),
      confirmationMessage(*pendingRestore_), kit::interfaceText("Replace"));
  // Focus starts on Cancel, so pressing Enter by reflex does not replace the data.
  box->cancelButton()->setFocus();
  connect(box, &QDialog::accepted, this, [this] { restore(); });
  // Whenever the alert goes away the pending file goes with it; Replace
  // takes it first.
  connect(box, &QDialog::finished, this, [this] { pendingRestore_.reset(); });
  confirmation_ = box;
  box->open();
}

// Needs a path left by askToRestore and returns a finished future without one. The path is moved
// out before the store is called, so the confirmation's finished handler, which clears
// pendingRestore_, cannot affect the restore under way.
QFuture<void> ExportView::restore() {
  if (!pendingRestore_ || restoring_) return QtFuture::makeReadyFuture();
  const std::string path = std::move(*pendingRestore_);
  pendingRestore_.reset();
  // Set before the store is asked, so that the refresh below has already turned the actions off
  // while the restore runs.
  restoring_ = true;
  refresh();
  return deliverTo(
      this, store_.restoreBackup(path), [this](std::optional<DatabaseRestorer::Summary> summary) {
        restoring_ = false;
        if (!summary) {
          refresh();
          return;
        }
        // Each count is worded on its own because each needs its own plural, and the sentence then
        // joins them: 12 and 1 give "Backup restored: 12 transactions in 1 account."
        const QString transactions =
            kit::interfaceText("{count, plural, one {# transaction} other {# transactions}}",
                               {{"count", summary->transactions}});
        const QString accounts = kit::interfaceText(
            "{count, plural, one {# account} other {# accounts}}", {{"count", summary->accounts}});
        setStatus(kit::interfaceText(
            "Backup restored: {transactions} in {accounts}.",
            {{"transactions", transactions.toStdString()}, {"accounts", accounts.toStdString()}}));
      });
}

// The switch is read when the export starts, so flipping it while the snapshot is being taken does
// not change this file.
QFuture<void> ExportView::exportTransactions() {
  return deliverTo(
      this, store_.ledgerSnapshot(includesReceiptItems_),
      [this](std::optional<LedgerSnapshot> snapshot) {
        if (!snapshot) return;
        setOutgoing(OutgoingFile{ExportedFile{utf8(LedgerExporter::transactionsCSV(*snapshot))},
                                 FileType::commaSeparatedText, QStringLiteral("tallyfern-export")});
      });
}

QFuture<void> ExportView::exportAllData() {
  return deliverTo(this, store_.ledgerSnapshot(includesReceiptItems_),
                   [this](std::optional<LedgerSnapshot> snapshot) {
                     if (!snapshot) return;
                     std::string json;
                     // Building the JSON can throw. Catching it here turns the failure into a
                     // status line and keeps the exception from leaving the callback.
                     try {
                       json = LedgerExporter::json(*snapshot);
                     } catch (...) {
                       setStatus(kit::interfaceText("The export could not be created. Try again."));
                       return;
                     }
                     setOutgoing(OutgoingFile{ExportedFile{utf8(json)}, FileType::json,
                                              QStringLiteral("tallyfern-export")});
                   });
}

QFuture<void> ExportView::exportReceiptItems() {
  return deliverTo(
      this, store_.ledgerSnapshot(true), [this](std::optional<LedgerSnapshot> snapshot) {
        if (!snapshot) return;
        // Without receipt lines the user is told so, and no save panel opens for a file without
        // items.
        if (snapshot->receiptLines.empty()) {
          setStatus(kit::interfaceText(
              "No receipt has been itemized yet, so there is nothing to export."));
          return;
        }
        setOutgoing(OutgoingFile{ExportedFile{utf8(LedgerExporter::receiptItemsCSV(*snapshot))},
                                 FileType::commaSeparatedText,
                                 QStringLiteral("tallyfern-receipt-items")});
      });
}

}  // namespace coffer
