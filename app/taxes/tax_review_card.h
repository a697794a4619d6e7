// The card "Before you file": for one filing period of the year on show,
// chosen in the card, what the tax model finds worth a look among the
// period's transactions, one row each, with an action where one helps
// ("Decide" makes an income category count, "See them" lists the
// transactions concerned in the ledger).
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/kit/card.h"
#include "core/dates/calendar_date.h"
#include "core/search/transaction_filter.h"
#include "core/support/uuid.h"
#include "core/taxes/tax.h"
#include "core/taxes/tax_year.h"

namespace coffer {

class CofferStore;
class Navigator;

namespace kit {
class ChoiceMenu;
class KitLabel;
class PillButton;
}  // namespace kit

// The number of the last period that ended before `today` (a period ending
// today has not), or 1 when none has.
std::int64_t taxReviewStartPeriod(const TaxYear& year, const CalendarDate& today);
// The issue's sentence; `categoryName` is that of an income not counted.
std::string taxReviewSentence(const TaxReviewIssue& issue, const std::string& categoryName,
                              bool hidesAmounts);
// The period's months in the issue's categories (pending ones only for a
// pending issue).
TransactionFilter taxReviewFilter(const TaxYear& year, std::int64_t period,
                                  const TaxReviewIssue& issue);

class TaxReviewCard : public kit::Card {
  Q_OBJECT

 public:
  // `count` makes a category count for taxes; `chose` is told each period
  // chosen, so that a card made again opens on it. `navigator` may be null.
  TaxReviewCard(CofferStore& store, TaxYear year, std::int64_t period, Navigator* navigator,
                bool hidesAmounts, std::function<void(Uuid)> count,
                std::function<void(std::int64_t)> chose, QWidget* parent = nullptr);

  // The chosen period's number, held to the year's periods.
  std::int64_t period() const noexcept { return period_; }
  void choosePeriod(std::int64_t period);
  // None until the first read has answered.
  const std::optional<std::vector<TaxReviewIssue>>& issues() const noexcept { return issues_; }
  bool failed() const noexcept { return failed_; }

  kit::ChoiceMenu* periodMenu() const noexcept { return menu_; }
  // Each issue's sentence and button (null where the row has none).
  struct Row {
    kit::KitLabel* sentence;
    kit::PillButton* button;
  };
  const std::vector<Row>& rows() const noexcept { return rows_; }
  kit::KitLabel* note() const noexcept { return note_; }

 private:
  void read();
  void rebuildRows();
  void seeThem(const TaxReviewIssue& issue);
  const TaxYear::Period& chosen() const;

  CofferStore& store_;
  TaxYear year_;
  std::int64_t period_;
  QPointer<Navigator> navigator_;
  bool hidesAmounts_;
  std::function<void(Uuid)> count_;
  std::function<void(std::int64_t)> chose_;
  std::optional<std::vector<TaxReviewIssue>> issues_;
  bool failed_ = false;
  int reads_ = 0;

  kit::ChoiceMenu* menu_ = nullptr;
  QWidget* rowsHost_ = nullptr;
  kit::KitLabel* note_ = nullptr;
  std::vector<Row> rows_;
};

}  // namespace coffer
