/*
 * Runs the category editor sheet inside a real sheet host and checks what it shows, what it
 * refuses and what reaches the repository. Most tests seed categories, reload the store so that it
 * knows them, present the sheet, fill in the form and save, then wait until the host is gone. The
 * result is read in two places: `saved`, filled by the sheet's callback, and the repository
 * itself. A wrapping repository can make saves fail or wait, which exposes the states in between.
 * The last test checks the parent rule on the plain editing functions, with no window.
 */
#include "app/categories/category_editor_sheet.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

#include "app/accounts/color_index_picker.h"
#include "app/categories/category_browser.h"
#include "app/categories/category_menu.h"
#include "app/kit/choice_menu.h"
#include "app/kit/form_style.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/switch_style.h"
#include "app/kit/symbol_picker.h"
#include "app/tests/support/failing_repositories.h"
#include "app/tests/support/live_space_fixture.h"
#include "app/tests/support/recording_feedback_sink.h"
#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"

namespace coffer {
namespace category_editor_sheet_test {
namespace {

using testing::spinUntil;
using testing::StoreSpace;
using testing::waitFor;
using Scope = CategoryEditorScope;
using Quick = CategoryEditorScopes::Quick;
using Full = CategoryEditorScopes::Full;

// The colour, symbol and carry-over values differ on purpose from those a new category starts with
// (0, "circle.fill" and true). A test that edits one of these can thus tell loaded values from
// defaults.
Category category(const std::string& name, std::int64_t sortOrder,
                  CategoryKind kind = CategoryKind::expense,
                  std::optional<Uuid> parent = std::nullopt, bool archived = false) {
  return Category{.id = Uuid::random(),
                  .parentID = parent,
                  .name = name,
                  .kind = kind,
                  .colorIndex = 6,
                  .symbolName = "cart",
                  .sortOrder = sortOrder,
                  .isArchived = archived,
                  .rollsOver = false};
}

// The titles of a pop-up menu as shown, "[x] " before a ticked choice; picks
// the selectable item at `pick`, if any.
class ReadingPresenter final : public kit::MenuPresenter {
 public:
  // Left empty, the menu is only read and nothing is triggered.
  std::optional<int> pick;
  std::vector<std::string> shown;
  // Separators are skipped, and disabled items are listed in `shown` but not counted by `pick`.
  // With Expense and Income both enabled, a pick of 1 triggers Income; an index past the end
  // triggers nothing. The trigger runs before this returns, so a test can read the form right
  // after opening the menu.
  void present(QMenu& menu, const kit::MenuPlacement&) override {
    shown.clear();
    std::vector<QAction*> selectable;
    for (QAction* action : menu.actions()) {
      if (action->isSeparator()) continue;
      shown.push_back((action->isChecked() ? "[x] " : "") + action->text().toStdString());
      if (action->isEnabled()) selectable.push_back(action);
    }
    if (pick && *pick < static_cast<int>(selectable.size())) selectable[*pick]->trigger();
  }
};

// The space's categories, with saves that fail while `failing` is set or
// wait for `release` while it is armed; every save attempt is recorded.
class HeldCategories final : public CategoryRepository {
 public:
  explicit HeldCategories(std::shared_ptr<CategoryRepository> real) : real_(std::move(real)) {}
  std::vector<Category> categories(bool includingArchived) override {
    return real_->categories(includingArchived);
  }
  // The attempt is recorded before any waiting or failing, so a test can see a save that is still
  // held or that never reached the real repository. The gate is copied under the lock but waited
  // on outside it; waiting with the mutex held would block attempts(), which the test calls while
  // the save is stuck.
  void save(const Category& category) override {
    std::shared_future<void> wait;
    {
      std::lock_guard lock(mutex_);
      attempts_.push_back(category);
      wait = gate_;
    }
    // A gate that was not armed is an empty future, which is not valid, so an ordinary save passes
    // straight through.
    if (wait.valid()) wait.wait();
    // Failing comes ahead of the real save, so a failed attempt leaves the stored categories as
    // they were.
    if (failing) testing::failAsStorage();
    real_->save(category);
  }
  void archive(const Uuid& id, const std::optional<Uuid>& movingTo) override {
    real_->archive(id, movingTo);
  }
  Category findOrCreate(const std::string& name, CategoryKind kind,
                        const std::vector<std::string>& further) override {
    return real_->findOrCreate(name, kind, further);
  }

  // Call this before the save starts, since save copies the gate on entry. It works once per
  // object, because a promise hands out its future a single time; release() is likewise good for
  // one call, after which the gate stays open for later saves.
  void hold() { gate_ = release_.get_future().share(); }
  void release() { release_.set_value(); }
  std::vector<Category> attempts() {
    std::lock_guard lock(mutex_);
    return attempts_;
  }
  // Atomic because the test sets it on its own thread while saves may run on another.
  std::atomic<bool> failing = false;

 private:
  std::shared_ptr<CategoryRepository> real_;
  std::mutex mutex_;
  std::vector<Category> attempts_;
  std::promise<void> release_;
  std::shared_future<void> gate_;
};

class CategoryEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    window.resize(900, 760);
    window.show();
  }
  // A sheet still open is deleted here, while the fixture's feedback sink and `saved` list, which
  // it was given, still exist. Those members are destroyed before the window, so leaving the sheet
  // to the window would be too late. After a normal close the pointer is already null.
  void TearDown() override {
    if (host) delete host.data();
  }

  // Stores the categories and lets the app model load them.
  void seed(const std::vector<Category>& categories) {
    for (const Category& c : categories) s.environment.categories->save(c);
    waitFor(s.store.reload());
  }
  // Presents the sheet over the test window and keeps its host in `host`, which holds one sheet at
  // a time. A test must close or delete the current sheet before presenting another. The returned
  // pointer must not be used once closed() has succeeded.
  CategoryEditorSheet* present(Scope scope, std::optional<Category> editing = std::nullopt) {
    auto* editor = new CategoryEditorSheet(
        s.store, std::move(editing), scope, [this](const Category& c) { saved.push_back(c); },
        &feedback);
    host = new kit::SheetHost(editor, &window);
    host->sheetChrome();
    host->present();
    return editor;
  }
  // Waits for the host to be deleted, not merely hidden, as the pointer turns null only then. The
  // event loop has to run for that, hence the spinning.
  bool closed() {
    return spinUntil([&] { return host.isNull(); });
  }
  // Reads the repository and not the store, archived categories included, so a result does not
  // depend on a reload.
  std::vector<Category> stored() { return s.environment.categories->categories(true); }
  // Returns the first match, so it suits only names that are stored once; the test with two
  // categories named Food collects them itself.
  std::optional<Category> storedNamed(const std::string& name) {
    for (const Category& c : stored()) {
      if (c.name == name) return c;
    }
    return std::nullopt;
  }
  static std::vector<std::string> names(const std::vector<Category>& categories) {
    std::vector<std::string> list;
    for (const Category& c : categories) list.push_back(c.name);
    return list;
  }
  // Only the store gets the wrapped repository. `s.environment` keeps the real one, so seed() and
  // stored() neither wait nor fail, and categories seeded by a test do not turn up among the
  // recorded attempts.
  std::shared_ptr<HeldCategories> holdCategories() {
    auto held = std::make_shared<HeldCategories>(s.environment.categories);
    AppEnvironment environment = s.environment;
    environment.categories = held;
    s.store.setEnvironment(environment);
    return held;
  }

  StoreSpace s;
  QWidget window;
  QPointer<kit::SheetHost> host;
  testing_support::RecordingFeedbackSink feedback;
  std::vector<Category> saved;
};

TEST_F(CategoryEditor, ANewCategoryIsSavedTrimmedWithTheDefaultsLastAmongTheActiveOnes) {
  // Archived and market-change categories are not among the active ones.
  const Category food = category("Food", 0);
  // Old and Shares carry the highest sort orders, 2 and 3, yet the store holds just Food and
  // Salary. The new category is therefore expected at 2, right after Salary at 1, and not at 4.
  seed({food, category("Salary", 1, CategoryKind::income), category("Old", 2, {}, {}, true),
        category("Shares", 3, CategoryKind::valuation)});
  ASSERT_EQ(s.store.categories().size(), 2u);
  CategoryEditorSheet* editor = present(Full{});
  EXPECT_EQ(editor->stack()->title(), QStringLiteral("New category"));
  EXPECT_EQ(editor->saveButton()->text(), QStringLiteral("Save"));
  EXPECT_EQ(editor->cancelButton()->text(), QStringLiteral("Cancel"));
  EXPECT_EQ(editor->nameField()->accessibleName(), QStringLiteral("Name"));
  ASSERT_NE(editor->kindMenu(), nullptr);
  EXPECT_EQ(editor->kindMenu()->picker()->currentName(), QStringLiteral("Expense"));
  EXPECT_EQ(editor->kindText(), nullptr);
  ASSERT_NE(editor->parentMenu(), nullptr);
  EXPECT_EQ(editor->parentMenu()->labelText(), QStringLiteral("None (main category)"));
  ASSERT_NE(editor->carryOver(), nullptr);
  EXPECT_TRUE(editor->carryOver()->isChecked());
  EXPECT_EQ(editor->carryOver()->label(), QStringLiteral("Carry leftover into next month"));
  EXPECT_EQ(editor->colorPicker()->chosen(), editor->colorPicker()->swatches()[0]);
  EXPECT_EQ(editor->symbolPicker()->selection(), "circle.fill");
  // Full scope: three sections, none for a refusal yet.
  ASSERT_EQ(editor->form()->sections().size(), 3u);
  EXPECT_EQ(editor->form()->sections()[1]->header()->text(), QStringLiteral("Color"));
  EXPECT_EQ(editor->form()->sections()[2]->header()->text(), QStringLiteral("Icon"));
  EXPECT_EQ(editor->lastSection(), nullptr);
  EXPECT_EQ(kit::sheetSize(editor), kit::SheetSize::managing);
  EXPECT_FALSE(editor->nameNote()->isVisibleTo(editor));

  editor->nameField()->setText(QStringLiteral("  Groceries \t"));
  // The sheet is gone once it has closed.
  const Uuid id = editor->categoryID();
  QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(closed());
  ASSERT_EQ(saved.size(), 1u);
  const Category expected{.id = id,
                          .parentID = std::nullopt,
                          .name = "Groceries",
                          .kind = CategoryKind::expense,
                          .colorIndex = 0,
                          .symbolName = "circle.fill",
                          .sortOrder = 2,
                          .isArchived = false,
                          .rollsOver = true};
  // Comparing whole categories also covers the fields that were not touched, and the id, which
  // must be the one the sheet had before Save was pressed.
  EXPECT_EQ(saved.front(), expected);
  EXPECT_EQ(storedNamed("Groceries"), expected);
  EXPECT_FALSE(s.store.writeFailure());
}

TEST_F(CategoryEditor, WhatIsChosenInTheFormIsWhatIsSaved) {
  const Category food = category("Food", 0);
  seed({food});
  CategoryEditorSheet* editor = present(Full{});
  editor->nameField()->setText(QStringLiteral("Snacks"));
  QTest::mouseClick(editor->colorPicker()->swatches()[4], Qt::LeftButton);
  editor->symbolPicker()->setSelection("cup.and.saucer.fill");
  // The click is aimed at the middle of the switch's track. It starts switched on, so one click
  // turns carrying over off.
  QTest::mouseClick(editor->carryOver(), Qt::LeftButton, {},
                    editor->carryOver()->trackRect().center().toPoint());
  editor->parentMenu()->browse();
  ASSERT_NE(editor->parentMenu()->browser(), nullptr);
  editor->parentMenu()->browser()->pick(food.id);
  EXPECT_EQ(editor->parentMenu()->labelText(), QStringLiteral("Food"));
  waitFor(editor->save());
  ASSERT_TRUE(closed());
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved.front().parentID, food.id);
  EXPECT_EQ(saved.front().colorIndex, 4);
  EXPECT_EQ(saved.front().symbolName, "cup.and.saucer.fill");
  EXPECT_FALSE(saved.front().rollsOver);
  // Choosing a parent changes nothing else.
  EXPECT_EQ(saved.front().kind, CategoryKind::expense);
}

TEST_F(CategoryEditor, ABlankNameIsRefusedUnderTheFieldAtEveryPressAndNothingIsWritten) {
  CategoryEditorSheet* editor = present(Full{});
  // A widget reports focus only in the active window, so the focus checks below depend on this.
  QApplication::setActiveWindow(host);
  // Line breaks alone would be saved as an empty name, so they are blank too.
  const char* blanks[] = {"", "   ", " \t ", "\n"};
  std::int64_t press = 0;
  for (const char* blank : blanks) {
    SCOPED_TRACE(blank);
    editor->nameField()->setText(QString::fromUtf8(blank));
    // Focus is moved away before each press; otherwise the name field would still have it from the
    // round before, and the check that the refusal brings it back would prove nothing.
    editor->symbolPicker()->setFocus();
    waitFor(editor->save());
    ++press;
    ASSERT_TRUE(editor->missing());
    EXPECT_EQ(editor->missing()->field, NameField::name);
    EXPECT_EQ(editor->missing()->message, "Give it a name.");
    // The count rises with each refused press, 1 to 4 here, so two refusals with the same field
    // and message still differ.
    EXPECT_EQ(editor->missing()->press, press);
    EXPECT_TRUE(editor->nameNote()->isVisibleTo(editor));
    EXPECT_EQ(editor->nameNote()->message(), QStringLiteral("Give it a name."));
    EXPECT_TRUE(spinUntil([&] { return editor->nameField()->hasFocus(); }));
  }
  // Each refused press plays its feedback, even with an unchanged message. A repeated write
  // failure behaves differently and plays once.
  EXPECT_EQ(feedback.played.size(), std::size(blanks));
  // A character other than a blank hides the note at once; a blank brings it back.
  QTest::keyClick(editor->nameField(), Qt::Key_A);
  EXPECT_FALSE(editor->nameNote()->isVisibleTo(editor));
  // The note returns with the text alone, without another press of Save.
  editor->nameField()->setText(QStringLiteral(" "));
  EXPECT_TRUE(editor->nameNote()->isVisibleTo(editor));
  EXPECT_TRUE(saved.empty());
  EXPECT_TRUE(stored().empty());
  EXPECT_FALSE(editor->refusal());
  EXPECT_FALSE(host.isNull());
}

TEST_F(CategoryEditor, TheQuickScopeAsksOnlyNameKindColourAndSymbolAndMakesAMainCategory) {
  seed({category("Salary", 0, CategoryKind::income)});
  CategoryEditorSheet* editor = present(Quick{CategoryKind::income});
  EXPECT_EQ(editor->kindMenu(), nullptr);
  ASSERT_NE(editor->kindText(), nullptr);
  EXPECT_EQ(editor->kindText()->text(), QStringLiteral("Income"));
  EXPECT_EQ(editor->kindText()->textFormat(), Qt::PlainText);
  EXPECT_EQ(editor->parentRow(), nullptr);
  EXPECT_EQ(editor->carryOver(), nullptr);
  ASSERT_NE(editor->lastSection(), nullptr);
  ASSERT_NE(editor->laterNote(), nullptr);
  EXPECT_EQ(editor->laterNote()->text(),
            QStringLiteral("The rest of its settings can be changed later, under Categories."));
  EXPECT_EQ(editor->laterNote()->step(), kit::TypeRamp::Step::caption);
  EXPECT_EQ(editor->refusalText(), nullptr);

  editor->nameField()->setText(QStringLiteral("Bonus"));
  QTest::keyClick(editor->nameField(), Qt::Key_Return);
  ASSERT_TRUE(closed());
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved.front().kind, CategoryKind::income);
  EXPECT_FALSE(saved.front().parentID);
  // The quick form has no carry-over switch, so the value comes from the default for new
  // categories.
  EXPECT_TRUE(saved.front().rollsOver);
  EXPECT_EQ(saved.front().sortOrder, 1);
}

TEST_F(CategoryEditor, TheKindMenuOffersExpenseAndIncomeAndShowsMarketChangeForAValuation) {
  const Category shares = category("Shares", 0, CategoryKind::valuation);
  seed({shares});
  struct Case {
    Scope scope;
    std::optional<Category> editing;
    const char* shown;
  };
  // A quick scope without a kind still offers the menu, with Expense ticked. For the valuation the
  // menu's label reads "Market change", but that kind is not among the choices, so no item is
  // ticked.
  const Case cases[] = {{Quick{}, std::nullopt, "Expense"}, {Full{}, shares, "Market change"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    CategoryEditorSheet* editor = present(c.scope, c.editing);
    ASSERT_NE(editor->kindMenu(), nullptr);
    EXPECT_EQ(editor->kindMenu()->picker()->currentName(), QString::fromUtf8(c.shown));
    ReadingPresenter presenter;
    editor->kindMenu()->picker()->setPresenter(presenter);
    presenter.pick = 1;
    editor->kindMenu()->picker()->openMenu();
    const std::vector<std::string> offered =
        c.editing ? std::vector<std::string>{"Expense", "Income"}
                  : std::vector<std::string>{"[x] Expense", "Income"};
    EXPECT_EQ(presenter.shown, offered);
    EXPECT_EQ(editor->fields().kind, CategoryKind::income);
    EXPECT_EQ(editor->kindMenu()->picker()->currentName(), QStringLiteral("Income"));
    // The next round would overwrite `host` and leave this sheet open. Deleting it here also
    // removes the picker before the presenter it was given, which is local to the loop body.
    delete host.data();
  }
}

TEST_F(CategoryEditor, ParentChoicesAreTheOtherMainCategoriesOfTheKindAndFollowIt) {
  const Category home = category("Home", 0);
  const Category rent = category("Rent", 0, CategoryKind::expense, home.id);
  const Category food = category("Food", 1);
  const Category work = category("Work", 2, CategoryKind::income);
  const Category gifts = category("Gifts", 3, CategoryKind::income);
  seed({home, rent, food, work, gifts, category("Old", 4, {}, {}, true),
        category("Shares", 5, CategoryKind::valuation)});

  // Editing Rent, a subcategory of Home.
  CategoryEditorSheet* editor = present(Full{}, rent);
  EXPECT_EQ(editor->stack()->title(), QStringLiteral("Edit category"));
  EXPECT_EQ(editor->nameField()->text(), QStringLiteral("Rent"));
  ASSERT_NE(editor->parentMenu(), nullptr);
  // Each seeded category that is missing fails one condition: Rent is a subcategory and the one
  // being edited, Work and Gifts are income, Old is archived and Shares is a valuation.
  EXPECT_EQ(names(editor->parentOptions()), (std::vector<std::string>{"Home", "Food"}));
  EXPECT_EQ(names(editor->parentMenu()->options()), (std::vector<std::string>{"Home", "Food"}));
  EXPECT_EQ(editor->parentMenu()->labelText(), QStringLiteral("Home"));
  EXPECT_EQ(editor->parentMenu()->newCategoryKind(), CategoryKind::expense);
  // A main category the app model loads later is offered at once.
  s.environment.categories->save(category("Travel", 6));
  waitFor(s.store.reload());
  EXPECT_EQ(names(editor->parentMenu()->options()),
            (std::vector<std::string>{"Home", "Food", "Travel"}));

  // Switching the kind offers the income main categories; the old parent
  // is dropped when saving.
  ReadingPresenter kinds;
  editor->kindMenu()->picker()->setPresenter(kinds);
  kinds.pick = 1;
  editor->kindMenu()->picker()->openMenu();
  EXPECT_EQ(names(editor->parentMenu()->options()), (std::vector<std::string>{"Work", "Gifts"}));
  EXPECT_EQ(editor->parentMenu()->labelText(), QStringLiteral("None (main category)"));
  EXPECT_EQ(editor->parentMenu()->newCategoryKind(), CategoryKind::income);
  waitFor(editor->save());
  ASSERT_TRUE(closed());
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved.front().id, rent.id);
  EXPECT_EQ(saved.front().kind, CategoryKind::income);
  // Home is an expense category and so cannot be the parent of an income one. Rent becomes a main
  // category, but keeps its id and sort order.
  EXPECT_FALSE(saved.front().parentID);
  EXPECT_EQ(saved.front().sortOrder, rent.sortOrder);

  // A main category never offers itself; one with an active subcategory has
  // no parent row.
  waitFor(s.store.reload());
  CategoryEditorSheet* foodEditor = present(Full{}, food);
  EXPECT_EQ(names(foodEditor->parentOptions()), (std::vector<std::string>{"Home", "Travel"}));
  delete host.data();
  saved.clear();
  // Lunch makes Food a parent. As a parent must itself be a main category, and a category with an
  // active subcategory gets no parent row, the form keeps the tree at two levels.
  s.environment.categories->save(category("Lunch", 0, CategoryKind::expense, food.id));
  waitFor(s.store.reload());
  CategoryEditorSheet* parentEditor = present(Full{}, food);
  EXPECT_EQ(parentEditor->parentRow(), nullptr);
  EXPECT_EQ(parentEditor->parentMenu(), nullptr);
}

TEST_F(CategoryEditor, AParentMadeFromTheMenuIsKeptOnceTheAppModelHoldsIt) {
  seed({category("Home", 0)});
  CategoryEditorSheet* editor = present(Full{});
  editor->nameField()->setText(QStringLiteral("Water"));
  editor->parentMenu()->create();
  CategoryEditorSheet* quick = editor->parentMenu()->editor();
  ASSERT_NE(quick, nullptr);
  EXPECT_EQ(quick->scope(), Scope(Quick{CategoryKind::expense}));
  quick->nameField()->setText(QStringLiteral("Utilities"));
  waitFor(quick->save());
  // The inner sheet must have finished before the outer one is looked at, because its save is what
  // sets the parent there. `quick` is not used after this point.
  ASSERT_TRUE(spinUntil([&] { return !editor->parentMenu()->isCreating(); }));
  const std::optional<Category> utilities = storedNamed("Utilities");
  ASSERT_TRUE(utilities);
  // The form takes the new id at once, although the store does not list that category yet.
  EXPECT_EQ(editor->fields().parentID, utilities->id);
  // Until the app model has reloaded it is not among the choices (a save
  // would drop it, as the rules below show); after, it is kept.
  EXPECT_TRUE(names(editor->parentOptions()) == std::vector<std::string>{"Home"});
  waitFor(s.store.reload());
  EXPECT_EQ(editor->parentMenu()->labelText(), QStringLiteral("Utilities"));
  waitFor(editor->save());
  ASSERT_TRUE(closed());
  // The quick editor told the menu, not this sheet's opener.
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved.front().name, "Water");
  EXPECT_EQ(saved.front().parentID, utilities->id);
}

TEST_F(CategoryEditor, EditingKeepsTheIdThePlaceAndTheArchivedFlag) {
  const Category old = category("Old", 7, CategoryKind::expense, std::nullopt, true);
  seed({category("Food", 0), old});
  CategoryEditorSheet* editor = present(Full{}, old);
  EXPECT_EQ(editor->categoryID(), old.id);
  EXPECT_EQ(editor->colorPicker()->chosen(), editor->colorPicker()->swatches()[6]);
  EXPECT_EQ(editor->symbolPicker()->selection(), "cart");
  EXPECT_FALSE(editor->carryOver()->isChecked());
  // A name another category has is kept as typed.
  editor->nameField()->setText(QStringLiteral("Food"));
  waitFor(editor->save());
  ASSERT_TRUE(closed());
  std::vector<Category> named;
  for (const Category& c : stored()) {
    if (c.name == "Food") named.push_back(c);
  }
  // Names need not be unique: the renamed category is stored beside the seeded Food, and neither
  // replaces the other.
  ASSERT_EQ(named.size(), 2u);
  // Everything but the name must match the original, including sort order 7 and the archived flag.
  Category expected = old;
  expected.name = "Food";
  EXPECT_EQ(saved, std::vector<Category>{expected});
  EXPECT_TRUE(std::find(named.begin(), named.end(), expected) != named.end());
}

TEST_F(CategoryEditor, AFailedWriteShowsItsSentenceInTheFormAndKeepsEverythingTyped) {
  seed({category("Food", 0)});
  std::shared_ptr<HeldCategories> held = holdCategories();
  held->failing = true;
  CategoryEditorSheet* editor = present(Full{});
  editor->nameField()->setText(QStringLiteral("Books"));
  QTest::mouseClick(editor->colorPicker()->swatches()[2], Qt::LeftButton);
  waitFor(editor->save());
  EXPECT_EQ(editor->refusal(),
            "The ledger’s file could not be read or written. Nothing was changed. Check the disk, "
            "then try again.");
  // The full scope's last section is there for the refusal only.
  ASSERT_NE(editor->lastSection(), nullptr);
  EXPECT_EQ(editor->form()->sections().size(), 4u);
  EXPECT_EQ(editor->laterNote(), nullptr);
  ASSERT_NE(editor->refusalText(), nullptr);
  EXPECT_EQ(editor->refusalText()->text(),
            QStringLiteral("The ledger’s file could not be read or written. Nothing was changed. "
                           "Check the disk, then try again."));
  EXPECT_EQ(editor->refusalText()->token(), kit::ColorToken::negative);
  EXPECT_EQ(editor->refusalText()->step(), kit::TypeRamp::Step::caption);
  EXPECT_EQ(feedback.played.size(), 1u);
  // The failure is told in the sheet alone; the store is not left with a write failure of its own
  // to report.
  EXPECT_FALSE(s.store.writeFailure());
  EXPECT_TRUE(saved.empty());
  EXPECT_FALSE(host.isNull());
  EXPECT_EQ(editor->nameField()->text(), QStringLiteral("Books"));
  EXPECT_EQ(editor->fields().colorIndex, 2);
  EXPECT_TRUE(editor->saveButton()->isEnabled());

  // The same sentence again plays nothing; the next try writes the same
  // category, under the id fixed when the sheet opened.
  waitFor(editor->save());
  EXPECT_EQ(feedback.played.size(), 1u);
  held->failing = false;
  QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(closed());
  const std::vector<Category> attempts = held->attempts();
  // Two failed tries and the one that succeeded. All three must be equal, id included, so that
  // trying again cannot leave a second category behind. Food was seeded through the real
  // repository and is not counted.
  ASSERT_EQ(attempts.size(), 3u);
  for (const Category& attempt : attempts) EXPECT_EQ(attempt, attempts.front());
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved.front(), attempts.front());
  EXPECT_EQ(storedNamed("Books"), attempts.front());
}

TEST_F(CategoryEditor, SaveIsDisabledWhileTheWriteRunsSoASecondPressWritesNothingMore) {
  std::shared_ptr<HeldCategories> held = holdCategories();
  // The gate has to be armed before the save, which would otherwise run through before the checks
  // on the saving state.
  held->hold();
  CategoryEditorSheet* editor = present(Quick{});
  editor->nameField()->setText(QStringLiteral("Pets"));
  // The future is kept and not waited for, because it cannot finish until release() is called. The
  // presses that follow try all three ways to save again: the button, the Return key and a direct
  // call. The direct call must come back finished, or waiting for it here would never end.
  QFuture<void> first = editor->save();
  EXPECT_TRUE(editor->isSaving());
  EXPECT_FALSE(editor->saveButton()->isEnabled());
  QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
  QTest::keyClick(editor->nameField(), Qt::Key_Return);
  waitFor(editor->save());  // ignored: done at once
  // The write reaches the repository some time after save() returns, so its arrival is waited for
  // before the gate is opened.
  ASSERT_TRUE(spinUntil([&] { return held->attempts().size() == 1; }));
  EXPECT_FALSE(host.isNull());
  EXPECT_TRUE(saved.empty());
  held->release();
  waitFor(first);
  ASSERT_TRUE(closed());
  EXPECT_EQ(held->attempts().size(), 1u);
  EXPECT_EQ(saved.size(), 1u);
}

TEST_F(CategoryEditor, WithNoSpaceOpenSaveIsRefusedWithASentenceAndTheSheetStays) {
  // A store without an environment has no repository to write to. The sheet is built by hand here
  // because present() ties it to the fixture's store.
  CofferStore closedStore(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt,
                          nullptr);
  auto* editor = new CategoryEditorSheet(
      closedStore, std::nullopt, Quick{}, [this](const Category& c) { saved.push_back(c); },
      &feedback);
  host = new kit::SheetHost(editor, &window);
  host->sheetChrome();
  host->present();
  editor->nameField()->setText(QStringLiteral("Pets"));
  waitFor(editor->save());
  EXPECT_EQ(editor->refusal(), "Nothing was saved, because no space is open.");
  EXPECT_TRUE(saved.empty());
  EXPECT_FALSE(host.isNull());
  EXPECT_FALSE(closedStore.writeFailure());
}

TEST_F(CategoryEditor, CancelAndEscapeWriteNothing) {
  for (bool escape : {false, true}) {
    CategoryEditorSheet* editor = present(Full{});
    // The name is filled in so that a save would succeed; an empty form would be refused and would
    // prove nothing about cancelling.
    editor->nameField()->setText(QStringLiteral("Never"));
    if (escape) {
      QTest::keyClick(host, Qt::Key_Escape);
    } else {
      QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
    }
    ASSERT_TRUE(closed());
  }
  EXPECT_TRUE(saved.empty());
  EXPECT_TRUE(stored().empty());
}

TEST_F(CategoryEditor, TabGoesDownTheFormToTheButtons) {
  seed({category("Food", 0)});
  CategoryEditorSheet* editor = present(Full{});
  // Without an active window there would be no focus widget to send the Tab key to.
  QApplication::setActiveWindow(host);
  editor->nameField()->setFocus();
  std::vector<QWidget*> order = {editor->kindMenu()->picker(), editor->parentMenu(),
                                 editor->carryOver()};
  // Each swatch is a stop of its own, while the symbol picker is a single stop.
  for (ColorSwatch* swatch : editor->colorPicker()->swatches()) order.push_back(swatch);
  order.push_back(editor->symbolPicker());
  order.push_back(editor->cancelButton());
  order.push_back(editor->saveButton());
  for (QWidget* next : order) {
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next) << next->accessibleName().toStdString();
  }
}

TEST_F(CategoryEditor, TheOpenerPresentsItInTheChromeAndHearsOfTheSavedCategory) {
  std::vector<Category> heard;
  // This sheet is held in a local pointer and not in `host`, so TearDown does not remove it; the
  // test itself waits until it has closed. The last argument, true, is what hides amounts in the
  // content.
  QPointer<kit::SheetHost> sheet = presentCategoryEditor(
      &window, s.store, Quick{CategoryKind::expense},
      [&](const Category& c) { heard.push_back(c); }, std::nullopt, true);
  ASSERT_FALSE(sheet.isNull());
  EXPECT_TRUE(sheet->hasChrome());
  EXPECT_TRUE(kit::hidesAmounts(sheet->content()));
  auto* editor = qobject_cast<CategoryEditorSheet*>(sheet->content());
  ASSERT_NE(editor, nullptr);
  editor->nameField()->setText(QStringLiteral("Pets"));
  waitFor(editor->save());
  ASSERT_TRUE(spinUntil([&] { return sheet.isNull(); }));
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard.front().name, "Pets");
  EXPECT_EQ(storedNamed("Pets"), heard.front());
}

TEST(CategoryEditingRules, AParentIsKeptOnlyWhileItIsAnActiveMainCategoryOfTheKind) {
  const Category home = category("Home", 0);
  const Category rent = category("Rent", 0, CategoryKind::expense, home.id);
  const Category work = category("Work", 1, CategoryKind::income);
  const std::vector<Category> active = {home, rent, work};
  struct Case {
    const char* what;
    std::optional<Uuid> parent;
    std::optional<Category> editing;
    std::optional<Uuid> kept;
  };
  // The kind is set to expense for every case, so only the parent and the edited category vary. A
  // parent that breaks the rule is dropped without an error and the result is a main category. The
  // last case passes every other condition and fails only because Home would be its own parent.
  const Case cases[] = {
      {"a main category of the kind", home.id, std::nullopt, home.id},
      {"one the app model does not hold yet", Uuid::random(), std::nullopt, std::nullopt},
      {"a subcategory", rent.id, std::nullopt, std::nullopt},
      {"a main category of the other kind", work.id, std::nullopt, std::nullopt},
      {"the edited category itself", home.id, home, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Fields are loaded as the sheet does it and then overwritten, so the parent under test
    // replaces whatever was loaded.
    CategoryEditing::Fields fields = CategoryEditing::loadFields(c.editing, Full{});
    fields.name = "Water";
    fields.kind = CategoryKind::expense;
    fields.parentID = c.parent;
    const Uuid id = c.editing ? c.editing->id : Uuid::random();
    EXPECT_EQ(CategoryEditing::builtCategory(fields, id, c.editing, active).parentID, c.kept);
  }
}

}  // namespace
}  // namespace category_editor_sheet_test
}  // namespace coffer
