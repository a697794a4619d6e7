/*
 * Gathers a payer, a day and two typed figures, and hands them to the store as one payment. The
 * constructor finds the debt's currency among the balances, chooses the possible payers by it and
 * fills the figures from the first payment of the schedule. Typing only refreshes the notes under
 * the fields; the figures are read again when `record` runs. `record` goes through three gates,
 * the busy flag, both figures and a payer, before it starts the asynchronous write, and its answer
 * either closes the sheet or leaves it ready for another press.
 */
#include "app/debts/debt_payment_sheet.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <utility>

#include "app/categories/making_picker.h"
#include "app/debts/debt_figures.h"
#include "app/debts/debt_form_rows.h"
#include "app/kit/date_field.h"
#include "app/kit/form_style.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/support/late_answer.h"
#include "core/support/interface_texts.h"

namespace coffer {

using kit::ColorToken;
using kit::KitLabel;

DebtPaymentSheet::DebtPaymentSheet(CofferStore& store, Uuid debt,
                                   std::optional<Amortization> schedule,
                                   kit::FeedbackSink* feedback, QWidget* parent)
    : QWidget(parent),
      store_(store),
      debt_(debt),
      date_(store.today()),
      expenseID_(Uuid::timeOrdered()),
      transferID_(Uuid::timeOrdered()) {
  setObjectName(QStringLiteral("debtPaymentSheet"));
  // The currency has to be known before `debtPayers` runs below, which picks accounts by it.
  for (const AccountBalance& balance : store_.balances())
    if (balance.account.id == debt_) {
      currency_ = balance.current.currency;
      break;
    }
  payers_ = debtPayers(store_.sharing().nonPersonAccounts(), debt_, currency_,
                       store_.accountTypeCatalog());
  // Points into the `schedule` parameter, so it is good only within the constructor. Null when
  // there is no schedule or it has no payments, and then both figures open empty.
  const Amortization::Payment* next =
      schedule && !schedule->payments.empty() ? &schedule->payments.front() : nullptr;

  form_ = new kit::Form;
  kit::FormSection* first = form_->addSection();
  auto* payerRow = new QWidget;
  // The picker keeps no choice of its own here: it reads `payer_` through the first function and
  // changes it through `setPayer`.
  payerPicker_ = new AccountPicker(
      "Paid from", {[this] { return payer_; }, [this](std::optional<Uuid> id) { setPayer(id); }},
      payers_, {}, "Select", store_);
  debt_form::paddedColumn(payerRow)->addWidget(payerPicker_);
  first->addRow(payerRow);
  auto* dateRow = new QWidget;
  dateField_ = new kit::DateField(kit::interfaceText("Date"), kit::dateFieldMoment(date_));
  debt_form::paddedColumn(dateRow)->addWidget(dateField_);
  first->addRow(dateRow);
  connect(dateField_, &kit::DateField::selectionChanged, this,
          [this](const QDateTime& moment) { date_ = kit::dateFieldDay(moment); });

  kit::FormSection* second = form_->addSection(
      QString(), kit::interfaceText("Worked out from what is owed today. If your bank’s figures "
                                    "differ, type them: the interest goes to its category and the "
                                    "rest comes off the debt."));
  auto* interestRow = new QWidget;
  QVBoxLayout* interestColumn = debt_form::paddedColumn(interestRow);
  interest_ =
      debt_form::figureField("Interest", next ? prefilledAmount(next->interest) : std::string());
  interestColumn->addWidget(debt_form::titledLine("Interest", interest_));
  interestNote_ = new kit::MissingNote<Field>(Field::interest);
  interestColumn->addWidget(interestNote_);
  second->addRow(interestRow);
  auto* totalRow = new QWidget;
  QVBoxLayout* totalColumn = debt_form::paddedColumn(totalRow);
  // The payment includes the interest. With an interest of 12.50 and a payment of 200.00, the debt
  // grows by 12.50 and falls by 200.00, so 187.50 comes off it.
  total_ = debt_form::figureField("Payment", next ? prefilledAmount(next->payment) : std::string());
  totalColumn->addWidget(debt_form::titledLine("Payment", total_));
  totalNote_ = new kit::MissingNote<Field>(Field::total);
  totalColumn->addWidget(totalNote_);
  second->addRow(totalRow);
  kit::formChrome(form_);

  goesToMissing_ = std::make_unique<kit::GoesToMissing<Field>>(*form_, feedback);
  goesToMissing_->setField(Field::interest, interestRow, interest_);
  goesToMissing_->setField(Field::total, totalRow, total_);

  stack_ = new kit::SheetStack(form_, this);
  stack_->setTitle(kit::interfaceText("Record payment"));
  cancel_ = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  cancel_->setAccessibleName(cancel_->text());
  record_ = new kit::PillButton(kit::interfaceText("Record"), kit::PillButton::Kind::ink);
  record_->setAccessibleName(record_->text());
  stack_->addToolbarItem(cancel_, kit::ToolbarPlacement::cancellation);
  stack_->addToolbarItem(record_, kit::ToolbarPlacement::confirmation);
  kit::setSheetSize(this, kit::SheetSize::valueEntry);
  kit::sheetFrame(this, 420, 380);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);
  // Qt links the tab order only between widgets of one window, so this waits until the fields and
  // buttons stand in the stack.
  setTabOrder(dateField_->button(), interest_);
  setTabOrder(interest_, total_);
  setTabOrder(total_, cancel_);
  setTabOrder(cancel_, record_);

  // Connected after the fields were filled, so the proposed figures do not set off a refresh
  // during construction.
  connect(interest_, &QLineEdit::textChanged, this, [this] { refreshNotes(); });
  connect(total_, &QLineEdit::textChanged, this, [this] { refreshNotes(); });
  connect(total_, &QLineEdit::returnPressed, this, [this] { record(); });
  connect(cancel_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  connect(record_, &QAbstractButton::clicked, this, [this] { record(); });
}

DebtPaymentSheet::~DebtPaymentSheet() = default;

// Proposes the first payer only when none is chosen, so a payer set before the sheet shows, or
// picked before it is shown again, stays.
void DebtPaymentSheet::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!payer_ && !payers_.empty()) setPayer(payers_.front().id);
}

// The picker is told to refresh because it learns of a new payer only by reading `payer_` again.
void DebtPaymentSheet::setPayer(std::optional<Uuid> payer) {
  payer_ = std::move(payer);
  payerPicker_->refresh();
}

// `date_` is what gets recorded; the field is moved along so that both show the same day.
void DebtPaymentSheet::setDate(const CalendarDate& date) {
  date_ = date;
  dateField_->setSelection(kit::dateFieldMoment(date));
}

// Nothing reads without a currency, so `record` then stops before the write. A zero interest is
// accepted, unlike a zero payment.
std::optional<Money> DebtPaymentSheet::interestRead() const {
  if (!currency_) return std::nullopt;
  return readTypedAmount(interest_->text().toStdString(), *currency_);
}

std::optional<Money> DebtPaymentSheet::totalRead() const {
  if (!currency_) return std::nullopt;
  std::optional<Money> read = readTypedAmount(total_->text().toStdString(), *currency_);
  // A payment needs at least one minor unit: with two decimals 0.01 passes and 0.00 counts as not
  // read.
  if (read && read->minorUnits < 1) return std::nullopt;
  return read;
}

// Reads both fields afresh and gives each note its own field while that figure fails to read, or
// none once it reads. `missing_` itself is left as the last press set it.
void DebtPaymentSheet::refreshNotes() {
  interestNote_->follow(missing_,
                        interestRead() ? std::nullopt : std::optional<Field>(Field::interest));
  totalNote_->follow(missing_, totalRead() ? std::nullopt : std::optional<Field>(Field::total));
}

QFuture<void> DebtPaymentSheet::record() {
  if (busy_) return QtFuture::makeReadyFuture();
  const std::optional<Money> interest = interestRead();
  const std::optional<Money> total = totalRead();
  if (!interest || !total) {
    // Interest is tested first, so when neither figure reads only the interest is marked; the
    // payment gets its turn at the next press.
    const bool interestMissing = !interest;
    missing_ = MissingField<Field>::after(
        missing_, interestMissing ? Field::interest : Field::total,
        localizedInAppLanguage(interestMissing ? "Type the interest, or 0."
                                               : "Type the monthly payment, above zero."));
    refreshNotes();
    goesToMissing_->update(missing_);
    return QtFuture::makeReadyFuture();
  }
  // Covers a call on a sheet that was never shown, where `showEvent` has not proposed a payer.
  if (!payer_ && !payers_.empty()) setPayer(payers_.front().id);
  if (!payer_) return QtFuture::makeReadyFuture();
  busy_ = true;
  // Both ids come from the constructor, so a second try after a failed write sends the same ones
  // again.
  const StoreSharing::DebtPayment payment{debt_,  *payer_,    date_,      *interest,
                                          *total, expenseID_, transferID_};
  // The flag drops on either answer. On failure the sheet stays open with what was typed, ready
  // for another press.
  return deliverTo(this, store_.sharing().recordDebtPayment(payment), [this](bool recorded) {
    busy_ = false;
    if (recorded) kit::dismissSheet(this);
  });
}

}  // namespace coffer
