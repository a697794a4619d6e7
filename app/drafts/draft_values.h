// The editable form of one transaction as plain values: what the person typed
// or picked, amounts still as text in the draft's currency, and the readings
// of it that the editor's sections, the validation and the building share.
// No Qt here; TransactionDraft (transaction_draft.h) is the observed object
// that holds these values.
//
// Amount texts are read strictly in `currency` with no decimal separator
// given: an empty text, a text that is not a number and a text with more
// decimals than the currency uses do not read, and nothing is rounded.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/categories/suggestion_key.h"
#include "core/dates/calendar_date.h"
#include "core/ledger/entry.h"
#include "core/ledger/ledger_transaction.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/receipts/pending_itemization.h"
#include "core/receipts/receipt.h"
#include "core/receipts/staged_receipt.h"
#include "core/support/hashing.h"
#include "core/support/uuid.h"

namespace coffer {

enum class DraftShape { expense, income, transfer };

inline constexpr std::array<DraftShape, 3> draftShapeAllCases = {
    DraftShape::expense, DraftShape::income, DraftShape::transfer};

// "expense", "income", "transfer"; reading is exact, letter case included.
std::string_view toText(DraftShape shape);
std::optional<DraftShape> draftShapeFromText(std::string_view text);

// The place in the form a validation problem concerns.
enum class DraftField { amount, account, destination, category, parts, items };

// One part of a split. No account means the draft's account.
struct DraftPart {
  Uuid id;
  std::optional<Uuid> accountID;
  std::optional<Uuid> categoryID;
  std::string amountText;

  static DraftPart empty() { return {Uuid::timeOrdered(), std::nullopt, std::nullopt, {}}; }

  friend bool operator==(const DraftPart&, const DraftPart&) = default;
};

// What one account pays when the draft is paid from several accounts, signed
// as its account entry will be.
struct DraftAccountShare {
  Uuid id;
  Money amount;

  friend bool operator==(const DraftAccountShare&, const DraftAccountShare&) = default;
};

// Strict reading of a draft's amount text; none when it does not read.
std::optional<Money> readDraftAmount(std::string_view text, const CurrencyCode& currency);

// The plain amount text in `localeID`, a "-" before the magnitude of a
// negative amount (never the locale's own minus sign, which may be U+2212).
// Empty for the one amount without a magnitude.
std::string draftAmountText(const Money& amount, std::string_view localeID);

// An amount text re-expressed from one currency in another: unchanged when it
// does not read in `from` (no amount yet); none when its value cannot be
// written exactly with the decimals of `to`; else the plain amount text in
// `localeID` with the typed sign kept.
std::optional<std::string> rescaledAmountText(std::string_view text, const CurrencyCode& from,
                                              const CurrencyCode& to, std::string_view localeID);
// Every part's text so; none as soon as one cannot be.
std::optional<std::vector<DraftPart>> rescaledParts(const std::vector<DraftPart>& parts,
                                                    const CurrencyCode& from,
                                                    const CurrencyCode& to,
                                                    std::string_view localeID);

// The account currencies the validation compares entries with, by account.
using AccountCurrencies = std::map<Uuid, CurrencyCode>;

// The first thing that stops a draft from being saved.
struct DraftProblem {
  enum class Kind {
    locked,
    unrepresentable,
    pickAccount,
    enterAmount,
    unreadableAmount,
    tooManyDecimals,
    zeroAmount,
    pickDestination,
    sameAccounts,
    pickPartCategory,
    pickPartAccount,
    partsDoNotAddUp,
    pickCategory,
    accountCurrency,
    transferCurrencies,
    partAccountCurrency,
    itemsDoNotFit,
  };
  Kind kind;
  std::optional<DraftField> field;
  // The draft's currency, for the sentences that name it.
  CurrencyCode currency;
  // The account's own currency, for accountCurrency.
  std::optional<CurrencyCode> accountCurrency;

  // The sentence in the interface language.
  std::string message() const;

  friend bool operator==(const DraftProblem&, const DraftProblem&) = default;
};

struct DraftValues {
  Uuid id = Uuid::timeOrdered();
  bool isEditing = false;
  DraftShape shape = DraftShape::expense;
  std::optional<Uuid> refundsTransactionID;
  std::string amountText;
  CalendarDate date;
  std::optional<Uuid> accountID;
  std::optional<Uuid> destinationAccountID;
  std::optional<Uuid> categoryID;
  std::string payeeText;
  std::string memo;
  std::string tagsText;
  std::optional<CalendarDate> invoiceDate;
  std::string vatText;
  TransactionStatus status = TransactionStatus::pending;
  bool isSplit = false;
  bool splitsAccounts = false;
  std::vector<DraftPart> parts = {DraftPart::empty(), DraftPart::empty()};
  // The saved transaction's entries cannot be expressed by the form: it can
  // be looked at, not saved.
  bool isUnrepresentable = false;
  // Receipt papers the intake read, stored with the transaction.
  StagedReceipt staged;
  std::vector<SuggestionKey> stagedDeclines;
  PendingItemization pending;
  CurrencyCode currency;
  std::optional<LedgerTransaction> original;
  // The identifier of the one category part of a draft that is not split.
  Uuid singlePartID = Uuid::timeOrdered();
  // A chosen account's currency that the draft could not follow.
  std::optional<CurrencyCode> unfollowedCurrency;

  // A new expense: not split, two empty parts, status pending.
  DraftValues(CalendarDate date, CurrencyCode currency, std::optional<Uuid> accountID);

  // `amountText` read; none when it does not read. The typed sign stays.
  std::optional<Money> parsedAmount() const;
  // The category parts, signed as their entries will be stored (income
  // negated). A split gives one part per part with a category, an account
  // and a non-blank text, and throws the MoneyError of a text that does not
  // read; an unsplit draft gives |amount| on `singlePartID` and throws
  // LedgerError TooFewEntries(1) without an account or a category.
  std::vector<TransactionPart> transactionParts(const Money& amount) const;
  // Amount per category; empty for a transfer, for an amount that does not
  // read or is zero, and when the parts cannot be made.
  std::map<Uuid, Money> spending() const;
  // The category, or that of the part with the largest magnitude (the lower
  // identifier text on a tie).
  std::optional<Uuid> mainCategoryID() const;
  // Pending and cleared; reconciled too for a draft of a reconciled
  // transaction.
  std::vector<TransactionStatus> statusChoices() const;
  // Loaded reconciled and still reconciled.
  bool isLocked() const;

  // Tag names typed between commas, trimmed of blanks, empty ones dropped.
  std::vector<std::string> tagNames() const;
  // A transfer, or a draft not paid from several accounts.
  bool usesSingleAccount() const;
  std::optional<Uuid> primaryAccountID() const;
  // Per paying account in order of first appearance, parts that do not read
  // or have no account left out.
  std::vector<DraftAccountShare> accountShares() const;
  // |total| minus the parts that read; none when not split or the total does
  // not read.
  std::optional<Money> remainder() const;

  // The two switches; `splitsAccounts` implies `isSplit`.
  void setSplit(bool on);
  void setSplitsAccounts(bool on);

  // A part's account: its own, else the draft's.
  std::optional<Uuid> accountOf(const DraftPart& part) const;

  // Re-expresses every amount in `currency` when all of them can be, else
  // changes nothing and records the currency in `unfollowedCurrency`. An
  // edited draft never follows.
  void followCurrency(const CurrencyCode& currency, std::string_view localeID);

  // The checks in their order, the first failing one; none when the draft
  // can be saved. An account that `accounts` does not hold is not checked
  // for its currency.
  std::optional<DraftProblem> firstProblem(const AccountCurrencies& accounts) const;
  // The same with the draft's spending already read.
  std::optional<DraftProblem> firstProblem(const AccountCurrencies& accounts,
                                           const std::map<Uuid, Money>& spent) const;
  // An income, not split, without a category: filed under the default
  // income category when saved.
  bool needsDefaultIncomeCategory() const;

  // The balanced transaction; throws MoneyError, LedgerError or TaxError and
  // changes nothing. `vatSeparator` is the interface's decimal separator.
  LedgerTransaction makeTransaction(const std::optional<Uuid>& payeeID, char vatSeparator) const;
  // Basis points; none for a blank text; throws TaxError RateOutOfRange.
  std::optional<std::int64_t> parsedVatRate(char vatSeparator) const;

  // Receipt items staged on the draft against what it spends.
  std::map<Uuid, Money> pendingRemainders() const;
  bool pendingItemsFit() const;
  // The same with the draft's spending already read.
  std::map<Uuid, Money> pendingRemainders(const std::map<Uuid, Money>& spent) const;
  bool pendingItemsFit(const std::map<Uuid, Money>& spent) const;
  // The staged lines add up to something else than an unsplit amount.
  bool stagedItemsDiffer() const;
  // The first staged paper's printed currency that does not stand for the
  // draft's.
  std::optional<std::string> stagedPrintedCurrency() const;
  // Makes the categories follow those of item lines: one category, or a
  // split per category with what is not itemised on the main one.
  void adoptItemCategories(const std::vector<ReceiptLineItem>& lines, std::string_view localeID);
};

// The saved transaction as a draft that edits it. `currency` is the first
// entry's; amount texts are written in `localeID`, the VAT rate with
// `vatSeparator`.
DraftValues editingDraftValues(const LedgerTransaction& transaction,
                               const std::optional<std::string>& payeeName,
                               const CurrencyCode& currency, std::string_view localeID,
                               char vatSeparator);
// The transaction's parts when every one is in `currency`.
std::optional<std::vector<TransactionPart>> partsInCurrency(const LedgerTransaction& transaction,
                                                            const CurrencyCode& currency);
// A transfer whose every entry is in `currency`.
bool isTransferInCurrency(const LedgerTransaction& transaction, const CurrencyCode& currency);

}  // namespace coffer

template <>
struct std::hash<coffer::DraftPart> {
  std::size_t operator()(const coffer::DraftPart& p) const noexcept {
    return coffer::hashing::of(p.id, p.accountID, p.categoryID, p.amountText);
  }
};

template <>
struct std::hash<coffer::DraftAccountShare> {
  std::size_t operator()(const coffer::DraftAccountShare& s) const noexcept {
    return coffer::hashing::of(s.id, s.amount);
  }
};
