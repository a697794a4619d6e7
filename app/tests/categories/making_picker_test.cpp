/*
 * Checks the menu entries of a picker that can also make what it picks, and two such pickers with
 * their sheets. The rules that turn items, lifted ids and a selection into entries and a row text
 * run without a widget, through a table of cases. The widget tests share a binding that reads and
 * writes the fixture's `chosen` and counts its writes, so a test sees both the value and whether
 * it was written at all. Making goes through a sheet: `make()` opens it, the editor inside saves
 * or the sheet is closed, and the event loop has to run until `isMaking()` turns false.
 */
#include "app/categories/making_picker.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <string>
#include <vector>

#include "app/accounts/account_editor_view.h"
#include "app/categories/payee_editor.h"
#include "app/kit/glass.h"
#include "app/kit/sheet_host.h"
#include "app/model/coffer_store.h"
#include "app/tests/support/live_space_fixture.h"
#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace making_picker_test {
namespace {

using testing::spinUntil;
using testing::StoreSpace;
using testing::waitFor;
using Lines = std::vector<std::string>;

// Each entry as shown: "[x] title" for a chosen choice, "# title" for a
// header, "---" for a separator and "+ title" for a command.
Lines shown(const std::vector<kit::MenuEntry>& entries) {
  // The last branch takes whatever is not a choice, header or command, so a further kind of entry
  // would read as a separator here.
  Lines lines;
  for (const kit::MenuEntry& entry : entries) {
    if (const auto* choice = std::get_if<kit::MenuChoice>(&entry)) {
      lines.push_back((choice->isChosen ? "[x] " : "") + choice->title.toStdString());
    } else if (const auto* header = std::get_if<kit::MenuHeader>(&entry)) {
      lines.push_back("# " + header->title.toStdString());
    } else if (const auto* command = std::get_if<kit::MenuCommand>(&entry)) {
      lines.push_back("+ " + command->title.toStdString());
    } else {
      lines.push_back("---");
    }
  }
  return lines;
}

// Runs the action of each choice with this title and skips headers and commands. A title that
// matches nothing is passed over silently, so callers check `chosen` or `writes` afterwards.
void run(const std::vector<kit::MenuEntry>& entries, const std::string& title) {
  for (const kit::MenuEntry& entry : entries) {
    if (const auto* choice = std::get_if<kit::MenuChoice>(&entry)) {
      if (choice->title.toStdString() == title) choice->action();
    }
  }
}

class MakingPickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Expected texts such as "New account" are English literals; `TearDown` gives the language
    // back to the system setting for the tests that follow.
    publishLanguage(AppLanguage::english);
    window.resize(600, 600);
    window.show();
  }
  void TearDown() override { publishLanguage(AppLanguage::system); }

  // Both functions capture the fixture, so a picker holding this binding must go before it does;
  // the tests keep their pickers as locals.
  kit::Binding<std::optional<Uuid>> binding() {
    return {[this] { return chosen; },
            [this](std::optional<Uuid> id) {
              chosen = id;
              ++writes;
            }};
  }

  StoreSpace s;
  QWidget window;
  std::optional<Uuid> chosen;
  // Counts calls of the setter, so writing the value that is already there shows up too.
  int writes = 0;
  PickerItem a{Uuid::random(), QStringLiteral("Alpha")};
  PickerItem b{Uuid::random(), QStringLiteral("Beta")};
  PickerItem c{Uuid::random(), QStringLiteral("Gamma")};
};

TEST_F(MakingPickerTest, TheMenuLiftsTheRecentItemsOnlyWhenOthersRemain) {
  const std::vector<PickerItem> items{a, b, c};
  struct Case {
    const char* name;
    std::vector<PickerItem> items;
    std::vector<Uuid> lifting;
    std::optional<std::string> none;
    std::optional<Uuid> selection;
    Lines menu;
    std::string text;
  };
  // An id that belongs to no item, used both as a selection and among the lifted ids.
  const Uuid unknown = Uuid::random();
  for (const Case& k : {
           // In "some lifted" the ids {Gamma, unknown, Alpha} give Gamma then Alpha: the lifted
           // part follows the order of the ids and drops the unknown one, and Beta is left for the
           // second header. With all three lifted nothing remains, so the headers go and the items
           // return to their own order. An unknown selection ticks nothing, not even "None", yet
           // the row text falls back to "None", or to "Select" where there is no such entry.
           Case{"nothing at all",
                {},
                {},
                std::nullopt,
                std::nullopt,
                {"---", "+ New payee"},
                "Select"},
           Case{"an unknown choice",
                items,
                {},
                "None",
                unknown,
                {"None", "Alpha", "Beta", "Gamma", "---", "+ New payee"},
                "None"},
           Case{"some lifted",
                items,
                {c.id, unknown, a.id},
                std::nullopt,
                a.id,
                {"# Recently used", "Gamma", "[x] Alpha", "# Everything else", "Beta", "---",
                 "+ New payee"},
                "Alpha"},
           Case{"all lifted",
                items,
                {c.id, b.id, a.id},
                "None",
                std::nullopt,
                {"[x] None", "Alpha", "Beta", "Gamma", "---", "+ New payee"},
                "None"},
           Case{"none lifted",
                items,
                {unknown},
                std::nullopt,
                unknown,
                {"Alpha", "Beta", "Gamma", "---", "+ New payee"},
                "Select"},
       }) {
    SCOPED_TRACE(k.name);
    // The two callbacks do nothing, as only the built entries are compared here.
    EXPECT_EQ(shown(MakingPickerRules::entries(
                  k.selection, k.items, k.lifting, k.none, "New payee", [](std::optional<Uuid>) {},
                  [] {})),
              k.menu);
    EXPECT_EQ(MakingPickerRules::currentText(k.selection, k.items, k.none).toStdString(), k.text);
  }
}

TEST_F(MakingPickerTest, ChoosingWritesTheSelectionAndNoneClearsIt) {
  std::vector<PickerItem> items{a, b};
  MakingPicker picker(
      "Payee", binding(), [&] { return items; }, {}, "None", "New payee",
      [](std::function<void(const Uuid&)>) -> QWidget* { return new QWidget; });
  // The entries are built anew for each run, so their ticks reflect the selection of that moment.
  run(picker.entries(), "Beta");
  EXPECT_EQ(chosen, b.id);
  EXPECT_EQ(picker.picker()->currentName(), QStringLiteral("Beta"));
  // "None" stands first and has lost its tick, because Beta is now chosen.
  EXPECT_EQ(shown(picker.entries())[0], "None");
  run(picker.entries(), "None");
  EXPECT_EQ(chosen, std::nullopt);
  EXPECT_EQ(picker.picker()->currentName(), QStringLiteral("None"));
  // One write for Beta and one for "None": reading the entries and the name wrote nothing.
  EXPECT_EQ(writes, 2);
}

TEST_F(MakingPickerTest, APayeeMadeInTheEditorBecomesTheSelection) {
  PayeePicker picker("Payee", binding(), "None", s.store, &window);
  picker.show();
  kit::SheetHost* sheet = picker.make();
  ASSERT_TRUE(picker.isMaking());
  auto* editor = sheet->findChild<PayeeEditor*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->isNew());
  EXPECT_EQ(editor->nameField()->text(), QString());
  editor->nameField()->setText(QStringLiteral("Bakery"));
  waitFor(editor->save());
  // The sheet may close after the save itself has finished, so the event loop runs until the
  // picker reports that it is done.
  ASSERT_TRUE(spinUntil([&] { return !picker.isMaking(); }));
  ASSERT_TRUE(chosen);
  // The editor makes the id, and the picker must select that same one; the database holds just
  // this payee.
  EXPECT_EQ(*chosen, s.environment.payees->payees().at(0).id);
  // Until the store's payees hold it, the row reads as if nothing were chosen.
  EXPECT_EQ(picker.currentText(), QStringLiteral("None"));
  // Hands the database's payees to the store by hand. The id chosen before then finds its name
  // without a second choice.
  s.store.categoriesArea().setPayees(s.environment.payees->payees());
  EXPECT_EQ(picker.picker()->currentName(), QStringLiteral("Bakery"));
  EXPECT_EQ(s.environment.payees->payees().at(0).defaultCategoryID, std::nullopt);
}

TEST_F(MakingPickerTest, ACancelledAccountSheetLeavesTheSelection) {
  const Account kept = testing::makeAccount("Checking");
  chosen = kept.id;
  AccountPicker picker("Account", binding(), {kept}, {}, "Select", s.store, &window);
  picker.show();
  EXPECT_EQ(picker.currentText(), QStringLiteral("Checking"));
  // The title given for no choice is an entry of its own, unticked while an account is chosen.
  EXPECT_EQ(shown(picker.entries()), (Lines{"Select", "[x] Checking", "---", "+ New account"}));
  kit::SheetHost* sheet = picker.make();
  auto* editor = sheet->findChild<AccountEditorView*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->draft().name(), "");
  // Closing without saving must end the making as well, or the picker would go on counting as
  // busy.
  sheet->close();
  ASSERT_TRUE(spinUntil([&] { return !picker.isMaking(); }));
  EXPECT_EQ(chosen, kept.id);
  // An unchanged `chosen` alone could hide a write of the same id, so the count is checked too.
  EXPECT_EQ(writes, 0);
}

}  // namespace
}  // namespace making_picker_test
}  // namespace coffer
