// The answer half of the Analyze screen: the count line, the tag line and
// the card of result rows, each row naming its group with how many
// observations it rests on and showing the chosen figure (or why it cannot
// be given). Pressing a row hands the question narrowed to the row's group
// to the screen's `showTransactions` and closes the screen. Drawn from the
// model's state; it keeps none of its own.
#pragma once

#include <QListView>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "app/kit/density_motion.h"
#include "app/reports/analysis_model.h"
#include "app/reports/analysis_results.h"
#include "core/search/transaction_filter.h"

namespace coffer {

namespace kit {
class Card;
class KitLabel;
class SectionLabel;
}  // namespace kit
namespace analysis_result_rows {
class Model;
}  // namespace analysis_result_rows

// The transactions behind a row: the question's filter narrowed to the
// row's group, and to its inner group in a two-level grouping.
TransactionFilter rowTransactions(const GroupedQuery& query, const GroupedRow& row);

// One row as drawn.
struct AnalysisResultLine {
  std::string id;  // the group key's id
  GroupedRow row;
  std::string name;
  std::string observations;
  AnalysisRowValue value;
  // Counts are drawn in the amount style.
  bool isCount = false;
  friend bool operator==(const AnalysisResultLine&, const AnalysisResultLine&) = default;
};

// The rows card's list, as tall as its rows (the screen scrolls). A click,
// or Return, Enter or Space on the current row, opens it.
class AnalysisResultRows final : public QListView {
  Q_OBJECT

 public:
  explicit AnalysisResultRows(kit::Density density, QWidget* parent = nullptr);

  void setLines(std::vector<AnalysisResultLine> lines);
  const std::vector<AnalysisResultLine>& lines() const;
  kit::Density density() const noexcept { return density_; }
  // The right column's first line as drawn where the list stands (masked
  // while amounts are hidden), and its caption.
  QString valueText(int row) const;
  QString captionText(int row) const;
  // What assistive technologies read for the row: name, observations, figure.
  QString spokenText(int row) const;
  // The row under a press not yet released, for its pressed look; -1.
  int pressedRow() const noexcept { return pressed_; }
  // The height of every row.
  int rowHeight() const;

  std::function<void(const GroupedRow&)> onOpen;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  kit::Density density_;
  analysis_result_rows::Model* model_;
  int pressed_ = -1;
};

class AnalysisResultsSection final : public QWidget {
  Q_OBJECT

 public:
  // `showTransactions` switches the window to the transactions with a
  // filter; `dismiss` closes the Analyze screen.
  AnalysisResultsSection(AnalysisModel& model,
                         std::function<void(TransactionFilter)> showTransactions,
                         std::function<void()> dismiss, kit::Density density = kit::kDefaultDensity,
                         QWidget* parent = nullptr);

  // The rows of the model, as drawn.
  static std::vector<AnalysisResultLine> linesOf(const AnalysisModel& model);

  // Hands the row's transactions to the window, then closes the screen.
  void openTransactions(const GroupedRow& row);

  kit::SectionLabel* countLine() const noexcept { return count_; }
  kit::KitLabel* tagLine() const noexcept { return tags_; }
  kit::Card* card() const noexcept { return card_; }
  AnalysisResultRows* rows() const noexcept { return rows_; }

 private:
  void refresh();

  AnalysisModel& model_;
  std::function<void(TransactionFilter)> showTransactions_;
  std::function<void()> dismiss_;
  kit::SectionLabel* count_;
  kit::KitLabel* tags_;
  kit::Card* card_;
  AnalysisResultRows* rows_;
};

}  // namespace coffer
