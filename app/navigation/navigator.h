// The navigation state of one main window, on the user-interface thread:
// the place it shows, the sheets that are up, the request queued to follow
// a closing sheet, search mode, what one screen hands to another and the
// ledger selection. Views read its properties and write most of them
// directly; its operations are the moves that change several at once,
// build a draft for a sheet or load something first.
//
// Every property has a signal of its own. A write that leaves the value as
// it was tells nobody, except for the drafts, the list sheet, the receipt
// intake and the queued request, whose every write is announced, and
// clearSelection, which always announces.
#pragma once

#include <QFuture>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>

#include "app/accounts/account_draft.h"
#include "app/assistant/assistant_model.h"
#include "app/drafts/transaction_draft.h"
#include "app/model/transaction_row_item.h"
#include "app/navigation/navigator_requests.h"
#include "app/reports/analysis_model.h"
#include "app/reports/report_pages.h"
#include "core/accounts/account.h"
#include "core/budget/ledger_alert.h"
#include "core/dates/date_range_preset.h"
#include "core/navigation/destination.h"
#include "core/search/search_results.h"
#include "core/search/transaction_filter.h"
#include "core/support/uuid.h"

class QWidget;

namespace coffer {

class CofferStore;

class Navigator : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kLogCategory = "navigation";

  using DraftPointer = std::shared_ptr<TransactionDraft>;
  using AccountDraftPointer = std::shared_ptr<AccountDraft>;

  // What a sheet can queue to follow it once it has closed.
  struct EditorRequest {
    DraftPointer draft;
  };
  struct SheetRequest {
    CategorySheet sheet;
  };
  struct PlaceRequest {
    Destination place;
  };
  // A new expense in the editor.
  struct ManualRequest {};
  // The settings window.
  struct SettingsRequest {};
  using Request =
      std::variant<EditorRequest, SheetRequest, PlaceRequest, ManualRequest, SettingsRequest>;

  explicit Navigator(QObject* parent = nullptr);
  ~Navigator() override;

  // Sheets. A null draft is none.
  const DraftPointer& editorDraft() const noexcept { return editorDraft_; }
  void setEditorDraft(DraftPointer draft);
  const std::optional<ReceiptIntake>& receiptIntake() const noexcept { return receiptIntake_; }
  void setReceiptIntake(std::optional<ReceiptIntake> intake);
  const AccountDraftPointer& accountDraft() const noexcept { return accountDraft_; }
  void setAccountDraft(AccountDraftPointer draft);
  const std::optional<CategorySheet>& categorySheet() const noexcept { return categorySheet_; }
  void setCategorySheet(std::optional<CategorySheet> sheet);
  const std::optional<Account>& reconciling() const noexcept { return reconciling_; }
  void setReconciling(std::optional<Account> account);
  bool isShowingImporter() const noexcept { return isShowingImporter_; }
  void setShowingImporter(bool showing);
  bool isShowingAppImporter() const noexcept { return isShowingAppImporter_; }
  void setShowingAppImporter(bool showing);
  bool isShowingExporter() const noexcept { return isShowingExporter_; }
  void setShowingExporter(bool showing);
  bool isShowingAssistant() const noexcept { return isShowingAssistant_; }
  void setShowingAssistant(bool showing);
  const std::optional<HelpTopicRequest>& helpTopic() const noexcept { return helpTopic_; }
  void setHelpTopic(std::optional<HelpTopicRequest> topic);
  bool isShowingAnalysis() const noexcept { return isShowingAnalysis_; }
  void setShowingAnalysis(bool showing);

  // Makes the Analyze screen on a preset, for a screen that shows it in a
  // sheet of its own; set by the window. Null while none is set.
  using AnalysisScreenMaker = std::function<QWidget*(const AnalysisPreset&)>;
  void setAnalysisScreenMaker(AnalysisScreenMaker maker) { analysisScreen_ = std::move(maker); }
  bool makesAnalysisScreens() const noexcept { return static_cast<bool>(analysisScreen_); }
  QWidget* analysisScreen(const AnalysisPreset& preset) const {
    return analysisScreen_ ? analysisScreen_(preset) : nullptr;
  }

  // Whether a request waits for the current sheet to close.
  bool hasQueuedRequest() const noexcept { return next_.has_value(); }

  // The window's conversation with the assistant, made with the navigator.
  AssistantModel& assistant() noexcept { return *assistant_; }

  // Place and search.
  Destination destination() const noexcept { return destination_; }
  void setDestination(Destination place);
  const std::optional<Destination>& morePlace() const noexcept { return morePlace_; }
  void setMorePlace(std::optional<Destination> place);
  bool wantsSettingsWindow() const noexcept { return wantsSettingsWindow_; }
  void setWantsSettingsWindow(bool wants);
  bool isSearching() const noexcept { return isSearching_; }
  void setSearching(bool searching);
  const std::string& searchText() const noexcept { return searchText_; }
  void setSearchText(std::string text);
  int searchFocusRequest() const noexcept { return searchFocusRequest_; }
  void setSearchFocusRequest(int request);
  bool wantsArrangeOverview() const noexcept { return wantsArrangeOverview_; }
  void setWantsArrangeOverview(bool wants);

  // Hand-overs, adopted and set back to none by the receiving screen.
  const std::optional<TransactionFilter>& pendingFilter() const noexcept { return pendingFilter_; }
  void setPendingFilter(std::optional<TransactionFilter> filter);
  const std::optional<ReportSection>& pendingReportSection() const noexcept {
    return pendingReportSection_;
  }
  void setPendingReportSection(std::optional<ReportSection> section);
  const std::optional<DateRangePreset>& pendingReportPreset() const noexcept {
    return pendingReportPreset_;
  }
  void setPendingReportPreset(std::optional<DateRangePreset> preset);
  const std::optional<ReportsPage>& pendingReportsPage() const noexcept {
    return pendingReportsPage_;
  }
  void setPendingReportsPage(std::optional<ReportsPage> page);
  const std::optional<std::string>& pendingQuery() const noexcept { return pendingQuery_; }
  void setPendingQuery(std::optional<std::string> query);
  const std::optional<SearchChoice>& pendingQueryChoice() const noexcept {
    return pendingQueryChoice_;
  }
  void setPendingQueryChoice(std::optional<SearchChoice> choice);

  // The ledger.
  const std::set<Uuid>& selection() const noexcept { return selection_; }
  void setSelection(std::set<Uuid> ids);
  const std::optional<TransactionRowItem>& transactionDetail() const noexcept {
    return transactionDetail_;
  }
  void setTransactionDetail(std::optional<TransactionRowItem> row);

  // The one way to change place: another place closes the open transaction
  // detail; search mode always ends.
  void go(Destination place);
  // A place request: the list sheet closes; `settings` asks for the settings
  // window instead of changing place; any other place goes through `go`.
  void show(Destination place);
  // Hands `filter` to the ledger and shows it; search, detail and sheets stay.
  void showTransactions(TransactionFilter filter);
  // Hands last week to the reports and shows them.
  void showLastWeek();
  // Ends search and opens the row's detail beside the ledger.
  void openFound(TransactionRowItem row);
  // Ends search and shows every match of `query` in the ledger, with no
  // other filter.
  void showMatches(std::string query, SearchChoice choice);

  // Opens the editor on a new draft of `shape`: today, the base currency
  // ("EUR" without a ledger), the first account.
  void newTransaction(CofferStore& store, TransactionDraft::Shape shape);
  // Opens the receipt intake with a fresh id in the base currency.
  void scanReceipt(CofferStore& store);
  // Opens the account editor on `account`, once it is known whether the
  // account has transactions; a person of shared expenses opens that place
  // instead. A failed read counts as having history.
  QFuture<void> editAccount(Account account, CofferStore& store);
  // A draft that edits the saved transaction; none without a ledger or
  // when the transaction is not live. A failed read is logged and reported
  // through the store's failure alert, and gives none.
  static QFuture<DraftPointer> editTransaction(Uuid transactionID, CofferStore& store);
  // What pressing an alert does: a duplicate opens the editor on the later
  // charge, an unusual charge on itself (nothing when it cannot be read); a
  // price rise shows the commitments; a limit sets the place to the budget
  // and nothing else. Done when the editor's read, if any, has ended.
  QFuture<void> openAlert(const LedgerAlert::Kind& alert, CofferStore& store);
  // A draft of money going into `account`: income, or a transfer from the
  // first other account (none when there is no other).
  static DraftPointer moneyInDraft(MoneyIn kind, const Account& account, CofferStore& store);

  // One request waits at a time: a second replaces the first.
  void queueNext(Request request);
  // Takes the queued request, if any, and carries it out.
  void presentNext(CofferStore& store);
  // Empties the selection, announced even when it was empty.
  void clearSelection();

  // Whether a sheet that disables the menu commands is up.
  bool isPresentingSheet() const noexcept;

 signals:
  void editorDraftChanged();
  void receiptIntakeChanged();
  void nextChanged();
  void accountDraftChanged();
  void categorySheetChanged();
  void reconcilingChanged();
  void isShowingImporterChanged();
  void isShowingAppImporterChanged();
  void isShowingExporterChanged();
  void isShowingAssistantChanged();
  void destinationChanged();
  void morePlaceChanged();
  void wantsSettingsWindowChanged();
  void pendingFilterChanged();
  void pendingReportSectionChanged();
  void pendingReportPresetChanged();
  void pendingReportsPageChanged();
  void pendingQueryChanged();
  void pendingQueryChoiceChanged();
  void isSearchingChanged();
  void searchTextChanged();
  void searchFocusRequestChanged();
  void helpTopicChanged();
  void isShowingAnalysisChanged();
  void wantsArrangeOverviewChanged();
  void selectionChanged();
  void transactionDetailChanged();

 private:
  template <class T>
  void assign(T& member, T value, void (Navigator::*signal)()) {
    if (member == value) return;
    member = std::move(value);
    emit(this->*signal)();
  }
  template <class T>
  void announce(T& member, T value, void (Navigator::*signal)()) {
    member = std::move(value);
    emit(this->*signal)();
  }

  DraftPointer editorDraft_;
  std::optional<ReceiptIntake> receiptIntake_;
  std::optional<Request> next_;
  AccountDraftPointer accountDraft_;
  std::optional<CategorySheet> categorySheet_;
  std::optional<Account> reconciling_;
  bool isShowingImporter_ = false;
  bool isShowingAppImporter_ = false;
  bool isShowingExporter_ = false;
  bool isShowingAssistant_ = false;
  AssistantModel* assistant_;
  Destination destination_ = Destination::dashboard;
  std::optional<Destination> morePlace_;
  bool wantsSettingsWindow_ = false;
  std::optional<TransactionFilter> pendingFilter_;
  std::optional<ReportSection> pendingReportSection_;
  std::optional<DateRangePreset> pendingReportPreset_;
  std::optional<ReportsPage> pendingReportsPage_;
  std::optional<std::string> pendingQuery_;
  std::optional<SearchChoice> pendingQueryChoice_;
  bool isSearching_ = false;
  std::string searchText_;
  int searchFocusRequest_ = 0;
  std::optional<HelpTopicRequest> helpTopic_;
  bool isShowingAnalysis_ = false;
  AnalysisScreenMaker analysisScreen_;
  bool wantsArrangeOverview_ = false;
  std::set<Uuid> selection_;
  std::optional<TransactionRowItem> transactionDetail_;
};

}  // namespace coffer
