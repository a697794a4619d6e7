// The lines of the price sheet's plan as the sheet lists them: each a
// title over a detail line on the leading side and a value on the
// trailing side, keyed by the line's number in the text. The rows to save
// show the investment's name over the date and the price; the lines set
// aside show the name or code found (else "Line N") over "Line N" and the
// reason. The list is as tall as its lines: the sheet scrolls, not the
// list.
#pragma once

#include <QListView>
#include <QStyledItemDelegate>
#include <memory>
#include <string>
#include <vector>

#include "app/kit/design_tokens.h"
#include "app/kit/keyed_list_model.h"
#include "services/importexport/price_sheet_plan.h"

namespace coffer {

struct PriceSheetLine {
  int line = 0;
  std::string title;
  std::string detail;
  std::string value;
  kit::ColorToken valueColor = kit::ColorToken::ink;
  bool operator==(const PriceSheetLine&) const = default;

  // A row to save; its price as four bullets while amounts are hidden.
  static PriceSheetLine of(const PriceSheetPlan::Row& row, bool hidesAmounts);
  static PriceSheetLine of(const PriceSheetPlan::Skipped& skipped);
  // The sentence of why a line is set aside.
  static std::string problemText(const PriceSheetPlan::Problem& problem);
};

class PriceSheetLinesModel : public kit::KeyedListModel {
  Q_OBJECT

 public:
  using KeyedListModel::KeyedListModel;

  void setLines(std::vector<PriceSheetLine> lines);
  const std::vector<PriceSheetLine>& lines() const noexcept { return lines_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<PriceSheetLine> lines_;
};

class PriceSheetLineDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit PriceSheetLineDelegate(QObject* parent = nullptr);
  ~PriceSheetLineDelegate() override;

  int rowHeight() const;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  struct Fonts;
  std::unique_ptr<Fonts> fonts_;
};

class PriceSheetLineList : public QListView {
  Q_OBJECT

 public:
  explicit PriceSheetLineList(QWidget* parent = nullptr);

  PriceSheetLinesModel& lines() const noexcept { return *model_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 private:
  PriceSheetLinesModel* model_;
  PriceSheetLineDelegate* delegate_;
};

}  // namespace coffer
