// The draft the transaction editor works on: one observed object shared by
// reference between the navigator, the editor sheet and its sections, on the
// user-interface thread. It holds DraftValues (draft_values.h) and tells its
// observers which field changed, only when the value really changes; the
// staged and pending items tell on every set.
//
// The derived values are read from one snapshot made on the first read after
// a change, so a keystroke costs one pass over the parts however many
// sections read them.
#pragma once

#include <QObject>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/drafts/draft_values.h"
#include "core/sharing/sharing.h"

namespace coffer {

// Every derived value of one state of a draft.
struct DraftSnapshot {
  std::optional<Money> parsedAmount;
  std::map<Uuid, Money> spending;
  std::optional<Uuid> mainCategoryID;
  std::optional<Money> remainder;
  std::vector<DraftAccountShare> accountShares;
  std::optional<Uuid> primaryAccountID;
  std::map<Uuid, Money> pendingRemainders;
  bool pendingItemsFit = true;
  bool stagedItemsDiffer = false;
  std::optional<std::string> stagedPrintedCurrency;
  std::optional<DraftProblem> firstProblem;

  static DraftSnapshot of(const DraftValues& values, const AccountCurrencies& accounts);
};

class TransactionDraft : public QObject {
  Q_OBJECT

 public:
  using Part = DraftPart;
  using Shape = DraftShape;
  using Field = DraftField;
  using AccountShare = DraftAccountShare;

  // The observed fields, named in `changed`.
  enum class Observed {
    shape,
    refundsTransactionID,
    amountText,
    date,
    accountID,
    destinationAccountID,
    categoryID,
    payeeText,
    memo,
    tagsText,
    invoiceDate,
    vatText,
    status,
    isSplit,
    splitsAccounts,
    parts,
    staged,
    stagedDeclines,
    pending,
    currency,
    singlePartID,
    unfollowedCurrency,
  };

  // A new draft: an expense on `accountID` and `date` in `currency`.
  TransactionDraft(CalendarDate date, CurrencyCode currency, std::optional<Uuid> accountID,
                   QObject* parent = nullptr);
  // A draft that edits a saved transaction; `currency` is its first entry's.
  TransactionDraft(const LedgerTransaction& editing, const std::optional<std::string>& payeeName,
                   const CurrencyCode& currency, QObject* parent = nullptr);

  const DraftValues& values() const noexcept { return values_; }

  // Fixed when the draft is made.
  const Uuid& id() const noexcept { return values_.id; }
  bool isEditing() const noexcept { return values_.isEditing; }
  bool isUnrepresentable() const noexcept { return values_.isUnrepresentable; }
  const std::optional<LedgerTransaction>& original() const noexcept { return values_.original; }

#define COFFER_DRAFT_FIELD(Type, name, Setter)               \
  const Type& name() const noexcept { return values_.name; } \
  void Setter(Type value) { assign(Observed::name, values_.name, std::move(value)); }

  COFFER_DRAFT_FIELD(Shape, shape, setShape)
  COFFER_DRAFT_FIELD(std::optional<Uuid>, refundsTransactionID, setRefundsTransactionID)
  COFFER_DRAFT_FIELD(std::string, amountText, setAmountText)
  COFFER_DRAFT_FIELD(CalendarDate, date, setDate)
  COFFER_DRAFT_FIELD(std::optional<Uuid>, accountID, setAccountID)
  COFFER_DRAFT_FIELD(std::optional<Uuid>, destinationAccountID, setDestinationAccountID)
  COFFER_DRAFT_FIELD(std::optional<Uuid>, categoryID, setCategoryID)
  COFFER_DRAFT_FIELD(std::string, payeeText, setPayeeText)
  COFFER_DRAFT_FIELD(std::string, memo, setMemo)
  COFFER_DRAFT_FIELD(std::string, tagsText, setTagsText)
  COFFER_DRAFT_FIELD(std::optional<CalendarDate>, invoiceDate, setInvoiceDate)
  COFFER_DRAFT_FIELD(std::string, vatText, setVatText)
  COFFER_DRAFT_FIELD(TransactionStatus, status, setStatus)
  COFFER_DRAFT_FIELD(bool, isSplit, setIsSplit)
  COFFER_DRAFT_FIELD(std::vector<Part>, parts, setParts)
  COFFER_DRAFT_FIELD(std::vector<SuggestionKey>, stagedDeclines, setStagedDeclines)
  COFFER_DRAFT_FIELD(CurrencyCode, currency, setCurrency)
  COFFER_DRAFT_FIELD(Uuid, singlePartID, setSinglePartID)
  COFFER_DRAFT_FIELD(std::optional<CurrencyCode>, unfollowedCurrency, setUnfollowedCurrency)

#undef COFFER_DRAFT_FIELD

  // Changed only by the switch, which moves the accounts with it.
  bool splitsAccounts() const noexcept { return values_.splitsAccounts; }

  // Not compared: every set tells.
  const StagedReceipt& staged() const noexcept { return values_.staged; }
  void setStaged(StagedReceipt staged);
  const PendingItemization& pending() const noexcept { return values_.pending; }
  void setPending(PendingItemization pending);

  // The part with the same id replaced (nothing without one): one typed
  // amount or one picked category.
  void setPart(const Part& part);

  // The account currencies the validation checks entries against (the app
  // model's accounts, archived ones and people included).
  void setAccountCurrencies(AccountCurrencies accounts);

  // Derived values, from the snapshot of the current state.
  const DraftSnapshot& snapshot() const;
  const std::optional<Money>& parsedAmount() const { return snapshot().parsedAmount; }
  const std::map<Uuid, Money>& spending() const { return snapshot().spending; }
  const std::optional<Uuid>& mainCategoryID() const { return snapshot().mainCategoryID; }
  const std::optional<Money>& remainder() const { return snapshot().remainder; }
  const std::vector<AccountShare>& accountShares() const { return snapshot().accountShares; }
  const std::optional<Uuid>& primaryAccountID() const { return snapshot().primaryAccountID; }
  const std::map<Uuid, Money>& pendingRemainders() const { return snapshot().pendingRemainders; }
  bool pendingItemsFit() const { return snapshot().pendingItemsFit; }
  bool stagedItemsDiffer() const { return snapshot().stagedItemsDiffer; }
  const std::optional<std::string>& stagedPrintedCurrency() const {
    return snapshot().stagedPrintedCurrency;
  }
  const std::optional<DraftProblem>& firstProblem() const { return snapshot().firstProblem; }

  std::vector<TransactionPart> transactionParts(const Money& amount) const {
    return values_.transactionParts(amount);
  }
  std::vector<TransactionStatus> statusChoices() const { return values_.statusChoices(); }
  bool isLocked() const { return values_.isLocked(); }
  std::vector<std::string> tagNames() const { return values_.tagNames(); }
  bool usesSingleAccount() const { return values_.usesSingleAccount(); }
  bool needsDefaultIncomeCategory() const { return values_.needsDefaultIncomeCategory(); }
  // The saved transaction as a shared expense, for a draft the form cannot
  // express: its id with the expense.
  std::optional<std::pair<Uuid, SharedExpense>> sharedExpense(const std::set<Uuid>& people) const;

  // The switches and the operations that move several fields together.
  void setSplit(bool on);
  void setSplitsAccounts(bool on);
  void followCurrency(const CurrencyCode& currency);
  void adoptItemCategories(const std::vector<ReceiptLineItem>& lines);

  // Building; the interface's decimal separator reads the VAT text.
  LedgerTransaction makeTransaction(const std::optional<Uuid>& payeeID) const;
  std::optional<std::int64_t> parsedVatRate() const;

 signals:
  void changed(coffer::TransactionDraft::Observed field);

 private:
  template <class T>
  void assign(Observed field, T& member, T value) {
    if (member == value) return;
    member = std::move(value);
    snapshot_.reset();
    emit changed(field);
  }
  // Takes over the fields an operation computed, telling each that changed
  // in declaration order; `itemsSet` tells the staged and pending items
  // whatever they hold.
  void takeOver(DraftValues next, bool itemsSet);

  DraftValues values_;
  AccountCurrencies accountCurrencies_;
  mutable std::optional<DraftSnapshot> snapshot_;
};

}  // namespace coffer
