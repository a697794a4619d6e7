// One staged receipt line as its menus and sheets see it: the printed
// name, the line's effective and offered categories, the link menu, the
// category menu and the context menu, built when asked (so a long receipt
// costs no suggestion search until a menu opens), and the category and
// product browsers. It never changes its copy of the line: every edit is an
// operation of the intake model, after which the items step draws the line
// again. The staged line list (staged_line_list.h) paints the rows.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/kit/popup_menu.h"
#include "core/categories/category.h"
#include "core/receipts/staged_receipt.h"

class QMenu;
class QWidget;

namespace coffer {

class CofferStore;
class ReceiptIntakeModel;

namespace kit {
class SheetHost;
}

class StagedReceiptLineRow {
 public:
  using Part = StagedReceiptLine::Part;

  // What the row asks of whoever shows it; any may be empty.
  struct Hooks {
    std::function<void(const Part&)> editPrice;
    std::function<void()> remove;
    std::function<void()> browseCategories;
    std::function<void()> browseProducts;
  };

  // `host` gives the hidden-amounts setting, the locale and the sheets'
  // parent.
  StagedReceiptLineRow(CofferStore& store, ReceiptIntakeModel& model, StagedReceiptLine line,
                       QWidget* host, Hooks hooks);

  const StagedReceiptLine& line() const noexcept { return line_; }
  // The first part's printed text; empty without parts.
  std::string printedName() const;
  // The line's own category, else the first chosen one.
  std::optional<Uuid> effectiveCategory() const;
  // The chosen categories among the receipt category options, in the
  // chosen order.
  std::vector<Category> offeredCategories() const;
  // Some receipt category option is not chosen.
  bool hasMoreCategories() const;

  // The menus, as they would open now.
  std::vector<kit::MenuEntry> linkMenuEntries() const;
  std::vector<kit::MenuEntry> categoryMenuEntries() const;
  std::unique_ptr<QMenu> contextMenu() const;

  // A stepper's change: the part's quantity, its total kept.
  void setQuantity(const Uuid& partID, std::int64_t quantityMilli) const;

  // The browsers, over `host`; they close themselves on a pick.
  kit::SheetHost* browseCategories() const;
  kit::SheetHost* browseProducts() const;

 private:
  CofferStore& store_;
  ReceiptIntakeModel& model_;
  StagedReceiptLine line_;
  QWidget* host_;
  Hooks hooks_;
};

}  // namespace coffer
