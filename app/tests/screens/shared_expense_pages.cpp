// The gallery's shared-expense editor pages: a new expense; the user paying
// split equally (the part of each under the people), the same without a
// part of the user's; a saved expense split by amounts; a person paying
// with the user's part left at half; and a save refused for want of
// somebody to share with. Each page has an app model of its own over an
// in-memory ledger: a euro account and a dollar card of the user's, three
// people and a sharing group.
#include <QCoreApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <vector>

#include "app/categories/category_menu.h"
#include "app/kit/number_field.h"
#include "app/kit/page_header.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/switch_style.h"
#include "app/model/coffer_store.h"
#include "app/sharing/shared_expense_editor.h"
#include "core/dates/clock.h"
#include "core/money/amount_text.h"
#include "core/support/app_language.h"
#include "db/access/app_database.h"
#include "db/access/connection.h"
#include "gallery_scenes.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace shared_expense_pages {
namespace {

// Only builds the account, with a zero opening balance; the model's constructor saves it.
Account ownAccount(const QString& name, const char* currency, AccountType type) {
  return Account{.id = Uuid::timeOrdered(),
                 .name = name.toStdString(),
                 .type = type,
                 .currency = CurrencyCode(currency),
                 .openingBalance = Money(0, CurrencyCode(currency)),
                 .openingDate = CalendarDate{2025, 1, 1}};
}

// The app model over a ledger of its own, loaded.
struct SharedExpenseGalleryModel {
  // Accounts, category, people and group are all written before the reload, so one pass brings
  // them into the store together. The members are initialised in the order they are declared,
  // environment and store before the accounts.
  explicit SharedExpenseGalleryModel(GalleryLanguage language)
      : environment(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr),
        everyday(
            ownAccount(galleryText(language, "Everyday", "Diario"), "EUR", AccountType::checking)),
        card(ownAccount(galleryText(language, "Travel card", "Tarjeta de viaje"), "USD",
                        AccountType::creditCard)) {
    for (const Account& account : {everyday, card}) environment.accounts->save(account);
    meals.id = Uuid::timeOrdered();
    meals.name = galleryText(language, "Eating out", "Comer fuera").toStdString();
    meals.kind = CategoryKind::expense;
    environment.categories->save(meals);
    // The ids are kept in the order of the names: people[0] is Ana, people[1] Ben and people[2]
    // Cleo. The pages pick people by these positions, so reordering the names changes who pays and
    // shares.
    for (const char* name : {"Ana", "Ben", "Cleo"})
      people.push_back(environment.sharing.addPerson(name, CalendarDate{2026, 1, 1}).id);
    // Cleo is left out, so the group doesn't cover everybody in the list.
    environment.sharing.saveGroup({Uuid::timeOrdered(),
                                   galleryText(language, "Flat", "Piso").toStdString(),
                                   {people[0], people[1]}},
                                  timestampNow());
    store.setEnvironment(environment);
    QFuture<void> done = store.reload();
    while (!done.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // The ledger holds no expense from which a most used category could follow, so it is set by
    // hand.
    store.categoriesArea().setMostUsedCategoryIDs({meals.id});
  }

  // Declared before the store so that it outlives it on destruction.
  AppEnvironment environment;
  CofferStore store;
  Account everyday;
  Account card;
  Category meals;
  std::vector<Uuid> people;
};

// A window with the sheet laid over it, the window dimmed behind, that lets
// the work its sheet started finish before it is drawn.
class SharedExpenseScene : public QWidget {
 public:
  explicit SharedExpenseScene(GalleryLanguage language)
      : model_(std::make_unique<SharedExpenseGalleryModel>(language)), layers_(this) {
    kit::sheetBackground(this);
    layers_.setHeadedPage(galleryText(language, "Shared expenses", "Gastos compartidos"));
    layers_.addScrim();
  }
  ~SharedExpenseScene() override {
    // The widgets go before the app model they read.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  }

  SharedExpenseGalleryModel& model() { return *model_; }
  void setSheet(QWidget* content) {
    layers_.setSheet(content, GallerySheetLayers::Chrome::forwarding,
                     GallerySheetLayers::widthHinted(520, 760), 40);
  }
  // Conditions and steps are only collected here and come into play in showEvent, so both have to
  // be added before the scene is shown.
  void waitFor(std::function<bool()> done) { pending_.push_back(std::move(done)); }
  void afterShown(std::function<void()> step) { steps_.push_back(std::move(step)); }

 protected:
  // The collected conditions are settled first, then the steps run, and a last pass of events
  // delivers what the steps queued. Running a step such as save() earlier would let it meet an
  // editor whose groups are still being read.
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    settleGalleryWork(pending_);
    for (const auto& step : steps_) step();
    QCoreApplication::processEvents();
  }
  void resizeEvent(QResizeEvent*) override { layers_.layOut(); }

 private:
  std::unique_ptr<SharedExpenseGalleryModel> model_;
  GallerySheetLayers layers_;
  std::vector<std::function<bool()>> pending_;
  std::vector<std::function<void()>> steps_;
};

// Writes the amount for the interface's locale, as the amount field expects typed text and not a
// number. 4201 with EUR stands for 42.01 euros.
QString amountText(std::int64_t minor, const char* currency) {
  return QString::fromStdString(
      plainAmountText(Money(minor, CurrencyCode(currency)), interfaceLocale().getName()));
}

// Chooses by running the menu entry's own action, the way a click in the menu would. Entries are
// matched by title, and those that aren't a MenuChoice are passed over. If no title equals the
// category's name, nothing is chosen and nothing is reported.
void chooseCategory(SharedExpenseEditor* editor, const Category& category) {
  for (const kit::MenuEntry& entry : editor->categoryMenu()->entries()) {
    const auto* choice = std::get_if<kit::MenuChoice>(&entry);
    if (choice && choice->title.toStdString() == category.name) choice->action();
  }
}

enum class EditorState { fresh, equally, withoutYou, byAmounts, personPaid, missing, groupsFailed };

std::unique_ptr<QWidget> editorPage(GalleryLanguage language, EditorState state) {
  auto scene = std::make_unique<SharedExpenseScene>(language);
  SharedExpenseGalleryModel& model = scene->model();
  const std::vector<Uuid>& people = model.people;
  std::optional<Uuid> editing;
  std::optional<SharedExpense> existing;
  // The expense is handed to the editor directly and never written to the ledger; its id is made
  // up for the page.
  if (state == EditorState::byAmounts) {
    editing = Uuid::timeOrdered();
    const CurrencyCode eur = CurrencyCode::eur();
    // The share without an id is the user's own. The shares add up to the total: 1250 + 2000 +
    // 1600 = 4850, or 48.50 euros. Change one and the total has to follow.
    existing = SharedExpense{
        .date = {2026, 3, 12},
        .category = model.meals.id,
        .total = Money(4850, eur),
        .payer = SharedExpense::Payer::me(model.everyday.id),
        .shares = {{std::nullopt, Money(1250, eur)},
                   {people[0], Money(2000, eur)},
                   {people[2], Money(1600, eur)}},
        .memo = galleryText(language, "Birthday dinner", "Cena de cumpleaños").toStdString()};
  }
  // Comes after the model has loaded and before the editor is built, so the people are there but
  // the editor's reading of the groups fails.
  if (state == EditorState::groupsFailed) {
    model.environment.database.writer().write(
        [](Connection& db) { db.exec("DROP TABLE sharingGroupMember"); });
  }
  auto* editor = new SharedExpenseEditor(model.store, editing, existing);
  scene->setSheet(editor);
  // The editor starts reading its groups by itself; the scene holds the drawing back until that
  // has ended, whether it succeeded or not.
  scene->waitFor([editor] { return editor->groupsLoad().isFinished(); });
  // These three show the editor as it opens; the states below fill it in first.
  if (state == EditorState::fresh || state == EditorState::byAmounts ||
      state == EditorState::groupsFailed)
    return scene;

  editor->memoField()->setText(galleryText(language, "Pizza night", "Noche de pizza"));
  if (state == EditorState::personPaid) {
    // An odd number of cents: half of 4201 is 2100.5, so the two parts can't be equal in whole
    // cents.
    editor->amountField()->setText(amountText(4201, "EUR"));
    editor->choosePayer(people[1]);
    return scene;
  }
  editor->amountField()->setText(amountText(1000, "EUR"));
  chooseCategory(editor, model.meals);
  if (state == EditorState::missing) {
    // Nobody has been switched on, which is what the save is refused for. It waits until the scene
    // is shown and the groups are read.
    scene->afterShown([editor] { editor->save(); });
    return scene;
  }
  // click() also emits clicked(), as a press by the user does, which setChecked() would not. With
  // the user that makes three sharing 1000 cents: 333 each leaves one cent over.
  editor->personSwitch(people[0])->click();
  editor->personSwitch(people[1])->click();
  // Takes the user out again, leaving two people with 500 cents each.
  if (state == EditorState::withoutYou) editor->youSwitch()->click();
  return scene;
}

}  // namespace
}  // namespace shared_expense_pages

std::vector<GalleryPage> sharedExpensePages() {
  using namespace shared_expense_pages;
  // Returns a builder that holds the state by value, so it stays valid after this function has
  // returned.
  const auto editor = [](EditorState state) {
    return [state](GalleryLanguage language) { return editorPage(language, state); };
  };
  return {
      {QStringLiteral("shared-expense-editor-new"), editor(EditorState::fresh)},
      {QStringLiteral("shared-expense-editor-equally"), editor(EditorState::equally)},
      {QStringLiteral("shared-expense-editor-without-you"), editor(EditorState::withoutYou)},
      {QStringLiteral("shared-expense-editor-by-amounts"), editor(EditorState::byAmounts)},
      {QStringLiteral("shared-expense-editor-person-paid"), editor(EditorState::personPaid)},
      {QStringLiteral("shared-expense-editor-missing"), editor(EditorState::missing)},
      {QStringLiteral("shared-expense-editor-groups-failed"), editor(EditorState::groupsFailed)},
  };
}

}  // namespace coffer::gallery
