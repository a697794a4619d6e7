// The Payees place: above the list of payees, the three payees where the
// user spends most over the whole ledger, each on a card with the rhythm of
// the visits, and the four products whose median price moved most over the
// last three months in scanned receipts. Both come from two grouped
// questions asked one after the other at each revision; a run replaced by a
// newer one stores nothing. A card's "See visits" opens the ledger on that
// payee's transactions.
#pragma once

#include <QString>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/support/keyed_task.h"
#include "services/reports/grouped_statistics.h"

class QHBoxLayout;

namespace coffer {

class CofferStore;
class Navigator;
class PayeeCard;
class PayeeListView;
class PlacePages;
class PriceMover;

namespace kit {
class KitLabel;
}

namespace payee_cards {

inline constexpr std::size_t kTopPayees = 3;
inline constexpr std::size_t kMovers = 4;

// The two questions of a load.
GroupedQuery payeeQuery(const CurrencyCode& currency, const CalendarDate& today);
GroupedQuery priceQuery(const CurrencyCode& currency, const CalendarDate& today);
// The largest totals first (stable), at most three.
std::vector<GroupedRow> topPayees(std::vector<GroupedRow> rows);
// The measured changes, the largest magnitude first (stable), at most four.
std::vector<GroupedRow> priceMovers(std::vector<GroupedRow> rows);
// "N in total", and " · The N where you spend most" while cards show.
QString payeesSubtitle(std::size_t payees, std::size_t top);
// The ledger's filter of a payee's transactions; none for a row that names
// no payee ("-").
std::optional<TransactionFilter> visitsFilter(const GroupedRow& row);

}  // namespace payee_cards

class PayeesPage : public QWidget {
  Q_OBJECT

 public:
  PayeesPage(CofferStore& store, Navigator& navigator, QWidget* parent = nullptr);
  ~PayeesPage() override;

  const std::vector<GroupedRow>& top() const noexcept { return top_; }
  const std::vector<GroupedRow>& movers() const noexcept { return movers_; }
  QString subtitleText() const;
  // Both questions of the latest run have answered.
  bool isAnswered() const noexcept { return answered_; }
  void showVisits(const GroupedRow& row);

  kit::KitLabel* subtitle() const noexcept { return subtitle_; }
  const std::vector<PayeeCard*>& cards() const noexcept { return cards_; }
  const std::vector<PriceMover*>& moverCards() const noexcept { return moverCards_; }
  QWidget* moversSection() const noexcept { return moversSection_; }
  PayeeListView* list() const noexcept { return list_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void load(RunTicket ticket);
  void redraw();

  CofferStore& store_;
  Navigator& navigator_;
  std::vector<GroupedRow> top_;
  std::vector<GroupedRow> movers_;
  KeyedTask<std::int64_t> task_;
  std::shared_ptr<std::atomic<bool>> cancel_;
  bool answered_ = false;

  kit::KitLabel* subtitle_ = nullptr;
  QWidget* cardsRow_ = nullptr;
  std::vector<PayeeCard*> cards_;
  QWidget* moversSection_ = nullptr;
  QHBoxLayout* moversRow_ = nullptr;
  std::vector<PriceMover*> moverCards_;
  PayeeListView* list_ = nullptr;
};

// The Payees place of the main window.
void addPayeesPlace(PlacePages& pages);

}  // namespace coffer
