/*
 * Builds the sheet for one investment and turns what is typed into a `Security` for the store.
 * Kind and currency live in members that the pickers read and write through bindings, while name
 * and symbol stay in their line edits until a save reads them. `save()` passes all of it through
 * `built()`: no result marks the name field, a result goes to the store, and only a positive
 * answer reaches the callback and closes the sheet. `saving_` spans the time between the write and
 * its answer.
 */
#include "app/investments/security_editor_view.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QVBoxLayout>
#include <utility>
#include <vector>

#include "app/currencies/currency_picker.h"
#include "app/kit/choice_menu.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/model/coffer_store.h"
#include "app/support/late_answer.h"
#include "core/investments/investment_texts.h"
#include "core/support/interface_texts.h"
#include "core/support/unicode_text.h"

namespace coffer {

namespace {

// A future that has already ended, for the paths of `save()` that start no write, so callers can
// wait on either outcome alike.
QFuture<void> securitySheetDone() { return QtFuture::makeReadyFuture(); }

// Stacks a control and, when given, its note under it in one padded row. The layout makes both
// children of the row, so whoever takes the row takes them too.
QWidget* securityRow(QWidget* control, QWidget* below = nullptr) {
  auto* row = new QWidget;
  auto* column = new QVBoxLayout(row);
  column->setContentsMargins(20, 8, 20, 8);
  column->setSpacing(4);
  column->addWidget(control);
  if (below != nullptr) column->addWidget(below);
  return row;
}

}  // namespace

// The id, kind and currency are read from the member `security_`, since the parameter has been
// moved from by then. This relies on `security_` being declared before them in the class.
SecurityEditorView::SecurityEditorView(CofferStore& store, std::optional<Security> security,
                                       OnSaved onSaved, std::optional<CurrencyCode> proposed,
                                       kit::FeedbackSink* feedback, QWidget* parent)
    : QWidget(parent),
      store_(store),
      security_(std::move(security)),
      onSaved_(std::move(onSaved)),
      securityID_(security_ ? security_->id : Uuid::random()),
      kind_(security_ ? security_->kind : SecurityKind::fund),
      currency_(security_ ? security_->currency.code() : startingCurrency(store, proposed)) {
  setObjectName(QStringLiteral("securityEditor"));
  form_ = new kit::Form;
  kit::FormSection* section = form_->addSection(
      QString(), kit::interfaceText(
                     "The currency it is priced in. Only accounts in that currency can hold it."));

  name_ = new QLineEdit(security_ ? QString::fromStdString(security_->name) : QString());
  name_->setPlaceholderText(kit::interfaceText("Name"));
  name_->setAccessibleName(kit::interfaceText("Name"));
  nameNote_ = new kit::MissingNote<NameField>(NameField::name);
  QWidget* nameRow = securityRow(name_, nameNote_);
  section->addRow(nameRow);

  // A missing symbol opens as an empty field, which is allowed: only the name is checked on a
  // save.
  symbol_ = new QLineEdit(
      security_ && security_->symbol ? QString::fromStdString(*security_->symbol) : QString());
  symbol_->setPlaceholderText(kit::interfaceText("Ticker or ISIN (optional)"));
  symbol_->setAccessibleName(kit::interfaceText("Ticker or ISIN (optional)"));
  // No spelling help for codes: the field's hint asks for none.
  symbol_->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
  section->addRow(securityRow(symbol_));

  // The menu works on `kind_` through the two lambdas, so a choice changes the member at once and
  // `save()` needs no look at the menu.
  kindMenu_ = kit::choiceMenu<SecurityKind>(
      QStringLiteral("Kind"),
      {[this] { return kind_; }, [this](SecurityKind kind) { kind_ = kind; }},
      std::vector<SecurityKind>(securityKindAllCases.begin(), securityKindAllCases.end()),
      [](const SecurityKind& kind) { return QString::fromStdString(label(kind)); },
      [](const SecurityKind&) { return std::string(); }, true);
  section->addRow(securityRow(kindMenu_));

  currencyRow_ = new CurrencyPickerRow(
      "Currency", true,
      {[this] { return currency_; }, [this](std::string code) { currency_ = std::move(code); }},
      store_);
  currencyRow_->setContentsMargins(20, 8, 20, 8);
  section->addRow(currencyRow_);
  kit::formChrome(form_);

  // The jump to a missing field needs the whole row as well as the line edit, which is why
  // `nameRow` was kept in a variable. The name is the only field registered because it is the only
  // one `save()` can refuse.
  goesToMissing_ = std::make_unique<kit::GoesToMissing<NameField>>(*form_, feedback);
  goesToMissing_->setField(NameField::name, nameRow, name_);

  stack_ = new kit::SheetStack(form_, this);
  stack_->setTitle(security_ ? QString::fromStdString(security_->name)
                             : kit::interfaceText("New investment"));
  cancel_ = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  cancel_->setAccessibleName(cancel_->text());
  save_ = new kit::PillButton(kit::interfaceText("Save"), kit::PillButton::Kind::ink);
  save_->setAccessibleName(save_->text());
  save_->setShortcut(QKeySequence::Save);
  stack_->addToolbarItem(cancel_, kit::ToolbarPlacement::cancellation);
  stack_->addToolbarItem(save_, kit::ToolbarPlacement::confirmation);
  kit::setSheetSize(this, kit::SheetSize::managing);
  kit::sheetFrame(this, 420, 360);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);
  // Qt chains only widgets of the same window, so the order is set after the form and the buttons
  // have been handed to the stack.
  setTabOrder(name_, symbol_);
  setTabOrder(symbol_, kindMenu_->picker());
  setTabOrder(kindMenu_->picker(), currencyRow_->button());
  setTabOrder(currencyRow_->button(), cancel_);
  setTabOrder(cancel_, save_);
  setFocusProxy(name_);

  connect(cancel_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  connect(save_, &QAbstractButton::clicked, this, [this] { save(); });
  // Return in the name field saves too. This path does not pass through the Save button, so
  // disabling the button would not stop it; the check of `saving_` does.
  connect(name_, &QLineEdit::returnPressed, this, [this] { save(); });
  connect(name_, &QLineEdit::textChanged, this, [this] { refreshNote(); });
}

SecurityEditorView::~SecurityEditorView() = default;

// The proposed currency wins over the base currency, and the fixed code serves only when there is
// neither. With USD proposed and EUR as base, the sheet starts in USD.
std::string SecurityEditorView::startingCurrency(const CofferStore& store,
                                                 const std::optional<CurrencyCode>& proposed) {
  if (proposed) return proposed->code();
  if (store.environment()) return store.environment()->baseCurrency.code();
  return "EUR";
}

// Only the name is trimmed here, so "  World fund " is kept as "World fund" and a name of blanks
// gives none. The symbol goes on exactly as typed.
std::optional<Security> SecurityEditorView::built(const Uuid& id, const std::string& name,
                                                  const std::string& symbol, SecurityKind kind,
                                                  const std::string& currency) {
  const std::string_view kept = text::trimmed(name);
  if (kept.empty()) return std::nullopt;
  return Security{id, std::string(kept), symbol, kind, CurrencyCode(currency)};
}

// Sets the member first, then refreshes the picker, which reads `kind_` back through its binding;
// the other order would show the old kind.
void SecurityEditorView::setKind(SecurityKind kind) {
  kind_ = kind;
  kindMenu_->picker()->refresh();
}

void SecurityEditorView::setCurrency(std::string code) {
  currency_ = std::move(code);
  currencyRow_->refresh();
}

// Works out afresh whether the name is blank at each change of the text, so the mark of a refused
// save can go as soon as a name is typed. Before any refusal `missing_` is empty and there is no
// message to show.
void SecurityEditorView::refreshNote() {
  const bool blank = text::trimmed(name_->text().toStdString()).empty();
  nameNote_->follow(missing_, blank ? std::optional<NameField>(NameField::name) : std::nullopt);
}

QFuture<void> SecurityEditorView::save() {
  if (saving_) return securitySheetDone();
  // Reads the two line edits at this moment; later typing does not change the security being
  // written.
  std::optional<Security> security = built(securityID_, name_->text().toStdString(),
                                           symbol_->text().toStdString(), kind_, currency_);
  if (!security) {
    // The mark has to be stored before the note and the jump are updated, as both work from
    // `missing_`.
    missing_ = MissingField<NameField>::after(missing_, NameField::name,
                                              localizedInAppLanguage("Give it a name."));
    refreshNote();
    goesToMissing_->update(missing_);
    return securitySheetDone();
  }
  saving_ = true;
  save_->setEnabled(false);
  // The lambda holds its own copy of the security, because the local one is gone once `save()`
  // returns and the answer may come after that. The button and the flag are released before the
  // answer is looked at, so a refused save can be tried again with the text still in place.
  return deliverTo(this, store_.investments().saveSecurity(*security),
                   [this, security = *security](bool saved) {
                     saving_ = false;
                     save_->setEnabled(true);
                     if (!saved) return;
                     // The callback runs before the sheet is dismissed, so an opener such as the
                     // trade editor has taken the new security by the time this sheet starts to
                     // close.
                     if (onSaved_) onSaved_(security);
                     kit::dismissSheet(this);
                   });
}

}  // namespace coffer
