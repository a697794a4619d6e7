/*
 * Checks the ledger's settings, which are kept as text under one key each: base currency, tax
 * rules, tax payments by year and panel layouts. Tests either save through the typed setters and
 * look at the stored text, or store raw text and look at what the getters make of it. Much rests
 * on the base currency, because amounts stored without a currency take it when they are read.
 * Unreadable text counts as nothing stored and is not an error, while invalid values given to a
 * setter are refused.
 */
#include "db/repositories/sql_ledger_settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/ledger/tax_error.h"
#include "db/access/app_database.h"
#include "db/access/stored_time.h"
#include "db/repositories/ledger_setting_values.h"
#include "db/tests/support/cipher_test_support.h"

namespace coffer {
namespace sql_ledger_settings_test {
namespace {

using testing::TempFolder;

// Two distinct times, the second with milliseconds, so that a creation time can be told from an
// update time. The text must parse, as the result is dereferenced at once.
const Timestamp kFirst = *parseStoredTimestamp("2025-01-02 10:00:00.000");
const Timestamp kLater = *parseStoredTimestamp("2025-03-04 11:30:00.250");

Money eur(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }
Money usd(std::int64_t minor) { return Money(minor, CurrencyCode::usd()); }

class SqlLedgerSettingsTest : public ::testing::Test {
 protected:
  TempFolder folder;
  AppDatabase database = AppDatabase::open(folder.file("ledger.sqlite"),
                                           DatabaseKey::fromBytes(testing::keyBytes(61)));
  SqlLedgerSettings settings{database};

  void exec(const std::string& sql) {
    database.writer().write([&](Connection& db) { db.exec(sql); });
  }
  // Writes the text as it stands, past the checks and formatting of the setters, to put older or
  // broken values in place. A key already stored is replaced.
  void store(const std::string& key, const std::string& value) {
    database.writer().write([&](Connection& db) {
      db.prepare(
            "INSERT OR REPLACE INTO ledgerSetting (key, value, createdAt, updatedAt) "
            "VALUES (?, ?, 't', 't')")
          .bindAll(key, value)
          .run();
    });
  }
  // A key without a row gives nullopt, so an absent setting differs from one stored as empty text.
  std::optional<std::string> stored(const std::string& key) {
    return database.writer().read([&](Connection& db) {
      Statement row = db.prepare("SELECT value FROM ledgerSetting WHERE key = ?");
      row.bind(1, key);
      return row.step() ? std::optional(row.text(0)) : std::nullopt;
    });
  }
  // The creation time is a parameter because it decides which account counts as the first when no
  // base currency is stored.
  void addAccount(const char* id, const char* currency, const char* createdAt) {
    exec(std::string("INSERT INTO account (id, name, type, currency, openingDate, createdAt, "
                     "updatedAt) VALUES ('") +
         id + "', 'A', 'checking', '" + currency + "', '2024-01-01', '" + createdAt + "', 't')");
  }
  // The category goes in first because the profile refers to it by id.
  void addTaxProfile() {
    exec(
        "INSERT INTO category (id, name, kind, createdAt, updatedAt) "
        "VALUES ('C1', 'Work', 'income', 't', 't');"
        "INSERT INTO taxProfile (categoryId, deductiblePercent, vatRate, withholdingRate, "
        "createdAt, updatedAt) VALUES ('C1', 100, 2100, 1500, 't', 't')");
  }
};

TEST_F(SqlLedgerSettingsTest, BaseCurrencyIsTheStoredCodeElseTheFirstAccountsElseNone) {
  EXPECT_EQ(settings.baseCurrency(), std::nullopt);
  addAccount("A2", "eur", "2024-02-01 00:00:00.000");
  addAccount("A1", "usd", "2024-01-01 00:00:00.000");
  exec("UPDATE account SET deletedAt = 't' WHERE id = 'A1'");
  EXPECT_EQ(settings.baseCurrency(), CurrencyCode::usd());  // created first, even deleted
  // A stored code wins over the accounts and may be in lower case; the setter below writes
  // capitals.
  store("baseCurrency", "chf");
  EXPECT_EQ(settings.baseCurrency(), CurrencyCode::chf());
  settings.setBaseCurrency(CurrencyCode::sek(), kFirst);
  EXPECT_EQ(stored("baseCurrency"), "SEK");
}

TEST_F(SqlLedgerSettingsTest, AWriteKeepsTheFirstCreationTimeAndStampsTheUpdate) {
  settings.setBaseCurrency(CurrencyCode::eur(), kFirst);
  settings.setBaseCurrency(CurrencyCode::usd(), kLater);
  auto times = database.writer().read([](Connection& db) {
    Statement row = db.prepare(
        "SELECT createdAt || ' ' || updatedAt FROM ledgerSetting WHERE key = 'baseCurrency'");
    row.step();
    return row.text(0);
  });
  // The second write must replace the value and the update time in place. Replacing the whole row
  // with fresh times would lose the first creation time.
  EXPECT_EQ(times, storedTimestampText(kFirst) + " " + storedTimestampText(kLater));
}

TEST_F(SqlLedgerSettingsTest, TaxSetupFallsBackToTheRulesOfLedgersWithProfilesOnly) {
  // Broken text counts as no rules. Without a tax profile there is no fall-back either, hence
  // nullopt and not the defaults.
  store("taxRules", "{not json");
  EXPECT_EQ(settings.taxSetup(CurrencyCode::eur()), std::nullopt);

  addTaxProfile();
  // With no estimation setting stored, the defaults are built with true.
  EXPECT_EQ(settings.taxSetup(CurrencyCode::eur()), TaxRules::defaults(true, CurrencyCode::eur()));
  store("taxSimplifiedEstimation", "True");  // exact comparison: false
  EXPECT_EQ(settings.taxSetup(CurrencyCode::eur()), TaxRules::defaults(false, CurrencyCode::eur()));
  ASSERT_TRUE(settings.taxSetup(CurrencyCode::eur())->deductionRate == std::nullopt);

  TaxRules monthly(TaxRules::Period::monthly, TaxRules::Instalment::periodIncome, 1500,
                   std::nullopt, std::nullopt, 20, 1);
  settings.setTaxRules(monthly, kFirst);
  // Asked for with another currency, the stored rules still come back as they were saved.
  EXPECT_EQ(settings.taxSetup(CurrencyCode::usd()), monthly);

  TaxRules wrong = monthly;
  // Fields can be changed after construction, so the setter checks the rules itself. The refused
  // write leaves the earlier rules in place.
  wrong.dueDay = 40;
  EXPECT_THROW(settings.setTaxRules(wrong, kLater), TaxError);
  EXPECT_EQ(settings.taxSetup(CurrencyCode::usd()), monthly);
}

TEST_F(SqlLedgerSettingsTest, TheDeductionCapKeepsItsCurrency) {
  TaxRules capped(TaxRules::Period::quarterly, TaxRules::Instalment::netSoFar, 2000, 500,
                  usd(150000), std::nullopt, 1);
  settings.setTaxRules(capped, kFirst);
  // The cap is in dollars while the caller works in euros. Its currency is stored beside the
  // amount, so the 150000 is not taken for euro cents.
  EXPECT_EQ(nlohmann::json::parse(*stored("taxRules"))["deductionCapCurrency"], "USD");
  EXPECT_EQ(settings.taxSetup(CurrencyCode::eur()), capped);

  // A cap from before caps kept their currency is in the ledger's base
  // currency, not in the one the caller works in.
  store("taxRules", R"({"period":"quarterly","instalment":"netSoFar","instalmentRate":2000,)"
                    R"("deductionRate":500,"deductionCapMinor":200000})");
  // No base currency is stored and there is no account to take one from, so the cap reads in the
  // currency the caller passed.
  EXPECT_EQ(settings.taxSetup(CurrencyCode::eur())->deductionCap, eur(200000));
  store("baseCurrency", "sek");
  EXPECT_EQ(settings.taxSetup(CurrencyCode::eur())->deductionCap,
            Money(200000, CurrencyCode::sek()));
}

TEST_F(SqlLedgerSettingsTest, TaxPaymentsAreRecordedAndForgottenWithTheirCurrency) {
  using Paid = std::map<std::int64_t, Money>;
  settings.setTaxPaid(2025, 4, eur(12000), kFirst);
  settings.setTaxPaid(2025, 7, eur(500), kFirst);
  EXPECT_EQ(settings.taxPaid(2025), (Paid{{4, eur(12000)}, {7, eur(500)}}));
  // Amounts are in minor units: 12000 is 120 euros. The exact comparison also pins the stored
  // form.
  EXPECT_EQ(stored("taxPaid.2025"), R"({"4":{"currency":{"code":"EUR"},"minorUnits":12000},)"
                                    R"("7":{"currency":{"code":"EUR"},"minorUnits":500}})");

  try {
    settings.setTaxPaid(2025, 7, eur(-1), kLater);
    ADD_FAILURE() << "a negative payment was taken";
  } catch (const TaxError& error) {
    EXPECT_EQ(error, TaxError(TaxError::NegativePayment{}));
  }
  // An absent amount removes this one payment and leaves the other as it was.
  settings.setTaxPaid(2025, 4, std::nullopt, kLater);
  EXPECT_EQ(settings.taxPaid(2025), (Paid{{7, eur(500)}}));
  settings.setTaxPaid(2025, 7, std::nullopt, kLater);
  settings.setTaxPaid(2025, 9, std::nullopt, kLater);  // forgetting is never refused
  // Removing the last payment leaves the row in place with an empty object, which reads as no
  // payments.
  EXPECT_EQ(stored("taxPaid.2025"), "{}");
  EXPECT_TRUE(settings.taxPaid(2025).empty());

  // A payment keeps its currency when the base currency changes.
  settings.setBaseCurrency(CurrencyCode::eur(), kFirst);
  // A negative year goes into the key with its sign and is found again the same way.
  settings.setTaxPaid(-44, 1, eur(300), kFirst);
  settings.setBaseCurrency(CurrencyCode::usd(), kLater);
  EXPECT_EQ(settings.taxPaid(-44), (Paid{{1, eur(300)}}));
  EXPECT_TRUE(stored("taxPaid.-44").has_value());
}

TEST_F(SqlLedgerSettingsTest, PaymentsStoredWithoutCurrencyTakeTheBaseCurrencyOnTheNextWrite) {
  using Paid = std::map<std::int64_t, Money>;
  // Bare numbers without a currency. The key x is no number and is passed over, while +5 is read
  // as 5.
  store("taxPaid.2024", R"({"3": 1500, "x": 9, "+5": 20})");
  EXPECT_TRUE(settings.taxPaid(2024).empty());  // no base currency: nothing to read them in
  // Without a base currency a write keeps them bare.
  store("taxPaid.2022", R"({"3": 1500})");
  // The new payment brings its own currency. The old 1500 cannot be given one yet, so it is
  // written back as it was.
  settings.setTaxPaid(2022, 6, usd(70), kFirst);
  EXPECT_EQ(stored("taxPaid.2022"),
            R"({"3":1500,"6":{"currency":{"code":"USD"},"minorUnits":70}})");

  addAccount("A1", "usd", "2024-01-01 00:00:00.000");
  EXPECT_EQ(settings.taxPaid(2024), (Paid{{3, usd(1500)}, {5, usd(20)}}));
  settings.setBaseCurrency(CurrencyCode::eur(), kFirst);
  // The same stored numbers read as dollars before and as euros now: nothing is converted, the
  // amounts just take the base currency at the time of reading.
  EXPECT_EQ(settings.taxPaid(2024), (Paid{{3, eur(1500)}, {5, eur(20)}}));

  // Writing one payment settles the others of that year: both bare amounts get EUR, the key +5
  // becomes 5, and x is gone.
  settings.setTaxPaid(2024, 6, usd(70), kLater);
  EXPECT_EQ(stored("taxPaid.2024"), R"({"3":{"currency":{"code":"EUR"},"minorUnits":1500},)"
                                    R"("5":{"currency":{"code":"EUR"},"minorUnits":20},)"
                                    R"("6":{"currency":{"code":"USD"},"minorUnits":70}})");
  // A later change of the base currency leaves them in the one they were written in.
  settings.setBaseCurrency(CurrencyCode::usd(), kLater);
  EXPECT_EQ(settings.taxPaid(2024), (Paid{{3, eur(1500)}, {5, eur(20)}, {6, usd(70)}}));

  // An object that is not all amounts reads as no payments.
  for (const char* text : {R"({"3": "1500"})", R"({"3": 1.5})", "[1, 2]", "nonsense",
                           R"({"3": {"minorUnits": 1, "currency": {"code": ""}}})"}) {
    store("taxPaid.2023", text);
    EXPECT_TRUE(settings.taxPaid(2023).empty()) << text;
  }
}

TEST(LedgerSettingValues, PaymentKeysAreWholeDecimalNumbersOfSixtyFourBits) {
  namespace v = ledger_setting_values;
  EXPECT_EQ(v::paymentKey("12"), 12);
  EXPECT_EQ(v::paymentKey("+12"), 12);
  EXPECT_EQ(v::paymentKey("-12"), -12);
  // The smallest 64-bit value has no positive counterpart, so it has to be parsed together with
  // its sign. One past the largest, 9223372036854775808, gives nullopt and does not wrap round.
  EXPECT_EQ(v::paymentKey("-9223372036854775808"), INT64_MIN);
  for (const char* bad : {"", "+", "-", "+-1", "1.0", " 1", "1 ", "0x1", "9223372036854775808"})
    EXPECT_EQ(v::paymentKey(bad), std::nullopt) << bad;
}

TEST_F(SqlLedgerSettingsTest, PanelLayoutsReadLeniently) {
  // Asks for 5 columns and gets 2; the missing row count reads as 1.
  const std::string a =
      R"({"id":"AAAAAAAA-0000-4000-8000-000000000001","kind":"charges","columns":5})";
  // An unknown kind drops this piece alone, and its neighbours are still read.
  const std::string bad = R"({"id":"AAAAAAAA-0000-4000-8000-000000000002","kind":"weather"})";
  const std::string c =
      R"({"id":"aaaaaaaa-0000-4000-8000-000000000003","kind":"merchants","columns":null,"rows":0})";
  store("panel.money", "{\"pieces\":[" + a + "," + bad + "," + c + "]}");
  auto layout = settings.panelLayout(PanelPlace::money);
  ASSERT_TRUE(layout);
  ASSERT_EQ(layout->pieces().size(), 2u);
  EXPECT_EQ(layout->pieces()[0].kind, PanelPieceKind::charges);
  EXPECT_EQ(layout->pieces()[0].columns, 2);
  EXPECT_EQ(layout->pieces()[0].rows, 1);
  EXPECT_EQ(layout->pieces()[1].kind, PanelPieceKind::merchants);
  EXPECT_EQ(layout->pieces()[1].columns, 1);

  for (const char* text : {"{}", "not json", R"({"pieces": 3})", "[]"}) {
    store("panel.budget", text);
    // Without a usable list of pieces the result is nullopt and not an empty layout.
    EXPECT_EQ(settings.panelLayout(PanelPlace::budget), std::nullopt) << text;
  }
  EXPECT_EQ(settings.panelLayout(PanelPlace::reports), std::nullopt);

  std::vector<PanelPiece> pieces;
  for (int i = 0; i < 14; ++i)
    pieces.emplace_back(PanelLayout::fixedID(i), PanelPieceKind::indicator, 1, 2, PanelIndicator{});
  // The stored text keeps all fourteen; reading keeps the first twelve.
  auto list = nlohmann::json::array();
  for (const auto& p : pieces) list.push_back(p.toJson());
  // The JSON is put together by hand, so all fourteen pieces reach the table and the limit is met
  // on reading.
  store("panel.overview", nlohmann::json{{"pieces", list}}.dump());
  EXPECT_EQ(settings.panelLayout(PanelPlace::overview)->pieces(),
            std::vector<PanelPiece>(pieces.begin(), pieces.begin() + 12));

  PanelLayout saved = PanelLayout::standard();
  settings.savePanelLayout(saved, PanelPlace::reports, kFirst);
  EXPECT_EQ(settings.panelLayout(PanelPlace::reports), saved);
}

TEST_F(SqlLedgerSettingsTest, ALedgerIsFreshUntilItsFirstRealSettingOrRow) {
  EXPECT_TRUE(settings.isLedgerEmpty());
  settings.savePanelLayout(PanelLayout::standard(), PanelPlace::overview, kFirst);
  // A panel layout is kept among the settings too, but storing one does not count as using the
  // ledger.
  EXPECT_TRUE(settings.isLedgerEmpty());
  settings.setBaseCurrency(CurrencyCode::eur(), kFirst);
  EXPECT_FALSE(settings.isLedgerEmpty());

  // With the base currency gone only the panel layout is left, so the last check depends on the
  // category alone.
  exec("DELETE FROM ledgerSetting WHERE key = 'baseCurrency'");
  exec(
      "INSERT INTO category (id, name, kind, createdAt, updatedAt, deletedAt) "
      "VALUES ('C1', 'Old', 'expense', 't', 't', 't')");
  EXPECT_FALSE(settings.isLedgerEmpty());  // soft-deleted rows count
}

TEST_F(SqlLedgerSettingsTest, ReadsDoNotWaitBehindALongWrite) {
  settings.setBaseCurrency(CurrencyCode::eur(), kFirst);
  settings.setTaxPaid(2025, 1, eur(100), kFirst);
  // The first promise tells that the update has run inside the open write, the second lets that
  // write commit. Between the two, the reads meet an uncommitted change.
  std::promise<void> writing, mayCommit;
  std::thread writer([&] {
    database.writer().write([&](Connection& db) {
      db.exec("UPDATE ledgerSetting SET value = 'USD' WHERE key = 'baseCurrency'");
      writing.set_value();
      mayCommit.get_future().wait();
    });
  });
  writing.get_future().wait();
  // Runs on another thread so that a blocked read shows up as a failed check after the time limit
  // and does not hang the test here.
  auto reads = std::async(std::launch::async, [&] {
    return std::pair(settings.baseCurrency(), settings.taxPaid(2025).size());
  });
  bool finished = reads.wait_for(std::chrono::seconds(120)) == std::future_status::ready;
  // Has to come before the join, since the writer waits for it, and before the ASSERT, which
  // leaves the function on failure: destroying a thread that is still joinable ends the program.
  mayCommit.set_value();
  writer.join();
  ASSERT_TRUE(finished) << "a read waited for the open write";
  auto [base, payments] = reads.get();
  EXPECT_EQ(base, CurrencyCode::eur());  // the last committed state
  EXPECT_EQ(payments, 1u);
  EXPECT_EQ(settings.baseCurrency(), CurrencyCode::usd());
}

}  // namespace
}  // namespace sql_ledger_settings_test
}  // namespace coffer
