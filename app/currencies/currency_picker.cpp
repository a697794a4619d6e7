/*
 * Offers the currencies in a searchable sheet and shows the picked one in a form row.
 * CurrencyPickerRow opens a CurrencyChooser with the code from its binding; a pick comes back
 * through a callback that writes the binding, redraws the row and closes the sheet. The chooser
 * can open a CurrencyEditorSheet, and a currency made there is picked at once. The chooser's rows
 * must stand in the order of the entries in choices_, because a search answers with positions, not
 * codes. Both widgets listen to the store's currencies area, so a change to the custom currencies
 * reaches them while they are open.
 */
#include "app/currencies/currency_picker.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "app/currencies/currency_editor_sheet.h"
#include "app/currencies/currency_screens_internal.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/model/coffer_store.h"
#include "core/support/app_language.h"

namespace coffer {

using kit::ColorToken;
using kit::KitLabel;
using kit::RowButton;
using kit::SymbolMark;
using Step = kit::TypeRamp::Step;

// Looks the name up in the store's present custom currencies on each call, so a renamed currency
// shows its new name at the next refresh.
std::string currencyName(std::string_view code, const CofferStore& store) {
  return currencyDisplayName(code, store.customCurrencies(), interfaceLocale());
}

namespace {

QString pickerText(const std::string& text) { return QString::fromStdString(text); }

// The line of one choice: code, name, room, and the check mark when it is
// the selected code.
RowButton* choiceRow(const CurrencyChoice& choice, bool selected) {
  auto* row = new RowButton;
  row->setAccessibleName(pickerText(choice.code + " " + choice.name));
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(20, 10, 20, 10);
  line->setSpacing(12);
  auto* code = new KitLabel(pickerText(choice.code), Step::bodyStrong, ColorToken::ink);
  // Room for four letters, so the names of both lists line up.
  code->setMinimumWidth(QFontMetrics(kit::TypeRamp::font(Step::bodyStrong))
                            .horizontalAdvance(QStringLiteral("MMMM")));
  auto* name = new KitLabel(pickerText(choice.name), Step::body, ColorToken::inkSecondary);
  // The name takes the stretch and is shortened when it is too long, so it does not push the check
  // mark out of the row.
  name->setElided(true);
  line->addWidget(code, 0, Qt::AlignVCenter);
  line->addWidget(name, 1, Qt::AlignVCenter);
  line->addSpacing(8);
  if (selected) {
    auto* mark = new SymbolMark("checkmark", 16, ColorToken::accent);
    // checkedCodes() finds the selected rows by this object name; the two strings have to stay the
    // same.
    mark->setObjectName(QStringLiteral("selectedMark"));
    mark->setAccessibleName(kit::interfaceText("Selected"));
    line->addWidget(mark, 0, Qt::AlignVCenter);
    row->setAccessibleDescription(kit::interfaceText("Selected"));
  }
  return row;
}

}  // namespace

CurrencyChooser::CurrencyChooser(CofferStore& store, std::string selected,
                                 std::function<void(const std::string&)> onPick, QWidget* parent)
    : QWidget(parent), store_(store), selected_(std::move(selected)), onPick_(std::move(onPick)) {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  search_ = new QLineEdit;
  search_->setPlaceholderText(kit::interfaceText("Search by code or name"));
  search_->setAccessibleName(kit::interfaceText("Search by code or name"));
  search_->setClearButtonEnabled(true);
  auto* searchRow = new QHBoxLayout;
  searchRow->setContentsMargins(kit::kFormContentMargin + kit::kGlassRowSideInset, 4,
                                kit::kFormContentMargin + kit::kGlassRowSideInset, 0);
  searchRow->addWidget(search_);
  column->addLayout(searchRow);

  auto* form = new kit::Form;
  newCurrency_ = new RowButton;
  newCurrency_->setAccessibleName(kit::interfaceText("New currency"));
  auto* newLine = new QHBoxLayout(newCurrency_);
  newLine->setContentsMargins(20, 10, 20, 10);
  newLine->setSpacing(10);
  newLine->addWidget(new SymbolMark("plus", 16, ColorToken::accent), 0, Qt::AlignVCenter);
  newLine->addWidget(
      new KitLabel(kit::interfaceText("New currency"), Step::bodyStrong, ColorToken::accent), 1,
      Qt::AlignVCenter);
  form->addSection()->addRow(newCurrency_);
  customSection_ = form->addSection(kit::interfaceText("Your currencies"));
  officialSection_ = form->addSection(kit::interfaceText("All currencies"));
  kit::formChrome(form);
  column->addWidget(form, 1);

  stack_ = new kit::SheetStack(page, this);
  stack_->setTitle(kit::interfaceText("Currency"));
  cancel_ = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  cancel_->setAccessibleName(cancel_->text());
  stack_->addToolbarItem(cancel_, kit::ToolbarPlacement::cancellation);
  kit::setSheetSize(this, kit::SheetSize::managing);
  kit::sheetFrame(this, 440, 560);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);
  // Focus given to the chooser lands in the search field; CurrencyPickerRow::choose() relies on
  // this.
  setFocusProxy(search_);

  connect(cancel_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  connect(search_, &QLineEdit::textChanged, this, [this] { applyQuery(); });
  // Return in the search picks its one hit; with several it picks none.
  connect(search_, &QLineEdit::returnPressed, this, [this] {
    // Both lists are counted together: one custom hit and one official hit make two, and nothing
    // is picked.
    std::vector<std::string> shown = shownCodes(customRows_);
    for (std::string& official : shownCodes(officialRows_)) shown.push_back(std::move(official));
    if (shown.size() == 1) onPick_(shown.front());
  });
  connect(newCurrency_, &QAbstractButton::clicked, this, [this] { makeCurrency(); });
  connect(&store_.currenciesArea(), &CurrenciesArea::changed, this,
          [this](CurrenciesChange change) {
            if (change == CurrenciesChange::customCurrencies) rebuildLists();
          });
  // Comes last because it uses both sections, the "New currency" button, Cancel and the search
  // field, which must all exist by now.
  rebuildLists();
}

CurrencyChooser::Row CurrencyChooser::makeRow(const CurrencyChoice& choice,
                                              kit::FormSection* section) {
  RowButton* button = choiceRow(choice, choice.code == selected_);
  // The code is captured by copy. The choice belongs to choices_, which rebuildLists() replaces,
  // so a reference would dangle for the official rows, which outlive that.
  connect(button, &QAbstractButton::clicked, this, [this, code = choice.code] { onPick_(code); });
  section->addRow(button);
  return Row{choice.code, button};
}

void CurrencyChooser::rebuildLists() {
  // The section keeps the rows it was given: the old ones are hidden for
  // good and go with the sheet.
  for (const Row& row : customRows_) row.button->hide();
  // Dropping the old entries also takes them out of the search, the tab order and the lookups by
  // code, which all go through customRows_.
  customRows_.clear();
  // The custom rows below are made in the order of this new object, as applyQuery() needs. The
  // official rows are kept from the first run, so official() has to list the same currencies in
  // the same order each time.
  choices_.emplace(store_.customCurrencies(), interfaceLocale());
  for (const CurrencyChoice& choice : choices_->custom()) {
    customRows_.push_back(makeRow(choice, customSection_));
  }
  // The official names change only with the language, which a sheet reads
  // once: their rows are made once.
  if (officialRows_.empty()) {
    for (const CurrencyChoice& choice : choices_->official()) {
      officialRows_.push_back(makeRow(choice, officialSection_));
    }
  }
  // Tab goes down the sheet as it reads: search, "New currency", the rows.
  QWidget* previous = newCurrency_;
  setTabOrder(search_, newCurrency_);
  for (const auto* rows : {&customRows_, &officialRows_}) {
    for (const Row& row : *rows) {
      setTabOrder(previous, row.button);
      previous = row.button;
    }
  }
  // previous is the last row by now, or "New currency" when there are no rows, so Cancel closes
  // the chain in both cases.
  setTabOrder(previous, cancel_);
  // The search text may already hold something when the custom currencies change; the new rows
  // have to be filtered by it too.
  applyQuery();
}

// Shows the rows whose positions the search returns and hides the others. Called for each change
// of the text and after each rebuild.
void CurrencyChooser::applyQuery() {
  const CurrencyChoices::Matches matches = choices_->matching(search_->text().toStdString());
  auto show = [](std::vector<Row>& rows, const std::vector<std::size_t>& passing) {
    std::size_t next = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // Walks both lists once, which needs the positions in rising order. With four rows and {1,
      // 3}, row 0 is hidden, row 1 shown, row 2 hidden and row 3 shown. With {3, 1}, row 1 would
      // be passed over, as next still points at 3.
      const bool shown = next < passing.size() && passing[next] == i;
      if (shown) ++next;
      // Touches a widget only when its state changes, so a keystroke does not set the visibility
      // of the whole list again.
      if (shown != rows[i].shown) {
        rows[i].shown = shown;
        rows[i].button->setVisible(shown);
      }
    }
  };
  show(customRows_, matches.custom);
  show(officialRows_, matches.official);
  // The heading of the custom currencies goes away when none match. The official section keeps its
  // heading even without a hit.
  customSection_->setVisible(!matches.custom.empty());
}

void CurrencyChooser::makeCurrency() {
  if (editorSheet_) return;
  // The answer to a save can arrive after the chooser is gone. The callback therefore holds a
  // QPointer and does nothing once that is null.
  QPointer<CurrencyChooser> self(this);
  // The search text becomes the proposed code if it fits: "usdt" opens the editor with "USDT",
  // while "euro zone" is too long and leaves the code empty.
  auto* editor = new CurrencyEditorSheet(store_, search_->text().toStdString(),
                                         [self](const CustomCurrency& made) {
                                           if (!self) return;
                                           // The editor is closed before the pick is reported,
                                           // since onPick_ may close the chooser as well.
                                           if (self->editorSheet_) self->editorSheet_->accept();
                                           self->onPick_(made.code.code());
                                         });
  editorSheet_ = new kit::SheetHost(editor, window());
  // Without this the check at the top would refuse a new editor after a cancelled one for as long
  // as the old host still exists.
  connect(editorSheet_, &QDialog::finished, this, [this] { editorSheet_.clear(); });
  editorSheet_->sheetChrome();
  editorSheet_->present();
}

CurrencyEditorSheet* CurrencyChooser::editor() const {
  return editorSheet_ ? qobject_cast<CurrencyEditorSheet*>(editorSheet_->content()) : nullptr;
}

std::vector<std::string> CurrencyChooser::shownCodes(const std::vector<Row>& rows) {
  std::vector<std::string> codes;
  for (const Row& row : rows) {
    // Reads the row's own flag and not isVisible(), which is also false while the window around
    // the row is not shown.
    if (row.shown) codes.push_back(row.code);
  }
  return codes;
}

std::vector<std::string> CurrencyChooser::shownCustomCodes() const {
  return shownCodes(customRows_);
}
std::vector<std::string> CurrencyChooser::shownOfficialCodes() const {
  return shownCodes(officialRows_);
}

// Finds a row even when the search hides it at the moment; null for a code that is not in the
// list.
RowButton* CurrencyChooser::customRow(std::string_view code) const {
  auto found = std::find_if(customRows_.begin(), customRows_.end(),
                            [code](const Row& row) { return row.code == code; });
  return found == customRows_.end() ? nullptr : found->button;
}

RowButton* CurrencyChooser::officialRow(std::string_view code) const {
  auto found = std::find_if(officialRows_.begin(), officialRows_.end(),
                            [code](const Row& row) { return row.code == code; });
  return found == officialRows_.end() ? nullptr : found->button;
}

// Looks for the marks in the widgets instead of comparing with selected_, so the result is what
// the rows really display.
std::vector<std::string> CurrencyChooser::checkedCodes() const {
  std::vector<std::string> codes;
  for (const auto* rows : {&customRows_, &officialRows_}) {
    for (const Row& row : *rows) {
      if (row.button->findChild<SymbolMark*>(QStringLiteral("selectedMark")) != nullptr) {
        codes.push_back(row.code);
      }
    }
  }
  return codes;
}

CurrencyPickerRow::CurrencyPickerRow(const char* titleKey, bool showsTitle,
                                     kit::Binding<std::string> code, CofferStore& store,
                                     QWidget* parent)
    : QWidget(parent),
      binding_(std::move(code)),
      store_(store),
      titleText_(kit::interfaceText(titleKey)) {
  button_ = new RowButton(this);
  // The title is the accessible name even when showsTitle is false and no title label is made.
  button_->setAccessibleName(titleText_);
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(button_);
  // The labels sit in a widget of their own so that setFixed() can move them out of the button and
  // back in one step.
  content_ = new QWidget(button_);
  auto* inButton = new QHBoxLayout(button_);
  inButton->setContentsMargins(0, 0, 0, 0);
  inButton->addWidget(content_);
  auto* line = new QHBoxLayout(content_);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(8);
  code_ = new KitLabel(QString(), Step::bodyStrong, ColorToken::ink);
  name_ = new KitLabel(QString(), Step::body, ColorToken::inkSecondary);
  // An empty code keeps the row's height.
  QSizePolicy keepsHeight = code_->sizePolicy();
  keepsHeight.setRetainSizeWhenHidden(true);
  code_->setSizePolicy(keepsHeight);
  if (showsTitle) {
    title_ = new KitLabel(titleText_, Step::body, ColorToken::ink);
    line->addWidget(title_, 1, Qt::AlignVCenter);
    line->addWidget(code_, 0, Qt::AlignVCenter);
    line->addWidget(name_, 0, Qt::AlignVCenter);
  } else {
    line->addWidget(code_, 0, Qt::AlignVCenter);
    line->addWidget(name_, 0, Qt::AlignVCenter);
    line->addStretch(1);
    line->addSpacing(8);
    // Made only in the form without a title; with one, chevrons_ stays null and setFixed() has to
    // check for it.
    chevrons_ = new SymbolMark("chevron.up.chevron.down", 12, ColorToken::inkTertiary);
    line->addWidget(chevrons_, 0, Qt::AlignVCenter);
  }
  connect(button_, &QAbstractButton::clicked, this, &CurrencyPickerRow::choose);
  // The code in the binding can stay the same while the name behind it changes, so a change to the
  // custom currencies redraws the row.
  connect(&store_.currenciesArea(), &CurrenciesArea::changed, this,
          [this](CurrenciesChange change) {
            if (change == CurrenciesChange::customCurrencies) refresh();
          });
  refresh();
}

// Reads the binding anew and keeps no copy of the code, so it has to run after the binding was
// written, as choose() does.
void CurrencyPickerRow::refresh() {
  const std::string code = binding_.get();
  const std::string name = currencyName(code, store_);
  code_->setText(pickerText(code));
  name_->setText(pickerText(name));
  code_->setVisible(!code.empty());
  name_->setVisible(!name.empty());
  // Read out as "EUR Euro"; with an empty code the name stands alone, without a leading space.
  button_->setAccessibleDescription(pickerText(code.empty() ? name : code + " " + name));
}

void CurrencyPickerRow::setFixed(bool fixed) {
  if (fixed_ == fixed) return;
  fixed_ = fixed;
  // Out of the button the texts are drawn in full, as a disabled button
  // would not draw them.
  if (fixed) {
    // Adding the widget to the outer layout also makes it a child of this row. Hiding the button
    // below would otherwise hide the texts with it.
    layout()->addWidget(content_);
  } else {
    button_->layout()->addWidget(content_);
  }
  button_->setVisible(!fixed);
  if (chevrons_ != nullptr) chevrons_->setVisible(!fixed);
}

CurrencyChooser* CurrencyPickerRow::chooser() const {
  return chooserSheet_ ? qobject_cast<CurrencyChooser*>(chooserSheet_->content()) : nullptr;
}

void CurrencyPickerRow::choose() {
  // One chooser at a time. The fixed_ check also covers a direct call, which a hidden button does
  // not prevent.
  if (chooserSheet_ || fixed_) return;
  QPointer<CurrencyPickerRow> self(this);
  auto* chooser = new CurrencyChooser(store_, binding_.get(), [self](const std::string& picked) {
    if (!self) return;
    // The binding is written first because refresh() reads the code from it; the sheet closes
    // last, when the row already shows the pick.
    self->binding_.set(picked);
    self->refresh();
    if (self->chooserSheet_) self->chooserSheet_->accept();
  });
  chooserSheet_ = new kit::SheetHost(chooser, window());
  // Closed in any way, it no longer counts, though it is deleted later.
  connect(chooserSheet_, &QDialog::finished, this, [this] { chooserSheet_.clear(); });
  chooserSheet_->sheetChrome();
  chooserSheet_->present();
  chooser->setFocus();
}

}  // namespace coffer
