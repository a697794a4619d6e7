// The page of the place "Debts": the loans and cards owed on, or with
// terms, each with its yearly interest and when it ends; above them one
// summary card per currency (what is owed, the interest still to pay) and
// one payoff plan per plan group. The terms are read again for every
// revision of the app model while the page shows; everything else is
// worked out here from the app model's balances, again after each read,
// each revision, each keystroke in an extra amount and each change of
// order. The page writes nothing: a debt opens its detail in a sheet.
#pragma once

#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/debts/debt_figures.h"
#include "app/debts/debt_rows.h"
#include "app/model/read_result.h"
#include "app/support/keyed_task.h"
#include "core/debts/payoff_plan.h"

class QScrollArea;
class QVBoxLayout;

namespace coffer {

class CofferStore;
class DebtDetailView;
class PayoffPlanPanel;
class PlacePages;

namespace kit {
class Card;
class KitLabel;
class SheetHost;
}  // namespace kit

class DebtsView : public QWidget {
  Q_OBJECT

 public:
  // loading and failed: no debt to list while the terms are read, or after
  // their read failed.
  enum class State { loading, failed, empty, full };

  explicit DebtsView(CofferStore& store, QWidget* parent = nullptr);
  ~DebtsView() override;

  State state() const;
  const std::vector<DebtTerms>& terms() const noexcept { return terms_; }
  // The months, from today's on, whose payment each debt has had.
  const DebtPaidMonths& paidMonths() const noexcept { return paid_; }
  const std::vector<AccountBalance>& listed() const noexcept { return listed_; }
  const std::vector<DebtSummary>& summaries() const noexcept { return summaries_; }
  const std::vector<PayoffPlan::Group>& plans() const noexcept { return plans_; }
  const std::unordered_map<Uuid, std::string>& details() const noexcept { return details_; }
  PayoffPlan::Strategy strategy() const noexcept { return strategy_; }
  const std::optional<AccountBalance>& openDebt() const noexcept { return open_; }
  int reads() const noexcept { return reads_; }
  QFuture<void> load() const { return load_; }

  void setStrategy(PayoffPlan::Strategy strategy);
  void setExtra(const CurrencyCode& currency, const std::string& text);
  // What a row does: opens the debt's detail.
  void open(const Uuid& accountID);
  kit::SheetHost* sheet() const;
  DebtDetailView* detail() const;

  kit::KitLabel* title() const noexcept { return title_; }
  kit::KitLabel* countLine() const noexcept { return count_; }
  kit::Card* stateCard() const noexcept { return stateCard_; }
  kit::KitLabel* stateTitle() const noexcept { return stateTitle_; }
  kit::KitLabel* stateText() const noexcept { return stateText_; }
  const std::vector<kit::Card*>& summaryCards() const noexcept { return summaryCards_; }
  const std::vector<PayoffPlanPanel*>& planPanels() const noexcept { return panels_; }
  DebtList* list() const noexcept { return list_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void read(RunTicket ticket);
  void recompute();
  void showStateCard(State state);
  void showSummaries();
  void showPlans();

  CofferStore& store_;
  std::vector<DebtTerms> terms_;
  DebtPaidMonths paid_;
  bool termsRead_ = false;
  bool readFailed_ = false;
  std::map<CurrencyCode, std::string, CurrencyCodeOrder> extraText_;
  PayoffPlan::Strategy strategy_ = PayoffPlan::Strategy::avalanche;
  // The app model's rates towards its base, made again for each revision.
  std::optional<RateTable> rateTable_;
  std::optional<std::int64_t> rateRevision_;
  // What the summaries and rows were worked out from.
  std::optional<std::int64_t> figuresRevision_;
  std::vector<DebtTerms> figuresTerms_;
  DebtPaidMonths figuresPaid_;
  std::vector<DebtLine> lines_;
  std::vector<AccountBalance> listed_;
  std::vector<DebtSummary> summaries_;
  std::vector<PayoffPlan::Group> plans_;
  std::unordered_map<Uuid, std::string> details_;
  std::optional<AccountBalance> open_;
  int reads_ = 0;
  QFuture<void> load_;
  KeyedTask<std::int64_t> task_;
  QPointer<kit::SheetHost> sheet_;
  std::optional<State> drawnState_;
  std::optional<std::vector<DebtSummary>> shownSummaries_;

  QScrollArea* scroll_ = nullptr;
  QVBoxLayout* body_ = nullptr;
  QWidget* full_ = nullptr;
  QVBoxLayout* summaryColumn_ = nullptr;
  QVBoxLayout* planColumn_ = nullptr;
  kit::KitLabel* title_ = nullptr;
  kit::KitLabel* count_ = nullptr;
  kit::Card* stateCard_ = nullptr;
  kit::KitLabel* stateTitle_ = nullptr;
  kit::KitLabel* stateText_ = nullptr;
  std::vector<kit::Card*> summaryCards_;
  std::vector<kit::Card*> planCards_;
  std::vector<PayoffPlanPanel*> panels_;
  DebtList* list_ = nullptr;
};

// Gives the place "Debts" its page.
void addDebtsPlace(PlacePages& pages);

}  // namespace coffer
