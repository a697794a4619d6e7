/*
 * Shows the products in two groups, bought and not bought yet, and lets the user open one, add one
 * or link past items to products. load() reads a listing into products_ and summaries_, and
 * refresh() rebuilds everything visible from those two and the last link result. Showing the view,
 * finishing a link run and closing a product's sheet each start a new load, so edits made
 * elsewhere come back through the store and are never patched in here. The toolbar buttons are
 * made in the constructor but placed only at the first show.
 */
#include "app/lists/product_list_view.h"

#include <QVBoxLayout>
#include <utility>

#include "app/accounts/account_screens_internal.h"
#include "app/kit/amount_text.h"
#include "app/kit/hero_balance.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/progress_bar.h"
#include "app/kit/sheet_frame.h"
#include "app/lists/list_screen.h"
#include "app/model/coffer_store.h"
#include "app/model/product_screen_reads.h"
#include "app/navigation/navigator.h"
#include "app/navigation/place_pages.h"
#include "app/receipts/product_detail_view.h"
#include "app/receipts/product_list_rows.h"
#include "app/receipts/product_texts.h"
#include "app/support/late_answer.h"

namespace coffer {

using account_screens::ActionRow;

ProductListView::ProductListView(CofferStore& store, Navigator* navigator, QWidget* parent)
    : QWidget(parent), store_(store), navigator_(navigator) {
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  QWidget* placeRow = list_screens::actionRow();
  column->addWidget(placeRow);
  auto* page = new list_screens::ListPage;
  column->addWidget(page, 1);

  busy_ = new kit::BusyIndicator(kit::interfaceText("Loading"));
  busyRow_ = account_screens::paddedRow(busy_, 12);
  page->addWidget(busyRow_);
  empty_ = new kit::EmptyState(
      "shippingbox", kit::interfaceText("No products yet."),
      kit::interfaceText("Scan a receipt and each item becomes a product with its price history. "
                         "You can also add one yourself."));
  page->addWidget(empty_);
  // Rows carry only the product's id as text, so the product is looked up when the row is pressed
  // and comes from the newest listing. A key that is no longer in products_ opens nothing.
  const auto opener = [this](const std::string& key) {
    for (const Product& product : products_) {
      if (product.id.uuidString() == key) {
        open(product);
        return;
      }
    }
  };
  boughtSection_ = page->addSection(kit::interfaceText("Bought"));
  bought_ = new ProductListRows(opener, nullptr, true);
  bought_->setAccessibleName(kit::interfaceText("Bought"));
  boughtSection_->addRow(bought_);
  notBoughtSection_ = page->addSection(kit::interfaceText("Not bought yet"));
  notBought_ = new ProductListRows(opener, nullptr, true);
  notBought_->setAccessibleName(kit::interfaceText("Not bought yet"));
  notBoughtSection_->addRow(notBought_);

  list_screens::ListSection* linking = page->addSection();
  link_ = new ActionRow(kit::interfaceText("Link past items to products"), "shippingbox",
                        kit::ColorToken::accent);
  linking->addRow(account_screens::rowFor(link_));
  connect(link_, &QAbstractButton::clicked, this, [this] { linkPastItems(); });
  linkText_ = account_screens::captionLabel(QString());
  linking->addRow(account_screens::paddedRow(linkText_, 6));
  linking->addRow(list_screens::noteLabel(
      kit::interfaceText("Items with the same name join that product; the rest become new "
                         "products. Similar names are left for you to check.")));

  stack_ = new kit::SheetStack(content, this);
  stack_->setTitle(kit::interfaceText("Products"));
  actions_ = std::make_unique<list_screens::ScreenActions>(*stack_, *placeRow);
  // Neither button has a parent yet. Until showEvent() places them they belong to this view, and
  // the destructor deletes them if that never happens.
  done_ = kit::SheetDoneButton::make(kit::ScreenPresentation::sheet,
                                     [this] { kit::dismissSheet(this); });
  new_ = new kit::PillButton(kit::interfaceText("New product"), kit::PillButton::Kind::glass);
  new_->setAccessibleName(new_->text());
  new_->setShortcut(QKeySequence::New);
  connect(new_, &QAbstractButton::clicked, this, [this] { makeProduct(); });
  kit::setSheetSize(this, kit::SheetSize::managing);
  kit::sheetFrame(this, kMinimumWidth, kMinimumHeight);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);
  // Needs the sections, rows and labels made above, and sets their first visibility before any
  // data has been read.
  refresh();
}

ProductListView::~ProductListView() {
  if (sheet_) sheet_->reject();
  // Never shown: no toolbar took the actions.
  if (!actions_->isPlaced()) {
    delete done_;
    delete new_;
  }
}

void ProductListView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Runs once, at the first show; later shows only load again. A view without a stack of its own
  // gets no Done button, and done_ is set to null so that it doesn't point at the deleted one.
  if (!actions_->isPlaced()) {
    if (stack_->hasOwnStack()) {
      actions_->add(done_, kit::ToolbarPlacement::confirmation);
    } else {
      delete done_;
      done_ = nullptr;
    }
    actions_->add(new_, kit::ToolbarPlacement::primary);
    actions_->place();
  }
  load();
}

void ProductListView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Only the way amounts are shown has changed, so the texts are made again from the data at hand,
  // without a read.
  if (event->type() == kit::amountFiguresRefreshEvent()) refresh();
}

QFuture<void> ProductListView::load() {
  // Loads can overlap. If load 5 starts while load 4 is still reading, the answer to 4 finds
  // loadGeneration_ at 5 and is dropped, even if it arrives last.
  const int generation = ++loadGeneration_;
  return deliverTo(this, productListing(store_),
                   [this, generation](std::optional<ProductListing> listing) {
                     // Only the newest load started is kept.
                     if (generation != loadGeneration_) return;
                     if (listing) {
                       products_ = std::move(listing->products);
                       // Cleared so that no summary stays behind for a product that has gone. If a
                       // product has two summaries in the listing, the later one wins.
                       summaries_.clear();
                       for (ProductSummary& summary : listing->summaries)
                         summaries_.insert_or_assign(summary.productID, std::move(summary));
                     }
                     // Loading ends without a listing too. The products read earlier then stay on
                     // screen, and the busy row doesn't stay up for good.
                     loading_ = false;
                     refresh();
                   });
}

QFuture<void> ProductListView::linkPastItems() {
  // A count, not a flag: with two runs under way, the first answer brings it down to 1.
  ++linking_;
  return deliverTo(this, linkPastItemsToProducts(store_),
                   [this](std::optional<std::int64_t> linked) {
                     --linking_;
                     // A failure is told by the store's alert, never as nothing to link.
                     linkResult_ = linked;
                     // Shows the result at once; the load that follows brings in the products the
                     // run may have created. The returned future doesn't wait for that load.
                     refresh();
                     load();
                   });
}

// Keeps one product sheet open at a time by rejecting the earlier one. The list is loaded again
// however the sheet ends, since finished is emitted for accepting and rejecting alike.
kit::SheetHost* ProductListView::present(std::vector<Product> catalogue, bool isNew,
                                         Product product) {
  if (sheet_) sheet_->reject();
  kit::SheetHost* host = presentProductDetail(this, store_, std::move(catalogue), isNew,
                                              std::move(product), navigator_);
  connect(host, &QDialog::finished, this, [this] { load(); });
  sheet_ = host;
  return host;
}

// present() takes the catalogue and the product by value, so the sheet works on copies and a load
// that replaces products_ can't change them under it.
kit::SheetHost* ProductListView::open(const Product& product) {
  return present(products_, false, product);
}

// Starts from a new random id and an empty name. Nothing is added to products_ here; the product
// appears in the list once a later load returns it.
kit::SheetHost* ProductListView::makeProduct() {
  return present({}, true, Product{.id = Uuid::random(), .name = std::string()});
}

void ProductListView::refresh() {
  const product_texts::ProductGroups groups = product_texts::groupProducts(products_, summaries_);
  const bool hidden = kit::hidesAmounts(this);
  const ShortDateLabeler dates(interfaceLocale(), store_.today().year);
  std::vector<ProductListRows::Row> bought, notBought;
  bought.reserve(groups.bought.size());
  for (const Product& product : groups.bought) {
    // at() throws std::out_of_range for a missing id, so groupProducts() must put a product among
    // the bought ones only if summaries_ has an entry for it.
    const ProductSummary& summary = summaries_.at(product.id);
    bought.push_back(
        {.key = product.id.uuidString(),
         .title = QString::fromStdString(product.name),
         .caption = product_texts::boughtLine(summary, dates),
         .figure = QString::fromStdString(product_texts::amountText(summary.lastLineTotal, hidden)),
         .figureMuted = hidden});
  }
  notBought.reserve(groups.notBought.size());
  // These rows have no caption or figure, as there is no purchase to describe.
  for (const Product& product : groups.notBought)
    notBought.push_back(
        {.key = product.id.uuidString(), .title = QString::fromStdString(product.name)});
  bought_->setRows(std::move(bought));
  notBought_->setRows(std::move(notBought));

  // While loading, the busy row stands in for both groups and for the empty message, so "No
  // products yet." can't flash up before the first answer.
  busyRow_->setVisible(loading_);
  empty_->setVisible(!loading_ && products_.empty());
  boughtSection_->setVisible(!loading_ && !groups.bought.empty());
  notBoughtSection_->setVisible(!loading_ && !groups.notBought.empty());
  // The padded row around the label is hidden, not just the label, so its padding leaves no gap.
  // Without a result, either before the first run or after a failed one, the row is absent.
  linkText_->parentWidget()->setVisible(linkResult_.has_value());
  if (linkResult_) {
    linkText_->setText(
        *linkResult_ > 0
            ? kit::interfaceText("Items linked: {count}", {{"count", std::to_string(*linkResult_)}})
            : kit::interfaceText("Every saved item already has its product."));
  }
}

void addProductListPlace(PlacePages& pages) {
  pages.add(Destination::products, [](const PageObjects& objects) -> QWidget* {
    // Only the store is required. The navigator may be null here and is passed on as a pointer to
    // the product's sheet.
    if (objects.store == nullptr) return nullptr;
    return new ProductListView(*objects.store, objects.navigator);
  });
}

}  // namespace coffer
