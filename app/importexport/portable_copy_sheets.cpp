/*
 * Lays out two sheets for carrying a ledger between devices: one seals all data into a copy under
 * a passphrase and saves it to a chosen place, the other opens such a copy, shows its summary and
 * puts it in place of the current data. Each sheet keeps its state in a few members (made_, or
 * chosen_, inspected_ and work_) and derives what is shown and enabled from them in its refresh(),
 * so a change to that state is followed by a refresh(). The slow work goes to the store as
 * futures, whose results come back through deliverTo(). Between the steps a working file lies on
 * disk, and the sheet holding its path removes it.
 */
#include "app/importexport/portable_copy_sheets.h"

#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSaveFile>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QVBoxLayout>
#include <system_error>
#include <utility>

#include "app/accounts/account_screens_internal.h"
#include "app/importexport/export_view.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/file_panel.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/progress_bar.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/type_ramp.h"
#include "app/support/late_answer.h"

namespace coffer {

using kit::ColorToken;
using kit::KitLabel;
using PortableStep = kit::TypeRamp::Step;

namespace {

// The footers below the passphrase fields, swapped by PortableExportSheet::refresh(). The "10" in
// this text repeats kMinimumPassphrase, so the two have to change together.
constexpr const char* kStandingFooter =
    "At least 10 characters. It is not kept anywhere: without it, nobody can open the copy, you "
    "included. Whoever has the file and the passphrase can read your finances.";
constexpr const char* kTooEasyFooter =
    "That passphrase is too easy to guess. Use more different characters, or take a suggested "
    "one.";
constexpr const char* kWriteItDownFooter =
    "Write it down now. It is not kept anywhere, and without it the copy does not open, for you "
    "or for anyone.";
// Counted in perceived characters by perceivedLength(), not in QString units. The make button and
// the choice of footer both rest on it.
constexpr qsizetype kMinimumPassphrase = 10;

// The placeholder doubles as the accessible name, because the visible hint disappears as soon as
// something is typed. The field has no parent until its row takes it in.
QLineEdit* secretField(const QString& placeholder) {
  auto* field = new QLineEdit;
  field->setEchoMode(QLineEdit::Password);
  field->setPlaceholderText(placeholder);
  field->setAccessibleName(placeholder);
  // Never offered to input methods that learn what is typed.
  field->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText |
                             Qt::ImhNoAutoUppercase | Qt::ImhHiddenText);
  return field;
}

account_screens::ActionRow* actionRow(const QString& text, ColorToken token = ColorToken::accent) {
  return new account_screens::ActionRow(text, {}, token);
}

// A row of `button` with `progress` at its end, shown while its work runs.
QWidget* withProgress(QAbstractButton* button, kit::BusyIndicator* progress) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 8, 0);
  progress->setFixedWidth(80);
  // The stretch gives the button all the width the indicator leaves, so it fills the row while the
  // indicator is hidden.
  line->addWidget(button, 1);
  line->addWidget(progress);
  return row;
}

// Wipes a secret field's text.
void clearSecret(QLineEdit* field) {
  field->clear();
  field->setText(QString());
}

// A row: the label leading, the value trailing.
QWidget* labelledRow(const QString& label, KitLabel*& value) {
  // `value` is a reference to the caller's pointer: the label made here is stored straight into
  // the sheet's member, which refresh() later fills.
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(16, 10, 16, 10);
  auto* title = new KitLabel(label, PortableStep::body, ColorToken::ink);
  value = new KitLabel(QString(), PortableStep::body, ColorToken::inkSecondary);
  value->setTextFormat(Qt::PlainText);
  value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  layout->addWidget(title, 1);
  layout->addWidget(value);
  return row;
}

}  // namespace

// Counts grapheme clusters, what a reader sees as single characters. The finder starts at 0 and
// each call moves to the end of the next cluster, returning -1 past the last. "e", a combining
// accent and "a" are three QString units, but the boundaries fall at 2 and 3, so the result is 2.
// Empty text gives 0.
qsizetype perceivedLength(const QString& text) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype count = 0;
  while (finder.toNextBoundary() != -1) ++count;
  return count;
}

// The one rule for whether a passphrase will do: long enough, typed the same twice, and not too
// simple for the store. Nine perceived characters fail at the first test, whatever the other two
// would say.
bool canMakePortableCopy(const QString& passphrase, const QString& repeated) {
  if (perceivedLength(passphrase) < kMinimumPassphrase) return false;
  // Compared in composed form, because an accented letter may arrive as one code point in one
  // field and as a letter plus a combining accent in the other. Both look the same, and a plain
  // comparison would call them different.
  if (passphrase.normalized(QString::NormalizationForm_C) !=
      repeated.normalized(QString::NormalizationForm_C)) {
    return false;
  }
  return !CofferStore::isPassphraseTooSimple(passphrase.toStdString());
}

std::optional<PortableFile> PortableFile::read(const std::filesystem::path&) {
  return std::nullopt;
}

// Copies the working file to `destination` through QSaveFile, which writes to a temporary file and
// replaces the destination only at commit(). A failure on the way leaves a file already standing
// there as it was, and the working file is only read.
bool PortableFile::write(const QString& destination) const {
  QFile source(QString::fromStdString(path.string()));
  if (!source.open(QIODevice::ReadOnly)) return false;
  QSaveFile target(destination);
  if (!target.open(QIODevice::WriteOnly)) return false;
  char buffer[1 << 16];
  for (;;) {
    // Blocks of 65,536 bytes keep memory use the same for a copy of any size. A file of 150,000
    // bytes takes reads of 65,536, 65,536 and 18,928, then one of 0 that ends the loop.
    const qint64 read = source.read(buffer, sizeof buffer);
    // A negative count is a read error and 0 is the end of the file. Taking the two for the same
    // would commit a truncated copy.
    if (read < 0) {
      target.cancelWriting();
      return false;
    }
    if (read == 0) break;
    // Fewer bytes taken than offered, as on a full disk, counts as a failure too.
    if (target.write(buffer, read) != read) {
      target.cancelWriting();
      return false;
    }
  }
  if (!target.commit()) return false;
  // Narrowed to the owner's reading and writing once the file stands under its final name.
  QFile::setPermissions(destination, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  return true;
}

// "Copy for another device".

PortableExportSheet::PortableExportSheet(CofferStore& store, QWidget* parent)
    : QWidget(parent), store_(store) {
  // All sections are built at once and kept; refresh() shows either the entering sections or the
  // saving one.
  auto* form = new kit::Form;
  kit::FormSection* about = form->addSection();
  auto* description = new KitLabel(
      kit::interfaceText("A copy of all your data and your receipt photos, sealed with a "
                         "passphrase you choose. Open it on another device with Tallyfern to "
                         "carry everything there."),
      PortableStep::body, ColorToken::inkSecondary);
  description->setWordWrap(true);
  about->addRow(account_screens::paddedRow(description, 10));

  passphraseSection_ = form->addSection({}, kit::interfaceText(kStandingFooter));
  passphraseField_ = secretField(kit::interfaceText("Passphrase"));
  repeatedField_ = secretField(kit::interfaceText("Passphrase again"));
  passphraseSection_->addRow(account_screens::paddedRow(passphraseField_));
  passphraseSection_->addRow(account_screens::paddedRow(repeatedField_));
  auto* suggestRow = actionRow(kit::interfaceText("Suggest one"));
  suggest_ = suggestRow;
  passphraseSection_->addRow(account_screens::rowFor(suggestRow));
  suggestionLine_ = new KitLabel(QString(), PortableStep::bodyStrong, ColorToken::ink);
  suggestionLine_->setTextFormat(Qt::PlainText);
  // A fixed-width face makes the suggestion easier to copy down by hand. The style hint lets Qt
  // find another such face where no family has this name.
  QFont mono = suggestionLine_->font();
  mono.setFamily(QStringLiteral("monospace"));
  mono.setStyleHint(QFont::Monospace);
  suggestionLine_->setFont(mono);
  // Selectable, so the suggestion can also be copied out of the label.
  suggestionLine_->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                           Qt::TextSelectableByKeyboard);
  passphraseSection_->addRow(account_screens::paddedRow(suggestionLine_));

  actionSection_ = form->addSection();
  auto* makeRow = new QWidget;
  auto* makeLayout = new QHBoxLayout(makeRow);
  makeLayout->setContentsMargins(0, 0, 8, 0);
  auto* makeButton = actionRow(kit::interfaceText("Make the copy"));
  make_ = makeButton;
  progress_ = new kit::BusyIndicator(kit::interfaceText("Making the copy"));
  progress_->setFixedWidth(80);
  makeLayout->addWidget(makeButton, 1);
  makeLayout->addWidget(progress_);
  actionSection_->addRow(makeRow);

  saveSection_ = form->addSection(
      {}, kit::interfaceText("Keep it somewhere that is not this device: another phone, a "
                             "computer, a drive."));
  auto* save = actionRow(kit::interfaceText("Save to a file"));
  save_ = save;
  saveSection_->addRow(account_screens::rowFor(save));
  savedLine_ = account_screens::captionLabel(QString());
  savedLine_->setTextFormat(Qt::PlainText);
  saveSection_->addRow(account_screens::paddedRow(savedLine_));
  // Hides the row around the label, not just the label, so no empty padded line shows before the
  // first save.
  savedLine_->parentWidget()->setVisible(false);
  kit::formChrome(form);

  stack_ = new kit::SheetStack(form, this);
  stack_->setTitle(kit::interfaceText("Copy for another device"));
  auto* done = new kit::PillButton(kit::interfaceText("Done"), kit::PillButton::Kind::ink);
  done->setAccessibleName(done->text());
  done->setShortcut(QKeySequence::Cancel);
  done_ = done;
  stack_->addToolbarItem(done, kit::ToolbarPlacement::cancellation);
  kit::setSheetSize(this, kit::SheetSize::valueEntry);
  kit::sheetFrame(this, kMinimumSide, kMinimumSide);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);
  // Each call places its second widget right after its first, so the chain has to be set up in
  // this order, from front to back.
  setTabOrder(passphraseField_, repeatedField_);
  setTabOrder(repeatedField_, suggest_);
  setTabOrder(suggest_, make_);

  connect(done_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  connect(passphraseField_, &QLineEdit::textChanged, this, [this] { refresh(); });
  connect(repeatedField_, &QLineEdit::textChanged, this, [this] { refresh(); });
  connect(suggest_, &QAbstractButton::clicked, this, [this] { suggest(); });
  connect(make_, &QAbstractButton::clicked, this, [this] { make(); });
  connect(save_, &QAbstractButton::clicked, this, [this] { saveToFile(); });
  // Last, because it touches nearly every widget made above and needs those pointers set.
  refresh();
}

PortableExportSheet::~PortableExportSheet() {
  // A copy made and not saved is gone with the sheet.
  if (made_) {
    // The overload with an error code does not throw, which matters in a destructor. The working
    // file goes even after a save, since saveToFile() writes a separate file.
    std::error_code ignored;
    std::filesystem::remove(*made_, ignored);
  }
}

QString PortableExportSheet::passphrase() const { return passphraseField_->text(); }
QString PortableExportSheet::repeated() const { return repeatedField_->text(); }

bool PortableExportSheet::canMake() const { return canMakePortableCopy(passphrase(), repeated()); }

// Picks the line under the fields, the warning before all else. Text below the minimum length
// keeps the standing line, so nobody is told off while still typing. The reminder to write it down
// needs an exact match with the suggestion: changing one character of it brings the standing line
// back.
PortableExportSheet::Footer PortableExportSheet::footer() const {
  const QString typed = passphrase();
  if (perceivedLength(typed) >= kMinimumPassphrase &&
      CofferStore::isPassphraseTooSimple(typed.toStdString())) {
    return Footer::tooEasy;
  }
  if (suggestion_ && *suggestion_ == typed) return Footer::writeItDown;
  return Footer::standing;
}

void PortableExportSheet::refresh() {
  // Once a copy is made the sheet moves on to saving it; a failed attempt leaves made_ empty and
  // so stays with the fields.
  const bool entering = !made_;
  passphraseSection_->setVisible(entering);
  actionSection_->setVisible(entering);
  saveSection_->setVisible(!entering);
  // The suggestion is readable only while the first field still holds it. Otherwise the label is
  // emptied as well as hidden.
  const bool showsSuggestion = suggestion_ && *suggestion_ == passphrase();
  suggestionLine_->parentWidget()->setVisible(showsSuggestion);
  suggestionLine_->setText(showsSuggestion ? *suggestion_ : QString());
  KitLabel* footerLabel = passphraseSection_->footer();
  switch (footer()) {
    case Footer::tooEasy:
      footerLabel->setText(kit::interfaceText(kTooEasyFooter));
      footerLabel->setToken(ColorToken::negative);
      break;
    case Footer::writeItDown:
      footerLabel->setText(kit::interfaceText(kWriteItDownFooter));
      footerLabel->setToken(ColorToken::inkTertiary);
      break;
    case Footer::standing:
      footerLabel->setText(kit::interfaceText(kStandingFooter));
      footerLabel->setToken(ColorToken::inkTertiary);
      break;
  }
  make_->setEnabled(canMake() && !working_);
  progress_->setVisible(working_);
}

void PortableExportSheet::suggest() {
  suggest(QString::fromStdString(CofferStore::suggestedPassphrase()));
}

// The suggestion is stored before the fields are filled, because each setText() that changes a
// field runs refresh() at once, and that compares the field with it. The refresh() at the end
// covers a repeated suggestion, where the text does not change and no signal comes.
void PortableExportSheet::suggest(const QString& made) {
  suggestion_ = made;
  passphraseField_->setText(made);
  repeatedField_->setText(made);
  refresh();
}

// Starts the export, or returns a finished future without doing anything while one runs or the
// passphrase does not pass. The checks are repeated here because a caller need not come through
// the button.
QFuture<void> PortableExportSheet::make() {
  if (working_ || !canMake()) return QtFuture::makeReadyFuture();
  working_ = true;
  refresh();
  const std::string typed = passphrase().toStdString();
  return deliverTo(this, store_.exportPortableCopy(typed),
                   [this](std::optional<std::filesystem::path> written) {
                     // Empty when the export failed: refresh() then shows the passphrase fields
                     // again, now blank, for another try.
                     made_ = std::move(written);
                     clearSecret(passphraseField_);
                     clearSecret(repeatedField_);
                     // Reset before refresh(), which reads it to hide the indicator and enable the
                     // button.
                     working_ = false;
                     refresh();
                     // After refresh(), which has just shown the section this row is in.
                     if (made_) save_->setFocus();
                   });
}

void PortableExportSheet::saveToFile() {
  // Needs a copy to save, and lets only one panel be open: a second press while the first is up
  // does nothing.
  if (!made_ || exporter_) return;
  auto* panel =
      kit::filePanel(window(), kit::interfaceText("Save to a file"), kit::FileFolder::exports);
  panel->setAcceptMode(QFileDialog::AcceptSave);
  panel->setFileMode(QFileDialog::AnyFile);
  // The copy's own name, extension and all; a name typed without one gets it.
  const QString extension = QString::fromLatin1(PortableBackup::formatName);
  panel->setNameFilter(kit::interfaceText("Tallyfern copy") + QStringLiteral(" (*.") + extension +
                       QLatin1Char(')'));
  panel->setDefaultSuffix(extension);
  panel->selectFile(QString::fromStdString(made_->filename().string()));
  panel->setAttribute(Qt::WA_DeleteOnClose);
  connect(panel, &QFileDialog::fileSelected, this, [this](const QString& destination) {
    // The copy stays for another place; the line says where this one went.
    if (!made_) return;
    // Replaces what the line said before, so after several saves it tells of the latest one.
    savedLine_->setText(
        PortableFile{*made_}.write(destination)
            ? kit::interfaceText("Saved to {place}.",
                                 {{"place", kit::shownPath(destination).toStdString()}})
            : kit::interfaceText("That file could not be saved."));
    savedLine_->parentWidget()->setVisible(true);
  });
  exporter_ = panel;
  // Returns at once; the choice arrives through fileSelected. Cancelling the panel sends no such
  // signal and leaves the line as it was.
  panel->open();
}

// "Restore a copy".

PortableRestoreSheet::PortableRestoreSheet(CofferStore& store, QWidget* parent)
    : QWidget(parent), store_(store) {
  auto* form = new kit::Form;
  form_ = form;
  kit::FormSection* sourceSection = form->addSection(
      {}, kit::interfaceText("The file you made with “Copy for another device”, and the "
                             "passphrase you chose for it."));
  auto* source = actionRow(kit::interfaceText("Choose the copy"));
  source_ = source;
  sourceSection->addRow(account_screens::rowFor(source));
  passphraseField_ = secretField(kit::interfaceText("Passphrase"));
  sourceSection->addRow(account_screens::paddedRow(passphraseField_));

  openSection_ = form->addSection();
  auto* openRow = actionRow(kit::interfaceText("Open"));
  open_ = openRow;
  openProgress_ = new kit::BusyIndicator(kit::interfaceText("Opening the copy"));
  openSection_->addRow(withProgress(openRow, openProgress_));

  summarySection_ = form->addSection(kit::interfaceText("In this copy"));
  summarySection_->addRow(labelledRow(kit::interfaceText("Accounts"), accounts_));
  summarySection_->addRow(labelledRow(kit::interfaceText("Transactions"), transactions_));
  // This row and the "Made" row are kept as members because refresh() hides them when the copy has
  // nothing to tell there.
  photosRow_ = labelledRow(kit::interfaceText("Receipt photos"), photos_);
  summarySection_->addRow(photosRow_);
  madeRow_ = labelledRow(kit::interfaceText("Made"), madeAt_);
  summarySection_->addRow(madeRow_);

  actionSection_ = form->addSection(
      {}, kit::interfaceText("What this device holds now is set aside and replaced by the copy. "
                             "Nothing is merged."));
  actionFooter_ = actionSection_->footer();
  auto* restoreRow = actionRow(kit::interfaceText("Replace my data"), ColorToken::negative);
  restore_ = restoreRow;
  restoreProgress_ = new kit::BusyIndicator(kit::interfaceText("Restoring the copy"));
  actionSection_->addRow(withProgress(restoreRow, restoreProgress_));
  workingLine_ = account_screens::captionLabel(
      kit::interfaceText("Checking the copy and putting it in place of your data. Keep "
                         "Tallyfern open."));
  workingLine_->setWordWrap(true);
  actionSection_->addRow(account_screens::paddedRow(workingLine_));
  kit::formChrome(form);

  stack_ = new kit::SheetStack(form, this);
  stack_->setTitle(kit::interfaceText("Restore a copy"));
  auto* cancel = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  cancel->setAccessibleName(cancel->text());
  cancel->setShortcut(QKeySequence::Cancel);
  cancel_ = cancel;
  stack_->addToolbarItem(cancel, kit::ToolbarPlacement::cancellation);
  kit::setSheetSize(this, kit::SheetSize::valueEntry);
  kit::sheetFrame(this, kMinimumSide, kMinimumSide);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);
  setTabOrder(source_, passphraseField_);
  setTabOrder(passphraseField_, open_);

  connect(cancel_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  connect(source_, &QAbstractButton::clicked, this, [this] { openImporter(); });
  connect(passphraseField_, &QLineEdit::textChanged, this, [this] { refresh(); });
  connect(open_, &QAbstractButton::clicked, this, [this] { open(); });
  connect(restore_, &QAbstractButton::clicked, this, [this] { pressRestore(); });
  // Whether the ledger is fresh decides the wording, colour and footer of the restore button, so a
  // change to it while the sheet is open has to be redrawn. Other session changes do not matter
  // here.
  connect(&store_.sessionArea(), &SessionArea::changed, this, [this](SessionChange change) {
    if (change == SessionChange::isFresh) refresh();
  });
  refresh();
}

PortableRestoreSheet::~PortableRestoreSheet() { dropWorkingCopy(); }

// Deletes the staged file on disk and forgets its summary. Runs when another file is chosen, when
// a newly opened copy takes its place and when the sheet goes; with nothing staged it does
// nothing, so it can be called at any point.
void PortableRestoreSheet::dropWorkingCopy() {
  if (!inspected_) return;
  std::error_code ignored;
  std::filesystem::remove(inspected_->path, ignored);
  inspected_.reset();
}

// Looks up a value by the English label, not the translated one. Null means there is nothing to
// read: no copy is open, the label is unknown, or its row is hidden.
KitLabel* PortableRestoreSheet::summaryValue(std::string_view label) const {
  if (!inspected_) return nullptr;
  if (label == "Accounts") return accounts_;
  if (label == "Transactions") return transactions_;
  // isHidden() asks about the row's own flag, so the answer holds even while the sheet itself is
  // not on screen.
  if (label == "Receipt photos") return photosRow_->isHidden() ? nullptr : photos_;
  if (label == "Made") return madeRow_->isHidden() ? nullptr : madeAt_;
  return nullptr;
}

void PortableRestoreSheet::refresh() {
  source_->setText(
      chosen_ ? kit::interfaceText("File: {name}", {{"name", chosen_->filename().string()}})
              : kit::interfaceText("Choose the copy"));
  source_->setAccessibleName(source_->text());
  source_->update();
  // An open copy swaps the "Open" step for the summary and the restore button.
  openSection_->setVisible(!inspected_);
  // The same three conditions open() checks before it starts.
  open_->setEnabled(chosen_ && !passphraseField_->text().isEmpty() && !working_);
  summarySection_->setVisible(inspected_.has_value());
  actionSection_->setVisible(inspected_.has_value());
  if (inspected_) {
    const PortableBackup::Summary& summary = inspected_->summary;
    accounts_->setText(QString::number(summary.accounts));
    transactions_->setText(QString::number(summary.transactions));
    photos_->setText(QString::number(summary.photographs));
    // A copy without photos drops the row instead of showing 0, while accounts and transactions
    // are shown even at 0.
    photosRow_->setVisible(summary.photographs >= 1);
    madeRow_->setVisible(summary.createdAt.has_value());
    if (summary.createdAt) madeAt_->setText(backupTakenLabel(*summary.createdAt));
  }
  // On a fresh ledger nothing is replaced, so the button reads "Restore" in the accent colour and
  // the footer about replacing goes.
  const bool fresh = store_.isFresh();
  restore_->setText(fresh ? kit::interfaceText("Restore") : kit::interfaceText("Replace my data"));
  restore_->setAccessibleName(restore_->text());
  // The cast holds because restore_ was set from actionRow(), which makes an ActionRow.
  static_cast<account_screens::ActionRow*>(restore_)->setToken(fresh ? ColorToken::accent
                                                                     : ColorToken::negative);
  actionFooter_->setVisible(!fresh);
  restore_->setEnabled(!working_);
  // working_ blocks the buttons for either job; work_ tells which of the two runs, so only that
  // one's indicator shows.
  openProgress_->setVisible(work_ == Work::opening);
  restoreProgress_->setVisible(work_ == Work::restoring);
  workingLine_->parentWidget()->setVisible(work_ == Work::restoring);
}

void PortableRestoreSheet::openImporter() {
  if (importer_) return;
  auto* panel =
      kit::filePanel(window(), kit::interfaceText("Choose the copy"), kit::FileFolder::copies);
  panel->setAcceptMode(QFileDialog::AcceptOpen);
  panel->setFileMode(QFileDialog::ExistingFile);
  panel->setAttribute(Qt::WA_DeleteOnClose);
  connect(panel, &QFileDialog::fileSelected, this,
          [this](const QString& file) { choose(std::filesystem::path(file.toStdString())); });
  importer_ = panel;
  panel->open();
}

// What was opened belongs to the file chosen before, so its working copy goes and the "Open" step
// comes back. The typed passphrase stays.
void PortableRestoreSheet::choose(std::filesystem::path file) {
  chosen_ = std::move(file);
  dropWorkingCopy();
  refresh();
}

// Has the store unseal the chosen file into a staged copy and summarise it. The current data is
// not replaced until restore() runs.
QFuture<void> PortableRestoreSheet::open() {
  if (!chosen_ || working_ || passphraseField_->text().isEmpty()) {
    return QtFuture::makeReadyFuture();
  }
  working_ = true;
  work_ = Work::opening;
  refresh();
  return deliverTo(this,
                   store_.inspectPortableCopy(*chosen_, passphraseField_->text().toStdString()),
                   [this](std::optional<CofferStore::StagedCopy> staged) {
                     // The earlier staged file has to go before inspected_ is overwritten, as its
                     // path is held nowhere else in the sheet.
                     dropWorkingCopy();
                     // Empty when the copy did not open: the "Open" button then comes back
                     // enabled, with file and passphrase kept for another try.
                     inspected_ = std::move(staged);
                     working_ = false;
                     work_ = Work::none;
                     refresh();
                     if (inspected_) restore_->setFocus();
                   });
}

void PortableRestoreSheet::pressRestore() {
  if (!inspected_ || working_) return;
  // A fresh ledger has nothing to lose.
  if (store_.isFresh()) {
    restore();
    return;
  }
  // Closes a question still open before asking again. Rejecting does not emit accepted, so the old
  // box starts no restore.
  if (confirmation_) confirmation_->reject();
  auto* box = new kit::DestructiveConfirmation(
      this, kit::interfaceText("Replace your data with this copy?"),
      kit::interfaceText(
          "The accounts, transactions and receipt photos on this device are set aside and the "
          "copy’s take their place. Nothing is merged: what you added here since the copy was "
          "made is not in it."),
      kit::interfaceText("Replace my data"));
  // Focus starts on Cancel, so a stray key press does not confirm the replacement.
  box->cancelButton()->setFocus();
  // restore() checks inspected_ and working_ again, since either may have changed while the
  // question stood open.
  connect(box, &QDialog::accepted, this, [this] { restore(); });
  confirmation_ = box;
  box->open();
}

QFuture<void> PortableRestoreSheet::restore() {
  if (!inspected_ || working_) return QtFuture::makeReadyFuture();
  working_ = true;
  work_ = Work::restoring;
  refresh();
  // The line under the button says what is under way: in sight once laid out.
  QTimer::singleShot(0, workingLine_, [this] {
    // The restore may be over by the time the event loop gets here, and its line hidden again.
    if (work_ == Work::restoring) form_->ensureWidgetVisible(workingLine_);
  });
  const std::filesystem::path staged = inspected_->path;
  return deliverTo(this, store_.restorePortableCopy(staged, passphraseField_->text().toStdString()),
                   [this](bool restored) {
                     working_ = false;
                     work_ = Work::none;
                     if (restored) {
                       // The app model removed the working copy.
                       inspected_.reset();
                       clearSecret(passphraseField_);
                       refresh();
                       // Sent before the sheet is dismissed, so listeners hear it while the sheet
                       // is still up. The this-> is needed because the lambda's bool parameter
                       // hides the signal of the same name.
                       emit this->restored();
                       kit::dismissSheet(this);
                       return;
                     }
                     // After a failure inspected_ is still set, so the summary stays and the
                     // button can be pressed again.
                     refresh();
                   });
}

}  // namespace coffer
