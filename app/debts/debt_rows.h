// The rows of debts on the debts page: one row per listed debt, keyed by
// its account id, in a list as tall as its rows (the page scrolls, not the
// list). A row shows the account's name over its detail line, and on the
// trailing side the amount owed.
#pragma once

#include <QListView>
#include <QStyledItemDelegate>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/kit/keyed_list_model.h"
#include "app/kit/tile_list.h"
#include "core/money/money.h"
#include "core/support/uuid.h"

namespace coffer {

// What one row says.
struct DebtLine {
  Uuid id;
  std::string name;
  std::string detail;
  Money owed;
  bool operator==(const DebtLine&) const = default;
};

class DebtRowsModel : public kit::KeyedListModel {
  Q_OBJECT

 public:
  using KeyedListModel::KeyedListModel;

  void setLines(std::vector<DebtLine> lines);
  const std::vector<DebtLine>& lines() const noexcept { return lines_; }
  void setHidesAmounts(bool hidden);
  // The owed amount as drawn now.
  std::string owedText(int row) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<DebtLine> lines_;
  bool hidesAmounts_ = false;
};

// Paints a row: the name over the detail, cut to fit, and the amount owed
// on the trailing side. The keyboard's row stands on the focus wash, a
// pressed row dimmed; every row after the first stands below a gap.
class DebtRowDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  static constexpr int kGap = 12;
  static constexpr int kInset = 4;

  explicit DebtRowDelegate(QObject* parent = nullptr);
  ~DebtRowDelegate() override;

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
// debt; the arrows move between rows.
class DebtList : public kit::TileList {
  Q_OBJECT

 public:
  explicit DebtList(std::function<void(const Uuid&)> open, QWidget* parent = nullptr);

  void openAt(const QModelIndex& index) override;

  void setLines(std::vector<DebtLine> lines);
  DebtRowsModel& rows() const noexcept { return *model_; }

 protected:
  QRect tileRect(const QRect& rowRect, int row) const override;
  bool event(QEvent* event) override;

 private:
  DebtRowsModel* model_;
  DebtRowDelegate* delegate_;
  std::function<void(const Uuid&)> open_;
};

}  // namespace coffer
