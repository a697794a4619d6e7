/*
 * Builds the form once in the constructor; after that the two text fields hold what is typed,
 * while day_ and categoryID_ hold what is chosen in the menus. reading() turns these four into
 * DebtTerms or names the first field that stops it, and save() acts on that answer. missing_
 * remembers the field the last refused save pointed at, and refreshNotes() compares it with the
 * form after each edit of a figure or the category. The conditions in reading() and refreshNotes()
 * must agree, or a note would stay or go at odds with what Save accepts.
 */
#include "app/debts/debt_terms_editor.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QVBoxLayout>
#include <utility>

#include "app/categories/category_menu.h"
#include "app/debts/debt_figures.h"
#include "app/debts/debt_form_rows.h"
#include "app/kit/choice_menu.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/support/late_answer.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"

namespace coffer {

namespace debt_terms {
namespace {

// Copies the expense categories in the order they came; the menu in the form offers no income
// category for interest.
std::vector<Category> expenseCategories(const std::vector<Category>& categories) {
  std::vector<Category> expenses;
  for (const Category& category : categories)
    if (category.kind == CategoryKind::expense) expenses.push_back(category);
  return expenses;
}

}  // namespace
}  // namespace debt_terms

using kit::ColorToken;
using kit::KitLabel;

// Without terms the figures start empty; with terms they start as stored. The account is kept by
// value, but the store only by reference, so it must outlive the editor.
DebtTermsEditor::DebtTermsEditor(CofferStore& store, Account account,
                                 std::optional<DebtTerms> terms, kit::FeedbackSink* feedback,
                                 QWidget* parent)
    : QWidget(parent), store_(store), account_(std::move(account)) {
  setObjectName(QStringLiteral("debtTermsEditor"));
  const char separator = interfaceDecimalSeparator();
  day_ = terms ? static_cast<int>(terms->paymentDay) : 1;
  // Stored terms that carry no interest category get the default as well, just as new terms do.
  // The form may therefore open with a category the stored terms lack, and saving writes it.
  categoryID_ = terms && terms->interestCategoryID ? terms->interestCategoryID
                                                   : defaultInterestCategory(store_.categories());

  form_ = new kit::Form;
  kit::FormSection* first = form_->addSection(
      QString(), kit::interfaceText("As your bank shows them: the nominal yearly rate and the "
                                    "payment with its interest."));
  // The row is kept in a local because goesToMissing_ below needs both the row and the control
  // inside it.
  auto* rateRow = new QWidget;
  QVBoxLayout* rateColumn = debt_form::paddedColumn(rateRow);
  rate_ = debt_form::figureField(
      "Yearly interest (%)",
      terms ? DebtTerms::rateText(terms->annualRate, separator) : std::string());
  rateColumn->addWidget(debt_form::titledLine("Yearly interest (%)", rate_));
  rateNote_ = new kit::MissingNote<Field>(Field::rate);
  rateColumn->addWidget(rateNote_);
  first->addRow(rateRow);

  auto* paymentRow = new QWidget;
  QVBoxLayout* paymentColumn = debt_form::paddedColumn(paymentRow);
  payment_ = debt_form::figureField("Monthly payment",
                                    terms ? prefilledAmount(terms->monthlyPayment) : std::string());
  paymentColumn->addWidget(debt_form::titledLine("Monthly payment", payment_));
  paymentNote_ = new kit::MissingNote<Field>(Field::payment);
  paymentColumn->addWidget(paymentNote_);
  first->addRow(paymentRow);

  std::vector<int> days;
  for (int each = 1; each <= 31; ++each) days.push_back(each);
  // The menu reads and writes day_ through the two lambdas, so the chosen day lives in the editor
  // and reading() need not ask the menu.
  dayMenu_ = kit::choiceMenu<int>(
      QStringLiteral("Paid on day"), {[this] { return day_; }, [this](int day) { setDay(day); }},
      days, [](const int& day) { return QString::number(day); }, nullptr, true);
  auto* dayRow = new QWidget;
  debt_form::paddedColumn(dayRow)->addWidget(dayMenu_);
  first->addRow(dayRow);

  kit::FormSection* second = form_->addSection();
  auto* categoryRow = new QWidget;
  QVBoxLayout* categoryColumn = debt_form::paddedColumn(categoryRow);
  category_ = new CategoryMenu(
      {[this] { return categoryID_; }, [this](std::optional<Uuid> id) { setCategoryID(id); }},
      debt_terms::expenseCategories(store_.categories()), store_.mostUsedCategoryIDs(),
      std::string("Select"), CategoryKind::expense, &store_);
  categoryColumn->addWidget(debt_form::titledLine("Interest filed under", category_));
  categoryNote_ = new kit::MissingNote<Field>(Field::category);
  categoryColumn->addWidget(categoryNote_);
  second->addRow(categoryRow);
  kit::formChrome(form_);

  // Pairs each field that can be missing with its row and control. The day has no entry, since the
  // menu always has a day chosen and reading() never reports it.
  goesToMissing_ = std::make_unique<kit::GoesToMissing<Field>>(*form_, feedback);
  goesToMissing_->setField(Field::rate, rateRow, rate_);
  goesToMissing_->setField(Field::payment, paymentRow, payment_);
  goesToMissing_->setField(Field::category, categoryRow, category_);

  stack_ = new kit::SheetStack(form_, this);
  stack_->setTitle(QString::fromStdString(account_.name));
  cancel_ = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  cancel_->setAccessibleName(cancel_->text());
  save_ = new kit::PillButton(kit::interfaceText("Save"), kit::PillButton::Kind::ink);
  save_->setAccessibleName(save_->text());
  save_->setShortcut(QKeySequence::Save);
  stack_->addToolbarItem(cancel_, kit::ToolbarPlacement::cancellation);
  stack_->addToolbarItem(save_, kit::ToolbarPlacement::confirmation);
  kit::setSheetSize(this, kit::SheetSize::valueEntry);
  kit::sheetFrame(this, 440, 380);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);
  // The chain is set once the controls are inside the stack, because Qt links the tab order only
  // between widgets of one window. It runs down the form, then to Cancel and Save.
  setTabOrder(rate_, payment_);
  setTabOrder(payment_, dayMenu_);
  setTabOrder(dayMenu_, category_);
  setTabOrder(category_, cancel_);
  setTabOrder(cancel_, save_);
  // Focus given to the editor itself lands in the rate field, the first one to fill in.
  setFocusProxy(rate_);

  // Connected last, when the three notes that refreshNotes() writes to exist; the prefilled text
  // causes no refresh.
  connect(rate_, &QLineEdit::textChanged, this, [this] { refreshNotes(); });
  connect(payment_, &QLineEdit::textChanged, this, [this] { refreshNotes(); });
  connect(cancel_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  connect(save_, &QAbstractButton::clicked, this, [this] { save(); });
}

DebtTermsEditor::~DebtTermsEditor() = default;

void DebtTermsEditor::setDay(int day) { day_ = day; }

// Refreshes the notes because a chosen category can settle the missing one; setDay() has no such
// need.
void DebtTermsEditor::setCategoryID(std::optional<Uuid> id) {
  categoryID_ = std::move(id);
  refreshNotes();
}

// Changes nothing in the form. The order of the checks is the order of the rows, so with both
// figures empty the answer is the rate, and the payment is named only once the rate can be read.
DebtTermsEditor::Reading DebtTermsEditor::reading() const {
  Reading read;
  const std::optional<std::int64_t> rate =
      DebtTerms::rate(rate_->text().toStdString(), interfaceDecimalSeparator());
  // Asks whether there is a value, not whether it is above zero: a rate of 0 passes.
  if (!rate) {
    read.missing = Field::rate;
    read.message = "Type the yearly interest as a percentage, from 0 to 100.";
    return read;
  }
  const std::optional<Money> payment =
      readTypedAmount(payment_->text().toStdString(), account_.currency);
  // The typed text is read in the account's currency, and one minor unit is the smallest payment
  // taken; an amount of 0 counts as missing.
  if (!payment || payment->minorUnits < 1) {
    read.missing = Field::payment;
    read.message = "Type the monthly payment, above zero.";
    return read;
  }
  // A debt without interest has nothing to file, so the category may stay empty at a rate of 0. A
  // category chosen all the same is still passed on.
  if (!categoryID_ && *rate != 0) {
    read.missing = Field::category;
    read.message = "Choose the category the interest is filed under.";
    return read;
  }
  read.terms = DebtTerms{account_.id, *rate, *payment, day_, categoryID_};
  return read;
}

// Judges each field by itself, where reading() stops at the first. That way a note on the payment
// can follow its own field even while the rate is unreadable.
void DebtTermsEditor::refreshNotes() {
  const char separator = interfaceDecimalSeparator();
  const std::optional<std::int64_t> rate = DebtTerms::rate(rate_->text().toStdString(), separator);
  const std::optional<Money> payment =
      readTypedAmount(payment_->text().toStdString(), account_.currency);
  const auto still = [](bool missing, Field field) {
    return missing ? std::optional<Field>(field) : std::nullopt;
  };
  rateNote_->follow(missing_, still(!rate, Field::rate));
  paymentNote_->follow(missing_, still(!payment || payment->minorUnits < 1, Field::payment));
  // While the rate cannot be read, nobody knows whether a category is needed, so it is not counted
  // as missing. With no category, a rate of 0 gives no missing field here and a rate of 1 or more
  // gives Field::category.
  categoryNote_->follow(missing_, still(!categoryID_ && rate && *rate >= 1, Field::category));
}

void DebtTermsEditor::setBusy(bool busy) { busy_ = busy; }

QFuture<void> DebtTermsEditor::save() {
  // The second press gets a finished future and sends nothing, so two saves of the same form never
  // overlap.
  if (busy_) return QtFuture::makeReadyFuture();
  const Reading read = reading();
  if (!read.terms) {
    // read.missing is set on each path that leaves read.terms empty, so it can be dereferenced
    // here. The message is put into the app's language only now; reading() hands out the English
    // key.
    missing_ =
        MissingField<Field>::after(missing_, *read.missing, localizedInAppLanguage(read.message));
    // No text or category changed, so nothing else would bring the new missing_ to the notes.
    refreshNotes();
    goesToMissing_->update(missing_);
    return QtFuture::makeReadyFuture();
  }
  // Set before the request goes out. The answer clears it whether or not the save worked,
  // otherwise one failed save would leave Save dead for as long as the sheet is open.
  setBusy(true);
  return deliverTo(this, store_.sharing().saveDebtTerms(*read.terms), [this](bool saved) {
    setBusy(false);
    if (saved) kit::dismissSheet(this);
  });
}

}  // namespace coffer
