// The rows of holdings on the investments page: one row per holding,
// keyed by its id, in a list as tall as its rows (the page scrolls, not
// the list). A row shows the security's name over its position, and on
// the trailing side what the holding is worth over its unrealised gain,
// or for a position sold off only the gain its sales made.
#pragma once

#include <QListView>
#include <QStyledItemDelegate>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/kit/design_tokens.h"
#include "app/kit/keyed_list_model.h"
#include "app/kit/tile_list.h"
#include "core/investments/portfolio.h"

namespace coffer {

// What one row says, worked out without a widget.
struct HoldingRow {
  struct Figure {
    std::string text;
    kit::ColorToken color = kit::ColorToken::ink;
    bool operator==(const Figure&) const = default;
  };

  std::string name;
  // The quantity alone while amounts are hidden, else positionText.
  std::string position;
  // A held holding: its value, or its cost when it has none.
  std::optional<Figure> amount;
  // The unrealised gain of a held holding that has one; the realised gain
  // of a sold one.
  std::optional<Figure> gain;
  // The gain's percentage of the cost (held holdings only).
  std::optional<Figure> percent;

  bool operator==(const HoldingRow&) const = default;

  // Held: a quantity above zero.
  static bool isHeld(const Holding& holding) { return holding.quantity.units > 0; }
  static HoldingRow of(const Holding& holding, bool hidesAmounts, const std::string& localeID);
};

class HoldingRowsModel : public kit::KeyedListModel {
  Q_OBJECT

 public:
  using KeyedListModel::KeyedListModel;

  void setHoldings(std::vector<Holding> holdings);
  const std::vector<Holding>& holdings() const noexcept { return holdings_; }
  void setHidesAmounts(bool hidden);
  bool hidesAmounts() const noexcept { return hidesAmounts_; }
  // The row as drawn now.
  HoldingRow row(int index) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<Holding> holdings_;
  bool hidesAmounts_ = false;
};

// Paints a row: the name and the position on the leading side, cut to fit;
// the amount over the gain and its percentage on the trailing side. The
// keyboard's row stands on the focus wash, a pressed row dimmed; every row
// after the first stands below a gap.
class HoldingRowDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  static constexpr int kGap = 12;
  static constexpr int kInset = 4;

  explicit HoldingRowDelegate(QObject* parent = nullptr);
  ~HoldingRowDelegate() override;

  static QRect tileRect(const QRect& rowRect, int row);
  int tileHeight() const;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  struct Fonts;
  std::unique_ptr<Fonts> fonts_;
};

// Clicking a row, or Return, Enter or Space on the current row, opens the
// holding; the arrows move between rows.
class HoldingList : public kit::TileList {
  Q_OBJECT

 public:
  explicit HoldingList(std::function<void(const std::string&)> open, QWidget* parent = nullptr);

  void openAt(const QModelIndex& index) override;

  void setHoldings(std::vector<Holding> holdings);
  HoldingRowsModel& rows() const noexcept { return *model_; }

 protected:
  QRect tileRect(const QRect& rowRect, int row) const override;
  bool event(QEvent* event) override;

 private:
  HoldingRowsModel* model_;
  HoldingRowDelegate* delegate_;
  std::function<void(const std::string&)> open_;
};

}  // namespace coffer
