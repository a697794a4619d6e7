/*
 * Checks the card that lists what needs a look in one tax period, along with the functions that
 * pick the period, word an issue and build the transaction filter behind it. The card reads its
 * issues from the store in the background, so tests spin until an answer is there before looking
 * at rows. Clicks leave the card by callbacks or through a navigator. The card also writes two
 * summary files into a temporary folder, which is dropped when the period changes, on a refresh,
 * or when the card is destroyed.
 */
#include "app/taxes/tax_review_card.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFileDialog>
#include <QMimeData>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/navigation/navigator.h"
#include "app/tests/support/live_space_fixture.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/tests/support/interface_scope.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace tax_review_card_test {
namespace {

using testing::spinUntil;
using testing::StoreSpace;
using testing::waitFor;

// Takes cents, so 50000 is €500.00.
Money euros(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

// Builds a year whose figures are all zero. The tests need its periods and their months; what the
// card finds comes from the transactions in the store.
TaxYear yearOf(TaxRules::Period kind, std::int64_t number) {
  const Money zero = euros(0);
  TaxYear year{.year = number,
               .currency = CurrencyCode::eur(),
               .rules = TaxRules(kind, TaxRules::Instalment::none, 0, std::nullopt, std::nullopt,
                                 std::nullopt, 0),
               .periods = {},
               .instalments = {},
               .otherCurrencies = {}};
  const std::int64_t months = kind == TaxRules::Period::yearly ? 12 : 3;
  // A quarterly year gives months 1–3, 4–6, 7–9 and 10–12 as periods 1 to 4. A yearly one runs the
  // loop once, for months 1–12, because the next first month is 13.
  for (std::int64_t first = 1, n = 1; first <= 12; first += months, ++n) {
    year.periods.push_back(TaxYear::Period{.number = n,
                                           .firstMonth = first,
                                           .lastMonth = first + months - 1,
                                           .charged = {},
                                           .deductible = {},
                                           .contributions = {},
                                           .incomeBase = zero,
                                           .vatCharged = zero,
                                           .withheld = zero,
                                           .expenseBase = zero,
                                           .vatDeductible = zero});
  }
  return year;
}

TEST(TaxReviewStart, TheLastPeriodThatEndedBeforeToday) {
  const TaxYear quarters = yearOf(TaxRules::Period::quarterly, 2026);
  struct Case {
    CalendarDate today;
    std::int64_t period;
  };
  // A period counts as ended the day after its last day: on 30 June the second quarter still runs,
  // so the answer is 1, and on 1 July it is 2. Where no period has ended, even before the year
  // begins, the answer is 1; after the year it is the last, 4.
  const Case cases[] = {{{2026, 5, 15}, 1},  {{2026, 6, 30}, 1}, {{2026, 7, 1}, 2},
                        {{2025, 12, 31}, 1}, {{2027, 1, 1}, 4},  {{2026, 3, 31}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.today.isoString());
    EXPECT_EQ(taxReviewStartPeriod(quarters, c.today), c.period);
  }
  // In the middle of a yearly year nothing has ended, and its single period is the answer.
  EXPECT_EQ(taxReviewStartPeriod(yearOf(TaxRules::Period::yearly, 2026), {2026, 7, 1}), 1);
}

TEST(TaxReviewIssues, SentencesAndTheFilterOfEachIssue) {
  testing::InterfaceScope scope{"en_US", AppLanguage::english};
  const Uuid a = Uuid::random();
  const Uuid b = Uuid::random();
  const TaxReviewIssue notCounted{TaxReviewIssue::IncomeNotCounted{a, euros(50000)}};
  EXPECT_EQ(taxReviewSentence(notCounted, "Rent", false),
            "Rent took in €500.00 and does not count");
  // With the last argument true the sentence must not give the amount away, so the test looks for
  // its digits and not for one fixed wording.
  EXPECT_EQ(taxReviewSentence(notCounted, "Rent", true).find("500"), std::string::npos);
  EXPECT_EQ(taxReviewSentence({TaxReviewIssue::OtherCurrency{CurrencyCode::usd()}}, "", false),
            "Money in USD is left out of the figures.");

  const TaxYear year = yearOf(TaxRules::Period::quarterly, 2025);
  // Holds a count of 3 and the two categories concerned. The count goes into the sentence, the
  // categories into the filter.
  const TaxReviewIssue pending{TaxReviewIssue::Pending{3, {a, b}}};
  EXPECT_EQ(taxReviewSentence(pending, "", false), "Transactions still pending: 3");
  const TransactionFilter filter = taxReviewFilter(year, 2, pending);
  // Period 2 of a quarterly year covers months 4 to 6, so the window runs from 1 April to 30 June,
  // both days included.
  EXPECT_EQ(filter.dates, DateWindow::between(CalendarDate{2025, 4, 1}, CalendarDate{2025, 6, 30}));
  EXPECT_EQ(filter.categoryIDs, (std::set<Uuid>{a, b}));
  EXPECT_EQ(filter.statuses, std::set<TransactionStatus>{TransactionStatus::pending});
  const TransactionFilter bare =
      taxReviewFilter(year, 2, {TaxReviewIssue::IncomeWithoutDocument{1, {a}}});
  // The status is narrowed for pending issues; for a missing document the filter leaves it open,
  // as such income may have any status.
  EXPECT_TRUE(bare.statuses.empty());
  EXPECT_EQ(bare.categoryIDs, std::set<Uuid>{a});
}

class TaxReviewCardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, business);
      testing::seedCategory(db, fees);
      testing::seedCategory(db, rent);
      // February: counted income with no document, pending; and income of a
      // category that does not count.
      testing::seedTransaction(
          db, testing::makeCategorised(business.id, fees.id, 121000, {2026, 2, 10}));
      testing::seedTransaction(
          db, testing::makeCategorised(business.id, rent.id, 50000, {2026, 2, 12}));
    });
    // Fees gets a profile and Rent does not, which is what makes the Rent income one that does not
    // count.
    ASSERT_TRUE(waitFor(s.store.taxes().saveTaxProfile({fees.id, 100, 2100, 0})));
    waitFor(s.store.reload());
    AppPlaces places;
    // The card's files go into this test's own folder, so the tests can count the export folders
    // there without meeting those of other runs.
    places.temporaryFolder = temporary.path();
    s.store.setPlaces(places);
  }
  // Makes a card and waits for its first answer, so a test can look at rows at once. The callbacks
  // write into the fixture, where counted gathers the categories to decide on and chosen holds the
  // last period picked.
  std::unique_ptr<TaxReviewCard> card(std::int64_t period, Navigator* navigator) {
    auto made = std::make_unique<TaxReviewCard>(
        s.store, yearOf(TaxRules::Period::quarterly, 2026), period, navigator, false,
        [this](Uuid id) { counted.push_back(id); }, [this](std::int64_t n) { chosen = n; });
    // An ASSERT cannot be used in a function that returns a value, so a timeout is recorded and
    // the card is returned all the same.
    EXPECT_TRUE(spinUntil([&] { return made->issues().has_value(); }));
    return made;
  }

  testing::InterfaceScope scope{"en_US", AppLanguage::english};
  StoreSpace s;
  Account business = testing::makeAccount("Business");
  Category fees = testing::makeCategory("Fees", CategoryKind::income);
  Category rent = testing::makeCategory("Rent", CategoryKind::income);
  testing::TempFolder temporary;
  std::vector<Uuid> counted;
  std::int64_t chosen = 0;
};

TEST_F(TaxReviewCardTest, ListsThePeriodsIssuesWithTheirActions) {
  Navigator navigator;
  auto review = card(1, &navigator);
  // The pending row counts 1 although two transactions are seeded: the one in Rent, which does not
  // count, is reported by its own row.
  ASSERT_EQ(review->rows().size(), 3u);
  EXPECT_EQ(review->rows()[0].sentence->text(), "Rent took in €500.00 and does not count");
  EXPECT_EQ(review->rows()[1].sentence->text(), "Income with nothing attached: 1");
  EXPECT_EQ(review->rows()[2].sentence->text(), "Transactions still pending: 1");
  // Deciding on a category goes through the callback given to the card and does not need the
  // navigator.
  review->rows()[0].button->click();
  EXPECT_EQ(counted, std::vector<Uuid>{rent.id});

  review->rows()[2].button->click();
  EXPECT_EQ(navigator.destination(), Destination::transactions);
  ASSERT_TRUE(navigator.pendingFilter());
  EXPECT_EQ(navigator.pendingFilter()->categoryIDs, std::set<Uuid>{fees.id});
  EXPECT_EQ(navigator.pendingFilter()->statuses,
            std::set<TransactionStatus>{TransactionStatus::pending});

  // Another period reads again; nothing there.
  review->choosePeriod(2);
  // Checked without spinning, so the callback must run within choosePeriod itself; the issues of
  // the new period arrive later.
  EXPECT_EQ(chosen, 2);
  ASSERT_TRUE(spinUntil([&] { return review->note() != nullptr; }));
  EXPECT_TRUE(review->rows().empty());
  EXPECT_EQ(review->note()->text(), "Nothing to look at in this period.");
}

// Refreshed, the card forgets its files and reads its period again; the
// same answer keeps its rows, another makes them again.
TEST_F(TaxReviewCardTest, ARefreshReadsAgainAndKeepsRowsThatSayTheSame) {
  auto review = card(1, nullptr);
  review->prepareFiles();
  ASSERT_TRUE(spinUntil([&] { return review->files() != nullptr; }));
  // Kept as a pointer, so that finding the same one after the refresh proves the row was kept and
  // not made again with equal text.
  const kit::KitLabel* first = review->rows().at(0).sentence;
  const int reads = review->reads();
  review->refresh(yearOf(TaxRules::Period::quarterly, 2026));
  // The files are gone as soon as refresh returns, before the new answer arrives. Files left
  // standing could show figures from before the change.
  EXPECT_FALSE(review->files());
  EXPECT_GT(review->reads(), reads);
  ASSERT_TRUE(spinUntil([&] { return review->answered(); }));
  ASSERT_EQ(review->rows().size(), 3u);
  EXPECT_EQ(review->rows()[0].sentence, first);

  // Adds €250.00 to the €500.00 already in Rent within the same quarter, so the sentence has to
  // change to €750.00.
  s.space.write([&](Connection& db) {
    testing::seedTransaction(db,
                             testing::makeCategorised(business.id, rent.id, 25000, {2026, 3, 2}));
  });
  review->refresh(yearOf(TaxRules::Period::quarterly, 2026));
  // The rows may be empty while they are made again, so that is asked first: indexing an empty
  // list would be undefined.
  ASSERT_TRUE(spinUntil([&] {
    return !review->rows().empty() &&
           review->rows()[0].sentence->text() == "Rent took in €750.00 and does not count";
  }));
}

TEST_F(TaxReviewCardTest, WithoutANavigatorOnlyDecideStays) {
  auto review = card(1, nullptr);
  ASSERT_EQ(review->rows().size(), 3u);
  // The first row works through a callback and keeps its button. The other two lead to the
  // transaction list, which cannot be reached without a navigator.
  EXPECT_NE(review->rows()[0].button, nullptr);
  EXPECT_EQ(review->rows()[1].button, nullptr);
  EXPECT_EQ(review->rows()[2].button, nullptr);
  // A period beyond the year's opens on the last.
  auto last = card(9, nullptr);
  EXPECT_EQ(last->period(), 4);
}

TEST_F(TaxReviewCardTest, AFailedReadSaysSoOnTheCard) {
  // With its table renamed, reading the profiles fails in the database, which gives the card a
  // real error to show.
  s.space.write([](Connection& db) { db.exec("ALTER TABLE taxProfile RENAME TO profileAside"); });
  // Built directly because card() waits for issues, while this test waits for the failure. The
  // empty callbacks do no harm, as no button is clicked.
  TaxReviewCard review(s.store, yearOf(TaxRules::Period::quarterly, 2026), 1, nullptr, false, {},
                       {});
  ASSERT_TRUE(spinUntil([&] { return review.failed(); }));
  EXPECT_EQ(review.note()->text(), "This period could not be reviewed.");
  // A failed read stays on the card and is not reported as a failed write of the store.
  EXPECT_FALSE(s.store.writeFailure());
}

// Counts the entries that begin with the export prefix, so other files in the folder do not
// matter.
int exportFolders(const std::filesystem::path& temporary) {
  return testing::entriesNamed(temporary, AppEnvironment::kExportFolderPrefix);
}

TEST_F(TaxReviewCardTest, TheFilesAreWrittenWhenAskedForAndGoWithThePeriodAndTheCard) {
  auto review = card(1, nullptr);
  EXPECT_TRUE(review->filesRow()->isVisibleTo(review.get()));
  EXPECT_EQ(review->saveButton()->accessibleName(), QString::fromUtf8("Save both files…"));
  // Nothing is written before it is asked for.
  EXPECT_FALSE(review->files());
  EXPECT_EQ(exportFolders(temporary.path()), 0);

  review->prepareFiles();
  ASSERT_TRUE(spinUntil([&] { return review->files() != nullptr; }));
  // Folder and paths are copied, because the card drops its files below and the copies are still
  // needed to look for them on disk.
  const std::filesystem::path folder = review->files()->folder();
  const auto paths = review->files()->files();
  EXPECT_EQ(paths[0].filename(), "Tallyfern · Taxes · January – March 2026.pdf");
  EXPECT_TRUE(std::filesystem::exists(paths[1]));
  // The drag data carries both files as local file URLs, in the order in which files() lists them.
  const std::unique_ptr<QMimeData> dragged = review->filesMimeData();
  EXPECT_TRUE(dragged->hasFormat("text/uri-list"));
  EXPECT_EQ(dragged->urls(),
            (QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(paths[0].string())),
                         QUrl::fromLocalFile(QString::fromStdString(paths[1].string()))}));

  // Another period's files are its own, written again when asked.
  review->choosePeriod(2);
  EXPECT_FALSE(review->files());
  EXPECT_FALSE(std::filesystem::exists(folder));
  review->prepareFiles();
  ASSERT_TRUE(spinUntil([&] { return review->files() != nullptr; }));
  EXPECT_EQ(review->files()->files()[0].filename(), "Tallyfern · Taxes · April – June 2026.pdf");
  // Destroying the card must remove the second period's folder too, leaving no export folder
  // behind.
  review.reset();
  EXPECT_EQ(exportFolders(temporary.path()), 0);
}

TEST_F(TaxReviewCardTest, SaveBothFilesWritesThemIntoTheChosenFolder) {
  auto review = card(1, nullptr);
  review->saveButton()->click();
  QFileDialog* panel = review->folderPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->fileMode(), QFileDialog::Directory);
  // It starts at home, never in the program's working folder.
  EXPECT_EQ(panel->directory(), QDir::home());
  // This local folder hides the fixture's member of the same name, which this test does not use.
  testing::TempFolder chosen;
  // Emitting the signal by hand stands for the user's choice, so the dialog need not be operated.
  emit panel->fileSelected(QString::fromStdString(chosen.path().string()));
  ASSERT_TRUE(spinUntil([&] { return review->filesNote()->isVisibleTo(review.get()); }));
  EXPECT_EQ(review->filesNote()->text().toStdString(),
            "Both files are saved in " + chosen.path().string() + ".");
  // The name ends at the dot before the extension, so it matches both files whatever their types.
  EXPECT_EQ(testing::entriesNamed(chosen.path(), "Tallyfern · Taxes · January – March 2026."), 2);

  // A folder that is not there: said so, nothing claimed.
  review->saveButton()->click();
  emit review->folderPanel()->fileSelected(
      QString::fromStdString((chosen.path() / "gone").string()));
  // The note is already visible from the first save, so its text is what shows that the second one
  // has ended.
  ASSERT_TRUE(spinUntil([&] {
    return review->filesNote()->text() == "The files could not be saved in that folder.";
  }));
}

TEST_F(TaxReviewCardTest, AFailedWriteKeepsTheCardAndSaysSo) {
  AppPlaces places;
  places.temporaryFolder = temporary.path() / "taken";
  // Puts a plain file where a folder is expected, so creating the export folder fails. The stream
  // is a temporary and closes at the end of the statement, before the card tries to write.
  std::ofstream(*places.temporaryFolder) << "x";
  s.store.setPlaces(places);
  testing::LogRecorder log;
  auto review = card(1, nullptr);
  bool opened = false;
  // The connection name belongs to no open bus, so no file manager can answer there; the function
  // given last opens a URL instead and here records that it was called.
  review->setFileManager({QDBusConnection(QStringLiteral("no-bus")), {}, [&](const QUrl&) {
                            opened = true;
                            return true;
                          }});
  review->showButton()->click();
  // A failed write leaves files() null just as before, so the end of the writing is what can be
  // waited for.
  ASSERT_TRUE(spinUntil([&] { return !review->writing(); }));
  EXPECT_FALSE(review->files());
  EXPECT_FALSE(opened);
  EXPECT_TRUE(review->filesNote()->isVisibleTo(review.get()));
  EXPECT_EQ(review->filesNote()->text(), "The summary files could not be written.");
  // The log names the kind of error and leaves out the path.
  EXPECT_EQ(log.messages("taxes"),
            std::vector<std::string>{"tax summary not written: filesystem_error"});
  EXPECT_EQ(review->rows().size(), 3u);
}

TEST_F(TaxReviewCardTest, ShowInFileManagerOpensTheFolderWhereNoFileManagerAnswers) {
  auto review = card(1, nullptr);
  std::vector<QUrl> opened;
  review->setFileManager({QDBusConnection(QStringLiteral("no-bus")), {}, [&](const QUrl& url) {
                            opened.push_back(url);
                            return true;
                          }});
  review->showButton()->click();
  // The files are written first and the folder is opened afterwards, so the click alone is not
  // enough and the test has to wait.
  ASSERT_TRUE(spinUntil([&] { return !opened.empty(); }));
  ASSERT_TRUE(review->files());
  EXPECT_EQ(opened, std::vector<QUrl>{QUrl::fromLocalFile(
                        QString::fromStdString(review->files()->folder().string()))});
  EXPECT_FALSE(review->filesNote()->isVisibleTo(review.get()));
}

}  // namespace
}  // namespace tax_review_card_test
}  // namespace coffer
