// The lower half of the budget month: the filter row (three chips with
// their counts and the category search) and the list of the month's
// envelopes grouped under their parent categories, each group folding
// while there are two or more groups and no search. What shows, how it is
// grouped and what a row's menu offers are worked out without a widget; the
// list is one flat model of group and envelope rows painted by
// EnvelopeRowDelegate, as tall as its rows (the page scrolls).
#pragma once

#include <QListView>
#include <QPersistentModelIndex>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/budget/envelope_rows.h"
#include "app/kit/keyed_list_model.h"
#include "app/kit/popup_menu.h"
#include "core/budget/budget_month.h"
#include "core/categories/category.h"

class QLineEdit;

namespace coffer {

class CofferStore;

namespace kit {
class KitLabel;
class PillButton;
}  // namespace kit

enum class EnvelopeFilter { all, over, unassigned };
inline constexpr std::array<EnvelopeFilter, 3> envelopeFilterAllCases = {
    EnvelopeFilter::all, EnvelopeFilter::over, EnvelopeFilter::unassigned};

// Whether the filter keeps a state: over, its available amount below zero;
// unassigned, nothing assigned this month (carried-over money aside).
bool keeps(EnvelopeFilter filter, const BudgetCategoryState& state);

// The chips' numbers over the states that are not archived, whatever the
// filter and the search.
struct EnvelopeCounts {
  std::int64_t all = 0, over = 0, unassigned = 0;
  friend bool operator==(const EnvelopeCounts&, const EnvelopeCounts&) = default;
};
EnvelopeCounts envelopeCounts(const std::vector<BudgetCategoryState>& states);
// "All · 3", "Over · 1", "Unassigned · 0" in the interface language.
std::string chipText(EnvelopeFilter filter, const EnvelopeCounts& counts);

// What the groups are made from.
struct EnvelopeGrouping {
  const std::vector<Category>* categories = nullptr;
  const std::vector<Category>* archivedCategories = nullptr;
  const std::unordered_map<Uuid, std::string>* names = nullptr;
};
EnvelopeGrouping groupingOf(const CofferStore& store);

// The groups of the states that show: not archived, kept by the filter and,
// with a search text, whose name holds it ignoring case and accents. A
// state's group is its parent's id (archived parents included), or the
// empty id for top-level categories and those the app model does not list;
// groups come in the order their first state is met, titled with the
// parent's name or "Other categories".
std::vector<EnvelopeGroup> envelopeGroups(const std::vector<BudgetCategoryState>& states,
                                          const EnvelopeGrouping& grouping, EnvelopeFilter filter,
                                          const std::string& query);
// Two or more groups and no search text at all.
bool groupsFold(const std::vector<EnvelopeGroup>& groups, const std::string& query);

// What an envelope's menu does.
struct EnvelopeActions {
  std::function<void(const BudgetCategoryState&)> assign;
  std::function<void(const Uuid&)> cover;
  std::function<void(const BudgetCategoryState&)> setGoal;
  std::function<void(bool rollsOver, const Uuid&)> setRollsOver;
};
// "Assign"; "Cover from another category" while overspent; "Set a goal" or
// "Edit goal"; "Carry leftover to next month" or "Stop carrying leftover
// over".
std::vector<kit::MenuEntry> envelopeMenu(const BudgetCategoryState& state, bool hasGoal,
                                         const EnvelopeActions& actions);

// The list's rows: for folding groups each group's row, then its envelopes
// while it is open (indented); otherwise every envelope, not indented.
std::vector<EnvelopeListRow> envelopeListRows(const std::vector<EnvelopeGroup>& groups, bool fold,
                                              const std::set<std::string>& open,
                                              const std::unordered_map<Uuid, std::string>& symbols);

class EnvelopeListModel : public kit::KeyedListModel, public EnvelopeRowSource {
  Q_OBJECT

 public:
  using KeyedListModel::KeyedListModel;

  void setRows(std::vector<EnvelopeListRow> rows);
  const std::vector<EnvelopeListRow>& rows() const noexcept { return rows_; }
  const EnvelopeListRow& envelopeRow(int row) const override;
  void setHidesAmounts(bool hidden);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  // Display: the name or title; accessible text: the row read out (name,
  // "over", the amounts or "Hidden"; a group's count and "Open"/"Folded").
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<EnvelopeListRow> rows_;
  bool hidesAmounts_ = false;
};

// The list: a click or Return, Enter or Space on a group row toggles it,
// on an envelope row assigns; the context menu (the right button, the Menu
// key or Shift+F10) shows the envelope's menu.
class EnvelopeList : public QListView {
  Q_OBJECT

 public:
  using Toggle = std::function<void(const std::string& groupID)>;
  using Menu = std::function<std::vector<kit::MenuEntry>(const BudgetCategoryState&)>;

  EnvelopeList(Toggle toggle, std::function<void(const BudgetCategoryState&)> assign, Menu menu,
               QWidget* parent = nullptr);

  void setRows(std::vector<EnvelopeListRow> rows);
  EnvelopeListModel& rows() const noexcept { return *model_; }
  EnvelopeRowDelegate& painter() const noexcept { return *delegate_; }
  void setMenuPresenter(kit::MenuPresenter& presenter) noexcept { presenter_ = &presenter; }
  // Acts on a row as a click does.
  void activate(int row);
  // The envelope menu of a row; empty for a group row.
  std::vector<kit::MenuEntry> menuOf(int row) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  bool event(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // `fromKeyboard`: a key opened it, so it starts on its first item.
  void showMenu(int row, const QPoint& global, bool fromKeyboard);

  EnvelopeListModel* model_;
  EnvelopeRowDelegate* delegate_;
  Toggle toggle_;
  std::function<void(const BudgetCategoryState&)> assign_;
  Menu menu_;
  kit::MenuPresenter* presenter_;
};

// The chips and the search field above the list.
class EnvelopeFilterRow : public QWidget {
  Q_OBJECT

 public:
  explicit EnvelopeFilterRow(QWidget* parent = nullptr);

  void setCounts(const EnvelopeCounts& counts);
  void setFilter(EnvelopeFilter filter);
  kit::PillButton* chip(EnvelopeFilter filter) const;
  QLineEdit* search() const noexcept { return search_; }

 signals:
  void filterChosen(coffer::EnvelopeFilter filter);
  void queryEdited(const QString& query);

 private:
  std::array<kit::PillButton*, 3> chips_{};
  QLineEdit* search_;
  EnvelopeCounts counts_;
  EnvelopeFilter filter_ = EnvelopeFilter::all;
};

}  // namespace coffer
