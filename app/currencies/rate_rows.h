// The rows the rate lists are drawn from: a pair's summary (folding open
// its points and the link to its page), one point of a pair, and that link.
// One flat list model keyed by row, one painter, and a list view as tall as
// its rows (the screen scrolls, not the list), its rows on the tile of the
// form row that holds it.
#pragma once

#include <QListView>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/kit/keyed_list_model.h"
#include "core/money/exchange_rate.h"

namespace coffer {

struct RateRow {
  enum class Kind { pair, point, link };
  Kind kind = Kind::point;
  std::string key;     // "pair:", "point:" or "link:" and the pair's or rate's id
  std::string pairID;  // the pair the row belongs to
  std::string title;
  std::string middle;  // a point's second line; may be empty
  std::string detail;
  bool badge = false;          // "Today"
  bool open = false;           // a pair's points are shown
  bool nested = false;         // stands in under its pair's summary
  std::optional<FXRate> rate;  // a point's stored rate
  friend bool operator==(const RateRow&, const RateRow&) = default;
};

class RateRowsModel : public kit::KeyedListModel {
  Q_OBJECT

 public:
  using KeyedListModel::KeyedListModel;

  void setRows(std::vector<RateRow> rows);
  const std::vector<RateRow>& rows() const noexcept { return rows_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<RateRow> rows_;
};

class RateRowDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  static int rowHeight(const RateRow& row);
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// Clicking a row, or Return, Enter or Space on the current one, activates
// it; the context menu key, Shift+F10 or a right click asks for its menu;
// Delete asks to delete it.
class RateRowsList : public QListView {
  Q_OBJECT

 public:
  explicit RateRowsList(QWidget* parent = nullptr);

  RateRowsModel& rateRows() const noexcept { return *model_; }
  void setRows(std::vector<RateRow> rows) { model_->setRows(std::move(rows)); }
  // The row of a key; -1 when it is not listed.
  int rowOf(const std::string& key) const;

  std::function<void(const RateRow&)> onActivate;
  std::function<void(const RateRow&, const QPoint& globalAt)> onMenu;
  std::function<void(const RateRow&)> onDelete;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  const RateRow* rowAt(const QModelIndex& index) const;
  RateRowsModel* model_;
};

}  // namespace coffer
