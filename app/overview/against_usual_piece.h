// The overview's piece of spending against the usual: a clear card titled
// "This month against the usual" holding the three categories whose
// spending this month lies furthest from their usual amount, each a row with
// the category's name, the signed difference (more than usual drawn as a
// problem) and a bar of the spending with a mark at the usual amount, all
// bars on one scale; a click on a row opens the category's transactions from
// the first of the month to today. A caption closes the column.
//
// Drawn from the category pace of the panel's figures: a busy indicator
// until they are loaded, "could not be worked out" once loaded without them.
// Placed by the piece routing for a piece of kind againstUsual.
#pragma once

#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/overview/piece_card.h"
#include "app/overview/piece_states.h"
#include "app/support/coalesced_call.h"
#include "core/dates/calendar_date.h"
#include "core/reports/month_figures.h"
#include "core/search/transaction_filter.h"

namespace coffer {

class CofferStore;
class Navigator;

namespace kit {
class BusyIndicator;
class KitLabel;
}  // namespace kit

class AgainstUsualPiece : public PieceCard {
  Q_OBJECT

 public:
  static constexpr std::size_t kShown = 3;

  struct Row {
    CategoryPace::Line line;
    Money usual;
    bool operator==(const Row&) const = default;
  };

  // The lines with an enough usual amount above zero, furthest from it first
  // (ties in the pace's order), at most three.
  static std::vector<Row> rows(const std::optional<CategoryPace>& pace);
  // The largest of spent and usual over the rows, at least 1.
  static std::int64_t widest(const std::vector<Row>& rows) noexcept;
  // Spent − usual, held at the int64 limits.
  static std::int64_t difference(const Row& row) noexcept;
  // The category's transactions from the first of today's month to today.
  static TransactionFilter filterFor(const Uuid& categoryID, const CalendarDate& today);

  // `store` and `navigator` outlive the piece.
  AgainstUsualPiece(CofferStore& store, Navigator& navigator, std::optional<CategoryPace> pace,
                    bool isLoaded, QWidget* parent = nullptr);

  void setFigures(std::optional<CategoryPace> pace, bool isLoaded);

  PieceState state() const noexcept { return state_; }
  const std::vector<Row>& shownRows() const noexcept { return rows_; }
  const std::vector<PieceRow*>& rowButtons() const noexcept { return buttons_; }
  kit::KitLabel* caption() const noexcept { return caption_; }
  kit::BusyIndicator* spinner() const noexcept { return spinner_; }
  kit::KitLabel* failedLabel() const noexcept { return failed_; }

  // Opens the category's transactions of this month so far.
  void openCategory(const Uuid& categoryID);
  // Draws again from the figures and the app model's names.
  void rebuild();

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  CofferStore& store_;
  Navigator& navigator_;
  std::optional<CategoryPace> pace_;
  bool isLoaded_;
  PieceState state_ = PieceState::loading;
  std::vector<Row> rows_;
  QWidget* holder_;
  QWidget* content_ = nullptr;
  std::vector<PieceRow*> buttons_;
  kit::KitLabel* caption_ = nullptr;
  kit::BusyIndicator* spinner_ = nullptr;
  kit::KitLabel* failed_ = nullptr;
  bool builtHidden_ = false;
  CoalescedCall rebuildCall_{this, [this] { rebuild(); }};
};

}  // namespace coffer
