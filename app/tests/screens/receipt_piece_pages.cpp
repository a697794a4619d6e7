// The gallery's pieces of the receipt screens: the quantity stepper, the
// product proposal rows and the new-category button on one page; the
// product browser empty, full and searched; the product deletion sheet
// reading, failed, unused and used with a replacement chosen. The sheets
// have an app model of their own over an in-memory ledger.
#include <QLineEdit>
#include <QVBoxLayout>
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/model/coffer_store.h"
#include "app/receipts/delete_product_sheet.h"
#include "app/receipts/product_browser.h"
#include "app/receipts/product_proposal_row.h"
#include "app/receipts/quantity_stepper.h"
#include "app/receipts/receipt_new_category_button.h"
#include "core/dates/clock.h"
#include "db/access/coffer_db_error.h"
#include "gallery_scenes.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

using kit::ColorToken;
using kit::KitLabel;
using Step = kit::TypeRamp::Step;

// The ledger's products, whose usage read waits until the page goes, fails
// or gives fixed counts.
class GalleryProducts final : public ProductRepository {
 public:
  // `waits` holds the call until release and then gives the real count, `fails` throws, and
  // `counted` gives fixed numbers without asking the ledger.
  enum class Usage { waits, fails, counted };
  // The gate is taken from the promise, so release_ must stay declared before gate_: members are
  // initialised in the order of their declaration.
  GalleryProducts(std::shared_ptr<ProductRepository> real, Usage usage)
      : real_(std::move(real)), usage_(usage), gate_(release_.get_future().share()) {}
  ~GalleryProducts() override { release(); }
  std::vector<Product> products() override { return real_->products(); }
  void saveProduct(const Product& product) override { real_->saveProduct(product); }
  void deleteProductRow(const Uuid& id) override { real_->deleteProductRow(id); }
  // The waiting case has no return of its own: once the gate opens it passes the next two checks
  // and ends at the real repository. The gate stays open after that, so later calls do not wait.
  ProductUsage usage(const Uuid& id) override {
    if (usage_ == Usage::waits) gate_.wait();
    if (usage_ == Usage::fails) throw CofferDBError(CofferDBErrorCases::StorageFailure{});
    // A fixed 14 items and 2 aliases, so no receipts have to be stored for the page that shows a
    // product in use.
    if (usage_ == Usage::counted) return ProductUsage{.items = 14, .aliases = 2};
    return real_->usage(id);
  }
  void deleteProduct(const Uuid& id, const std::optional<Uuid>& replacement) override {
    real_->deleteProduct(id, replacement);
  }
  std::vector<ProductAlias> aliases() override { return real_->aliases(); }
  void saveAlias(const ProductAlias& alias) override { real_->saveAlias(alias); }
  void deleteAlias(const Uuid& id) override { real_->deleteAlias(id); }
  // A promise can be fulfilled once, and a second set_value would throw. The flag is needed
  // because both the scene's destructor and this class's own call release.
  void release() {
    if (!released_) {
      released_ = true;
      release_.set_value();
    }
  }

 private:
  std::shared_ptr<ProductRepository> real_;
  Usage usage_;
  std::promise<void> release_;
  // A shared future, so that more than one call can wait at the same gate.
  std::shared_future<void> gate_;
  bool released_ = false;
};

// The order is part of the contract: pages pick products by index, with 0 and 1 the two milks and
// 3 the ground coffee. Both lists have ten names, and those positions mean the same in either
// language.
std::vector<Product> galleryProducts(GalleryLanguage language) {
  const bool spanish = language == GalleryLanguage::spanish;
  const std::vector<const char*> names =
      spanish ? std::vector<const char*>{"Leche entera",     "Leche semidesnatada",
                                         "Pan de molde",     "Café molido",
                                         "Huevos L",         "Manzanas",
                                         "Aceite de oliva",  "Yogur natural",
                                         "Tomate triturado", "Arroz redondo"}
              : std::vector<const char*>{"Whole milk",       "Semi-skimmed milk",
                                         "Sandwich bread",   "Ground coffee",
                                         "Eggs L",           "Apples",
                                         "Olive oil",        "Plain yoghurt",
                                         "Crushed tomatoes", "Café crème"};
  std::vector<Product> products;
  for (const char* name : names)
    products.push_back(Product{.id = Uuid::timeOrdered(), .name = name});
  return products;
}

// The window dimmed under one sheet, owning the app model the sheet reads.
class ProductScene : public QWidget {
 public:
  // Saves the products but loads no reference data into the store, as the sheets are given their
  // product list directly.
  explicit ProductScene(GalleryLanguage language)
      : environment_(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store_(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr),
        products_(galleryProducts(language)),
        layers_(this) {
    kit::sheetBackground(this);
    for (const Product& product : products_) environment_.products->saveProduct(product);
    store_.setEnvironment(environment_);
    layers_.setHeadedPage(galleryText(language, "Products", "Productos"));
    layers_.addScrim();
  }
  // The release must come first. A usage read held at the gate would keep its task from ending,
  // and waitForDone would then wait forever. The widgets go next, while the store still exists,
  // and the pool is drained last.
  ~ProductScene() override {
    // Null unless the page called holdUsage.
    if (held_) held_->release();
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    store_.pool().waitForDone();
  }

  CofferStore& store() { return store_; }
  const std::vector<Product>& products() const { return products_; }
  // Puts a wrapper round the real products into a copy of the environment and gives that copy to
  // the store. The scene's own environment keeps the real repository. Call it before the sheet
  // reads the usage, or the read goes to the ledger.
  void holdUsage(GalleryProducts::Usage usage) {
    held_ = std::make_shared<GalleryProducts>(environment_.products, usage);
    AppEnvironment environment = environment_;
    environment.products = held_;
    store_.setEnvironment(environment);
  }
  void setSheet(QWidget* content) {
    layers_.setSheet(content, GallerySheetLayers::Chrome::full,
                     GallerySheetLayers::hinted({460, 500}, 700), 60);
  }
  // Registers a read that the page should show as finished. Leave out one that is held at the
  // gate.
  void settleOn(QFuture<void> work) {
    pending_.push_back([work] { return work.isFinished(); });
  }

 protected:
  // The waiting is done here and not in productPage, so a page returned with a read still under
  // way is completed when it is shown.
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    settleGalleryWork(pending_);
  }
  void resizeEvent(QResizeEvent*) override { layers_.layOut(); }

 private:
  // Destroyed from the bottom up, so the environment outlives the store and the store outlives the
  // layers.
  AppEnvironment environment_;
  CofferStore store_;
  std::vector<Product> products_;
  std::shared_ptr<GalleryProducts> held_;
  GallerySheetLayers layers_;
  std::vector<std::function<bool()>> pending_;
};

// A window of the pieces a receipt line shows, with a model to build the
// new-category button on.
class LinePiecesWindow : public QWidget {
 public:
  LinePiecesWindow()
      : environment_(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store_(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr) {
    store_.setEnvironment(environment_);
  }
  // The category button is built on the store, so it must be deleted before the store goes. That
  // is why the children are not left to QWidget's destructor, which runs after the members are
  // destroyed.
  ~LinePiecesWindow() override {
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    store_.pool().waitForDone();
  }
  CofferStore& store() { return store_; }

 private:
  AppEnvironment environment_;
  CofferStore store_;
};

// Stacks three cards in one column: the steppers, the proposals and the category button. The
// window itself is there to own the store that the button needs.
std::unique_ptr<QWidget> linePiecesPage(GalleryLanguage language) {
  auto window = std::make_unique<LinePiecesWindow>();
  auto* content = new QVBoxLayout;
  content->setSpacing(16);

  auto* steppers = new kit::GlassCard(kit::GlassTone::clear, 20);
  auto* stepperColumn = new QVBoxLayout;
  stepperColumn->setSpacing(10);
  stepperColumn->addWidget(new KitLabel(galleryText(language, "Quantity", "Cantidad"),
                                        Step::bodyStrong, ColorToken::ink));
  auto* stepperLine = new QHBoxLayout;
  stepperLine->setSpacing(28);
  // In thousandths: one, three, 999 as a wide number, and 1.5 as a fraction.
  for (std::int64_t quantity : {1000, 3000, 999000, 1500}) {
    stepperLine->addWidget(new QuantityStepper(quantity, [](std::int64_t) {}), 0, Qt::AlignVCenter);
  }
  stepperLine->addStretch(1);
  stepperColumn->addLayout(stepperLine);
  steppers->setContentLayout(stepperColumn);
  content->addWidget(steppers);

  auto* offers = new kit::GlassCard(kit::GlassTone::clear, 20);
  auto* offerColumn = new QVBoxLayout;
  offerColumn->setSpacing(10);
  offerColumn->addWidget(
      new KitLabel(galleryText(language, "Proposed products", "Productos propuestos"),
                   Step::bodyStrong, ColorToken::ink));
  const std::string milk = galleryText(language, "Whole milk", "Leche entera").toStdString();
  const std::string bread = galleryText(language, "Sandwich bread", "Pan de molde").toStdString();
  // The ids are new and belong to no product, since the row is handed the name to show. The three
  // rows cover two match tiers, and the last two differ only in the final flag.
  offerColumn->addWidget(new ProductProposalRow(
      ProductMatch{Uuid::timeOrdered(), ProductMatchTier::name}, milk, {}, {}, true));
  offerColumn->addWidget(new ProductProposalRow(
      ProductMatch{Uuid::timeOrdered(), ProductMatchTier::similar}, bread, {}, {}, true));
  offerColumn->addWidget(new ProductProposalRow(
      ProductMatch{Uuid::timeOrdered(), ProductMatchTier::similar}, bread, {}, {}, false));
  offers->setContentLayout(offerColumn);
  content->addWidget(offers);

  auto* category = new kit::GlassCard(kit::GlassTone::clear, 8);
  auto* categoryColumn = new QVBoxLayout;
  categoryColumn->setContentsMargins(0, 0, 0, 0);
  categoryColumn->addWidget(new ReceiptNewCategoryButton(window->store(), [](const Uuid&) {}));
  category->setContentLayout(categoryColumn);
  content->addWidget(category);
  content->addStretch(1);

  auto page = headedWindow(galleryText(language, "Receipt line", "Línea del tique"), content);
  // The window takes ownership here, and release further down ends that of the unique_ptr, so the
  // page is deleted only once.
  page->setParent(window.get());
  auto* outer = new QVBoxLayout(window.get());
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(page.release());
  return window;
}

enum class ProductState {
  browserEmpty,
  browserFull,
  browserSearch,
  deleteReading,
  deleteFailed,
  deleteUnused,
  deleteUsed,
};

// Each case builds its sheet and puts it in the scene. For the deletion sheets the order counts:
// first the usage behaviour, then the sheet, then the read.
std::unique_ptr<QWidget> productPage(GalleryLanguage language, ProductState state) {
  auto scene = std::make_unique<ProductScene>(language);
  CofferStore& store = scene->store();
  // A reference into the scene, which stays valid because the scene keeps its list unchanged.
  const std::vector<Product>& products = scene->products();
  switch (state) {
    // No products and none chosen.
    case ProductState::browserEmpty:
      scene->setSheet(new ProductBrowser(
          {}, std::nullopt, [](const Uuid&) {}, [](const std::string&) {}));
      break;
    case ProductState::browserFull:
      // The ground coffee is the chosen product, so the mark is not on the first row.
      scene->setSheet(new ProductBrowser(
          products, products[3].id, [](const Uuid&) {}, [](const std::string&) {}));
      break;
    case ProductState::browserSearch: {
      auto* browser = new ProductBrowser(
          products, products[0].id, [](const Uuid&) {}, [](const std::string&) {});
      // "mil" occurs in the two English milk names and "lech" in the two Spanish ones. The chosen
      // product 0 is one of them, so it stays among the matches.
      browser->searchField()->setText(galleryText(language, "mil", "lech"));
      scene->setSheet(browser);
      break;
    }
    case ProductState::deleteReading:
    case ProductState::deleteFailed: {
      scene->holdUsage(state == ProductState::deleteReading ? GalleryProducts::Usage::waits
                                                            : GalleryProducts::Usage::fails);
      auto* sheet = new DeleteProductSheet(store, products[1], products, [] {});
      QFuture<void> read = sheet->readUsage();
      // Only the failing read is waited for. The held one ends when the scene is destroyed, so
      // waiting for it on show would never finish.
      if (state == ProductState::deleteFailed) scene->settleOn(read);
      scene->setSheet(sheet);
      break;
    }
    case ProductState::deleteUnused:
    case ProductState::deleteUsed: {
      // The unused page reads the real ledger, where the product has just been saved and no
      // receipt refers to it. Only the used page needs the fixed counts.
      if (state == ProductState::deleteUsed) scene->holdUsage(GalleryProducts::Usage::counted);
      auto* sheet = new DeleteProductSheet(store, products[1], products, [] {});
      // The replacement is product 0, since product 1 is the one being deleted. It is set before
      // the usage is read.
      if (state == ProductState::deleteUsed) sheet->setReplacement(products[0]);
      scene->settleOn(sheet->readUsage());
      scene->setSheet(sheet);
      break;
    }
  }
  return scene;
}

// The closure keeps its own copy of the state, since the gallery calls it after this function has
// returned.
GalleryPage productGalleryPage(const char* name, ProductState state) {
  return {QString::fromLatin1(name),
          [state](GalleryLanguage language) { return productPage(language, state); }};
}

}  // namespace

// The pieces page has no states and is listed by its function. A new ProductState needs a line
// here as well as a case in productPage to be seen.
std::vector<GalleryPage> receiptPiecePages() {
  return {
      {QStringLiteral("receipt-line-pieces"), linePiecesPage},
      productGalleryPage("product-browser-empty", ProductState::browserEmpty),
      productGalleryPage("product-browser-full", ProductState::browserFull),
      productGalleryPage("product-browser-search", ProductState::browserSearch),
      productGalleryPage("delete-product-reading", ProductState::deleteReading),
      productGalleryPage("delete-product-failed", ProductState::deleteFailed),
      productGalleryPage("delete-product-unused", ProductState::deleteUnused),
      productGalleryPage("delete-product-used", ProductState::deleteUsed),
  };
}

}  // namespace coffer::gallery
