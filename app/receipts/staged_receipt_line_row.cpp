/*
 * Turns one staged receipt line into its menus, browser sheets and edits. A row holds its own copy
 * of the line plus references to the store and the intake model: the store supplies the category
 * options, while the model supplies the chosen categories, products and proposals. Menu entries
 * and sheet callbacks capture a model pointer with copies of the line or its ids, so they can run
 * after the row is gone but not after the model is. Edits go back through the model, and the row's
 * own copy stays as it was built.
 */
#include "app/receipts/staged_receipt_line_row.h"

#include <QDialog>
#include <QMenu>
#include <algorithm>

#include "app/categories/category_browser.h"
#include "app/kit/interface_text.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/model/coffer_store.h"
#include "app/receipts/product_browser.h"
#include "app/receipts/product_proposal_row.h"
#include "app/receipts/receipt_intake_model.h"
#include "core/money/amount_text.h"

namespace coffer {

namespace {

constexpr std::size_t kLineSuggestionCount = 3;

// A submenu of `menu` holding `entries`, titled `title`.
void addSubmenu(QMenu& menu, const QString& title, const std::vector<kit::MenuEntry>& entries) {
  // Built at once, so the entries show the state at the time of the call; compare
  // addSubmenuOnShow.
  kit::BuiltMenu built = kit::buildMenu(entries);
  built.menu->setTitle(title);
  QMenu* sub = built.menu.release();
  // QMenu::addMenu takes no ownership of a menu passed to it, so the parent is set here to have it
  // deleted with `menu`. The window flags are passed again because setParent without them would
  // turn the popup into an embedded child widget.
  sub->setParent(&menu, sub->windowFlags());
  menu.addMenu(sub);
}

// A submenu of `menu` whose entries are asked for when it first opens.
void addSubmenuOnShow(QMenu& menu, const QString& title,
                      std::function<std::vector<kit::MenuEntry>()> entries) {
  QMenu* sub = menu.addMenu(title);
  QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, entries = std::move(entries)] {
    // A later opening keeps the entries of the first one. Without this check each opening would
    // append them again.
    if (!sub->actions().isEmpty()) return;
    kit::BuiltMenu built = kit::buildMenu(entries());
    QMenu* source = built.menu.release();
    // Adding an action to a second menu does not move its ownership, so the built menu is kept as
    // a child of `sub` and never shown itself. Letting it go here would delete the actions it owns
    // and empty the submenu.
    source->setParent(sub, source->windowFlags());
    for (QAction* action : source->actions()) sub->addAction(action);
  });
}

}  // namespace

StagedReceiptLineRow::StagedReceiptLineRow(CofferStore& store, ReceiptIntakeModel& model,
                                           StagedReceiptLine line, QWidget* host, Hooks hooks)
    : store_(store), model_(model), line_(std::move(line)), host_(host), hooks_(std::move(hooks)) {}

std::string StagedReceiptLineRow::printedName() const {
  // The first part speaks for the whole line, even one charged at several prices; a line without
  // parts gives an empty name.
  return line_.parts.empty() ? std::string() : line_.parts.front().rawText;
}

// The line's own category wins, then the first chosen one. With neither the result is empty and no
// menu entry is ticked.
std::optional<Uuid> StagedReceiptLineRow::effectiveCategory() const {
  if (line_.categoryID) return line_.categoryID;
  if (!model_.chosenCategories().empty()) return model_.chosenCategories().front();
  return std::nullopt;
}

// Follows the order in which the categories were chosen, not that of the options. A chosen id that
// is not among the options is dropped.
std::vector<Category> StagedReceiptLineRow::offeredCategories() const {
  const std::vector<Category> options = store_.receipts().receiptCategoryOptions();
  std::vector<Category> offered;
  for (const Uuid& id : model_.chosenCategories()) {
    const auto found =
        std::find_if(options.begin(), options.end(), [&](const Category& c) { return c.id == id; });
    if (found != options.end()) offered.push_back(*found);
  }
  return offered;
}

// True as soon as one option is not chosen yet: with options A, B and C and A and B chosen, C
// makes it true. With no options it is false, and the menu then leaves out its browse entry.
bool StagedReceiptLineRow::hasMoreCategories() const {
  const std::vector<Uuid>& chosen = model_.chosenCategories();
  const std::vector<Category> options = store_.receipts().receiptCategoryOptions();
  return std::any_of(options.begin(), options.end(), [&](const Category& c) {
    return std::find(chosen.begin(), chosen.end(), c.id) == chosen.end();
  });
}

std::vector<kit::MenuEntry> StagedReceiptLineRow::linkMenuEntries() const {
  std::vector<kit::MenuEntry> entries;
  ReceiptIntakeModel* model = &model_;
  // Copied into locals because the commands run later, when this row may no longer exist;
  // capturing `this` would leave them dangling.
  const StagedReceiptLine line = line_;
  const std::string printed = printedName();
  entries.push_back(
      kit::MenuCommand{kit::interfaceText("Create product “{name}”", {{"name", printed}}), "plus",
                       [model, line, printed] { model->createProduct(printed, line); }});
  if (line_.productID) {
    entries.push_back(kit::MenuCommand{kit::interfaceText("Don’t link to a product"), "",
                                       [model, line] { model->setProduct(std::nullopt, line); }});
  }
  // The separator goes in only with suggestions, so that two never stand next to each other.
  const std::vector<Product> suggested = model_.suggestedProducts(line_, kLineSuggestionCount);
  if (!suggested.empty()) {
    entries.push_back(kit::MenuSeparator{});
    for (const Product& product : suggested) {
      entries.push_back(
          kit::MenuCommand{QString::fromStdString(product.name), "",
                           [model, line, id = product.id] { model->setProduct(id, line); }});
    }
  }
  entries.push_back(kit::MenuSeparator{});
  entries.push_back(kit::MenuCommand{kit::interfaceText("See all products…"), "list.bullet",
                                     [browse = hooks_.browseProducts] {
                                       // The hook is optional: the entry is listed either way and
                                       // does nothing when the hook is empty.
                                       if (browse) browse();
                                     }});
  return entries;
}

std::vector<kit::MenuEntry> StagedReceiptLineRow::categoryMenuEntries() const {
  std::vector<kit::MenuEntry> entries;
  ReceiptIntakeModel* model = &model_;
  const Uuid lineID = line_.id();
  // The tick shows the effective category, so a line with none of its own has the first chosen one
  // ticked.
  const std::optional<Uuid> effective = effectiveCategory();
  for (const Category& category : offeredCategories()) {
    entries.push_back(kit::MenuChoice{
        QString::fromStdString(category.name), effective && *effective == category.id,
        [model, lineID, id = category.id] { model->setCategory(id, lineID); }});
  }
  if (hasMoreCategories()) {
    entries.push_back(kit::MenuSeparator{});
    entries.push_back(kit::MenuCommand{kit::interfaceText("Add another category…"),
                                       "list.bullet.indent", [browse = hooks_.browseCategories] {
                                         if (browse) browse();
                                       }});
  }
  return entries;
}

std::unique_ptr<QMenu> StagedReceiptLineRow::contextMenu() const {
  auto menu = std::make_unique<QMenu>();
  ReceiptIntakeModel* model = &model_;
  const StagedReceiptLine line = line_;
  const auto edit = hooks_.editPrice;
  if (line_.parts.size() == 1) {
    const Part part = line_.parts.front();
    menu->addAction(kit::interfaceText("Edit item"), [edit, part] {
      if (edit) edit(part);
    });
    // Quantities are in thousandths, so only more than one unit can be split: 1000 gets no entry,
    // 1001 or 2000 does.
    if (part.quantityMilli >= 1001) {
      menu->addAction(kit::interfaceText("Split into two prices"),
                      [model, line, id = part.id] { model->splitPart(id, line); });
    }
  } else {
    QMenu* prices = menu->addMenu(kit::interfaceText("Change a price"));
    // With amounts hidden the text is made from the currency alone, so the figure never reaches
    // the menu.
    const bool hidden = kit::hidesAmounts(host_);
    const std::string locale = kit::environmentLocale(host_).getName();
    for (const Part& part : line_.parts) {
      const std::string text = hidden ? hiddenAmountText(part.lineTotal.currency, locale)
                                      : formatted(part.lineTotal, locale, false);
      prices->addAction(kit::menuItemText(QString::fromStdString(text)), [edit, part] {
        if (edit) edit(part);
      });
    }
  }
  if (line_.kind == ReceiptLineKind::adjustment) {
    menu->addAction(kit::interfaceText("This is a product"),
                    [model, line] { model->toggleKind(line); });
  } else {
    // Captures a copy of the row, since the entries are asked for only when the submenu opens. The
    // product suggestions are thus worked out then, though for the line as it was when this menu
    // was built.
    addSubmenuOnShow(*menu, kit::interfaceText("Link to a product"),
                     [row = *this] { return row.linkMenuEntries(); });
    menu->addAction(kit::interfaceText("Not a product"),
                    [model, line] { model->toggleKind(line); });
  }
  // A proposal is offered only while the line counts as a product and has no link; once linked,
  // any proposal still held for it is ignored here.
  if (line_.kind != ReceiptLineKind::adjustment && !line_.productID) {
    const auto proposal = model_.proposals().find(line_.id());
    if (proposal != model_.proposals().end()) {
      const ProductMatch match = proposal->second;
      addSubmenu(
          *menu,
          kit::menuItemText(
              ProductProposalRow::offerText(match.tier, model_.productName(match.productID))),
          {kit::MenuCommand{kit::interfaceText("Use"), "",
                            [model, line, id = match.productID] { model->setProduct(id, line); }},
           kit::MenuCommand{kit::interfaceText("No"), "",
                            [model, line] { model->declineProposal(line); }}});
    }
  }
  if (!model_.chosenCategories().empty())
    addSubmenu(*menu, kit::interfaceText("Category"), categoryMenuEntries());
  // Unlike the other hooks, this one is checked while building, so without it neither the
  // separator nor the entry appears.
  if (hooks_.remove) {
    menu->addSeparator();
    menu->addAction(kit::interfaceText("Delete"), [remove = hooks_.remove] { remove(); });
  }
  return menu;
}

// Changes a copy and hands the model the whole line; line_ keeps its old quantities. A second call
// on the same row starts from them again: after setting part A to 2000, setting part B would send
// A back at its former quantity. Build a new row from the model's line for each further edit.
void StagedReceiptLineRow::setQuantity(const Uuid& partID, std::int64_t quantityMilli) const {
  StagedReceiptLine changed = line_;
  changed.setQuantity(quantityMilli, partID);
  model_.replaceLine(std::move(changed));
}

kit::SheetHost* StagedReceiptLineRow::browseCategories() const {
  const std::vector<Category> options = store_.receipts().receiptCategoryOptions();
  ReceiptIntakeModel* model = &model_;
  const Uuid lineID = line_.id();
  const std::optional<Uuid> effective = effectiveCategory();
  auto* browser = new CategoryBrowser(CategoryTree::fromCategories(options),
                                      CategoryBrowser::One{kit::Binding<std::optional<Uuid>>{
                                          [effective] { return effective; },
                                          [model, lineID](std::optional<Uuid> id) {
                                            // An empty choice is ignored, so this sheet can
                                            // replace a line's category but not clear it.
                                            if (id) model->setCategory(*id, lineID);
                                          }}},
                                      std::nullopt, std::nullopt, &store_);
  return presentCategoryBrowser(browser, host_);
}

kit::SheetHost* StagedReceiptLineRow::browseProducts() const {
  std::vector<Product> catalogue = model_.products();
  // The invented products are appended to a copy of the model's list, so they can be picked as
  // well and the model's own list is left untouched.
  catalogue.insert(catalogue.end(), model_.invented().begin(), model_.invented().end());
  ReceiptIntakeModel* model = &model_;
  const StagedReceiptLine line = line_;
  // Picking a product links it and entering a name creates one, through the same model calls as
  // the link menu. Both act on the line as it was when the sheet opened.
  auto* browser = new ProductBrowser(
      std::move(catalogue), line_.productID,
      [model, line](const Uuid& id) { model->setProduct(id, line); },
      [model, line](const std::string& name) { model->createProduct(name, line); });
  return presentProductBrowser(browser, host_);
}

}  // namespace coffer
