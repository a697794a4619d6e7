// The gallery's list screens: the categories screen full, searched and
// empty, with its archive sheet warning of taxes; the payees screen with
// possible duplicates and ticked payees, and empty; the merge sheet; the
// tag list full and empty, and the tag editor announcing a join. Each page
// has an app model of its own over an in-memory ledger.
#include <QLineEdit>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "app/categories/category_tree_rows.h"
#include "app/categories/payee_browser.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/lists/archive_category_sheet.h"
#include "app/lists/category_list_view.h"
#include "app/lists/merge_payees_sheet.h"
#include "app/lists/payee_list_view.h"
#include "app/lists/tag_list_view.h"
#include "app/model/coffer_store.h"
#include "core/dates/clock.h"
#include "gallery_scenes.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

// The window dimmed under one sheet, owning the app model the sheet reads.
class ListScene : public QWidget {
 public:
  ListScene(GalleryLanguage language, bool filled)
      : language_(language),
        environment_(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store_(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr),
        layers_(this) {
    kit::sheetBackground(this);
    // The store is given its environment first, then the ledger is filled through the
    // environment's own repositories, past the store. The reload must come after the filling, or
    // the store's lists would miss the seeded rows. An empty page reloads as well.
    store_.setEnvironment(environment_);
    if (filled) fill();
    settled(store_.reload());
    layers_.setHeadedPage(galleryText(language, "Library", "Biblioteca"));
    layers_.addScrim();
  }
  ~ListScene() override {
    // C++ destroys the members before the QWidget base deletes its children, so widgets left to
    // the base would outlive the store they refer to. Only direct children are listed, because
    // each deletes its own descendants and a deeper list would delete those twice.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    // Work left on the pool is waited for here, while the store and the environment still exist;
    // they go right after this body.
    store_.pool().waitForDone();
  }

  CofferStore& store() { return store_; }
  // Looks a category up by its name in the page's language. Without a match it falls back to the
  // first category, and front() needs a list that is not empty, so only filled scenes may call
  // this.
  const Category& categoryNamed(const QString& name) const {
    for (const Category& category : store_.categories()) {
      if (QString::fromStdString(category.name) == name) return category;
    }
    return store_.categories().front();
  }
  // The pages differ only in the height they ask for: 700 by default, less for the archive, merge
  // and tag sheets.
  void setSheet(QWidget* content, int height = 700) {
    layers_.setSheet(content, GallerySheetLayers::Chrome::full,
                     GallerySheetLayers::hinted({460, 560}, height), 40);
  }
  // Copies of a QFuture share one state, so the copy held by the lambda reports the end of the
  // same work.
  void settleOn(QFuture<void> work) {
    pending_.push_back([work] { return work.isFinished(); });
  }
  // Conditions are only collected here. They are used in showEvent, so a page can add them while
  // it is still being built.
  void settleOn(std::function<bool()> done) { pending_.push_back(std::move(done)); }
  QString text(const char* english, const char* spanish) const {
    return galleryText(language_, english, spanish);
  }

 protected:
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    settleGalleryWork(pending_);
  }
  void resizeEvent(QResizeEvent*) override { layers_.layOut(); }

 private:
  // Seeds the rows in order of dependence: the account and categories first, then payees, then the
  // spending that refers to them, then the tags, which need the transaction ids.
  void fill() {
    GalleryLedgerSeed seed(environment_);
    // Returns a std::string by value. Calling c_str() on it inside an argument list is fine, as
    // the temporary lives until the whole call has ended; keeping that pointer for later would not
    // be.
    const auto name = [this](const char* english, const char* spanish) {
      return text(english, spanish).toStdString();
    };
    const Uuid account = seed.account(name("Everyday", "Diario").c_str());
    const Uuid home = seed.category(name("Home", "Hogar").c_str(), "house", 3);
    const Uuid food = seed.category(name("Food", "Comida").c_str(), "cart", 1);
    const Uuid salary =
        seed.category(name("Salary", "Nómina").c_str(), "banknote", 5, CategoryKind::income);
    seed.category(name("Office", "Oficina").c_str(), "briefcase", 6);
    // The subcategories are built by hand because they set a parent and the rollover flag, which
    // the seed calls here do not pass.
    for (auto [english, spanish, parent] :
         {std::tuple{"Rent", "Alquiler", home}, std::tuple{"Power", "Luz", home},
          std::tuple{"Groceries", "Supermercado", food}}) {
      Category child;
      child.id = Uuid::timeOrdered();
      child.parentID = parent;
      child.name = name(english, spanish);
      child.symbolName = "tag";
      child.colorIndex = 2;
      // The test reads the English name in both languages, so Rent and Alquiler get the same flag.
      // The string_view compares the text; two bare pointers would compare addresses.
      child.rollsOver = std::string_view(english) != "Rent";
      environment_.categories->save(child);
    }
    Category old;
    old.id = Uuid::timeOrdered();
    old.name = name("Gym", "Gimnasio");
    old.symbolName = "figure.run";
    old.colorIndex = 7;
    old.isArchived = true;
    environment_.categories->save(old);
    (void)salary;
    const Uuid acme = seed.payee("Acme");
    seed.payee("ACME S.L.");
    seed.payee("Bakery Ortiz");
    const Uuid luna = seed.payee("Café Luna");
    seed.payee("Corner Shop");
    // Reuses the id of the payee seeded above, so this save concerns that same payee, now with the
    // food category attached.
    Payee usual{luna, "Café Luna", food};
    environment_.payees->save(usual);
    const Uuid t1 = seed.spend(account, food, 1250, {2026, 3, 2}, acme);
    const Uuid t2 = seed.spend(account, home, 64000, {2026, 3, 1}, std::nullopt);
    const Uuid t3 = seed.spend(account, food, 840, {2026, 3, 5}, luna);
    // Four assignments make three distinct tags: the holiday tag is on two transactions, the work
    // and gift tags on one each.
    environment_.tags->setTags({name("Holiday", "Vacaciones"), name("Work", "Trabajo")}, t1);
    environment_.tags->setTags({name("Holiday", "Vacaciones")}, t2);
    environment_.tags->setTags({name("Gifts", "Regalos")}, t3);
  }

  GalleryLanguage language_;
  AppEnvironment environment_;
  CofferStore store_;
  GallerySheetLayers layers_;
  std::vector<std::function<bool()>> pending_;
};

enum class ListState {
  categoriesFull,
  categoriesSearch,
  categoriesEmpty,
  archiveWarning,
  payeesFull,
  payeesEmpty,
  mergePayees,
  tagsFull,
  tagsEmpty,
  tagEditorJoin,
};

// Builds the scene, puts the state's widget on its sheet and registers any reading that has to
// finish before the picture. Only the three empty states skip the seeding.
std::unique_ptr<QWidget> listPage(GalleryLanguage language, ListState state) {
  const bool empty = state == ListState::categoriesEmpty || state == ListState::payeesEmpty ||
                     state == ListState::tagsEmpty;
  auto scene = std::make_unique<ListScene>(language, !empty);
  CofferStore& store = scene->store();
  switch (state) {
    case ListState::categoriesFull:
    case ListState::categoriesEmpty:
    case ListState::categoriesSearch: {
      auto* view = new CategoryListView(store);
      if (state == ListState::categoriesSearch) {
        // One letter serves both languages: it occurs in Rent and Power as well as in Alquiler and
        // Hogar.
        view->setQuery(scene->text("r", "r"));
      } else if (!empty) {
        // Home is unfolded so that its children, Rent and Power, can be seen. The empty page must
        // skip this, since it has no category to look up.
        const Category& home = scene->categoryNamed(scene->text("Home", "Hogar"));
        view->rows(CategoryKind::expense)->setUnfoldedByUser(home.id, true);
      }
      scene->setSheet(view);
      break;
    }
    case ListState::archiveWarning: {
      const Category& food = scene->categoryNamed(scene->text("Food", "Comida"));
      const Category& office = scene->categoryNamed(scene->text("Office", "Oficina"));
      // The profile belongs to the replacement category, not to the one being archived. It is
      // saved before the sheet is made, so the sheet's reading below can find it.
      settled(store.taxes().saveTaxProfile(TaxProfile{office.id, 100, 2100, 0}));
      auto* sheet = new ArchiveCategorySheet(store, food);
      sheet->setReplacementID(office.id);
      scene->settleOn(sheet->readTaxProfiles());
      scene->setSheet(sheet, 420);
      break;
    }
    case ListState::payeesFull:
    case ListState::payeesEmpty: {
      auto* view = new PayeeListView(store);
      if (!empty) {
        // Five payees are seeded, so index 4 is the last. Without the check above, the empty page
        // would index past the end of its list.
        view->toggle(store.payees()[2].id);
        view->toggle(store.payees()[4].id);
      }
      scene->setSheet(view);
      break;
    }
    case ListState::mergePayees: {
      std::set<Uuid> ids;
      // Index 3 needs at least four payees, which the seeding provides.
      for (std::size_t i : {0, 1, 3}) ids.insert(store.payees()[i].id);
      scene->setSheet(new MergePayeesSheet(store, ids, [] {}), 400);
      break;
    }
    case ListState::tagsFull:
    case ListState::tagsEmpty: {
      auto* view = new TagListView(store);
      scene->setSheet(view, 560);
      // The plain pointer is good only while the scene holds the view; the condition is kept in
      // that same scene. The empty list waits for its counts too.
      scene->settleOn([view] { return view->hasCounts(); });
      break;
    }
    case ListState::tagEditorJoin: {
      // The edited tag is the last one and takes the name of the first in lower case, so the two
      // names differ only in case: with Gifts first, the field reads gifts. This needs at least
      // two tags, and the seeding makes three.
      const Tag tag = store.tags().back();
      auto* editor = new TagEditorView(store, tag, 1);
      editor->nameField()->setText(QString::fromStdString(store.tags().front().name).toLower());
      scene->setSheet(editor, 520);
      break;
    }
  }
  return scene;
}

GalleryPage listGalleryPage(const char* name, ListState state) {
  // The state is captured by value because the function runs after this call has returned. Each
  // run builds a new scene with its own ledger.
  return {QString::fromLatin1(name),
          [state](GalleryLanguage language) { return listPage(language, state); }};
}

}  // namespace

std::vector<GalleryPage> listPages() {
  return {
      listGalleryPage("category-list-full", ListState::categoriesFull),
      listGalleryPage("category-list-search", ListState::categoriesSearch),
      listGalleryPage("category-list-empty", ListState::categoriesEmpty),
      listGalleryPage("archive-category-warning", ListState::archiveWarning),
      listGalleryPage("payee-list-full", ListState::payeesFull),
      listGalleryPage("payee-list-empty", ListState::payeesEmpty),
      listGalleryPage("merge-payees", ListState::mergePayees),
      listGalleryPage("tag-list-full", ListState::tagsFull),
      listGalleryPage("tag-list-empty", ListState::tagsEmpty),
      listGalleryPage("tag-editor-join", ListState::tagEditorJoin),
  };
}

}  // namespace coffer::gallery
