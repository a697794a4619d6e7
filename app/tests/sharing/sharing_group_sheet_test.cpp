/*
 * Checks the group sheet in two layers: SharingGroupEditing alone, with people built by hand, and
 * the whole sheet in a window over a seeded store. The sheet tests set the name and switches, save
 * or delete, then compare the groups read back from the store with what was entered. An open sheet
 * is recognised by its guarded host pointer, which turns null when the sheet has closed. Writes
 * are made to fail by a trigger in the database, so the failure takes the same path as a real one.
 */
#include "app/sharing/sharing_group_sheet.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <vector>

#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/switch_style.h"
#include "app/tests/support/live_space_fixture.h"
#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace sharing_group_sheet_test {
namespace {

using testing::readValue;
using testing::spinUntil;
using testing::StoreSpace;
using testing::waitFor;
using Person = SharingGroupEditing::Person;

// Both amounts are zero in the account's own currency; the editing tests depend on ids and names,
// not on money.
AccountBalance zeroBalance(const Account& account) {
  const Money zero(0, account.currency);
  return {account, zero, zero};
}

// A person's reloaded accounts may start with another one than when the
// sheet opened: the switch stays on and the save writes the new first id.
TEST(SharingGroupEditing, APersonStaysAMemberWhenTheirFirstAccountChanges) {
  const Account dollars = testing::makeAccount("Ana", "USD", AccountType::person);
  const Account euros = testing::makeAccount("Ana", "EUR", AccountType::person);
  const Account ben = testing::makeAccount("Ben", "EUR", AccountType::person);
  SharingGroupEditing editing(
      {Uuid::random(), "Trip", {dollars.id}}, false,
      {Person{"Ana", {zeroBalance(dollars)}}, Person{"Ben", {zeroBalance(ben)}}}, {});
  EXPECT_EQ(editing.members(), std::set<Uuid>{dollars.id});

  // Ana now comes second and her euro account first, while the editing still holds the dollar id.
  // isMember() must therefore look through all of a person's accounts, and saved() turns the match
  // into the person's current first id.
  const std::vector<Person> reloaded{Person{"Ben", {zeroBalance(ben)}},
                                     Person{"Ana", {zeroBalance(euros), zeroBalance(dollars)}}};
  EXPECT_TRUE(editing.isMember(reloaded[1]));
  EXPECT_EQ(editing.saved(reloaded).members, std::vector<Uuid>{euros.id});
  // Off takes every account of the person out.
  editing.setMember(reloaded[1], false);
  EXPECT_FALSE(editing.isMember(reloaded[1]));
  EXPECT_TRUE(editing.members().empty());
}

// Seeds six accounts that cover the cases a group meets: a person with two currencies, an archived
// person, one who can be deleted later, and an account that is no person's.
class SharingGroupSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    // Has to come before the seeding, which writes the account as it stands at that moment.
    kim.isArchived = true;
    s.space.write([&](Connection& db) {
      for (const Account& account : {ana, anaDollars, ben, kim, checking, gone})
        testing::seedAccount(db, account);
    });
    reload();
    window.resize(900, 700);
    window.show();
  }

  void reload() { waitFor(s.store.reload()); }

  // Opens the sheet over the fixture's window and remembers its host. Another store can be passed
  // for the case without a space. The returned pointer should not be used once closed() has
  // succeeded.
  SharingGroupSheet* present(SharingGroup group, bool isNew, CofferStore* on = nullptr) {
    auto* sheet = new SharingGroupSheet(on != nullptr ? *on : s.store, std::move(group), isNew);
    host = new kit::SheetHost(sheet, &window);
    host->sheetChrome();
    host->present();
    return sheet;
  }
  // Waits for the host to be deleted, which happens through the event loop. To check that a sheet
  // stayed open, the tests look at host.isNull() directly instead of waiting.
  bool closed() {
    return spinUntil([&] { return host.isNull(); });
  }
  // Reads the stored groups afresh, so it shows what was written and not what the sheet holds.
  std::vector<SharingGroup> groups() { return readValue(s.store.sharing().sharingGroups()); }
  std::vector<QString> labels(const SharingGroupSheet& sheet) const {
    std::vector<QString> names;
    for (const auto& [id, toggle] : sheet.switches()) names.push_back(toggle->label());
    return names;
  }
  // Makes one kind of write fail: ("sharingGroup", "INSERT") aborts each insert into that table
  // before it happens. The trigger has a fixed name, so allowWrites() must drop it before another
  // can be created in the same space.
  void refuseWrites(const char* table, const char* event) {
    s.space.write([&](Connection& db) {
      db.exec(std::string("CREATE TRIGGER refuse BEFORE ") + event + " ON " + table +
              " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    });
  }
  void allowWrites() {
    s.space.write([](Connection& db) { db.exec("DROP TRIGGER refuse"); });
  }

  // Members are destroyed in reverse order, so the window, with a sheet a test left open over it,
  // goes before the store the sheet uses.
  StoreSpace s;
  Account ana = testing::makeAccount("Ana", "EUR", AccountType::person);
  Account anaDollars = testing::makeAccount("ana", "USD", AccountType::person);
  Account ben = testing::makeAccount("Ben & Jo", "EUR", AccountType::person);
  Account kim = testing::makeAccount("Kim", "EUR", AccountType::person);
  Account checking = testing::makeAccount("Everyday");
  Account gone = testing::makeAccount("Gone", "EUR", AccountType::person);
  QWidget window;
  QPointer<kit::SheetHost> host;
};

TEST_F(SharingGroupSheetTest, ANewGroupIsRefusedUntilItHasANameAndSomebody) {
  const SharingGroup fresh = SharingGroupEditing::newGroup();
  EXPECT_TRUE(fresh.name.empty());
  EXPECT_TRUE(fresh.members.empty());
  SharingGroupSheet* sheet = present(fresh, true);
  EXPECT_EQ(sheet->stack()->title(), QStringLiteral("New group"));
  EXPECT_TRUE(sheet->nameField()->text().isEmpty());
  EXPECT_EQ(sheet->deleteButton(), nullptr);
  EXPECT_EQ(sheet->peopleSection()->header()->text(), QStringLiteral("Who is in it"));
  // Listed people only, names as stored (an ampersand stays one).
  ASSERT_EQ(sheet->switches().size(), 3u);
  std::vector<QString> expected;
  for (const Person& person : s.store.sharing().sharedPeople())
    expected.push_back(QString::fromStdString(person.name));
  EXPECT_EQ(labels(*sheet), expected);
  EXPECT_EQ(sheet->nameField()->nextInFocusChain(), sheet->switches().front().second);
  for (const auto& [id, toggle] : sheet->switches()) {
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_EQ(toggle->accessibleName(), toggle->label());
  }

  struct Refusal {
    const char* name;
    bool chooseBen;
    const char* sentence;
  };
  // The order of the rows matters. Ben's switch is never turned off again, so the row that chooses
  // him comes last. The second row lacks both name and people and shows that the name is asked for
  // first.
  const Refusal refusals[] = {
      {"Flat", false, "Choose somebody to share it with."},
      {"", false, "Give it a name."},
      {" \n ", true, "Give it a name."},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    // Cleared on every round, so that a sentence left from the round before cannot satisfy the
    // check.
    s.store.writesArea().setWriteFailure(std::nullopt);
    sheet->nameField()->setText(QString::fromUtf8(refusal.name));
    if (refusal.chooseBen) sheet->switchFor(ben.id)->setChecked(true);
    waitFor(sheet->save());
    EXPECT_EQ(s.store.writeFailure(), refusal.sentence);
    EXPECT_FALSE(host.isNull());
    EXPECT_EQ(sheet->nameField()->text(), QString::fromUtf8(refusal.name));
    EXPECT_TRUE(sheet->saveButton()->isEnabled());
  }
  EXPECT_TRUE(groups().empty());
}

TEST_F(SharingGroupSheetTest, SavingWritesTheTrimmedNameAndThePeopleInListOrder) {
  SharingGroupSheet* sheet = present(SharingGroupEditing::newGroup(), true);
  // Kept for the end: the group must be stored under the id it had when the sheet opened.
  const Uuid id = sheet->editing().group().id;
  sheet->nameField()->setText(QStringLiteral("  Flat  "));
  // Turned on in the other order, off and on again.
  sheet->switchFor(ben.id)->click();
  // Three clicks on Ana leave her on: on, off, on.
  sheet->switchFor(ana.id)->click();
  sheet->switchFor(ana.id)->click();
  sheet->switchFor(ana.id)->click();
  // A person's switch is found by the id of their first account, so Ana's second account has none.
  ASSERT_EQ(sheet->switchFor(anaDollars.id), nullptr);

  // Return in the name saves; the button is off while the write runs and a
  // second press writes nothing more.
  QTest::keyClick(sheet->nameField(), Qt::Key_Return);
  EXPECT_TRUE(sheet->isSaving());
  EXPECT_FALSE(sheet->saveButton()->isEnabled());
  // Called while the first save is still running. The single group found below shows that this
  // call added nothing.
  waitFor(sheet->save());
  EXPECT_TRUE(closed());

  std::vector<Uuid> members;
  // The expected members follow the order of the people's list. Ben was switched on first, but
  // that must not show in what is saved.
  for (const Person& person : s.store.sharing().sharedPeople())
    if (person.id() == ana.id || person.id() == ben.id) members.push_back(person.id());
  EXPECT_EQ(groups(), (std::vector<SharingGroup>{{id, "Flat", members}}));
  EXPECT_FALSE(s.store.writeFailure());
}

TEST_F(SharingGroupSheetTest, AnExistingGroupKeepsItsArchivedPeopleAndDropsTheGone) {
  // Ana stored by her second account; Kim archived; "Gone" deleted later.
  ASSERT_TRUE(waitFor(s.store.sharing().saveSharingGroup(
      {Uuid::random(), "Trip", {anaDollars.id, kim.id, gone.id}})));
  s.space.write([&](Connection& db) {
    // Marks the account as deleted in the database behind the store's back, so the store learns of
    // it at the reload.
    db.exec("UPDATE account SET deletedAt = updatedAt WHERE name = 'Gone'");
  });
  reload();
  const SharingGroup stored = groups().at(0);

  SharingGroupSheet* sheet = present(stored, false);
  EXPECT_EQ(sheet->stack()->title(), QStringLiteral("Group"));
  EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Trip"));
  // The stored dollar id is replaced by Ana's first account, Gone is dropped, and Kim is kept
  // apart because he has no switch to hold his place.
  EXPECT_EQ(sheet->editing().members(), std::set<Uuid>{ana.id});
  EXPECT_EQ(sheet->editing().archivedMembers(), std::vector<Uuid>{kim.id});
  ASSERT_NE(sheet->switchFor(ana.id), nullptr);
  EXPECT_TRUE(sheet->switchFor(ana.id)->isChecked());
  EXPECT_FALSE(sheet->switchFor(ben.id)->isChecked());
  EXPECT_EQ(sheet->switchFor(kim.id), nullptr);
  ASSERT_NE(sheet->deleteButton(), nullptr);

  // A person added elsewhere meanwhile gets a switch; Ana's stays on.
  ASSERT_TRUE(waitFor(s.store.sharing().addPerson("Zoe")));
  reload();
  // Ana, Ben & Jo and the new Zoe; the open sheet rebuilt its switches without losing the choice
  // made for Ana.
  EXPECT_EQ(sheet->switches().size(), 3u);
  EXPECT_TRUE(sheet->switchFor(ana.id)->isChecked());

  // Every switch off: Kim alone still makes a group, under a new name.
  sheet->switchFor(ana.id)->click();
  sheet->nameField()->setText(QStringLiteral("Old trip"));
  QTest::keySequence(sheet, QKeySequence::Save);
  EXPECT_TRUE(closed());
  EXPECT_EQ(groups(), (std::vector<SharingGroup>{{stored.id, "Old trip", {kim.id}}}));
}

TEST_F(SharingGroupSheetTest, DeletingAsksFirstAndKeepsThePeople) {
  const SharingGroup flat{Uuid::random(), "Flat", {ana.id, ben.id}};
  ASSERT_TRUE(waitFor(s.store.sharing().saveSharingGroup(flat)));
  // Counted before the delete, to show afterwards that no account row went with the group.
  const std::int64_t accounts = s.space.count("SELECT COUNT(*) FROM account");
  // Opened as the shared expenses page opens it: with the chrome, over the
  // presenter's window, the name focused.
  host = presentSharingGroupSheet(&window, s.store, groups().at(0), false);
  ASSERT_TRUE(host->hasChrome());
  auto* sheet = qobject_cast<SharingGroupSheet*>(host->content());
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(spinUntil([&] { return sheet->nameField()->hasFocus(); }));

  sheet->deleteButton()->click();
  ASSERT_NE(sheet->deleteConfirmation(), nullptr);
  EXPECT_EQ(sheet->deleteConfirmation()->title(), QStringLiteral("Delete this group?"));
  EXPECT_EQ(sheet->deleteConfirmation()->message(),
            QStringLiteral("Its people and their shared expenses stay as they are."));
  EXPECT_EQ(sheet->deleteConfirmation()->deleteButton()->text(), QStringLiteral("Delete group"));
  // Cancelling closes the question alone: the sheet and the stored group are both still there.
  sheet->deleteConfirmation()->cancelButton()->click();
  EXPECT_TRUE(spinUntil([&] { return sheet->deleteConfirmation() == nullptr; }));
  EXPECT_FALSE(host.isNull());
  EXPECT_EQ(groups().size(), 1u);

  // Puts the same question again, this time to confirm it.
  sheet->askToDelete();
  sheet->deleteConfirmation()->deleteButton()->click();
  EXPECT_TRUE(closed());
  EXPECT_TRUE(groups().empty());
  EXPECT_EQ(s.space.count("SELECT COUNT(*) FROM account"), accounts);
  EXPECT_FALSE(s.store.writeFailure());
}

TEST_F(SharingGroupSheetTest, AFailedWriteKeepsTheSheetOpenWithWhatWasTyped) {
  SharingGroupSheet* sheet = present(SharingGroupEditing::newGroup(), true);
  const Uuid id = sheet->editing().group().id;
  sheet->nameField()->setText(QStringLiteral("Flat"));
  sheet->switchFor(ben.id)->click();
  refuseWrites("sharingGroup", "INSERT");
  waitFor(sheet->save());
  EXPECT_EQ(s.store.writeFailure(),
            "This clashes with what is already saved. Nothing was changed.");
  EXPECT_FALSE(host.isNull());
  EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Flat"));
  EXPECT_TRUE(sheet->switchFor(ben.id)->isChecked());
  EXPECT_TRUE(sheet->saveButton()->isEnabled());
  EXPECT_TRUE(groups().empty());

  // Pressed again, the same group is written once.
  allowWrites();
  s.store.writesArea().setWriteFailure(std::nullopt);
  // The retry uses the same sheet and must store the id noted at the start, so the failed attempt
  // left neither a second group nor a new id.
  waitFor(sheet->save());
  EXPECT_TRUE(closed());
  EXPECT_EQ(groups(), (std::vector<SharingGroup>{{id, "Flat", {ben.id}}}));

  // A failed delete is shown over the sheet, which stays open.
  sheet = present(groups().at(0), false);
  refuseWrites("sharingGroup", "DELETE");
  // Calls the delete directly, past the question, because only the failing write matters here.
  waitFor(sheet->deleteGroup());
  EXPECT_EQ(s.store.writeFailure(),
            "This clashes with what is already saved. Nothing was changed.");
  EXPECT_FALSE(host.isNull());
  EXPECT_TRUE(sheet->deleteButton()->isEnabled());
  EXPECT_EQ(groups().size(), 1u);
}

TEST_F(SharingGroupSheetTest, WithoutASpaceSaveStaysOpenAndDeleteCloses) {
  // This store is local while the window belongs to the fixture, so the sheet must be closed
  // before the test ends; the last check waits for that.
  CofferStore closedStore(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt,
                          nullptr);
  SharingGroupSheet* sheet = present({Uuid::random(), "Flat", {ana.id}}, false, &closedStore);
  // Without a space there are no people to list: the section still shows, but its row of switches
  // is hidden.
  EXPECT_TRUE(sheet->switches().empty());
  EXPECT_TRUE(sheet->peopleSection()->isVisibleTo(sheet));
  EXPECT_FALSE(sheet->peopleRow()->isVisibleTo(sheet));
  // Nothing can be written, so the sheet keeps what was entered and reports no failure; deleting
  // has nothing to keep and closes.
  waitFor(sheet->save());
  EXPECT_FALSE(host.isNull());
  EXPECT_FALSE(closedStore.writeFailure());
  waitFor(sheet->deleteGroup());
  EXPECT_TRUE(closed());
}

}  // namespace
}  // namespace sharing_group_sheet_test
}  // namespace coffer
