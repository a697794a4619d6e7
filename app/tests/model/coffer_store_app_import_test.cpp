/*
 * Checks reading a file exported from another app, importing its rows and undoing that import.
 * Each case writes the bytes it needs to the space's folder and reads them through the store's
 * imports(), which gives either parsed data or a sentence for the user. Parsed rows then go with
 * the options to importFromApp, and the import ID it returns is what the undo takes. The closing
 * test needs no space and checks how a stored source name is shown in two languages.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <stdexcept>

#include "app/model/app_file_reading_internal.h"
#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace coffer_store_app_import_test {
namespace {

namespace fs = std::filesystem;
using testing::LogRecorder;
using testing::StoreSpace;
using testing::waitFor;

// Expected both for a file that does not exist and for one whose columns are not recognised, so
// the user sees the same advice in either case.
const std::string kCannotRead =
    "Tallyfern cannot read this file. Export your data from the other app as CSV, with a column "
    "for the account, the date and the amount.";
const std::string kNotOpened = "That file could not be opened.";

// Seeds one income and one spending category and offers two ways to read a file: read() for a case
// that should succeed, failureOf() for one that should end in a sentence.
class AppImport : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    s.space.write([&](Connection& db) {
      testing::seedCategory(db, income);
      testing::seedCategory(db, spending);
    });
  }

  // Binary mode writes the bytes as given, with no newline translation. The stream is a temporary,
  // closed at the end of its statement, so the file is complete before its path is returned.
  fs::path file(const std::string& name, const std::string& bytes) {
    const fs::path path = fs::path(s.space.folder.file(name));
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // Names the two categories SetUp has stored, so the options are valid only for the fixture's own
  // space.
  AppImportOptions options() const {
    AppImportOptions o;
    o.currency = CurrencyCode::eur();
    o.otherIncome = income.id;
    o.otherSpending = spending.id;
    return o;
  }

  // A refusal is first recorded with its sentence; ADD_FAILURE is used because FAIL cannot return
  // from a function with a result. The std::get that follows then throws, which ends the test.
  AppExportReading read(const fs::path& path) {
    auto outcome = waitFor(s.store.imports().readAppExport(path, "EUR"));
    if (const auto* text = std::get_if<std::string>(&outcome)) ADD_FAILURE() << *text;
    return std::get<AppExportReading>(std::move(outcome));
  }

  std::string failureOf(const fs::path& path) {
    auto outcome = waitFor(s.store.imports().readAppExport(path, "EUR"));
    if (const auto* text = std::get_if<std::string>(&outcome)) return *text;
    // A marker that equals no expected sentence, so a file that is read against expectation shows
    // up as a plain mismatch.
    return "(read)";
  }

  StoreSpace s;
  Category income = testing::makeCategory("Other", CategoryKind::income);
  Category spending = testing::makeCategory("Spending");
};

TEST_F(AppImport, AWindows1252ExportKeepsItsEuroSignAndAccents) {
  // "Café €" in windows-1252: é is 0xE9, € is 0x80; not valid UTF-8.
  const auto reading = read(file("cp1252.csv",
                                 "Date,Account,Amount,Category,Payee,Memo\n"
                                 "2024-01-05,Main,-12.50,Food,Caf\xE9 \x80,x\n"));
  ASSERT_EQ(reading.exported.rows.size(), 1u);
  // The rows hold UTF-8 whatever the file's encoding was: the single bytes for é and € arrive as
  // U+00E9 and U+20AC.
  EXPECT_EQ(reading.exported.rows.front().payee, "Caf\u00E9 \u20AC");
  EXPECT_EQ(reading.survey.movements, 1);
  ASSERT_EQ(reading.survey.accounts.size(), 1u);
  EXPECT_EQ(reading.survey.accounts.front().name, "Main");
}

TEST_F(AppImport, FilesThatCannotBeImportedGiveTheirSentence) {
  std::string tooMany = "Date,Account,Amount\n";
  // The loop runs from 0 to 100000 inclusive and so writes 100,001 rows. The header is not counted
  // in the number the message gives.
  for (int i = 0; i <= 100000; ++i) tooMany += "2024-01-05,Main,-1\n";
  struct Case {
    std::string name;
    std::optional<std::string> bytes;  // none: no such file
    std::string text;
  };
  const Case cases[] = {
      {"empty.csv", "", "This file has no transactions."},
      {"missing.csv", std::nullopt, kCannotRead},
      {"columns.csv", "Colour,Size\nred,2\n", kCannotRead},
      {"many.csv", tooMany,
       "This file has 100,001 rows, more than Tallyfern can import at once. Export a shorter "
       "period and try again."},
  };
  for (const auto& c : cases) {
    // An empty string and no string are different cases: the first creates a file of zero bytes,
    // the second only forms a path to nothing.
    const fs::path path = c.bytes ? file(c.name, *c.bytes) : fs::path(s.space.folder.file(c.name));
    EXPECT_EQ(failureOf(path), c.text) << c.name;
  }
  EXPECT_FALSE(s.store.writeFailure());
}

TEST_F(AppImport, AFailureThatIsNotTheFilesIsNoBadFile) {
  // A readable file, so its bytes reach the reader and the failure can come only from there.
  const fs::path path = file("export.csv", "Date,Account,Amount\n2024-01-05,Main,-1.00\n");
  struct Case {
    const char* name;
    std::function<AppExport(const std::string&)> reader;
  };
  const Case cases[] = {
      {"logic_error", [](const std::string&) -> AppExport { throw std::logic_error("payee"); }},
      {"bad_alloc", [](const std::string&) -> AppExport { throw std::bad_alloc(); }},
  };
  for (const auto& c : cases) {
    // A new recorder for each case, so each list holds only that case's message.
    LogRecorder log;
    const auto reading = app_file_reading::readFile<AppExport>(path, c.reader);
    ASSERT_TRUE(std::holds_alternative<std::string>(reading)) << c.name;
    EXPECT_EQ(std::get<std::string>(reading), "Nothing was changed. Try again.") << c.name;
    // The log names the kind of exception and leaves out its text: "payee", carried by the
    // logic_error, must not appear.
    EXPECT_EQ(log.messages("store"),
              std::vector<std::string>{std::string("app file read failed: ") + c.name});
  }
  // The reader's own refusal stays the file's.
  const auto refused = app_file_reading::readFile<AppExport>(
      path,
      [](const std::string&) -> AppExport { throw ImportError(ImportError::NotAStatement{}); });
  // An ImportError comes back as its own alternative and is not flattened to the general sentence,
  // so the caller can still choose words that fit the file.
  ASSERT_TRUE(std::holds_alternative<ImportError>(refused));
  EXPECT_TRUE(std::get<ImportError>(refused).is<ImportError::NotAStatement>());
  // The same distinction seen through the store: unrecognised columns end in advice about the
  // file, not in "Try again".
  EXPECT_EQ(failureOf(file("columns.csv", "Colour,Size\nred,2\n")), kCannotRead);
}

TEST_F(AppImport, SecondFilesAreReadWithoutASpaceAndAnExportIsNoSecondFile) {
  CofferStore closed(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt,
                     nullptr);
  const fs::path plan = file("plan.csv", "Month,Category,Assigned\nJan 2024,Food,100.00\n");
  const auto extra = waitFor(closed.imports().readAppExtraFile(plan));
  ASSERT_TRUE(std::holds_alternative<AppExtraFile>(extra));
  // The plan has one line below its header, so one entry is expected.
  EXPECT_EQ(std::get<AppExtraFile::Plan>(std::get<AppExtraFile>(extra).rows).size(), 1u);

  const fs::path transactions =
      file("export.csv", "Date,Account,Amount,Payee\n2024-01-05,Main,-12.50,Shop\n");
  // Its columns are those of a transactions export, which this reader turns away although the file
  // itself is sound.
  EXPECT_EQ(std::get<std::string>(waitFor(closed.imports().readAppExtraFile(transactions))),
            "That file is neither a budget nor balances. Choose the plan YNAB exports, or "
            "Monarch\u2019s balances.");

  // The file exists and was just opened by the other reader, so this refusal comes from the lack
  // of a space.
  EXPECT_EQ(std::get<std::string>(waitFor(closed.imports().readAppExport(transactions, "EUR"))),
            kNotOpened);
  EXPECT_FALSE(waitFor(closed.imports().surveyAppExport(AppExport{}, "EUR")));
  EXPECT_FALSE(waitFor(closed.imports().importFromApp(AppExport{}, options())));
  EXPECT_FALSE(waitFor(closed.imports().latestAppImport()));
  EXPECT_FALSE(waitFor(closed.imports().undoAppImport(Uuid::random())));
  EXPECT_FALSE(closed.writeFailure());
}

TEST_F(AppImport, AnImportIsTheLatestUntilUndoneAndCannotBeUndoneTwice) {
  const fs::path plan = file("plan.csv", "Month,Category,Assigned\nJan 2024,Food,100.00\n");
  // Not const, because its rows are moved into the import below and must not be used after that.
  auto reading = read(file("ynab.csv",
                           "Date,Account,Amount,Category,Payee,Memo\n"
                           "2024-01-05,Main,-12.50,Food,Bakery,bread\n"
                           "2024-01-06,Main,1000.00,,Employer,pay\n"));
  AppImportOptions o = options();
  o.extras = {std::get<AppExtraFile>(waitFor(s.store.imports().readAppExtraFile(plan)))};
  const auto outcome = waitFor(s.store.imports().importFromApp(std::move(reading.exported), o));
  ASSERT_TRUE(outcome);
  ASSERT_TRUE(outcome->importID);
  // Two rows, -12.50 and 1000.00, make two movements; the plan's single line is counted apart as
  // one assignment.
  EXPECT_EQ(outcome->movements, 2);
  EXPECT_EQ(outcome->assignments, 1);

  const auto latest = waitFor(s.store.imports().latestAppImport());
  ASSERT_TRUE(latest);
  EXPECT_EQ(latest->id, *outcome->importID);
  // The file is called ynab.csv, yet the source shows as another app: the file name does not
  // decide it.
  EXPECT_EQ(StoreImports::appImportSourceName(latest->source), "Another app");

  // The undo reports the movements it removed, 2 here; the plan's assignment is not part of that
  // number.
  EXPECT_EQ(waitFor(s.store.imports().undoAppImport(*outcome->importID)), 2);
  EXPECT_FALSE(waitFor(s.store.imports().latestAppImport()));
  // Checked before the second undo, which leaves a message of its own.
  EXPECT_FALSE(s.store.writeFailure());
  EXPECT_FALSE(waitFor(s.store.imports().undoAppImport(*outcome->importID)));
  EXPECT_EQ(s.store.writeFailure(), "That import was undone already.");
}

TEST(AppImportSourceNames, FiveAppsByNameAndEverythingElseAsAnotherApp) {
  publishLanguage(AppLanguage::english);
  // The raw name must match a known key exactly: "wallet" and an empty name both fall back, while
  // "budgetBakers" is found.
  const std::pair<const char*, const char*> cases[] = {
      {"ynab", "YNAB"},          {"monarch", "Monarch"},
      {"spendee", "Spendee"},    {"mint", "Mint"},
      {"other", "Another app"},  {"", "Another app"},
      {"wallet", "Another app"}, {"budgetBakers", "Wallet (BudgetBakers)"},
  };
  for (const auto& [raw, name] : cases)
    EXPECT_EQ(StoreImports::appImportSourceName(raw), name) << raw;
  // Only the fallback is translated; an app's own name reads the same in either language.
  publishLanguage(AppLanguage::spanish);
  EXPECT_EQ(StoreImports::appImportSourceName("other"), "Otra aplicación");
  EXPECT_EQ(StoreImports::appImportSourceName("ynab"), "YNAB");
  // The published language outlives this test, so English is put back for tests that compare
  // English sentences.
  publishLanguage(AppLanguage::english);
}

}  // namespace
}  // namespace coffer_store_app_import_test
}  // namespace coffer
