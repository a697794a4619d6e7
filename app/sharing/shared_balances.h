// The pieces that draw what people owe: the totals card of one currency and
// the list of people (its model, row painter and view). Figures are
// magnitudes; words give the direction.
#pragma once

#include <QListView>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "app/kit/card.h"
#include "app/kit/keyed_list_model.h"
#include "app/kit/tile_list.h"
#include "app/model/coffer_store.h"
#include "app/sharing/shared_balance_texts.h"

namespace coffer {

namespace kit {
class AmountText;
class KitLabel;
}  // namespace kit

// The headline over the net figure, and what is owed each way beside it.
class SharedTotalsCard : public kit::Card {
  Q_OBJECT

 public:
  explicit SharedTotalsCard(StoreSharing::SharedTotals totals, QWidget* parent = nullptr);

  const StoreSharing::SharedTotals& totals() const noexcept { return totals_; }
  kit::KitLabel* headline() const noexcept { return headline_; }
  kit::AmountText* netFigure() const noexcept { return net_; }
  kit::KitLabel* owedCaption() const noexcept { return owedCaption_; }
  kit::AmountText* owedFigure() const noexcept { return owed_; }
  kit::KitLabel* oweCaption() const noexcept { return oweCaption_; }
  kit::AmountText* oweFigure() const noexcept { return owe_; }

 private:
  StoreSharing::SharedTotals totals_;
  kit::KitLabel* headline_ = nullptr;
  kit::AmountText* net_ = nullptr;
  kit::KitLabel* owedCaption_ = nullptr;
  kit::AmountText* owed_ = nullptr;
  kit::KitLabel* oweCaption_ = nullptr;
  kit::AmountText* owe_ = nullptr;
};

// The people of the shared expenses page, one row each, keyed by the
// account of their first balance: a new standing changes that row alone.
// A row answers its name as its display text, and its name with each
// figure and direction (or "Hidden" for the figures while amounts are
// hidden) as its accessible text.
class SharedPeopleModel : public kit::KeyedListModel {
  Q_OBJECT

 public:
  using KeyedListModel::KeyedListModel;

  void setPeople(const std::vector<StoreSharing::SharedPerson>& people);
  void setLines(std::vector<PersonLine> lines);
  const std::vector<PersonLine>& lines() const noexcept { return lines_; }
  void setHidesAmounts(bool hidden);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<PersonLine> lines_;
  bool hidesAmounts_ = false;
};

// Paints a person's row as the page's rows are laid out: the name (cut to
// fit) with the direction under it when there is one figure, the figures
// right-aligned one under another with their direction beside each when
// there are several; the keyboard's row on the focus wash, a pressed row
// dimmed. Every row after the first stands below a gap.
class PersonRowDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  static constexpr int kGap = 12;
  static constexpr int kInset = 4;

  explicit PersonRowDelegate(QObject* parent = nullptr);
  ~PersonRowDelegate() override;

  // Where each part of `line` is drawn in the row's tile `tile`.
  struct Parts {
    QRectF name, status;
    std::vector<QRectF> figures, statuses;
  };
  Parts parts(const PersonLine& line, const QRectF& tile, const QStringList& figureTexts) const;
  // The row's tile within the rectangle the view gives the row.
  static QRect tileRect(const QRect& rowRect, int row);
  int tileHeight(const PersonLine& line) const;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  struct Fonts;
  std::unique_ptr<Fonts> fonts_;
};

// The list of people, as tall as its rows (the page scrolls, not the list).
// Clicking a row, or Return, Enter or Space on the current row, opens the
// person; the arrows move between rows.
class SharedPeopleList : public kit::TileList {
  Q_OBJECT

 public:
  explicit SharedPeopleList(std::function<void(const Uuid&)> open, QWidget* parent = nullptr);

  void openAt(const QModelIndex& index) override;

  void setPeople(const std::vector<StoreSharing::SharedPerson>& people);
  SharedPeopleModel& people() const noexcept { return *model_; }

 protected:
  QRect tileRect(const QRect& rowRect, int row) const override;
  bool event(QEvent* event) override;

 private:
  SharedPeopleModel* model_;
  PersonRowDelegate* delegate_;
  std::function<void(const Uuid&)> open_;
};

}  // namespace coffer
