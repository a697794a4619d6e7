/*
 * Runs the export screen over a live ledger store: sealed backup copies, CSV and JSON exports, and
 * restores from automatic backups or a chosen file. The work ends in the background, so a test
 * starts it, turns the event loop until outgoing(), savePanel(), status() or the store's
 * writeFailure() shows the result, and only then checks. An export first fills outgoing() and
 * opens the panel; the end of the panel empties it, and a save leaves a status line. Restores go
 * through a confirmation first, and are proved by counting the transactions in the ledger.
 */
#include "app/importexport/export_view.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFileDialog>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QScrollBar>
#include <filesystem>
#include <fstream>

#include "app/kit/destructive_confirmation.h"
#include "app/kit/file_panel.h"
#include "app/kit/form_style.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/switch_style.h"
#include "app/model/backup_schedule.h"
#include "app/support/thread_handoff.h"
#include "app/tests/support/live_space_fixture.h"
#include "app/tests/support/pool_hold.h"
#include "db/access/app_database.h"
#include "db/keys/database_key_store.h"
#include "services/importexport/ledger_exporter.h"

namespace coffer {
namespace export_view_test {
namespace {

namespace fs = std::filesystem;
using namespace coffer::testing;
using testing::spinUntil;
using testing::waitFor;

// The screen over a bootstrapped live space with one account, one category
// and one transaction, and the backup schedule of its places.
class ExportViewTest : public testing::LiveStoreTest {
 protected:
  // A failed ASSERT in the base SetUp only returns from that function; the macro stops this one
  // too, before it uses a store that may not be there.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LiveStoreTest::SetUp());
    waitFor(store->bootstrap());
    ASSERT_TRUE(store->environment());
    seedLedger();
    first = addTransaction(-100);
    schedule = std::make_unique<BackupSchedule>(defaults, places);
  }
  // The view refers to the store, so it goes first; then the pool's work is waited for, and only
  // then does the base take the store down. Deleting a null view is harmless, and the store is
  // null when SetUp failed early.
  void TearDown() override {
    delete view.data();
    if (store) waitForPool(store->pool());
    LiveStoreTest::TearDown();
  }
  // Meant for one call per test: TearDown deletes only the view that the pointer holds last.
  ExportView* open() {
    view = new ExportView(*store, schedule.get());
    view->resize(520, 900);
    view->show();
    return view;
  }
  // The save panel reports `path` chosen, then goes. (Its own selection
  // follows a directory it reads in the background.)
  static void saveAs(ExportView* shown, const fs::path& path) {
    // If no panel comes, this leaves the helper and not the calling test, which goes on to its own
    // waits and fails there.
    ASSERT_TRUE(spinUntil([&] { return shown->savePanel() != nullptr; }));
    QFileDialog* panel = shown->savePanel();
    // The choice is taken while the signal is emitted, so the rejection after it closes the panel
    // without counting as a cancel.
    emit panel->fileSelected(QString::fromStdString(path.string()));
    panel->reject();
  }
  // Gives a path only. A test that needs its save to succeed makes the folder first.
  fs::path out(const std::string& name) const { return fs::path(data.file("out")) / name; }

  std::unique_ptr<BackupSchedule> schedule;
  // Turns null by itself if the view is destroyed before TearDown.
  QPointer<ExportView> view;
  LedgerTransaction first;
};

// With automatic backups listed, a sheet shorter than the form scrolls:
// no row of the readable exports is pressed below its own height.
TEST_F(ExportViewTest, WithBackupsListedAShortSheetScrollsRatherThanSqueezingItsRows) {
  using namespace std::chrono_literals;
  // Hides the fixture's transaction of the same name; here it is midnight UTC on 14 March 2026,
  // and the second backup is taken at 02:00.
  const Timestamp first = Timestamp{std::chrono::sys_days{std::chrono::year{2026} / 3 / 14}};
  waitFor(schedule->backUp(*store->environment(), first));
  waitFor(schedule->backUp(*store->environment(), first + 2h));
  ExportView* shown = open();
  shown->resize(520, 560);
  ASSERT_TRUE(spinUntil([&] { return shown->backupRows().size() == 2; }));
  // Lets the layout settle for the new rows, since the heights below are read from it.
  QCoreApplication::processEvents();
  auto* form = shown->stack()->findChild<kit::Form*>();
  ASSERT_NE(form, nullptr);
  // A maximum above zero means that the content is taller than the viewport, so the form really
  // has to scroll.
  EXPECT_GT(form->verticalScrollBar()->maximum(), 0);
  for (kit::FormSection* section : form->sections()) {
    for (QWidget* row : section->rows()) {
      if (row->isHidden()) continue;
      // A row with wrapped text needs more height the narrower it is, so it is asked for its
      // height at its present width; the others have a fixed minimum.
      const int needed = row->hasHeightForWidth() ? row->heightForWidth(row->width())
                                                  : row->minimumSizeHint().height();
      EXPECT_GE(row->height(), needed);
    }
  }
  EXPECT_GE(shown->receiptItemsSwitch()->height(),
            shown->receiptItemsSwitch()->minimumSizeHint().height());
}

// The status line of a short sheet comes into view when it is written,
// though its section only then takes its place at the foot of the form.
TEST_F(ExportViewTest, ASavedFilesLineScrollsIntoViewOnAShortSheet) {
  ExportView* shown = open();
  shown->resize(520, 420);
  auto* form = shown->stack()->findChild<kit::Form*>();
  ASSERT_NE(form, nullptr);
  // Without an overflow the line would be in view wherever it stood, and the test would prove
  // nothing.
  ASSERT_TRUE(spinUntil([&] { return form->verticalScrollBar()->maximum() > 0; }));
  const auto inView = [&] {
    const QRect line(shown->statusLine()->mapTo(form->viewport(), QPoint(0, 0)),
                     shown->statusLine()->size());
    return shown->statusLine()->isVisible() && form->viewport()->rect().contains(line);
  };
  shown->exportTransactions();
  saveAs(shown, out("seen.csv"));
  // Whatever the status says will do here; only its place is checked.
  ASSERT_TRUE(spinUntil([&] { return shown->status().has_value(); }));
  // The section's place is known once its layout has run.
  QCoreApplication::processEvents();
  EXPECT_TRUE(spinUntil(inView));
}

TEST_F(ExportViewTest, WithoutAutomaticBackupsThereAreThreeSectionsAndNoStatus) {
  ExportView* shown = open();
  // isHidden() tells whether the section itself was hidden, whatever its parents do.
  EXPECT_TRUE(shown->automaticSection()->isHidden());
  EXPECT_TRUE(shown->backupRows().empty());
  EXPECT_TRUE(shown->statusSection()->isHidden());
  EXPECT_EQ(shown->stack()->title(), QStringLiteral("Export"));
  // This build encrypts, so the note says the copy stays sealed.
  ASSERT_TRUE(AppDatabase::isCipherAvailable());
  EXPECT_TRUE(
      shown->backupNote()->text().startsWith(QStringLiteral("This backup stays encrypted")));
  EXPECT_EQ(shown->csvButton()->text(), QStringLiteral("Export as CSV (opens in a spreadsheet)"));
  for (QAbstractButton* button : {shown->backupButton(), shown->restoreButton(), shown->csvButton(),
                                  shown->jsonButton(), shown->receiptItemsButton()}) {
    EXPECT_TRUE(button->isEnabled()) << button->text().toStdString();
    EXPECT_FALSE(button->accessibleName().isEmpty());
  }
}

TEST_F(ExportViewTest, TheBackupCopyHoldsWhatIsStillInTheLogAndSavesSealed) {
  // Written after the last checkpoint: only an online copy carries it.
  const LedgerTransaction later = addTransaction(-200);
  ExportView* shown = open();
  shown->saveBackupCopy();
  ASSERT_TRUE(spinUntil([&] { return shown->outgoing().has_value(); }));
  EXPECT_EQ(shown->outgoing()->name, QStringLiteral("tallyfern-backup.sqlite"));
  EXPECT_EQ(shown->outgoing()->type, FileType::data);
  // Kept for the size check below, because outgoing() is empty once the file is saved.
  const QByteArray bytes = shown->outgoing()->document.data;
  // An unencrypted SQLite database begins with this text, so its absence shows that the copy was
  // not written in the clear.
  EXPECT_FALSE(bytes.startsWith("SQLite format 3"));
  // The private temporary folder keeps nothing of it.
  EXPECT_EQ(testing::entriesNamed(*places.temporaryFolder, AppEnvironment::kExportFolderPrefix), 0);

  // Joining an empty name gives "out/", whose parent path is "out" itself, so this makes the
  // folder that the copy is saved in.
  fs::create_directories(out("").parent_path());
  const fs::path saved = out("copy.sqlite");
  saveAs(shown, saved);
  ASSERT_TRUE(spinUntil([&] { return shown->status().has_value(); }));
  // It says where the file went.
  const QString savedLine =
      QStringLiteral("Saved to ") + kit::shownPath(QString::fromStdString(saved.string())) + ".";
  EXPECT_EQ(*shown->status(), savedLine);
  EXPECT_TRUE(shown->status()->contains(QString::fromStdString(saved.filename().string())));
  EXPECT_FALSE(shown->outgoing());
  EXPECT_FALSE(shown->statusSection()->isHidden());
  EXPECT_EQ(shown->statusLine()->text(), savedLine);
  EXPECT_EQ(fs::file_size(saved), static_cast<std::uintmax_t>(bytes.size()));
  // Mode 0600: the copy holds the whole ledger, so other users of the machine get no access. The
  // mask leaves just the nine permission bits to compare.
  EXPECT_EQ(fs::status(saved).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  // The copy is sealed with the live database's own key, so opening it with that key proves it
  // complete and readable.
  const auto key = DatabaseKeyStore::load(secrets, places.keyLocation);
  ASSERT_TRUE(key);
  const AppDatabase copy = AppDatabase::open(saved.string(), *key);
  // The -1 stands for a query without a result, so that it cannot pass for a count.
  const auto count = copy.writer().read([](Connection& db) {
    return db.queryInt64("SELECT COUNT(*) FROM ledgerTransaction").value_or(-1);
  });
  // The transaction from SetUp and the one added above.
  EXPECT_EQ(count, 2);
  (void)later;
}

TEST_F(ExportViewTest, SavingWhereNoFileCanBeWrittenSaysSoAndCancellingSaysNothing) {
  ExportView* shown = open();
  shown->saveBackupCopy();
  // This folder is never made, so the write fails after the panel has closed normally.
  saveAs(shown, out("missing-folder") / "copy.sqlite");
  ASSERT_TRUE(spinUntil([&] { return shown->status().has_value(); }));
  EXPECT_EQ(*shown->status(), QStringLiteral("That file could not be saved."));
  EXPECT_FALSE(shown->outgoing());

  // A failed save leaves the screen ready for another try; this one is cancelled at the panel.
  shown->saveBackupCopy();
  ASSERT_TRUE(spinUntil([&] { return shown->savePanel() != nullptr; }));
  shown->savePanel()->reject();
  EXPECT_FALSE(shown->outgoing());
  // The status before stays until another action replaces it.
  EXPECT_EQ(*shown->status(), QStringLiteral("That file could not be saved."));
}

TEST_F(ExportViewTest, WithoutAnOpenLedgerTheBackupCopySaysTheDataIsMissing) {
  // A store that was not bootstrapped has no open ledger. It has to be replaced before open(),
  // since the view keeps to the store it was given.
  store = makeStore();
  ExportView* shown = open();
  // No panel will open to wait for, so the test waits for the action itself to end.
  waitFor(shown->saveBackupCopy());
  EXPECT_FALSE(shown->outgoing());
  EXPECT_FALSE(shown->savePanel());
  EXPECT_EQ(*shown->status(),
            QStringLiteral(
                "Tallyfern could not find its data. Close and reopen the app, then try again."));
}

// Two automatic backups of one day, the later with a receipt file.
class AutomaticBackups : public ExportViewTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ExportViewTest::SetUp());
    // Times are UTC: at(9, 5) is 09:05 on 14 March 2026.
    const auto at = [](int hour, int minute) {
      return Timestamp(std::chrono::sys_days{std::chrono::year{2026} / 3 / 14}) +
             std::chrono::hours(hour) + std::chrono::minutes(minute);
    };
    morning = environment().takeBackup(places, 5, at(9, 5));
    // Written between the two backups, so the morning one counts no files and the evening one
    // counts one.
    writeFile(attachments() / "receipt.jpg", "photo");
    evening = environment().takeBackup(places, 5, at(21, 40));
    ASSERT_EQ(morning.fileCount, 0);
    ASSERT_EQ(evening.fileCount, 1);
    // Made after both backups: the ledger now holds two transactions and each backup one, so a
    // restore shows in the count.
    addTransaction(-300);
  }
  BackupRotation::Backup morning;
  BackupRotation::Backup evening;
};

TEST_F(AutomaticBackups, ListNewestFirstAndTheConfirmationMentionsPhotosOnlyWhenThereAreAny) {
  ExportView* shown = open();
  ASSERT_FALSE(shown->automaticSection()->isHidden());
  ASSERT_EQ(shown->backupRows().size(), 2u);
  // The evening backup, though taken second, comes first.
  EXPECT_TRUE(shown->backupRows()[0]->accessibleName().startsWith(backupTakenLabel(evening.taken)));
  EXPECT_TRUE(shown->backupRows()[1]->accessibleName().startsWith(backupTakenLabel(morning.taken)));
  EXPECT_TRUE(shown->backupRows()[0]->accessibleName().endsWith(QStringLiteral("Restore")));

  const QString withPhotos = QStringLiteral(
      "Everything currently in the app will be replaced by the backup, receipt photos included. "
      "Your current data and photos are kept aside.");
  const QString plain = QStringLiteral(
      "Everything currently in the app will be replaced by the backup. Your current data is kept "
      "aside.");
  EXPECT_EQ(shown->confirmationMessage(evening.path), withPhotos);
  EXPECT_EQ(shown->confirmationMessage(morning.path), plain);
  // A path that is not among the listed backups gets the wording without photos.
  EXPECT_EQ(shown->confirmationMessage(out("elsewhere.sqlite").string()), plain);

  // A press on a row only asks. The path waits in pendingRestore() until the confirmation is
  // answered.
  shown->backupRows()[0]->click();
  ASSERT_TRUE(shown->confirmation());
  EXPECT_EQ(shown->confirmation()->title(), QStringLiteral("Replace everything with this backup?"));
  EXPECT_EQ(shown->confirmation()->message(), withPhotos);
  EXPECT_EQ(shown->pendingRestore(), evening.path);
}

TEST_F(AutomaticBackups, CancelChangesNothingAndReplaceRestoresOneAtATime) {
  ExportView* shown = open();
  // Row 1 is the older, morning backup.
  shown->backupRows()[1]->click();
  ASSERT_TRUE(shown->confirmation());
  shown->confirmation()->cancelButton()->click();
  EXPECT_FALSE(shown->pendingRestore());
  EXPECT_FALSE(shown->status());
  EXPECT_EQ(liveTransactions(), 2);

  shown->backupRows()[1]->click();
  ASSERT_TRUE(shown->confirmation());
  {
    // While the pool is held the restore cannot finish, so the busy state can be looked at. The
    // hold ends with this block; the wait for the status must stay outside it or it would never be
    // met.
    testing::PoolHold hold(store->pool());
    shown->confirmation()->deleteButton()->click();
    // Confirming hands the path over: it is no longer pending, and isRestoring() is true instead.
    EXPECT_FALSE(shown->pendingRestore());
    EXPECT_TRUE(shown->isRestoring());
    // Nothing else that could start a second restore can be pressed.
    for (QAbstractButton* button : {shown->backupButton(), shown->restoreButton(),
                                    shown->backupRows()[0], shown->backupRows()[1]}) {
      EXPECT_FALSE(button->isEnabled());
    }
  }
  // A refused restore writes no status, so the store's own failure is printed if the wait runs
  // out.
  ASSERT_TRUE(spinUntil([&] { return shown->status().has_value(); }))
      << store->writeFailure().value_or("");
  EXPECT_EQ(*shown->status(), QStringLiteral("Backup restored: 1 transaction in 1 account."));
  EXPECT_FALSE(shown->isRestoring());
  EXPECT_TRUE(shown->backupButton()->isEnabled());
  // Down from two: the transaction added after the backups is gone.
  EXPECT_EQ(liveTransactions(), 1);
}

TEST_F(ExportViewTest, TheRestoredTextCountsInThePlural) {
  // Amounts of -10 and -11; with the one from SetUp that makes three transactions, and the account
  // below makes two accounts.
  for (int i = 0; i < 2; ++i) addTransaction(-10 - i);
  write([&](Connection& db) { seedAccount(db, makeAccount("Savings")); });
  // Taken after the additions, so the restore brings back the same three transactions and two
  // accounts, and only the wording is in question.
  const auto backup = environment().takeBackup(places, 5, timestampNow());
  ExportView* shown = open();
  shown->askToRestore(backup.path);
  shown->confirmation()->deleteButton()->click();
  ASSERT_TRUE(spinUntil([&] { return shown->status().has_value(); }))
      << store->writeFailure().value_or("");
  EXPECT_EQ(*shown->status(), QStringLiteral("Backup restored: 3 transactions in 2 accounts."));
}

TEST_F(ExportViewTest, AFileThatIsNotABackupIsTheModelsToRefuseAndLeavesTheStatus) {
  const fs::path chosen = out("notes.sqlite");
  writeFile(chosen, "not a database at all, just some text of a file");
  ExportView* shown = open();
  shown->askToRestore(chosen.string());
  // Asking does not judge the file: the usual question appears, and the refusal comes only after
  // it is confirmed.
  EXPECT_EQ(shown->confirmation()->message(),
            QStringLiteral("Everything currently in the app will be replaced by the backup. Your "
                           "current data is kept aside."));
  shown->confirmation()->deleteButton()->click();
  // The status stays empty on a refusal, so the wait is for the store's failure and for the end of
  // the restore together.
  ASSERT_TRUE(
      spinUntil([&] { return store->writeFailure().has_value() && !shown->isRestoring(); }));
  EXPECT_FALSE(shown->status());
  // The refused file has not touched the ledger.
  EXPECT_EQ(liveTransactions(), 1);
}

// The readable exports.

TEST_F(ExportViewTest, TheCSVHasALinePerEntryAndTheJSONFollowsTheSwitch) {
  const Category food = makeCategory("Food");
  // The entries balance: -300 + 100 + 100 + 100 = 0. Two of them share the rent category, so an
  // export that merged entries by category would come out a line short.
  LedgerTransaction split;
  split.id = Uuid::random();
  split.date = {2026, 3, 2};
  split.memo = "=SUM(A1)";
  split.entries = {makeEntry(account.id, -300, "EUR"), makeEntry(account.id, 100, "EUR", rent.id),
                   makeEntry(account.id, 100, "EUR", food.id),
                   makeEntry(account.id, 100, "EUR", rent.id)};
  // The category goes in before the entries and the receipt line that refer to it.
  write([&](Connection& db) {
    seedCategory(db, food);
    seedTransaction(db, split);
    seedReceiptLine(db, split.id, food.id, {.text = "Bread", .quantityMilli = 1000, .total = 100});
  });
  ExportView* shown = open();

  shown->exportTransactions();
  ASSERT_TRUE(spinUntil([&] { return shown->outgoing().has_value(); }));
  EXPECT_EQ(shown->outgoing()->name, QStringLiteral("tallyfern-export"));
  EXPECT_EQ(shown->outgoing()->type, FileType::commaSeparatedText);
  const QString csv = QString::fromUtf8(shown->outgoing()->document.data);
  // Splitting at the line feed would leave a carriage return on each line, so the exact header and
  // the endsWith() below also hold the file to bare line feeds.
  const QStringList lines = csv.split('\n', Qt::SkipEmptyParts);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(),
            QStringLiteral("transactionId,date,status,account,category,payee,amountMinor,"
                           "currency,memo"));
  int ofSplit = 0;
  for (const QString& line : lines) {
    // The transaction's id is the first column, which sets the split's lines apart from those of
    // the other transaction.
    if (!line.startsWith(QString::fromStdString(split.id.uuidString()))) continue;
    ++ofSplit;
    EXPECT_TRUE(line.contains(QStringLiteral("2026-03-02"))) << line.toStdString();
    // A memo that a spreadsheet would run is written as text.
    EXPECT_TRUE(line.endsWith(QStringLiteral("'=SUM(A1)"))) << line.toStdString();
  }
  // One line for each of the four entries, the two on rent included.
  EXPECT_EQ(ofSplit, 4);
  // Empties outgoing(); otherwise the next wait could be met by this CSV before the JSON is ready.
  shown->savePanel()->reject();

  shown->exportAllData();
  ASSERT_TRUE(spinUntil([&] { return shown->outgoing().has_value(); }));
  EXPECT_EQ(shown->outgoing()->type, FileType::json);
  EXPECT_EQ(shown->outgoing()->name, QStringLiteral("tallyfern-export"));
  // The file is read back into a snapshot, so the test depends on what it holds and not on how the
  // JSON is laid out.
  LedgerSnapshot with = LedgerExporter::snapshot(shown->outgoing()->document.data.toStdString());
  EXPECT_EQ(with.receiptLines.size(), 1u);
  EXPECT_EQ(with.transactions.size(), 2u);
  shown->savePanel()->reject();

  // Turning the switch off leaves receipt lines and products out of the JSON and disables the
  // separate export of receipt items; the transactions stay.
  shown->receiptItemsSwitch()->click();
  EXPECT_FALSE(shown->includesReceiptItems());
  EXPECT_FALSE(shown->receiptItemsButton()->isEnabled());
  shown->exportAllData();
  ASSERT_TRUE(spinUntil([&] { return shown->outgoing().has_value(); }));
  LedgerSnapshot without = LedgerExporter::snapshot(shown->outgoing()->document.data.toStdString());
  EXPECT_TRUE(without.receiptLines.empty());
  EXPECT_TRUE(without.products.empty());
  EXPECT_EQ(without.transactions.size(), 2u);
  const fs::path saved = out("all.json");
  fs::create_directories(saved.parent_path());
  saveAs(shown, saved);
  // The text is checked within the wait, so a refusal to save would not end it as a success.
  ASSERT_TRUE(
      spinUntil([&] { return shown->status() && shown->status()->startsWith("Saved to "); }));
  EXPECT_TRUE(fs::exists(saved));
}

TEST_F(ExportViewTest, ReceiptItemsAreExportedOnlyOnceAReceiptIsItemized) {
  ExportView* shown = open();
  // With nothing to export no panel opens, so the action itself is waited for; its only trace is
  // the status.
  waitFor(shown->exportReceiptItems());
  EXPECT_FALSE(shown->outgoing());
  EXPECT_FALSE(shown->savePanel());
  EXPECT_EQ(*shown->status(),
            QStringLiteral("No receipt has been itemized yet, so there is nothing to export."));

  // One line on the transaction from SetUp is enough for the same action to produce a file.
  write([&](Connection& db) {
    seedReceiptLine(db, first.id, rent.id, {.text = "@Keys", .quantityMilli = 2000, .total = 100});
  });
  // Receipt items are taken whatever the switch says once it is on again.
  shown->exportReceiptItems();
  ASSERT_TRUE(spinUntil([&] { return shown->outgoing().has_value(); }));
  EXPECT_EQ(shown->outgoing()->name, QStringLiteral("tallyfern-receipt-items"));
  EXPECT_EQ(shown->outgoing()->type, FileType::commaSeparatedText);
  const QString csv = QString::fromUtf8(shown->outgoing()->document.data);
  EXPECT_TRUE(csv.startsWith(QStringLiteral("transactionId,date,payee,category,product,rawText,")));
  // A leading @ can start a formula in a spreadsheet, so it gets the same apostrophe as the = of a
  // memo.
  EXPECT_TRUE(csv.contains(QStringLiteral("'@Keys")));
}

TEST(ExportedFileTest, ReadsRegularContentsOnlyAndWritesThemUnchanged) {
  testing::TempFolder folder;
  const fs::path file = folder.file("a.bin");
  // The length is given because the bytes hold a zero: without it the array would stop after "a".
  // The carriage return and line feed would show up a write in text mode.
  const QByteArray bytes("a\0b\r\nc", 6);
  EXPECT_TRUE(ExportedFile{bytes}.write(QString::fromStdString(file.string())));
  EXPECT_EQ(ExportedFile::read(file).data, bytes);
  // An empty name gives the folder itself, which is not a regular file. It reads as empty, just as
  // a missing file does, so empty data alone does not tell the caller why.
  EXPECT_TRUE(ExportedFile::read(folder.file("")).data.isEmpty());
  EXPECT_TRUE(ExportedFile::read(folder.file("missing")).data.isEmpty());
  // Missing parent folders are not created; the write reports false.
  EXPECT_FALSE(ExportedFile{bytes}.write(QString::fromStdString(folder.file("no/such/a.bin"))));
  ASSERT_EQ(ExportedFile::contentTypes().size(), 5u);
  EXPECT_EQ(ExportedFile::contentTypes().front(), FileType::data);
  EXPECT_EQ(defaultSuffix(FileType::json), QStringLiteral("json"));
  EXPECT_EQ(defaultSuffix(FileType::commaSeparatedText), QStringLiteral("csv"));
}

}  // namespace
}  // namespace export_view_test
}  // namespace coffer
