/*
 * Checks the draft behind the account form without any widget: texts and choices go in through the
 * setters, and problem(), cardTerms() and makeAccount() give back a message, the terms or a whole
 * Account. Tables of cases drive the validation and the reading of amounts, while the other tests
 * compare complete Account values so that a lost or altered field shows. The fixture fixes an
 * English interface, and a test opens a scope of its own where it needs another language or
 * locale. The first test alone writes to a store; the rest work on drafts in memory.
 */
#include "app/accounts/account_draft.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
#include "core/tests/support/interface_scope.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace account_draft_test {
namespace {

using coffer::testing::InterfaceScope;
using coffer::testing::StoreSpace;
using coffer::testing::waitFor;
using Field = AccountDraft::Field;
using Observed = AccountDraft::Observed;
using Problem = AccountDraft::Problem;

// Takes minor units: eur(1250) is 12.50 euros.
Money eur(std::int64_t minor) { return {minor, CurrencyCode::eur()}; }

// A saved account's draft.
std::unique_ptr<AccountDraft> savedDraft() {
  // The first draft only builds an account; the draft returned is made from that account and so
  // has a saved state to compare edits with. Nothing is written to a store, and `false` says that
  // the account has no history.
  AccountDraft draft({2026, 3, 15}, "EUR", 0);
  draft.setName("Wallet");
  return std::make_unique<AccountDraft>(draft.makeAccount(), false);
}

class AccountDrafts : public ::testing::Test {
 protected:
  // The messages and amount texts compared below depend on language and locale, so they must not
  // come from the machine. As a member the scope lasts for the whole test, and one opened inside a
  // test lies within it.
  InterfaceScope scope{"en_US", AppLanguage::english};
};

TEST_F(AccountDrafts, ANewDraftTakesTheSpacesBaseCurrencyTodayAndTheNextPlace) {
  StoreSpace s({2026, 3, 15});
  s.space.write([&](Connection& db) {
    coffer::testing::seedAccount(db, coffer::testing::makeAccount("Checking"));
    coffer::testing::seedAccount(db, coffer::testing::makeAccount("Savings"));
  });
  // US dollars differ from the EUR that a draft falls back to without a space, so the currency
  // check below proves that the base currency was read.
  const AppEnvironment dollars(s.space.database, CurrencyCode::usd(), true, std::nullopt);
  s.store.setEnvironment(dollars);
  // The new draft takes its place from the store, so the two seeded accounts have to be loaded
  // before it is made; otherwise it could not come out as 2.
  waitFor(s.store.loadAccounts(dollars));

  const auto draft = newAccountDraft(s.store);
  EXPECT_FALSE(draft->isEditing());
  EXPECT_FALSE(draft->hasHistory());
  EXPECT_FALSE(draft->saved());
  EXPECT_EQ(draft->currencyCode(), "USD");
  EXPECT_EQ(draft->openingDate(), (CalendarDate{2026, 3, 15}));
  EXPECT_EQ(draft->sortOrder(), 2);
  EXPECT_EQ(draft->type(), AccountType::checking);
  EXPECT_EQ(draft->openingText(), "0");
  // Two drafts made from the same store state, with nothing saved between them, must still differ
  // in id.
  EXPECT_NE(newAccountDraft(s.store)->id(), draft->id());

  // A name is all a new account needs; it is saved in one write.
  draft->setName("  Travel card ");
  EXPECT_EQ(draft->problem(), std::nullopt);
  EXPECT_EQ(draft->cardTerms(), std::nullopt);
  const Account built = draft->makeAccount();
  EXPECT_EQ(built.name, "Travel card");
  EXPECT_EQ(built.openingBalance, Money(0, CurrencyCode::usd()));
  EXPECT_FALSE(built.cardTerms);
  EXPECT_TRUE(waitFor(s.store.saveAccount(built)));
  const auto stored = s.environment.accounts->accounts(true);
  // Stops the test on a wrong count, since back() on an empty list is undefined.
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored.back(), built);

  // A store without a space still gives a usable draft: EUR, place 0 and the date of the store's
  // own clock. The clock is set to another year than the first store's, so a date taken from
  // elsewhere would show.
  CofferStore closed(std::make_shared<FixedClock>(CalendarDate{2025, 1, 2}), std::nullopt, nullptr);
  const auto withoutSpace = newAccountDraft(closed);
  EXPECT_EQ(withoutSpace->currencyCode(), "EUR");
  EXPECT_EQ(withoutSpace->sortOrder(), 0);
  EXPECT_EQ(withoutSpace->openingDate(), (CalendarDate{2025, 1, 2}));
}

TEST_F(AccountDrafts, TheFirstProblemIsReportedAtItsField) {
  struct Case {
    const char* what;
    // Applied to a draft that is valid before it: a credit card named "Card" with nothing else
    // filled in. The problem found therefore comes from this change alone.
    std::function<void(AccountDraft&)> change;
    std::optional<Problem> problem;
  };
  const auto card = [](const char* message) { return Problem{Field::card, message}; };
  const Case cases[] = {
      {"a name only", [](AccountDraft&) {}, std::nullopt},
      {"a blank name", [](AccountDraft& d) { d.setName(" \t "); },
       Problem{Field::name, "Give the account a name."}},
      // The saved name drops line breaks, so they are no name either.
      {"a name of a line break", [](AccountDraft& d) { d.setName("\n"); },
       Problem{Field::name, "Give the account a name."}},
      {"an empty opening balance", [](AccountDraft& d) { d.setOpeningText(""); },
       Problem{Field::opening, "That opening balance could not be read."}},
      {"an ambiguous opening balance", [](AccountDraft& d) { d.setOpeningText("1,234"); },
       Problem{Field::opening, "That opening balance could not be read."}},
      {"no name and a bad limit",
       [](AccountDraft& d) {
         // Two faults in two fields: the name is reported and the limit is not, which fixes that
         // the name is checked before the card terms.
         d.setName("");
         d.setCreditLimitText("lots");
       },
       Problem{Field::name, "Give the account a name."}},
      {"a limit of letters with a bad day",
       [](AccountDraft& d) {
         // Both faults are in the card terms. Day 40 is beyond 31, yet the unreadable limit is
         // reported, so the amount texts come before the days.
         d.setCreditLimitText("lots");
         d.setStatementDay(40);
       },
       card("That credit limit could not be read.")},
      {"a limit of spaces", [](AccountDraft& d) { d.setCreditLimitText("  "); },
       card("That credit limit could not be read.")},
      {"a minimum of spaces", [](AccountDraft& d) { d.setMinimumPaymentText(" "); },
       card("That minimum payment could not be read.")},
      {"a statement day out of range", [](AccountDraft& d) { d.setStatementDay(32); },
       card("Pick a day between 1 and 31.")},
      {"a due day out of range", [](AccountDraft& d) { d.setPaymentDueDay(-1); },
       card("Pick a day between 1 and 31.")},
      {"a zero limit", [](AccountDraft& d) { d.setCreditLimitText("0"); },
       card("A credit limit has to be above zero.")},
      {"a negative limit", [](AccountDraft& d) { d.setCreditLimitText("-100"); },
       card("A credit limit has to be above zero.")},
      {"a negative minimum", [](AccountDraft& d) { d.setMinimumPaymentText("-5"); },
       card("A minimum payment cannot be negative.")},
      {"a valid statement day", [](AccountDraft& d) { d.setStatementDay(31); }, std::nullopt},
  };
  for (const auto& c : cases) {
    AccountDraft draft({2026, 3, 15}, "EUR", 0);
    draft.setName("Card");
    // Has to be a credit card before the change is applied, because the card fields are checked
    // under this type only.
    draft.setType(AccountType::creditCard);
    c.change(draft);
    EXPECT_EQ(draft.problem(), c.problem) << c.what;
    // makeAccount() reads the opening text itself and throws on what it cannot read, such as
    // "1,234", which may mean 1234 or 1.234. A caller therefore asks problem() first.
    if (c.problem && c.problem->field == Field::opening) {
      EXPECT_THROW(draft.makeAccount(), MoneyError) << c.what;
    }
    // Under any other type the card fields are neither checked nor saved;
    // the other checks stand.
    draft.setType(AccountType::checking);
    // Example: the limit "lots" with day 40 leaves no problem once the type is checking, while the
    // blank name with the limit "lots" still reports the name.
    const bool onCard = c.problem && c.problem->field == Field::card;
    EXPECT_EQ(draft.problem(), onCard ? std::nullopt : c.problem) << c.what;
    if (!draft.problem()) {
      EXPECT_FALSE(draft.makeAccount().cardTerms) << c.what;
    }
  }

  // The message is worded in the language in force, here Spanish. The draft below never gets a
  // name, so the missing name is its first problem.
  InterfaceScope spanish("es_ES", AppLanguage::spanish);
  AccountDraft draft({2026, 3, 15}, "EUR", 0);
  EXPECT_EQ(draft.problem(), (Problem{Field::name, "Ponle un nombre a la cuenta."}));
}

TEST_F(AccountDrafts, TypedAmountsReadInTheDraftsCurrencyRoundingHalfToEven) {
  struct Case {
    const char* text;
    const char* currency;
    // In minor units of the row's currency; empty where the text has to be refused.
    std::optional<std::int64_t> minor;
  };
  // Halves go to the even neighbour: 0.125 is 12.5 cents and becomes 12, 0.135 is 13.5 and becomes
  // 14. One mark followed by exactly three digits, as in 12.345, could group thousands or start
  // decimals and is refused, but 0.125 cannot be a group and 12.3456 has four digits. The currency
  // sets the scale: 1500 yen stay 1500, as the yen has no minor unit, and 1.5 Kuwaiti dinars are
  // 1500, as the dinar has three decimals.
  const Case cases[] = {
      {"12,50", "EUR", 1250},
      {"12.50", "eur", 1250},
      {"€ 12,50", "EUR", 1250},
      {"1.234,50", "EUR", 123450},
      {"(12.50)", "EUR", -1250},
      {"-12.50", "EUR", -1250},
      {"12.50-", "EUR", -1250},
      {"0.125", "EUR", 12},
      {"0.135", "EUR", 14},
      {"12.3456", "EUR", 1235},
      {"12.345", "EUR", std::nullopt},
      {"1.234", "EUR", std::nullopt},
      {"12a", "EUR", std::nullopt},
      {"1500", "JPY", 1500},
      {"1.5", "KWD", 1500},
  };
  for (const auto& c : cases) {
    AccountDraft draft({2026, 3, 15}, c.currency, 0);
    draft.setName("Card");
    draft.setOpeningText(c.text);
    // The same text goes into both amount fields, so the opening balance and the limit are held to
    // one way of reading.
    draft.setCreditLimitText(c.text);
    if (!c.minor) {
      // An unreadable text fails differently in the two places: makeAccount() throws, while
      // cardTerms() quietly gives no terms.
      EXPECT_THROW(draft.makeAccount(), MoneyError) << c.text;
      EXPECT_EQ(draft.cardTerms(), std::nullopt) << c.text;
      continue;
    }
    const CurrencyCode currency(c.currency);
    const Account account = draft.makeAccount();
    EXPECT_EQ(account.currency.code(), currency.code()) << c.text;
    EXPECT_EQ(account.openingBalance, Money(*c.minor, currency)) << c.text;
    // cardTerms() reads the limit whatever its sign, so "(12.50)" gives a limit of -1250 here.
    // Refusing a limit that is not above zero is left to problem().
    EXPECT_EQ(draft.cardTerms()->creditLimit, Money(*c.minor, currency)) << c.text;
  }
}

TEST_F(AccountDrafts, TermsAreSavedOnlyForACreditCardAndSurviveATypeChangeInTheDraft) {
  AccountDraft draft({2026, 3, 15}, "eur", 4);
  draft.setName(" Visa\n");
  draft.setType(AccountType::creditCard);
  draft.setCreditLimitText("1500");
  draft.setStatementDay(25);
  draft.setPaymentDueDay(5);
  draft.setGroupName("  ");
  draft.setNotes(" \n");
  draft.setColorIndex(3);
  draft.setArchived(true);
  draft.setOpeningText("-12,50");
  // Leaves the credit card type after the terms were typed, to show that the draft keeps them.
  draft.setType(AccountType::checking);

  const CreditCardTerms terms{eur(150000), 25, 5, std::nullopt};
  // cardTerms() does not look at the type; makeAccount() does and leaves the terms out for a
  // checking account. Going back to credit card brings them back without typing.
  EXPECT_EQ(draft.cardTerms(), terms);
  EXPECT_FALSE(draft.makeAccount().cardTerms);
  draft.setType(AccountType::creditCard);
  // Compares the whole account: " Visa\n" loses its space and line break, and a group or notes of
  // blanks become no value instead of an empty text.
  EXPECT_EQ(draft.makeAccount(), (Account{.id = draft.id(),
                                          .name = "Visa",
                                          .type = AccountType::creditCard,
                                          .currency = CurrencyCode::eur(),
                                          .openingBalance = eur(-1250),
                                          .openingDate = {2026, 3, 15},
                                          .colorIndex = 3,
                                          .sortOrder = 4,
                                          .isArchived = true,
                                          .notes = std::nullopt,
                                          .groupName = std::nullopt,
                                          .cardTerms = terms}));

  draft.setGroupName(" Travel ");
  draft.setNotes("Joint\naccount ");
  draft.setCreditLimitText("");
  // Day 0 stands for no day. With the limit emptied as well nothing is left, and the result is no
  // terms at all rather than terms with empty fields.
  draft.setStatementDay(0);
  draft.setPaymentDueDay(0);
  EXPECT_EQ(draft.cardTerms(), std::nullopt);
  const Account plain = draft.makeAccount();
  EXPECT_EQ(plain.groupName, "Travel");
  // Notes are trimmed at the ends only; the line break inside them stays.
  EXPECT_EQ(plain.notes, "Joint\naccount");
  EXPECT_FALSE(plain.cardTerms);
}

TEST_F(AccountDrafts, ASavedAccountShowsItsAmountsInTheInterfaceLocale) {
  // On a Spanish system in English the fields take the English point.
  InterfaceScope englishOnSpanish("es_ES", AppLanguage::english);
  Account card = coffer::testing::makeAccount("Visa", "EUR", AccountType::creditCard);
  card.openingBalance = eur(-1250);
  card.openingDate = {2024, 2, 29};
  card.colorIndex = 7;
  card.sortOrder = 9;
  card.isArchived = true;
  card.notes = "Joint";
  // The negative minimum is a value that problem() reports, and the due day is absent. The draft
  // must still show both as they are, "-25.00" and 0, and build them back unchanged.
  card.cardTerms = CreditCardTerms{eur(200000), 3, std::nullopt, eur(-2500)};

  const AccountDraft draft(card, true);
  EXPECT_TRUE(draft.isEditing());
  EXPECT_TRUE(draft.hasHistory());
  EXPECT_EQ(draft.saved(), card);
  EXPECT_EQ(draft.id(), card.id);
  EXPECT_EQ(draft.name(), "Visa");
  EXPECT_EQ(draft.type(), AccountType::creditCard);
  EXPECT_EQ(draft.currencyCode(), "EUR");
  EXPECT_EQ(draft.openingText(), "-12.50");
  EXPECT_EQ(draft.openingDate(), card.openingDate);
  EXPECT_EQ(draft.colorIndex(), 7);
  EXPECT_EQ(draft.sortOrder(), 9);
  EXPECT_TRUE(draft.isArchived());
  EXPECT_EQ(draft.groupName(), "");
  EXPECT_EQ(draft.notes(), "Joint");
  // Shown without a thousands mark, so 200000 cents become "2000.00".
  EXPECT_EQ(draft.creditLimitText(), "2000.00");
  EXPECT_EQ(draft.statementDay(), 3);
  EXPECT_EQ(draft.paymentDueDay(), 0);
  EXPECT_EQ(draft.minimumPaymentText(), "-25.00");
  // Unchanged, it builds the account it was made from.
  EXPECT_EQ(draft.problem(), (Problem{Field::card, "A minimum payment cannot be negative."}));
  EXPECT_EQ(draft.makeAccount(), card);

  Account plain = coffer::testing::makeAccount("Cash", "JPY", AccountType::cash);
  plain.openingBalance = Money(50000, CurrencyCode("JPY"));
  const AccountDraft cash(plain, false);
  // The yen has no decimals, so 50000 minor units show as "50000" with no point.
  EXPECT_EQ(cash.openingText(), "50000");
  EXPECT_EQ(cash.creditLimitText(), "");
  EXPECT_EQ(cash.minimumPaymentText(), "");
  EXPECT_EQ(cash.statementDay(), 0);
  EXPECT_EQ(cash.paymentDueDay(), 0);
  EXPECT_EQ(cash.makeAccount(), plain);
}

TEST_F(AccountDrafts, OnlyARealChangeIsTold) {
  const auto made = savedDraft();
  AccountDraft& draft = *made;
  std::vector<Observed> told;
  QObject::connect(&draft, &AccountDraft::changed, [&](Observed field) { told.push_back(field); });

  draft.setName("Wallet");
  draft.setType(AccountType::builtIn(BuiltInAccountType::checking));
  // A saved balance of zero euros shows as "0.00", so this sets the text that is already there. A
  // new draft would show "0" instead.
  draft.setOpeningText("0.00");
  draft.setStatementDay(0);
  draft.setArchived(false);
  EXPECT_TRUE(told.empty());

  const Uuid customID = Uuid::random();
  draft.setName("Purse");
  draft.setType(AccountType::custom(customID));
  // Repeats the type just set; the list below has a single entry for the two calls, as it has for
  // the repeated minimum payment.
  draft.setType(AccountType::custom(customID));
  draft.setCurrencyCode("usd");
  draft.setOpeningText("5");
  draft.setOpeningDate({2026, 1, 1});
  draft.setColorIndex(2);
  draft.setGroupName("Cash");
  draft.setNotes("n");
  draft.setArchived(true);
  draft.setCreditLimitText("1");
  draft.setStatementDay(1);
  draft.setPaymentDueDay(2);
  draft.setMinimumPaymentText("0");
  draft.setMinimumPaymentText("0");
  // Fifteen calls give thirteen entries in call order. The change of currency tells of the
  // currency alone: the amount texts are not announced as changed with it.
  EXPECT_EQ(told,
            (std::vector<Observed>{
                Observed::name, Observed::type, Observed::currencyCode, Observed::openingText,
                Observed::openingDate, Observed::colorIndex, Observed::groupName, Observed::notes,
                Observed::isArchived, Observed::creditLimitText, Observed::statementDay,
                Observed::paymentDueDay, Observed::minimumPaymentText}));
}

}  // namespace
}  // namespace account_draft_test
}  // namespace coffer
