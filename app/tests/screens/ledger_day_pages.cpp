// The gallery's day list pages: grouped by day across all accounts (with
// the account column), flat in amount order, with rows selected, one
// account's list with its day balances and the amounts hidden, and the
// delete confirmation for one and for several transactions over the list.
// Each page has an app model of its own over an in-memory ledger.
#include <QCoreApplication>
#include <QVBoxLayout>
#include <memory>
#include <set>
#include <vector>

#include "app/kit/destructive_confirmation.h"
#include "app/kit/interface_text.h"
#include "app/kit/page_header.h"
#include "app/kit/sheet_frame.h"
#include "app/ledger/delete_confirmation.h"
#include "app/ledger/ledger_day_list.h"
#include "app/ledger/ledger_sort.h"
#include "app/model/coffer_store.h"
#include "core/dates/clock.h"
#include "gallery_scenes.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

// A fortnight of spending over three accounts, loaded into an app model.
struct DayGalleryModel {
  // The clock is fixed at 15 March 2026, the day after the latest transactions, so what the store
  // takes from its clock does not depend on the day the gallery runs.
  explicit DayGalleryModel(GalleryLanguage language)
      : environment(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr) {
    const bool es = language == GalleryLanguage::spanish;
    GalleryLedgerSeed seed(environment);
    card = seed.account(es ? "Tarjeta" : "Card");
    cash = seed.account(es ? "Efectivo" : "Cash");
    savings = seed.account(es ? "Ahorro" : "Savings");
    const Uuid food = seed.category(es ? "Comida" : "Groceries", "cart.fill", 2);
    const Uuid fun = seed.category(es ? "Ocio" : "Going out", "gamecontroller.fill", 5);
    const Uuid transport = seed.category(es ? "Transporte" : "Transport", "car", 7);
    const Uuid pay =
        seed.category(es ? "Nómina" : "Salary", "banknote.fill", 3, CategoryKind::income);
    const Uuid market = seed.payee(es ? "Mercado Central" : "Central Market");
    const Uuid cafe = seed.payee("Café Sol");
    const Uuid cinema = seed.payee(es ? "Cine Rex" : "Rex Cinema");
    const Uuid fuel = seed.payee(es ? "Gasolinera Norte" : "North Fuel Station");
    const Uuid work = seed.payee(es ? "Estudio Lumen S.L." : "Lumen Studio Ltd");
    // The order of `ids` matters: the scene picks its transactions by position, 0, 3 and 4 for the
    // selection and 2 for the single deletion. A new entry belongs at the end, or those numbers
    // must change too.
    ids.push_back(seed.spend(card, food, 4260, {2026, 3, 14}, market, TransactionStatus::pending));
    ids.push_back(seed.spend(cash, fun, 350, {2026, 3, 14}, cafe, TransactionStatus::pending));
    ids.push_back(seed.spend(card, fun, 1700, {2026, 3, 13}, cinema));
    ids.push_back(seed.spend(card, transport, 5400, {2026, 3, 12}, fuel));
    ids.push_back(seed.spend(cash, food, 1825, {2026, 3, 12}, market));
    ids.push_back(
        seed.spend(card, pay, -215000, {2026, 3, 10}, work, TransactionStatus::reconciled));
    // A transfer between two of the accounts, with entries that add up to zero. Its identifier is
    // not kept in `ids`, so it does not shift the positions.
    seed.save({2026, 3, 10}, std::nullopt, TransactionStatus::cleared,
              {seed.entry(card, -40000, std::nullopt), seed.entry(savings, 40000, std::nullopt)});
    ids.push_back(seed.spend(card, food, 2990, {2026, 3, 9}, market));
    ids.push_back(seed.spend(cash, fun, 1200, {2026, 3, 8}, cafe));
    ids.push_back(seed.spend(card, transport, 4800, {2026, 3, 6}, fuel));
    ids.push_back(seed.spend(card, food, 3615, {2026, 3, 5}, market));
    // The ledger is filled before the store gets it, and the store needs it before the tag can be
    // saved through it below.
    store.setEnvironment(environment);
    Tag trip;
    trip.id = Uuid::timeOrdered();
    trip.name = es ? "Viaje" : "Trip";
    settled(store.saveTag(trip));
    // The tag goes on the cinema visit, the same transaction that the single deletion asks about.
    settled(store.setTags({trip.name}, ids[2]));
    settled(store.reload());
    // Read last, when the ledger is complete, and for the card only, as that is the account the
    // balances page shows.
    history = settled(store.balanceHistory(card));
  }

  // Declared before the store, so it is built first and destroyed last.
  AppEnvironment environment;
  CofferStore store;
  Uuid card, cash, savings;
  std::vector<Uuid> ids;
  std::optional<AccountBalanceHistory> history;
};

// The page kind alone steers the scene: sort order, rows shown, selection and confirmation are all
// derived from it in the constructor.
enum class DayPage { grouped, flat, selected, balances, deleteOne, deleteSeveral };

// The transactions place with the list under its header; a confirmation
// laid over a dimmed window.
class DayScene : public QWidget {
 public:
  // The model is complete before the first widget is made, as the list is handed a reference to
  // its store and the rows are read from it at once.
  DayScene(GalleryLanguage language, DayPage page)
      : model_(std::make_unique<DayGalleryModel>(language)) {
    kit::sheetBackground(this);
    CofferStore& store = model_->store;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 24, 0, 0);
    column->addWidget(new kit::PageHeader(galleryText(language, "Transactions", "Movimientos")));
    // The list reads and writes the selection through these two functions, so `selection_` is its
    // only home. They capture the scene, which must outlive the list.
    list_ = new LedgerDayList(
        store,
        kit::Binding<std::set<Uuid>>{[this] { return selection_; },
                                     [this](std::set<Uuid> ids) { selection_ = std::move(ids); }},
        this);
    column->addWidget(list_, 1);
    const bool oneAccount = page == DayPage::balances;
    std::vector<TransactionRowItem> rows;
    for (const auto& row : store.allRows()) {
      // On the balances page a row stays if it touches the card at all, so the transfer to savings
      // stays and the cash spending goes.
      if (!oneAccount || row.accountIDs.count(model_->card) != 0) rows.push_back(row);
    }
    const LedgerSort sort =
        page == DayPage::flat ? LedgerSort::amountDescending : LedgerSort::dateDescending;
    list_->setShowsAccounts(!oneAccount);
    if (oneAccount) {
      const Uuid card = model_->card;
      // Draws the row with the amount that moved on the card itself. For the transfer that is the
      // card's side, -40000. A row without a movement on the card keeps its amount.
      list_->setShown([card](const TransactionRowItem& row) {
        TransactionRowItem drawn = row;
        auto found = row.accountMovement.find(card);
        if (found != row.accountMovement.end()) drawn.amount = found->second;
        return drawn;
      });
      if (model_->history) {
        const AccountBalanceHistory history = *model_->history;
        list_->setDayBalance([history](const CalendarDate& day) {
          return std::optional<Money>(history.balance(day));
        });
      }
    }
    // Order and grouping come from the same `sort`, so that the day headings cannot disagree with
    // the order of the rows.
    list_->setRows(ordered(sort, rows), groupsByDay(sort));
    if (page == DayPage::selected || page == DayPage::deleteSeveral) {
      // The groceries of 14 March and both transactions of 12 March. The set is changed here
      // behind the list's back, so the list must be told to refresh afterwards.
      selection_ = {model_->ids[0], model_->ids[3], model_->ids[4]};
      list_->refreshSelection();
      list_->view()->setFocus();
    }
    if (page == DayPage::deleteOne || page == DayPage::deleteSeveral) {
      std::vector<Uuid> asked = {model_->ids[2]};
      // Needs the selection set above, which is why that block also runs for this page. The
      // identifiers come in the order of the list and not in that of the set.
      if (page == DayPage::deleteSeveral) asked = list_->selectedIDsInOrder();
      // One transaction asked is named, as the transactions place names it.
      std::optional<TransactionRowItem> named;
      if (asked.size() == 1)
        for (const auto& row : rows)
          if (row.id == asked.front()) named = row;
      scrim_ = new GalleryScrim(this);
      alert_ = new kit::DestructiveConfirmation(
          this, QString::fromStdString(deleteConfirmationTitle(DeleteRequest::make(asked, true))),
          QString::fromStdString(deleteConfirmationMessage(named, false)),
          kit::interfaceText("Delete"));
      // As a plain child widget the confirmation is drawn inside the scene and lands in its
      // picture, where a dialog would open a window of its own.
      alert_->setWindowFlags(Qt::Widget);
      // The scene keeps a bare pointer and uses it at each resize, so closing must not delete the
      // confirmation.
      alert_->setAttribute(Qt::WA_DeleteOnClose, false);
    }
  }
  // Left to the base class, the children would be deleted only after `model_` is gone. Direct
  // children are enough, since each takes its own children along; a deeper search would delete
  // some twice.
  ~DayScene() override {
    // The widgets go before the app model they read.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    // Pages without a confirmation have no scrim either. The two pointers are set together, so one
    // test covers both.
    if (alert_ == nullptr) return;
    scrim_->setGeometry(rect());
    scrim_->raise();
    placeAlert(*alert_, rect());
  }

 private:
  std::unique_ptr<DayGalleryModel> model_;
  std::set<Uuid> selection_;
  LedgerDayList* list_;
  GalleryScrim* scrim_ = nullptr;
  kit::DestructiveConfirmation* alert_ = nullptr;
};

// Each call of the stored function makes a new scene with its own model, so no page sees a change
// made by another.
GalleryPage dayPage(const char* name, DayPage page) {
  return {QString::fromLatin1(name),
          [page](GalleryLanguage l) { return std::make_unique<DayScene>(l, page); }};
}

}  // namespace

std::vector<GalleryPage> ledgerDayPages() {
  return {
      dayPage("ledger-day-list-grouped", DayPage::grouped),
      dayPage("ledger-day-list-flat", DayPage::flat),
      dayPage("ledger-day-list-selected", DayPage::selected),
      dayPage("ledger-day-list-balances", DayPage::balances),
      dayPage("ledger-delete-one", DayPage::deleteOne),
      dayPage("ledger-delete-several", DayPage::deleteSeveral),
  };
}

}  // namespace coffer::gallery
