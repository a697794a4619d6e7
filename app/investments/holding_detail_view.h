// The page of one holding (one security held in one account), in a sheet
// of its own: what it is worth, the figures of the position, the typed
// prices of the security, the trades of the holding, and the actions that
// add trades and prices, edit the security or delete it. The investment
// data is read again at every revision of the app model while the page
// shows; the holdings are worked out from it here and the page's holding
// picked out by its id. A load that finds no such holding closes the page
// (its security or its last trades went away).
//
// A read that fails keeps what the page showed; with nothing shown yet the
// page says the read failed. Holdings that cannot be worked out (a figure
// beyond the int64 range) show that failure, never a closed page. The
// page's sheets (the trade, price and security editors) open over it.
#pragma once

#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "app/investments/investment_sheet.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/sheet_host.h"
#include "app/model/coffer_store.h"
#include "app/support/keyed_task.h"
#include "core/investments/portfolio.h"

class QVBoxLayout;

namespace coffer {

namespace kit {
class Form;
class KitLabel;
class PillButton;
class RowButton;
class SheetStack;
}  // namespace kit

class HoldingDetailView : public QWidget {
  Q_OBJECT

 public:
  enum class State { loading, failed, shown };

  HoldingDetailView(CofferStore& store, std::string holdingID, QWidget* parent = nullptr);
  ~HoldingDetailView() override;

  // The account's and the security's ids read from the holding id's first
  // and last 36 characters; none when they do not parse.
  static std::optional<Uuid> accountIDOf(const std::string& holdingID);
  static std::optional<Uuid> securityIDOf(const std::string& holdingID);
  // The holding's trades and the security's prices, newest first, the
  // data's order kept within a date.
  static std::vector<Trade> tradesOf(const std::string& holdingID, const InvestmentData& data);
  static std::vector<SecurityPrice> pricesOf(const std::string& holdingID,
                                             const InvestmentData& data);
  // What one unit cost on average; none with nothing held or beyond int64.
  static std::optional<UnitPrice> averageCost(const Holding& holding);
  // Unrealised + realised gains + dividends; none without an unrealised
  // gain or beyond int64.
  static std::optional<Money> totalReturn(const Holding& holding);
  // How many of the newest prices are listed.
  static constexpr std::size_t kListedPrices = 6;

  const std::string& holdingID() const noexcept { return holdingID_; }
  State state() const noexcept { return state_; }
  const std::optional<InvestmentData>& data() const noexcept { return data_; }
  const std::optional<Holding>& holding() const noexcept { return holding_; }
  const std::optional<InvestmentSheet>& sheet() const noexcept { return sheet_; }
  kit::SheetHost* sheetHost() const;
  int reads() const noexcept { return reads_; }
  QFuture<void> load() const { return load_; }

  kit::SheetStack* stack() const noexcept { return stack_; }
  kit::Form* form() const noexcept { return form_; }
  kit::PillButton* doneButton() const noexcept { return done_; }
  // The sentence of the failed state; null otherwise.
  kit::KitLabel* stateText() const noexcept { return stateText_; }
  // The labels of the Position rows shown, in order, and their values'
  // texts (the amounts' as drawn).
  const std::vector<kit::KitLabel*>& positionLabels() const noexcept { return positionLabels_; }
  kit::KitLabel* kindLine() const noexcept { return kindLine_; }
  kit::KitLabel* valuedAt() const noexcept { return valuedAt_; }
  kit::RowButton* addPriceButton() const noexcept { return addPrice_; }
  const std::vector<kit::RowButton*>& priceButtons() const noexcept { return priceButtons_; }
  const std::vector<kit::RowButton*>& tradeButtons() const noexcept { return tradeButtons_; }
  kit::RowButton* buyMoreButton() const noexcept { return buyMore_; }
  kit::RowButton* sellButton() const noexcept { return sell_; }
  kit::RowButton* dividendButton() const noexcept { return dividend_; }
  kit::RowButton* editButton() const noexcept { return edit_; }
  kit::RowButton* deleteButton() const noexcept { return delete_; }
  kit::DestructiveConfirmation* deleteConfirmation() const { return confirmation_; }

  // Sets the sheet slot and presents the sheet's view over the page.
  void setSheet(InvestmentSheet sheet);
  // Opens the confirmation of "Delete investment".
  void askToDelete();
  // Deletes the security with everything it wrote, then closes the page
  // whether or not it was deleted.
  QFuture<void> deleteSecurity();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void loadData(RunTicket ticket);
  void take(InvestmentData data);
  void rebuild();
  void buildHoldingSections(const Holding& holding);

  CofferStore& store_;
  std::string holdingID_;
  State state_ = State::loading;
  std::optional<InvestmentData> data_;
  std::optional<Holding> holding_;
  bool readFailed_ = false;
  bool valuationFailed_ = false;
  std::optional<InvestmentSheet> sheet_;
  QPointer<kit::SheetHost> sheetHost_;
  int reads_ = 0;
  bool closing_ = false;
  QFuture<void> load_;
  KeyedTask<std::int64_t> loadTask_;

  kit::SheetStack* stack_ = nullptr;
  QVBoxLayout* holder_ = nullptr;
  kit::Form* form_ = nullptr;
  kit::PillButton* done_ = nullptr;
  kit::KitLabel* stateText_ = nullptr;
  kit::KitLabel* kindLine_ = nullptr;
  kit::KitLabel* valuedAt_ = nullptr;
  std::vector<kit::KitLabel*> positionLabels_;
  kit::RowButton* addPrice_ = nullptr;
  std::vector<kit::RowButton*> priceButtons_;
  std::vector<kit::RowButton*> tradeButtons_;
  kit::RowButton* buyMore_ = nullptr;
  kit::RowButton* sell_ = nullptr;
  kit::RowButton* dividend_ = nullptr;
  kit::RowButton* edit_ = nullptr;
  kit::RowButton* delete_ = nullptr;
  QPointer<kit::DestructiveConfirmation> confirmation_;
};

}  // namespace coffer
