// The exchange rates listed by pair: each pair's summary row folds open the
// pair's saved rates, newest first, and a link to the pair's page; and the
// searchable list of every pair ("All rates"). Pairs are worked out again
// from the app model's rates on every change; a pair stays open while the
// rates reload, since its rows are keyed by the pair's id.
#pragma once

#include <QWidget>
#include <set>
#include <string>
#include <vector>

#include "app/currencies/rate_pair_view.h"
#include "app/currencies/rate_rows.h"
#include "app/kit/feedback.h"
#include "core/money/rate_pairs.h"

class QLineEdit;

namespace coffer {

class CofferStore;
class RateFetchSetting;

namespace kit {
class Form;
class KitLabel;
}  // namespace kit

// The summary row of a pair and, while it is open, a row per point and the
// link to its page.
std::vector<RateRow> pairDisclosureRows(const RatePairs::Pair& pair, bool open,
                                        const CalendarDate& today);

// A list of pair disclosures; activating a summary folds it, activating the
// link pushes the pair's page.
class RatePairDisclosures : public RateRowsList {
  Q_OBJECT

 public:
  RatePairDisclosures(CofferStore& store, RateFetchSetting* fetching, RateNavigation navigation,
                      QWidget* parent = nullptr);

  void setPairs(std::vector<RatePairs::Pair> pairs);
  bool isOpen(const std::string& pairID) const { return open_.contains(pairID); }
  void setOpen(const std::string& pairID, bool open);
  // Pushes the pair's page.
  void openPage(const std::string& pairID);

 private:
  void showRows();

  CofferStore& store_;
  RateFetchSetting* fetching_;
  RateNavigation navigation_;
  std::vector<RatePairs::Pair> pairs_;
  std::set<std::string> open_;
};

class AllRatePairsView : public QWidget {
  Q_OBJECT

 public:
  AllRatePairsView(CofferStore& store, RateFetchSetting* fetching, RateNavigation navigation,
                   QWidget* parent = nullptr);

  static QString title();
  QLineEdit* searchField() const noexcept { return search_; }
  kit::KitLabel* noResults() const noexcept { return noResults_; }
  RatePairDisclosures* pairsList() const noexcept { return list_; }
  // The ids of the pairs listed now, in order.
  std::vector<std::string> shownPairs() const;

 private:
  void redraw();

  CofferStore& store_;
  kit::Form* form_;
  QLineEdit* search_;
  kit::KitLabel* noResults_;
  RatePairDisclosures* list_;
  std::vector<std::string> shown_;
};

}  // namespace coffer
