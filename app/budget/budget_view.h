// The budget place of the main window: one month of the envelope budget.
// Its header names the month (with the months before and after a press
// away), copies last month's amounts and opens the move between
// categories; under it the month's cards, the overspending note, the
// currencies left out, the filter row, the envelope list and the goals.
//
// The page works out no budget figure: it reads the window's BudgetScope
// (the month, its summary, the goals' progress) and the app model, moves
// the scope's month, and starts two writes itself (the copy and the
// carry-over switch). The sheets it opens (assign, move or cover, goal) are
// view states the page owns: setting one presents that sheet over the
// window in the chrome that carries the page's hidden amounts (and tells
// the signals below); its closing clears every state.
#pragma once

#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <set>
#include <string>

#include "app/budget/envelope_list.h"
#include "app/kit/sheet_host.h"
#include "app/support/coalesced_call.h"
#include "core/budget/budget_month.h"
#include "core/support/uuid.h"

class QLabel;
class QScrollArea;
class QShortcut;
class QStackedLayout;
class QVBoxLayout;

namespace coffer {

class BudgetScope;
class CofferStore;
class GoalsSection;
class HowItWorksButton;
class MonthGoingCard;
class OverspentToCoverNote;
class PlacePages;
class ToAssignCard;

namespace kit {
class BusyIndicator;
class EmptyState;
class FeedbackSink;
class GlassCard;
class KitLabel;
class PillButton;
class UnconvertibleNotice;
}  // namespace kit

// The category a cover sheet is to cover; the same category is the same
// request.
struct CoverRequest {
  Uuid id;
  friend bool operator==(const CoverRequest&, const CoverRequest&) = default;
};

class BudgetView : public QWidget {
  Q_OBJECT

 public:
  // What the page shows under its header: no summary while the app model
  // loads, a failed read of the month (or of the ledger), no summary after
  // loading, the month.
  enum class State { loading, failed, empty, full };

  BudgetView(CofferStore& store, BudgetScope& scope, QWidget* parent = nullptr);
  ~BudgetView() override;

  State state() const noexcept { return state_; }

  // The page's view state.
  // Which envelopes the list keeps (`show`, a name QWidget already has).
  EnvelopeFilter shownFilter() const noexcept { return show_; }
  const std::string& query() const noexcept { return query_; }
  const std::set<std::string>& open() const noexcept { return open_; }
  const std::optional<BudgetCategoryState>& assigning() const noexcept { return assigning_; }
  const std::optional<BudgetCategoryState>& settingGoalOn() const noexcept {
    return settingGoalOn_;
  }
  bool isMovingMoney() const noexcept { return isMovingMoney_; }
  const std::optional<CoverRequest>& covering() const noexcept { return covering_; }

  // The actions.
  void setShow(EnvelopeFilter filter);
  void setQuery(std::string query);
  void toggleGroup(const std::string& id);
  void assign(const BudgetCategoryState& state);
  void setGoalOn(const BudgetCategoryState& state);
  void cover(const Uuid& categoryID);
  void moveMoney();
  // Clears every sheet state (the presented sheet closed).
  void closeSheet();
  // The sheet presented now; null while none is.
  kit::SheetHost* presentedSheet() const { return sheet_; }
  // Where the sheets play their feedback (null: nowhere); outlives the page.
  void setFeedback(kit::FeedbackSink* feedback) noexcept { feedback_ = feedback; }
  void showPreviousMonth();
  void showNextMonth();
  // Copies last month's amounts into the month shown; when there was
  // nothing to copy, says so through the app model's failure message.
  QFuture<void> copyLastMonth();
  QFuture<void> setRollsOver(bool rollsOver, const Uuid& categoryID);

  // The groups and rows as drawn now.
  const std::vector<EnvelopeGroup>& groups() const noexcept { return groups_; }
  bool groupsFoldNow() const noexcept { return fold_; }

  // Draws the page again now (it does so by itself once the event loop
  // turns after the scope or the app model changed).
  void refresh();

  kit::KitLabel* title() const noexcept { return title_; }
  kit::KitLabel* monthTitle() const noexcept { return monthTitle_; }
  QAbstractButton* previousButton() const noexcept { return previous_; }
  QAbstractButton* nextButton() const noexcept { return next_; }
  kit::PillButton* copyButton() const noexcept { return copy_; }
  kit::PillButton* moveButton() const noexcept { return move_; }
  HowItWorksButton* helpButton() const noexcept { return help_; }
  kit::BusyIndicator* busy() const noexcept { return busy_; }
  kit::EmptyState* emptyState() const noexcept { return empty_; }
  kit::KitLabel* failure() const noexcept { return failure_; }
  ToAssignCard* toAssignCard() const noexcept { return toAssign_; }
  MonthGoingCard* monthGoingCard() const noexcept { return monthGoing_; }
  OverspentToCoverNote* overspentNote() const noexcept { return overspent_; }
  kit::UnconvertibleNotice* unconvertibleNotice() const noexcept { return unconvertible_; }
  EnvelopeFilterRow* filterRow() const noexcept { return filterRow_; }
  EnvelopeList* envelopeList() const noexcept { return list_; }
  kit::KitLabel* emptyListText() const noexcept { return emptyList_; }
  GoalsSection* goalsSection() const noexcept { return goals_; }
  // The widget after `widget` in the page's column of the month; null for
  // the last one.
  QWidget* below(const QWidget* widget) const;

 signals:
  // A sheet state was set: present its sheet.
  void assignRequested(const coffer::BudgetCategoryState& state);
  void goalEditorRequested(const coffer::BudgetCategoryState& state);
  void coverRequested(const coffer::CoverRequest& request);
  void moveMoneyRequested();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* buildHeader();
  QWidget* buildMonth();
  void scheduleRefresh();
  void showList();
  void followWindowCommands();
  void present(QWidget* sheet);

  CofferStore& store_;
  BudgetScope& scope_;
  State state_ = State::loading;
  EnvelopeFilter show_ = EnvelopeFilter::all;
  std::string query_;
  std::set<std::string> open_;
  std::optional<BudgetCategoryState> assigning_;
  std::optional<BudgetCategoryState> settingGoalOn_;
  bool isMovingMoney_ = false;
  std::optional<CoverRequest> covering_;
  std::vector<EnvelopeGroup> groups_;
  bool fold_ = false;
  CoalescedCall refreshCall_{this, [this] { refresh(); }};
  QPointer<kit::SheetHost> sheet_;
  kit::FeedbackSink* feedback_ = nullptr;

  QScrollArea* scroll_ = nullptr;
  QVBoxLayout* monthColumn_ = nullptr;
  kit::KitLabel* title_ = nullptr;
  kit::KitLabel* monthTitle_ = nullptr;
  QAbstractButton* previous_ = nullptr;
  QAbstractButton* next_ = nullptr;
  QShortcut* previousKey_ = nullptr;
  QShortcut* nextKey_ = nullptr;
  kit::PillButton* copy_ = nullptr;
  kit::PillButton* move_ = nullptr;
  HowItWorksButton* help_ = nullptr;
  QWidget* loading_ = nullptr;
  kit::BusyIndicator* busy_ = nullptr;
  kit::EmptyState* empty_ = nullptr;
  kit::KitLabel* failure_ = nullptr;
  QWidget* month_ = nullptr;
  ToAssignCard* toAssign_ = nullptr;
  MonthGoingCard* monthGoing_ = nullptr;
  OverspentToCoverNote* overspent_ = nullptr;
  kit::UnconvertibleNotice* unconvertible_ = nullptr;
  EnvelopeFilterRow* filterRow_ = nullptr;
  kit::GlassCard* listCard_ = nullptr;
  EnvelopeList* list_ = nullptr;
  kit::KitLabel* emptyList_ = nullptr;
  GoalsSection* goals_ = nullptr;
};

// Gives the place "Budget" its page.
void addBudgetPlace(PlacePages& pages);

}  // namespace coffer
