// The gallery's transaction detail pages: the detail while it has only its
// row (loading), a split expense with its tags and receipt items, a
// transfer, and a valuation with its note. Each page has an app model of its
// own over an in-memory ledger.
#include <QCoreApplication>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "app/details/transaction_detail_view.h"
#include "app/kit/sheet_frame.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "core/dates/clock.h"
#include "gallery_scenes.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

// Loading and full share one ledger and part ways after the reload: full gets tags, while loading
// loses its environment.
enum class DetailState { loading, full, transfer, valuation };

class DetailScene : public QWidget {
 public:
  // The order of the steps matters: the ledger is filled, the store reloads from it, the row is
  // picked out, and the view is built last from that row. A movement seeded after the reload would
  // not be among the rows searched.
  DetailScene(GalleryLanguage language, DetailState state)
      : environment_(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store_(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr) {
    kit::sheetBackground(this);
    store_.setEnvironment(environment_);
    const bool es = language == GalleryLanguage::spanish;
    GalleryLedgerSeed seed(environment_);
    const Uuid everyday = seed.account(es ? "Día a día" : "Everyday");
    const Uuid card = seed.account(es ? "Tarjeta" : "Card");
    const Uuid groceries = seed.category(es ? "Supermercado" : "Groceries", "cart", 1);
    const Uuid home = seed.category(es ? "Hogar" : "Home", "house", 3);
    const Uuid market = seed.payee(es ? "Mercado Central" : "Central Market");
    Uuid shown;
    switch (state) {
      case DetailState::loading:
      case DetailState::full: {
        // The entries add up to zero: 4250 leaves the account, and 3100 for groceries and 1150 for
        // the home take it up. The first entry has no category because it is the account's side of
        // the split.
        shown = seed.save({2026, 3, 9}, market, TransactionStatus::cleared,
                          {GalleryLedgerSeed::entry(everyday, -4250, std::nullopt),
                           GalleryLedgerSeed::entry(everyday, 3100, groceries),
                           GalleryLedgerSeed::entry(everyday, 1150, home)});
        const Uuid milk = Uuid::timeOrdered();
        environment_.products->saveProduct(Product{.id = milk,
                                                   .name = es ? "Leche entera" : "Whole milk",
                                                   .defaultCategoryID = std::nullopt,
                                                   .packageSizeMilli = std::nullopt,
                                                   .packageUnit = std::nullopt});
        // It captures shown by reference and stamps it on each line, so it has to be called after
        // the transaction is saved. Quantities are in thousandths: 2000 is two pieces and 1500
        // with a unit is one and a half kilograms.
        const auto line = [&](const char* text, const Uuid& category, std::int64_t milli,
                              std::optional<PackageUnit> unit, std::int64_t total,
                              std::optional<Uuid> product, ReceiptLineKind kind) {
          return ReceiptLineItem{.id = Uuid::timeOrdered(),
                                 .transactionID = shown,
                                 .receiptID = std::nullopt,
                                 .productID = product,
                                 .categoryID = category,
                                 .rawText = text,
                                 .quantityMilli = milli,
                                 .quantityUnit = unit,
                                 .unitPrice = std::nullopt,
                                 .lineTotal = euros(total),
                                 .kind = kind};
        };
        // The line totals match the split above. For groceries, 258, 480 and 2412 less the
        // discount of 50 make 3100, and the light bulbs make the 1150 of the home category. The
        // milk line refers to a product, which is why that product is saved first.
        environment_.receiptLines->saveLines(
            {line(es ? "LECHE ENTERA" : "WHOLE MILK", groceries, 2000, std::nullopt, 258, milk,
                  ReceiptLineKind::product),
             line(es ? "MANZANAS" : "APPLES", groceries, 1500, PackageUnit::kilogram, 480,
                  std::nullopt, ReceiptLineKind::product),
             line(es ? "ACEITE DE OLIVA" : "OLIVE OIL", groceries, 1000, std::nullopt, 2412,
                  std::nullopt, ReceiptLineKind::product),
             line(es ? "BOMBILLAS" : "LIGHT BULBS", home, 1000, std::nullopt, 1150, std::nullopt,
                  ReceiptLineKind::product),
             line(es ? "DESCUENTO" : "DISCOUNT", groceries, 1000, std::nullopt, -50, std::nullopt,
                  ReceiptLineKind::adjustment)},
            shown);
        break;
      }
      case DetailState::transfer:
        // Both sides are accounts and neither has a category, which is what sets a transfer apart
        // from the split above. Again the two amounts cancel out.
        shown = seed.save({2026, 3, 2}, std::nullopt, TransactionStatus::pending,
                          {GalleryLedgerSeed::entry(everyday, -50000, std::nullopt),
                           GalleryLedgerSeed::entry(card, 50000, std::nullopt)});
        break;
      case DetailState::valuation:
        shown = seed.spend(everyday, home, -1820, {2026, 3, 1}, std::nullopt);
        break;
    }
    settled(store_.reload());
    // The category is an ordinary one in the ledger. Marking it in the store, on this page alone,
    // is what turns the movement into a valuation; the full page uses the same category for a
    // plain expense.
    if (state == DetailState::valuation) store_.categoriesArea().setValuationCategoryIDs({home});
    // A copy, so it stays valid when the store's rows are replaced or its environment is taken
    // away below. If no row had the id, it would stay empty.
    TransactionRowItem row;
    for (const TransactionRowItem& each : store_.allRows()) {
      if (each.id == shown) row = each;
    }
    if (state == DetailState::full) {
      row.tags = {es ? "comida" : "food", es ? "casa" : "home"};
      // The tags go into the store's rows as well as into the copy handed to the view, so both
      // tell the same. The list is copied, changed and set back whole.
      std::vector<TransactionRowItem> rows = store_.allRows();
      for (TransactionRowItem& each : rows) {
        if (each.id == shown) each.tags = row.tags;
      }
      store_.ledgerArea().setAllRows(rows);
    }
    // Loading: no space to read from, so the page keeps the row's data.
    if (state == DetailState::loading) store_.setEnvironment(std::nullopt);
    detail_ = new TransactionDetailView(store_, navigator_, row, kit::kDefaultDensity, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(detail_);
    loading_ = state == DetailState::loading;
  }
  // The store and the navigator are members, and members are destroyed before QWidget would delete
  // the view that was given both.
  ~DetailScene() override {
    // The widgets go before the app model they read.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  }

 protected:
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    // The loading page has to leave here. It has no environment to get an answer from, and the
    // loop below ends on an answer, with no limit of time.
    if (loading_) return;
    while (detail_->answers() < 1) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // One more round handles what the answer itself posted, such as new layouts, before the page
    // is drawn.
    QCoreApplication::processEvents();
  }

 private:
  AppEnvironment environment_;
  CofferStore store_;
  Navigator navigator_;
  TransactionDetailView* detail_ = nullptr;
  bool loading_ = false;
};

}  // namespace

std::vector<GalleryPage> transactionDetailPages() {
  // The state is captured by value because the inner function is kept in the list and called after
  // this one has returned.
  const auto page = [](const char* name, DetailState state) {
    return GalleryPage{QString::fromUtf8(name), [state](GalleryLanguage language) {
                         return std::unique_ptr<QWidget>(new DetailScene(language, state));
                       }};
  };
  return {page("transaction-detail-loading", DetailState::loading),
          page("transaction-detail-full", DetailState::full),
          page("transaction-detail-transfer", DetailState::transfer),
          page("transaction-detail-valuation", DetailState::valuation)};
}

}  // namespace coffer::gallery
