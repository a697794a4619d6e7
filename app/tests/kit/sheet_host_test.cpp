/*
 * Puts screens into sheets and pages and checks what each takes from the place where it stands:
 * its own stack and bar, a minimum size, a Done button, tint, locale, hidden amounts and an alert
 * host. Values are written on a window, a page or a sheet's content and read back from widgets
 * further in, so the parent given to each widget decides the result. Theme choice and published
 * language are shared state, and the chrome test sets them before each group of checks. Hosts are
 * presented, rejected or deleted by hand, depending on what a test needs.
 */
#include "app/kit/sheet_host.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "app/kit/design_tokens.h"
#include "app/kit/glass.h"
#include "app/kit/keyboard_dismissal.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/theme.h"
#include "app/tests/support/waiting.h"

namespace coffer::kit {
namespace sheet_host_test {
namespace {

// A screen written once: a stack with a Done button, a minimum frame.
struct TagScreen {
  // Builds the stack inside `parent`, where it finds out whether it is a sheet or a place. The
  // minimum of 400 by 480 is asked for in both cases, but holds only in a sheet.
  explicit TagScreen(QWidget* parent) {
    content = new QLabel(QStringLiteral("Tags"));
    stack = new SheetStack(content, parent);
    sheetFrame(stack, 400, 480);
  }
  void addDone() {
    // The presentation is read at this moment, so the stack must already stand where it belongs.
    // In a place no button is made and `done` is null. The closure keeps `this`, so the struct has
    // to outlive any click.
    done = SheetDoneButton::make(screenPresentation(stack), [this] { dismissSheet(stack); });
    stack->addToolbarItem(done, ToolbarPlacement::confirmation);
  }
  QLabel* content;
  SheetStack* stack;
  PillButton* done = nullptr;
};

TEST(SheetFrame, TheSameScreenIsASheetUnlessEmbeddedAsAPlace) {
  QWidget window;
  window.resize(1240, 820);
  // No value written: a sheet.
  SheetHost* host = new SheetHost(new QWidget, &window);
  TagScreen asSheet(host->content());
  asSheet.addDone();
  EXPECT_EQ(screenPresentation(asSheet.stack), ScreenPresentation::sheet);
  EXPECT_TRUE(asSheet.stack->hasOwnStack());
  EXPECT_TRUE(asSheet.stack->bar()->isVisibleTo(asSheet.stack));
  EXPECT_EQ(asSheet.stack->minimumSize(), QSize(400, 480));
  ASSERT_NE(asSheet.done, nullptr);
  EXPECT_EQ(asSheet.done->text(), QStringLiteral("Done"));

  // Embedded in a page that writes `place`: none of the three.
  auto* page = new QWidget(&window);
  // Written before the screen is built, because the stack and the Done button both go by what
  // holds above them.
  setScreenPresentation(page, ScreenPresentation::place);
  auto* pageColumn = new QVBoxLayout(page);
  TagScreen asPlace(page);
  pageColumn->addWidget(asPlace.stack);
  asPlace.addDone();
  window.show();
  EXPECT_FALSE(asPlace.stack->hasOwnStack());
  EXPECT_FALSE(asPlace.stack->bar()->isVisible());
  EXPECT_EQ(asPlace.stack->minimumSize(), QSize(0, 0));
  EXPECT_EQ(asPlace.done, nullptr);
  EXPECT_TRUE(asPlace.content->isVisible());
  // A push as a place goes to no stack of its own.
  asPlace.stack->push(new QLabel(QStringLiteral("Detail")), QStringLiteral("Detail"));
  EXPECT_EQ(asPlace.stack->depth(), 1);
  EXPECT_EQ(asPlace.stack->top(), asPlace.content);

  // Moving the same screen from a sheet into a place follows where it stands.
  pageColumn->addWidget(asSheet.stack);
  // The new parent alone changes the answer: the stack was built in a sheet and nothing is written
  // on it again. The minimum of 400 by 480 goes with it.
  EXPECT_FALSE(asSheet.stack->hasOwnStack());
  EXPECT_EQ(asSheet.stack->minimumSize(), QSize(0, 0));
  // By now the stack belongs to the page, so deleting the host does not take it along.
  delete host;
}

TEST(SheetFrame, ASheetNeverShrinksBelowItsMinimumsAndGrowsWithRoom) {
  QWidget window;
  window.resize(1240, 820);
  auto* host = new SheetHost(new QWidget, &window);
  TagScreen screen(host->content());
  // The screen was created as a child of the content but in no layout. The layout is what ties its
  // size to the host's, which the width checks below rely on.
  host->content()->setLayout(new QVBoxLayout);
  host->content()->layout()->addWidget(screen.stack);
  window.show();
  host->present();
  // Asks for less than the screen's 400 by 480 both ways, so the host has to hold at the minimum.
  host->resize(200, 200);
  QApplication::processEvents();
  EXPECT_GE(host->width(), 400);
  EXPECT_GE(host->height(), 480);
  EXPECT_GE(screen.stack->width(), 400);
  host->resize(900, 700);
  QApplication::processEvents();
  EXPECT_EQ(host->size(), QSize(900, 700));
  EXPECT_GT(screen.stack->width(), 400);
  host->reject();
}

TEST(SheetFrame, TheSheetStackKeepsItsOwnPathAndDoneOnlyCloses) {
  QWidget window;
  window.show();
  // Turns null when the host is deleted, which is how the end of this test sees that a closed
  // sheet removes itself.
  QPointer<SheetHost> host = new SheetHost(new QWidget, &window);
  TagScreen screen(host->content());
  host->content()->setLayout(new QVBoxLayout);
  host->content()->layout()->addWidget(screen.stack);
  screen.stack->setTitle(QStringLiteral("Tags"));
  screen.addDone();
  host->present();

  auto* detail = new QLabel(QStringLiteral("Groceries"));
  screen.stack->push(detail, QStringLiteral("Groceries"));
  EXPECT_EQ(screen.stack->depth(), 2);
  EXPECT_EQ(screen.stack->top(), detail);
  EXPECT_TRUE(detail->isVisible());
  EXPECT_FALSE(screen.content->isVisible());
  screen.stack->pop();
  EXPECT_EQ(screen.stack->depth(), 1);
  EXPECT_TRUE(screen.content->isVisible());

  int finished = 0;
  // Done must report Rejected, since it only closes and accepts nothing. The counter shows that it
  // closes once.
  QObject::connect(host, &QDialog::finished, [&](int result) {
    ++finished;
    EXPECT_EQ(result, QDialog::Rejected);
  });
  const QString before = screen.content->text();
  screen.done->click();
  // The signal has arrived by the time click() returns, but the deletion comes later, so that is
  // waited for in the event loop.
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(screen.content->text(), before);
  ASSERT_TRUE(testing::spinUntil([&] { return host.isNull(); }));

  // A dialog that embeds a screen is not a sheet the screen may close.
  QDialog settings;
  settings.show();
  auto* inSettings = new QLabel(&settings);
  // Returns false and leaves the dialog open, as there is a plain QDialog above the label and no
  // SheetHost.
  EXPECT_FALSE(dismissSheet(inSettings));
  EXPECT_TRUE(settings.isVisible());
}

TEST(SheetFrame, SizesChangeNoLayout) {
  QSize laidOut;
  for (SheetSize size : {SheetSize::valueEntry, SheetSize::picker, SheetSize::managing}) {
    QWidget window;
    window.resize(1240, 820);
    auto* host = new SheetHost(new QLabel(QStringLiteral("Amount")), &window);
    setSheetSize(host->content(), size);
    EXPECT_EQ(sheetSize(host->content()), size);
    host->present();
    QApplication::processEvents();
    // The first size laid out becomes the measure for the other two. A default QSize is empty, so
    // this is taken only once.
    if (laidOut.isEmpty()) laidOut = host->size();
    EXPECT_EQ(host->size(), laidOut);
    EXPECT_EQ(host->content()->geometry().size(), host->contentLayer()->size());
    host->reject();
  }
}

TEST(SheetChrome, SetsTintLocaleAndGroundOnTheContentOnly) {
  ThemeController theme;
  QWidget window;
  window.setLocale(QLocale(QStringLiteral("de_DE")));
  publishLanguage(AppLanguage::spanish);
  auto* host = new SheetHost(new QLabel(QStringLiteral("Rate")), &window);
  // The language comes from the published choice and the region from the locale given: Spanish
  // with en_US makes es_US. The window's de_DE plays no part in the content.
  host->sheetChrome(icu::Locale("en_US"));
  EXPECT_TRUE(host->hasChrome());
  EXPECT_STREQ(environmentLocale(host->content()).getName(), "es_US");
  EXPECT_EQ(host->content()->locale().name(), QStringLiteral("es_US"));
  // The host itself, where cover and alert stand, keeps the presenter's.
  EXPECT_NE(host->locale().name(), QStringLiteral("es_US"));
  EXPECT_NE(host->findChild<QWidget*>(QStringLiteral("sheetBackground")), nullptr);
  EXPECT_TRUE(scrollDismissesKeyboard(host->content()));

  // The chrome was applied before these changes, so the content's highlight has to follow the
  // theme while the sheet exists.
  for (AppAppearance look : {AppAppearance::light, AppAppearance::dark}) {
    theme.setChoice({.appearance = look});
    QApplication::processEvents();
    EXPECT_EQ(host->content()->palette().color(QPalette::Highlight),
              tokenColor(ColorToken::accent, currentLook().appearance));
  }
  theme.setChoice({.appearance = AppAppearance::light});

  // Following the system: the system locale itself.
  publishLanguage(AppLanguage::system);
  auto* plain = new SheetHost(new QLabel, &window);
  plain->sheetChrome(icu::Locale("es_MX"));
  EXPECT_STREQ(environmentLocale(plain->content()).getName(), "es_MX");
  EXPECT_EQ(plain->content()->locale().name(), QStringLiteral("es_MX"));
  // English on a Mexican system: the region kept, which Qt cannot name.
  publishLanguage(AppLanguage::english);
  auto* english = new SheetHost(new QLabel, &window);
  english->sheetChrome(icu::Locale("es_MX"));
  EXPECT_STREQ(environmentLocale(english->content()).getName(), "en_MX");
  EXPECT_EQ(english->content()->locale().language(), QLocale::English);
  delete english;
  delete host;
  delete plain;
}

TEST(SheetChrome, TheForwardingFormWritesThePresentersFlagWhateverHoldsAbove) {
  QWidget window;
  // The window hides amounts in both passes, so the pass with false shows that the forwarded flag
  // wins over what holds above.
  setHidesAmounts(&window, true);
  for (bool flag : {false, true}) {
    auto* forwarded = new SheetHost(new QLabel, &window);
    forwarded->sheetChromeForwarding(flag);
    EXPECT_EQ(hidesAmounts(forwarded->content()), flag);
    // A change written where the sheet stands reaches it and the sheet over it.
    auto* over = new SheetHost(new QLabel, forwarded->content());
    over->sheetChromeForwarding(flag);
    // Called with the window, yet it has to reach the sheet's content and the second sheet
    // standing on that content. The opposite value is written so that both must change.
    setHidesAmountsInSheets(window, !flag);
    EXPECT_EQ(hidesAmounts(forwarded->content()), !flag);
    EXPECT_EQ(hidesAmounts(over->content()), !flag);
    // Puts the window's flag back to true, so both passes start alike.
    setHidesAmounts(&window, true);
    delete forwarded;
  }
  // The plain form reads what holds where the sheet is shown.
  auto* plain = new SheetHost(new QLabel, &window);
  plain->sheetChrome();
  EXPECT_TRUE(hidesAmounts(plain->content()));
  setHidesAmounts(&window, false);
  EXPECT_FALSE(hidesAmounts(plain->content()));
  delete plain;
}

// Records the sheets given a host.
class RecordingAlerts final : public SheetAlerts {
 public:
  // Keeps bare pointers in the order of attaching and owns none, so an entry must not be followed
  // once its sheet is deleted.
  void attach(SheetHost& sheet) override { attached.push_back(&sheet); }
  std::vector<SheetHost*> attached;
};

TEST(SheetChrome, AnAlertHostOnlyWhereAlertsAreProvided) {
  QWidget window;
  auto* bare = new SheetHost(new QLabel, &window);
  bare->sheetChrome();
  EXPECT_EQ(sheetAlerts(bare), nullptr);

  RecordingAlerts alerts;
  setSheetAlerts(&window, &alerts);
  // Two entries are expected: one for `lower` in spite of its second call, and one for `upper`.
  // `bare` had its chrome before a provider was set, and `withoutChrome` never gets any.
  auto* lower = new SheetHost(new QLabel, &window);
  lower->sheetChrome();
  lower->sheetChrome();  // applied once
  // A sheet over a sheet reads the provider of the window below both.
  auto* upper = new SheetHost(new QLabel, lower);
  upper->sheetChromeForwarding(false);
  auto* withoutChrome = new SheetHost(new QLabel, &window);
  EXPECT_EQ(alerts.attached, (std::vector<SheetHost*>{lower, upper}));
  // Gone with its provider.
  {
    RecordingAlerts shortLived;
    setSheetAlerts(&window, &shortLived);
    // A new provider replaces the first for a sheet that already has its chrome. When it goes, the
    // answer is null and not the earlier provider.
    EXPECT_EQ(sheetAlerts(upper), &shortLived);
  }
  EXPECT_EQ(sheetAlerts(upper), nullptr);
  delete withoutChrome;
  delete lower;
  delete bare;
}

}  // namespace
}  // namespace sheet_host_test
}  // namespace coffer::kit
