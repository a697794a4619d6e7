// The goals of the budget month: the categories with a goal, each with how
// its goal stands this month, and a menu "Add a goal" of the others; and the
// line that says how much of the money left to assign has to cover the
// categories that went over. Both read their inputs and the app model's
// goals on every redraw and change nothing: picking a category hands it to
// `onOpen` (the page opens the goal editor on it).
#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/kit/density_motion.h"
#include "app/model/budget_scope.h"
#include "app/support/coalesced_call.h"
#include "core/budget/budget_month.h"

class QVBoxLayout;

namespace coffer {

class CofferStore;

namespace kit {
class Card;
class KitLabel;
class PopUpMenuButton;
class RowButton;
}  // namespace kit

class GoalsSection : public QWidget {
  Q_OBJECT

 public:
  using OnOpen = std::function<void(const BudgetCategoryState&)>;

  GoalsSection(CofferStore& store, OnOpen onOpen, QWidget* parent = nullptr);

  // The summary's states with a goal, and the others, each in summary order.
  static std::vector<BudgetCategoryState> withGoals(const CofferStore& store,
                                                    const BudgetMonthSummary& budget);
  static std::vector<BudgetCategoryState> withoutGoals(const CofferStore& store,
                                                       const BudgetMonthSummary& budget);
  // The name the app model knows, else "Category".
  static std::string shownName(const CofferStore& store, const Uuid& categoryID);

  void setBudget(const BudgetMonthSummary& budget, const BudgetScope::ProgressMap& progress);
  void setDensity(kit::Density density);
  // Draws again from the inputs held and the app model's goals.
  void refresh();

  // What the section shows now.
  kit::PopUpMenuButton* addMenu() const noexcept { return addMenu_; }
  kit::KitLabel* hint() const noexcept { return hint_; }
  kit::Card* card() const noexcept { return card_; }
  const std::vector<kit::RowButton*>& rows() const noexcept { return rows_; }
  // The status label of each row; null for a row without progress.
  const std::vector<kit::KitLabel*>& statuses() const noexcept { return statuses_; }
  // The symbol of each row's status; empty without progress.
  const std::vector<std::string>& statusSymbols() const noexcept { return statusSymbols_; }
  QVBoxLayout* rowsLayout() const noexcept { return rowsLayout_; }

 protected:
  bool event(QEvent* event) override;

 private:
  CofferStore& store_;
  OnOpen onOpen_;
  std::optional<BudgetMonthSummary> budget_;
  BudgetScope::ProgressMap progress_;
  kit::Density density_ = kit::kDefaultDensity;
  kit::PopUpMenuButton* addMenu_ = nullptr;
  QVBoxLayout* body_ = nullptr;
  kit::KitLabel* hint_ = nullptr;
  kit::Card* card_ = nullptr;
  QVBoxLayout* rowsLayout_ = nullptr;
  std::vector<kit::RowButton*> rows_;
  std::vector<kit::KitLabel*> statuses_;
  std::vector<std::string> statusSymbols_;
  // A change of the hidden flag redraws once the figures' refresh is over
  // (it walks the widgets a redraw would delete).
  CoalescedCall refreshCall_{this, [this] { refresh(); }};
};

// "Of this, €100.00 has to cover the categories that went over.": shown only
// while something is overspent and something is left to assign.
class OverspentToCoverNote : public QWidget {
  Q_OBJECT

 public:
  explicit OverspentToCoverNote(QWidget* parent = nullptr);

  // The note's text; none when it is not shown.
  static std::optional<std::string> text(const BudgetMonthSummary& budget, bool hidesAmounts);

  void setBudget(const BudgetMonthSummary& budget);
  kit::KitLabel* label() const noexcept { return label_; }

 protected:
  bool event(QEvent* event) override;

 private:
  void showText();

  std::optional<BudgetMonthSummary> budget_;
  kit::KitLabel* label_;
};

}  // namespace coffer
