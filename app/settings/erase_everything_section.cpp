/*
 * Builds a two-step sheet that erases all data, and the settings button that opens it. Both steps
 * are made at once; confirming_, working_, failure_ and the typed text hold the state, and
 * refresh() turns them into what is visible and enabled, so it has to run after a change to any of
 * them. goOn() moves to the typing step and nothing in the sheet moves back. erase() starts the
 * store's asynchronous erase, whose answer either shows a sentence or dismisses the sheet.
 */
#include "app/settings/erase_everything_section.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QVBoxLayout>
#include <array>

#include "app/accounts/account_screens_internal.h"
#include "app/importexport/export_view.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/settings/settings_rows.h"
#include "app/support/late_answer.h"
#include "core/support/unicode_text.h"

namespace coffer {

using kit::ColorToken;
using settings_rows::padded;

namespace {

struct GoingItem {
  const char* title;
  const char* symbol;
};

// Titles are keys that settings_rows::text() looks up when a sheet is built. Keep the array size
// equal to the number of entries: a larger size still compiles and leaves null pointers at the
// end.
constexpr std::array<GoingItem, 4> kWhatGoes = {{
    {"Every transaction, and everything filed under it", "list.bullet"},
    {"Every receipt photo kept on this device", "doc.text.image"},
    {"Your automatic backups", "clock.arrow.circlepath"},
    {"The key that opens your data", "key"},
}};

QWidget* labelRow(const QString& text, const char* symbol) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(10);
  // Aligned to the top so that the symbol stays beside the first line when the text wraps.
  line->addWidget(new kit::SymbolMark(symbol, 16, ColorToken::inkSecondary), 0, Qt::AlignTop);
  auto* label = new kit::KitLabel(text, kit::TypeRamp::Step::body, ColorToken::ink);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  line->addWidget(label, 1);
  return padded(row, 8);
}

kit::KitLabel* note(const QString& text, ColorToken token) {
  auto* label = new kit::KitLabel(text, kit::TypeRamp::Step::callout, token);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  return label;
}

}  // namespace

// The heading, the placeholder and the check in refresh() all take the word from here, so the word
// the user is told to type is the one that is accepted.
QString confirmationWord() { return settings_rows::text("DELETE"); }

bool confirmsErase(const QString& typed, const QString& word) {
  const std::string entered = typed.toStdString();
  const std::string wanted = word.toStdString();
  // Blank input is refused before the comparison, so an untouched field could not confirm even if
  // `word` were empty.
  if (text::trimmed(entered).empty()) return false;
  // With the word DELETE, " delete " is trimmed and folded to a match, while "DELETE ALL" is not.
  // Only the typed side is trimmed, so `word` must come without white space around it.
  return text::folded(text::trimmed(entered)) == text::folded(wanted);
}

EraseEverythingSheet::EraseEverythingSheet(CofferStore& store, BackupSchedule* backups,
                                           QWidget* parent)
    : QWidget(parent), store_(store), backups_(backups) {
  setObjectName(QStringLiteral("eraseEverythingSheet"));
  auto* form = new kit::Form;
  kit::FormSection* going = form->addSection(settings_rows::text("What goes"));
  for (const auto& item : kWhatGoes)
    going->addRow(labelRow(settings_rows::text(item.title), item.symbol));

  kit::FormSection* warnings = form->addSection();
  warnings->addRow(padded(note(settings_rows::text("This cannot be undone. Without its key, no "
                                                   "copy of your data can ever be opened again."),
                               ColorToken::inkSecondary),
                          6));
  warnings->addRow(padded(note(settings_rows::text("Exports you saved elsewhere are not touched."),
                               ColorToken::inkSecondary),
                          6));

  exportSection_ =
      form->addSection({}, settings_rows::text("This is your last chance to save a copy."));
  export_ = new account_screens::ActionRow(settings_rows::text("Export a backup first"),
                                           "square.and.arrow.up", ColorToken::accent);
  exportSection_->addRow(account_screens::rowFor(export_));

  const QString word = confirmationWord();
  typingSection_ = form->addSection(
      kit::interfaceText("Type {word} to confirm", {{"word", word.toStdString()}}));
  field_ = new QLineEdit;
  field_->setPlaceholderText(word);
  // Gives assistive technology the whole instruction from the heading; the placeholder holds just
  // the word.
  field_->setAccessibleName(typingSection_->header()->text());
  field_->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
  typingSection_->addRow(padded(field_, 8));
  erase_ = new account_screens::ActionRow(settings_rows::text("Delete everything permanently"), {},
                                          ColorToken::negative);
  typingSection_->addRow(account_screens::rowFor(erase_));

  failureSection_ = form->addSection();
  failureLabel_ = settings_rows::caption({}, ColorToken::negative);
  failureSection_->addRow(padded(failureLabel_, 8));
  kit::formChrome(form);

  stack_ = new kit::SheetStack(form, this);
  stack_->setTitle(settings_rows::text("Delete everything"));
  cancel_ = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  cancel_->setAccessibleName(cancel_->text());
  cancel_->setShortcut(QKeySequence::Cancel);
  stack_->addToolbarItem(cancel_, kit::ToolbarPlacement::cancellation);
  continue_ = new kit::PillButton(kit::interfaceText("Continue"), kit::PillButton::Kind::ink);
  continue_->setAccessibleName(continue_->text());
  stack_->addToolbarItem(continue_, kit::ToolbarPlacement::confirmation);
  kit::sheetFrame(this, kMinimumWidth, kMinimumHeight);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);

  connect(cancel_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  connect(continue_, &QAbstractButton::clicked, this, [this] { goOn(); });
  connect(export_, &QAbstractButton::clicked, this, [this] { openExport(); });
  // Return in the field does nothing: only the button erases.
  connect(field_, &QLineEdit::textChanged, this, [this] { refresh(); });
  connect(erase_, &QAbstractButton::clicked, this, [this] { erase(); });
  // Must follow the creation of every section, button and label, because refresh() uses them
  // without null checks. It hides the typing and failure sections for the first step.
  refresh();
}

kit::KitLabel* EraseEverythingSheet::typingHeader() const { return typingSection_->header(); }

void EraseEverythingSheet::goOn() {
  if (confirming_) return;
  confirming_ = true;
  refresh();
  // Comes after refresh(), which has just made the field's section visible.
  field_->setFocus();
}

void EraseEverythingSheet::openExport() {
  // Export belongs to the first step, and one export sheet may be open at a time. exportSheet_ is
  // a QPointer, so it becomes null again when that sheet is destroyed.
  if (confirming_ || exportSheet_) return;
  auto* view = new ExportView(store_, backups_);
  exportSheet_ = new kit::SheetHost(view, this);
  exportSheet_->sheetChrome();
  exportSheet_->present();
}

QFuture<void> EraseEverythingSheet::erase() {
  // The button's state carries the conditions set in refresh(): typing step reached, no erase
  // running, word matched. A refused call returns a finished future too, so a caller tells the two
  // apart by erased(), not by the future.
  if (!erase_->isEnabled()) return QtFuture::makeReadyFuture();
  // Set and refreshed before the erase starts, so the button is already off and a second click
  // cannot start another.
  working_ = true;
  refresh();
  return deliverTo(this, store_.eraseEverything(), [this](std::optional<std::string> sentence) {
    // Cleared on both outcomes. After a failure, the refresh() in showFailure() enables the button
    // again for another try, as long as the word still matches.
    working_ = false;
    if (sentence) {
      showFailure(QString::fromStdString(*sentence));
      return;
    }
    ++erased_;
    refresh();
    // Dismissal comes last, so nothing here touches the sheet's members after it.
    kit::dismissSheet(this);
  });
}

void EraseEverythingSheet::showFailure(const QString& sentence) {
  failure_ = sentence;
  refresh();
}

void EraseEverythingSheet::refresh() {
  exportSection_->setVisible(!confirming_);
  continue_->setVisible(!confirming_);
  typingSection_->setVisible(confirming_);
  // With the typing step open and nothing running, "delet" leaves the button off and "delete"
  // turns it on for the word DELETE.
  erase_->setEnabled(confirming_ && !working_ && confirmsErase(field_->text(), confirmationWord()));
  failureSection_->setVisible(failure_.has_value());
  failureLabel_->setText(failure_.value_or(QString()));
}

// The form is the QObject parent and destroys this object with itself. The store and the backups
// are borrowed and must outlive it.
EraseEverythingSection::EraseEverythingSection(kit::Form& form, CofferStore& store,
                                               BackupSchedule* backups)
    : QObject(&form), store_(store), backups_(backups) {
  kit::FormSection* section = form.addSection(
      {}, settings_rows::text("Tallyfern stays installed, empty and ready to start again."));
  button_ = new account_screens::ActionRow(settings_rows::text("Delete everything"), {},
                                           ColorToken::negative);
  section->addRow(account_screens::rowFor(button_));
  connect(button_, &QAbstractButton::clicked, this, [this] { ask(); });
}

void EraseEverythingSection::ask() {
  // A second click while the sheet is open does nothing; the QPointer turns null when the host is
  // destroyed, and the button works again.
  if (host_) return;
  // Made afresh at each opening: the first step, an empty field, no failure.
  sheet_ = new EraseEverythingSheet(store_, backups_);
  // The window is looked up at the click, since the button need not be in its final window while
  // the form is being built.
  host_ = new kit::SheetHost(sheet_, button_->window());
  host_->sheetChrome();
  host_->present();
}

}  // namespace coffer
