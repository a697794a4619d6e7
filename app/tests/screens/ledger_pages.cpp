// The gallery's ledger pages: the join sheet with two transactions that
// differ, with two that agree, refused, and before its read; the partner
// picker full, searched and with nothing to offer; the filter sheet empty
// and narrowed; the filter chips. Each page has an app model of its own
// over an in-memory ledger of a few accounts, categories, payees and
// transactions.
#include <QCoreApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <vector>

#include "app/kit/page_header.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/ledger/ledger_filter_chips.h"
#include "app/ledger/ledger_filter_view.h"
#include "app/ledger/merge_partner_picker.h"
#include "app/ledger/merge_transactions_view.h"
#include "app/model/coffer_store.h"
#include "app/tests/support/pool_hold.h"
#include "core/dates/clock.h"
#include "gallery_scenes.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

// The amount is always in euros, so the account should be a euro one; nothing is posted here to
// the dollar account. Without a category the entry is the plain account side of a movement.
Entry entryOf(const Uuid& account, std::int64_t minor, std::optional<Uuid> category = {}) {
  return Entry{.id = Uuid::timeOrdered(),
               .accountID = account,
               .categoryID = category,
               .amount = Money(minor, CurrencyCode::eur())};
}

// The app model over a small ledger of its own, loaded.
struct LedgerGalleryModel {
  // Fills the repositories with accounts, categories, payees and seven transactions, then connects
  // the store, saves the tag through it and reloads. The pages pick their transactions by the ids
  // kept here.
  explicit LedgerGalleryModel(GalleryLanguage language)
      : environment(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr) {
    const bool es = language == GalleryLanguage::spanish;
    // Returns the whole account, unlike the other helpers, which return ids. The opening balance
    // takes the same currency as the account.
    auto account = [&](const char* name, const char* currency) {
      Account made{.id = Uuid::timeOrdered(),
                   .name = name,
                   .type = AccountType::checking,
                   .currency = CurrencyCode(currency),
                   .openingBalance = Money(0, CurrencyCode(currency)),
                   .openingDate = CalendarDate{2026, 1, 1}};
      environment.accounts->save(made);
      return made;
    };
    cash = account(es ? "Efectivo" : "Cash", "EUR");
    card = account(es ? "Tarjeta" : "Card", "EUR");
    savings = account(es ? "Ahorro" : "Savings", "EUR");
    // The same name as the first account but in dollars, so that a page can show two accounts that
    // only the currency tells apart.
    travel = account(es ? "Efectivo" : "Cash", "USD");
    auto category = [&](const char* name, const char* symbol) {
      Category made;
      made.id = Uuid::timeOrdered();
      made.name = name;
      made.symbolName = symbol;
      made.kind = CategoryKind::expense;
      environment.categories->save(made);
      return made.id;
    };
    food = category(es ? "Comida" : "Food", "cart.fill");
    fun = category(es ? "Ocio" : "Fun", "gamecontroller.fill");
    transport = category(es ? "Transporte" : "Transport", "car.fill");
    auto payee = [&](const char* name) {
      Payee made;
      made.id = Uuid::timeOrdered();
      made.name = name;
      environment.payees->save(made);
      return made.id;
    };
    market = payee(es ? "Mercado Central" : "Central Market");
    cafe = payee("Café Sol");
    cinema = payee(es ? "Cine Rex" : "Rex Cinema");
    // Writes a spend as two entries on the same account that add up to zero: 4260 becomes -4260
    // without a category and +4260 in the category. The status is pending unless the caller gives
    // another.
    auto spend = [&](const Uuid& from, const Uuid& in, std::int64_t minor, CalendarDate date,
                     std::optional<Uuid> payeeID, std::optional<std::string> memo,
                     TransactionStatus status = TransactionStatus::pending) {
      LedgerTransaction made;
      made.id = Uuid::timeOrdered();
      made.date = date;
      made.payeeID = payeeID;
      made.memo = std::move(memo);
      made.status = status;
      made.entries = {entryOf(from, -minor), entryOf(from, minor, in)};
      environment.transactions->save(made);
      return made.id;
    };
    // The three ids feed the join sheet. The first and second differ in account, category, amount,
    // day, payee, memo and status; the first and same differ only in amount, 4260 against 1800.
    first = spend(card.id, food, 4260, {2026, 3, 12}, market, std::nullopt);
    second = spend(cash.id, fun, 1250, {2026, 3, 13}, std::nullopt,
                   std::string(es ? "Pan y fruta" : "Bread and fruit"), TransactionStatus::cleared);
    same = spend(card.id, food, 1800, {2026, 3, 12}, market, std::nullopt);
    spend(cash.id, fun, 950, {2026, 3, 10}, cafe, std::string(es ? "Desayuno" : "Breakfast"));
    // The one reconciled transaction, which the empty partner picker relies on.
    spend(card.id, fun, 1700, {2026, 3, 8}, cinema, std::nullopt, TransactionStatus::reconciled);
    spend(card.id, transport, 3000, {2026, 3, 6}, std::nullopt,
          std::string(es ? "Gasolina" : "Fuel"));
    LedgerTransaction moved;
    moved.id = Uuid::timeOrdered();
    moved.date = {2026, 3, 5};
    // Two accounts and no category on either side is what sets this apart from a spend; the
    // entries still add up to zero.
    moved.entries = {entryOf(card.id, -20000), entryOf(savings.id, 20000)};
    environment.transactions->save(moved);
    transfer = moved.id;
    Tag trip;
    trip.id = Uuid::timeOrdered();
    trip.name = es ? "Viaje" : "Trip";
    store.setEnvironment(environment);
    // The tag is saved through the store, so this has to follow setEnvironment(). The other
    // records went straight to the repositories, and the reload below brings them in.
    settled(store.saveTag(trip));
    tag = trip.id;
    settled(store.reload());
  }

  AppEnvironment environment;
  CofferStore store;
  // A placeholder that the constructor replaces. The three accounts after it start as copies, so
  // this one must stay declared before them; until they are replaced all four share one id.
  Account cash{.id = Uuid::timeOrdered(),
               .name = "",
               .type = AccountType::checking,
               .currency = CurrencyCode::eur(),
               .openingBalance = Money(0, CurrencyCode::eur()),
               .openingDate = {}};
  Account card = cash;
  Account savings = cash;
  Account travel = cash;
  Uuid food, fun, transport, market, cafe, cinema, first, second, same, transfer, tag;
};

// A page that owns its app model; the sheet laid over a dimmed window.
class LedgerScene : public QWidget {
 public:
  // The model comes first in the member list, so it exists before the layers and before any view
  // that a page builds on it.
  explicit LedgerScene(GalleryLanguage language)
      : model_(std::make_unique<LedgerGalleryModel>(language)), layers_(this) {
    kit::sheetBackground(this);
    layers_.setHeadedPage(galleryText(language, "Transactions", "Movimientos"));
  }
  // QWidget's own destructor would delete the children only after this class's members, the model
  // among them, were already gone. That is why the direct children are deleted here by hand.
  ~LedgerScene() override {
    // The widgets go before the app model they read.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    // Held reads must be let go before the wait below, which has no time limit and would otherwise
    // never return.
    hold_.reset();
    // Work already in the pool may still use the store, so it has to finish before the model is
    // destroyed.
    model_->store.pool().waitForDone();
  }
  // The app model's reads wait until the scene is gone: it is drawn loading.
  void holdReads() { hold_ = std::make_unique<testing::PoolHold>(model_->store.pool()); }

  LedgerGalleryModel& model() { return *model_; }
  void setSheet(QWidget* content, QSize size) {
    layers_.setSheet(content, GallerySheetLayers::Chrome::forwarding,
                     GallerySheetLayers::fixed(size), 40);
  }
  // Under the page header.
  void addToPage(QWidget* widget) { layers_.addToPage(widget); }
  // Conditions are only collected here and are handed over when the scene is shown, so a page adds
  // them before that.
  void waitFor(std::function<bool()> done) { pending_.push_back(std::move(done)); }

 protected:
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    settleGalleryWork(pending_);
  }
  void resizeEvent(QResizeEvent*) override { layers_.layOut(); }

 private:
  std::unique_ptr<LedgerGalleryModel> model_;
  GallerySheetLayers layers_;
  std::vector<std::function<bool()>> pending_;
  // Null except in the loading scene.
  std::unique_ptr<testing::PoolHold> hold_;
};

enum class JoinState { differing, agreeing, refused, loading };

std::unique_ptr<QWidget> joinPage(GalleryLanguage language, JoinState state) {
  auto scene = std::make_unique<LedgerScene>(language);
  LedgerGalleryModel& m = scene->model();
  // The first transaction is in every pair and the state picks its partner. The differing and
  // loading states keep this pair.
  std::vector<Uuid> ids = {m.first, m.second};
  if (state == JoinState::agreeing) ids = {m.first, m.same};
  if (state == JoinState::refused) ids = {m.first, m.transfer};
  // The hold comes after the model has loaded, since that load needs the pool, and before the view
  // is made, so that the view's read cannot finish first.
  if (state == JoinState::loading) scene->holdReads();
  auto* view = new MergeTransactionsView(m.store, ids, nullptr);
  scene->setSheet(view, {560, 740});
  // The loading state must not wait: its read cannot end while the hold lasts, so the condition
  // would never come true.
  if (state != JoinState::loading) {
    // A settled view is not enough; it must also have something to show, either a preview of the
    // joined transaction or the reason for refusing.
    scene->waitFor([view] { return view->isSettled() && (view->preview() || view->refusal()); });
  }
  return scene;
}

std::unique_ptr<QWidget> pickerPage(GalleryLanguage language, const char* query, bool nothing) {
  auto scene = std::make_unique<LedgerScene>(language);
  LedgerGalleryModel& m = scene->model();
  // With only the transfer and the reconciled one left, nothing is offered.
  const Uuid anchor = m.first;
  // The callback that would receive the chosen ids does nothing, as no page goes on to a join.
  auto* picker = new MergePartnerPicker(m.store, anchor, [](std::vector<Uuid>) {});
  // Of the seven rows this keeps three: the anchor itself, the reconciled one and the transfer.
  // The four ordinary spends that could be partners are dropped.
  if (nothing) {
    std::vector<TransactionRowItem> rows;
    for (const auto& row : m.store.allRows()) {
      if (row.isTransfer || row.status == TransactionStatus::reconciled || row.id == anchor) {
        rows.push_back(row);
      }
    }
    // The rows are gathered in a separate list and put in place after the loop, so the store's
    // rows are not replaced while they are being walked. Only the store's rows change; the ledger
    // keeps all seven transactions.
    m.store.ledgerArea().setAllRows(rows);
  }
  // The text is read as UTF-8. The searched page types "caf", which stops just before the accented
  // letter of the payee "Café Sol".
  picker->searchField()->setText(QString::fromUtf8(query));
  scene->setSheet(picker, {520, 600});
  scene->waitFor([picker] { return !picker->isReading(); });
  return scene;
}

std::unique_ptr<QWidget> filterPage(GalleryLanguage language, bool narrowed) {
  auto scene = std::make_unique<LedgerScene>(language);
  LedgerGalleryModel& m = scene->model();
  // Shared by the getter and the setter of the binding below, so the filter lives as long as the
  // view keeps either of them, with no field for it in the scene.
  auto filter = std::make_shared<TransactionFilter>();
  if (narrowed) {
    // Sets five kinds of condition at once. In this ledger the card's spends on food are the
    // first, 4260, and same, 1800, both above the minimum of 1000.
    filter->dates = DateWindow::lastMonths(3);
    filter->minimumAmount = Money(1000, CurrencyCode::eur());
    filter->flows = {LedgerFlow::expense};
    filter->accountIDs = {m.card.id};
    filter->categoryIDs = {m.food};
  }
  auto* view = new LedgerFilterView(
      m.store, kit::Binding<TransactionFilter>{[filter] { return *filter; },
                                               [filter](TransactionFilter f) { *filter = f; }});
  scene->setSheet(view, {480, 740});
  // The view loads its products after it is made, and the scene waits for that so the sheet is not
  // drawn half filled.
  scene->waitFor([view] { return !view->isLoadingProducts(); });
  return scene;
}

std::unique_ptr<QWidget> chipsPage(GalleryLanguage language) {
  auto scene = std::make_unique<LedgerScene>(language);
  LedgerGalleryModel& m = scene->model();
  auto filter = std::make_shared<TransactionFilter>();
  filter->categoryIDs = {m.food, m.fun};
  filter->tagIDs = {m.tag};
  filter->payeeIDs = {m.market};
  // Cash and travel have the same name in different currencies, so the account filter holds two
  // names that look alike and one that does not.
  filter->accountIDs = {m.cash.id, m.travel.id, m.card.id};
  auto* chips = new LedgerFilterChips(
      kit::Binding<TransactionFilter>{[filter] { return *filter; },
                                      [filter](TransactionFilter f) { *filter = f; }},
      m.store);
  chips->setContentsMargins(24, 0, 24, 0);
  // The chips go on the page itself, with no sheet over it. No condition is added, as the model
  // was loaded when the scene was made.
  scene->addToPage(chips);
  return scene;
}

}  // namespace

// The lambdas capture nothing and only fix the state or the flags of a shared builder. chipsPage
// takes just the language, so it goes in the table as it is.
std::vector<GalleryPage> ledgerPages() {
  return {
      {QStringLiteral("ledger-join-differing"),
       [](GalleryLanguage l) { return joinPage(l, JoinState::differing); }},
      {QStringLiteral("ledger-join-agreeing"),
       [](GalleryLanguage l) { return joinPage(l, JoinState::agreeing); }},
      {QStringLiteral("ledger-join-refused"),
       [](GalleryLanguage l) { return joinPage(l, JoinState::refused); }},
      {QStringLiteral("ledger-join-loading"),
       [](GalleryLanguage l) { return joinPage(l, JoinState::loading); }},
      {QStringLiteral("ledger-partner-picker"),
       [](GalleryLanguage l) { return pickerPage(l, "", false); }},
      {QStringLiteral("ledger-partner-picker-searched"),
       [](GalleryLanguage l) { return pickerPage(l, "caf", false); }},
      {QStringLiteral("ledger-partner-picker-empty"),
       [](GalleryLanguage l) { return pickerPage(l, "", true); }},
      {QStringLiteral("ledger-filter-sheet"),
       [](GalleryLanguage l) { return filterPage(l, false); }},
      {QStringLiteral("ledger-filter-sheet-narrowed"),
       [](GalleryLanguage l) { return filterPage(l, true); }},
      {QStringLiteral("ledger-filter-chips"), chipsPage},
  };
}

}  // namespace coffer::gallery
