/*
 * Makes a save fail in a working store and checks where the resulting alert appears, what it says
 * and how it goes away. The failure is one value in the store, while the window and each sheet
 * with chrome have an alert of their own; which of them presents depends on the stack of sheets
 * and on the active window. Tests therefore activate a window first, fail a write, then wait for
 * the expected alert and check that the others stay down.
 */
#include "app/shell/write_failure_alert.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <memory>

#include "app/kit/glass.h"
#include "app/kit/sheet_host.h"
#include "app/kit/theme.h"
#include "app/tests/support/live_space_fixture.h"
#include "app/tests/support/recording_feedback_sink.h"
#include "app/tests/support/store_fixture.h"

namespace coffer {
namespace write_failure_alert_test {
namespace {

using testing::spinUntil;
using testing::waitFor;

constexpr const char* kSentence =
    "Tallyfern could not work with the data in this ledger. Nothing was changed.";

// A main window with its own alert over the app model on a real encrypted
// space whose tag table is gone, so saving a tag fails as a broken ledger
// would.
class WriteFailureAlertTest : public ::testing::Test {
 protected:
  // The table is dropped after the space is set up, so opening the store succeeds and saving a tag
  // is what fails.
  WriteFailureAlertTest() {
    publishLanguage(AppLanguage::english);
    s.space.write([](Connection& db) { db.exec("DROP TABLE tag"); });
    window.resize(800, 600);
    windowAlert = alerts.attachWindow(&window);
    window.show();
    activate(&window);
  }
  // Hides sheets and alert boxes a test left open, so they cannot stay active into the next test.
  // The two member windows are left out, as their own destructors close them.
  ~WriteFailureAlertTest() override {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget != &window && widget != &other && widget->isVisible()) widget->hide();
  }

  static void activate(QWidget* target) {
    target->activateWindow();
    QApplication::setActiveWindow(target);
    spinUntil([&] { return QApplication::activeWindow() == target; });
    // One more pass delivers events that the change of active window has queued.
    QApplication::processEvents();
  }
  // Leaves the failure set in the store. It does not wait for an alert, because some tests expect
  // none.
  void failAWrite() {
    EXPECT_FALSE(waitFor(s.store.saveTag(Tag{.id = Uuid::random(), .name = "Trip"})));
    ASSERT_TRUE(s.store.writeFailure().has_value());
    QApplication::processEvents();
  }
  kit::SheetHost* openSheet(QWidget* over, bool chrome = true) {
    auto* sheet = new kit::SheetHost(new QLabel(QStringLiteral("Tag")), over);
    // Asking for the chrome is what gives the sheet an alert host; without it the store's list of
    // hosts stays empty.
    if (chrome) sheet->sheetChrome();
    sheet->present();
    activate(sheet);
    return sheet;
  }
  static WriteFailureAlert* alertOf(const QWidget* over) {
    return WriteFailureAlerts::alertOf(over);
  }
  // For checks that nothing has happened, where there is no condition to spin on. Several passes
  // are made because handling one event may queue another.
  static void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }

  // The store and the sink come before the alerts, which are constructed from both, and the
  // windows come last, so they are destroyed first.
  testing::StoreSpace s;
  testing_support::RecordingFeedbackSink feedback;
  WriteFailureAlerts alerts{s.store, feedback};
  QWidget window;
  QWidget other;
  WriteFailureAlert* windowAlert = nullptr;
};

TEST_F(WriteFailureAlertTest, OneWindowShowsTheSentenceAndOkClearsItForGood) {
  failAWrite();
  ASSERT_TRUE(spinUntil([&] { return windowAlert->isPresented(); }));
  WriteFailureAlertBox* box = windowAlert->box();
  EXPECT_EQ(box->title(), QStringLiteral("That did not go through"));
  EXPECT_EQ(box->message(), QString::fromLatin1(kSentence));
  EXPECT_EQ(box->okButton()->text(), QStringLiteral("OK"));
  EXPECT_EQ(box->parentWidget(), &window);
  EXPECT_EQ(box->windowModality(), Qt::WindowModal);
  // One failure plays one error feedback, and dismissing the alert adds none.
  EXPECT_EQ(feedback.played,
            std::vector<kit::PlatformFeedback>{kit::platformFeedback(kit::FeedbackKind::error)});

  box->okButton()->click();
  EXPECT_FALSE(s.store.writeFailure());
  settle();
  EXPECT_FALSE(windowAlert->isPresented());
  EXPECT_EQ(feedback.played.size(), 1u);
}

// The alert stands as a raised card centred over what shows it, the sheet
// or the window: rounded corners clear, a shadow under its lower edge.
TEST_F(WriteFailureAlertTest, TheAlertIsARaisedCardCentredOverWhatShowsIt) {
  for (const bool onSheet : {false, true}) {
    QPointer<kit::SheetHost> sheet;
    if (onSheet) {
      sheet = openSheet(&window);
      sheet->resize(440, 480);
      // The sheet is placed off the window's centre on purpose: 180 + 440 / 2 is 400 across, as in
      // the window, but 40 + 480 / 2 is 280 down against the window's 300. An alert centred on the
      // window would miss the sheet by about 20 pixels, well over the 2 allowed below.
      sheet->move(window.mapToGlobal(QPoint(180, 40)));
      activate(sheet);
    }
    WriteFailureAlert* alert = onSheet ? alertOf(sheet) : windowAlert;
    failAWrite();
    ASSERT_TRUE(spinUntil([&] { return alert->isPresented(); })) << "sheet " << onSheet;
    WriteFailureAlertBox* box = alert->box();
    EXPECT_TRUE(box->windowFlags().testFlag(Qt::FramelessWindowHint));
    const QWidget* over = onSheet ? static_cast<QWidget*>(sheet) : &window;
    // The card is smaller than the box, which keeps room around it for the shadow, so the card's
    // centre is what gets compared.
    const QRect card = box->cardRect();
    const QPoint cardCentre = box->mapToGlobal(card.center());
    const QPoint overCentre = over->mapToGlobal(over->rect().center());
    EXPECT_LE((cardCentre - overCentre).manhattanLength(), 2) << "sheet " << onSheet;

    QImage image(box->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Drawn without the window background on a transparent image, so the alpha read below is what
    // the box itself painted.
    box->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const QColor surface = kit::tokenColor(kit::ColorToken::surface, kit::currentLook().appearance);
    EXPECT_EQ(image.pixelColor(card.center().x(), card.top() + 2).rgb(), surface.rgb());
    // The rounded corner leaves the card's corner pixel unfilled by it.
    EXPECT_LT(image.pixelColor(card.topLeft()).alpha(), 255);
    // Four pixels under the card is outside it, so any paint there belongs to the shadow.
    EXPECT_GT(image.pixelColor(card.center().x(), card.bottom() + 4).alpha(), 0);

    box->okButton()->click();
    settle();
    if (onSheet) {
      sheet->reject();
      // The sheet is deleted some time after it is rejected. Waiting for that keeps it from
      // counting as the upper surface in the next round.
      ASSERT_TRUE(spinUntil([&] { return sheet.isNull(); }));
      activate(&window);
    }
  }
}

TEST_F(WriteFailureAlertTest, TwoFailuresInARowShowTheSecondAndPlayOnce) {
  failAWrite();
  ASSERT_TRUE(spinUntil([&] { return windowAlert->isPresented(); }));
  // Set directly while the alert is up: the text changes in place and the feedback is not played
  // again.
  s.store.writesArea().setWriteFailure("That account no longer exists.");
  settle();
  EXPECT_EQ(windowAlert->box()->message(), QStringLiteral("That account no longer exists."));
  EXPECT_EQ(feedback.played.size(), 1u);
  // Closed any other way, the failure is cleared all the same.
  windowAlert->box()->close();
  EXPECT_FALSE(s.store.writeFailure());
}

TEST_F(WriteFailureAlertTest, OnlyTheUpperOfTwoSheetsShowsItThenTheLowerOne) {
  QPointer<kit::SheetHost> lower = openSheet(&window);
  QPointer<kit::SheetHost> upper = openSheet(lower);
  ASSERT_EQ(s.store.alertHosts().size(), 2u);
  // Hosts are listed in the order their sheets opened, so the last one belongs to the uppermost
  // sheet.
  EXPECT_EQ(alertOf(upper)->host(), s.store.alertHosts().back());

  failAWrite();
  ASSERT_TRUE(spinUntil([&] { return alertOf(upper)->isPresented(); }));
  settle();
  EXPECT_FALSE(alertOf(lower)->isPresented());
  EXPECT_FALSE(windowAlert->isPresented());

  // The upper sheet closes with the failure still set: the lower one shows it.
  upper->reject();
  // The lower sheet can take over once the upper one is gone and it is active itself.
  ASSERT_TRUE(spinUntil([&] { return upper.isNull(); }));
  activate(lower);
  EXPECT_EQ(s.store.alertHosts().size(), 1u);
  ASSERT_TRUE(spinUntil([&] { return alertOf(lower)->isPresented(); }));
  EXPECT_EQ(alertOf(lower)->box()->message(), QString::fromLatin1(kSentence));
  EXPECT_FALSE(windowAlert->isPresented());
  alertOf(lower)->box()->okButton()->click();
  EXPECT_FALSE(s.store.writeFailure());

  // A later failure with no sheet left goes to the window.
  lower->reject();
  ASSERT_TRUE(spinUntil([&] { return lower.isNull(); }));
  EXPECT_TRUE(s.store.alertHosts().empty());
  activate(&window);
  failAWrite();
  EXPECT_TRUE(spinUntil([&] { return windowAlert->isPresented(); }));
}

TEST_F(WriteFailureAlertTest, ASheetInAWindowBehindWaitsUntilItComesToTheFront) {
  other.resize(400, 300);
  // The second window gets an alert too, so its silence below comes from the sheet being open
  // elsewhere, not from lacking one.
  alerts.attachWindow(&other);
  other.show();
  kit::SheetHost* sheet = openSheet(&window);
  activate(&other);

  failAWrite();
  settle();
  EXPECT_FALSE(alertOf(sheet)->isPresented());
  EXPECT_FALSE(windowAlert->isPresented());
  EXPECT_FALSE(alertOf(&other)->isPresented());
  // The failure waits in the store while no alert shows it, which lets the sheet present it when
  // it becomes active.
  EXPECT_TRUE(s.store.writeFailure());

  activate(sheet);
  EXPECT_TRUE(spinUntil([&] { return alertOf(sheet)->isPresented(); }));
  EXPECT_FALSE(alertOf(&other)->isPresented());
  // Another window comes to the front: withdrawn, not cleared.
  activate(&other);
  settle();
  EXPECT_FALSE(alertOf(sheet)->isPresented());
  EXPECT_TRUE(s.store.writeFailure());
  other.hide();
}

// This window was never attached to the alerts, so even a sheet with chrome finds no app model
// through it.
TEST_F(WriteFailureAlertTest, ASheetShownWhereNoAppModelIsRegistersNothing) {
  QWidget elsewhere;
  elsewhere.show();
  auto* sheet = new kit::SheetHost(new QLabel, &elsewhere);
  sheet->sheetChrome();
  sheet->present();
  EXPECT_EQ(alertOf(sheet), nullptr);
  EXPECT_TRUE(s.store.alertHosts().empty());
  sheet->reject();
}

// With no host on the sheet, the window's alert presents although the sheet is the active window.
TEST_F(WriteFailureAlertTest, ASheetWithoutTheChromeLeavesTheAlertToItsWindow) {
  kit::SheetHost* bare = openSheet(&window, false);
  EXPECT_TRUE(s.store.alertHosts().empty());
  failAWrite();
  // Reported, never dropped: over the window the sheet belongs to.
  EXPECT_TRUE(spinUntil([&] { return windowAlert->isPresented(); }));
  bare->reject();
}

}  // namespace
}  // namespace write_failure_alert_test
}  // namespace coffer
