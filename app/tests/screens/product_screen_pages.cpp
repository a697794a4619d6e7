// The gallery's product screens: the product list loading, empty and full;
// a product's detail loading, new, never bought and bought at two shops
// with its chart; the printed-name editor refusing a Save; the product
// sheet of a product that is gone. Each has an app model of its own over an
// in-memory ledger.
#include <QLineEdit>
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "app/kit/sheet_frame.h"
#include "app/lists/product_list_view.h"
#include "app/model/coffer_store.h"
#include "app/receipts/product_detail_view.h"
#include "app/receipts/product_printed_name_editor.h"
#include "app/receipts/product_sheet.h"
#include "core/dates/clock.h"
#include "gallery_scenes.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

// The ledger's products, whose reads wait until the page goes.
class WaitingProducts final : public ProductRepository {
 public:
  // release_ is declared before gate_, so the promise exists when its future is taken. The future
  // is shared because products() and aliases() may both be waiting on it, from different threads.
  explicit WaitingProducts(std::shared_ptr<ProductRepository> real)
      : real_(std::move(real)), gate_(release_.get_future().share()) {}
  ~WaitingProducts() override { release(); }
  // Blocks the calling thread until release(), and passes straight through afterwards. Only this
  // and aliases() wait; writes and usage() go to the real repository at once.
  std::vector<Product> products() override {
    gate_.wait();
    return real_->products();
  }
  void saveProduct(const Product& product) override { real_->saveProduct(product); }
  void deleteProductRow(const Uuid& id) override { real_->deleteProductRow(id); }
  ProductUsage usage(const Uuid& id) override { return real_->usage(id); }
  void deleteProduct(const Uuid& id, const std::optional<Uuid>& replacement) override {
    real_->deleteProduct(id, replacement);
  }
  std::vector<ProductAlias> aliases() override {
    gate_.wait();
    return real_->aliases();
  }
  void saveAlias(const ProductAlias& alias) override { real_->saveAlias(alias); }
  void deleteAlias(const Uuid& id) override { real_->deleteAlias(id); }
  void release() {
    // A promise takes its value once and throws on a second set_value(). The scene releases the
    // gate and so does the destructor, so the flag lets the later call do nothing. It is a plain
    // bool: call release() from one thread.
    if (!released_) {
      released_ = true;
      release_.set_value();
    }
  }

 private:
  std::shared_ptr<ProductRepository> real_;
  std::promise<void> release_;
  std::shared_future<void> gate_;
  bool released_ = false;
};

enum class ProductScreen {
  listLoading,
  listEmpty,
  listFull,
  detailLoading,
  detailNew,
  detailUnbought,
  detailBought,
  nameEditorProblem,
  sheetMissing,
};

// The window with one product sheet over it, and the ledger the sheet reads. Seed first with
// product(), payee(), bought() and printedName(), then call open(), then build the sheet's content
// from store(). Conditions for settleOn() have to be added before the window is shown.
class ProductScreenScene : public QWidget {
 public:
  explicit ProductScreenScene(GalleryLanguage language)
      : environment_(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store_(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr),
        layers_(this) {
    kit::sheetBackground(this);
    spanish_ = language == GalleryLanguage::spanish;
    layers_.setHeadedPage(galleryText(language, "Products", "Productos"));
    layers_.addScrim();
  }
  ~ProductScreenScene() override {
    // The gate opens first: a read still blocked in products() or aliases() would keep its pool
    // thread busy, and waitForDone() below would never return. The widgets go next, while the
    // store they were built on is alive. waiting_ is null unless open(true) ran.
    if (waiting_) waiting_->release();
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    store_.pool().waitForDone();
  }

  CofferStore& store() { return store_; }
  bool spanish() const { return spanish_; }
  const char* text(const char* english, const char* spanish) const {
    return spanish_ ? spanish : english;
  }
  // Saves the product at once, so the returned copy's id can be used for purchases and printed
  // names. The size counts thousandths of the unit: a litre with 1000 is one litre, a kilogram
  // with 250 is 250 g.
  Product product(const char* english, const char* spanish,
                  std::optional<PackageUnit> unit = std::nullopt,
                  std::optional<std::int64_t> size = std::nullopt) {
    Product made{.id = Uuid::timeOrdered(),
                 .name = text(english, spanish),
                 .packageSizeMilli = size,
                 .packageUnit = unit};
    environment_.products->saveProduct(made);
    return made;
  }
  Uuid payee(const char* name) { return GalleryLedgerSeed(environment_).payee(name); }
  // One purchase of `product` at `payeeID` on `date`.
  void bought(const Product& product, CalendarDate date, std::int64_t minor,
              std::int64_t quantityMilli, std::optional<Uuid> payeeID,
              std::optional<PackageUnit> unit = std::nullopt) {
    GalleryLedgerSeed seed(environment_);
    // The first purchase creates the account and the category, and later ones reuse them. They are
    // kept in the scene because the seed lives only for this call.
    if (!account_) account_ = seed.account(text("Checking", "Cuenta corriente"));
    if (!food_) food_ = seed.category(text("Groceries", "Supermercado"), "cart", 2);
    const Uuid transaction = seed.spend(*account_, *food_, minor, date, payeeID);
    // The transaction holds this one line, so the line total equals the amount spent. Quantities
    // are in thousandths too: apples at 310 for 1250 with the kilogram unit are 3.10 for 1.25 kg,
    // or 2.48 a kilogram.
    environment_.receiptLines->saveLines({ReceiptLineItem{.id = Uuid::timeOrdered(),
                                                          .transactionID = transaction,
                                                          .productID = product.id,
                                                          .categoryID = *food_,
                                                          .rawText = product.name,
                                                          .quantityMilli = quantityMilli,
                                                          .quantityUnit = unit,
                                                          .lineTotal = euros(minor)}},
                                         transaction);
  }
  // A printed name belongs to a product at one payee, so milk can have a different one at each
  // shop. The parameter hides the text() method here; callers choose the language before the call.
  void printedName(const Product& product, const Uuid& payeeID, const char* text) {
    environment_.products->saveAlias(
        {.id = Uuid::timeOrdered(), .payeeID = payeeID, .rawText = text, .productID = product.id});
  }
  void open(bool waiting) {
    AppEnvironment environment = environment_;
    // Only the copy given to the store gets the waiting repository. environment_ keeps the real
    // one, so the seeding methods never meet the gate.
    if (waiting) {
      waiting_ = std::make_shared<WaitingProducts>(environment_.products);
      environment.products = waiting_;
    }
    store_.setEnvironment(environment);
    settled(store_.loadReferenceData(environment));
  }
  void setSheet(QWidget* content, QSize minimum) {
    layers_.setSheet(content, GallerySheetLayers::Chrome::full,
                     GallerySheetLayers::hinted(minimum, 760), 40);
  }
  void settleOn(std::function<bool()> done) { pending_.push_back(std::move(done)); }

 protected:
  // The conditions are handed over at show time. The two loading screens add none, since their
  // reads can't finish while the gate is shut.
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    settleGalleryWork(pending_);
  }
  void resizeEvent(QResizeEvent*) override { layers_.layOut(); }

 private:
  // Members are destroyed in reverse order, so the environment outlives the store that was given
  // it.
  AppEnvironment environment_;
  CofferStore store_;
  GallerySheetLayers layers_;
  std::shared_ptr<WaitingProducts> waiting_;
  std::optional<Uuid> account_;
  std::optional<Uuid> food_;
  bool spanish_ = false;
  std::vector<std::function<bool()>> pending_;
};

// Seeds the ledger, opens it and lays the chosen view over the scene. The steps keep that order
// because the views are built on a store that already has its environment.
std::unique_ptr<QWidget> productScreenPage(GalleryLanguage language, ProductScreen screen) {
  auto scene = std::make_unique<ProductScreenScene>(language);
  ProductScreenScene& s = *scene;
  const bool waiting =
      screen == ProductScreen::listLoading || screen == ProductScreen::detailLoading;
  std::optional<Product> shown;
  // The empty list and the missing product need a ledger without products. For every other screen
  // the block below also sets `shown`.
  if (screen != ProductScreen::listEmpty && screen != ProductScreen::sheetMissing) {
    const Uuid corner = s.payee(s.text("Corner shop", "Tienda de la esquina"));
    const Uuid market = s.payee(s.text("Market", "Mercado"));
    const Product milk = s.product("Whole milk", "Leche entera", PackageUnit::litre, 1000);
    const Product apples = s.product("Apples", "Manzanas", PackageUnit::kilogram);
    const Product bread = s.product("Sandwich bread", "Pan de molde");
    s.product("Olive oil", "Aceite de oliva");
    s.product("Plain yoghurt", "Yogur natural");
    // Milk has four purchases at two shops: 0.95, 1.05 and 1.12 at the market, and 1.19 at the
    // corner shop between the last two. The latest is one day before the fixed clock.
    s.bought(milk, {2025, 11, 4}, 95, 1000, market);
    s.bought(milk, {2026, 1, 20}, 105, 1000, market);
    s.bought(milk, {2026, 2, 12}, 119, 1000, corner);
    s.bought(milk, {2026, 3, 14}, 112, 1000, market);
    s.bought(apples, {2026, 3, 10}, 310, 1250, market, PackageUnit::kilogram);
    // Saved after the March purchase though it is the earlier one, so the rows are not stored in
    // date order.
    s.bought(apples, {2026, 2, 3}, 289, 1400, market, PackageUnit::kilogram);
    s.bought(bread, {2025, 12, 30}, 165, 1000, corner);
    s.printedName(milk, market, s.text("LECHE ENT 1L", "LECHE ENT 1L"));
    s.printedName(milk, corner, s.text("WHOLE MILK", "LECHE ENTERA"));
    // Coffee has a printed name but no purchase, which makes it the product never bought. The
    // other seeded screens take milk, and the new-product screen leaves `shown` unread.
    shown = screen == ProductScreen::detailUnbought
                ? s.product("Ground coffee", "Café molido", PackageUnit::kilogram, 250)
                : milk;
    if (screen == ProductScreen::detailUnbought)
      s.printedName(*shown, corner, s.text("COFFEE 250G", "CAFE MOLIDO 250G"));
  }
  s.open(waiting);
  CofferStore& store = s.store();
  switch (screen) {
    case ProductScreen::listLoading:
    case ProductScreen::listEmpty:
    case ProductScreen::listFull: {
      auto* list = new ProductListView(store);
      if (screen == ProductScreen::listFull) {
        // The future is captured by value and so stays valid after this function returns. The full
        // list is done when past items are linked and the list has stopped loading, not at the
        // first of the two.
        const QFuture<void> linking = list->linkPastItems();
        s.settleOn([linking, list] { return linking.isFinished() && !list->isLoading(); });
      } else if (screen == ProductScreen::listEmpty) {
        s.settleOn([list] { return !list->isLoading(); });
      }
      s.setSheet(list, {ProductListView::kMinimumWidth, ProductListView::kMinimumHeight});
      break;
    }
    case ProductScreen::detailLoading:
    case ProductScreen::detailNew:
    case ProductScreen::detailUnbought:
    case ProductScreen::detailBought: {
      const bool isNew = screen == ProductScreen::detailNew;
      auto* detail = new ProductDetailView(
          store, {}, isNew, isNew ? Product{.id = Uuid::timeOrdered()} : *shown, nullptr);
      // The loading screen never calls load(), so the view keeps the state it was built in.
      if (!waiting) {
        const QFuture<void> loading = detail->load();
        s.settleOn([loading] { return loading.isFinished(); });
      }
      s.setSheet(detail, {ProductDetailView::kMinimumWidth, ProductDetailView::kMinimumHeight});
      break;
    }
    case ProductScreen::nameEditorProblem: {
      auto* editor = new ProductPrintedNameEditor(store, shown->id, std::nullopt, [] {});
      // This is the text already stored for milk at the market. save() runs before the window is
      // shown, so its outcome is there from the first drawing.
      editor->nameField()->setText(QStringLiteral("LECHE ENT 1L"));
      editor->save();
      s.setSheet(editor, {ProductPrintedNameEditor::kMinimumWidth,
                          ProductPrintedNameEditor::kMinimumHeight});
      break;
    }
    case ProductScreen::sheetMissing: {
      // A fresh id over a ledger without products, so the lookup can find nothing. The screen is
      // done when the lookup ends, whatever it found.
      auto* sheet = new ProductSheet(store, Uuid::timeOrdered(), nullptr);
      const QFuture<void> lookup = sheet->loadProduct();
      s.settleOn([lookup] { return lookup.isFinished(); });
      s.setSheet(sheet, {ProductDetailView::kMinimumWidth, 360});
      break;
    }
  }
  return scene;
}

// The screen is captured by value, so the factory can run later and repeatedly, with a new scene
// and ledger each time.
GalleryPage productScreenGalleryPage(const char* name, ProductScreen screen) {
  return {QString::fromLatin1(name),
          [screen](GalleryLanguage language) { return productScreenPage(language, screen); }};
}

}  // namespace

std::vector<GalleryPage> productScreenPages() {
  return {
      productScreenGalleryPage("product-list-loading", ProductScreen::listLoading),
      productScreenGalleryPage("product-list-empty", ProductScreen::listEmpty),
      productScreenGalleryPage("product-list-full", ProductScreen::listFull),
      productScreenGalleryPage("product-detail-loading", ProductScreen::detailLoading),
      productScreenGalleryPage("product-detail-new", ProductScreen::detailNew),
      productScreenGalleryPage("product-detail-unbought", ProductScreen::detailUnbought),
      productScreenGalleryPage("product-detail-bought", ProductScreen::detailBought),
      productScreenGalleryPage("product-printed-name-problem", ProductScreen::nameEditorProblem),
      productScreenGalleryPage("product-sheet-missing", ProductScreen::sheetMissing),
  };
}

}  // namespace coffer::gallery
