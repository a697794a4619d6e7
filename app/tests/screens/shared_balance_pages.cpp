// The gallery's shared expenses pages: the totals cards and the person rows
// in their cases, the person name sheet adding and renaming, and the shared
// expenses screen loading, failed, empty, with only people taken off the
// list, and full (people in two currencies, groups, people taken off the
// list). Each page has an app model of its own over an in-memory ledger.
#include <QCoreApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <vector>

#include "app/kit/card.h"
#include "app/kit/page_header.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/model/coffer_store.h"
#include "app/sharing/person_name_sheet.h"
#include "app/sharing/shared_balances.h"
#include "app/sharing/shared_expenses_view.h"
#include "core/dates/clock.h"
#include "db/access/connection.h"
#include "gallery_scenes.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

// The app model over a ledger of its own.
struct SharingGalleryModel {
  // Gives the store its environment but reads nothing yet. Callers save their people and groups
  // first and then call load(). The clock is fixed at 15 March 2026, so the pages don't change
  // with the day they are drawn on.
  SharingGalleryModel()
      : environment(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr) {
    store.setEnvironment(environment);
  }

  // Saves one account holding one currency, so a person with two currencies takes two calls with
  // the same name, as Ana does in fillLedger. The opening balance counts minor units: 1250 in EUR
  // is 12.50 euros, and a negative number puts the balance on the other side.
  Account person(const std::string& name, const char* currency, std::int64_t opening,
                 bool archived = false) {
    const CurrencyCode code(currency);
    Account account{.id = Uuid::timeOrdered(),
                    .name = name,
                    .type = AccountType::person,
                    .currency = code,
                    .openingBalance = Money(opening, code),
                    .openingDate = CalendarDate{2026, 1, 1},
                    .isArchived = archived};
    environment.accounts->save(account);
    return account;
  }
  // The members are account ids, not names, so the people have to be saved before a group can list
  // them.
  void group(const std::string& name, std::vector<Uuid> members) {
    environment.sharing.saveGroup({Uuid::timeOrdered(), name, std::move(members)}, timestampNow());
  }
  // Runs the reload to its end while still turning the event loop, up to 5 ms a pass. A plain
  // blocking wait would leave events posted to this thread undelivered.
  void load() {
    QFuture<void> loading = store.reload();
    while (!loading.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }

  // Declared ahead of the store, so it is built first and destroyed last; the store is gone before
  // the environment it was given.
  AppEnvironment environment;
  CofferStore store;
};

// A grounded page that owns its app model; its widgets go first.
class SharingPage : public GroundedWindow {
 public:
  SharingPage() : model_(std::make_unique<SharingGalleryModel>()) {}
  // This body runs before model_ is freed, while QWidget deletes its children only later, in its
  // own destructor. Deleting them here keeps a view from outliving the store it reads. Direct
  // children are enough, since each takes its descendants along.
  ~SharingPage() override {
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  }
  SharingGalleryModel& model() { return *model_; }
  // A screen whose groups are read before the page is drawn.
  void awaitGroups(SharedExpensesView* view, bool scrolledToEnd = false) {
    // Only notes the view, which it doesn't own; the waiting is done in showEvent. It therefore
    // has to be called before the page is shown.
    view_ = view;
    scrolledToEnd_ = scrolledToEnd;
  }

 protected:
  void showEvent(QShowEvent* event) override {
    GroundedWindow::showEvent(event);
    // Pages that never called awaitGroups, such as the person rows, are finished here.
    if (view_ == nullptr) return;
    const QFuture<void> load = view_->groupsLoad();
    while (!load.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // The loop above stops as soon as the future is finished. This extra pass delivers what was
    // queued for the view by then.
    QCoreApplication::processEvents();
    if (!scrolledToEnd_) return;
    auto* scroll = view_->findChild<QScrollArea*>();
    // Scrolling is handed over as a step for later instead of being done during the show event.
    beforeGalleryDraw(scroll, [scroll] {
      scroll->widget()->adjustSize();
      // The bar's maximum follows from the height of the content, so the content is sized first.
      // Read earlier, it could stop short of the end.
      scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    });
  }

 private:
  std::unique_ptr<SharingGalleryModel> model_;
  SharedExpensesView* view_ = nullptr;
  bool scrolledToEnd_ = false;
};

// People in two currencies, a settled one, groups and people taken off the
// list.
void fillLedger(SharingGalleryModel& model, GalleryLanguage language) {
  // Both accounts named Ana belong to one person; only the euro account's id is kept, for the
  // group below.
  const Account ana = model.person("Ana", "EUR", 1250);
  model.person("Ana", "USD", -500);
  const Account ben = model.person("Benjamín", "EUR", -3000);
  const Account cruz = model.person("Cruz", "EUR", 0);
  // Both of Dolores's accounts are archived, so no currency of hers is left active.
  const Account old = model.person("Dolores", "EUR", 0, true);
  model.person("Dolores", "GBP", 0, true);
  model.group(galleryText(language, "Flat", "Piso").toStdString(), {ana.id, ben.id, cruz.id});
  // Mixes an archived member with an active one, a case the first group doesn't have.
  model.group(galleryText(language, "Lisbon trip", "Viaje a Lisboa").toStdString(),
              {old.id, cruz.id});
}

// The cards take their figures directly, so this page needs neither a ledger nor a store.
std::unique_ptr<QWidget> totalsCards(GalleryLanguage language) {
  auto* column = new QVBoxLayout;
  column->setSpacing(24);
  column->addWidget(new SharedTotalsCard({CurrencyCode::eur(), euros(3000), euros(5000)}));
  // One side filled and the other at zero: 125050 minor units are 1,250.50 dollars.
  column->addWidget(new SharedTotalsCard(
      {CurrencyCode::usd(), Money(125050, CurrencyCode::usd()), Money(0, CurrencyCode::usd())}));
  // Yen has no decimals, and both sides are zero here.
  column->addWidget(new SharedTotalsCard(
      {CurrencyCode("JPY"), Money(0, CurrencyCode("JPY")), Money(0, CurrencyCode("JPY"))}));
  column->addStretch(1);
  return headedWindow(galleryText(language, "Totals cards", "Tarjetas de totales"), column);
}

std::unique_ptr<QWidget> personRows(GalleryLanguage language) {
  auto page = std::make_unique<SharingPage>();
  SharingGalleryModel& model = page->model();
  model.person("Ana", "EUR", 1250);
  model.person("Ana", "GBP", 0);
  model.person("Benjamín Alejandro de la Fuente", "EUR", -500);
  model.person("Benjamín Alejandro de la Fuente", "USD", 700);
  // Two names that differ only in case, with 10.00 and -4.00 euros in the same currency. How they
  // are grouped is decided by sharedPeople(), not here.
  model.person("Cruz", "EUR", 1000);
  model.person("cruz", "EUR", -400);
  model.person("Dolores", "EUR", 0);
  model.load();
  auto* rows = new QWidget;
  auto* list = new QVBoxLayout(rows);
  list->setContentsMargins(0, 0, 0, 0);
  auto* people = new SharedPeopleList({});
  // Has to follow load(), because the people come from the store and not from the ledger directly.
  people->setPeople(model.store.sharing().sharedPeople());
  list->addWidget(people);
  auto* column = new QVBoxLayout(page.get());
  column->setContentsMargins(32, 24, 32, 24);
  column->setSpacing(16);
  column->addWidget(new kit::PageHeader(galleryText(language, "Person rows", "Filas de personas")));
  column->addWidget(new kit::Card(rows));
  column->addStretch(1);
  return page;
}

// The screen behind a sheet, dimmed, and the sheet.
class NameSheetScene : public SharingPage {
 public:
  // The ledger is filled and loaded before the view is built on its store. The scrim goes in after
  // the page, and the sheet is added later through setSheet.
  explicit NameSheetScene(GalleryLanguage language) : layers_(this) {
    fillLedger(model(), language);
    model().load();
    auto* view = new SharedExpensesView(model().store, nullptr, this);
    kit::setScreenPresentation(view, kit::ScreenPresentation::place);
    awaitGroups(view);
    layers_.setPage(view);
    layers_.addScrim();
  }
  void setSheet(QWidget* content) {
    layers_.setSheet(content, GallerySheetLayers::Chrome::forwarding,
                     GallerySheetLayers::hinted({420, 180}), 72);
  }

 protected:
  void resizeEvent(QResizeEvent*) override { layers_.layOut(); }

 private:
  GallerySheetLayers layers_;
};

std::unique_ptr<QWidget> nameSheet(GalleryLanguage language, bool renaming) {
  auto scene = std::make_unique<NameSheetScene>(language);
  std::optional<Account> person;
  // Takes the first person's first account. Both front() calls need a non-empty list, which holds
  // because the scene's constructor has already filled and loaded the ledger.
  if (renaming)
    person = scene->model().store.sharing().sharedPeople().front().balances.front().account;
  auto* sheet = new PersonNameSheet(scene->model().store, person);
  // An empty person means adding, so a name is typed in; when renaming, the field is left as the
  // sheet set it up.
  if (!renaming) sheet->nameField()->setText(galleryText(language, "Kim", "Kim"));
  scene->setSheet(sheet);
  return scene;
}

enum class ScreenState { loading, failed, empty, full, fullEnd, groupsFailed };

std::unique_ptr<QWidget> screen(GalleryLanguage language, ScreenState state) {
  auto page = std::make_unique<SharingPage>();
  SharingGalleryModel& model = page->model();
  switch (state) {
    case ScreenState::loading:
      // Nothing is loaded, so the store stays in the state it was constructed in.
      break;
    case ScreenState::failed:
      // The failure is set by hand through the two flags; no reload runs that could change them
      // again.
      model.store.sessionArea().setDidFailToLoad(true);
      model.store.sessionArea().setIsLoading(false);
      break;
    case ScreenState::empty:
      model.load();
      break;
    case ScreenState::full:
    case ScreenState::fullEnd:
      fillLedger(model, language);
      model.load();
      break;
    case ScreenState::groupsFailed:
      fillLedger(model, language);
      model.load();
      // Dropped after the load, so the people are already in the store and only the view's own
      // reading of the groups meets the missing table.
      model.environment.database.writer().write(
          [](Connection& db) { db.exec("DROP TABLE sharingGroupMember"); });
      break;
  }
  auto* view = new SharedExpensesView(model.store);
  kit::setScreenPresentation(view, kit::ScreenPresentation::place);
  auto* column = new QVBoxLayout(page.get());
  column->setContentsMargins(0, 16, 0, 0);
  column->addWidget(view);
  // Each state waits for the groups, but only fullEnd also scrolls, which brings the lower part of
  // the same content into the picture.
  page->awaitGroups(view, state == ScreenState::fullEnd);
  return page;
}

}  // namespace

// Each entry pairs a page's name with a function that builds it, so no model or widget is made
// until that function is called.
std::vector<GalleryPage> sharedBalancePages() {
  return {
      {QStringLiteral("shared-totals-cards"), totalsCards},
      {QStringLiteral("shared-person-rows"), personRows},
      {QStringLiteral("person-name-sheet-add"),
       [](GalleryLanguage language) { return nameSheet(language, false); }},
      {QStringLiteral("person-name-sheet-rename"),
       [](GalleryLanguage language) { return nameSheet(language, true); }},
      {QStringLiteral("shared-expenses-loading"),
       [](GalleryLanguage language) { return screen(language, ScreenState::loading); }},
      {QStringLiteral("shared-expenses-failed"),
       [](GalleryLanguage language) { return screen(language, ScreenState::failed); }},
      {QStringLiteral("shared-expenses-empty"),
       [](GalleryLanguage language) { return screen(language, ScreenState::empty); }},
      {QStringLiteral("shared-expenses-full"),
       [](GalleryLanguage language) { return screen(language, ScreenState::full); }},
      {QStringLiteral("shared-expenses-full-end"),
       [](GalleryLanguage language) { return screen(language, ScreenState::fullEnd); }},
      {QStringLiteral("shared-expenses-groups-failed"),
       [](GalleryLanguage language) { return screen(language, ScreenState::groupsFailed); }},
  };
}

}  // namespace coffer::gallery
