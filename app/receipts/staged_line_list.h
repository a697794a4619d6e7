// The staged lines of the items step: a list view over a model keyed by
// line, each row painted by one delegate. A row shows what the shop printed
// with its amount and quantity stepper (or, for a line charged at several
// prices, its parts when opened), the product the line is linked to or the
// product proposed for it, and the line's category. A press on a price
// corrects it, on a stepper steps the quantity, on the product or the
// category opens its menu, built as it opens. From the keyboard: Return,
// Enter or Space corrects (or opens) the current row, plus and minus step
// its quantity, the menu key or Shift+F10 opens its context menu, which
// holds every other action, and Delete deletes it. The list grows with its
// rows; the form it stands in scrolls.
#pragma once

#include <QColor>
#include <QListView>
#include <QPointer>
#include <QRect>
#include <QString>
#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/kit/painted_accessibility.h"
#include "app/kit/transaction_row_item.h"
#include "app/receipts/staged_receipt_line_row.h"
#include "core/receipts/product_matcher.h"
#include "core/receipts/staged_receipt.h"
#include "core/support/uuid.h"

namespace coffer {

class CofferStore;
class ReceiptIntakeModel;

namespace kit {
class MenuPresenter;
class SheetHost;
}  // namespace kit

namespace staged_line_list {
class Model;
}

class StagedLineList : public QListView, public kit::PaintedPieces {
  Q_OBJECT

 public:
  using Part = StagedReceiptLine::Part;

  struct Row {
    Uuid key;
    StagedReceiptLine line;
    bool expanded = false;
    // The product block.
    enum class Product { notProduct, linked, proposed, unlinked };
    Product product = Product::unlinked;
    // The linked product's name, the proposal's offer or "Link to a
    // product".
    QString productText;
    std::optional<ProductMatch> proposal;
    // The category block, shown while categories are chosen.
    bool showsCategory = false;
    QString categoryName;
    std::string categorySymbol;
    KitColor categoryTint;
    // The parts' quantity under the summary of several parts; empty when
    // they add up to one unit or the line has one part.
    QString quantityText;
    // Each part's quantity as its stepper shows it.
    std::vector<QString> partQuantities;
    bool showsPartTexts = false;
    friend bool operator==(const Row&, const Row&) = default;
  };

  // Where a row's pieces lie, from the row's top-left corner.
  struct Places {
    QRect price;        // the summary: corrects one part, or opens the parts
    QRect minus, plus;  // one part's stepper; empty unless it steps
    QRect quantity;     // one part's stepper text
    struct PartPlaces {
      QRect button, minus, plus, quantity;
    };
    std::vector<PartPlaces> parts;  // while open
    QRect explanation;
    QRect product;  // the product menu; the offer for a proposal
    QRect use, no;  // a proposal's answers
    QRect category;
    int height = 0;
  };

  using EditPrice = std::function<void(const StagedReceiptLine&, const Part&)>;
  using Remove = std::function<void(std::size_t offset)>;
  StagedLineList(CofferStore& store, ReceiptIntakeModel& model, EditPrice editPrice, Remove remove,
                 QWidget* parent = nullptr);
  ~StagedLineList() override;

  // The rows again from the intake model (done on each of its changes); a
  // row whose line and look are unchanged is left alone.
  void refresh();
  const std::vector<Row>& rows() const;
  staged_line_list::Model* rowModel() const noexcept { return model_; }
  // The row of a line; -1 when it is not listed.
  int rowOf(const Uuid& lineID) const;
  // The menus, sheets and edits of a row's line.
  StagedReceiptLineRow lineRow(int row);

  static Places placesOf(const Row& row, int width);
  // In the viewport's coordinates.
  Places placesAt(int row) const;

  void toggleExpanded(int row);
  bool isExpanded(int row) const;
  // Steps the one part of a row, or a part of an open row, by one unit.
  void stepQuantity(int row, std::size_t part, int units);
  void openLinkMenu(int row);
  void openCategoryMenu(int row);
  // `fromKeyboard`: a key opened it, so it starts on its first item.
  void openContextMenu(int row, const QPoint& global, bool fromKeyboard);
  kit::SheetHost* categorySheet() const;
  kit::SheetHost* productSheet() const;
  // The menus open through `presenter` (not owned; it outlives the list).
  void setPresenter(kit::MenuPresenter& presenter) noexcept { presenter_ = &presenter; }

  // One list item per row, holding its steppers (the one part's, or each
  // part's while open): an adjustable "Quantity" for a whole quantity, its
  // text alone for any other.
  std::vector<kit::PaintedPiece> accessiblePieces() const override;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  Row rowFor(const StagedReceiptLine& line) const;
  void fitHeight();
  void priceAction(int row);
  void openMenu(int row, const QRect& under, std::vector<kit::MenuEntry> entries);

  CofferStore& store_;
  ReceiptIntakeModel& intake_;
  EditPrice editPrice_;
  Remove remove_;
  staged_line_list::Model* model_;
  std::set<Uuid> expanded_;
  kit::MenuPresenter* presenter_;
  QPointer<kit::SheetHost> categorySheet_;
  QPointer<kit::SheetHost> productSheet_;
};

}  // namespace coffer
