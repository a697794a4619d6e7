/*
 * Tests the two sheets that carry a ledger between devices: one makes a copy sealed with a
 * passphrase, the other opens such a copy and puts it in place of the data held here. Each test
 * stands a sheet over a real window on a live store, drives its fields and buttons, then checks
 * the sheet, the store's failure message and the files on disk. Making, opening and restoring wait
 * on the store's pool, so a PoolHold freezes them where the working state is checked. Temporary
 * copies belong to the sheet and must be gone once it is.
 */
#include "app/importexport/portable_copy_sheets.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QAbstractButton>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <filesystem>
#include <fstream>

#include "app/kit/destructive_confirmation.h"
#include "app/kit/file_panel.h"
#include "app/kit/form_style.h"
#include "app/kit/kit_label.h"
#include "app/kit/progress_bar.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/support/thread_handoff.h"
#include "app/tests/support/live_space_fixture.h"
#include "app/tests/support/pool_hold.h"

namespace coffer {
namespace portable_copy_sheets_test {
namespace {

namespace fs = std::filesystem;
using namespace coffer::testing;
using testing::spinUntil;
using testing::waitFor;

// Ten characters, the shortest length the export sheet accepts: its first nine on their own leave
// the button off.
constexpr const char* kPassphrase = "Tq7#mZ2p!x";

// A bootstrapped live space with one account and one transaction, and a
// window the sheets stand over.
class PortableSheets : public testing::LiveStoreTest {
 protected:
  void SetUp() override {
    // A fatal failure in the base SetUp returns from that function alone, so this wrapper is
    // needed to stop here too.
    ASSERT_NO_FATAL_FAILURE(LiveStoreTest::SetUp());
    waitFor(store->bootstrap());
    ASSERT_TRUE(store->environment());
    seedLedger();
    addTransaction(-100);
    // The new transaction reaches the store's rows some time after the write, so the test waits
    // until it is there.
    ASSERT_TRUE(spinUntil([&] { return store->allRows().size() == 1; }));
    window.resize(700, 700);
    // Checks with isVisible hold only inside a window that is on screen.
    window.show();
  }
  void TearDown() override {
    // Sheets go first, then work still in the pool is waited for, and the base fixture comes last,
    // so nothing still running outlives the store it uses. The store is tested for null because a
    // SetUp that failed early may not have made one.
    for (kit::SheetHost* host : window.findChildren<kit::SheetHost*>()) host->reject();
    // The QPointer turns null when a test has deleted the host itself, and deleting null does
    // nothing.
    delete host.data();
    if (store) waitForPool(store->pool());
    LiveStoreTest::TearDown();
  }
  // Puts a new sheet over the window and remembers its host. There is room for one host at a time,
  // so a test that wants a second sheet deletes the first host before calling this again.
  template <class Sheet>
  Sheet* present() {
    auto* sheet = new Sheet(*store);
    host = new kit::SheetHost(sheet, &window);
    host->sheetChrome();
    host->present();
    return sheet;
  }
  // Makes the folder on demand but not the file, so the path is free to be written to.
  fs::path out(const std::string& name) const {
    const fs::path folder = fs::path(data.file("out"));
    fs::create_directories(folder);
    return folder / name;
  }
  // False both for a host that is hidden and for one already deleted.
  bool sheetOpen() const { return host && host->isVisible(); }

  QWidget window;
  QPointer<kit::SheetHost> host;
};

using Footer = PortableExportSheet::Footer;

TEST_F(PortableSheets, ThePassphraseIsJudgedAsTheUserSeesItAndTheFooterSaysWhy) {
  auto* sheet = present<PortableExportSheet>();
  EXPECT_EQ(sheet->footer(), Footer::standing);
  EXPECT_FALSE(sheet->makeButton()->isEnabled());
  EXPECT_TRUE(sheet->suggestionLine()->parentWidget()->isHidden());
  EXPECT_EQ(sheet->passphraseField()->echoMode(), QLineEdit::Password);

  // The same accented letter in two spellings: one code point, or a plain "e" followed by a
  // combining accent. They look alike but differ as stored strings, so a plain comparison would
  // call the two entries different.
  const QString accentComposed = QStringLiteral("Tq7#mZ2p!\u00e9");
  const QString accentDecomposed = QStringLiteral("Tq7#mZ2p!e\u0301");
  struct Case {
    const char* what;
    QString passphrase;
    QString repeated;
    bool enabled;
    Footer footer;
  };
  // Length is judged first and in characters as the user sees them: the entry ending in "e" and a
  // combining accent has ten code points but nine characters, so it is too short. Ease is judged
  // from ten characters on: "aXyZaxyzAX" comes down to a, x, y and z once case is ignored, and the
  // keyboard row is recognised with its spaces left out.
  const Case cases[] = {
      {"nine varied", "Tq7#mZ2p!", "Tq7#mZ2p!", false, Footer::standing},
      {"ten varied", kPassphrase, kPassphrase, true, Footer::standing},
      {"a different second entry", kPassphrase, "Tq7#mZ2p!y", false, Footer::standing},
      {"four different, case folded", "aXyZaxyzAX", "aXyZaxyzAX", false, Footer::tooEasy},
      {"ten consecutive digits", "0123456789", "0123456789", false, Footer::tooEasy},
      {"a keyboard row with spaces", "q w e r t y u i o p", "q w e r t y u i o p", false,
       Footer::tooEasy},
      {"too short is never too easy", "aaaa", "aaaa", false, Footer::standing},
      {"an accent counts once", "Tq7#mZ2pe\u0301", "Tq7#mZ2pe\u0301", false, Footer::standing},
      {"canonically equal entries match", accentComposed, accentDecomposed, true, Footer::standing},
  };
  // One sheet takes all cases in turn, so button and footer must follow each edit and keep nothing
  // from the case before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sheet->passphraseField()->setText(c.passphrase);
    sheet->repeatedField()->setText(c.repeated);
    EXPECT_EQ(sheet->makeButton()->isEnabled(), c.enabled);
    EXPECT_EQ(sheet->footer(), c.footer);
    const bool red = sheet->passphraseSection()->footer()->token() == kit::ColorToken::negative;
    EXPECT_EQ(red, c.footer == Footer::tooEasy);
  }
}

TEST_F(PortableSheets, ASuggestionFillsBothFieldsUntilTheFirstIsEdited) {
  auto* sheet = present<PortableExportSheet>();
  sheet->suggestButton()->click();
  const QString suggested = sheet->passphrase();
  // Four groups of four joined by hyphens, 19 characters in all. The letters i, l and o and the
  // digits 0 and 1 are left out, as they are easily mistaken for one another when copied by hand.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^([a-hjkmnp-z2-9]{4}-){3}[a-hjkmnp-z2-9]{4}$"))
                  .match(suggested)
                  .hasMatch())
      << suggested.toStdString();
  EXPECT_EQ(sheet->repeated(), suggested);
  EXPECT_FALSE(sheet->suggestionLine()->parentWidget()->isHidden());
  EXPECT_EQ(sheet->suggestionLine()->text(), suggested);
  EXPECT_EQ(sheet->footer(), Footer::writeItDown);
  EXPECT_TRUE(sheet->makeButton()->isEnabled());

  QString edited = suggested;
  // Picks a letter that differs from the present one, so the text is sure to change.
  edited[0] = edited[0] == 'a' ? 'b' : 'a';
  // Editing the first field hides the suggestion but leaves it in the second, so the two no longer
  // match and the button goes off.
  sheet->passphraseField()->setText(edited);
  EXPECT_TRUE(sheet->suggestionLine()->parentWidget()->isHidden());
  EXPECT_EQ(sheet->footer(), Footer::standing);
  EXPECT_FALSE(sheet->makeButton()->isEnabled());
  // Typing the suggestion back brings its footer back, so the sheet goes by the text and not by
  // whether an edit took place.
  sheet->passphraseField()->setText(suggested);
  EXPECT_EQ(sheet->footer(), Footer::writeItDown);
}

TEST_F(PortableSheets, AMadeCopyIsSavedWhereTheUserSaysAndGoesWithTheSheet) {
  auto* sheet = present<PortableExportSheet>();
  sheet->passphraseField()->setText(kPassphrase);
  sheet->repeatedField()->setText(kPassphrase);
  {
    // Holds the making back, so the sheet can be seen at work: button off, progress shown.
    testing::PoolHold hold(store->pool());
    sheet->makeButton()->click();
    EXPECT_TRUE(sheet->isWorking());
    EXPECT_FALSE(sheet->makeButton()->isEnabled());
    EXPECT_FALSE(sheet->progress()->isHidden());
  }
  ASSERT_TRUE(spinUntil([&] { return !sheet->isWorking(); }));
  ASSERT_TRUE(sheet->made()) << store->writeFailure().value_or("");
  // Copied out of the sheet, because the path is needed after the sheet has been deleted.
  const fs::path made = *sheet->made();
  // The passphrase is dropped as soon as the copy exists; saving the file does not need it.
  EXPECT_TRUE(sheet->passphrase().isEmpty());
  EXPECT_TRUE(sheet->repeated().isEmpty());
  EXPECT_TRUE(sheet->passphraseSection()->isHidden());
  EXPECT_FALSE(sheet->saveSection()->isHidden());

  sheet->saveButton()->click();
  ASSERT_TRUE(sheet->exporter());
  EXPECT_EQ(sheet->exporter()->selectedFiles().value(0).section('/', -1),
            QStringLiteral("Tallyfern-2026-03-15.tallyfern"));
  // A name typed without the extension gets it.
  EXPECT_EQ(sheet->exporter()->defaultSuffix(), QStringLiteral("tallyfern"));
  EXPECT_EQ(sheet->exporter()->nameFilters(), QStringList{"Tallyfern copy (*.tallyfern)"});
  // Leaving the dialog without a choice keeps the made copy on offer and claims no saved file.
  sheet->exporter()->reject();
  EXPECT_FALSE(sheet->saveSection()->isHidden());
  EXPECT_TRUE(sheet->savedLine()->parentWidget()->isHidden());

  const fs::path saved = out("carried.tallyfern");
  sheet->saveButton()->click();
  ASSERT_TRUE(spinUntil([&] { return sheet->exporter() != nullptr; }));
  // Stands in for the user's choice of a place; closing the dialog afterwards must not undo it.
  emit sheet->exporter()->fileSelected(QString::fromStdString(saved.string()));
  sheet->exporter()->reject();
  ASSERT_TRUE(spinUntil([&] { return fs::exists(saved); }));
  EXPECT_EQ(fs::file_size(saved), fs::file_size(made));
  // The sheet says where it went.
  EXPECT_FALSE(sheet->savedLine()->parentWidget()->isHidden());
  EXPECT_EQ(sheet->savedLine()->text(),
            "Saved to " + kit::shownPath(QString::fromStdString(saved.string())) + ".");
  // The copy opens with its passphrase.
  EXPECT_TRUE(waitFor(store->inspectPortableCopy(saved, kPassphrase)));

  sheet->doneButton()->click();
  ASSERT_TRUE(spinUntil([&] { return !sheetOpen(); }));
  // With the sheet gone the temporary copy is removed, while the one the user saved stays.
  delete host.data();
  EXPECT_FALSE(fs::exists(made));
  EXPECT_TRUE(fs::exists(saved));
}

TEST_F(PortableSheets, AFailedMakingEmptiesTheFieldsAndOffersNoCopy) {
  // Without a temporary folder the copy has nowhere to be written, which brings about the failure
  // under test.
  places.temporaryFolder.reset();
  store->setPlaces(places);
  auto* sheet = present<PortableExportSheet>();
  sheet->passphraseField()->setText(kPassphrase);
  sheet->repeatedField()->setText(kPassphrase);
  // Calls the work directly and waits for its future, which also ends when the making fails.
  waitFor(sheet->make());
  EXPECT_FALSE(sheet->made());
  EXPECT_TRUE(sheet->passphrase().isEmpty());
  // A failure empties both fields too, but the section stays, so the user can type a passphrase
  // and try again.
  EXPECT_TRUE(sheet->repeated().isEmpty());
  EXPECT_TRUE(sheet->saveSection()->isHidden());
  EXPECT_FALSE(sheet->passphraseSection()->isHidden());
  EXPECT_EQ(store->writeFailure(), "The copy could not be written. Nothing was changed.");
}

TEST(PortableFileTest, IsNeverReadBack) {
  testing::TempFolder folder;
  EXPECT_FALSE(PortableFile::read(folder.file("any.tallyfern")));
  // With no source file to copy from, the write reports failure through its result.
  EXPECT_FALSE(
      PortableFile{folder.file("missing")}.write(QString::fromStdString(folder.file("out"))));
}

// A copy of the space made on "another device" (this one, before).
class RestoreSheet : public PortableSheets {
 protected:
  // The copy is made with two transactions and a third is added afterwards. A later count of 2
  // therefore means the copy has replaced the data, and 3 means the data is untouched.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PortableSheets::SetUp());
    addTransaction(-200);
    const auto made = waitFor(store->exportPortableCopy(kPassphrase));
    ASSERT_TRUE(made) << store->writeFailure().value_or("");
    copy = out("carried.tallyfern");
    // Moves a copy out to a folder of the user's, away from the file the store made, as if it had
    // been carried over.
    fs::copy_file(*made, copy);
    // What this device holds when the copy comes back.
    addTransaction(-300);
    ASSERT_TRUE(spinUntil([&] { return store->allRows().size() == 3; }));
  }
  // Opens `file` with `passphrase` in a fresh sheet.
  PortableRestoreSheet* opened(const fs::path& file, const QString& passphrase) {
    auto* sheet = present<PortableRestoreSheet>();
    sheet->choose(file);
    sheet->passphraseField()->setText(passphrase);
    // The wait ends whether or not the file opened, so callers check inspected() for the outcome.
    waitFor(sheet->open());
    return sheet;
  }
  fs::path copy;
};

TEST_F(RestoreSheet, OpenNeedsAFileAndAPassphrase) {
  auto* sheet = present<PortableRestoreSheet>();
  EXPECT_EQ(sheet->sourceButton()->text(), QStringLiteral("Choose the copy"));
  EXPECT_FALSE(sheet->openButton()->isEnabled());
  EXPECT_TRUE(sheet->summarySection()->isHidden());
  sheet->choose(copy);
  EXPECT_EQ(sheet->sourceButton()->text(), QStringLiteral("File: carried.tallyfern"));
  // A file without a passphrase is not enough; the button waits for both.
  EXPECT_FALSE(sheet->openButton()->isEnabled());
  sheet->passphraseField()->setText(kPassphrase);
  EXPECT_TRUE(sheet->openButton()->isEnabled());
  EXPECT_FALSE(sheet->openProgress()->isVisible());
  // While the copy is opened, a moving bar says so beside "Open".
  {
    // Holding the pool keeps the opening under way while its bar and the button are checked.
    testing::PoolHold hold(store->pool());
    QFuture<void> opening = sheet->open();
    EXPECT_TRUE(sheet->openProgress()->isVisible());
    EXPECT_FALSE(sheet->openButton()->isEnabled());
    // The working line belongs to the restore, so opening a copy leaves it hidden.
    EXPECT_FALSE(sheet->workingLine()->isVisible());
  }
  ASSERT_TRUE(spinUntil([&] { return sheet->inspected().has_value(); }));
  EXPECT_FALSE(sheet->openProgress()->isVisible());
}

TEST_F(RestoreSheet, AFileThatDoesNotOpenIsTheModelsSentenceAndNoSummary) {
  // 4 KB of random bytes, with a passphrase.
  const fs::path noise = out("noise.tallyfern");
  {
    std::ofstream bytes(noise, std::ios::binary);
    // A fixed starting value gives the same bytes on every run, so a failure can be repeated. The
    // multiplication wraps around, as unsigned arithmetic does.
    std::uint32_t state = 99;
    for (int i = 0; i < 4096; ++i) {
      state = state * 1664525u + 1013904223u;
      // Takes the top byte, because the low bits of a generator of this kind repeat after short
      // periods.
      bytes.put(static_cast<char>(state >> 24));
    }
  }
  // A database, but not one sealed as a copy.
  const fs::path other = out("notes.tallyfern");
  {
    sqlite3* plain = nullptr;
    ASSERT_EQ(sqlite3_open(other.c_str(), &plain), SQLITE_OK);
    // SQLite writes the file only when there is something to store, so the table is what makes it
    // a real database on disk.
    sqlite3_exec(plain, "CREATE TABLE notes(text TEXT)", nullptr, nullptr, nullptr);
    sqlite3_close(plain);
  }
  struct Case {
    fs::path file;
    QString passphrase;
    const char* sentence;
  } cases[] = {
      {copy, QStringLiteral("another-passphrase"),
       "That passphrase does not open this file, or the file is not a Tallyfern copy."},
      {noise, kPassphrase, "That file is not a Tallyfern copy."},
      {other, kPassphrase, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.string());
    // Cleared before each case, as a sentence left by the one before would pass for a new failure.
    store->writesArea().setWriteFailure(std::nullopt);
    PortableRestoreSheet* sheet = opened(c.file, c.passphrase);
    ASSERT_TRUE(store->writeFailure());
    // A case without a sentence still has to fail; its wording is just not fixed here.
    if (c.sentence) {
      EXPECT_EQ(*store->writeFailure(), c.sentence);
    }
    EXPECT_FALSE(sheet->inspected());
    EXPECT_TRUE(sheet->summarySection()->isHidden());
    // The button stays on, so the user can correct the passphrase or choose another file.
    EXPECT_TRUE(sheet->openButton()->isEnabled());
    host->reject();
    delete host.data();
  }
  // Each attempt may place a working file in the temporary folder; after three failures none may
  // be left.
  EXPECT_EQ(testing::entriesNamed(*places.temporaryFolder, "incoming-"), 0);
}

TEST_F(RestoreSheet, AnOpenedCopySaysWhatItHoldsAndAnotherFileTakesItBack) {
  PortableRestoreSheet* sheet = opened(copy, kPassphrase);
  ASSERT_TRUE(sheet->inspected()) << store->writeFailure().value_or("");
  // Copied, because choosing another file below clears what was inspected.
  const fs::path working = sheet->inspected()->path;
  EXPECT_TRUE(fs::exists(working));
  EXPECT_TRUE(sheet->openSection()->isHidden());
  // These figures describe the copy, made with one account and two transactions, and not this
  // device, which holds three.
  EXPECT_EQ(sheet->summaryValue("Accounts")->text(), QStringLiteral("1"));
  EXPECT_EQ(sheet->summaryValue("Transactions")->text(), QStringLiteral("2"));
  // Something the copy has none of gets no row at all, rather than a zero.
  EXPECT_EQ(sheet->summaryValue("Receipt photos"), nullptr);
  ASSERT_NE(sheet->summaryValue("Made"), nullptr);
  EXPECT_FALSE(sheet->summaryValue("Made")->text().isEmpty());
  // This device holds data: replacing it is said so.
  EXPECT_EQ(sheet->restoreButton()->text(), QStringLiteral("Replace my data"));
  EXPECT_FALSE(sheet->actionFooter()->isHidden());
  // Sets the flag alone; the three transactions stay. The button and its footer follow the change
  // while the sheet is open.
  store->sessionArea().setIsFresh(true);
  EXPECT_EQ(sheet->restoreButton()->text(), QStringLiteral("Restore"));
  EXPECT_TRUE(sheet->actionFooter()->isHidden());

  // Choosing even the same file starts over: the working copy is deleted and the passphrase is
  // asked for again.
  sheet->choose(copy);
  EXPECT_FALSE(sheet->inspected());
  EXPECT_FALSE(fs::exists(working));
  EXPECT_FALSE(sheet->openSection()->isHidden());
  EXPECT_TRUE(sheet->summarySection()->isHidden());
}

TEST_F(RestoreSheet, OverAFreshLedgerRestoreAsksNothing) {
  PortableRestoreSheet* sheet = opened(copy, kPassphrase);
  ASSERT_TRUE(sheet->inspected());
  // A ledger marked as fresh has nothing to lose, so the restore starts from the button with no
  // question in between.
  store->sessionArea().setIsFresh(true);
  EXPECT_FALSE(sheet->restoreProgress()->isVisible());
  EXPECT_FALSE(sheet->workingLine()->isVisible());
  {
    testing::PoolHold hold(store->pool());
    sheet->restoreButton()->click();
    EXPECT_EQ(sheet->confirmation(), nullptr);
    EXPECT_TRUE(sheet->isWorking());
    // While the restore runs the sheet says what is under way.
    EXPECT_TRUE(sheet->restoreProgress()->isVisible());
    EXPECT_TRUE(sheet->restoreProgress()->isRunning());
    EXPECT_TRUE(sheet->workingLine()->isVisible());
    EXPECT_EQ(sheet->workingLine()->text(),
              QStringLiteral("Checking the copy and putting it in place of your data. Keep "
                             "Tallyfern open."));
    EXPECT_FALSE(sheet->restoreButton()->isEnabled());
  }
  // The sheet closes by itself once the restore has worked; if it stays, the store's failure is
  // printed.
  ASSERT_TRUE(spinUntil([&] { return !sheetOpen(); })) << store->writeFailure().value_or("");
  EXPECT_EQ(liveTransactions(), 2);
}

TEST_F(RestoreSheet, APassphraseChangedAfterOpeningIsTheOneTheRestoreUses) {
  PortableRestoreSheet* sheet = opened(copy, kPassphrase);
  ASSERT_TRUE(sheet->inspected());
  // The field is still in use after the copy has been opened, and the restore takes its text at
  // that moment and not the one that opened the copy.
  sheet->passphraseField()->setText(QStringLiteral("another-passphrase"));
  // Starts the restore without going through the button, so no question has to be answered first.
  waitFor(sheet->restore());
  EXPECT_EQ(store->writeFailure(), "That passphrase does not open this copy.");
  // A refused restore keeps the sheet and its summary, and all three transactions remain.
  EXPECT_TRUE(sheetOpen());
  EXPECT_FALSE(sheet->summarySection()->isHidden());
  EXPECT_EQ(liveTransactions(), 3);
}

TEST_F(RestoreSheet, ARestoreReplacesTheDataClosesTheSheetAndCancelDropsTheWorkingCopy) {
  PortableRestoreSheet* sheet = opened(copy, kPassphrase);
  ASSERT_TRUE(sheet->inspected());
  QString lastTyped = sheet->passphraseField()->text();
  // Follows the field through its signal, so its last text can still be checked when the sheet has
  // closed. The connection ends with the field, before the local variable goes.
  QObject::connect(sheet->passphraseField(), &QLineEdit::textChanged,
                   [&](const QString& text) { lastTyped = text; });
  int told = 0;
  QObject::connect(sheet, &PortableRestoreSheet::restored, [&] { ++told; });
  // Replacing data asks first and says what goes; "Cancel" changes nothing.
  sheet->restoreButton()->click();
  ASSERT_NE(sheet->confirmation(), nullptr);
  EXPECT_EQ(sheet->confirmation()->title(), QStringLiteral("Replace your data with this copy?"));
  EXPECT_TRUE(sheet->confirmation()->message().contains(QStringLiteral("Nothing is merged")));
  EXPECT_FALSE(sheet->isWorking());
  // Cancelling leaves the sheet open with its copy, so the same button can ask again below.
  sheet->confirmation()->cancelButton()->click();
  ASSERT_TRUE(spinUntil([&] { return sheet->confirmation() == nullptr; }));
  EXPECT_FALSE(sheet->isWorking());
  EXPECT_EQ(liveTransactions(), 3);
  sheet->restoreButton()->click();
  ASSERT_NE(sheet->confirmation(), nullptr);
  {
    testing::PoolHold hold(store->pool());
    // In this question deleteButton is the one that agrees: the restore begins with this click and
    // not with the first.
    sheet->confirmation()->deleteButton()->click();
    EXPECT_TRUE(sheet->isWorking());
    EXPECT_FALSE(sheet->restoreButton()->isEnabled());
  }
  ASSERT_TRUE(spinUntil([&] { return !sheetOpen(); })) << store->writeFailure().value_or("");
  EXPECT_EQ(told, 1) << "the restore tells it is done";
  // The passphrase is wiped from the field when the restore is done.
  EXPECT_TRUE(lastTyped.isEmpty());
  EXPECT_EQ(liveTransactions(), 2);
  // The database already has the two transactions; the store's own rows catch up a little later.
  ASSERT_TRUE(spinUntil([&] { return store->allRows().size() == 2; }));
  // Clears the way for the next sheet, as the fixture keeps track of one host.
  delete host.data();

  PortableRestoreSheet* again = opened(copy, kPassphrase);
  ASSERT_TRUE(again->inspected());
  const fs::path working = again->inspected()->path;
  // Cancelling an opened copy has to remove its working file, though nothing was restored from it.
  again->cancelButton()->click();
  ASSERT_TRUE(spinUntil([&] { return !sheetOpen(); }));
  delete host.data();
  EXPECT_FALSE(fs::exists(working));
}

}  // namespace
}  // namespace portable_copy_sheets_test
}  // namespace coffer
