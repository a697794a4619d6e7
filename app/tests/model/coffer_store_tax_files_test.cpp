/*
 * Checks the PDF and CSV made for a tax summary: their names, contents and permissions, how long
 * they live and what a failure leaves behind. Writing makes a new export folder inside the
 * temporary folder set through the store's places, and hands back a shared object that owns it.
 * The folder lasts as long as somebody holds that object, so saving copies of the files elsewhere
 * has to happen before the last holder lets go.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/model/tax_summary_files.h"
#include "app/tests/support/live_space_fixture.h"
#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
#include "db/tests/support/cipher_test_support.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace coffer_store_tax_files_test {
namespace {

namespace fs = std::filesystem;
using testing::LogRecorder;
using testing::StoreSpace;
using testing::TempFolder;
using testing::waitFor;
using Files = std::shared_ptr<const TaxSummaryFiles>;

// Uses lstat, so a symbolic link would be judged by itself and not by its target. The mask drops
// the file type and keeps the permission bits. If the call fails, the zeroed struct gives 0, which
// matches none of the expected modes.
unsigned modeOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 0777;
}

// Reads in binary so that the comparison is byte for byte. A file that cannot be opened gives an
// empty string.
std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TaxFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    LedgerTransaction t = testing::makeCategorised(account.id, fees.id, 12100, {2025, 8, 4});
    // A spreadsheet would run a cell that starts with "=" as a formula, so this memo tests that
    // the CSV keeps it as text.
    t.memo = "=1+1";
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedCategory(db, fees);
      testing::seedTransaction(db, t);
    });
    // The profile names the category seeded just above. A failed assertion here keeps the test
    // body from running.
    ASSERT_TRUE(waitFor(s.store.taxes().saveTaxProfile({fees.id, 100, 2100, 0})));
    // Sends the export folders into a folder of this test's own, so counting what is left there is
    // not disturbed by other runs.
    AppPlaces places;
    places.temporaryFolder = temporary.path();
    s.store.setPlaces(places);
  }

  // The seeded movement of August 4, 2025 falls within months 7 to 9, so it appears in the CSV.
  // The title also becomes the stem of both file names.
  TaxSummaryRequest request() const {
    return {2025,
            7,
            9,
            "Tallyfern · Taxes · July – September 2025",
            {{"A line", "€1.00", PlainPDF::Style::body}},
            {{"Date", "Invoice date", "Payee", "Memo", "Category", "Kind", "Paid", "VAT (%)",
              "Base", "VAT", "Withheld", "Currency"},
             "Income",
             "Expense"}};
  }
  // A failed write gives a null pointer, so callers assert on the result before using it.
  Files written() {
    ReadResult<Files> read = waitFor(s.store.taxes().writeTaxSummary(request()));
    EXPECT_TRUE(std::holds_alternative<Files>(read));
    return std::holds_alternative<Files>(read) ? std::get<Files>(read) : Files();
  }

  StoreSpace s;
  TempFolder temporary;
  Account account = testing::makeAccount("Business");
  Category fees = testing::makeCategory("Fees", CategoryKind::income);
};

TEST_F(TaxFiles, BothFilesArePrivateInAnExportFolderThatGoesWithThem) {
  Files files = written();
  ASSERT_TRUE(files);
  const fs::path folder = files->folder();
  EXPECT_EQ(folder.parent_path(), temporary.path());
  EXPECT_TRUE(folder.filename().string().starts_with(AppEnvironment::kExportFolderPrefix));
  // The summary holds financial data, so the folder and both files are open to their owner alone.
  EXPECT_EQ(modeOf(folder), 0700u);
  ASSERT_EQ(files->files().size(), 2u);
  const fs::path pdf = files->files()[0];
  const fs::path csv = files->files()[1];
  EXPECT_EQ(pdf.filename(), "Tallyfern · Taxes · July – September 2025.pdf");
  EXPECT_EQ(csv.filename(), "Tallyfern · Taxes · July – September 2025.csv");
  EXPECT_EQ(modeOf(pdf), 0600u);
  EXPECT_EQ(modeOf(csv), 0600u);
  EXPECT_TRUE(contents(pdf).starts_with("%PDF-"));
  const std::string text = contents(csv);
  EXPECT_TRUE(text.starts_with("Date,Invoice date,Payee,Memo,")) << text;
  // One movement, its memo kept from being read as a formula.
  EXPECT_NE(text.find("'=1+1"), std::string::npos) << text;
  EXPECT_EQ(testing::entriesNamed(folder, ".tmp"), 0);

  // A second write is a folder of its own; each goes with its last holder.
  Files again = written();
  ASSERT_TRUE(again);
  EXPECT_NE(again->folder(), folder);
  // Drops the only holder of the first folder, which removes it from disk. The second export must
  // not notice.
  files.reset();
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_TRUE(fs::exists(again->files()[1]));
  // The path is copied out first, because the object that knows it is gone after the reset.
  const fs::path left = again->folder();
  again.reset();
  EXPECT_EQ(testing::entriesNamed(temporary.path(), AppEnvironment::kExportFolderPrefix), 0);
  EXPECT_FALSE(fs::exists(left));
}

TEST_F(TaxFiles, SavingCopiesBothIntoTheChosenFolder) {
  const Files files = written();
  ASSERT_TRUE(files);
  TempFolder chosen;
  // A file already there under the same name is replaced whole.
  std::ofstream(chosen.path() / files->files()[0].filename()) << "older";
  EXPECT_TRUE(waitFor(s.store.taxes().saveTaxSummary(files, chosen.path())));
  for (const fs::path& file : files->files()) {
    EXPECT_EQ(contents(chosen.path() / file.filename()), contents(file));
  }
  // Recording starts after the successful save, so the log holds the failure alone.
  LogRecorder log;
  // The target folder does not exist and is not created for the user. The save gives false, and
  // the log names the type of error without the path.
  EXPECT_FALSE(waitFor(s.store.taxes().saveTaxSummary(files, chosen.path() / "gone")));
  EXPECT_EQ(log.messages("taxes"),
            std::vector<std::string>{"tax summary not written: filesystem_error"});
}

TEST_F(TaxFiles, AFailedWriteIsLoggedAndLeavesNothing) {
  LogRecorder log;
  // The temporary folder is a file: no folder can be made in it.
  AppPlaces places;
  places.temporaryFolder = temporary.path() / "taken";
  std::ofstream(*places.temporaryFolder) << "x";
  s.store.setPlaces(places);
  ReadResult<Files> read = waitFor(s.store.taxes().writeTaxSummary(request()));
  EXPECT_TRUE(std::holds_alternative<std::exception_ptr>(read));
  EXPECT_EQ(log.messages("taxes"),
            std::vector<std::string>{"tax summary not written: filesystem_error"});
  EXPECT_EQ(testing::entriesNamed(temporary.path(), AppEnvironment::kExportFolderPrefix), 0);

  // The CSV's read failing is a failure too.
  places.temporaryFolder = temporary.path();
  s.store.setPlaces(places);
  // The folder can be made this time, but the CSV's query no longer finds its table. A folder
  // already begun has to be removed again.
  s.space.write([](Connection& db) { db.exec("ALTER TABLE taxProfile RENAME TO profileAside"); });
  read = waitFor(s.store.taxes().writeTaxSummary(request()));
  EXPECT_TRUE(std::holds_alternative<std::exception_ptr>(read));
  // The recorder is still the one from the start, so this failure adds a second line to the first.
  EXPECT_EQ(log.messages("taxes").size(), 2u);
  EXPECT_EQ(testing::entriesNamed(temporary.path(), AppEnvironment::kExportFolderPrefix), 0);
}

TEST(TaxSummaryFileStem, OneFileNameWhateverTheText) {
  EXPECT_EQ(TaxSummaryFiles::fileStem("Tallyfern · Taxes · May 2025"),
            "Tallyfern · Taxes · May 2025");
  // The slashes and the line break each become "-", so the text cannot lead into another folder.
  EXPECT_EQ(TaxSummaryFiles::fileStem("../a/b\nc"), "..-a-b-c");
  // A stem of dots alone would name the parent folder and an empty one nothing, so both give way
  // to a fixed name.
  EXPECT_EQ(TaxSummaryFiles::fileStem(".."), "Tallyfern");
  EXPECT_EQ(TaxSummaryFiles::fileStem(""), "Tallyfern");
}

}  // namespace
}  // namespace coffer_store_tax_files_test
}  // namespace coffer
