/*
 * Runs the shared expenses page against a small seeded ledger and checks what it shows and which
 * sheet it opens. The fixture tests write accounts or groups into the space, reload the store so
 * that the page can learn of them, and then read the page's state, rows, buttons and current
 * sheet. Groups load separately from the redraw, so helpers wait for both before anything is
 * asserted. A sheet must be closed before the next one can open, and it goes away through the
 * event loop rather than at once.
 */
#include "app/sharing/shared_expenses_view.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "app/kit/amount_text.h"
#include "app/kit/button_styles.h"
#include "app/kit/card.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_host.h"
#include "app/navigation/place_pages.h"
#include "app/sharing/person_name_sheet.h"
#include "app/sharing/person_sheet.h"
#include "app/sharing/shared_balances.h"
#include "app/sharing/shared_expense_editor.h"
#include "app/sharing/sharing_group_sheet.h"
#include "app/tests/support/live_space_fixture.h"
#include "app/tests/support/model_watch.h"
#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace shared_expenses_view_test {
namespace {

using State = SharedExpensesView::State;
using testing::spinUntil;
using testing::StoreSpace;
using testing::waitFor;

// Builds the account in memory only; it takes part in a test once seed() writes it. The sign of a
// balance gives its direction: below zero you owe the person, as the change to -100 in a later
// test shows.
Account person(const char* name, const char* currency, std::int64_t opening = 0,
               bool archived = false) {
  Account account = testing::makeAccount(name, currency, AccountType::person, opening);
  account.isArchived = archived;
  return account;
}

std::vector<QString> texts(const std::vector<kit::KitLabel*>& labels) {
  std::vector<QString> shown;
  for (const kit::KitLabel* label : labels) shown.push_back(label->text());
  return shown;
}

// The names of the people's rows, top to bottom.
std::vector<QString> personNames(const SharedExpensesView& page) {
  // Read from the list's model, not from painted text, so a row counts even when it is scrolled
  // out of sight.
  std::vector<QString> names;
  for (const PersonLine& line : page.peopleList()->people().lines())
    names.push_back(QString::fromStdString(line.name));
  return names;
}

// Clicks the middle of a person's row.
void clickPerson(const SharedExpensesView& page, int row) {
  SharedPeopleList* list = page.peopleList();
  // visualRect() answers in viewport coordinates, so the click has to go to the viewport; sent to
  // the list itself it could land off by the frame. Rows count from 0.
  const QRect at = list->visualRect(list->model()->index(row, 0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at.center());
}

// Whether the widget is drawn on the page.
bool shows(const SharedExpensesView& page, const QWidget* widget) {
  // A null widget counts as not shown, so a check for absence passes whether the page never built
  // the widget or merely hid it. isVisibleTo() asks about the page's own layout and does not need
  // the window to be on screen.
  return widget != nullptr && widget->isVisibleTo(&page);
}

// Holds one store and at most one page over it. The usual order is seed(), reload(), show(); a
// later change to the ledger needs another reload() before the page is checked.
class SharedExpensesViewTest : public ::testing::Test {
 protected:
  void SetUp() override { publishLanguage(AppLanguage::english); }
  // The page goes first, so it does not have to follow the language change. English is published
  // again because a test that stops halfway could otherwise leave Spanish to the next one.
  void TearDown() override {
    view.reset();
    publishLanguage(AppLanguage::english);
  }

  void seed(std::initializer_list<Account> accounts) {
    s.space.write([&](Connection& db) {
      for (const Account& account : accounts) testing::seedAccount(db, account);
    });
  }
  // Works before show() as well: with no page yet, settle() only runs the pending events.
  void reload() {
    waitFor(s.store.reload());
    settle();
  }
  // Lets the page redraw and its groups load.
  void settle() {
    // The first pass delivers the store's changes to the page, which may start a groups load; the
    // wait lets that load end, and the second pass delivers whatever it queued. Without the first
    // pass the wait could look at an older load.
    QCoreApplication::processEvents();
    if (view) waitFor(view->groupsLoad());
    QCoreApplication::processEvents();
  }
  // The fixture owns the page; the returned pointer is valid until the next show() or TearDown().
  SharedExpensesView* show() {
    view = std::make_unique<SharedExpensesView>(s.store);
    view->resize(900, 800);
    view->show();
    settle();
    return view.get();
  }
  SharingGroup saveGroup(const char* name, std::vector<Uuid> members) {
    SharingGroup group{Uuid::random(), name, std::move(members)};
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // Callers reload afterwards to bring the group onto the page.
    EXPECT_TRUE(waitFor(s.store.sharing().saveSharingGroup(group)));
    return group;
  }
  // Null means either that no sheet is open or that the open one has another content type; the two
  // cases look the same to the caller.
  template <class Sheet>
  Sheet* shownSheet() {
    if (!view->sheet()) return nullptr;
    return qobject_cast<Sheet*>(view->sheet()->content());
  }
  void closeSheet() {
    // The guarded pointer turns null when the host is deleted. That happens after reject()
    // returns, hence the spin; a plain pointer would dangle here.
    QPointer<kit::SheetHost> host = view->sheet();
    ASSERT_TRUE(host);
    host->reject();
    EXPECT_TRUE(spinUntil([&] { return host.isNull(); }));
  }

  // Declared before the page, so that it is destroyed after it: the page keeps working on this
  // store until its own end.
  StoreSpace s;
  std::unique_ptr<SharedExpensesView> view;
};

TEST_F(SharedExpensesViewTest, BeforeTheFirstLoadAndAfterAFailedOneNothingLooksEmpty) {
  // A store with no space behind it never finishes a load, which holds the page in its loading
  // state for as long as the test needs.
  CofferStore closed(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt,
                     nullptr);
  SharedExpensesView page(closed);
  page.show();
  EXPECT_EQ(page.state(), State::loading);
  EXPECT_EQ(page.stateText()->text(), QStringLiteral("Loading…"));
  EXPECT_EQ(page.title()->text(), QStringLiteral("Shared expenses"));
  EXPECT_TRUE(page.title()->isHeading());
  EXPECT_EQ(page.subtitle()->text(), QStringLiteral("Who owes you and whom you owe"));

  // Both flags are set before events run, so the state checked below follows from the pair: no
  // longer loading, and failed.
  closed.sessionArea().setDidFailToLoad(true);
  closed.sessionArea().setIsLoading(false);
  QCoreApplication::processEvents();
  EXPECT_EQ(page.state(), State::failed);
  EXPECT_EQ(page.stateText()->text(), QStringLiteral("Your shared expenses could not be read."));
  EXPECT_EQ(page.emptyAddPersonButton(), nullptr);
  EXPECT_FALSE(shows(page, page.groupsCard()));
  EXPECT_FALSE(shows(page, page.newExpenseButton()));
}

TEST_F(SharedExpensesViewTest, WithOnlyPeopleTakenOffTheListOnlyTheEmptyCardShows) {
  const Account kim = person("Kim", "EUR", 0, true);
  const Account lu = person("Lu", "EUR", 0, true);
  seed({kim, lu});
  // The group is saved with two members, both archived. It is there to show that a stored group
  // alone does not lift the page out of its empty state.
  saveGroup("Flat", {kim.id, lu.id});
  reload();
  show();
  EXPECT_EQ(view->state(), State::empty);
  ASSERT_NE(view->stateCard(), nullptr);
  EXPECT_EQ(view->stateText()->text(),
            QStringLiteral("Add the people you share expenses with. What each one owes you, or "
                           "you them, shows here, and settling up clears it."));
  EXPECT_FALSE(shows(*view, view->groupsCard()));
  EXPECT_FALSE(shows(*view, view->archivedCard()));
  EXPECT_FALSE(shows(*view, view->newExpenseButton()));
  EXPECT_FALSE(shows(*view, view->addPersonButton()));

  // Its button adds a person; the name of one taken off the list brings them back.
  view->emptyAddPersonButton()->click();
  EXPECT_TRUE(view->isAddingPerson());
  auto* sheet = shownSheet<PersonNameSheet>();
  ASSERT_NE(sheet, nullptr);
  EXPECT_FALSE(sheet->person());
  // Typed in lower case on purpose: the match ignores case, and the row that returns carries the
  // stored spelling "Kim". A second person named "kim" would show up in the last check.
  sheet->nameField()->setText(QStringLiteral("kim"));
  waitFor(sheet->save());
  EXPECT_TRUE(spinUntil([&] { return view->sheet() == nullptr; }));
  EXPECT_FALSE(view->isAddingPerson());
  reload();
  EXPECT_EQ(view->state(), State::full);
  EXPECT_EQ(view->stateCard(), nullptr);
  EXPECT_TRUE(shows(*view, view->groupsCard()));
  EXPECT_TRUE(shows(*view, view->newExpenseButton()));
  EXPECT_EQ(personNames(*view), std::vector<QString>{QStringLiteral("Kim")});
}

// "ana" and "Ana" are one person with two accounts, so three accounts make two rows and three
// currency cards. The euro account is the first balance although the dollar one was seeded first,
// and its id is the one a click opens.
TEST_F(SharedExpensesViewTest, APersonIsListedOnceAndOpensOnTheFirstBalance) {
  const Account anaDollars = person("ana", "USD", -500);
  const Account ana = person("Ana", "EUR", 1250);
  const Account kim = person("Kim", "GBP", 300);
  seed({anaDollars, ana, kim});
  reload();
  show();
  ASSERT_EQ(view->state(), State::full);
  std::vector<CurrencyCode> cards;
  for (kit::Card* card : view->totalsCards())
    cards.push_back(static_cast<SharedTotalsCard*>(card)->totals().currency);
  EXPECT_EQ(cards, (std::vector<CurrencyCode>{CurrencyCode::eur(), CurrencyCode("GBP"),
                                              CurrencyCode::usd()}));
  const SharedPeopleModel& rows = view->peopleList()->people();
  EXPECT_EQ(personNames(*view),
            (std::vector<QString>{QStringLiteral("Ana"), QStringLiteral("Kim")}));
  EXPECT_EQ(rows.lines()[0].figures.size(), 2u);

  // A changed balance tells the list of that row alone.
  testing::ModelWatch watch(view->peopleList()->people());
  std::vector<AccountBalance> people = s.store.people();
  // Only Kim's balance changes, from 300 to -100. The change of sign turns the status around,
  // while the order of the rows stays the same.
  for (AccountBalance& balance : people)
    if (balance.account.id == kim.id) balance.current = Money(-100, CurrencyCode("GBP"));
  s.store.accountsArea().setPeople(people);
  settle();
  // A sum of zero means that no row was added, removed or moved and the model was not reset, so
  // selection and scroll position have no reason to be lost.
  EXPECT_EQ(watch.resets + watch.insertions + watch.removals + watch.moves, 0);
  EXPECT_EQ(watch.changedKeys, std::vector<QString>{QString::fromStdString(kim.id.uuidString())});
  EXPECT_EQ(rows.lines()[1].status, "You owe them");

  clickPerson(*view, 0);
  EXPECT_EQ(view->open(), ana.id);
  auto* sheet = shownSheet<PersonSheet>();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->personID(), ana.id);
  closeSheet();
  EXPECT_FALSE(view->open());

  // The keyboard walks the rows and opens the current one.
  SharedPeopleList* list = view->peopleList();
  // Starts on row 0 (Ana); Down moves to row 1, so Return must open Kim.
  list->setCurrentIndex(list->model()->index(0, 0));
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(view->open(), kim.id);
  closeSheet();
}

TEST_F(SharedExpensesViewTest, APersonWhoArrivesWhileThePageShowsIsListedInThePeopleCard) {
  seed({person("Lirae", "EUR", -200)});
  reload();
  show();
  ASSERT_EQ(view->state(), State::full);
  EXPECT_EQ(personNames(*view), std::vector<QString>{QStringLiteral("Lirae")});
  SharedPeopleList* list = view->peopleList();
  const auto* card = view->findChild<kit::Card*>(QStringLiteral("sharedPeopleCard"));
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->isAncestorOf(list));
  EXPECT_TRUE(list->isVisible());
  // The row is drawn whole inside the list, and the list inside the card.
  const QRect row = list->visualRect(list->model()->index(0, 0));
  EXPECT_FALSE(row.isEmpty());
  EXPECT_TRUE(list->viewport()->rect().contains(row));
  // The row's rectangle is in viewport coordinates and the card's in its own. mapTo() only shifts
  // the corner, so the size can be carried over unchanged.
  const QRect inCard(list->viewport()->mapTo(card, row.topLeft()), row.size());
  EXPECT_TRUE(card->rect().contains(inCard)) << inCard.x() << "," << inCard.y();
}

// "Zoë" and "zoe" differ in case and accent and still count as one person: two archived accounts
// give one name and one button.
TEST_F(SharedExpensesViewTest, PeopleTakenOffTheListAreListedOnceAndComeBackTogether) {
  const Account ana = person("Ana", "EUR");
  const Account zoe = person("Zoë", "EUR", 0, true);
  const Account zoeDollars = person("zoe", "USD", 0, true);
  seed({ana, zoe, zoeDollars});
  reload();
  show();
  ASSERT_NE(view->archivedCard(), nullptr);
  EXPECT_EQ(texts(view->archivedNames()), std::vector<QString>{QStringLiteral("Zoë")});
  ASSERT_EQ(view->bringBackButtons().size(), 1u);
  EXPECT_EQ(view->bringBackButtons()[0]->text(), QStringLiteral("Bring back"));

  // One account is handed over, yet both return: the person at index 1 has two balances
  // afterwards.
  waitFor(view->bringBack(s.store.sharing().archivedPeople().front()));
  reload();
  EXPECT_FALSE(shows(*view, view->archivedCard()));
  EXPECT_EQ(personNames(*view),
            (std::vector<QString>{QStringLiteral("Ana"), QStringLiteral("Zoë")}));
  ASSERT_EQ(s.store.sharing().sharedPeople().size(), 2u);
  EXPECT_EQ(s.store.sharing().sharedPeople()[1].balances.size(), 2u);
  EXPECT_FALSE(s.store.writeFailure());

  // An account that is no person's any more is refused and the rows stay.
  waitFor(view->bringBack(testing::makeAccount("Everyday")));
  EXPECT_EQ(s.store.writeFailure(), "That account is not a person's.");
  EXPECT_EQ(personNames(*view).size(), 2u);
}

TEST_F(SharedExpensesViewTest, AGroupNamesOnlyItsListedPeopleAndOpensAsSaved) {
  const Account ana = person("Ana", "EUR");
  const Account ben = person("Ben", "EUR");
  const Account cruz = person("Cruz", "USD");
  const Account gone = person("Dee", "EUR", 0, true);
  seed({ana, ben, cruz, gone});
  reload();
  show();
  // No group yet: the explanation, and "New group" still offered.
  ASSERT_NE(view->groupsExplanation(), nullptr);
  ASSERT_NE(view->newGroupButton(), nullptr);

  // Saved in an order that is neither alphabetical nor the order of seeding. The members line
  // keeps it, leaving out the archived Dee: "Cruz, Ana and Ben".
  const SharingGroup trip = saveGroup("trip", {cruz.id, gone.id, ana.id, ben.id});
  const SharingGroup old = saveGroup("Away", {gone.id});
  reload();
  EXPECT_EQ(view->groupsExplanation(), nullptr);
  ASSERT_EQ(view->groupButtons().size(), 2u);
  EXPECT_EQ(view->groupButtons()[0]->accessibleName(), QStringLiteral("Away"));
  // "Away" comes first although it was saved second. Its one member is archived, so its line names
  // nobody.
  EXPECT_EQ(texts(view->memberLines()),
            (std::vector<QString>{QString(), QString::fromStdString(
                                                 SharedExpensesView::membersLine(s.store, trip))}));
  // The locale is passed in so that the wording does not depend on the machine running the test;
  // the comparison above uses the default on both sides for the same reason.
  EXPECT_EQ(SharedExpensesView::membersLine(s.store, trip, icu::Locale("en_GB")),
            "Cruz, Ana and Ben");
  publishLanguage(AppLanguage::spanish);
  EXPECT_EQ(SharedExpensesView::membersLine(s.store, trip, icu::Locale("es_ES")),
            "Cruz, Ana y Ben");
  publishLanguage(AppLanguage::english);

  // Index 1 is "trip", after "Away".
  view->groupButtons()[1]->click();
  auto* sheet = shownSheet<SharingGroupSheet>();
  ASSERT_NE(sheet, nullptr);
  EXPECT_FALSE(sheet->editing().isNew());
  EXPECT_EQ(view->editingGroup()->id, trip.id);
  closeSheet();
  EXPECT_FALSE(view->editingGroup());

  // A new group is new even under a saved group's name.
  view->newGroupButton()->click();
  sheet = shownSheet<SharingGroupSheet>();
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(sheet->editing().isNew());
  EXPECT_NE(view->editingGroup()->id, old.id);
  EXPECT_TRUE(view->editingGroup()->members.empty());
  closeSheet();
}

TEST_F(SharedExpensesViewTest, AFailedGroupsReadSaysSoInPlaceOfTheGroups) {
  const Account ana = person("Ana", "EUR");
  seed({ana});
  saveGroup("Flat", {ana.id});
  reload();
  show();
  ASSERT_EQ(view->groupButtons().size(), 1u);

  // Dropping the members table breaks the groups read while the accounts stay readable, so the two
  // failures can be told apart. The button from the earlier, successful read must go as well.
  s.space.write([](Connection& db) { db.exec("DROP TABLE sharingGroupMember"); });
  reload();
  // The people still show; the groups card says their read failed, never
  // that there is none.
  EXPECT_EQ(view->state(), State::full);
  EXPECT_TRUE(view->groupButtons().empty());
  ASSERT_NE(view->groupsExplanation(), nullptr);
  EXPECT_EQ(view->groupsExplanation()->text(),
            QStringLiteral("The groups could not be read. Tallyfern could not work with the data "
                           "in this ledger."));
  EXPECT_TRUE(shows(*view, view->groupsCard()));
  // A failed read is told in the card itself and does not appear as a failed write.
  EXPECT_FALSE(s.store.writeFailure());
}

TEST_F(SharedExpensesViewTest, TheGroupsAreReadOncePerRevisionWhileThePageShows) {
  const Account ana = person("Ana", "EUR");
  seed({ana});
  reload();
  show();
  // The counter is followed through the test: 1 after the first show, still 1 after plain redraws,
  // 2 after a reload, still 2 after a reload while hidden, and 3 once the page shows again and
  // catches up.
  EXPECT_EQ(view->groupReads(), 1);
  // A change that is not a reload draws again without reading.
  s.store.categoriesArea().setCategories({testing::makeCategory("Meals")});
  s.store.accountsArea().setPeople(s.store.people());
  settle();
  EXPECT_EQ(view->groupReads(), 1);

  const SharingGroup flat = saveGroup("Flat", {ana.id});
  reload();
  EXPECT_EQ(view->groupReads(), 2);
  EXPECT_EQ(view->groups(), (std::vector<SharingGroup>{flat}));

  view->hide();
  reload();
  EXPECT_EQ(view->groupReads(), 2);
  view->show();
  settle();
  EXPECT_EQ(view->groupReads(), 3);
}

TEST_F(SharedExpensesViewTest, TheActionRowOpensTheSheetsAndTheyResetOnClosing) {
  seed({person("Ana", "EUR")});
  reload();
  show();
  ASSERT_NE(view->addPersonButton(), nullptr);
  EXPECT_EQ(view->addPersonButton()->text(), QStringLiteral("Add a person"));
  EXPECT_EQ(view->newExpenseButton()->text(), QStringLiteral("New shared expense"));

  view->addPersonButton()->click();
  EXPECT_TRUE(view->isAddingPerson());
  ASSERT_NE(shownSheet<PersonNameSheet>(), nullptr);
  // One sheet at a time.
  view->newExpenseButton()->click();
  EXPECT_FALSE(view->isAdding());
  closeSheet();
  EXPECT_FALSE(view->isAddingPerson());

  view->newExpenseButton()->click();
  EXPECT_TRUE(view->isAdding());
  auto* editor = shownSheet<SharedExpenseEditor>();
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(editor->editing());
  closeSheet();
  EXPECT_FALSE(view->isAdding());
}

TEST_F(SharedExpensesViewTest, EachActionHasItsControlKey) {
  seed({person("Ana", "EUR")});
  reload();
  show();
  // Shortcuts reach a window only while it is active, and a sheet closed just before may have
  // taken that away, so activation is awaited for each key. A failed ASSERT leaves this lambda,
  // not the test.
  const auto press = [&](Qt::Key key) {
    view->activateWindow();
    ASSERT_TRUE(spinUntil([&] { return view->isActiveWindow(); }));
    QTest::keyClick(view.get(), key, Qt::ControlModifier);
  };
  press(Qt::Key_E);
  EXPECT_NE(shownSheet<SharedExpenseEditor>(), nullptr);
  closeSheet();
  press(Qt::Key_P);
  EXPECT_NE(shownSheet<PersonNameSheet>(), nullptr);
  closeSheet();
  press(Qt::Key_G);
  auto* group = shownSheet<SharingGroupSheet>();
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(group->editing().isNew());
  closeSheet();
}

// Runs without the fixture, so it publishes the language itself. The place offers a whole page and
// no separate content, which is why content() is null.
TEST(SharingPlace, ThePlaceShowsTheSharedExpensesPage) {
  publishLanguage(AppLanguage::english);
  StoreSpace s;
  PlacePages pages;
  addSharingPlace(pages);
  ASSERT_TRUE(pages.has(Destination::shared));
  EXPECT_EQ(pages.content(Destination::shared, {}), nullptr);
  // The test owns the page, and declares it after the store so that it is destroyed first.
  std::unique_ptr<QWidget> page(pages.page(Destination::shared, {&s.store, nullptr, nullptr}));
  ASSERT_NE(page, nullptr);
  EXPECT_NE(page->findChild<SharedExpensesView*>(), nullptr);
}

}  // namespace
}  // namespace shared_expenses_view_test
}  // namespace coffer
