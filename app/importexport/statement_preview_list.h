// The rows of a statement plan as the import sheet lists them: every
// candidate with its tick, its payee (or "No payee"), its date with the
// duplicate or total warning and its signed amount, keyed by its place in the plan.
// The list shows twelve rows and scrolls through the rest; a click, Space
// or Return on a row asks for its tick to flip, which the caller writes
// into the plan.
#pragma once

#include <QListView>
#include <QStyledItemDelegate>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/kit/keyed_list_model.h"
#include "core/money/money.h"

namespace coffer {

struct StatementPreviewRow {
  std::size_t index = 0;
  std::string payee;
  std::string date;
  Money amount;
  bool isSelected = false;
  bool isDuplicate = false;
  // A total of the file: its date line warns as a duplicate's does.
  bool isTotal = false;
  bool operator==(const StatementPreviewRow&) const = default;
};

class StatementPreviewModel
    : public kit::KeyedRowsModel<StatementPreviewRow, &StatementPreviewRow::index> {
  Q_OBJECT

 public:
  using KeyedRowsModel::KeyedRowsModel;

  // The tick of the row at `position` as the plan now has it.
  void setSelected(std::size_t position, bool selected);

  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // A written check state asks for the tick; the rows change once the
  // caller's plan does.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

 signals:
  void toggleRequested(std::size_t index);

 private:
  QVariant rowData(const StatementPreviewRow& row, int role) const override;
};

class StatementPreviewDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit StatementPreviewDelegate(QObject* parent = nullptr);
  ~StatementPreviewDelegate() override;

  int rowHeight() const;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

 private:
  struct Fonts;
  std::unique_ptr<Fonts> fonts_;
};

class StatementPreviewList : public QListView {
  Q_OBJECT

 public:
  static constexpr int kShownRows = 12;

  explicit StatementPreviewList(QWidget* parent = nullptr);

  StatementPreviewModel& rows() const noexcept { return *model_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  StatementPreviewModel* model_;
  StatementPreviewDelegate* delegate_;
};

}  // namespace coffer
