/*
 * Checks the rules behind settling up with a person, mostly as plain function calls without a
 * sheet or a database. The helpers build balances in minor units, and the tests follow a
 * settlement in order: the opening currency, amount and direction, the accounts on offer, the
 * reset when the currency changes, and the check that yields either a settlement or the missing
 * field. Only the test of offered accounts reads the store, whose balances it sets directly.
 */
#include "app/sharing/person_settling.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/dates/clock.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace person_settling_test {
namespace {

using Field = PersonSettling::Field;

// The amount is in the currency's smallest unit: 2500 is 25.00 in EUR, while 1000 in JPY is 1000.
Money money(std::int64_t minor, const char* currency) {
  return Money(minor, CurrencyCode(currency));
}

// Both amounts of the balance get the same value, so these tests cannot tell which of the two the
// code reads.
AccountBalance balanceOf(const Account& account, std::int64_t minor) {
  return {account, money(minor, account.currency.code().c_str()),
          money(minor, account.currency.code().c_str())};
}

AccountBalance personBalance(const std::string& name, std::int64_t minor, const char* currency) {
  return balanceOf(testing::makeAccount(name, currency, AccountType::person), minor);
}

// Needs at least one balance, since front() on an empty vector is undefined. Braced initialisers
// run left to right, so the name is read before the vector is moved away.
StoreSharing::SharedPerson personOf(std::vector<AccountBalance> balances) {
  return {balances.front().account.name, std::move(balances)};
}

class PersonSettlingTest : public ::testing::Test {
 protected:
  void SetUp() override { publishLanguage(AppLanguage::english); }

  CofferStore store{std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr};
};

TEST_F(PersonSettlingTest, OpensOnTheFirstCurrencyNotSettledWithItsMagnitudeAndDirection) {
  // In the expected start, true goes with a positive balance, where the person owes the user, and
  // also with a zero one. The text never carries a sign: -1240 gives "12.40" and false.
  struct Case {
    const char* name;
    std::vector<AccountBalance> balances;
    PersonSettling::Start start;
  };
  const Case cases[] = {
      {"owes the user", {personBalance("Ana", 2500, "EUR")}, {CurrencyCode::eur(), "25.00", true}},
      {"is owed", {personBalance("Ana", -1240, "EUR")}, {CurrencyCode::eur(), "12.40", false}},
      {"settled", {personBalance("Ana", 0, "GBP")}, {CurrencyCode("GBP"), "", true}},
      {"first currency settled, second not",
       {personBalance("Ana", 0, "EUR"), personBalance("Ana", -700, "USD")},
       {CurrencyCode::usd(), "7.00", false}},
      // Two accounts of one currency count together: +10.00 and -4.00.
      {"one currency over two accounts",
       {personBalance("Ana", 1000, "EUR"), personBalance("Ana", -400, "EUR")},
       {CurrencyCode::eur(), "6.00", true}},
      {"no decimals", {personBalance("Ana", -1000, "JPY")}, {CurrencyCode("JPY"), "1000", false}},
  };
  for (const Case& c : cases) {
    // CHF is the fallback and appears in no case, so a result in CHF would mean the person's own
    // balances were ignored. Even a fully settled person opens on their own currency, GBP, with an
    // empty amount.
    EXPECT_EQ(PersonSettling::starting(personOf(c.balances), CurrencyCode("CHF"), "en"), c.start)
        << c.name;
  }
  EXPECT_EQ(PersonSettling::starting(std::nullopt, CurrencyCode("CHF"), "en"),
            (PersonSettling::Start{CurrencyCode("CHF"), "", true}));
  // The sign is dropped, the decimal separator follows the language and thousands are not grouped.
  // Zero gives an empty text, the same as having no amount at all.
  EXPECT_EQ(PersonSettling::magnitudeText(money(-123456, "EUR"), "es"), "1234,56");
  EXPECT_EQ(PersonSettling::magnitudeText(money(0, "EUR"), "en"), "");
  EXPECT_EQ(PersonSettling::magnitudeText(std::nullopt, "en"), "");
}

TEST_F(PersonSettlingTest, OnlyTheUsersBudgetableAndLiabilityAccountsInTheCurrencyAreOffered) {
  const Account checking = testing::makeAccount("Everyday");
  const Account card = testing::makeAccount("Card", "EUR", AccountType::creditCard);
  const Account dollars = testing::makeAccount("Travel", "USD");
  const Account broker = testing::makeAccount("Broker", "EUR", AccountType::investment);
  const Account house = testing::makeAccount("House", "EUR", AccountType::asset);
  const Account ana = testing::makeAccount("Ana", "EUR", AccountType::person);
  // The order is deliberately mixed: the result must keep the card before the everyday account, as
  // in the balances. Investment, asset and person accounts drop out even though they are in euros.
  store.accountsArea().setBalances({balanceOf(card, 0), balanceOf(broker, 0), balanceOf(dollars, 0),
                                    balanceOf(house, 0), balanceOf(checking, 0),
                                    balanceOf(ana, 0)});

  const std::vector<Account> euros = PersonSettling::settleAccounts(store, CurrencyCode::eur());
  EXPECT_EQ(euros, (std::vector<Account>{card, checking}));
  EXPECT_EQ(PersonSettling::settleAccounts(store, CurrencyCode::usd()),
            std::vector<Account>{dollars});
  EXPECT_TRUE(PersonSettling::settleAccounts(store, CurrencyCode("GBP")).empty());
}

TEST_F(PersonSettlingTest, ACurrencyPickedResetsAmountDirectionAndAccountFromItsBalance) {
  const StoreSharing::SharedPerson ana =
      personOf({personBalance("Ana", 2500, "EUR"), personBalance("Ana", -1240, "USD")});
  const Account travel = testing::makeAccount("Travel", "USD");
  const Account spare = testing::makeAccount("Spare", "USD");

  // The first account on offer is preselected, so the order of the list matters. A currency the
  // person has no balance in gives an empty amount and true, and an empty list leaves the account
  // unset.
  EXPECT_EQ(PersonSettling::afterCurrencyChange(ana, CurrencyCode::usd(), {travel, spare}, "en"),
            (PersonSettling::CurrencyChange{"12.40", false, travel.id}));
  EXPECT_EQ(PersonSettling::afterCurrencyChange(ana, CurrencyCode::eur(), {}, "en"),
            (PersonSettling::CurrencyChange{"25.00", true, std::nullopt}));
  EXPECT_EQ(PersonSettling::afterCurrencyChange(ana, CurrencyCode("GBP"), {}, "en"),
            (PersonSettling::CurrencyChange{"", true, std::nullopt}));
  // With no person there is no balance to start from, but an account is still chosen.
  EXPECT_EQ(PersonSettling::afterCurrencyChange(std::nullopt, CurrencyCode::usd(), {travel}, "en"),
            (PersonSettling::CurrencyChange{"", true, travel.id}));
}

TEST_F(PersonSettlingTest, SettleUpRefusesAnAmountNotAboveZeroThenAMissingAccount) {
  const Account checking = testing::makeAccount("Everyday");
  const Account card = testing::makeAccount("Card");
  const std::vector<Account> offered{checking, card};
  const char* amountSentence = "Type the amount, above zero.";

  std::optional<MissingField<Field>> missing;
  // The separator is '.', so "0,00" is refused here, as is "12.345", which has more decimals than
  // the euro's two. Each refusal is passed into the next call, so press climbs from 1 to 8 over
  // the eight texts, which tells repeated refusals of the same field apart.
  for (const char* typed : {"", "  ", "0", "0,00", "-5", "12.345", "abc", "1.2.3"}) {
    const auto checked =
        PersonSettling::check(typed, CurrencyCode::eur(), checking.id, offered, missing, '.');
    const auto* refused = std::get_if<MissingField<Field>>(&checked);
    ASSERT_NE(refused, nullptr) << typed;
    EXPECT_EQ(refused->field, Field::amount) << typed;
    EXPECT_EQ(refused->message, amountSentence) << typed;
    EXPECT_EQ(refused->press, missing ? missing->press + 1 : 1) << typed;
    EXPECT_EQ(PersonSettling::stillMissing(typed, CurrencyCode::eur(), offered, '.'), Field::amount)
        << typed;
    missing = *refused;
  }

  // The amount is valid now, so the empty list is what gets refused. The count carries on across
  // fields: after eight refused amounts this is press 9.
  const auto noAccount =
      PersonSettling::check("10", CurrencyCode::eur(), std::nullopt, {}, missing, '.');
  EXPECT_EQ(std::get<MissingField<Field>>(noAccount),
            (MissingField<Field>{Field::account, "There is no account of yours in this currency.",
                                 missing->press + 1}));
  EXPECT_EQ(PersonSettling::stillMissing("10", CurrencyCode::eur(), {}, '.'), Field::account);
  EXPECT_EQ(PersonSettling::stillMissing("10", CurrencyCode::eur(), offered, '.'), std::nullopt);

  // The chosen account, else the first on offer; the separator is the
  // interface's.
  EXPECT_EQ(std::get<PersonSettling::Settlement>(PersonSettling::check(
                "10,5", CurrencyCode::eur(), card.id, offered, std::nullopt, ',')),
            (PersonSettling::Settlement{card.id, money(1050, "EUR")}));
  // One cent is the smallest euro amount accepted, and with no account chosen the first on offer
  // is used.
  EXPECT_EQ(std::get<PersonSettling::Settlement>(PersonSettling::check(
                "0.01", CurrencyCode::eur(), std::nullopt, offered, std::nullopt, '.')),
            (PersonSettling::Settlement{checking.id, money(1, "EUR")}));
  // The offered accounts are in euros, yet the yen amount settles on the first: check() does not
  // compare currencies, so callers must pass a list already filtered, as settleAccounts() returns
  // it. Yen has no decimals, so "1000" is 1000 units and not 100000.
  EXPECT_EQ(std::get<PersonSettling::Settlement>(PersonSettling::check(
                "1000", CurrencyCode("JPY"), std::nullopt, offered, std::nullopt, '.')),
            (PersonSettling::Settlement{checking.id, money(1000, "JPY")}));
}

TEST_F(PersonSettlingTest, TheLedgerFilterTakesEveryAccountOfThePersonForAllTime) {
  const StoreSharing::SharedPerson ana =
      personOf({personBalance("Ana", 2500, "EUR"), personBalance("Ana", -1240, "USD")});
  TransactionFilter expected;
  // Only the accounts are set; comparing whole filters shows that nothing else narrows the result,
  // and that a new filter already spans all time.
  expected.accountIDs = {ana.balances[0].account.id, ana.balances[1].account.id};
  const TransactionFilter filter = PersonSettling::transactionsFilter(ana);
  EXPECT_EQ(filter, expected);
  EXPECT_EQ(filter.dates, DateWindow::allTime());

  // One account stands for the whole person: the first balance in the list, or nothing when there
  // is no person.
  EXPECT_EQ(PersonSettling::removalTarget(ana), ana.balances.front());
  EXPECT_EQ(PersonSettling::removalTarget(std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace person_settling_test
}  // namespace coffer
