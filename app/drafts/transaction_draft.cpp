/*
 * Holds a draft's values for the interface, tells observers which fields changed and keeps the
 * derived readings in a snapshot. Compound changes are made on a copy of the values, and takeOver
 * then moves the differing fields back and announces them. Changes drop the snapshot before any
 * signal goes out, so a slot that asks for it gets fresh readings. The snapshot is built again on
 * the first request after that, from the values and the account currencies together. Number texts
 * and separators come from the interface's locale here, which keeps DraftValues free of it.
 */
#include "app/drafts/transaction_draft.h"

#include <algorithm>

#include "core/support/app_language.h"

namespace coffer {

namespace {

// Amount texts the draft writes follow the interface's number locale.
std::string draftLocaleID() { return interfaceLocale().getName(); }

}  // namespace

// The spending is read once and handed to the three readings that need it, so it must be set
// before them. Passing it on also keeps the remainders, the fit and the first problem consistent
// with each other.
DraftSnapshot DraftSnapshot::of(const DraftValues& values, const AccountCurrencies& accounts) {
  DraftSnapshot s;
  s.parsedAmount = values.parsedAmount();
  s.spending = values.spending();
  s.mainCategoryID = values.mainCategoryID();
  s.remainder = values.remainder();
  s.accountShares = values.accountShares();
  s.primaryAccountID = values.primaryAccountID();
  s.pendingRemainders = values.pendingRemainders(s.spending);
  s.pendingItemsFit = values.pendingItemsFit(s.spending);
  s.stagedItemsDiffer = values.stagedItemsDiffer();
  s.stagedPrintedCurrency = values.stagedPrintedCurrency();
  s.firstProblem = values.firstProblem(accounts, s.spending);
  return s;
}

TransactionDraft::TransactionDraft(CalendarDate date, CurrencyCode currency,
                                   std::optional<Uuid> accountID, QObject* parent)
    : QObject(parent), values_(date, std::move(currency), accountID) {}

TransactionDraft::TransactionDraft(const LedgerTransaction& editing,
                                   const std::optional<std::string>& payeeName,
                                   const CurrencyCode& currency, QObject* parent)
    : QObject(parent),
      values_(editingDraftValues(editing, payeeName, currency, draftLocaleID(),
                                 interfaceDecimalSeparator())) {}

// Announced without comparing old and new, unlike setPart, so setting equal papers still notifies.
void TransactionDraft::setStaged(StagedReceipt staged) {
  values_.staged = std::move(staged);
  snapshot_.reset();
  emit changed(Observed::staged);
}

void TransactionDraft::setPending(PendingItemization pending) {
  values_.pending = std::move(pending);
  snapshot_.reset();
  emit changed(Observed::pending);
}

// Finds the part by identifier. An unknown identifier is ignored rather than added, so a late edit
// of a part that has since been removed does nothing, and an unchanged part sends no signal.
void TransactionDraft::setPart(const Part& part) {
  auto found = std::find_if(values_.parts.begin(), values_.parts.end(),
                            [&part](const Part& p) { return p.id == part.id; });
  if (found == values_.parts.end() || *found == part) return;
  *found = part;
  snapshot_.reset();
  emit changed(Observed::parts);
}

// The currencies feed only the validation and are not an observed field, so no signal is sent.
// Whoever shows the first problem has to ask for the snapshot again.
void TransactionDraft::setAccountCurrencies(AccountCurrencies accounts) {
  if (accounts == accountCurrencies_) return;
  accountCurrencies_ = std::move(accounts);
  snapshot_.reset();
}

// The reference points into the cache and holds only until the next change to the draft; copy what
// must outlive it.
const DraftSnapshot& TransactionDraft::snapshot() const {
  if (!snapshot_) snapshot_ = DraftSnapshot::of(values_, accountCurrencies_);
  return *snapshot_;
}

// Offered only for a saved transaction that the form cannot express, and only when its entries
// read as an expense shared with `people`. The identifier returned is the saved transaction's.
std::optional<std::pair<Uuid, SharedExpense>> TransactionDraft::sharedExpense(
    const std::set<Uuid>& people) const {
  if (!values_.isUnrepresentable || !values_.original) return std::nullopt;
  std::optional<SharedExpense> expense = SharedExpense::fromTransaction(*values_.original, people);
  if (!expense) return std::nullopt;
  return std::make_pair(values_.original->id, std::move(*expense));
}

// id, isEditing, isUnrepresentable and original are not carried over, so a change to them in
// `next` is lost. A new field of DraftValues that a compound change may alter needs its own line
// here.
void TransactionDraft::takeOver(DraftValues next, bool itemsSet) {
  std::vector<Observed> told;
  // Compares before moving, so only real differences are announced. Each value is moved from
  // `next` at most once.
  auto take = [&told](Observed field, auto& member, auto& value) {
    if (member == value) return;
    member = std::move(value);
    told.push_back(field);
  };
  DraftValues& v = values_;
  take(Observed::shape, v.shape, next.shape);
  take(Observed::refundsTransactionID, v.refundsTransactionID, next.refundsTransactionID);
  take(Observed::amountText, v.amountText, next.amountText);
  take(Observed::date, v.date, next.date);
  take(Observed::accountID, v.accountID, next.accountID);
  take(Observed::destinationAccountID, v.destinationAccountID, next.destinationAccountID);
  take(Observed::categoryID, v.categoryID, next.categoryID);
  take(Observed::payeeText, v.payeeText, next.payeeText);
  take(Observed::memo, v.memo, next.memo);
  take(Observed::tagsText, v.tagsText, next.tagsText);
  take(Observed::invoiceDate, v.invoiceDate, next.invoiceDate);
  take(Observed::vatText, v.vatText, next.vatText);
  take(Observed::status, v.status, next.status);
  take(Observed::isSplit, v.isSplit, next.isSplit);
  take(Observed::splitsAccounts, v.splitsAccounts, next.splitsAccounts);
  take(Observed::parts, v.parts, next.parts);
  // staged and pending are not compared; the caller says through itemsSet whether they were
  // replaced. When it is false, any change to them in `next` is dropped.
  if (itemsSet) {
    v.staged = std::move(next.staged);
    told.push_back(Observed::staged);
  }
  take(Observed::stagedDeclines, v.stagedDeclines, next.stagedDeclines);
  if (itemsSet) {
    v.pending = std::move(next.pending);
    told.push_back(Observed::pending);
  }
  take(Observed::currency, v.currency, next.currency);
  take(Observed::singlePartID, v.singlePartID, next.singlePartID);
  take(Observed::unfollowedCurrency, v.unfollowedCurrency, next.unfollowedCurrency);
  if (told.empty()) return;
  snapshot_.reset();
  // Signals wait until every field is in place, so a slot never sees a half-applied change, such
  // as isSplit already on with the old parts.
  for (Observed field : told) emit changed(field);
}

void TransactionDraft::setSplit(bool on) {
  DraftValues next = values_;
  next.setSplit(on);
  takeOver(std::move(next), false);
}

void TransactionDraft::setSplitsAccounts(bool on) {
  DraftValues next = values_;
  next.setSplitsAccounts(on);
  takeOver(std::move(next), false);
}

void TransactionDraft::followCurrency(const CurrencyCode& currency) {
  DraftValues next = values_;
  next.followCurrency(currency, draftLocaleID());
  // Worked out before `next` is moved away. Staged and pending items are taken over only if the
  // draft really changed currency; otherwise just the record of the unfollowed currency can
  // differ.
  const bool followed = next.currency != values_.currency;
  takeOver(std::move(next), followed);
}

// Passes false because adopting categories reads the item lines but leaves the staged and pending
// items as they are.
void TransactionDraft::adoptItemCategories(const std::vector<ReceiptLineItem>& lines) {
  DraftValues next = values_;
  next.adoptItemCategories(lines, draftLocaleID());
  takeOver(std::move(next), false);
}

LedgerTransaction TransactionDraft::makeTransaction(const std::optional<Uuid>& payeeID) const {
  return values_.makeTransaction(payeeID, interfaceDecimalSeparator());
}

std::optional<std::int64_t> TransactionDraft::parsedVatRate() const {
  return values_.parsedVatRate(interfaceDecimalSeparator());
}

}  // namespace coffer
