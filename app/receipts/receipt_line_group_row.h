// The row of one group of an items sheet's lines. A group of one line is that
// line's own row; a group of several (one product charged at more than one
// price) is a header with the first line's text, the total quantity and the
// total amount (a caution mark when some amount does not read), which opens
// to show each line's row, inset, with a note. The header's context menu
// links every line of the group to one product, unlinks them or deletes them
// all. Every change goes to the items model; `onOpen` and `onDelete` are
// handed to the line rows only. `setGroup` keeps the line rows by line id.
#pragma once

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/kit/popup_menu.h"
#include "app/receipts/receipt_items_model.h"
#include "app/receipts/receipt_line_row.h"
#include "core/money/currency_code.h"

class QMenu;
class QVBoxLayout;

namespace coffer {

class CofferStore;

namespace kit {
class KitLabel;
class RowButton;
class SheetHost;
class SymbolMark;
}  // namespace kit

class ReceiptLineGroupRow : public QWidget {
  Q_OBJECT

 public:
  using Group = ReceiptItemsModel::Group;
  using Line = ReceiptItemsModel::Line;

  ReceiptLineGroupRow(CofferStore& store, ReceiptItemsModel& model, Group group,
                      CurrencyCode currency, ReceiptLineRow::OnOpen onOpen,
                      ReceiptLineRow::OnDelete onDelete, QWidget* parent = nullptr);
  ~ReceiptLineGroupRow() override;

  const Group& group() const noexcept { return group_; }
  // The model's current copy of the group (same id); draws again what changed.
  void setGroup(Group group);

  bool isExpanded() const noexcept { return isExpanded_; }
  void toggleExpanded();
  // The chevron's turn, 0 to 90 degrees (animated unless motion is reduced).
  double chevronTurn() const noexcept { return turn_; }

  // The header's menu as it would open now, and its actions.
  std::unique_ptr<QMenu> contextMenu();
  void linkAll(const std::string& named);
  void chooseForAll(const std::optional<Uuid>& productID);
  void deleteAll();
  void browseProducts();
  kit::SheetHost* productSheet() const noexcept { return productSheet_; }

  // The total quantity's text ("x2", "1.25 kg").
  QString quantityText() const;

  // The pieces; the header's are null for a group of one line.
  kit::RowButton* header() const noexcept { return header_; }
  kit::KitLabel* nameLabel() const noexcept { return name_; }
  kit::KitLabel* quantityLabel() const noexcept { return quantity_; }
  QWidget* totalView() const noexcept { return total_; }
  kit::SymbolMark* cautionMark() const noexcept { return caution_; }
  QWidget* linesBox() const noexcept { return linesBox_; }
  kit::KitLabel* note() const noexcept { return note_; }
  // The line rows shown, in the group's order (one for a single line; none
  // while a larger group is closed).
  std::vector<ReceiptLineRow*> lineRows() const;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void build();
  void showLines();

  CofferStore& store_;
  ReceiptItemsModel& model_;
  Group group_;
  CurrencyCode currency_;
  ReceiptLineRow::OnOpen onOpen_;
  ReceiptLineRow::OnDelete onDelete_;
  bool isExpanded_ = false;
  double turn_ = 0;
  QVariantAnimation chevronMotion_;
  QPointer<kit::SheetHost> productSheet_;
  std::optional<std::pair<std::size_t, std::optional<Money>>> drawnHeader_;
  std::optional<Line> drawnFirst_;

  QVBoxLayout* column_ = nullptr;
  QWidget* headerBox_ = nullptr;
  kit::RowButton* header_ = nullptr;
  kit::KitLabel* name_ = nullptr;
  kit::KitLabel* quantity_ = nullptr;
  QWidget* total_ = nullptr;
  kit::SymbolMark* caution_ = nullptr;
  kit::SymbolMark* chevron_ = nullptr;
  QWidget* linesBox_ = nullptr;
  QVBoxLayout* linesColumn_ = nullptr;
  kit::KitLabel* note_ = nullptr;
  std::map<Uuid, ReceiptLineRow*> rows_;
  std::vector<ReceiptLineRow*> ordered_;
};

}  // namespace coffer
