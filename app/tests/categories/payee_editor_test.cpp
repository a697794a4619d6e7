/*
 * Checks the sheet that edits one payee: its name, its usual category, the printed names that lead
 * to it, and its deletion. The name is written on save and thrown away on cancel, while printed
 * names go to the database as soon as they are added or forgotten. The editor reads payees and
 * printed names from the store, so after a write the tests call `publish()` to hand the database's
 * state to it. The fixture's `saved` collects what the editor reports, which lets a test tell a
 * save from a sheet that merely closed.
 */
#include "app/categories/payee_editor.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "app/accounts/account_screens_internal.h"
#include "app/categories/category_menu.h"
#include "app/categories/delete_payee_sheet.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/model/coffer_store.h"
#include "app/tests/support/live_space_fixture.h"
#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace payee_editor_test {
namespace {

using testing::spinUntil;
using testing::StoreSpace;
using testing::waitFor;

// Starts with one expense category and one income category, in the database and in the store
// alike, so the category menu has something to leave out.
class PayeeEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    s.space.write([&](Connection& db) {
      testing::seedCategory(db, food);
      testing::seedCategory(db, salary);
    });
    s.store.categoriesArea().setCategories({food, salary});
    window.resize(700, 700);
    window.show();
  }
  void TearDown() override { publishLanguage(AppLanguage::system); }

  Payee payee(const std::string& name) {
    const Payee made{.id = Uuid::random(), .name = name};
    s.space.write([&](Connection& db) { testing::seedPayee(db, made); });
    publish();
    return made;
  }
  // Copies payees and printed names from the database to the store. Without it an open editor
  // would go on showing the state before the write.
  void publish() {
    s.store.categoriesArea().setPayees(s.environment.payees->payees());
    s.store.categoriesArea().setPayeeAliases(s.environment.payees->aliases());
  }
  // The host owns the editor and the editor is found inside it, so the returned pointer is good
  // only as long as the host.
  PayeeEditor* open(const Payee& edited) {
    host = presentPayeeEditor(&window, s.store, edited,
                              [this](const Payee& p) { saved.push_back(p); });
    return host->findChild<PayeeEditor*>();
  }
  bool hostOpen() const { return host && host->isVisible(); }
  // The text of the note under the name, or an empty string while the note is hidden.
  static QString note(const PayeeEditor& editor) {
    return editor.nameNote()->isVisibleTo(&editor) ? editor.nameNote()->message() : QString();
  }

  StoreSpace s;
  Category food = testing::makeCategory("Food");
  // Built by a lambda called on the spot, since the kind has to be changed after `makeCategory`
  // returns.
  Category salary = [] {
    Category c = testing::makeCategory("Salary");
    c.kind = CategoryKind::income;
    return c;
  }();
  QWidget window;
  QPointer<kit::SheetHost> host;
  std::vector<Payee> saved;
};

TEST_F(PayeeEditorTest, ABlankNameIsRefusedAtEveryPressAndATrimmedNameIsSaved) {
  const Payee shop = payee("Corner Shop");
  PayeeEditor* editor = open(shop);
  EXPECT_EQ(editor->stack()->title(), QStringLiteral("Payee"));
  EXPECT_EQ(editor->nameField()->text(), QStringLiteral("Corner Shop"));
  editor->nameField()->setText(QStringLiteral(" \n\t "));
  // A blank name is not complained about before the first press of save.
  EXPECT_TRUE(note(*editor).isEmpty());
  for (std::int64_t press = 1; press <= 2; ++press) {
    // The focus is moved away before each press, so finding it in the name field afterwards proves
    // that this press brought it back.
    editor->printedField()->setFocus();
    waitFor(editor->save());
    ASSERT_TRUE(editor->missing());
    // The number grows although the name has not changed, so a second refusal can be told from the
    // first and moves the focus again.
    EXPECT_EQ(editor->missing()->press, press);
    EXPECT_EQ(note(*editor), QStringLiteral("Give it a name."));
    EXPECT_TRUE(spinUntil([&] { return editor->nameField()->hasFocus(); }));
  }
  EXPECT_TRUE(hostOpen());
  // The note follows the name without another press.
  editor->nameField()->setText(QStringLiteral("  Corner Market\n"));
  EXPECT_TRUE(note(*editor).isEmpty());
  editor->saveButton()->click();
  // The button is disabled as soon as it is pressed, while the save is still running.
  EXPECT_FALSE(editor->saveButton()->isEnabled());
  ASSERT_TRUE(spinUntil([&] { return !hostOpen(); }));
  // The name is stored without its outer blanks and line break, under the same id.
  const Payee expected{shop.id, "Corner Market", std::nullopt};
  EXPECT_EQ(saved, (std::vector<Payee>{expected}));
  EXPECT_EQ(s.environment.payees->payees(), (std::vector<Payee>{expected}));
}

TEST_F(PayeeEditorTest, AnotherPayeesNameIsAClashIgnoringCaseAndAccents) {
  const Payee cafe = payee("Café");
  // Two payees may already share a folded name; this is the second beside "Café", so "cafe"
  // clashes with both.
  payee("CAFE");
  const Payee shop = payee("Corner Shop");
  PayeeEditor* editor = open(shop);
  editor->nameField()->setText(QStringLiteral("cafe"));
  // The first of the two in the store's order, named as stored.
  ASSERT_EQ(editor->clashingPayee(), s.store.payees()[0]);
  const QString clash = QStringLiteral("There is already a payee called ") +
                        QString::fromStdString(s.store.payees()[0].name) + QStringLiteral(".");
  EXPECT_TRUE(editor->clashNote()->isVisibleTo(editor));
  EXPECT_EQ(editor->clashNote()->text(), clash);
  // A refused save moves the message from the note shown while typing to the one for a missing
  // name, so it is not said twice.
  waitFor(editor->save());
  EXPECT_EQ(note(*editor), clash);
  EXPECT_FALSE(editor->clashNote()->isVisibleTo(editor));
  EXPECT_TRUE(saved.empty());
  // Emptied, the note asks for a name at once.
  editor->nameField()->clear();
  EXPECT_EQ(note(*editor), QStringLiteral("Give it a name."));
  host->close();

  // Its own name in other letters is no clash.
  editor = open(cafe);
  // With "Café" itself open, its own entry is skipped, and the search goes on to the other payee
  // of that folded name.
  editor->nameField()->setText(QStringLiteral("CAFÉ"));
  EXPECT_EQ(editor->clashingPayee()->name, "CAFE");
  editor->nameField()->setText(QStringLiteral("café"));
  EXPECT_EQ(editor->clashingPayee()->name, "CAFE");
  host->close();
}

TEST_F(PayeeEditorTest, ANewPayeeHasTheShortFormAndIsCreatedUnderItsId) {
  // The caller picks the id, and the new payee must be stored under it.
  const Payee fresh{Uuid::random(), "", std::nullopt};
  PayeeEditor* editor = open(fresh);
  EXPECT_TRUE(editor->isNew());
  EXPECT_EQ(editor->stack()->title(), QStringLiteral("New payee"));
  EXPECT_FALSE(editor->printedSection()->isVisibleTo(editor));
  EXPECT_FALSE(editor->deleteSection()->isVisibleTo(editor));
  // A payee that is not stored yet has nothing to delete, so no sheet opens and the result is
  // null.
  EXPECT_EQ(editor->askToDelete(), nullptr);
  // Expense categories only, "None" while none is chosen.
  ASSERT_EQ(editor->categoryMenu()->options().size(), 1u);
  EXPECT_EQ(editor->categoryMenu()->options()[0].id, food.id);
  EXPECT_EQ(editor->categoryMenu()->labelText(), QStringLiteral("None"));
  editor->nameField()->setText(QStringLiteral("Bakery"));
  waitFor(editor->save());
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0], (Payee{fresh.id, "Bakery", std::nullopt}));
  EXPECT_EQ(s.environment.payees->payees(), saved);
  EXPECT_FALSE(hostOpen());
}

TEST_F(PayeeEditorTest, PrintedNamesAreWrittenAtOnceAndStayAfterCancel) {
  const Payee shop = payee("Corner Shop"), other = payee("Market");
  waitFor(s.store.addPayeeAlias("MARKET 22", other.id));
  publish();
  PayeeEditor* editor = open(shop);
  EXPECT_TRUE(editor->printedSection()->isVisibleTo(editor));
  EXPECT_TRUE(editor->forgetButtons().empty());
  struct Case {
    const char* typed;
    bool enabled;
  };
  // The button looks past blanks and tabs but not past line breaks, so "\n" enables it. Adding
  // strips those too, which is why the next step is tried on its own.
  for (const Case& c : {Case{"", false}, Case{" \t ", false}, Case{"\n", true}, Case{"x", true}}) {
    SCOPED_TRACE(c.typed);
    editor->printedField()->setText(QString::fromUtf8(c.typed));
    EXPECT_EQ(editor->addButton()->isEnabled(), c.enabled);
  }
  // Line breaks alone: the field is cleared and nothing is added.
  editor->printedField()->setText(QStringLiteral("\n"));
  waitFor(editor->addPrintedName());
  EXPECT_TRUE(editor->printedField()->text().isEmpty());
  EXPECT_EQ(s.environment.payees->aliases().size(), 1u);

  // Another payee's printed name (ASCII case aside) moves to this one.
  editor->nameField()->setText(QStringLiteral("Renamed"));
  editor->printedField()->setText(QStringLiteral(" market 22 "));
  waitFor(editor->addPrintedName());
  publish();
  ASSERT_EQ(editor->forgetButtons().size(), 1u);
  // " market 22 " loses its blanks and replaces "MARKET 22" instead of joining it: one entry, in
  // the new spelling, now under this payee.
  EXPECT_EQ(editor->printedNames()[0].rawText, "market 22");
  EXPECT_TRUE(s.store.aliasesOfPayee(other.id).empty());
  editor->cancelButton()->click();
  EXPECT_FALSE(hostOpen());
  // Cancelling dropped "Renamed" but left the printed name where it had been moved.
  EXPECT_EQ(s.environment.payees->aliases().size(), 1u);
  EXPECT_EQ(s.environment.payees->payees()[0].name, "Corner Shop");

  editor = open(shop);
  ASSERT_EQ(editor->forgetButtons().size(), 1u);
  // Forgetting is written at once as well, with no save needed.
  waitFor(editor->forget(editor->printedNames()[0]));
  publish();
  EXPECT_TRUE(editor->forgetButtons().empty());
  EXPECT_TRUE(s.environment.payees->aliases().empty());
  host->close();
}

TEST_F(PayeeEditorTest, APayeeDeletedElsewhereIsNotWrittenAgain) {
  const Payee shop = payee("Corner Shop");
  PayeeEditor* editor = open(shop);
  // Deleted through the store behind the editor's back; `publish()` is what lets the open editor
  // notice.
  waitFor(s.store.deletePayee(shop.id, std::nullopt));
  publish();
  // The payee is gone from the store but does not count as new. Taken for new, the next save would
  // create it again.
  EXPECT_FALSE(editor->isNew());
  EXPECT_TRUE(editor->isGone());
  EXPECT_TRUE(editor->goneNote()->isVisibleTo(editor));
  EXPECT_EQ(editor->stack()->title(), QStringLiteral("Payee"));
  editor->nameField()->setText(QStringLiteral("Corner Market"));
  // The save ends without writing or closing, and the printed names and deletion are disabled too,
  // as there is no payee left for them to act on.
  waitFor(editor->save());
  EXPECT_TRUE(hostOpen());
  EXPECT_TRUE(saved.empty());
  EXPECT_TRUE(s.environment.payees->payees().empty());
  EXPECT_FALSE(editor->addButton()->isEnabled());
  EXPECT_FALSE(editor->deleteButton()->isEnabled());
  host->close();
}

TEST_F(PayeeEditorTest, DeletingFromTheEditorClosesItWithoutSaving) {
  const Payee shop = payee("Corner Shop");
  PayeeEditor* editor = open(shop);
  editor->nameField()->setText(QStringLiteral("Changed"));
  DeletePayeeSheet* sheet = editor->askToDelete();
  ASSERT_NE(sheet, nullptr);
  // The sheet first has to read what it needs; the test waits for that before asking for the
  // confirmation.
  ASSERT_TRUE(spinUntil([&] { return sheet->load() == DeletePayeeSheet::Load::read; }));
  kit::DestructiveConfirmation* box = sheet->askToDelete();
  ASSERT_NE(box, nullptr);
  // Confirms through the sheet directly; the box is only checked to have appeared.
  waitFor(sheet->confirmDeletion());
  // A deletion closes the editor under the sheet too, and the unsaved "Changed" is not reported as
  // a save.
  ASSERT_TRUE(spinUntil([&] { return !hostOpen(); }));
  EXPECT_TRUE(saved.empty());
  EXPECT_TRUE(s.environment.payees->payees().empty());
}

}  // namespace
}  // namespace payee_editor_test
}  // namespace coffer
