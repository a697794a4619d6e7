#include "app/receipts/staged_receipt_line_row.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>

#include "app/categories/category_browser.h"
#include "app/kit/amount_text.h"
#include "app/kit/category_icon_circle.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/theme.h"
#include "app/kit/transaction_row_item.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/receipts/product_browser.h"
#include "app/receipts/product_proposal_row.h"
#include "app/receipts/quantity_stepper.h"
#include "app/receipts/receipt_intake_model.h"
#include "core/money/amount_text.h"
#include "core/receipts/receipt_quantity_text.h"

namespace coffer {

namespace {

using kit::ColorToken;
using kit::KitLabel;
using LineRowStep = kit::TypeRamp::Step;

constexpr int kLinePriceSpacing = 16;
constexpr int kLinePartIndent = 16;
constexpr std::size_t kLineSuggestionCount = 3;

QHBoxLayout* lineRowLine(QWidget* box, int spacing) {
  auto* line = new QHBoxLayout(box);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(spacing);
  return line;
}

}  // namespace

StagedReceiptLineRow::StagedReceiptLineRow(CofferStore& store, ReceiptIntakeModel& model,
                                           StagedReceiptLine line,
                                           std::function<void(const Part&)> onEditPrice,
                                           std::function<void()> onDelete, QWidget* parent)
    : QWidget(parent),
      store_(store),
      model_(model),
      line_(std::move(line)),
      onEditPrice_(std::move(onEditPrice)),
      onDelete_(std::move(onDelete)) {
  setFocusPolicy(Qt::StrongFocus);
  build();
}

StagedReceiptLineRow::~StagedReceiptLineRow() {
  if (categorySheet_ != nullptr) categorySheet_->close();
  if (productSheet_ != nullptr) productSheet_->close();
}

std::string StagedReceiptLineRow::printedName() const {
  return line_.parts.empty() ? std::string() : line_.parts.front().rawText;
}

std::optional<Uuid> StagedReceiptLineRow::effectiveCategory() const {
  if (line_.categoryID) return line_.categoryID;
  if (!model_.chosenCategories().empty()) return model_.chosenCategories().front();
  return std::nullopt;
}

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

bool StagedReceiptLineRow::hasMoreCategories() const {
  const std::vector<Uuid>& chosen = model_.chosenCategories();
  const std::vector<Category> options = store_.receipts().receiptCategoryOptions();
  return std::any_of(options.begin(), options.end(), [&](const Category& c) {
    return std::find(chosen.begin(), chosen.end(), c.id) == chosen.end();
  });
}

void StagedReceiptLineRow::build() {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 4 + 6, 20, 4 + 6);
  column->setSpacing(8);

  // The price block.
  if (line_.parts.size() == 1) {
    const Part part = line_.parts.front();
    auto* row = new QWidget;
    QHBoxLayout* priceLine = lineRowLine(row, kLinePriceSpacing);
    priceButton_ = new kit::RowButton;
    lineRowLine(priceButton_, 0)->addWidget(summary(false));
    priceButton_->setAccessibleName(QString::fromStdString(part.rawText));
    priceButton_->setAccessibleDescription(
        kit::interfaceText("Opens the item to correct or delete it."));
    connect(priceButton_, &QAbstractButton::clicked, this, [edit = onEditPrice_, part] {
      if (edit) edit(part);
    });
    priceLine->addWidget(priceButton_, 1);
    const Uuid partID = part.id;
    stepper_ = new QuantityStepper(part.quantityMilli, [this, partID](std::int64_t quantity) {
      setQuantity(partID, quantity);
    });
    priceLine->addWidget(stepper_, 0, Qt::AlignVCenter);
    column->addWidget(row);
  } else if (line_.parts.size() > 1) {
    priceButton_ = new kit::RowButton;
    lineRowLine(priceButton_, 0)->addWidget(summary(true));
    priceButton_->setAccessibleName(QString::fromStdString(printedName()));
    priceButton_->setAccessibleDescription(
        kit::interfaceText("Charged at more than one price. Opens to show each."));
    connect(priceButton_, &QAbstractButton::clicked, this, [this] { toggleExpanded(); });
    column->addWidget(priceButton_);

    partsBox_ = new QWidget;
    auto* parts = new QVBoxLayout(partsBox_);
    parts->setContentsMargins(kLinePartIndent, 0, 0, 0);
    parts->setSpacing(4);
    const bool showsTexts = line_.rawTexts().size() >= 2;
    for (const Part& part : line_.parts) {
      auto* row = new QWidget;
      QHBoxLayout* partLine = lineRowLine(row, 8);
      PartRow shown{.partID = part.id};
      shown.button = new kit::RowButton;
      QHBoxLayout* label = lineRowLine(shown.button, 8);
      auto* turn = new kit::SymbolMark("arrow.turn.down.right", 12, ColorToken::inkTertiary);
      label->addWidget(turn, 0, Qt::AlignVCenter);
      if (showsTexts) {
        shown.text = new KitLabel(QString::fromStdString(part.rawText), LineRowStep::caption,
                                  ColorToken::inkSecondary);
        shown.text->setElided(true);
        label->addWidget(shown.text, 0, Qt::AlignVCenter);
      }
      label->addStretch(1);
      label->addWidget(new kit::AmountText(part.lineTotal, kit::AmountText::Size::small), 0,
                       Qt::AlignVCenter);
      shown.button->setAccessibleName(QString::fromStdString(part.rawText));
      connect(shown.button, &QAbstractButton::clicked, this, [edit = onEditPrice_, part] {
        if (edit) edit(part);
      });
      partLine->addWidget(shown.button, 1);
      const Uuid partID = part.id;
      shown.stepper = new QuantityStepper(
          part.quantityMilli, [this, partID](std::int64_t q) { setQuantity(partID, q); });
      partLine->addWidget(shown.stepper, 0, Qt::AlignVCenter);
      parts->addWidget(row);
      partRows_.push_back(shown);
    }
    auto* explanation = new KitLabel(
        kit::interfaceText("Each price is kept as its own line, because the shop charged both. "
                           "Tap one to correct it."),
        LineRowStep::caption, ColorToken::inkTertiary);
    explanation->setWordWrap(true);
    parts->addWidget(explanation);
    partsBox_->setVisible(false);
    column->addWidget(partsBox_);
  }

  buildProduct(*column);
  buildCategory(*column);
}

QWidget* StagedReceiptLineRow::summary(bool withQuantity) {
  auto* box = new QWidget;
  box->setAttribute(Qt::WA_TransparentForMouseEvents);
  QHBoxLayout* line = lineRowLine(box, 0);
  name_ = new KitLabel(QString::fromStdString(printedName()), LineRowStep::body, ColorToken::ink);
  // At most two lines.
  name_->setWordWrap(true);
  name_->setMaximumHeight(2 * name_->fontMetrics().lineSpacing() + 2);
  line->addWidget(name_, 1, Qt::AlignVCenter);
  line->addSpacing(8);
  if (withQuantity) {
    const std::int64_t quantity = std::accumulate(
        line_.parts.begin(), line_.parts.end(), std::int64_t{0},
        [](std::int64_t sum, const Part& part) { return sum + part.quantityMilli; });
    if (quantity != QuantitySteps::kOneUnit) {
      quantity_ = new KitLabel(
          QString::fromStdString(quantityText(quantity, line_.parts.front().quantityUnit)),
          LineRowStep::caption, ColorToken::inkSecondary);
      line->addWidget(quantity_, 0, Qt::AlignVCenter);
      line->addSpacing(8);
    }
  }
  line->addWidget(new kit::AmountText(line_.total(), kit::AmountText::Size::small), 0,
                  Qt::AlignVCenter);
  if (withQuantity) {
    line->addSpacing(8);
    chevron_ = new kit::SymbolMark("chevron.right", 12, ColorToken::inkTertiary);
    line->addWidget(chevron_, 0, Qt::AlignVCenter);
  }
  return box;
}

void StagedReceiptLineRow::buildProduct(QVBoxLayout& column) {
  if (line_.kind == ReceiptLineKind::adjustment) {
    auto* row = new QWidget;
    QHBoxLayout* line = lineRowLine(row, 8);
    line->addWidget(new kit::SymbolMark("tag.slash", 14, ColorToken::inkSecondary), 0,
                    Qt::AlignVCenter);
    notProduct_ = new KitLabel(kit::interfaceText("Not a product: a bag, a deposit or a discount"),
                               LineRowStep::caption, ColorToken::inkSecondary);
    notProduct_->setWordWrap(true);
    line->addWidget(notProduct_, 1, Qt::AlignVCenter);
    column.addWidget(row);
    return;
  }
  const auto proposal = model_.proposals().find(line_.id());
  if (!line_.productID && proposal != model_.proposals().end()) {
    const ProductMatch match = proposal->second;
    ReceiptIntakeModel* model = &model_;
    const StagedReceiptLine line = line_;
    proposal_ = new ProductProposalRow(
        match, model_.productName(match.productID),
        [model, line, id = match.productID] { model->setProduct(id, line); },
        [model, line] { model->declineProposal(line); }, true);
    column.addWidget(proposal_);
    return;
  }
  auto* label = new QWidget;
  QHBoxLayout* line = lineRowLine(label, 8);
  if (line_.productID) {
    line->addWidget(new kit::SymbolMark("shippingbox", 14, ColorToken::ink), 0, Qt::AlignVCenter);
    productLabel_ = new KitLabel(QString::fromStdString(model_.productName(*line_.productID)),
                                 LineRowStep::caption, ColorToken::ink);
  } else {
    productLabel_ = new KitLabel(kit::interfaceText("Link to a product"), LineRowStep::caption,
                                 ColorToken::inkSecondary);
  }
  line->addWidget(productLabel_, 0, Qt::AlignVCenter);
  line->addWidget(new kit::SymbolMark("chevron.down", 10, ColorToken::inkTertiary), 0,
                  Qt::AlignVCenter);
  productMenu_ = new kit::PopUpMenuButton([this] { return linkMenuEntries(); }, label);
  productMenu_->setAccessibleName(productLabel_->text());
  auto* holder = new QWidget;
  QHBoxLayout* holderLine = lineRowLine(holder, 0);
  holderLine->addWidget(productMenu_, 0);
  holderLine->addStretch(1);
  column.addWidget(holder);
}

void StagedReceiptLineRow::buildCategory(QVBoxLayout& column) {
  if (model_.chosenCategories().empty()) return;
  const std::optional<Uuid> effective = effectiveCategory();
  std::string symbol = "circle.fill";
  for (const Category& option : store_.receipts().receiptCategoryOptions()) {
    if (effective && option.id == *effective) symbol = option.symbolName;
  }
  auto* label = new QWidget;
  QHBoxLayout* line = lineRowLine(label, 4);
  line->addWidget(
      new kit::CategoryIconCircle(
          symbol, resolvedKitColor(store_.categoryColor(effective), kit::appearanceFor(this)), true,
          kit::Density::compact),
      0, Qt::AlignVCenter);
  const std::optional<std::string> name = store_.categoryName(effective);
  categoryLabel_ =
      new KitLabel(name ? QString::fromStdString(*name) : kit::interfaceText("Uncategorized"),
                   LineRowStep::caption, ColorToken::inkSecondary);
  line->addWidget(categoryLabel_, 0, Qt::AlignVCenter);
  line->addWidget(new kit::SymbolMark("chevron.down", 10, ColorToken::inkTertiary), 0,
                  Qt::AlignVCenter);
  categoryMenu_ = new kit::PopUpMenuButton([this] { return categoryMenuEntries(); }, label);
  categoryMenu_->setAccessibleName(kit::interfaceText("Category"));
  auto* holder = new QWidget;
  QHBoxLayout* holderLine = lineRowLine(holder, 0);
  holderLine->addWidget(categoryMenu_, 0);
  holderLine->addStretch(1);
  column.addWidget(holder);
}

std::vector<kit::MenuEntry> StagedReceiptLineRow::linkMenuEntries() {
  std::vector<kit::MenuEntry> entries;
  ReceiptIntakeModel* model = &model_;
  const StagedReceiptLine line = line_;
  const std::string printed = printedName();
  entries.push_back(
      kit::MenuCommand{kit::interfaceText("Create product “{name}”", {{"name", printed}}), "plus",
                       [model, line, printed] { model->createProduct(printed, line); }});
  if (line_.productID) {
    entries.push_back(kit::MenuCommand{kit::interfaceText("Don’t link to a product"), "",
                                       [model, line] { model->setProduct(std::nullopt, line); }});
  }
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
                                     [self = QPointer(this)] {
                                       if (self) self->browseProducts();
                                     }});
  return entries;
}

std::vector<kit::MenuEntry> StagedReceiptLineRow::categoryMenuEntries() {
  std::vector<kit::MenuEntry> entries;
  ReceiptIntakeModel* model = &model_;
  const Uuid lineID = line_.id();
  const std::optional<Uuid> effective = effectiveCategory();
  for (const Category& category : offeredCategories()) {
    entries.push_back(kit::MenuChoice{
        QString::fromStdString(category.name), effective && *effective == category.id,
        [model, lineID, id = category.id] { model->setCategory(id, lineID); }});
  }
  if (hasMoreCategories()) {
    entries.push_back(kit::MenuSeparator{});
    entries.push_back(kit::MenuCommand{kit::interfaceText("Add another category…"),
                                       "list.bullet.indent", [self = QPointer(this)] {
                                         if (self) self->browseCategories();
                                       }});
  }
  return entries;
}

std::unique_ptr<QMenu> StagedReceiptLineRow::contextMenu() {
  auto menu = std::make_unique<QMenu>();
  ReceiptIntakeModel* model = &model_;
  const StagedReceiptLine line = line_;
  const auto edit = onEditPrice_;
  if (line_.parts.size() == 1) {
    const Part part = line_.parts.front();
    menu->addAction(kit::interfaceText("Edit item"), [edit, part] {
      if (edit) edit(part);
    });
    if (part.quantityMilli >= 1001) {
      menu->addAction(kit::interfaceText("Split into two prices"),
                      [model, line, id = part.id] { model->splitPart(id, line); });
    }
  } else {
    QMenu* prices = menu->addMenu(kit::interfaceText("Change a price"));
    const bool hidden = kit::hidesAmounts(this);
    const std::string locale = kit::environmentLocale(this).getName();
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
    kit::BuiltMenu link = kit::buildMenu(linkMenuEntries());
    link.menu->setTitle(kit::interfaceText("Link to a product"));
    QMenu* sub = link.menu.release();
    sub->setParent(menu.get(), sub->windowFlags());
    menu->addMenu(sub);
    menu->addAction(kit::interfaceText("Not a product"),
                    [model, line] { model->toggleKind(line); });
  }
  if (onDelete_) {
    menu->addSeparator();
    menu->addAction(kit::interfaceText("Delete"), [remove = onDelete_] { remove(); });
  }
  return menu;
}

void StagedReceiptLineRow::setQuantity(const Uuid& partID, std::int64_t quantityMilli) {
  StagedReceiptLine changed = line_;
  changed.setQuantity(quantityMilli, partID);
  model_.replaceLine(std::move(changed));
}

void StagedReceiptLineRow::toggleExpanded() {
  if (partsBox_ == nullptr) return;
  isExpanded_ = !isExpanded_;
  partsBox_->setVisible(isExpanded_);
  if (auto* mark = qobject_cast<kit::SymbolMark*>(chevron_)) {
    auto* turned = new kit::SymbolMark(isExpanded_ ? "chevron.down" : "chevron.right", 12,
                                       ColorToken::inkTertiary);
    mark->parentWidget()->layout()->replaceWidget(mark, turned);
    mark->deleteLater();
    chevron_ = turned;
  }
}

void StagedReceiptLineRow::browseCategories() {
  if (categorySheet_ != nullptr) return;
  const std::vector<Category> options = store_.receipts().receiptCategoryOptions();
  ReceiptIntakeModel* model = &model_;
  const Uuid lineID = line_.id();
  const std::optional<Uuid> effective = effectiveCategory();
  auto* browser = new CategoryBrowser(CategoryTree::fromCategories(options),
                                      CategoryBrowser::One{kit::Binding<std::optional<Uuid>>{
                                          [effective] { return effective; },
                                          [model, lineID](std::optional<Uuid> id) {
                                            if (id) model->setCategory(*id, lineID);
                                          }}},
                                      std::nullopt, std::nullopt, &store_);
  categorySheet_ = presentCategoryBrowser(browser, this);
  connect(categorySheet_, &QDialog::finished, this, [this] { categorySheet_ = nullptr; });
}

void StagedReceiptLineRow::browseProducts() {
  if (productSheet_ != nullptr) return;
  std::vector<Product> catalogue = model_.products();
  catalogue.insert(catalogue.end(), model_.invented().begin(), model_.invented().end());
  ReceiptIntakeModel* model = &model_;
  const StagedReceiptLine line = line_;
  auto* browser = new ProductBrowser(
      std::move(catalogue), line_.productID,
      [model, line](const Uuid& id) { model->setProduct(id, line); },
      [model, line](const std::string& name) { model->createProduct(name, line); });
  productSheet_ = presentProductBrowser(browser, this);
  connect(productSheet_, &QDialog::finished, this, [this] { productSheet_ = nullptr; });
}

void StagedReceiptLineRow::contextMenuEvent(QContextMenuEvent* event) {
  std::unique_ptr<QMenu> menu = contextMenu();
  // A picked action may take the row away.
  menu->exec(event->globalPos());
}

void StagedReceiptLineRow::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && onDelete_) {
    const auto remove = onDelete_;
    remove();
    return;
  }
  if (event->key() == Qt::Key_Menu) {
    std::unique_ptr<QMenu> menu = contextMenu();
    menu->exec(mapToGlobal(rect().center()));
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace coffer
