/*
 * Keeps where the main window is, what it presents and what a page should pick up next, as fields
 * whose setters name the signal to send. The methods further down combine these setters into whole
 * navigations, and there the order counts: values a page needs are set before the destination
 * changes, and a transaction's detail after it. Drafts for the editor are built here from the
 * store, some after a read that answers later. A request queued with queueNext waits in a single
 * slot until presentNext carries it out.
 */
#include "app/navigation/navigator.h"

#include "app/model/coffer_store.h"
#include "app/support/late_answer.h"
#include "app/support/while_alive.h"
#include "core/support/overloaded.h"

namespace coffer {

namespace {

// Without an open space there is no base currency to ask for, so drafts and receipt intakes fall
// back to the euro.
CurrencyCode navigatorBaseCurrency(const CofferStore& store) {
  const auto& environment = store.environment();
  return environment ? environment->baseCurrency : CurrencyCode::eur();
}

// First in the store's order. With no accounts the result is none, and a new draft starts without
// one.
std::optional<Uuid> navigatorFirstAccountID(const CofferStore& store) {
  if (store.accounts().empty()) return std::nullopt;
  return store.accounts().front().id;
}

// The name of the first payee with `id` the store holds.
std::optional<std::string> navigatorPayeeName(const Uuid& id, const CofferStore& store) {
  // A payee the store does not hold gives none; the draft is then built without a payee name.
  for (const Payee& payee : store.payees()) {
    if (payee.id == id) return payee.name;
  }
  return std::nullopt;
}

}  // namespace

// The assistant model is a child of the navigator, so Qt deletes it along with its parent.
Navigator::Navigator(QObject* parent) : QObject(parent), assistant_(new AssistantModel(this)) {}

Navigator::~Navigator() = default;

// A null pointer means no editor: isPresentingSheet counts the draft only while the pointer is
// set.
void Navigator::setEditorDraft(DraftPointer draft) {
  announce(editorDraft_, std::move(draft), &Navigator::editorDraftChanged);
}
void Navigator::setReceiptIntake(std::optional<ReceiptIntake> intake) {
  announce(receiptIntake_, std::move(intake), &Navigator::receiptIntakeChanged);
}
void Navigator::setAccountDraft(AccountDraftPointer draft) {
  announce(accountDraft_, std::move(draft), &Navigator::accountDraftChanged);
}
void Navigator::setCategorySheet(std::optional<CategorySheet> sheet) {
  announce(categorySheet_, std::move(sheet), &Navigator::categorySheetChanged);
}
void Navigator::setReconciling(std::optional<Account> account) {
  assign(reconciling_, std::move(account), &Navigator::reconcilingChanged);
}
void Navigator::setShowingImporter(bool showing) {
  assign(isShowingImporter_, showing, &Navigator::isShowingImporterChanged);
}
void Navigator::setShowingAppImporter(bool showing) {
  assign(isShowingAppImporter_, showing, &Navigator::isShowingAppImporterChanged);
}
void Navigator::setShowingExporter(bool showing) {
  assign(isShowingExporter_, showing, &Navigator::isShowingExporterChanged);
}
void Navigator::setShowingAssistant(bool showing) {
  assign(isShowingAssistant_, showing, &Navigator::isShowingAssistantChanged);
}
void Navigator::setHelpTopic(std::optional<HelpTopicRequest> topic) {
  assign(helpTopic_, std::move(topic), &Navigator::helpTopicChanged);
}
void Navigator::setShowingAnalysis(bool showing) {
  assign(isShowingAnalysis_, showing, &Navigator::isShowingAnalysisChanged);
}
// Changes the place alone. go also ends the search and closes a detail that belongs to the place
// being left.
void Navigator::setDestination(Destination place) {
  assign(destination_, place, &Navigator::destinationChanged);
}
void Navigator::setMorePlace(std::optional<Destination> place) {
  assign(morePlace_, place, &Navigator::morePlaceChanged);
}
void Navigator::setWantsSettingsWindow(bool wants) {
  assign(wantsSettingsWindow_, wants, &Navigator::wantsSettingsWindowChanged);
}
void Navigator::setSearching(bool searching) {
  assign(isSearching_, searching, &Navigator::isSearchingChanged);
}
void Navigator::setSearchText(std::string text) {
  assign(searchText_, std::move(text), &Navigator::searchTextChanged);
}
void Navigator::setSearchFocusRequest(int request) {
  assign(searchFocusRequest_, request, &Navigator::searchFocusRequestChanged);
}
void Navigator::setWantsArrangeOverview(bool wants) {
  assign(wantsArrangeOverview_, wants, &Navigator::wantsArrangeOverviewChanged);
}
void Navigator::setPendingFilter(std::optional<TransactionFilter> filter) {
  assign(pendingFilter_, std::move(filter), &Navigator::pendingFilterChanged);
}
void Navigator::setPendingReportSection(std::optional<ReportSection> section) {
  assign(pendingReportSection_, section, &Navigator::pendingReportSectionChanged);
}
void Navigator::setPendingReportPreset(std::optional<DateRangePreset> preset) {
  assign(pendingReportPreset_, preset, &Navigator::pendingReportPresetChanged);
}
void Navigator::setPendingReportsPage(std::optional<ReportsPage> page) {
  assign(pendingReportsPage_, page, &Navigator::pendingReportsPageChanged);
}
void Navigator::setPendingQuery(std::optional<std::string> query) {
  assign(pendingQuery_, std::move(query), &Navigator::pendingQueryChanged);
}
void Navigator::setPendingQueryChoice(std::optional<SearchChoice> choice) {
  assign(pendingQueryChoice_, choice, &Navigator::pendingQueryChoiceChanged);
}
void Navigator::setSelection(std::set<Uuid> ids) {
  assign(selection_, std::move(ids), &Navigator::selectionChanged);
}
void Navigator::setTransactionDetail(std::optional<TransactionRowItem> row) {
  assign(transactionDetail_, std::move(row), &Navigator::transactionDetailChanged);
}

void Navigator::go(Destination place) {
  // Compared before setDestination makes the two equal. Going from the reports to the transactions
  // closes an open detail; going to the transactions while already there keeps it.
  if (place != destination_) setTransactionDetail(std::nullopt);
  setSearching(false);
  setDestination(place);
}

void Navigator::show(Destination place) {
  // The category sheet closes in either case, the settings included.
  setCategorySheet(std::nullopt);
  // The settings have a window of their own, so asking for them raises a flag and leaves
  // destination, search and detail as they were.
  if (place == Destination::settings) {
    setWantsSettingsWindow(true);
    return;
  }
  go(place);
}

void Navigator::showTransactions(TransactionFilter filter) {
  // The filter is in place before the destination changes, so a page that opens on that signal
  // finds it. Since this calls setDestination and not go, a search or a detail stays as it is.
  setPendingFilter(std::move(filter));
  setDestination(Destination::transactions);
}

void Navigator::showLastWeek() {
  setPendingReportPreset(DateRangePreset::lastWeek);
  setDestination(Destination::reports);
}

void Navigator::openFound(TransactionRowItem row) {
  setSearching(false);
  setSearchText("");
  show(Destination::transactions);
  // Must follow show: coming from another place, go clears the detail, and a row set earlier would
  // be lost.
  setTransactionDetail(std::move(row));
}

void Navigator::showMatches(std::string query, SearchChoice choice) {
  setSearching(false);
  setSearchText("");
  // A default filter replaces one still pending from an earlier showTransactions, which would
  // otherwise be applied along with the query.
  setPendingFilter(TransactionFilter{});
  setPendingQuery(std::move(query));
  setPendingQueryChoice(choice);
  show(Destination::transactions);
}

void Navigator::newTransaction(CofferStore& store, TransactionDraft::Shape shape) {
  auto draft = std::make_shared<TransactionDraft>(store.today(), navigatorBaseCurrency(store),
                                                  navigatorFirstAccountID(store));
  // An expense keeps the draft just as it was constructed; only the other shapes are set on it.
  if (shape != TransactionDraft::Shape::expense) draft->setShape(shape);
  setEditorDraft(std::move(draft));
}

void Navigator::scanReceipt(CofferStore& store) {
  // The random id tells one intake from the next, even when both have the same currency.
  setReceiptIntake(ReceiptIntake{Uuid::random(), navigatorBaseCurrency(store)});
}

QFuture<void> Navigator::editAccount(Account account, CofferStore& store) {
  // A person's account has no draft here; it leads to the shared place instead.
  if (account.type.rawValue() == AccountType::person.rawValue()) {
    show(Destination::shared);
    return QtFuture::makeReadyFuture();
  }
  if (!store.environment()) {
    // With no space there is nothing to read, so the account is taken to have transactions, as
    // after a failed read.
    setAccountDraft(std::make_shared<AccountDraft>(account, true));
    return QtFuture::makeReadyFuture();
  }
  // A failed read is logged by the app model; the account counts as used.
  return deliverTo(this, store.accountsWithTransactions(),
                   [this, account = std::move(account)](std::optional<std::set<Uuid>> ids) {
                     // Only a read that succeeded and does not list the account gives false; none
                     // counts as history.
                     const bool hasHistory = !ids || ids->contains(account.id);
                     setAccountDraft(std::make_shared<AccountDraft>(account, hasHistory));
                   });
}

QFuture<Navigator::DraftPointer> Navigator::editTransaction(Uuid transactionID,
                                                            CofferStore& store) {
  if (!store.environment()) return QtFuture::makeReadyFuture(DraftPointer());
  // Taken before the read starts, because the store may have another space open, or none, by the
  // time the answer arrives.
  const CurrencyCode base = store.environment()->baseCurrency;
  // A failed read is reported by the app model and opens nothing.
  return store.transactionToEdit(transactionID)
      .then(
          uiThread(),
          whileAlive(
              &store,
              [&store, base, transactionID](std::optional<LedgerTransaction> read) -> DraftPointer {
                // The null draft tells the caller there is nothing to edit. This method only
                // builds the draft; putting it in the editor is left to the caller.
                if (!read) return nullptr;
                const LedgerTransaction& transaction = *read;
                std::optional<std::string> payeeName;
                if (transaction.payeeID)
                  payeeName = navigatorPayeeName(*transaction.payeeID, store);
                // The first entry decides: a transaction whose first entry is in dollars is edited
                // in dollars even in a euro space. The base currency serves only a transaction
                // without entries.
                const CurrencyCode currency = transaction.entries.empty()
                                                  ? base
                                                  : transaction.entries.front().amount.currency;
                auto draft = std::make_shared<TransactionDraft>(transaction, payeeName, currency);
                draft->setTagsText(store.tagNames(transactionID));
                return draft;
              }));
}

QFuture<void> Navigator::openAlert(const LedgerAlert::Kind& alert, CofferStore& store) {
  // Set only by the two kinds of alert that point at a charge; for a duplicate it is the second of
  // the pair. A price rise or a limit's pace just changes the place, and any other kind does
  // nothing.
  std::optional<Uuid> charge;
  if (const auto* duplicate = std::get_if<DuplicateCharge>(&alert)) charge = duplicate->second;
  if (const auto* unusual = std::get_if<UnusualCharge>(&alert)) charge = unusual->transactionID;
  if (std::holds_alternative<PriceRise>(alert)) show(Destination::commitments);
  if (std::holds_alternative<LimitPace>(alert)) setDestination(Destination::budget);
  if (!charge) return QtFuture::makeReadyFuture();
  return deliverTo(this, editTransaction(*charge, store), [this](DraftPointer draft) {
    // A null draft, from a missing transaction or a failed read, must not be set: it would replace
    // a draft already in the editor.
    if (draft) setEditorDraft(std::move(draft));
  });
}

Navigator::DraftPointer Navigator::moneyInDraft(MoneyIn kind, const Account& account,
                                                CofferStore& store) {
  auto draft = std::make_shared<TransactionDraft>(store.today(), account.currency, account.id);
  if (kind == MoneyIn::income) {
    draft->setShape(TransactionDraft::Shape::income);
    return draft;
  }
  draft->setShape(TransactionDraft::Shape::transfer);
  // The money comes from the first account that is not the target: with accounts A, B, C, a
  // transfer into A comes from B and one into B comes from A. If the target is the only account,
  // the source stays none.
  std::optional<Uuid> from;
  for (const Account& other : store.accounts()) {
    if (other.id != account.id) {
      from = other.id;
      break;
    }
  }
  // The draft was constructed with the target as its account, so the source has to replace it, or
  // the transfer would lead from the account to itself.
  draft->setAccountID(from);
  draft->setDestinationAccountID(account.id);
  return draft;
}

void Navigator::queueNext(Request request) {
  // There is one slot, not a list: a second request before presentNext replaces the first.
  announce(next_, std::optional<Request>(std::move(request)), &Navigator::nextChanged);
}

void Navigator::presentNext(CofferStore& store) {
  if (!next_) return;
  Request request = std::move(*next_);
  // Moving the value out leaves the optional engaged, so the slot is emptied explicitly. This
  // happens before the request is carried out, so one queued meanwhile is not wiped and the same
  // one does not run twice.
  announce(next_, std::optional<Request>(), &Navigator::nextChanged);
  std::visit(Overloaded{
                 [this](EditorRequest& editor) { setEditorDraft(std::move(editor.draft)); },
                 [this](SheetRequest& sheet) { setCategorySheet(std::move(sheet.sheet)); },
                 [this](PlaceRequest& place) { show(place.place); },
                 [this, &store](ManualRequest&) {
                   newTransaction(store, TransactionDraft::Shape::expense);
                 },
                 [this](SettingsRequest&) { show(Destination::settings); },
             },
             request);
}

void Navigator::clearSelection() {
  // Clears the set in place and sends the signal even if nothing was selected.
  selection_.clear();
  emit selectionChanged();
}

bool Navigator::isPresentingSheet() const noexcept {
  // An open transaction detail, the help topic, the analysis and the wish for the settings window
  // do not count as sheets here.
  return editorDraft_ || receiptIntake_ || accountDraft_ || categorySheet_ || reconciling_ ||
         isShowingImporter_ || isShowingAppImporter_ || isShowingExporter_ || isShowingAssistant_;
}

}  // namespace coffer
