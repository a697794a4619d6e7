/*
 * Puts the sheet that adds or renames a person in a real host window over a seeded store, then
 * checks both what it shows and what the account table holds. Tests on the fixture call present(),
 * usually type a name, and wait on the future from save(); closed() then tells whether the sheet
 * went away, while a refusal leaves it visible. The language is published outside the fixture's
 * own objects, so SetUp sets it anew. The last test builds its own store, with no space behind it.
 */
#include "app/sharing/person_name_sheet.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>

#include "app/kit/glass.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/tests/support/live_space_fixture.h"
#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace person_name_sheet_test {
namespace {

using testing::spinUntil;
using testing::StoreSpace;
using testing::waitFor;

constexpr const char* kTaken = "Somebody on the list already has that name.";

class PersonNameSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    // Three rows but two people: Ána holds one account per currency. The rows go straight into the
    // database, so the reload has to finish before a sheet reads the store.
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, ana);
      testing::seedAccount(db, anasDollars);
      testing::seedAccount(db, kim);
    });
    waitFor(s.store.reload());
    window.resize(800, 600);
    window.show();
  }

  // Without an argument the sheet adds somebody; with an account it renames the person who holds
  // it. Each call overwrites host, so closed() speaks only of the latest sheet.
  PersonNameSheet* present(std::optional<Account> person = std::nullopt) {
    auto* sheet = new PersonNameSheet(s.store, std::move(person));
    host = new kit::SheetHost(sheet, &window);
    host->sheetChrome();
    host->present();
    return sheet;
  }
  // A deleted host and a hidden one both count as closed. The null test comes first because
  // QPointer clears itself on deletion, and polling allows for a close that finishes after the
  // save.
  bool closed() {
    return spinUntil([&] { return host.isNull() || !host->isVisible(); });
  }
  // Counts rows, not people, and includes archived ones, so the seeded data gives 3.
  std::int64_t personAccounts() {
    return s.space.count("SELECT COUNT(*) FROM account WHERE type = 'person'");
  }
  // Any one account's id finds the person; the result has one name per account, so a rename that
  // missed a currency would show up as two different names.
  std::vector<std::string> namesOf(const Account& person) {
    std::vector<std::string> names;
    for (const Account& account : s.environment.sharing.accountsOfPerson(person.id))
      names.push_back(account.name);
    return names;
  }

  // Members are destroyed in reverse order, so the window goes before the space whose store every
  // sheet was given.
  StoreSpace s;
  Account ana = testing::makeAccount("Ána", "EUR", AccountType::person);
  Account anasDollars = testing::makeAccount("Ána", "USD", AccountType::person);
  Account kim = testing::makeAccount("Kim", "EUR", AccountType::person);
  QWidget window;
  QPointer<kit::SheetHost> host;
};

TEST_F(PersonNameSheetTest, AddingStartsEmptyAndRenamingFromThePersonsName) {
  PersonNameSheet* adding = present();
  EXPECT_EQ(adding->stack()->title(), QStringLiteral("Add a person"));
  EXPECT_EQ(adding->nameField()->text(), QString());
  EXPECT_EQ(adding->nameField()->accessibleName(), QStringLiteral("Name"));
  EXPECT_EQ(adding->cancelButton()->text(), QStringLiteral("Cancel"));
  EXPECT_EQ(adding->saveButton()->text(), QStringLiteral("Save"));
  EXPECT_FALSE(adding->saveButton()->isEnabled());
  EXPECT_EQ(kit::sheetSize(adding), kit::SheetSize::valueEntry);
  adding->cancelButton()->click();
  EXPECT_TRUE(closed());
  EXPECT_EQ(personAccounts(), 3);

  publishLanguage(AppLanguage::spanish);
  PersonNameSheet* renaming = present(ana);
  EXPECT_EQ(renaming->stack()->title(), QStringLiteral("Cambiar el nombre"));
  EXPECT_EQ(renaming->nameField()->text(), QStringLiteral("Ána"));
  EXPECT_TRUE(renaming->saveButton()->isEnabled());
  publishLanguage(AppLanguage::english);
}

TEST_F(PersonNameSheetTest, ABlankNameCannotBeSavedAndATrimmedOneIsAdded) {
  PersonNameSheet* sheet = present();
  // Spaces, tabs, newlines and the non-breaking space all count as blank. Calling save() directly
  // shows that it checks the name itself and does not rely on the disabled button.
  for (const char* blank : {"   ", "\n\t ", " \u00a0"}) {
    sheet->nameField()->setText(QString::fromUtf8(blank));
    EXPECT_FALSE(sheet->saveButton()->isEnabled()) << blank;
    waitFor(sheet->save());
  }
  EXPECT_EQ(personAccounts(), 3);
  EXPECT_TRUE(host->isVisible());

  sheet->nameField()->setText(QStringLiteral("  Lu \n"));
  ASSERT_TRUE(sheet->saveButton()->isEnabled());
  QFuture<void> saving = sheet->save();
  // The write runs: Save is off and a second press starts nothing.
  EXPECT_TRUE(sheet->isSaving());
  EXPECT_FALSE(sheet->saveButton()->isEnabled());
  waitFor(sheet->save());
  waitFor(saving);
  EXPECT_TRUE(closed());
  // Two calls to save() added one row, 3 + 1 = 4, and the query finds it under the trimmed name.
  EXPECT_EQ(personAccounts(), 4);
  EXPECT_EQ(s.space.count("SELECT COUNT(*) FROM account WHERE name = 'Lu'"), 1);
  EXPECT_FALSE(s.store.writeFailure());
}

TEST_F(PersonNameSheetTest, ARefusedNameLeavesTheSheetOpenWithTheNameAsTyped) {
  struct Case {
    const char* name;
    std::optional<Account> person;
    const char* typed;
  };
  const std::vector<Case> cases{{"same name, other case and accents", std::nullopt, " ANA "},
                                {"renamed to another person's name", kim, "ána"}};
  for (const Case& c : cases) {
    // Clears the failure left by the previous case; otherwise the second case could pass on the
    // first one's message.
    s.store.writesArea().setWriteFailure(std::nullopt);
    PersonNameSheet* sheet = present(c.person);
    sheet->nameField()->setText(QString::fromUtf8(c.typed));
    waitFor(sheet->save());
    EXPECT_EQ(s.store.writeFailure(), kTaken) << c.name;
    ASSERT_FALSE(host.isNull()) << c.name;
    EXPECT_TRUE(host->isVisible()) << c.name;
    // The field keeps its outer spaces: trimming applies to the name being saved, not to the text
    // on screen.
    EXPECT_EQ(sheet->nameField()->text(), QString::fromUtf8(c.typed)) << c.name;
    EXPECT_TRUE(sheet->saveButton()->isEnabled()) << c.name;
    host->close();
    // Deleting the host here resets the QPointer, so each case starts without an earlier sheet in
    // the window.
    delete host;
  }
  EXPECT_EQ(personAccounts(), 3);
  EXPECT_EQ(namesOf(kim), std::vector<std::string>{"Kim"});
}

TEST_F(PersonNameSheetTest, RenamingTakesEveryAccountAndMayKeepTheOwnNameInAnotherCase) {
  // Opened from the dollar account but checked through the euro one, so both must have changed.
  // "ANA" matches the person's own "Ána" once case and accents are ignored, and that match must
  // not count as taken.
  PersonNameSheet* sheet = present(anasDollars);
  sheet->nameField()->setText(QStringLiteral("ANA"));
  waitFor(sheet->save());
  EXPECT_TRUE(closed());
  EXPECT_EQ(namesOf(ana), (std::vector<std::string>{"ANA", "ANA"}));

  sheet = present(ana);
  sheet->nameField()->setText(QStringLiteral(" Ana María "));
  waitFor(sheet->save());
  EXPECT_TRUE(closed());
  EXPECT_EQ(namesOf(ana), (std::vector<std::string>{"Ana María", "Ana María"}));
  EXPECT_FALSE(s.store.writeFailure());
}

TEST_F(PersonNameSheetTest, AddingTheNameOfSomebodyTakenOffTheListBringsThemBack) {
  Account old = testing::makeAccount("Zoë", "EUR", AccountType::person);
  old.isArchived = true;
  s.space.write([&](Connection& db) { testing::seedAccount(db, old); });
  // Taken after the archived row is seeded, so an unchanged count means that row was reused.
  const std::int64_t before = personAccounts();
  PersonNameSheet* sheet = present();
  sheet->nameField()->setText(QStringLiteral("zoe"));
  waitFor(sheet->save());
  EXPECT_TRUE(closed());
  EXPECT_EQ(personAccounts(), before);
  // The store is read again before its lists are checked. The name stays "Zoë" although "zoe" was
  // typed: bringing somebody back keeps the stored spelling.
  waitFor(s.store.reload());
  const std::optional<StoreSharing::SharedPerson> person = s.store.sharing().sharedPerson(old.id);
  ASSERT_TRUE(person);
  EXPECT_EQ(person->name, "Zoë");
  EXPECT_TRUE(s.store.sharing().archivedPeople().empty());
}

TEST(PersonNameSheetWithoutASpace, SaveDoesNothingVisibleAndTheSheetStays) {
  publishLanguage(AppLanguage::english);
  // With no space there is nowhere to write, yet the future from save() still finishes, no failure
  // is reported and the button is usable again.
  CofferStore store(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr);
  QWidget window;
  window.show();
  auto* sheet = new PersonNameSheet(store, std::nullopt);
  QPointer<kit::SheetHost> host = new kit::SheetHost(sheet, &window);
  host->sheetChrome();
  host->present();
  sheet->nameField()->setText(QStringLiteral("Kim"));
  waitFor(sheet->save());
  ASSERT_FALSE(host.isNull());
  EXPECT_TRUE(host->isVisible());
  EXPECT_FALSE(store.writeFailure());
  EXPECT_TRUE(sheet->saveButton()->isEnabled());
}

}  // namespace
}  // namespace person_name_sheet_test
}  // namespace coffer
