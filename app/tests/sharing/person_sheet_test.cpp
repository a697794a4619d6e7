/*
 * Drives a PersonSheet as a user would, over a seeded store, and checks both what it shows and
 * what it writes. The fixture seeds its accounts, reloads the store and shows a window; a test
 * then presents a sheet inside a SheetHost, works its widgets, and reads the outcome from the
 * sheet, the store or an SQL count. Writes finish asynchronously, so tests wait for them, and the
 * store has to be reloaded before its people and balances reflect a write. The last test leaves
 * the sheet out and calls the sharing model's settleUp() directly.
 */
#include "app/sharing/person_sheet.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <memory>
#include <optional>
#include <vector>

#include "app/categories/making_picker.h"
#include "app/kit/amount_text.h"
#include "app/kit/choice_menu.h"
#include "app/kit/date_field.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "app/kit/popup_menu.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/navigation/navigator.h"
#include "app/sharing/person_name_sheet.h"
#include "app/tests/support/live_space_fixture.h"
#include "app/tests/support/recording_feedback_sink.h"
#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace person_sheet_test {
namespace {

using Field = PersonSheet::Field;
using testing::spinUntil;
using testing::StoreSpace;
using testing::waitFor;

// Amounts are given in minor units, so money(2500, "EUR") is 25.00 euros.
Money money(std::int64_t minor, const char* currency) {
  return Money(minor, CurrencyCode(currency));
}

// Picks the item at `pick` of every menu it is asked to show.
class PickingPresenter final : public kit::MenuPresenter {
 public:
  // May be changed between two openings of the same menu; it has to be a valid index into the
  // menu's actions.
  int pick = 0;
  // Triggers the action at once instead of showing a popup, so the choice has already taken effect
  // when openMenu() returns and the test needs no waiting.
  void present(QMenu& menu, const kit::MenuPlacement&) override {
    menu.actions().at(pick)->trigger();
  }
};

// Joins each row's direction words with its figure in minor units. The figure carries no sign: a
// balance of -1240 in dollars comes out as "You owe them 1240 USD".
std::vector<QString> standingTexts(const PersonSheet& sheet) {
  std::vector<QString> texts;
  for (const PersonSheet::StandingRow& row : sheet.standingRows()) {
    texts.push_back(row.label->text() + QStringLiteral(" ") +
                    QString::fromStdString(row.figure->money().description()));
  }
  return texts;
}

class PersonSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The expected texts are English, so the language has to be set before any sheet is built.
    publishLanguage(AppLanguage::english);
    s.space.write([&](Connection& db) {
      for (const Account& account : {checking, card, travel, broker, kim, ana, anasDollars, lee})
        testing::seedAccount(db, account);
    });
    // The accounts were written straight to the space; the store knows them only after this
    // reload, and a sheet presented earlier would find no person.
    waitFor(s.store.reload());
    window.resize(900, 760);
    window.show();
  }

  // The sheet shown over the window, as the shared expenses screen shows it.
  PersonSheet* present(const Uuid& personID, Navigator* navigator = nullptr) {
    auto* sheet = new PersonSheet(s.store, personID, navigator, &feedback);
    // There is one host pointer, so an earlier sheet must have closed before the next is
    // presented, or closed() would watch the wrong one. The returned sheet must not be used once
    // closed() has succeeded.
    host = new kit::SheetHost(sheet, &window);
    host->sheetChrome();
    host->present();
    return sheet;
  }
  // Runs the event loop until the host has been destroyed, which clears the QPointer. It is also
  // true before the first present(), so it means something only after one.
  bool closed() {
    return spinUntil([&] { return host.isNull(); });
  }
  // Any account of the person will do for the lookup. The result is nullopt when the store no
  // longer lists them among the shared people, which keeps "gone" apart from "settled at zero".
  std::optional<Money> personTotal(const Account& person, const char* currency) {
    const auto found = s.store.sharing().sharedPerson(person.id);
    if (!found) return std::nullopt;
    return StoreSharing::totalInCurrency(CurrencyCode(currency), found->balances);
  }
  Money balanceOf(const Account& account) {
    for (const AccountBalance& balance : s.store.balances())
      if (balance.account.id == account.id) return balance.current;
    // A currency that no expected balance uses, so an account the store does not list fails the
    // comparison instead of passing as zero.
    return money(-1, "XXX");
  }
  // The first of the user's accounts on offer in a currency, as the app
  // model orders them.
  Uuid firstOffered(const char* currency) {
    // The currency must have at least one account on offer: euros and dollars do here, pounds do
    // not.
    return PersonSettling::settleAccounts(s.store, CurrencyCode(currency)).at(0).id;
  }
  // Counts rows in the database itself, so the number is current without reloading the store.
  std::int64_t transactions() { return s.space.count("SELECT COUNT(*) FROM ledgerTransaction"); }
  // Clears the field first, because the sheet may open with the balance filled in: typing "10"
  // over Kim's "25.00" must leave "10". Key events are used so that the sheet reacts as it does to
  // real typing.
  static void type(PersonSheet* sheet, const char* text) {
    sheet->amountField()->selectAll();
    QTest::keyClick(sheet->amountField(), Qt::Key_Backspace);
    QTest::keyClicks(sheet->amountField(), QString::fromUtf8(text));
  }

  // Declared ahead of the window, so it is destroyed after it and the store outlives the widgets
  // there.
  StoreSpace s;
  // The user's own accounts: two in euros on offer, one in dollars, and an
  // investment account never on offer.
  Account checking = testing::makeAccount("Everyday");
  Account card = testing::makeAccount("Card", "EUR", AccountType::creditCard);
  Account travel = testing::makeAccount("Travel card", "USD");
  Account broker = testing::makeAccount("Broker", "EUR", AccountType::investment);
  // Kim owes the user 25.00; Ana is settled in euros and owed 12.40 in
  // dollars; Lee is settled in pounds, which the user holds no account in.
  Account kim = testing::makeAccount("Kim", "EUR", AccountType::person, 2500);
  Account ana = testing::makeAccount("Ana", "EUR", AccountType::person);
  // The name differs from "Ana" only in case, yet the two accounts make one person: a sheet opened
  // on either shows a euro row and a dollar row under the title "Ana".
  Account anasDollars = testing::makeAccount("ana", "USD", AccountType::person, -1240);
  Account lee = testing::makeAccount("Lee", "GBP", AccountType::person);
  QWidget window;
  QPointer<kit::SheetHost> host;
  // Counts over the whole test, not per sheet.
  testing_support::RecordingFeedbackSink feedback;
};

TEST_F(PersonSheetTest, OneCurrencyOpensOnItsBalanceWithoutACurrencyMenu) {
  PersonSheet* sheet = present(kim.id);
  EXPECT_EQ(sheet->stack()->title(), QStringLiteral("Kim"));
  EXPECT_EQ(standingTexts(*sheet), (std::vector<QString>{"Owes you 2500 EUR"}));
  EXPECT_EQ(sheet->standingRows()[0].figure->amountSize(), kit::AmountText::Size::medium);
  EXPECT_EQ(sheet->currencyMenu(), nullptr);
  // No navigator was handed to present(), and without one the sheet offers no way to the ledger.
  EXPECT_EQ(sheet->transactionsButton(), nullptr);
  // The whole balance is proposed: 2500 minor units read "25.00". Since Kim is the one who owes,
  // the direction starts at "They paid you".
  EXPECT_EQ(sheet->amountField()->text(), QStringLiteral("25.00"));
  EXPECT_EQ(sheet->amountField()->placeholderText(), QStringLiteral("0"));
  EXPECT_TRUE(sheet->theyPaid());
  EXPECT_TRUE(sheet->theyPaidChoice()->isChecked());
  EXPECT_EQ(sheet->theyPaidChoice()->text(), QStringLiteral("They paid you"));
  EXPECT_EQ(sheet->youPaidChoice()->text(), QStringLiteral("You paid them"));
  EXPECT_EQ(sheet->date(), (CalendarDate{2026, 3, 15}));
  // On appearing the first account on offer is chosen; the investment
  // account is not on offer.
  EXPECT_EQ(PersonSettling::settleAccounts(s.store, CurrencyCode::eur()).size(), 2u);
  EXPECT_EQ(sheet->account(), firstOffered("EUR"));
  ASSERT_NE(sheet->accountPicker(), nullptr);
  EXPECT_TRUE(sheet->accountPicker()->isVisibleTo(sheet));
  EXPECT_EQ(sheet->accountPicker()->row()->titleLabel()->text(), QStringLiteral("Into"));
  const QString firstName = sheet->accountPicker()->currentText();
  // Either euro account may come first; its id was already compared with the head of the offered
  // list.
  EXPECT_TRUE(firstName == "Card" || firstName == "Everyday") << firstName.toStdString();
  EXPECT_FALSE(sheet->amountNote()->isVisibleTo(sheet));
  EXPECT_FALSE(sheet->accountNote()->isVisibleTo(sheet));
  ASSERT_EQ(sheet->form()->sections().size(), 3u);
  EXPECT_EQ(sheet->form()->sections()[1]->header()->text(), QStringLiteral("Settle up"));

  // "You paid them" names the account money goes from.
  sheet->youPaidChoice()->click();
  EXPECT_FALSE(sheet->theyPaid());
  EXPECT_EQ(sheet->accountPicker()->row()->titleLabel()->text(), QStringLiteral("From"));
  // Changing the direction renames the row but keeps the account chosen.
  EXPECT_EQ(sheet->accountPicker()->currentText(), firstName);
}

// The sheet is opened through the dollar account but shows the whole person. Euros stand first and
// are settled, so it starts on dollars, where -1240 gives the amount "12.40" and the direction
// "You paid them".
TEST_F(PersonSheetTest, SeveralCurrenciesOpenOnTheFirstNotSettledAndTheMenuResetsTheForm) {
  PersonSheet* sheet = present(anasDollars.id);
  EXPECT_EQ(sheet->stack()->title(), QStringLiteral("Ana"));
  EXPECT_EQ(standingTexts(*sheet),
            (std::vector<QString>{"Settled up 0 EUR", "You owe them 1240 USD"}));
  ASSERT_NE(sheet->currencyMenu(), nullptr);
  EXPECT_EQ(sheet->currencyMenu()->currentName(), QStringLiteral("USD"));
  EXPECT_EQ(sheet->amountField()->text(), QStringLiteral("12.40"));
  EXPECT_FALSE(sheet->theyPaid());
  EXPECT_EQ(sheet->account(), travel.id);

  // A date other than the one the form opened with, to show that switching currency resets amount,
  // direction and account but leaves the date alone.
  sheet->setDate({2026, 3, 2});
  PickingPresenter picking;
  // Has to be in place before openMenu(), or a real popup would be asked for.
  sheet->currencyMenu()->setPresenter(picking);
  picking.pick = 0;
  sheet->currencyMenu()->openMenu();
  EXPECT_EQ(sheet->currency(), CurrencyCode::eur());
  EXPECT_EQ(sheet->currencyMenu()->currentName(), QStringLiteral("EUR"));
  // Nothing is owed in euros, so the amount is left empty rather than "0.00" and the direction
  // falls back to "They paid you".
  EXPECT_EQ(sheet->amountField()->text(), QString());
  EXPECT_TRUE(sheet->theyPaid());
  EXPECT_EQ(sheet->account(), firstOffered("EUR"));
  EXPECT_EQ(sheet->date(), (CalendarDate{2026, 3, 2}));

  // The menu follows the order of the standing rows: 0 is euros, 1 is dollars.
  picking.pick = 1;
  sheet->currencyMenu()->openMenu();
  EXPECT_EQ(sheet->amountField()->text(), QStringLiteral("12.40"));
  EXPECT_FALSE(sheet->theyPaid());
  EXPECT_EQ(sheet->account(), travel.id);
}

TEST_F(PersonSheetTest, SettlingUpRecordsOnePendingTransferEachWayAndCloses) {
  struct Case {
    bool theyPaid;
    std::int64_t kimAfter;
    std::int64_t checkingAfter;
  };
  std::int64_t kimBefore = 2500;
  std::int64_t checkingBefore = 0;
  // The cases share one store and their order matters. Kim pays 10.00, taking her from 2500 to
  // 1500 and the account from 0 to 1000; then 10.00 goes back, restoring 2500 and 0.
  for (const Case c : {Case{true, 1500, 1000}, Case{false, 2500, 0}}) {
    PersonSheet* sheet = present(kim.id);
    (c.theyPaid ? sheet->theyPaidChoice() : sheet->youPaidChoice())->click();
    type(sheet, "10");
    // The account is found by title because its place in the list is not fixed; entries that are
    // not choices are skipped, and running the action stands in for a click on the menu item.
    for (const kit::MenuEntry& entry : sheet->accountPicker()->entries()) {
      const auto* choice = std::get_if<kit::MenuChoice>(&entry);
      if (choice != nullptr && choice->title == QStringLiteral("Everyday")) choice->action();
    }
    EXPECT_EQ(sheet->account(), checking.id);
    sheet->setDate({2026, 3, 10});
    sheet->settleButton()->click();
    ASSERT_TRUE(closed()) << c.theyPaid;
    EXPECT_FALSE(s.store.writeFailure());

    waitFor(s.store.reload());
    EXPECT_EQ(personTotal(kim, "EUR"), money(c.kimAfter, "EUR"));
    EXPECT_EQ(balanceOf(checking), money(c.checkingAfter, "EUR"));
    // What one side gains the other loses: in the first case Kim changes by -1000 and the account
    // by +1000.
    EXPECT_EQ(c.kimAfter - kimBefore, -(c.checkingAfter - checkingBefore));
    kimBefore = c.kimAfter;
    checkingBefore = c.checkingAfter;

    const auto ledger = waitFor(s.store.wholeLedger(checking.id));
    ASSERT_TRUE(ledger);
    // Both settlements carry the same date, so on the second pass the first row has to be the one
    // written later, or the entries checked below would be those of the first case.
    const LedgerTransaction& settled = ledger->front();
    EXPECT_EQ(settled.date, (CalendarDate{2026, 3, 10}));
    EXPECT_EQ(settled.status, TransactionStatus::pending);
    EXPECT_EQ(settled.payeeID, std::nullopt);
    EXPECT_EQ(settled.memo, std::nullopt);
    ASSERT_EQ(settled.entries.size(), 2u);
    // The paying side comes first with a negative amount, the receiving side second with the same
    // amount positive.
    const Uuid& from = c.theyPaid ? kim.id : checking.id;
    const Uuid& to = c.theyPaid ? checking.id : kim.id;
    EXPECT_EQ(settled.entries[0].accountID, from);
    EXPECT_EQ(settled.entries[0].amount, money(-1000, "EUR"));
    EXPECT_EQ(settled.entries[1].accountID, to);
    EXPECT_EQ(settled.entries[1].amount, money(1000, "EUR"));
  }
  EXPECT_EQ(transactions(), 2);
}

// Tries to settle three times while only one transfer may result. The second click meets a
// disabled button; the direct settleUp() call goes past the button, so the sheet itself has to
// refuse to start another write.
TEST_F(PersonSheetTest, ASecondPressWhileTheSettlementIsWrittenRecordsNothingMore) {
  PersonSheet* sheet = present(kim.id);
  sheet->settleButton()->click();
  EXPECT_TRUE(sheet->isWorking());
  EXPECT_FALSE(sheet->settleButton()->isEnabled());
  sheet->settleButton()->click();
  waitFor(sheet->settleUp());
  ASSERT_TRUE(closed());
  EXPECT_EQ(transactions(), 1);
  waitFor(s.store.reload());
  // The amount was left as proposed, the full 25.00, so the one transfer brings Kim to zero.
  EXPECT_EQ(personTotal(kim, "EUR"), money(0, "EUR"));
}

// Lee has nothing owed and the user has no account in pounds, so both fields are lacking. Only one
// is marked at a time, the amount before the account.
TEST_F(PersonSheetTest, ARefusedSettlementMarksTheAmountThenTheAccountAndWritesNothing) {
  PersonSheet* sheet = present(lee.id);
  EXPECT_EQ(standingTexts(*sheet), (std::vector<QString>{"Settled up 0 GBP"}));
  EXPECT_EQ(sheet->amountField()->text(), QString());
  EXPECT_TRUE(sheet->theyPaid());
  EXPECT_EQ(sheet->account(), std::nullopt);
  EXPECT_EQ(sheet->accountPicker()->currentText(), QStringLiteral("Select"));

  waitFor(sheet->settleUp());
  ASSERT_TRUE(sheet->missing());
  EXPECT_EQ(sheet->missing()->field, Field::amount);
  EXPECT_TRUE(sheet->amountNote()->isVisibleTo(sheet));
  EXPECT_EQ(sheet->amountNote()->message(), QStringLiteral("Type the amount, above zero."));
  // Focus may arrive only after events have been processed, hence the wait.
  EXPECT_TRUE(spinUntil([&] { return sheet->amountField()->hasFocus(); }));
  EXPECT_EQ(feedback.played.size(), 1u);

  type(sheet, "5");
  // Typing alone takes the note away, before the next attempt.
  EXPECT_FALSE(sheet->amountNote()->isVisibleTo(sheet));
  waitFor(sheet->settleUp());
  EXPECT_EQ(
      sheet->missing(),
      (MissingField<Field>{Field::account, "There is no account of yours in this currency.", 2}));
  EXPECT_TRUE(sheet->accountNote()->isVisibleTo(sheet));
  EXPECT_FALSE(sheet->amountNote()->isVisibleTo(sheet));
  EXPECT_EQ(feedback.played.size(), 2u);
  EXPECT_FALSE(host.isNull());
  EXPECT_EQ(transactions(), 0);
}

// Goes through both outcomes for one person: refused while 25.00 is owed, then accepted after
// settling in full.
TEST_F(PersonSheetTest, RemovingIsRefusedWhileMoneyIsOwedAndClosesOnceSettled) {
  PersonSheet* sheet = present(kim.id);
  sheet->removeButton()->click();
  ASSERT_NE(sheet->removeConfirmation(), nullptr);
  EXPECT_EQ(sheet->removeConfirmation()->title(), QStringLiteral("Remove this person?"));
  EXPECT_EQ(sheet->removeConfirmation()->message(),
            QStringLiteral("Their past shared expenses stay as they are."));
  EXPECT_EQ(sheet->removeConfirmation()->deleteButton()->text(), QStringLiteral("Remove"));
  sheet->removeConfirmation()->deleteButton()->click();
  // The refusal comes from the store when the write is attempted, not from the button, so the
  // confirmation opens as usual and the failure shows up later.
  EXPECT_TRUE(spinUntil([&] { return s.store.writeFailure().has_value(); }));
  EXPECT_EQ(s.store.writeFailure(), "Settle up first: money is still owed.");
  // The removal has to be over before the same sheet is used to settle up.
  EXPECT_TRUE(spinUntil([&] { return !sheet->isRemovalRunning(); }));
  EXPECT_FALSE(host.isNull());
  // Cleared by hand, since the check after the second removal expects no failure and would
  // otherwise find this one.
  s.store.writesArea().setWriteFailure(std::nullopt);

  // Settled in full, the person goes; their history stays, archived.
  sheet->settleButton()->click();
  ASSERT_TRUE(closed());
  waitFor(s.store.reload());
  sheet = present(kim.id);
  EXPECT_EQ(standingTexts(*sheet), (std::vector<QString>{"Settled up 0 EUR"}));
  sheet->askToRemove();
  ASSERT_NE(sheet->removeConfirmation(), nullptr);
  sheet->removeConfirmation()->deleteButton()->click();
  ASSERT_TRUE(closed());
  EXPECT_FALSE(s.store.writeFailure());
  waitFor(s.store.reload());
  EXPECT_EQ(s.store.sharing().sharedPerson(kim.id), std::nullopt);
  ASSERT_EQ(s.store.sharing().archivedPeople().size(), 1u);
  EXPECT_EQ(s.store.sharing().archivedPeople()[0].id, kim.id);
}

// The person vanishes underneath an open sheet. The form and its buttons are gone after the
// reload, so the operations are called directly and must each do nothing and report no failure,
// while the Done button keeps working.
TEST_F(PersonSheetTest, APersonRemovedElsewhereLeavesAnEmptySheetThatStillCloses) {
  PersonSheet* sheet = present(lee.id);
  type(sheet, "3");
  const std::optional<StoreSharing::SharedPerson> person = s.store.sharing().sharedPerson(lee.id);
  ASSERT_TRUE(person);
  // Allowed because Lee's balance is zero; a person with money owed would be refused.
  ASSERT_TRUE(waitFor(s.store.sharing().removePerson(person->balances.front())));
  waitFor(s.store.reload());

  EXPECT_EQ(sheet->person(), std::nullopt);
  EXPECT_EQ(sheet->stack()->title(), QString());
  EXPECT_TRUE(sheet->form()->sections().empty());
  EXPECT_TRUE(sheet->standingRows().empty());
  EXPECT_EQ(sheet->settleButton(), nullptr);
  EXPECT_EQ(sheet->amount(), "3");
  waitFor(sheet->settleUp());
  waitFor(sheet->remove());
  EXPECT_EQ(sheet->rename(), nullptr);
  EXPECT_EQ(transactions(), 0);
  EXPECT_FALSE(s.store.writeFailure());
  sheet->doneButton()->click();
  EXPECT_TRUE(closed());
}

// The transfer is written behind the sheet's back: Kim's 2500 less 3500 leaves -1000. The standing
// row has to follow, while the amount stays "4" instead of turning into a fresh proposal of
// "10.00".
TEST_F(PersonSheetTest, ANewStandingShowsAfterAReloadWithoutTouchingWhatWasTyped) {
  PersonSheet* sheet = present(kim.id);
  type(sheet, "4");
  sheet->youPaidChoice()->click();
  s.space.write([&](Connection& db) {
    testing::seedTransaction(db, testing::makeTransfer(kim.id, checking.id, 3500, {2026, 3, 1}));
  });
  waitFor(s.store.reload());
  EXPECT_EQ(standingTexts(*sheet), (std::vector<QString>{"You owe them 1000 EUR"}));
  EXPECT_EQ(sheet->amountField()->text(), QStringLiteral("4"));
  EXPECT_FALSE(sheet->theyPaid());
  EXPECT_EQ(sheet->account(), firstOffered("EUR"));
}

TEST_F(PersonSheetTest, RenamingOpensTheNameSheetOnTheFirstAccountAndTheTitleFollows) {
  PersonSheet* sheet = present(anasDollars.id);
  // Ctrl+R, as the button does.
  host->activateWindow();
  // A shortcut is delivered only in an active window, so the key press has to wait for activation.
  ASSERT_TRUE(QTest::qWaitForWindowActive(host));
  sheet->amountField()->setFocus();
  QTest::keyClick(sheet->amountField(), Qt::Key_R, Qt::ControlModifier);
  ASSERT_NE(sheet->nameSheet(), nullptr);
  EXPECT_EQ(sheet->renameButton()->accessibleName(), QStringLiteral("Rename"));
  // Asking again while the name sheet is open gives back the same one, not a second.
  EXPECT_EQ(sheet->rename(), sheet->nameSheet());
  auto* names = qobject_cast<PersonNameSheet*>(sheet->nameSheet()->content());
  ASSERT_NE(names, nullptr);
  ASSERT_TRUE(names->person());
  // The sheet was opened on the dollar account, yet the name sheet gets the person's first
  // account, the euro one.
  EXPECT_EQ(names->person()->id, ana.id);
  EXPECT_EQ(names->nameField()->text(), QStringLiteral("Ana"));
  // The blanks around the name are dropped on saving, as the title below shows.
  names->nameField()->setText(QStringLiteral("  Ana María "));
  waitFor(names->save());
  EXPECT_TRUE(spinUntil([&] { return sheet->nameSheet() == nullptr; }));
  EXPECT_FALSE(host.isNull());

  waitFor(s.store.reload());
  EXPECT_EQ(sheet->stack()->title(), QStringLiteral("Ana María"));
  // Both rows still stand under the new name, so the rename reached each account and did not split
  // the person in two.
  EXPECT_EQ(standingTexts(*sheet),
            (std::vector<QString>{"Settled up 0 EUR", "You owe them 1240 USD"}));
}

TEST_F(PersonSheetTest, SeeTheirTransactionsClosesAndShowsTheLedgerOfTheirAccounts) {
  Navigator navigator;
  PersonSheet* sheet = present(ana.id, &navigator);
  ASSERT_NE(sheet->transactionsButton(), nullptr);
  EXPECT_EQ(sheet->transactionsButton()->accessibleName(),
            QStringLiteral("See their transactions"));
  sheet->transactionsButton()->click();
  ASSERT_TRUE(closed());
  EXPECT_EQ(navigator.destination(), Destination::transactions);
  TransactionFilter expected;
  // Both of Ana's accounts are in the filter although the sheet was opened on just one of them.
  expected.accountIDs = {ana.id, anasDollars.id};
  EXPECT_EQ(navigator.pendingFilter(), expected);
}

// Tells two failures apart, both returning false: a store without a space stays silent, while a
// refused settlement leaves a message in writeFailure().
TEST(PersonSettleUp, WithoutASpaceNothingIsWrittenOrShownAndARefusalIsReported) {
  publishLanguage(AppLanguage::english);
  CofferStore closed(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt,
                     nullptr);
  EXPECT_FALSE(waitFor(closed.sharing().settleUp(Uuid::random(), Uuid::random(), money(100, "EUR"),
                                                 true, {2026, 3, 15})));
  EXPECT_FALSE(closed.writeFailure());

  StoreSpace s;
  const Account kim = testing::makeAccount("Kim", "EUR", AccountType::person);
  const Account ana = testing::makeAccount("Ana", "EUR", AccountType::person);
  s.space.write([&](Connection& db) {
    testing::seedAccount(db, kim);
    testing::seedAccount(db, ana);
  });
  // The second id should be one of the user's own accounts; Ana's is a person's account, so the
  // transfer is refused before a row is written.
  EXPECT_FALSE(
      waitFor(s.store.sharing().settleUp(kim.id, ana.id, money(100, "EUR"), true, {2026, 3, 15})));
  EXPECT_EQ(s.store.writeFailure(),
            "A person cannot pay from your side: choose one of your accounts.");
  EXPECT_EQ(s.space.count("SELECT COUNT(*) FROM ledgerTransaction"), 0);
}

}  // namespace
}  // namespace person_sheet_test
}  // namespace coffer
