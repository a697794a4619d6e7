// The Categories place: one kind at a time (spending or income) and how the
// month goes for it. As cards, the seven families that move most this month,
// each against a line at what is usual by this day, a tile that opens the
// list, and under the spending cards a strip of this month's income by
// category; as a list (or while searching), every family with its children
// and the archived categories. Its figures come from one load keyed on the
// app model's date and revision; a load replaced by a newer one stores
// nothing. The page writes nothing itself: the category sheets do.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/kit/popup_menu.h"
#include "app/kit/sheet_host.h"
#include "app/lists/category_month.h"
#include "app/support/keyed_task.h"
#include "core/categories/category.h"
#include "core/ledger/ledger_flow.h"
#include "core/reports/month_figures.h"

class QAbstractButton;
class QGridLayout;
class QLineEdit;

namespace coffer {

class CategoryFamilies;
class CofferStore;
class FamilyCard;
class Navigator;
class PlacePages;

namespace kit {
class AmountText;
class GlassCard;
class KitLabel;
class PillButton;
class SegmentedChoice;
}  // namespace kit

// The income strip's bar: one capsule per entry at its share of the total,
// never under 4 points wide; the first in the first series' colour.
class IncomeShareBar : public QWidget {
  Q_OBJECT

 public:
  explicit IncomeShareBar(QWidget* parent = nullptr);
  // Each entry's share of the total in ten-thousandths, in order.
  void setShares(std::vector<std::int64_t> shares);
  const std::vector<std::int64_t>& shares() const noexcept { return shares_; }
  // The capsules' widths at the bar's width now.
  std::vector<double> widths() const;

  static constexpr int kHeight = 8;
  static constexpr int kGap = 2;
  static constexpr double kLeast = 4;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<std::int64_t> shares_;
};

// The last cell of the card grid: a dashed tile that opens the list.
class ListTile : public QWidget {
  Q_OBJECT

 public:
  explicit ListTile(std::size_t count, QWidget* parent = nullptr);
  QAbstractButton* button() const noexcept { return button_; }
  static constexpr int kMinimumHeight = 180;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QAbstractButton* button_;
  kit::KitLabel* caption_ = nullptr;
};

class CategoriesPage : public QWidget {
  Q_OBJECT

 public:
  CategoriesPage(CofferStore& store, Navigator& navigator, QWidget* parent = nullptr);
  ~CategoriesPage() override;

  CategoryKind kind() const noexcept { return kind_; }
  void setKind(CategoryKind kind);
  bool asList() const noexcept { return asList_; }
  void setAsList(bool asList);
  QString query() const;
  void setQuery(const QString& query);
  const std::set<Uuid>& open() const noexcept { return open_; }

  const std::optional<CategoryPace>& pace() const noexcept { return pace_; }
  const std::map<Uuid, Money>& spent() const noexcept { return spent_; }
  const std::vector<CategorySpend>& earned() const noexcept { return earned_; }

  // What the page draws now.
  std::vector<FamilyFigure> figures() const;
  std::size_t countOfKind() const;
  QString subtitleText() const;
  // The list shows (in the list presentation, or while searching).
  bool showsList() const;

  // The actions.
  void showTransactions(const Uuid& categoryID);
  kit::SheetHost* edit(const Category& category);
  kit::SheetHost* create();
  kit::SheetHost* archive(const Category& category);
  std::vector<kit::MenuEntry> cardMenu(const Category& category);

  kit::KitLabel* title() const noexcept { return title_; }
  kit::KitLabel* subtitle() const noexcept { return subtitle_; }
  kit::SegmentedChoice* kindChoice() const noexcept { return kindChoice_; }
  kit::SegmentedChoice* presentationChoice() const noexcept { return presentation_; }
  QLineEdit* searchField() const noexcept { return search_; }
  kit::PillButton* newButton() const noexcept { return new_; }
  QWidget* cardsPane() const noexcept { return cards_; }
  const std::vector<FamilyCard*>& cards() const noexcept { return cardWidgets_; }
  ListTile* listTile() const noexcept { return tile_; }
  // Null while no empty text is shown.
  kit::KitLabel* emptyText() const noexcept { return empty_; }
  kit::GlassCard* incomeStrip() const noexcept { return strip_; }
  kit::KitLabel* incomeTitle() const noexcept { return incomeTitle_; }
  kit::KitLabel* incomeDetails() const noexcept { return incomeDetails_; }
  kit::AmountText* incomeTotal() const noexcept { return incomeTotal_; }
  IncomeShareBar* incomeBar() const noexcept { return incomeBar_; }
  CategoryFamilies* families() const noexcept { return families_; }
  kit::SheetHost* openSheet() const noexcept { return sheet_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool event(QEvent* event) override;

 private:
  std::string loadKey() const;
  void load(RunTicket ticket);
  void redraw();
  void redrawCards();
  void redrawIncome();
  kit::SheetHost* hold(kit::SheetHost* sheet);

  CofferStore& store_;
  Navigator& navigator_;
  CategoryKind kind_ = CategoryKind::expense;
  bool asList_ = false;
  std::set<Uuid> open_;
  std::optional<CategoryPace> pace_;
  std::map<Uuid, Money> spent_;
  std::vector<CategorySpend> earned_;
  KeyedTask<std::string> task_;
  // Set once the run that holds it is superseded or the page is left.
  std::shared_ptr<std::atomic<bool>> cancel_;
  QPointer<kit::SheetHost> sheet_;

  kit::KitLabel* title_ = nullptr;
  kit::KitLabel* subtitle_ = nullptr;
  kit::SegmentedChoice* kindChoice_ = nullptr;
  kit::SegmentedChoice* presentation_ = nullptr;
  QLineEdit* search_ = nullptr;
  kit::PillButton* new_ = nullptr;
  QWidget* cards_ = nullptr;
  QGridLayout* grid_ = nullptr;
  std::vector<FamilyCard*> cardWidgets_;
  ListTile* tile_ = nullptr;
  kit::KitLabel* empty_ = nullptr;
  kit::GlassCard* strip_ = nullptr;
  kit::KitLabel* incomeTitle_ = nullptr;
  kit::KitLabel* incomeDetails_ = nullptr;
  kit::AmountText* incomeTotal_ = nullptr;
  QWidget* incomeTotalSlot_ = nullptr;
  IncomeShareBar* incomeBar_ = nullptr;
  CategoryFamilies* families_ = nullptr;
};

// The Categories place of the main window.
void addCategoriesPlace(PlacePages& pages);

}  // namespace coffer
