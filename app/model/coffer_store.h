// The app model: one object on the user-interface thread, shared by every
// window, holding the environment of the open space and the state the
// screens draw from. The state is kept in areas (ledger, accounts,
// categories, budget, commitments, currencies, the session and what follows
// writes), each an observable object that owns its fields and tells their
// changes on its own signal; a screen connects to the areas it draws from.
// The store reads every field as well.
//
// Operations and loads return a QFuture: their reads and writes run on the
// store's thread pool, and their results are stored on the user-interface
// thread, where the future then finishes. Operations never throw to their
// caller: a failed write goes to reportWriteFailure.
#pragma once

#include <QByteArray>
#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QThreadPool>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "app/model/account_type_appearance.h"
#include "app/model/accounts_area.h"
#include "app/model/app_environment.h"
#include "app/model/budget_area.h"
#include "app/model/categories_area.h"
#include "app/model/coffer_store_operations.h"
#include "app/model/commitments_area.h"
#include "app/model/currencies_area.h"
#include "app/model/display_labels.h"
#include "app/model/ledger_area.h"
#include "app/model/ledger_listing.h"
#include "app/model/read_result.h"
#include "app/model/receipt_catalogue.h"
#include "app/model/reference_operation_values.h"
#include "app/model/reload_scope.h"
#include "app/model/report_figures.h"
#include "app/model/session_area.h"
#include "app/model/store_accounts.h"
#include "app/model/store_assistant.h"
#include "app/model/store_attachments.h"
#include "app/model/store_banks.h"
#include "app/model/store_commitments.h"
#include "app/model/store_imports.h"
#include "app/model/store_investments.h"
#include "app/model/store_receipts.h"
#include "app/model/store_reports.h"
#include "app/model/store_rules.h"
#include "app/model/store_search.h"
#include "app/model/store_sharing.h"
#include "app/model/store_taxes.h"
#include "app/model/transaction_row_item.h"
#include "app/model/undo_offer.h"
#include "app/model/writes_area.h"
#include "core/accounts/account.h"
#include "core/accounts/account_type.h"
#include "core/accounts/reconciliation.h"
#include "core/budget/category_target.h"
#include "core/budget/ledger_alert.h"
#include "core/categories/category.h"
#include "core/categories/payee.h"
#include "core/categories/payee_matcher.h"
#include "core/categories/suggestion_key.h"
#include "core/categories/tag.h"
#include "core/dates/clock.h"
#include "core/debts/debt.h"
#include "core/ledger/ledger_flow.h"
#include "core/money/custom_currency.h"
#include "core/money/exchange_rate.h"
#include "core/receipts/invoice_reader.h"
#include "core/receipts/pending_itemization.h"
#include "core/receipts/product.h"
#include "core/receipts/product_matcher.h"
#include "core/reports/month_figures.h"
#include "core/reports/panel_figures.h"
#include "core/reports/panel_layout.h"
#include "core/reports/saved_view.h"
#include "core/repositories/usage_records.h"
#include "core/rules/rule.h"
#include "core/rules/rule_suggestion.h"
#include "core/rules/scheduled_transaction.h"
#include "core/rules/subscription_candidate.h"
#include "core/search/search_results.h"
#include "core/search/text_match.h"
#include "core/search/transaction_filter.h"
#include "core/sharing/sharing.h"
#include "core/taxes/tax.h"
#include "core/taxes/tax_outlook.h"
#include "core/taxes/tax_rule.h"
#include "core/taxes/tax_summary.h"
#include "services/demo/ledger_start.h"
#include "services/importexport/ledger_exporter.h"
#include "services/importexport/price_sheet_plan.h"
#include "services/receipts/transaction_saving.h"
#include "services/rules/rule_backfill.h"
#include "services/settings/reminder_settings.h"

class QTimer;

namespace coffer {

class BootClockTimer;
class KeyringWait;
class SecretStore;
class UserDefaults;

// A text search read into a filter clause, or the error of a failed read.
using TextMatchResult = std::variant<std::optional<TransactionTextMatch>, std::exception_ptr>;

// A read of an area's field on the store.
#define COFFER_STORE_READ(area, name) \
  decltype(auto) name() const noexcept { return area.name(); }

class CofferStore : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kLogCategory = "store";
  static constexpr const char* kWritesLogCategory = "writes";
  // The fixed tints of the kit for categories without a palette index and
  // for built-in (and unknown custom) account types.
  static constexpr kit::ColorToken kCategoryFallbackToken = kit::ColorToken::inkTertiary;
  static constexpr kit::ColorToken kAccountTypeToken = kit::ColorToken::inkSecondary;

  // `defaults` (may be null) answers "exampleLedger"; the clock gives today
  // once, now.
  CofferStore(std::shared_ptr<const CofferClock> clock, std::optional<YearMonth> month,
              UserDefaults* defaults, QObject* parent = nullptr);
  ~CofferStore() override;

  // The areas of the loaded state: each owns its fields with their setters
  // and tells their changes on its own signal.
  SessionArea& sessionArea() noexcept { return sessionArea_; }
  const SessionArea& sessionArea() const noexcept { return sessionArea_; }
  WritesArea& writesArea() noexcept { return writesArea_; }
  const WritesArea& writesArea() const noexcept { return writesArea_; }
  LedgerArea& ledgerArea() noexcept { return ledgerArea_; }
  const LedgerArea& ledgerArea() const noexcept { return ledgerArea_; }
  AccountsArea& accountsArea() noexcept { return accountsArea_; }
  const AccountsArea& accountsArea() const noexcept { return accountsArea_; }
  CategoriesArea& categoriesArea() noexcept { return categoriesArea_; }
  const CategoriesArea& categoriesArea() const noexcept { return categoriesArea_; }
  BudgetArea& budgetArea() noexcept { return budgetArea_; }
  const BudgetArea& budgetArea() const noexcept { return budgetArea_; }
  CommitmentsArea& commitmentsArea() noexcept { return commitmentsArea_; }
  const CommitmentsArea& commitmentsArea() const noexcept { return commitmentsArea_; }
  CurrenciesArea& currenciesArea() noexcept { return currenciesArea_; }
  const CurrenciesArea& currenciesArea() const noexcept { return currenciesArea_; }

  // The operations of each part of the ledger, kept by the store.
  StoreReports& reports() noexcept { return reports_; }
  const StoreReports& reports() const noexcept { return reports_; }
  StoreRules& ruleWrites() noexcept { return ruleWrites_; }
  const StoreRules& ruleWrites() const noexcept { return ruleWrites_; }
  StoreReceipts& receipts() noexcept { return receipts_; }
  const StoreReceipts& receipts() const noexcept { return receipts_; }
  StoreBanks& banks() noexcept { return banks_; }
  const StoreBanks& banks() const noexcept { return banks_; }
  StoreImports& imports() noexcept { return imports_; }
  const StoreImports& imports() const noexcept { return imports_; }
  StoreSharing& sharing() noexcept { return sharing_; }
  const StoreSharing& sharing() const noexcept { return sharing_; }
  StoreCommitments& commitments() noexcept { return commitments_; }
  const StoreCommitments& commitments() const noexcept { return commitments_; }
  StoreTaxes& taxes() noexcept { return taxes_; }
  const StoreTaxes& taxes() const noexcept { return taxes_; }
  StoreAttachments& attachments() noexcept { return attachments_; }
  const StoreAttachments& attachments() const noexcept { return attachments_; }
  StoreAccounts& accountWrites() noexcept { return accountWrites_; }
  const StoreAccounts& accountWrites() const noexcept { return accountWrites_; }
  StoreInvestments& investments() noexcept { return investments_; }
  const StoreInvestments& investments() const noexcept { return investments_; }
  StoreAssistant& assistant() noexcept { return assistant_; }
  const StoreAssistant& assistant() const noexcept { return assistant_; }
  StoreSearch& search() noexcept { return search_; }
  const StoreSearch& search() const noexcept { return search_; }

  // The areas' fields, read here as well.
  using TargetMap = BudgetArea::TargetMap;
  using KeySet = CategoriesArea::KeySet;
  using TagMap = LedgerArea::TagMap;
  using NameMap = CategoriesArea::NameMap;
  using IndexMap = CategoriesArea::IndexMap;
  COFFER_STORE_READ(sessionArea_, didFailToLoad)
  COFFER_STORE_READ(sessionArea_, loadFailure)
  COFFER_STORE_READ(sessionArea_, isLoading)
  COFFER_STORE_READ(sessionArea_, isWaitingForKeyring)
  COFFER_STORE_READ(sessionArea_, isFresh)
  COFFER_STORE_READ(sessionArea_, revision)
  COFFER_STORE_READ(sessionArea_, generation)
  COFFER_STORE_READ(writesArea_, writeFailure)
  COFFER_STORE_READ(writesArea_, alertHosts)
  COFFER_STORE_READ(writesArea_, undoOffer)
  COFFER_STORE_READ(ledgerArea_, recent)
  COFFER_STORE_READ(ledgerArea_, allRows)
  COFFER_STORE_READ(ledgerArea_, tagsByTransaction)
  COFFER_STORE_READ(accountsArea_, accounts)
  COFFER_STORE_READ(accountsArea_, archivedAccounts)
  COFFER_STORE_READ(accountsArea_, accountTypes)
  COFFER_STORE_READ(accountsArea_, accountTypeCatalog)
  COFFER_STORE_READ(accountsArea_, balances)
  COFFER_STORE_READ(accountsArea_, people)
  COFFER_STORE_READ(accountsArea_, netWorth)
  COFFER_STORE_READ(accountsArea_, netWorthTrend)
  COFFER_STORE_READ(accountsArea_, unconvertibleCurrencies)
  COFFER_STORE_READ(accountsArea_, unconvertibleInTrend)
  COFFER_STORE_READ(categoriesArea_, categories)
  COFFER_STORE_READ(categoriesArea_, archivedCategories)
  COFFER_STORE_READ(categoriesArea_, categoryNames)
  COFFER_STORE_READ(categoriesArea_, categorySymbols)
  COFFER_STORE_READ(categoriesArea_, categoryColorIndex)
  COFFER_STORE_READ(categoriesArea_, mostUsedCategoryIDs)
  COFFER_STORE_READ(categoriesArea_, valuationCategoryIDs)
  COFFER_STORE_READ(categoriesArea_, payees)
  COFFER_STORE_READ(categoriesArea_, payeeAliases)
  COFFER_STORE_READ(categoriesArea_, payeeNames)
  COFFER_STORE_READ(categoriesArea_, declinedSuggestions)
  COFFER_STORE_READ(categoriesArea_, tags)
  COFFER_STORE_READ(budgetArea_, categoryTargets)
  COFFER_STORE_READ(budgetArea_, alerts)
  COFFER_STORE_READ(budgetArea_, todaySummary)
  COFFER_STORE_READ(budgetArea_, unconvertibleToday)
  COFFER_STORE_READ(commitmentsArea_, schedules)
  COFFER_STORE_READ(commitmentsArea_, subscriptions)
  COFFER_STORE_READ(commitmentsArea_, recurrentPayees)
  COFFER_STORE_READ(commitmentsArea_, rules)
  COFFER_STORE_READ(commitmentsArea_, ruleSuggestions)
  COFFER_STORE_READ(currenciesArea_, customCurrencies)
  COFFER_STORE_READ(currenciesArea_, rates)

 public:
  const std::optional<AppEnvironment>& environment() const noexcept { return environment_; }
  // Installs (or, before the first load, leaves out) the open space's
  // environment; every assignment of a new one is announced.
  void setEnvironment(std::optional<AppEnvironment> environment);

  const CalendarDate& today() const noexcept { return today_; }
  const YearMonth& defaultMonth() const noexcept { return defaultMonth_; }
  const CofferClock& clock() const noexcept { return *clock_; }
  QThreadPool& pool() noexcept { return pool_; }

  // Lookups over the loaded state.
  std::optional<std::string> categoryName(const std::optional<Uuid>& id) const;
  std::optional<std::string> payeeName(const std::optional<Uuid>& id) const;
  std::optional<std::string> accountName(const Uuid& id) const;
  KitColor categoryColor(const std::optional<Uuid>& id) const;
  AccountTypeAppearance accountTypeStyle(const AccountType& type) const;
  std::vector<ScheduledTransaction> dueSchedules() const;
  bool isShowingExample() const;
  // Turns the example off for the next opening of the environment: the
  // user default "exampleLedger" stored off (kept off in memory when it
  // cannot be written).
  void leaveExampleChoice();

  // The failure frame: one log line naming the error's type, one sentence in
  // writeFailure.
  void reportWriteFailure(const std::exception_ptr& error);
  void reportWriteFailure(const std::exception& error);

  // The display row of a transaction with its tags.
  TransactionRowItem rowItem(const LedgerTransaction& transaction,
                             const std::vector<Tag>& tags) const;
  // The same with the date labels of a batch of rows made once.
  TransactionRowItem rowItem(const LedgerTransaction& transaction, const std::vector<Tag>& tags,
                             const ShortDateLabeler& labels) const;

  // Loaders: each logs its first failed read and keeps what it had not
  // reached; none throws.
  // Only the reads of `scope` (each guarded by its own table).
  QFuture<void> loadReferenceData(AppEnvironment environment,
                                  ReloadScope scope = ReloadScope::everything());
  // These three start reading at once and take their answer in only once
  // `after` finished, so a reload's reads run side by side and land in order.
  // The accounts' are the balances and the net-worth trend with today's
  // summary, each when `scope` has it.
  QFuture<void> loadAccounts(AppEnvironment environment,
                             QFuture<void> after = QtFuture::makeReadyFuture(),
                             ReloadScope scope = ReloadScope::everything());
  QFuture<void> loadRows(AppEnvironment environment,
                         QFuture<void> after = QtFuture::makeReadyFuture());
  QFuture<void> loadAlerts(AppEnvironment environment,
                           QFuture<void> after = QtFuture::makeReadyFuture());
  // The categories used most, last in a reload: grouping every categorised
  // entry takes most of a reload on a long ledger, and only the pickers'
  // suggestions wait for it.
  QFuture<void> loadMostUsedCategories(AppEnvironment environment);

  // Reads that screens start. None without an environment, on failure and
  // when cancelled. The newest page of an empty filter is the rows the
  // reloads keep while no reload of them is under way, not read again.
  QFuture<std::optional<std::vector<TransactionRowItem>>> filteredRows(TransactionFilter filter,
                                                                       ReadCancel cancel = nullptr);
  // The transactions a listing's read holds at once.
  static constexpr std::size_t kListingChunk = 2'000;
  // Every transaction of the filter, lean (app/model/ledger_listing.h), with
  // the movements on `shownAccount` beside: read a part at a time, so only
  // the listing stays.
  QFuture<std::optional<std::shared_ptr<const LedgerListing>>> ledgerListing(
      TransactionFilter filter, std::optional<Uuid> shownAccount, ReadCancel cancel = nullptr);
  // The rows of the live transactions among `ids`, in the order of `ids`;
  // the ids of none (deleted since) are left out.
  QFuture<std::optional<std::vector<TransactionRowItem>>> rowsWithIDs(std::vector<Uuid> ids,
                                                                      ReadCancel cancel = nullptr);
  QFuture<TextMatchResult> textMatch(std::string text, SearchChoice choice);
  // Every transaction on the account, newest first; a failed read is a
  // failure (none), not an empty ledger.
  QFuture<std::optional<std::vector<LedgerTransaction>>> wholeLedger(Uuid accountID);
  QFuture<std::optional<AccountBalanceHistory>> balanceHistory(Uuid accountID,
                                                               ReadCancel cancel = nullptr);
  // The editor's recent picks; empty without an environment, and on a
  // failed read (logged), since they only order the pickers' choices.
  QFuture<RecentPicks> recentPicks();
  // The transaction to open in the editor, none when it is gone; a failed
  // read is reported and gives none.
  QFuture<std::optional<LedgerTransaction>> transactionToEdit(Uuid transactionID);
  // The accounts that have transactions; none on a failed read (logged).
  QFuture<std::optional<std::set<Uuid>>> accountsWithTransactions();
  QFuture<void> dismissAlert(LedgerAlert alert);

  // Removes the attachment files no row names, none that sync still waits
  // to apply, none that sync's transfers hold, none younger than the grace
  // period (a file written just before its row); never reports to the user.
  // A sweep that spared a file for its youth runs again once it is past the
  // grace; so does one after another device's change to the attachments.
  static constexpr std::chrono::minutes kSweepGrace{10};
  QFuture<void> sweepAttachmentFiles();
  // The grace, shorter in tests.
  void setSweepGrace(std::chrono::milliseconds grace);
  // The files sync's transfers hold, which every sweep leaves alone.
  void setAttachmentHolds(std::shared_ptr<AttachmentHolds> holds);

  // The same as reload().
  QFuture<void> reloadLoadedState();

  // Undo offers (coffer_store_undo.cpp). Taking back and ending write to the
  // space the offer was made in.
  // Whether a timer will end the pending offer.
  bool hasUndoExpiry() const noexcept;
  void offerUndo(UndoOffer::Kind kind);
  QFuture<void> undo();
  QFuture<void> dismissUndoOffer();
  void dropUndoOffer(const Uuid& transactionID);
  // How long each kind of offer lasts (the kinds' lifetimes unless set).
  void setUndoLifetimes(std::chrono::milliseconds deleted, std::chrono::milliseconds merged);

  // Saving a transaction and the transaction operations
  // (coffer_store_transactions.cpp). `paperShops` names the shop of each
  // paper matched to another shop than `receiptPayeeID`.
  QFuture<bool> saveTransaction(LedgerTransaction transaction,
                                std::optional<std::vector<ReceiptLineItem>> lines,
                                std::vector<Product> newProducts,
                                std::vector<SuggestionKey> declines, std::vector<Receipt> papers,
                                std::optional<Uuid> receiptPayeeID,
                                std::map<Uuid, Uuid> paperShops = {});
  // The editor's Save: the payee found or made, the transaction with its
  // receipt and its tags in one write (TransactionSaving); the undo offer
  // of the transaction is dropped first. A failure is reported and stores
  // none of them.
  QFuture<bool> saveEditedTransaction(TransactionSaving::Request request);
  QFuture<void> recordDeclinedSuggestions(std::vector<SuggestionKey> keys);
  QFuture<void> duplicateTransaction(Uuid transactionID);
  // Settles the pending undo offer, then moves the transactions to the trash
  // in order; the first failure stops there and is reported. The ones that
  // reached the trash are offered for undo (coffer_store_deletions.cpp).
  QFuture<void> deleteTransactions(std::vector<Uuid> ids);
  QFuture<std::optional<Uuid>> findOrCreatePayee(std::string name,
                                                 std::optional<Uuid> defaultCategoryID);
  // Replaces the transaction's tags with these names.
  QFuture<void> setTags(std::vector<std::string> names, Uuid transactionID);
  std::string tagNames(const Uuid& transactionID) const;
  // The row of `excluding` (a transaction cannot refund itself) is left
  // out and does not count towards `limit`.
  std::vector<TransactionRowItem> refundCandidates(
      const std::optional<Uuid>& categoryID, const std::optional<Uuid>& accountID,
      std::size_t limit, const std::optional<Uuid>& excluding = std::nullopt) const;

  // Joining transactions (coffer_store_transactions.cpp): those of `ids`
  // still there, in that order; the preview of joining them; the join
  // itself, which settles the pending undo offer, offers its own and
  // reloads before it gives the joined transaction's identifier.
  QFuture<ScreenResult<std::vector<LedgerTransaction>>> transactionsToJoin(std::vector<Uuid> ids);
  QFuture<ScreenResult<TransactionMergePreview>> joinPreview(std::vector<Uuid> ids);
  QFuture<ScreenResult<Uuid>> joinTransactions(std::vector<Uuid> ids,
                                               TransactionMergeHeader header);

  // Changes to several transactions at once, from the ledger's selection
  // (coffer_store_bulk.cpp). Each transaction is read and saved in a write
  // of its own, in the order given; a missing one is passed over; the first
  // failure stops the run and is reported, and what was saved before it
  // stays. No undo offer.
  struct CategoryChange {
    // Splits (more than two entries) and transfers (two entries, neither
    // with a category): left as they are.
    std::int64_t unchanged = 0;
    // Stopped at a failure, already reported.
    bool failed = false;
    // Reconciled, so locked: left as they are, the others still changed.
    std::int64_t locked = 0;
    friend bool operator==(const CategoryChange&, const CategoryChange&) = default;
  };
  // Gives the category to every entry that has one.
  QFuture<CategoryChange> setCategory(std::vector<Uuid> ids, Uuid categoryID);
  // Pending or cleared only. A reconciled transaction keeps its status: its
  // lock is opened in the editor, never from a list.
  QFuture<void> markStatus(TransactionStatus status, std::vector<Uuid> ids);

  // Bootstrap, the reload loop and replacing the environment
  // (coffer_store_lifecycle.cpp). The maker runs on the store's pool.
  using EnvironmentMaker = std::function<AppEnvironment()>;
  static constexpr std::int64_t kAutoRecordLimit = 64;
  static constexpr std::chrono::seconds kAbandonedDeletionAge{60};
  // The live space or the example, as "exampleLedger" says.
  static AppEnvironment makeEnvironment(const AppPlaces& places, const UserDefaults* defaults,
                                        const CalendarDate& today);
  void setPlaces(AppPlaces places);
  void setEnvironmentMaker(EnvironmentMaker maker);
  QFuture<void> bootstrap();
  // After a failed bootstrap, the same again from the start (the keyring
  // may be running or unlocked now); otherwise bootstrap().
  QFuture<void> retryBootstrap();
  // Every loaded field in order, then the revision advances. A reload that
  // a later one overtook stores nothing more once the later one began.
  QFuture<void> reload();
  // Only the reads of `scope`, in the same order; the revision advances
  // even when the scope reads nothing. Scopes asked for while a reload runs
  // are joined into the one further run.
  QFuture<void> reload(ReloadScope scope);
  // What the reload that advanced the revision last read again, with the
  // observed tables it answered: readers of the ledger outside the store
  // read again only what those tables can change.
  const ReloadScope& revisionScope() const noexcept { return revisionScope_; }
  // Whether a reload runs now (its reads after the revision included).
  bool isReloading() const noexcept { return reloadRunning_; }
  // How many times each read of a reload ran since the store was made.
  std::uint64_t reloadReads(ReloadRead read) const noexcept {
    return reloadReads_[static_cast<std::size_t>(read)];
  }
  void startObserving(AppEnvironment environment);
  void stopObserving();
  bool isObserving() const noexcept;
  // Failures come back as the future's exception. A rebuild begun while an
  // earlier one makes its environment wins: the earlier one's environment
  // (the space a switch opens, when the example is asked for meanwhile) is
  // let go unset, and its future ends without a failure.
  QFuture<void> rebuildEnvironment();
  QFuture<void> reopenForSpaceChange();
  // Account types, custom currencies and account deletion
  // (coffer_store_accounts.cpp). A ScreenFailure is null when the operation
  // was done; otherwise the screen words the error itself.
  QFuture<ScreenFailure> saveAccountType(AccountTypeDefinition definition);
  QFuture<ScreenFailure> deleteAccountType(Uuid typeID);
  QFuture<ScreenFailure> saveCustomCurrency(CustomCurrency currency);
  QFuture<std::optional<CurrencyUsage>> currencyUsage(std::string code);
  QFuture<bool> deleteCustomCurrency(Uuid currencyID);
  QFuture<ScreenResult<AccountDeletionImpact>> accountDeletionImpact(Uuid accountID);
  QFuture<ScreenResult<AccountMoveSummary>> moveTransactions(Uuid from, Uuid to);
  QFuture<ScreenFailure> deleteAccount(Uuid accountID);

  // The income category money coming in is filed under when none was
  // chosen, made when missing (coffer_store_categories.cpp).
  QFuture<std::optional<Category>> defaultIncomeCategory();

  // Banks (coffer_store_banks.cpp, coffer_store_bank_setup.cpp). None of
  // them throws: a failure is reported and gives the empty result.
  void setBankService(BankService service);
  const BankService& bankService() const noexcept { return bankService_; }
  static std::string bankRedirectURL();
  // The bearer token of one request, signed with the device's key for the
  // application stored in the environment's ledger; throws.
  BankTokenProvider bankToken(const AppEnvironment& environment) const;

  CurrencyCode baseCurrency() const;

  // Erasing everything, the example switch, starting a ledger and the base
  // currency (coffer_store_ledger_reset.cpp). Each closes the open space's
  // database once the work under way on it has ended, then makes the
  // environment again. The turn-off is awaited before an erase touches
  // anything: it stops sync everywhere (its owner makes it do nothing while
  // sync is off). The erase gives the sentence to show, none when done.
  using SyncTurnOff = std::function<QFuture<void>()>;
  void setSyncTurnOff(SyncTurnOff turnOff);
  QFuture<std::optional<std::string>> eraseEverything();
  QFuture<void> reopenAfterExampleChange();
  QFuture<bool> startLedger(CurrencyCode baseCurrency, std::vector<LedgerStart::Choice> choices,
                            std::optional<Account> firstAccount);
  QFuture<void> setBaseCurrency(CurrencyCode currency);

  // Every list read in one read transaction.
  QFuture<std::optional<LedgerSnapshot>> ledgerSnapshot(bool includeReceiptItems);

  // Reminder planning (coffer_store_reminders.cpp). Hands the scheduler
  // the whole plan of today in one list; with reminders off or not allowed,
  // only removes every pending request. The scheduler is called on this
  // thread; a run that a later one overtook schedules nothing. No plan is
  // kept: the scheduler removes, then adds, and a stop between the two
  // leaves nothing pending until the next start plans again.
  QFuture<void> rescheduleReminders(const ReminderSetting& setting, bool amountsHidden);

  // Restoring a backup and portable copies (coffer_store_restore.cpp,
  // coffer_store_portable.cpp). One restore runs at a time, of either kind.
  // A restore ends the pending undo offer, closes the open ledger once the
  // work under way on it has ended, replaces it and rebuilds the
  // environment; once the ledger was closed it always ends in a rebuild.
  // Refusals and failures are told through writeFailure.
  bool isRestoring() const noexcept { return restoring_; }
  // None when it did not happen.
  QFuture<std::optional<DatabaseRestorer::Summary>> restoreBackup(std::string path);
  // The attachment files that come with the backup at `path`: its
  // ".receipts" folder when it is one of the space's rolling backups, else
  // none.
  std::optional<DatabaseRestorer::Attachments> restoreAttachments(const std::string& path) const;
  // A copy of the open ledger in a new private folder of the private
  // temporary folder, which the next export or the next start removes.
  QFuture<std::optional<std::filesystem::path>> exportPortableCopy(std::string passphrase);
  // A picked copy staged in the private temporary folder, and what it holds.
  struct StagedCopy {
    std::filesystem::path path;
    PortableBackup::Summary summary;
    friend bool operator==(const StagedCopy&, const StagedCopy&) = default;
  };
  QFuture<std::optional<StagedCopy>> inspectPortableCopy(std::filesystem::path picked,
                                                         std::string passphrase);
  // Only a copy this store staged is taken. Shown from the example, the
  // example is switched off for good.
  QFuture<bool> restorePortableCopy(std::filesystem::path staged, std::string passphrase);
  // The bytes of a whole copy of the open ledger, still sealed with this
  // device's key: taken with the engine's online backup into a private
  // folder of the private temporary folder, read and removed there. None
  // (logged, not reported) for the example ledger, while a restore runs or
  // when the copy failed.
  QFuture<std::optional<QByteArray>> backupCopy();
  // Whether the database engine encrypts on this device.
  static bool encryptsOnThisDevice();
  // The database layer's test of a passphrase for a portable copy, and a
  // passphrase it suggests.
  static bool isPassphraseTooSimple(std::string_view passphrase);
  static std::string suggestedPassphrase();

  // Budget, payee, category, account, reconciliation, tag, rate, receipt
  // and product operations (coffer_store_budget.cpp, coffer_store_payees.cpp,
  // coffer_store_categories.cpp, coffer_store_reference_data.cpp,
  // coffer_store_receipts.cpp). A write without an open space does nothing;
  // a failure is reported and gives the empty result.
  QFuture<void> assignBudget(Money amount, Uuid categoryID, YearMonth month);
  // `amount` of the month's assigned money from one category to another, in
  // one write through the budget engine (its refusals are reported).
  QFuture<void> moveAssigned(Money amount, Uuid sourceID, Uuid destinationID, YearMonth month);
  // Last month's assignments into `into`, in one write; how many were
  // copied. None when no space is open or the write failed (reported):
  // only a count says whether there was anything to copy.
  QFuture<std::optional<std::int64_t>> copyLastMonth(YearMonth into);
  QFuture<void> setRollsOver(bool rollsOver, Uuid categoryID);
  QFuture<void> saveCategoryTarget(CategoryTarget target);
  QFuture<void> removeCategoryTarget(Uuid categoryID);
  std::optional<CategoryTarget> categoryTarget(const Uuid& categoryID) const;

  // A new matcher over the loaded payees, aliases and declined suggestions.
  PayeeMatcher payeeMatcher() const;
  std::vector<PayeeAlias> aliasesOfPayee(const Uuid& payeeID) const;
  QFuture<void> addPayeeAlias(std::string text, Uuid payeeID);
  QFuture<void> deletePayeeAlias(Uuid aliasID);
  QFuture<bool> savePayee(Payee payee);
  QFuture<std::optional<PayeeUsage>> payeeUsage(Uuid payeeID);
  // True once the payee is gone; false with no space open or a failed write.
  QFuture<bool> deletePayee(Uuid payeeID, std::optional<Uuid> replacementID);
  // True once merged; false with no space open or a failed write.
  QFuture<bool> mergePayees(std::vector<Uuid> payeeIDs, Uuid targetID);

  QFuture<void> saveCategory(Category category);
  // The category editor's save: the same write, its error (NoOpenSpaceError
  // with no space open) handed to the sheet, which words it; nothing is
  // reported.
  QFuture<ScreenFailure> saveEditedCategory(Category category);
  // True once archived; false with no space open or a failed write.
  QFuture<bool> archiveCategory(Uuid categoryID, std::optional<Uuid> replacementID);
  QFuture<bool> saveAccount(Account account);
  QFuture<std::vector<ReconciliationSummary>> reconciliationHistory(Uuid accountID);
  QFuture<void> undoReconciliation(Uuid reconciliationID);
  // Records the reconciliation, marks the transactions reconciled and stores
  // the adjustment, in one write; true once stored, false with no space
  // open or a failed write (reported). No undo is offered: the history
  // undoes it.
  QFuture<bool> recordReconciliation(Reconciliation reconciliation,
                                     std::vector<Uuid> transactionIDs,
                                     std::optional<LedgerTransaction> adjustment);
  // A name another tag has (ignoring case and diacritics) joins the two.
  QFuture<bool> saveTag(Tag tag);
  // The loaded tag that saving `tagID` under `name` would join it into,
  // compared as the save compares; none when the save keeps it apart.
  std::optional<Tag> tagJoinedBy(std::string_view name, const Uuid& tagID) const;
  QFuture<std::unordered_map<Uuid, std::int64_t>> tagUseCounts();
  // True once deleted; false with no space open or a failed write.
  QFuture<bool> deleteTag(Uuid tagID);
  QFuture<void> saveRate(FXRate rate);
  QFuture<void> deleteRate(Uuid rateID);
  // Every rate of `rateIDs` in one write: true once it committed; false,
  // with nothing deleted, without a space or when it failed (reported).
  QFuture<bool> deleteRates(std::vector<Uuid> rateIDs);
  // Downloads and stores the pair's published rates; never reported, the
  // screen words the outcome.
  QFuture<PublishedRates> fetchPublishedRates(CurrencyCode base, CurrencyCode quote);
  void setRateProviderMaker(RateProviderMaker maker);

  // The overview panel's figures (coffer_store_panel_figures.cpp) for its
  // pieces, every one of them in layout order: the four parts side by side
  // on the pool, then the indicators' readings there too, assembled here.
  // Never fails: a part or reading that cannot be read is missing, its error
  // kept in the figures and logged; without an open space the value is
  // empty and not loaded. Once `cancel` is set no
  // further indicator is read.
  QFuture<OverviewPanelFigures> panelFigures(std::vector<PanelPiece> pieces,
                                             ReadCancel cancel = nullptr);
  // A place's panel layout as `environment`'s ledger stores it.
  QFuture<PanelLayoutRead> panelLayout(const AppEnvironment& environment, PanelPlace place);
  // Writes the place's layout to `environment`'s ledger on the pool once
  // `after` has ended, stored or not: whether it was stored (a failure is
  // logged). The write holds its own database handle, so it ends even when
  // the space has closed meanwhile.
  QFuture<bool> savePanelLayout(const AppEnvironment& environment, PanelPlace place,
                                PanelLayout layout, QFuture<bool> after);
  // The transactions screen (coffer_store_ledger_screen.cpp): the user
  // defaults the store was made with, which keep the account the ledger
  // opens on; null when it has none.
  UserDefaults* userDefaults() const noexcept;

 private:
  void logStoreFailure(const char* message) const;

  friend class StoreReports;
  friend class StoreRules;
  friend class StoreReceipts;
  friend class StoreBanks;
  friend class StoreImports;
  friend class StoreSharing;
  friend class StoreCommitments;
  friend class StoreTaxes;
  friend class StoreAccounts;
  friend class StoreAttachments;
  friend class StoreInvestments;
  friend class StoreAssistant;
  friend class StoreSearch;

  SessionArea sessionArea_;
  WritesArea writesArea_;
  LedgerArea ledgerArea_;
  AccountsArea accountsArea_;
  CategoriesArea categoriesArea_;
  BudgetArea budgetArea_;
  CommitmentsArea commitmentsArea_;
  CurrenciesArea currenciesArea_;
  std::optional<AppEnvironment> environment_;
  std::shared_ptr<const CofferClock> clock_;
  CalendarDate today_;
  YearMonth defaultMonth_;
  UserDefaults* defaults_;
  std::shared_ptr<AttachmentHolds> attachmentHolds_;
  std::chrono::milliseconds sweepGrace_ = kSweepGrace;
  QTimer* sweepTimer_ = nullptr;

  // Undo offers.
  void expireUndoOffer(const Uuid& offerID);
  void clearUndoExpiry();
  // Sweeps once the grace of a file written now has passed.
  void sweepLater();
  std::unique_ptr<BootClockTimer> undoExpiry_;
  std::chrono::milliseconds deletedLifetime_ = UndoOffer::kDeletedLifetime;
  std::chrono::milliseconds mergedLifetime_ = UndoOffer::kMergedLifetime;

  // The lifecycle. One reload runs at a time; the reloads asked for while it
  // runs are one further run.
  struct Observation;
  QFuture<void> runReload(std::shared_ptr<QPromise<void>> promise, ReloadScope scope);
  QFuture<void> reloadSteps(AppEnvironment environment, std::uint64_t sequence, ReloadScope scope);
  // Counts a read of the scope and tells whether to run it.
  bool readsNow(const ReloadScope& scope, ReloadRead read);
  bool isSuperseded(const AppEnvironment& environment, std::uint64_t sequence) const;
  QFuture<std::int64_t> recordDueOccurrences();
  void onLedgerChanged(std::uint64_t observationID);
  std::optional<AppPlaces> places_;
  EnvironmentMaker maker_;
  std::shared_ptr<Observation> observationTask_;
  std::uint64_t observationCount_ = 0;
  // Counts the rebuilds of the environment begun: only the last one's is set.
  std::uint64_t environmentBuilds_ = 0;
  std::uint64_t reloadSequence_ = 0;
  bool reloadRunning_ = false;
  // The kept rows are those of the installed environment's last read, and
  // no reload that reads them again is under way or queued.
  bool rowsKept_ = false;
  bool rowsAwaited_ = false;
  bool keepsCurrentPage() const noexcept { return rowsKept_ && !rowsAwaited_; }
  std::shared_ptr<QPromise<void>> queuedReload_;
  ReloadScope queuedScope_;
  ReloadScope revisionScope_ = ReloadScope::everything();
  std::array<std::uint64_t, kReloadReadCount> reloadReads_{};
  std::optional<QFuture<void>> bootstrapRun_;
  // Made by the first bootstrap with places.
  std::unique_ptr<KeyringWait> keyringWait_;

  BankService bankService_;
  RateProviderMaker rateProviderMaker_;
  QThreadPool pool_;

  // Erasing and replacing the open ledger.
  // Stops observing and closes the installed environment's database off
  // this thread; the future gives the close's error, if any.
  QFuture<std::exception_ptr> closeOpenDatabase();
  // Closes the open database and builds the environment again from what is
  // stored, reporting a failure; one run at a time, which a second call
  // joins.
  QFuture<void> reopenInStoredSettings();
  std::optional<QFuture<void>> reopeningInStoredSettings_;
  // A base currency stored since the environment was built (another
  // device's, through sync) opens it again in that currency.
  void followStoredBaseCurrency();
  // Writes of the base currency under way that reopen the ledger
  // themselves.
  int ownSettingsWrites_ = 0;
  SyncTurnOff syncTurnOff_;
  // The handle being closed: a reload over it stops at its next step.
  std::weak_ptr<DatabasePool> closingDatabase_;

  // The latest reminder planning run.
  std::uint64_t reminderRun_ = 0;

  // Restores (coffer_store_restore.cpp).
  // Stops observing, ends the pending undo offer and closes the installed
  // environment's database; the future gives the close's error, if any.
  QFuture<std::exception_ptr> closeForRestore();
  // After a failure: closes what is still open and rebuilds once, dropping
  // what either throws.
  QFuture<void> recoverEnvironment();
  // A restore's own refusals and failures in their sentences, others
  // reported. `copyOpenedBefore`: the file is a staged copy that opened.
  void reportRestoreFailure(const std::exception_ptr& error, bool copyOpenedBefore = false);
  bool refusesRestore();
  bool restoring_ = false;
  std::optional<std::filesystem::path> exportFolder_;

  // Made last, ended first.
  StoreReports reports_{*this};
  StoreRules ruleWrites_{*this};
  StoreReceipts receipts_{*this};
  StoreBanks banks_{*this};
  StoreImports imports_{*this};
  StoreSharing sharing_{*this};
  StoreCommitments commitments_{*this};
  StoreTaxes taxes_{*this};
  StoreAccounts accountWrites_{*this};
  StoreAttachments attachments_{*this};
  StoreInvestments investments_{*this};
  StoreAssistant assistant_{*this};
  StoreSearch search_{*this};
};

#undef COFFER_STORE_READ

}  // namespace coffer
