// The gallery's rules screens: the rules list full (a suggestion, rules on
// and off, the lines of a run) and empty; the rule editor refused with its
// note, and editing a rule of three conditions with its preview. Each page
// has an app model of its own over an in-memory ledger.
#include <QLineEdit>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/model/coffer_store.h"
#include "app/rules/rule_editor_view.h"
#include "app/rules/rules_list_view.h"
#include "core/dates/clock.h"
#include "gallery_scenes.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

// The window dimmed under one sheet, owning the app model the sheet reads.
class RuleScene : public QWidget {
 public:
  // The ledger is filled before the reload, since the store would otherwise not have the new rows.
  // The reload is waited for here because rulePage() reads the store's rules, accounts and payees
  // as soon as the scene exists.
  RuleScene(GalleryLanguage language, bool filled)
      : language_(language),
        environment_(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store_(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr),
        layers_(this) {
    kit::sheetBackground(this);
    store_.setEnvironment(environment_);
    if (filled) fill();
    settled(store_.reload());
    layers_.setHeadedPage(galleryText(language, "Library", "Biblioteca"));
    layers_.addScrim();
  }
  // The sheet's view refers to the store, yet QWidget would delete its children only after this
  // class's members are gone, so they are deleted here first. Only direct children are listed, as
  // each takes its own children with it. The pool is then drained while the store and the
  // environment still stand.
  ~RuleScene() override {
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    store_.pool().waitForDone();
  }

  CofferStore& store() { return store_; }
  // Only the height differs between the pages: 700 for the refused editor, 760 for the lists and
  // 1100 for the rule being edited.
  void setSheet(QWidget* content, int height) {
    layers_.setSheet(content, GallerySheetLayers::Chrome::full,
                     GallerySheetLayers::hinted({460, 560}, height), 40);
  }
  // Does not wait itself: it notes a check that showEvent() settles on. The future is captured by
  // value, and copies of a QFuture share one state, so the check still sees the work finish after
  // the caller's copy is gone.
  void settleOn(QFuture<void> work) {
    pending_.push_back([work] { return work.isFinished(); });
  }
  std::string text(const char* english, const char* spanish) const {
    return galleryText(language_, english, spanish).toStdString();
  }
  // Falls back to the first rule when no name matches, so the store must hold at least one rule:
  // front() of an empty list is undefined. Names are stored in the page's language, so look them
  // up through text().
  const Rule& ruleNamed(const std::string& name) const {
    for (const Rule& rule : store_.rules())
      if (rule.name == name) return rule;
    return store_.rules().front();
  }

 protected:
  // Holds the showing until the noted work is done, so the picture has the outcome of a run and
  // not its middle. With nothing noted the list is empty.
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    settleGalleryWork(pending_);
  }
  void resizeEvent(QResizeEvent*) override { layers_.layOut(); }

 private:
  // Accounts, categories and payees come first because the transactions, corrections and rules
  // below refer to their ids.
  void fill() {
    GalleryLedgerSeed seed(environment_);
    account_ = seed.account(text("Everyday", "Diario").c_str());
    const Uuid food = seed.category(text("Groceries", "Supermercado").c_str(), "cart", 1);
    const Uuid dining = seed.category(text("Eating out", "Restaurantes").c_str(), "fork.knife", 4);
    const Uuid home = seed.category(text("Home", "Hogar").c_str(), "house", 3);
    const Uuid mercadona = seed.payee("Mercadona");
    const Uuid luna = seed.payee("Café Luna");
    const Uuid bakery = seed.payee("Bakery Ortiz");
    // The amounts run from 2453 on day 1 to 3131 on day 7, all above the 2000 in the Supermarket
    // rule. They are filed under Home while that rule sets Groceries, which leaves the run
    // something to change.
    for (int day = 1; day <= 7; ++day)
      seed.spend(account_, home, 2340 + day * 113, {2026, 3, day}, mercadona);
    seed.spend(account_, dining, 840, {2026, 3, 5}, luna);
    const Uuid a = seed.spend(account_, dining, 320, {2026, 3, 8}, bakery);
    const Uuid b = seed.spend(account_, dining, 410, {2026, 3, 9}, bakery);
    // Both corrections name the bakery and Groceries, while the two transactions themselves are
    // filed under Eating out. The values go in by position, so their order must follow the table's
    // columns; `sequence` gives them 1 and 2.
    environment_.database.writer().write([&](Connection& db) {
      std::int64_t sequence = 0;
      for (const Uuid& t : {a, b}) {
        db.exec("INSERT INTO categoryCorrection VALUES ('" + Uuid::timeOrdered().uuidString() +
                "', " + std::to_string(++sequence) + ", '" + bakery.uuidString() + "', '" +
                food.uuidString() + "', '" + t.uuidString() +
                "', '2026-03-01 00:00:00.000', '2026-03-01 00:00:00.000')");
      }
    });
    // A payee condition carries its value as text and leaves the amount unset; an amount condition
    // does the reverse.
    Rule shop{.id = Uuid::timeOrdered(),
              .name = text("Supermarket", "Supermercado"),
              .priority = 0,
              .isEnabled = true,
              .conditions = {{RuleCondition::Field::payee, RuleCondition::Comparison::contains,
                              "mercadona", std::nullopt},
                             {RuleCondition::Field::amount, RuleCondition::Comparison::greaterThan,
                              "", euros(2000)}},
              .action = {}};
    shop.action.categoryID = food;
    shop.action.tagNames = {text("Weekly shop", "Compra semanal")};
    environment_.rules->saveRule(shop);
    // The one rule that is off. Its account condition holds the account's id as text, not its
    // name.
    Rule coffee{.id = Uuid::timeOrdered(),
                .name = text("Coffee", "Café"),
                .priority = 1,
                .isEnabled = false,
                .conditions = {{RuleCondition::Field::memo, RuleCondition::Comparison::beginsWith,
                                text("Coffee", "Café"), std::nullopt},
                               {RuleCondition::Field::account, RuleCondition::Comparison::equals,
                                account_.uuidString(), std::nullopt}},
                .action = {}};
    coffee.action.categoryID = dining;
    environment_.rules->saveRule(coffee);
    // No seeded payee is called Renfe, so this rule is on but has nothing to match. It sets a tag
    // and no category.
    Rule trips{.id = Uuid::timeOrdered(),
               .name = text("Trips", "Viajes"),
               .priority = 2,
               .isEnabled = true,
               .conditions = {{RuleCondition::Field::payee, RuleCondition::Comparison::equals,
                               "Renfe", std::nullopt}},
               .action = {}};
    trips.action.tagNames = {text("Travel", "Viaje")};
    environment_.rules->saveRule(trips);
  }

  GalleryLanguage language_;
  // Declared before the store, so it is destroyed after it.
  AppEnvironment environment_;
  CofferStore store_;
  GallerySheetLayers layers_;
  Uuid account_;
  std::vector<std::function<bool()>> pending_;
};

enum class RuleState { listFull, listEmpty, editorRefused, editorEditing };

std::unique_ptr<QWidget> rulePage(GalleryLanguage language, RuleState state) {
  auto scene = std::make_unique<RuleScene>(language, state != RuleState::listEmpty);
  CofferStore& store = scene->store();
  switch (state) {
    case RuleState::listFull:
    case RuleState::listEmpty: {
      auto* view = new RulesListView(store);
      // The run starts before the scene is shown, and its future is handed over so that showing
      // waits for its lines.
      if (state == RuleState::listFull) scene->settleOn(view->applyToExisting());
      scene->setSheet(view, 760);
      break;
    }
    case RuleState::editorRefused: {
      auto* editor = new RuleEditorView(store, std::nullopt);
      editor->nameField()->setText(QString::fromStdString(scene->text("Coffee", "Café")));
      // Only the name has been filled in, with no condition or action, so the save is refused and
      // the editor shows its note.
      editor->save();
      scene->setSheet(editor, 700);
      break;
    }
    case RuleState::editorEditing: {
      // A copy, so the changes below reach the editor without touching the store's own rule. It
      // brings two conditions, and the account added next makes three.
      Rule rule = scene->ruleNamed(scene->text("Supermarket", "Supermercado"));
      rule.conditions.push_back(
          {RuleCondition::Field::account, RuleCondition::Comparison::equals,
           store.accounts().empty() ? std::string() : store.accounts().front().id.uuidString(),
           std::nullopt});
      // Joins the category and the tag the saved rule already sets, so the editor opens with three
      // actions.
      rule.action.payeeID =
          store.payees().empty() ? std::nullopt : std::optional(store.payees().front().id);
      scene->setSheet(new RuleEditorView(store, rule), 1100);
      break;
    }
  }
  return scene;
}

// The state is captured by value because the builder is called after this function has returned.
GalleryPage ruleGalleryPage(const char* name, RuleState state) {
  return {QString::fromLatin1(name),
          [state](GalleryLanguage language) { return rulePage(language, state); }};
}

}  // namespace

std::vector<GalleryPage> rulePages() {
  return {
      ruleGalleryPage("rules-list-full", RuleState::listFull),
      ruleGalleryPage("rules-list-empty", RuleState::listEmpty),
      ruleGalleryPage("rule-editor-refused", RuleState::editorRefused),
      ruleGalleryPage("rule-editor-editing", RuleState::editorEditing),
  };
}

}  // namespace coffer::gallery
