/*
 * Builds two views that follow each other: a form that links bank accounts to the user's accounts,
 * and a view that reads the bank and offers what is new. BankLinkForm keeps the choices in links_
 * and category_, which its pickers read and write through bindings, and saves them through the
 * store. After the first save of a new connection it replaces its form with a BankReadView;
 * otherwise it just calls onDone_. BankReadView asks the bank when first shown, then rebuilds its
 * whole content as it moves from reading to reviewing to the summary. Both use a saving_ flag to
 * ignore a second press while an answer is outstanding.
 */
#include "app/banks/bank_link_form.h"

#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "app/banks/bank_texts.h"
#include "app/categories/category_menu.h"
#include "app/categories/making_picker.h"
#include "app/kit/amount_text.h"
#include "app/kit/choice_menu.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/progress_bar.h"
#include "app/kit/sheet_frame.h"
#include "app/model/coffer_store.h"
#include "app/support/late_answer.h"
#include "core/dates/date_labels.h"
#include "core/support/app_language.h"

namespace coffer {

namespace {

using Ramp = kit::TypeRamp::Step;

QWidget* formRow(QLayout* layout) {
  auto* row = new QWidget;
  row->setLayout(layout);
  layout->setContentsMargins(12, 8, 12, 8);
  return row;
}

QWidget* formRow(QWidget* content) {
  auto* column = new QVBoxLayout;
  column->addWidget(content);
  return formRow(column);
}

kit::PillButton* formButton(const QString& text, kit::PillButton::Kind kind) {
  auto* pressed = new kit::PillButton(text, kind);
  pressed->setAccessibleName(text);
  return pressed;
}

// Swaps the content of `column` for `content`.
void replaceContent(QVBoxLayout* column, QWidget*& current, QWidget* content) {
  if (current != nullptr) {
    column->removeWidget(current);
    current->hide();
    current->deleteLater();
  }
  current = content;
  column->addWidget(content);
}

}  // namespace

// ---- Reading ----

BankReadView::BankReadView(CofferStore& store, Uuid connectionID, std::function<void()> onDone,
                           QWidget* parent)
    : QWidget(parent), store_(store), connectionID_(connectionID), onDone_(std::move(onDone)) {
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  rebuild();
}

// The summary is tested first because reads_ stays set after an import, so both can hold a value
// at once.
BankReadView::State BankReadView::state() const noexcept {
  if (summary_) return State::summarised;
  return reads_ ? State::reviewing : State::reading;
}

// Counts every selected candidate, including those shownRows cuts from the display. Two accounts
// with 12 and 3 selected give 15, however few rows are visible.
std::int64_t BankReadView::newCount() const {
  std::int64_t count = 0;
  if (reads_) {
    for (const BankReader::AccountRead& read : *reads_) count += read.bankPlan.plan.selectedCount();
  }
  return count;
}

void BankReadView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Hiding and showing the view again must not ask the bank a second time, so the flag is set
  // before the request and never cleared.
  if (started_) return;
  started_ = true;
  deliverTo(this, store_.banks().readBankConnection(connectionID_),
            [this](std::optional<std::vector<BankReader::AccountRead>> reads) {
              // With no reads there is nothing to review, so the view ends through onDone_ and
              // leaves its content as it is.
              if (!reads) {
                if (onDone_) onDone_();
                return;
              }
              reads_ = std::move(reads);
              rebuild();
            });
}

// Runs for both closing buttons of the review: the one that adds new entries and the "Done" shown
// when there are none. It does nothing before the reads are in, during a running import or after a
// summary.
QFuture<void> BankReadView::importAll() {
  if (!reads_ || saving_ || summary_) return QtFuture::makeReadyFuture();
  saving_ = true;
  // Only the button that adds entries is greyed out. A second press on "Done" is stopped by the
  // saving_ check above instead.
  if (import_ != nullptr && newCount() != 0) import_->setEnabled(false);
  return deliverTo(this, store_.banks().importBankReads(*reads_, connectionID_),
                   [this](std::optional<BankReader::Summary> summary) {
                     // Cleared before rebuild, which sets the button's enabled state from it. If
                     // no summary came back, the review is built again with its button usable for
                     // another try.
                     saving_ = false;
                     summary_ = std::move(summary);
                     rebuild();
                   });
}

// Prefers the payee, then the memo, and falls back to a dash so that a row is never without a
// title.
QString BankReadView::rowTitle(const ImportCandidate& candidate) {
  if (candidate.payee) return QString::fromStdString(*candidate.payee);
  if (candidate.memo) return QString::fromStdString(*candidate.memo);
  return QStringLiteral("\u2014");
}

// Picks the newest selected candidates, at most kShownRows of them, for display only; the plan
// that importAll passes on is untouched.
std::vector<ImportCandidate> BankReadView::shownRows(const ImportPlan& plan) {
  std::vector<ImportCandidate> rows;
  for (const ImportCandidate& candidate : plan.candidates) {
    if (candidate.isSelected) rows.push_back(candidate);
  }
  // Stable, so entries of the same day keep the order of the plan. Dates 3, 5 and 3 May become 5,
  // 3, 3 with the two from 3 May in their first order.
  std::stable_sort(
      rows.begin(), rows.end(),
      [](const ImportCandidate& a, const ImportCandidate& b) { return b.date < a.date; });
  // Cut after sorting, so the rows dropped are the oldest ones.
  if (rows.size() > static_cast<std::size_t>(kShownRows)) rows.resize(kShownRows);
  return rows;
}

// Builds a new form for the current state and swaps it in. The member pointers are cleared first
// because they point into the old form, and each branch sets just those it creates; the others
// stay null.
void BankReadView::rebuild() {
  sections_.clear();
  import_ = nullptr;
  nothingNew_ = nullptr;
  summaryText_ = nullptr;
  done_ = nullptr;
  auto* form = new kit::Form;
  if (summary_) {
    kit::FormSection* section = form->addSection();
    summaryText_ =
        new kit::KitLabel(bankSummarySentence(*summary_), Ramp::body, kit::ColorToken::ink);
    summaryText_->setWordWrap(true);
    section->addRow(formRow(summaryText_));
    done_ = formButton(kit::interfaceText("Done"), kit::PillButton::Kind::ink);
    section->addRow(formRow(done_));
    connect(done_, &QAbstractButton::clicked, this, [this] {
      if (onDone_) onDone_();
    });
  } else if (reads_) {
    // Read once per rebuild, so the count lines under the sections follow the setting as it was
    // when they were made.
    const bool hidden = kit::hidesAmounts(this);
    const std::string dateSkeleton = "dMMM";
    for (const BankReader::AccountRead& read : *reads_) {
      const auto& accounts = store_.accounts();
      // The account may no longer be in the store by the time the bank answers; its section then
      // gets an empty header but still lists its rows.
      auto account = std::find_if(accounts.begin(), accounts.end(),
                                  [&](const Account& a) { return a.id == read.accountID; });
      const QString header =
          account == accounts.end() ? QString() : QString::fromStdString(account->name);
      kit::FormSection* section = form->addSection(header, bankCountsLine(read, hidden));
      sections_.push_back(section);
      for (const ImportCandidate& candidate : shownRows(read.bankPlan.plan)) {
        auto* line = new QHBoxLayout;
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* title = new kit::KitLabel(rowTitle(candidate), Ramp::body, kit::ColorToken::ink);
        title->setElided(true);
        texts->addWidget(title);
        texts->addWidget(
            new kit::KitLabel(QString::fromStdString(dateLabel(candidate.date, dateSkeleton.c_str(),
                                                               interfaceLocale())),
                              Ramp::caption, kit::ColorToken::inkSecondary));
        line->addLayout(texts, 1);
        line->addWidget(new kit::AmountText(candidate.amount, kit::AmountText::Size::small, true),
                        0, Qt::AlignTop);
        section->addRow(formRow(line));
      }
    }
    kit::FormSection* closing = form->addSection();
    const std::int64_t count = newCount();
    // Counts over all accounts together: one account without news still gets its section, and
    // "Nothing new" appears only when the total is zero.
    if (count != 0) {
      import_ = formButton(kit::interfaceText("Add the new ones ({count})", {{"count", count}}),
                           kit::PillButton::Kind::ink);
      import_->setEnabled(!saving_);
      closing->addRow(formRow(import_));
    } else {
      nothingNew_ = new kit::KitLabel(kit::interfaceText("Nothing new since the last read."),
                                      Ramp::body, kit::ColorToken::inkSecondary);
      closing->addRow(formRow(nothingNew_));
      import_ = formButton(kit::interfaceText("Done"), kit::PillButton::Kind::plain);
      closing->addRow(formRow(import_));
    }
    // One connection serves both variants of import_, so closing a review without news also goes
    // through importAll and on to the summary.
    connect(import_, &QAbstractButton::clicked, this, [this] { importAll(); });
  } else {
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    const QString asking = kit::interfaceText("Asking your bank…");
    row->addWidget(new kit::BusyIndicator(asking), 0, Qt::AlignVCenter);
    row->addWidget(new kit::KitLabel(asking, Ramp::body, kit::ColorToken::inkSecondary), 1,
                   Qt::AlignVCenter);
    form->addSection()->addRow(formRow(row));
  }
  kit::formChrome(form);
  // A separate variable because replaceContent takes a reference to a QWidget pointer, which form_
  // is not.
  QWidget* current = form_;
  replaceContent(column_, current, form);
  form_ = form;
}

// ---- Linking ----

BankLinkForm::BankLinkForm(CofferStore& store, BankConnection connection, bool isFirst,
                           std::function<void()> onDone, QWidget* parent)
    : QWidget(parent),
      store_(store),
      connection_(std::move(connection)),
      isFirst_(isFirst),
      onDone_(std::move(onDone)) {
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  form_ = new kit::Form;
  kit::FormSection* accounts = form_->addSection(
      kit::interfaceText("Your accounts at {bank}", {{"bank", connection_.bankName}}),
      kit::interfaceText("Each one is read into the Tallyfern account you choose, in its currency. "
                         "One left unread is never asked for."));
  for (const BankAccountLink& link : connection_.accounts) {
    // Copied for the two lambdas below, which outlive this loop and look the choice up by id each
    // time. An id missing from links_ means the account is not read.
    const std::string id = link.bankAccountID;
    kit::Binding<std::optional<Uuid>> binding{
        [this, id]() -> std::optional<Uuid> {
          auto found = links_.find(id);
          return found == links_.end() ? std::nullopt : std::optional<Uuid>(found->second);
        },
        [this, id](std::optional<Uuid> chosen) { setLink(id, chosen); }};
    auto* picker = new AccountPicker("Bank account", binding, offeredAccounts(link), {},
                                     std::string("Do not read"), store_);
    // The row is titled by the bank account itself, which is data.
    const QString label = bankAccountLabel(link);
    // Replaces the fixed title given to the constructor, and the accessible name below follows it,
    // so several bank accounts can be told apart by a screen reader too.
    if (kit::KitLabel* title = picker->row()->titleLabel()) title->setText(label);
    picker->picker()->setAccessibleName(label);
    pickers_.push_back(picker);
    accounts->addRow(formRow(picker));
  }

  kit::FormSection* charges = form_->addSection(
      kit::interfaceText("Charges nothing knows go to"),
      kit::interfaceText("What a shop is known for and your rules come first. Money in that "
                         "nothing knows goes to Other."));
  std::vector<Category> expenses;
  for (const Category& category : store_.categories()) {
    // Only expense categories still in use are offered, as the choice is for charges; income and
    // archived ones are left out.
    if (category.kind == CategoryKind::expense && !category.isArchived)
      expenses.push_back(category);
  }
  categoryMenu_ = new CategoryMenu(kit::Binding<std::optional<Uuid>>{
                                       [this] { return category_; },
                                       [this](std::optional<Uuid> chosen) { setCategory(chosen); }},
                                   std::move(expenses), store_.mostUsedCategoryIDs(), std::nullopt,
                                   CategoryKind::expense, &store_);
  charges->addRow(formRow(categoryMenu_));

  kit::FormSection* last = form_->addSection();
  save_ = formButton(kit::interfaceText(isFirst_ ? "Read my bank" : "Save"),
                     kit::PillButton::Kind::ink);
  last->addRow(formRow(save_));
  connect(save_, &QAbstractButton::clicked, this, [this] { save(); });
  kit::formChrome(form_);
  column_->addWidget(form_);
  // Comes last because it ends in refresh, which updates the pickers, the category menu and the
  // save button made above.
  startOver();
}

// Lists the accounts a bank account may be read into: not archived and in the same currency. For a
// EUR bank account, a EUR account is offered, while a USD one and an archived EUR one are not.
std::vector<Account> BankLinkForm::offeredAccounts(const BankAccountLink& link) const {
  std::vector<Account> offered;
  for (const Account& account : store_.accounts()) {
    if (!account.isArchived && account.currency.code() == link.currency.code())
      offered.push_back(account);
  }
  return offered;
}

void BankLinkForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A spontaneous show comes from the window system, such as restoring a minimised window, and
  // must keep unsaved choices. A show by the program drops them, unless a save is running or the
  // read view has taken over.
  if (!event->spontaneous() && read_ == nullptr && !saving_) startOver();
}

// The stored links and category, never a guess by name or number.
void BankLinkForm::startOver() {
  links_.clear();
  for (const BankAccountLink& link : connection_.accounts) {
    // Bank accounts without a stored account get no entry, so their pickers show "Do not read".
    if (link.accountID) links_[link.bankAccountID] = *link.accountID;
  }
  category_ = connection_.spendingCategoryID;
  refresh();
}

// Choosing "Do not read" arrives as an empty value and removes the entry, so an empty links_ means
// that nothing is to be read, which save refuses.
void BankLinkForm::setLink(const std::string& bankAccountID, std::optional<Uuid> accountID) {
  if (accountID) {
    links_[bankAccountID] = *accountID;
  } else {
    links_.erase(bankAccountID);
  }
  refresh();
}

void BankLinkForm::setCategory(std::optional<Uuid> categoryID) {
  category_ = categoryID;
  refresh();
}

QFuture<void> BankLinkForm::save() {
  // The same conditions as in refresh, checked again here because save can also be called without
  // the button.
  if (saving_ || read_ != nullptr || !category_ || links_.empty())
    return QtFuture::makeReadyFuture();
  saving_ = true;
  // Disables the save button for the time of the request, since saving_ is already set.
  refresh();
  return deliverTo(this, store_.banks().saveBankLinks(connection_.id, links_, category_),
                   [this](bool saved) {
                     saving_ = false;
                     // The form stays open with the user's choices intact, and refresh enables the
                     // button again for another try.
                     if (!saved) {
                       refresh();
                       return;
                     }
                     // For a connection already in use, saving is the last step. onDone_ is called
                     // last, after the form's own state is settled.
                     if (!isFirst_) {
                       refresh();
                       if (onDone_) onDone_();
                       return;
                     }
                     // Gets the same onDone_, so finishing the read view ends the whole flow. It
                     // starts asking the bank by itself once it is shown.
                     read_ = new BankReadView(store_, connection_.id, onDone_);
                     QWidget* current = form_;
                     replaceContent(column_, current, read_);
                     // The old form is already on its way to deletion; from here on a set read_
                     // marks the linking step as over, and save and showEvent check it.
                     form_ = nullptr;
                   });
}

// Makes the controls follow links_ and category_, so every change to those or to saving_ must be
// followed by a call. Saving needs a category and at least one linked account.
void BankLinkForm::refresh() {
  for (AccountPicker* picker : pickers_) picker->refresh();
  if (categoryMenu_ != nullptr) categoryMenu_->refresh();
  if (save_ != nullptr) save_->setEnabled(!saving_ && category_.has_value() && !links_.empty());
}

}  // namespace coffer
