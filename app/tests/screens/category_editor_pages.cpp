// The gallery's category editor: the full scope new and editing a
// subcategory, the quick scope with its kind fixed and with a kind to
// choose, a blank name refused, a failed write and a save under way. Each
// page has an app model of its own over an in-memory ledger holding a few
// categories.
#include <QCoreApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <future>
#include <memory>
#include <vector>

#include "app/categories/category_editor_sheet.h"
#include "app/kit/page_header.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/model/coffer_store.h"
#include "core/dates/clock.h"
#include "db/access/coffer_db_error.h"
#include "gallery_scenes.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

// The ledger's categories, with saves that fail or wait until the page
// goes.
class GalleryCategories final : public CategoryRepository {
 public:
  // Both kinds end in the same storage error; they differ in whether the save blocks first.
  enum class Save { fails, waits };
  GalleryCategories(std::shared_ptr<CategoryRepository> real, Save save)
      : real_(std::move(real)), save_(save), gate_(release_.get_future().share()) {}
  ~GalleryCategories() override { release(); }
  std::vector<Category> categories(bool includingArchived) override {
    return real_->categories(includingArchived);
  }
  // Never reaches the real repository, so the ledger stays as it was. A waiting save blocks its
  // thread until release() and then throws, so it must not run on the thread that is to call
  // release().
  void save(const Category&) override {
    if (save_ == Save::waits) gate_.wait();
    throw CofferDBError(CofferDBErrorCases::StorageFailure{});
  }
  void archive(const Uuid& id, const std::optional<Uuid>& movingTo) override {
    real_->archive(id, movingTo);
  }
  // Passed on like the reads and archive(), so this call does write to the ledger even while saves
  // are held.
  Category findOrCreate(const std::string& name, CategoryKind kind,
                        const std::vector<std::string>& further) override {
    return real_->findOrCreate(name, kind, further);
  }
  void release() {
    // A promise can be set only once and throws the second time. The scene's destructor and this
    // class's own destructor both call release(), hence the flag.
    if (!released_) {
      released_ = true;
      release_.set_value();
    }
  }

 private:
  std::shared_ptr<CategoryRepository> real_;
  Save save_;
  // Declared before gate_, whose initialiser takes the future from it. Once set, the gate stays
  // open, so a save that starts after release() doesn't wait.
  std::promise<void> release_;
  std::shared_future<void> gate_;
  bool released_ = false;
};

// The order comes before the colour, and both are plain integers, so swapping them would still
// compile. Without a parent the category is a top-level one.
Category galleryCategory(GalleryLanguage language, const char* english, const char* spanish,
                         std::int64_t order, std::int64_t color, const char* symbol,
                         std::optional<Uuid> parent = std::nullopt,
                         CategoryKind kind = CategoryKind::expense) {
  return Category{.id = Uuid::timeOrdered(),
                  .parentID = parent,
                  .name = galleryText(language, english, spanish).toStdString(),
                  .kind = kind,
                  .colorIndex = color,
                  .symbolName = symbol,
                  .sortOrder = order,
                  .isArchived = false,
                  .rollsOver = true};
}

// The window dimmed under the sheet, which owns the app model its editor
// reads; once shown it lets the editor's pending work settle.
class CategoryEditorScene : public QWidget {
 public:
  // The four categories are saved through the real repository and put straight into the store's
  // categories area, so no reload has to be waited for. This happens before holdSaves() can
  // replace the repository; afterwards such a save would throw.
  explicit CategoryEditorScene(GalleryLanguage language)
      : environment_(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store_(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr),
        home_(galleryCategory(language, "Home", "Hogar", 0, 3, "house")),
        rent_(galleryCategory(language, "Rent", "Alquiler", 0, 3, "key", home_.id)),
        food_(galleryCategory(language, "Food", "Comida", 1, 1, "cart.fill")),
        salary_(galleryCategory(language, "Salary", "Nómina", 2, 2, "briefcase", std::nullopt,
                                CategoryKind::income)),
        layers_(this) {
    kit::sheetBackground(this);
    for (const Category& c : {home_, rent_, food_, salary_}) environment_.categories->save(c);
    store_.setEnvironment(environment_);
    store_.categoriesArea().setCategories(environment_.categories->categories(false));
    layers_.setHeadedPage(galleryText(language, "Categories", "Categorías"));
    layers_.addScrim();
  }
  ~CategoryEditorScene() override {
    // Must come first: a save still waiting at the gate occupies its thread, and waitForDone()
    // below would then never return.
    if (held_) held_->release();
    // The widgets go before the app model they read.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    store_.pool().waitForDone();
  }

  CofferStore& store() { return store_; }
  const Category& rent() const { return rent_; }
  // Only the copy handed to the store gets the held repository; environment_ keeps the real one,
  // which the held one also wraps for its reads. Call it before the editor is made, so that the
  // editor works against the held saves from the start.
  void holdSaves(GalleryCategories::Save save) {
    held_ = std::make_shared<GalleryCategories>(environment_.categories, save);
    AppEnvironment environment = environment_;
    environment.categories = held_;
    store_.setEnvironment(environment);
  }
  void setEditor(CategoryEditorSheet* editor) {
    layers_.setSheet(editor, GallerySheetLayers::Chrome::full,
                     GallerySheetLayers::hinted({480, 540}, 740), 60);
  }
  // The future is captured by value, and the copy shares its state with the original, so it sees
  // the work finish.
  void settleOn(QFuture<void> work) {
    pending_.push_back([work] { return work.isFinished(); });
  }

 protected:
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    // The conditions stay in the list. Finished work stays finished, so a second show finds them
    // already met.
    settleGalleryWork(pending_);
  }
  void resizeEvent(QResizeEvent*) override { layers_.layOut(); }

 private:
  AppEnvironment environment_;
  CofferStore store_;
  // The order of these members matters: rent_ takes its parent from home_.id when it is
  // initialised.
  Category home_;
  Category rent_;
  Category food_;
  Category salary_;
  // Null on the pages that never call holdSaves(), which is why the destructor checks it.
  std::shared_ptr<GalleryCategories> held_;
  GallerySheetLayers layers_;
  std::vector<std::function<bool()>> pending_;
};

enum class CategoryEditorState { fullNew, fullEdit, quickIncome, quickAny, blank, refused, saving };

std::unique_ptr<QWidget> categoryEditorPage(GalleryLanguage language, CategoryEditorState state) {
  auto scene = std::make_unique<CategoryEditorScene>(language);
  // The repository is swapped before the editor is created further down. The blank page needs no
  // swap, as its empty name is refused without a failing write.
  if (state == CategoryEditorState::refused) scene->holdSaves(GalleryCategories::Save::fails);
  if (state == CategoryEditorState::saving) scene->holdSaves(GalleryCategories::Save::waits);
  // Left empty, this makes the editor create a category; only the edit page fills it, with the
  // rent subcategory.
  std::optional<Category> editing;
  CategoryEditorScope scope = CategoryEditorScopes::Full{};
  if (state == CategoryEditorState::fullEdit) editing = scene->rent();
  // A kind given to Quick is fixed, while Quick without one lets the kind be chosen. The states
  // not named here keep the full scope.
  if (state == CategoryEditorState::quickIncome)
    scope = CategoryEditorScopes::Quick{CategoryKind::income};
  if (state == CategoryEditorState::quickAny || state == CategoryEditorState::saving) {
    scope = CategoryEditorScopes::Quick{};
  }
  auto* editor = new CategoryEditorSheet(scene->store(), editing, scope, [](const Category&) {});
  scene->setEditor(editor);
  switch (state) {
    // The refused page gets a good name on purpose, so that the save passes the name check and
    // fails at the write.
    case CategoryEditorState::fullNew:
    case CategoryEditorState::refused:
      editor->nameField()->setText(galleryText(language, "Groceries", "Supermercado"));
      break;
    case CategoryEditorState::quickIncome:
      editor->nameField()->setText(galleryText(language, "Bonus", "Paga extra"));
      break;
    case CategoryEditorState::quickAny:
    case CategoryEditorState::saving:
      editor->nameField()->setText(galleryText(language, "Pets", "Mascotas"));
      break;
    // The edit page keeps the name it was opened with, and the blank page keeps its empty field.
    case CategoryEditorState::fullEdit:
    case CategoryEditorState::blank:
      break;
  }
  // These two saves do end, so the page waits for them when shown and is drawn with the error in
  // place.
  if (state == CategoryEditorState::refused || state == CategoryEditorState::blank) {
    scene->settleOn(editor->save());
  } else if (state == CategoryEditorState::saving) {
    // This future is left alone on purpose. The save can't finish before the scene's destructor
    // opens the gate, so settling on it would wait for something that happens only when the page
    // goes.
    editor->save();
  }
  return scene;
}

GalleryPage categoryEditorGalleryPage(const char* name, CategoryEditorState state) {
  return {QString::fromLatin1(name),
          [state](GalleryLanguage language) { return categoryEditorPage(language, state); }};
}

}  // namespace

// The states are captured by value in the builders, so a scene with its own ledger is made only
// when a builder is called, and no page sees another's categories.
std::vector<GalleryPage> categoryEditorPages() {
  return {
      categoryEditorGalleryPage("category-editor-full-new", CategoryEditorState::fullNew),
      categoryEditorGalleryPage("category-editor-full-edit", CategoryEditorState::fullEdit),
      categoryEditorGalleryPage("category-editor-quick-income", CategoryEditorState::quickIncome),
      categoryEditorGalleryPage("category-editor-quick-any", CategoryEditorState::quickAny),
      categoryEditorGalleryPage("category-editor-blank-name", CategoryEditorState::blank),
      categoryEditorGalleryPage("category-editor-refused", CategoryEditorState::refused),
      categoryEditorGalleryPage("category-editor-saving", CategoryEditorState::saving),
  };
}

}  // namespace coffer::gallery
