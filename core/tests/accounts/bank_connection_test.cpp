/*
 * Checks a bank connection's expiry, its linked accounts, its equality and hash, and the rules
 * that refuse a link. The current time is an argument, so the tests work from the fixed instant
 * kNow and not from a clock. linkRefusal holds no store of its own: it asks one callback for an
 * account's currency and another whether a different connection has the account, and Store answers
 * both from memory. Two of the refusal cases break more than one rule, to pin down which is
 * reported.
 */
#include "core/accounts/bank_connection.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <unordered_set>

namespace coffer {
namespace bank_connection_test {
namespace {

using namespace std::chrono_literals;
using Instant = BankConnection::Instant;

const Uuid kConnection = *Uuid::parse("C0000000-0000-4000-8000-000000000001");
const Uuid kChecking = *Uuid::parse("A0000000-0000-4000-8000-000000000001");
const Uuid kSavings = *Uuid::parse("A0000000-0000-4000-8000-000000000002");
const Instant kNow = Instant(1'740'000'000s);

// Leaving out the account makes an unlinked entry: the bank's account is listed, but no account of
// the store stands behind it.
BankAccountLink link(const char* bankAccountID, const char* currency,
                     std::optional<Uuid> account = std::nullopt) {
  return {bankAccountID, std::nullopt, CurrencyCode(currency), std::nullopt, account};
}

BankConnection connection(Instant validUntil, std::vector<BankAccountLink> links = {}) {
  return {kConnection, "Bank",       "ES",         "session",
          validUntil,  std::nullopt, std::nullopt, std::move(links)};
}

TEST(BankConnection, ExpiryAndDaysLeft) {
  struct Case {
    const char* what;
    Instant::duration untilExpiry;
    bool expired;
    std::int64_t daysLeft;
  };
  // Expiry includes the instant itself, so a connection valid until exactly now has expired. Days
  // are whole ones, rounded down: 36 hours give 1, and 23 hours give 0 although the connection has
  // not expired yet. After expiry the count stays at 0, so a year past is not -365.
  const Case cases[] = {
      {"at the instant", 0s, true, 0},
      {"36 hours after", 36h, false, 1},
      {"23 hours after", 23h, false, 0},
      {"one microsecond short of two days", 48h - 1us, false, 1},
      {"one hour before", -1h, true, 0},
      {"a year before", -8760h, true, 0},
      {"90 days after", 90 * 24h, false, 90},
  };
  for (const Case& c : cases) {
    const BankConnection bank = connection(kNow + c.untilExpiry);
    EXPECT_EQ(bank.isExpired(kNow), c.expired) << c.what;
    EXPECT_EQ(bank.daysLeft(kNow), c.daysLeft) << c.what;
  }
  // The whole range of instants apart: no overflow.
  EXPECT_EQ(connection(Instant::max()).daysLeft(Instant::min()), 213'503'982);
}

TEST(BankConnection, LinkedAccountsKeepOrder) {
  const BankConnection bank =
      connection(kNow, {link("b1", "EUR"), link("b2", "EUR", kChecking), link("b3", "EUR")});
  // Links without an account are filtered out, and when none is left the result is an empty list.
  EXPECT_EQ(bank.linkedAccounts(), (std::vector<BankAccountLink>{link("b2", "EUR", kChecking)}));
  EXPECT_TRUE(connection(kNow, {link("b1", "EUR")}).linkedAccounts().empty());
}

TEST(BankConnection, EqualityAndHashCoverEveryField) {
  const BankConnection base = connection(kNow, {link("b1", "EUR", kChecking)});
  BankConnection read = base;
  read.lastReadAt = kNow;
  EXPECT_NE(base, read);
  BankConnection renamed = base;
  renamed.accounts[0].name = "Nómina";
  EXPECT_NE(base, renamed);
  // base goes in twice, and its copies must hash alike to merge. The copies that differ in
  // lastReadAt, or in a name nested inside accounts, stay separate, which leaves 3.
  std::unordered_set<BankConnection> connections{base, read, renamed, base};
  EXPECT_EQ(connections.size(), 3u);
}

// A store of accounts with their currencies and the accounts that links of
// other connections already target.
struct Store {
  std::map<Uuid, std::string> currencies;
  std::set<Uuid> linkedElsewhere;

  // Both callbacks read the store while linkRefusal runs, so a change to linkedElsewhere counts
  // from the next call on. The currency lookup throws for an account the store does not hold.
  std::optional<BankConnectionError> refusal(const BankConnection& bank) const {
    return bank.linkRefusal(
        [&](const Uuid& account) {
          auto it = currencies.find(account);
          if (it == currencies.end()) throw std::out_of_range("unknown account");
          return CurrencyCode::fromStored(it->second);
        },
        [&](const Uuid& account) { return linkedElsewhere.contains(account); });
  }
};

TEST(BankConnection, LinkChecksInStoreOrder) {
  using E = BankConnectionError;
  Store store{{{kChecking, "EUR"}, {kSavings, "USD"}}, {}};

  // b2 has no account, so its currency is compared with nothing. b1 and b3 each match the currency
  // of their account.
  EXPECT_EQ(store.refusal(connection(kNow, {link("b1", "EUR", kChecking), link("b2", "USD"),
                                            link("b3", "USD", kSavings)})),
            std::nullopt);
  // The same account twice in one connection, even in another currency.
  EXPECT_EQ(
      store.refusal(connection(kNow, {link("b1", "EUR", kChecking), link("b2", "USD", kChecking)})),
      E(E::AccountTaken{kChecking}));
  // OtherCurrency carries the account's currency first and the link's second: kChecking holds EUR
  // and the link says USD. In the case above b2 differs in currency too, yet the repeated account
  // is what gets reported.
  EXPECT_EQ(store.refusal(connection(kNow, {link("b1", "USD", kChecking)})),
            E(E::OtherCurrency{CurrencyCode("EUR"), CurrencyCode("USD")}));
  // Compared as stored text; the account's side is reported in upper case.
  const Store lowerCase{{{kSavings, "usd"}}, {}};
  // Both sides read USD in the error although the compared texts differed, so the payload alone
  // does not show why this link was refused.
  EXPECT_EQ(lowerCase.refusal(connection(kNow, {link("b1", "USD", kSavings)})),
            E(E::OtherCurrency{CurrencyCode("USD"), CurrencyCode("USD")}));

  // From here on another connection holds kChecking. The accepted link at the top of the test
  // needs this set to be empty, so the order of the cases matters.
  store.linkedElsewhere.insert(kChecking);
  EXPECT_EQ(store.refusal(connection(kNow, {link("b1", "EUR", kChecking)})),
            E(E::AccountTaken{kChecking}));
  // The currency is checked before the other connections.
  EXPECT_EQ(store.refusal(connection(kNow, {link("b1", "GBP", kChecking)})),
            E(E::OtherCurrency{CurrencyCode("EUR"), CurrencyCode("GBP")}));

  const Uuid missing = *Uuid::parse("A0000000-0000-4000-8000-0000000000FF");
  // An exception from the currency callback passes through linkRefusal and is not turned into a
  // refusal, so callers see an unknown account as a failure of the lookup.
  EXPECT_THROW(store.refusal(connection(kNow, {link("b1", "EUR", missing)})), std::out_of_range);
}

TEST(BankConnectionError, TextsCarryNoPayload) {
  const BankConnectionError e(BankConnectionError::Unknown{kConnection});
  // The text leaves the ID out, so code that needs to know which connection was meant has to read
  // the payload.
  EXPECT_STREQ(e.what(), "unknown bank connection");
  // The same ID under two different cases is unequal: equality looks at the case as well as the
  // payload.
  EXPECT_NE(e, BankConnectionError(BankConnectionError::AccountTaken{kConnection}));
  EXPECT_EQ(BankConnectionError(BankConnectionError::NoCategory{}),
            BankConnectionError(BankConnectionError::NoCategory{}));
}

}  // namespace
}  // namespace bank_connection_test
}  // namespace coffer
