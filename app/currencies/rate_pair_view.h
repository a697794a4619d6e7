// The page of one currency pair: the rate that applies today and the rule
// that picks it, a chart of its history, the history itself (each rate
// edited or deleted from its row), a rate added for another day, and the
// whole pair deleted in one write. The page keeps no copy of the rates: it
// draws again from the app model's rates on every change, and a pair that
// is gone shows "No rates for this pair".
#pragma once

#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/kit/destructive_confirmation.h"
#include "app/kit/feedback.h"
#include "app/kit/popup_menu.h"
#include "app/kit/sheet_host.h"
#include "core/money/exchange_rate.h"
#include "core/money/rate_pairs.h"

class QChartView;

namespace coffer {

class CofferStore;
class RateFetchSetting;
class RateRowsList;
struct RateRow;

namespace kit {
class DestructiveConfirmation;
class Form;
class FormSection;
class KitLabel;
class RowButton;
class SheetHost;
}  // namespace kit

// How a page is put over the screen that shows it, and taken off again.
struct RateNavigation {
  std::function<void(QWidget* page, const QString& title)> push;
  std::function<void()> pop;
};

class RatePairView : public QWidget {
  Q_OBJECT

 public:
  RatePairView(CofferStore& store, std::string pairID, RateFetchSetting* fetching,
               RateNavigation navigation, kit::FeedbackSink* feedback = nullptr,
               QWidget* parent = nullptr);

  // The pair as the app model's rates make it now; none when it is gone.
  const std::optional<RatePairs::Pair>& pair() const noexcept { return pair_; }
  // "Base / quote", empty while the pair is gone.
  QString title() const;

  kit::Form* form() const noexcept { return form_; }
  QWidget* notFoundView() const noexcept { return notFound_; }
  kit::KitLabel* currentLine() const noexcept { return current_; }
  kit::KitLabel* currentDetail() const noexcept { return currentDetail_; }
  kit::KitLabel* staleNote() const noexcept { return stale_; }
  kit::FormSection* chartSection() const noexcept { return chartSection_; }
  QChartView* chart() const noexcept { return chart_; }
  RateRowsList* history() const noexcept { return history_; }
  kit::RowButton* addButton() const noexcept { return add_; }
  kit::RowButton* deletePairButton() const noexcept { return deletePair_; }

  // The row actions: its menu's entries ("Edit", "Delete"), and each action.
  std::vector<kit::MenuEntry> historyMenu(const FXRate& rate);
  void editRate(const FXRate& rate);
  void askToDeleteRate(const FXRate& rate);
  void addRate();
  void askToDeletePair();
  // What the confirmations do when confirmed.
  QFuture<void> deleteRate(const FXRate& rate);
  QFuture<void> deletePairRates(std::vector<FXRate> rates);

  // The sheets and confirmations while they are open.
  kit::SheetHost* editSheet() const { return editing_; }
  kit::SheetHost* addSheet() const { return adding_; }
  kit::DestructiveConfirmation* rateConfirmation() const { return deleting_; }
  kit::DestructiveConfirmation* pairConfirmation() const { return deletingPair_; }

 private:
  void redraw();
  void drawChart();
  kit::SheetHost* present(QWidget* sheet);

  CofferStore& store_;
  std::string pairID_;
  RateFetchSetting* fetching_;
  RateNavigation navigation_;
  kit::FeedbackSink* feedback_;
  std::optional<RatePairs::Pair> pair_;
  bool deletingPairNow_ = false;

  kit::Form* form_;
  QWidget* notFound_;
  kit::KitLabel* current_;
  kit::KitLabel* currentDetail_;
  kit::KitLabel* stale_;
  kit::FormSection* chartSection_;
  QChartView* chart_;
  RateRowsList* history_;
  kit::RowButton* add_;
  kit::RowButton* deletePair_;
  QPointer<kit::SheetHost> editing_;
  QPointer<kit::SheetHost> adding_;
  QPointer<kit::DestructiveConfirmation> deleting_;
  QPointer<kit::DestructiveConfirmation> deletingPair_;
};

}  // namespace coffer
