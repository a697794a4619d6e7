/*
 * Draws the sheet page of one debt from the store's balances and from the terms and paid months it
 * reads itself. Showing the page, or a new revision while it shows, updates the keyed task; read()
 * then fills terms_ and paid_ and calls rebuild(), which replaces the whole form instead of
 * changing rows in place. The balance and the schedule are not kept but worked out afresh at each
 * call. The editor, the payment sheet and the confirmation open over the page and are held by
 * guarded pointers, which also stop a second one from opening.
 */
#include "app/debts/debt_detail_view.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <string>
#include <utility>

#include "app/debts/debt_figures.h"
#include "app/debts/debt_payment_sheet.h"
#include "app/debts/debt_terms_editor.h"
#include "app/kit/amount_text.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/support/late_answer.h"
#include "core/dates/date_labels.h"
#include "core/money/amount_text.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"

namespace coffer {

namespace debt_detail {
namespace {

using kit::ColorToken;
using kit::KitLabel;
using Step = kit::TypeRamp::Step;
using Size = kit::AmountText::Size;

// Gives a row its horizontal layout with the side margins shared by the rows here. The layout is
// built with the row as its parent, so the row owns it and must not have a layout yet.
QHBoxLayout* lineOf(QWidget* row, int vertical = 8) {
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(20, vertical, 20, vertical);
  line->setSpacing(12);
  return line;
}

// The label takes all the spare width, which pushes the value to the right edge at its own size.
// Adding the value to the layout also hands its ownership to the row.
QWidget* labelledRow(const char* key, QWidget* value) {
  auto* row = new QWidget;
  QHBoxLayout* line = lineOf(row);
  line->addWidget(new KitLabel(kit::interfaceText(key), Step::body, ColorToken::ink), 1,
                  Qt::AlignVCenter);
  line->addWidget(value, 0, Qt::AlignVCenter);
  return row;
}

// Only the key is looked up as interface text. The value is drawn as given, so callers pass it
// already formatted.
QWidget* labelledText(const char* key, const std::string& value) {
  return labelledRow(key, new KitLabel(QString::fromStdString(value), Step::body, ColorToken::ink));
}

QWidget* textRow(const QString& text, Step step, ColorToken color) {
  auto* row = new QWidget;
  auto* label = new KitLabel(text, step, color);
  label->setWordWrap(true);
  lineOf(row, 12)->addWidget(label, 1);
  return row;
}

// The visible text sits in a child label and not in the button itself, so the accessible name has
// to be set by hand. The caller connects the click.
kit::RowButton* actionButton(const char* key, const char* symbol, ColorToken tint) {
  auto* button = new kit::RowButton;
  button->setAccessibleName(kit::interfaceText(key));
  QHBoxLayout* line = lineOf(button, 10);
  line->setSpacing(10);
  line->addWidget(new kit::SymbolMark(symbol, 16, tint), 0, Qt::AlignVCenter);
  line->addWidget(new KitLabel(kit::interfaceText(key), Step::body, tint), 1, Qt::AlignVCenter);
  return button;
}

}  // namespace
}  // namespace debt_detail

using kit::ColorToken;
using kit::KitLabel;

// load_ starts as a finished future, so load() can be waited on before any read has begun. The
// task is keyed by the store's revision and only calls read() with the ticket it is given.
DebtDetailView::DebtDetailView(CofferStore& store, Uuid accountID, QWidget* parent)
    : QWidget(parent),
      store_(store),
      accountID_(accountID),
      load_(QtFuture::makeReadyFuture()),
      task_([this](const std::int64_t&, RunTicket ticket) { read(std::move(ticket)); }) {
  setObjectName(QStringLiteral("debtDetail"));
  auto* content = new QWidget;
  holder_ = new QVBoxLayout(content);
  holder_->setContentsMargins(0, 0, 0, 0);
  holder_->setSpacing(0);
  stack_ = new kit::SheetStack(content, this);
  done_ = new kit::PillButton(kit::interfaceText("Done"), kit::PillButton::Kind::ink);
  done_->setAccessibleName(done_->text());
  stack_->addToolbarItem(done_, kit::ToolbarPlacement::confirmation);
  connect(done_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  kit::setSheetSize(this, kit::SheetSize::managing);
  kit::sheetFrame(this, 520, 620);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);

  // Other kinds of session change are ignored. The redraw happens even while the page is hidden,
  // which keeps the title and the amount owed current, but the terms are read only while it shows;
  // showEvent() catches up on the rest.
  connect(&store_.sessionArea(), &SessionArea::changed, this, [this](SessionChange change) {
    if (change != SessionChange::revision) return;
    rebuild();
    if (isVisible()) task_.update(store_.revision());
  });
  // The first drawing comes before any read, so terms_ is still empty here.
  rebuild();
}

// The sheet is created with window() as its parent, so it does not go away with this view by
// itself. Its signals are cut first, because reject() emits finished and would otherwise run a
// handler on a view that is being destroyed.
DebtDetailView::~DebtDetailView() {
  if (sheet_) {
    disconnect(sheet_, nullptr, this, nullptr);
    sheet_->reject();
  }
}

// Returns a copy, or nothing when the account is not, or no longer, among the store's debts.
// Callers have to handle that case, since the account can vanish while the page is open.
std::optional<AccountBalance> DebtDetailView::balance() const {
  for (const AccountBalance& each : store_.sharing().debts())
    if (each.account.id == accountID_) return each;
  return std::nullopt;
}

std::optional<Money> DebtDetailView::owed() const {
  const std::optional<AccountBalance> found = balance();
  if (!found) return std::nullopt;
  return owedOn(*found);
}

// Projected anew at each call, so it follows the current balance and today's date. It is empty
// without terms, without the account, or when debtSchedule() cannot project.
std::optional<Amortization> DebtDetailView::schedule() const {
  const std::optional<Money> owing = owed();
  if (!terms_ || !owing) return std::nullopt;
  return debtSchedule(*owing, *terms_, store_.today(), paid_);
}

void DebtDetailView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  task_.update(store_.revision());
}

// Cancelling pairs with the update in showEvent(), which asks again for whatever revision is
// current by then. Focus is dropped only when it lies inside this page, so that of another window
// is left alone.
void DebtDetailView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  task_.cancel();
  if (QWidget* focused = QApplication::focusWidget(); focused != nullptr && isAncestorOf(focused))
    focused->clearFocus();
}

// buildSchedule() leaves the interest split out altogether while amounts are hidden, so a change
// of the flag needs new rows and not just a repaint.
bool DebtDetailView::event(QEvent* event) {
  // The payment rows' second lines follow the hidden flag.
  if (event->type() == kit::amountFiguresRefreshEvent()) rebuild();
  return QWidget::event(event);
}

// reads_ counts the reads begun, whether or not they succeed. load_ is replaced each time and so
// stands for the latest read only.
void DebtDetailView::read(RunTicket ticket) {
  ++reads_;
  load_ = deliverTo(
      this, store_.sharing().debtTerms(), ticket, [this](ReadResult<StoreSharing::DebtsRead> read) {
        // A failed read was reported by the app model.
        terms_.reset();
        // Both are emptied before the result is looked at, so a failed read, or one without terms
        // for this account, does not leave those of an earlier revision on the page.
        paid_.clear();
        if (auto* debts = std::get_if<StoreSharing::DebtsRead>(&read)) {
          const std::vector<DebtTerms>& all = debts->terms;
          const auto found = std::find_if(all.begin(), all.end(), [this](const DebtTerms& t) {
            return t.accountID == accountID_;
          });
          if (found != all.end()) terms_ = *found;
          // paidMonthsOf() returns a reference that may point into this read result, which ends
          // with the handler; the assignment copies the months into the member.
          paid_ = paidMonthsOf(debts->paid, accountID_);
        }
        rebuild();
      });
}

// Replaces the form with one drawn from the current balance, terms_ and paid_. Any pointer to a
// row or button of the old form is stale afterwards.
void DebtDetailView::rebuild() {
  // Asked before the old form is hidden, because hiding it takes the focus away from its widgets.
  const bool focused = form_ != nullptr && form_->isAncestorOf(QApplication::focusWidget());
  if (form_ != nullptr) {
    // Deletion is deferred, so a rebuild set off from inside one of the form's own widgets does
    // not destroy that widget under its running handler. Until then the old form must be hidden,
    // or both would show.
    form_->hide();
    form_->deleteLater();
  }
  // These buttons belong to the old form. They stay null unless the branches below create them
  // again, which is what the accessors rely on.
  add_ = edit_ = remove_ = pay_ = nullptr;
  paymentRows_.clear();
  form_ = new kit::Form;
  const std::optional<AccountBalance> found = balance();
  stack_->setTitle(found ? QString::fromStdString(found->account.name) : QString());

  if (found) {
    auto* row = new QWidget;
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(20, 4 + 8, 20, 4 + 8);
    column->setSpacing(4);
    column->addWidget(new KitLabel(kit::interfaceText("Owed"), debt_detail::Step::caption,
                                   ColorToken::inkSecondary));
    column->addWidget(new kit::AmountText(owedOn(*found), debt_detail::Size::hero), 0,
                      Qt::AlignLeft);
    form_->addSection()->addRow(row);
  }
  if (!terms_) {
    kit::FormSection* section = form_->addSection();
    section->addRow(debt_detail::textRow(
        kit::interfaceText("Add its interest and monthly payment to see when it "
                           "ends and what it will cost."),
        debt_detail::Step::body, ColorToken::inkSecondary));
    add_ = debt_detail::actionButton("Add terms", "plus", ColorToken::accent);
    section->addRow(add_);
    connect(add_, &QAbstractButton::clicked, this, &DebtDetailView::editTerms);
  } else {
    buildTerms(*terms_);
    // When no projection can be made, only this section is missing; the terms above and the
    // payment action below still appear.
    if (const std::optional<Amortization> projected = schedule()) buildSchedule(*projected);
    kit::FormSection* section = form_->addSection(
        QString(), kit::interfaceText("Two transactions: the interest charged to the debt as an "
                                      "expense, and a transfer from the account you pay from."));
    pay_ = debt_detail::actionButton("Record this month’s payment", "checkmark.circle",
                                     ColorToken::accent);
    section->addRow(pay_);
    connect(pay_, &QAbstractButton::clicked, this, &DebtDetailView::recordPayment);
  }
  kit::formChrome(form_);
  holder_->addWidget(form_);
  // The Done button lives in the toolbar, outside the form, so it outlasts every rebuild and can
  // take over the keyboard focus.
  if (focused) done_->setFocus();
}

void DebtDetailView::buildTerms(const DebtTerms& terms) {
  kit::FormSection* section = form_->addSection(kit::interfaceText("Terms"));
  section->addRow(debt_detail::labelledText("Yearly interest", debtRateText(terms.annualRate)));
  section->addRow(debt_detail::labelledRow(
      "Monthly payment", new kit::AmountText(terms.monthlyPayment, debt_detail::Size::small)));
  section->addRow(debt_detail::labelledText("Paid on day", std::to_string(terms.paymentDay)));
  // The row is left out when the store has no name for the category.
  if (const std::optional<std::string> category = store_.categoryName(terms.interestCategoryID))
    section->addRow(debt_detail::labelledText("Interest filed under", *category));
  edit_ = debt_detail::actionButton("Edit terms", "pencil", ColorToken::accent);
  remove_ = debt_detail::actionButton("Remove terms", "trash", ColorToken::negative);
  section->addRow(edit_);
  section->addRow(remove_);
  connect(edit_, &QAbstractButton::clicked, this, &DebtDetailView::editTerms);
  connect(remove_, &QAbstractButton::clicked, this, &DebtDetailView::askToRemove);
}

// The opening rows depend on three outcomes: the debt never ends, it ends on a known date, or no
// payment is left. The list of payments below is filled in the same way for all three.
void DebtDetailView::buildSchedule(const Amortization& schedule) {
  kit::FormSection* section = form_->addSection(
      kit::interfaceText("Payments to come"),
      kit::interfaceText("The figure on the right is what is still owed after each payment."));
  if (!schedule.paysOff) {
    section->addRow(debt_detail::textRow(
        kit::interfaceText(
            "At this payment the interest is never covered, so it is never paid off."),
        debt_detail::Step::callout, ColorToken::negative));
  } else if (const std::optional<CalendarDate> last = schedule.payoffDate()) {
    section->addRow(debt_detail::labelledText("Ends", monthYearLabel(*last)));
    section->addRow(
        debt_detail::labelledText("Payments left", std::to_string(schedule.payments.size())));
    section->addRow(debt_detail::labelledRow(
        "Interest still to pay",
        new kit::AmountText(schedule.totalInterest, debt_detail::Size::small)));
  } else {
    // Nothing is owed: no payment is left to list.
    section->addRow(debt_detail::textRow(kit::interfaceText("Nothing is owed: it is paid off."),
                                         debt_detail::Step::callout, ColorToken::positive));
  }
  const bool hidden = kit::hidesAmounts(this);
  const std::string locale = interfaceLocale().getName();
  // The list is capped, while the count above it is not: with 30 payments left the page says 30
  // and lists 12, and with 5 it lists 5.
  const std::size_t shown = std::min(schedule.payments.size(), kListedPayments);
  for (std::size_t i = 0; i < shown; ++i) {
    const Amortization::Payment& payment = schedule.payments[i];
    auto* row = new QWidget;
    QHBoxLayout* line = debt_detail::lineOf(row);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new KitLabel(QString::fromStdString(mediumLabel(payment.date)),
                                  debt_detail::Step::body, ColorToken::ink));
    // The split is plain text in a label, unlike the remaining amount, which goes through
    // AmountText. While amounts are hidden the line is therefore not created at all.
    if (!hidden) {
      const std::string split =
          localizedInAppLanguage("Interest {interest} · off the debt {principal}",
                                 {{"interest", formatted(payment.interest, locale)},
                                  {"principal", formatted(payment.principal, locale)}});
      texts->addWidget(new KitLabel(kit::drawableAmountText(QString::fromStdString(split)),
                                    debt_detail::Step::caption, ColorToken::inkSecondary));
    }
    line->addLayout(texts, 1);
    line->addWidget(new kit::AmountText(payment.remaining, debt_detail::Size::small), 0,
                    Qt::AlignTop);
    section->addRow(row);
    paymentRows_.push_back(row);
  }
}

// Overwrites sheet_, so callers first check that no sheet is open. The page's hidden flag is
// passed on to the host, and the window is activated again on closing only if the page is still
// visible.
void DebtDetailView::present(QWidget* content) {
  sheet_ = new kit::SheetHost(content, window());
  sheet_->sheetChromeForwarding(kit::hidesAmounts(this));
  connect(sheet_, &QDialog::finished, this, [this] {
    if (isVisible()) window()->activateWindow();
  });
  sheet_->present();
}

// Serves both the add and the edit action: terms_ is empty in the first case and holds the current
// terms in the second.
void DebtDetailView::editTerms() {
  if (sheet_) return;
  const std::optional<AccountBalance> found = balance();
  // Without the account there is nothing to edit.
  if (!found) return;
  present(new DebtTermsEditor(store_, found->account, terms_));
}

// The schedule may be empty, and the sheet opens all the same.
void DebtDetailView::recordPayment() {
  if (sheet_) return;
  present(new DebtPaymentSheet(store_, accountID_, schedule()));
}

// Only asks; the removal runs when the dialog is accepted. open() returns at once, so the answer
// arrives through the signals connected before it.
void DebtDetailView::askToRemove() {
  if (confirmation_ || !terms_) return;
  confirmation_ = new kit::DestructiveConfirmation(
      window(), kit::interfaceText("Remove these terms?"),
      kit::interfaceText("The account and its transactions stay as they are."),
      kit::interfaceText("Remove terms"));
  confirmation_->setObjectName(QStringLiteral("removeTermsConfirmation"));
  connect(confirmation_, &QDialog::accepted, this, [this] { removeTerms(); });
  // Cleared as soon as the dialog finishes, so the question can be asked again without waiting for
  // the old dialog to be deleted.
  connect(confirmation_, &QDialog::finished, this, [this] { confirmation_ = nullptr; });
  confirmation_->open();
}

// Removes without asking. Nothing is redrawn here: terms_ keeps its value until a later read()
// answers.
QFuture<void> DebtDetailView::removeTerms() {
  return deliverTo(this, store_.sharing().removeDebtTerms(accountID_), [] {});
}

kit::SheetHost* DebtDetailView::sheet() const { return sheet_.data(); }

// Covers the form only, not the title or the Done button. Figures drawn by AmountText are skipped,
// as are empty labels.
std::vector<std::string> DebtDetailView::texts() const {
  std::vector<std::string> found;
  if (form_ == nullptr) return found;
  for (const QLabel* label : form_->findChildren<QLabel*>()) {
    if (label->text().isEmpty() || qobject_cast<const kit::AmountText*>(label) != nullptr) continue;
    found.push_back(label->text().toStdString());
  }
  return found;
}

}  // namespace coffer
