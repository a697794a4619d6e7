// The page of the place "Investments": a heading with the page's actions,
// one summary card per currency of the portfolio, and the holdings listed
// under the account that holds them, positions sold off gathered last
// under "Sold". The investment data is read again for every revision of
// the app model while the page shows; the holdings are worked out from it
// here. The page writes nothing: every change is made in a sheet, which
// the page opens through its one sheet slot.
//
// A read that fails keeps what the page showed; with nothing shown yet the
// page says the read failed. Holdings that cannot be valued (a figure
// beyond the int64 range) keep the previous figures under a note saying
// so, never an empty portfolio.
#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/investments/investment_sheet.h"
#include "app/model/coffer_store.h"
#include "app/support/keyed_task.h"
#include "core/investments/portfolio.h"
#include "core/investments/portfolio_summary.h"

class QScrollArea;
class QVBoxLayout;

namespace coffer {

class CofferStore;
class HoldingList;
class PlacePages;
class PortfolioSummaryCard;

namespace kit {
class Card;
class KitLabel;
class PillButton;
class SheetHost;
}  // namespace kit

class InvestmentsView : public QWidget {
  Q_OBJECT

 public:
  enum class State { loading, failed, empty, full };

  // An account group of the list: its title and its holdings.
  struct Group {
    std::string title;
    std::vector<Holding> holdings;
    bool operator==(const Group&) const = default;
  };

  explicit InvestmentsView(CofferStore& store, QWidget* parent = nullptr);
  ~InvestmentsView() override;

  // The held holdings under the accounts that hold them, in the order of
  // `accounts` (holdings of other accounts in no group), then "Sold".
  static std::vector<Group> groups(const std::vector<Holding>& holdings,
                                   const std::vector<Account>& accounts);
  // How many holdings are held.
  static std::int64_t heldCount(const std::vector<Holding>& holdings);

  State state() const noexcept { return state_; }
  const std::optional<InvestmentData>& data() const noexcept { return data_; }
  const std::vector<Holding>& holdings() const noexcept { return holdings_; }
  // Whether the last data read could not be valued.
  bool valuationFailed() const noexcept { return valuationFailed_; }
  const std::optional<InvestmentSheet>& sheet() const noexcept { return sheet_; }
  kit::SheetHost* sheetHost() const;
  // How many times the data was read, and the read in progress or the last.
  int reads() const noexcept { return reads_; }
  QFuture<void> load() const { return load_; }

  // Sets the sheet slot and presents the sheet's view.
  void setSheet(InvestmentSheet sheet);
  // The actions of the buttons and rows.
  void buy();
  void sell();
  void dividend();
  void newInvestment();
  void updatePrices();
  void openHolding(const std::string& holdingID);

  kit::KitLabel* title() const noexcept { return title_; }
  kit::KitLabel* countLine() const noexcept { return count_; }
  kit::PillButton* sellButton() const noexcept { return sell_; }
  kit::PillButton* dividendButton() const noexcept { return dividend_; }
  kit::PillButton* newInvestmentButton() const noexcept { return newInvestment_; }
  kit::PillButton* updatePricesButton() const noexcept { return updatePrices_; }
  kit::PillButton* buyButton() const noexcept { return buy_; }
  // The card of the loading, failed and empty states; null when full.
  kit::Card* stateCard() const noexcept { return stateCard_; }
  kit::KitLabel* stateText() const noexcept { return stateText_; }
  QAbstractButton* recordPurchaseButton() const noexcept { return recordPurchase_; }
  // The note over kept figures that could not be valued again.
  kit::Card* valuationNote() const noexcept { return valuationNote_; }
  const std::vector<PortfolioSummaryCard*>& summaryCards() const noexcept { return cards_; }
  const std::vector<kit::KitLabel*>& groupTitles() const noexcept { return groupTitles_; }
  const std::vector<HoldingList*>& groupLists() const noexcept { return groupLists_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void loadData(RunTicket ticket);
  void take(InvestmentData data);
  void refresh();
  void showStateCard(State state);
  void showSummaries();
  void showGroups();
  void sheetClosed();

  CofferStore& store_;
  State state_ = State::loading;
  std::optional<InvestmentData> data_;
  std::vector<Holding> holdings_;
  std::vector<PortfolioSummary> summaries_;
  bool readFailed_ = false;
  bool valuationFailed_ = false;
  std::optional<InvestmentSheet> sheet_;
  QPointer<kit::SheetHost> sheetHost_;
  int reads_ = 0;
  QFuture<void> load_;
  KeyedTask<std::int64_t> loadTask_;

  std::optional<State> drawnState_;
  std::optional<std::vector<PortfolioSummary>> shownSummaries_;
  std::optional<std::vector<Group>> shownGroups_;

  QScrollArea* scroll_ = nullptr;
  QVBoxLayout* body_ = nullptr;
  QWidget* full_ = nullptr;
  QVBoxLayout* summaryColumn_ = nullptr;
  QVBoxLayout* groupColumn_ = nullptr;
  kit::KitLabel* title_ = nullptr;
  kit::KitLabel* count_ = nullptr;
  kit::PillButton* sell_ = nullptr;
  kit::PillButton* dividend_ = nullptr;
  kit::PillButton* newInvestment_ = nullptr;
  kit::PillButton* updatePrices_ = nullptr;
  kit::PillButton* buy_ = nullptr;
  kit::Card* stateCard_ = nullptr;
  kit::KitLabel* stateText_ = nullptr;
  QAbstractButton* recordPurchase_ = nullptr;
  kit::Card* valuationNote_ = nullptr;
  std::vector<PortfolioSummaryCard*> cards_;
  std::vector<kit::KitLabel*> groupTitles_;
  std::vector<HoldingList*> groupLists_;
};

// Gives the place "Investments" its page.
void addInvestmentsPlace(PlacePages& pages);

}  // namespace coffer
