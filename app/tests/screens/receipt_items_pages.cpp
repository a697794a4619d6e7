// The gallery's items sheet of a transaction: its line rows and group rows
// on one page, and the sheet loading, full (a transaction being entered,
// its categories off by a difference) and failed. An app model of its own
// over an in-memory ledger.
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <vector>

#include "app/kit/glass.h"
#include "app/kit/sheet_frame.h"
#include "app/model/coffer_store.h"
#include "app/receipts/receipt_items_model.h"
#include "app/receipts/receipt_items_view.h"
#include "app/receipts/receipt_line_group_row.h"
#include "app/receipts/receipt_line_row.h"
#include "core/dates/clock.h"
#include "gallery_scenes.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

using ItemsLine = ReceiptItemsModel::Line;

Money itemsEuros(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

// Holds two stores: one with a ledger and loaded categories, one that is never given an
// environment. Work under way is kept as a list of conditions, which page functions extend with
// settleOn and wait for with settle.
class ItemsScene : public QWidget {
 public:
  // The load is started here but not waited for, so a page that needs the reference data must call
  // settle before it builds on the store.
  explicit ItemsScene(GalleryLanguage language)
      : environment_(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store_(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr),
        bare_(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr),
        layers_(this) {
    kit::sheetBackground(this);
    const bool spanish = language == GalleryLanguage::spanish;
    food = Category{.id = Uuid::timeOrdered(),
                    .name = spanish ? "Comida" : "Groceries",
                    .kind = CategoryKind::expense,
                    .symbolName = "cart"};
    home = Category{.id = Uuid::timeOrdered(),
                    .name = spanish ? "Hogar" : "Household",
                    .kind = CategoryKind::expense,
                    .symbolName = "house"};
    // Saved before the load starts, so that the load finds them.
    for (const Category& c : {food, home}) environment_.categories->save(c);
    store_.setEnvironment(environment_);
    // The load starts at this line, when the capture is evaluated, and the closure keeps its
    // future. Calling the closure only asks whether it is done.
    pending_.push_back(
        [work = store_.loadReferenceData(environment_)] { return work.isFinished(); });
    layers_.setHeadedPage(galleryText(language, "Transactions", "Movimientos"));
  }
  // Widgets go first, while both stores still exist, then both pools are drained so that no task
  // outlives the members it may use.
  ~ItemsScene() override {
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    store_.pool().waitForDone();
    bare_.pool().waitForDone();
  }

  CofferStore& store() { return store_; }
  CofferStore& bareStore() { return bare_; }
  GallerySheetLayers& layers() { return layers_; }
  // Add the condition before the settle that should wait for it.
  void settleOn(std::function<bool()> done) { pending_.push_back(std::move(done)); }
  void settle() { settleGalleryWork(pending_); }

  Category food;
  Category home;

 protected:
  // Settles once more, for work still pending when the window appears.
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    settle();
  }
  void resizeEvent(QResizeEvent*) override { layers_.layOut(); }

 private:
  AppEnvironment environment_;
  CofferStore store_;
  CofferStore bare_;
  GallerySheetLayers layers_;
  std::vector<std::function<bool()>> pending_;
};

// The amount is text, as in an entry field, so it may be empty, and the quantity is in
// thousandths.
ItemsLine itemsLine(const char* text, const char* amount, const Uuid& category,
                    std::int64_t quantity = 1000) {
  return ItemsLine{.id = Uuid::timeOrdered(),
                   .rawText = text,
                   .quantityMilli = quantity,
                   .amountText = amount,
                   .categoryID = category};
}

// Sets the lines on a model, asks it for its groups and shows each group as a row in a card of its
// own.
std::unique_ptr<QWidget> lineRowsPage(GalleryLanguage language) {
  auto scene = std::make_unique<ItemsScene>(language);
  scene->settle();
  // The scene is the model's parent. Its destructor deletes the child widgets by hand first, so
  // the model outlives the rows built on it.
  auto* model = new ReceiptItemsModel(CurrencyCode::eur(), nullptr, scene.get());
  const bool spanish = language == GalleryLanguage::spanish;
  // The transaction's split: 12.00 for food and 3.00 for home.
  model->setAmounts({{scene->food.id, itemsEuros(1200)}, {scene->home.id, itemsEuros(300)}}, true);
  ItemsLine bag = itemsLine(spanish ? "BOLSA" : "BAG", "0.10", scene->home.id);
  bag.kind = ReceiptLineKind::adjustment;
  // The lines cover the cases a row has to show: a count of three, a fraction (1250 is 1.25), a
  // line with neither text nor amount, and an adjustment. The two egg lines, alike but for letter
  // case and amount, come last, as the loop below unfolds the last group.
  model->setLines({itemsLine(spanish ? "LECHE ENTERA" : "WHOLE MILK", "1.15", scene->food.id, 3000),
                   itemsLine(spanish ? "MANZANAS" : "APPLES", "2.37", scene->food.id, 1250),
                   itemsLine("", "", scene->food.id), bag,
                   itemsLine(spanish ? "HUEVOS" : "EGGS", "2.10", scene->food.id),
                   itemsLine(spanish ? "huevos" : "eggs", "2.40", scene->food.id)});
  auto* column = new QVBoxLayout;
  column->setSpacing(12);
  const std::vector<ReceiptItemsModel::Group> groups = model->groups();
  for (std::size_t i = 0; i < groups.size(); ++i) {
    auto* row =
        new ReceiptLineGroupRow(scene->store(), *model, groups[i], CurrencyCode::eur(), {}, {});
    // Only the last group is unfolded, so folded and unfolded rows appear on the same page.
    if (i + 1 == groups.size()) row->toggleExpanded();
    auto* card = new kit::GlassCard(kit::GlassTone::clear, 12);
    auto* inner = new QVBoxLayout;
    inner->addWidget(row);
    card->setContentLayout(inner);
    column->addWidget(card);
  }
  column->addStretch(1);
  auto page = headedWindow(galleryText(language, "Items", "Artículos"), column);
  // The scene becomes the parent and so the owner. The release below then makes the unique_ptr let
  // go, or it would delete the page on return.
  page->setParent(scene.get());
  scene->layers().setPage(page.release());
  return scene;
}

// `line` and `lineEditing`: the full sheet with its first line's page open.
enum class ItemsSheetState { loading, full, failed, line, lineEditing };

// The state decides which store and subject the view gets and whether its load is started. What
// depends on the loaded lines, or on the failure, is done only after the second settle.
std::unique_ptr<QWidget> itemsSheetPage(GalleryLanguage language, ItemsSheetState state) {
  auto scene = std::make_unique<ItemsScene>(language);
  scene->layers().addScrim();
  // The categories must be in the store before a view is built on it.
  scene->settle();
  const bool spanish = language == GalleryLanguage::spanish;
  ReceiptItemsView* view = nullptr;
  if (state == ItemsSheetState::loading) {
    // No space open: the load never starts.
    view = new ReceiptItemsView(scene->bareStore(), ItemsSubject::saved(Uuid::timeOrdered()),
                                CurrencyCode::eur());
  } else if (state == ItemsSheetState::failed) {
    // The id is new, so the ledger has no transaction for it and the load has nothing to find.
    view = new ReceiptItemsView(scene->store(), ItemsSubject::saved(Uuid::timeOrdered()),
                                CurrencyCode::eur());
  } else {
    // Food has 12.00 but its lines below make 345 + 210 = 555, which leaves 6.45 unexplained.
    // Home's 3.00 is met exactly by its one line.
    UnsavedMovement movement{
        .id = Uuid::timeOrdered(),
        .spending = {{scene->food.id, itemsEuros(1200)}, {scene->home.id, itemsEuros(300)}}};
    // The lambda reads the movement's id through a reference, so it must not be called after the
    // movement has been moved into the view.
    const auto item = [&](const char* text, std::int64_t minor, const Uuid& category) {
      return ReceiptLineItem{.id = Uuid::timeOrdered(),
                             .transactionID = movement.id,
                             .categoryID = category,
                             .rawText = text,
                             .quantityMilli = 1000,
                             .lineTotal = itemsEuros(minor)};
    };
    movement.itemization.lines = {item(spanish ? "LECHE" : "MILK", 345, scene->food.id),
                                  item(spanish ? "PAN" : "BREAD", 210, scene->food.id),
                                  item(spanish ? "JABÓN" : "SOAP", 300, scene->home.id)};
    view = new ReceiptItemsView(scene->store(), ItemsSubject::unsaved(std::move(movement)),
                                CurrencyCode::eur());
  }
  if (state != ItemsSheetState::loading) {
    // The view is not loaded by its constructor here but by this call, which the loading page
    // leaves out.
    const QFuture<void> loading = view->load();
    scene->settleOn([loading] { return loading.isFinished(); });
  }
  scene->layers().setSheet(view, GallerySheetLayers::Chrome::full,
                           GallerySheetLayers::hinted({620, 560}, 720), 40);
  // Waits for the load, so the alert and the lines asked for below are already there.
  scene->settle();
  // The alert exists only after a failed load, hence the check for null.
  if (state == ItemsSheetState::failed && view->failureAlert() != nullptr)
    scene->layers().setOver(view->failureAlert());
  if ((state == ItemsSheetState::line || state == ItemsSheetState::lineEditing) &&
      !view->model().lines().empty()) {
    // Two at a printed price of one that does not match, on the page.
    ItemsLine milk = view->model().lines().front();
    // This is a copy, so the change reaches the model only through update. Two at 1.70 make 3.40,
    // while the line was entered with 3.45: the difference of 0.05 is the mismatch to be shown.
    milk.quantityMilli = 2000;
    milk.unitPrice = itemsEuros(170);
    view->model().update(milk);
    // The second argument is what separates the two detail pages: true opens the line for editing.
    view->open(milk, state == ItemsSheetState::lineEditing);
    scene->settle();
  }
  return scene;
}

GalleryPage sheetGalleryPage(const char* name, ItemsSheetState state) {
  return {QString::fromLatin1(name),
          [state](GalleryLanguage language) { return itemsSheetPage(language, state); }};
}

}  // namespace

// The first page takes only the language, so its function is used directly. The others need a
// state bound to them first.
std::vector<GalleryPage> receiptItemsPages() {
  return {
      {QStringLiteral("receipt-line-rows"), lineRowsPage},
      sheetGalleryPage("receipt-items-loading", ItemsSheetState::loading),
      sheetGalleryPage("receipt-items-full", ItemsSheetState::full),
      sheetGalleryPage("receipt-items-failed", ItemsSheetState::failed),
      sheetGalleryPage("receipt-line-detail", ItemsSheetState::line),
      sheetGalleryPage("receipt-line-detail-editing", ItemsSheetState::lineEditing),
  };
}

}  // namespace coffer::gallery
