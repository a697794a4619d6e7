/*
 * Checks the small summary of today's spending that opens from the system tray, both on its own
 * and inside the MenuBarExtra that adds the popup, the tray menu and the icon. Figures come from
 * the store's budget area, and what may be shown depends on the lock and on the privacy setting.
 * Changes in the store reach the summary by themselves, whereas the tests call refresh after a
 * change of lock or language unless a LockGate is being followed. Amounts in the tables are in
 * minor units.
 */
#include "app/shell/menu_bar_summary.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEnterEvent>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTest>

#include "app/kit/amount_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/unconvertible_notice.h"
#include "app/model/coffer_store.h"
#include "app/shell/lock_gate.h"
#include "app/tests/support/live_space_fixture.h"
#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
#include "platform/user_defaults.h"
#include "services/settings/amount_privacy.h"
#include "services/settings/app_lock.h"

namespace coffer {
namespace menu_bar_summary_test {
namespace {

// Holds the store, settings and lock that a summary is built from. Each test builds its own
// summary or extra, so it can change the settings first.
class MenuBarSummaryTest : public ::testing::Test {
 protected:
  MenuBarSummaryTest() {
    publishLanguage(AppLanguage::english);
    // Set by hand, so that the figures are on show whatever the settings would have made the lock
    // start with.
    lock.setState(AppLock::Unlocked{});
  }
  // The published language is shared by the whole process, so it is put back for the tests that
  // follow.
  ~MenuBarSummaryTest() override { publishLanguage(AppLanguage::system); }

  std::unique_ptr<MenuBarSummary> make() {
    return std::make_unique<MenuBarSummary>(s.store, lock, privacy, [this] { ++opened; });
  }

  testing::StoreSpace s;
  testing::TempFolder folder;
  UserDefaults defaults{std::filesystem::path(folder.file("config")) / "defaults.json"};
  AmountPrivacy privacy{defaults};
  AppLock lock{defaults};
  // Counts how often the summary had to ask for a main window because it found none to bring
  // forward.
  int opened = 0;
};

TEST_F(MenuBarSummaryTest, TheAmountAndCaptionFollowTodaysSummary) {
  const CurrencyCode eur = CurrencyCode::eur();
  // The second Money of a PeriodSummary is the spending. With 5000 in the first, the amount stays
  // 0 but the caption turns to "Recorded so far"; with 1234 in the second, 1234 is shown. Two
  // zeros mean nothing was recorded, unless a currency could not be converted: then something
  // exists that the zeros leave out. No summary at all means that loading is not done.
  const struct {
    std::optional<PeriodSummary> today;
    CurrencyCodeSet unconvertible;
    Money spent;
    std::string caption;
  } cases[] = {
      {std::nullopt, {}, {0, eur}, "Loading…"},
      {PeriodSummary{{0, eur}, {0, eur}, 1}, {}, {0, eur}, "Nothing recorded today"},
      {PeriodSummary{{0, eur}, {0, eur}, 1}, {CurrencyCode::usd()}, {0, eur}, "Recorded so far"},
      {PeriodSummary{{5000, eur}, {0, eur}, 1}, {}, {0, eur}, "Recorded so far"},
      {PeriodSummary{{0, eur}, {1234, eur}, 1}, {}, {1234, eur}, "Recorded so far"},
  };
  // One summary goes through all the cases, so each step also shows that the values of the case
  // before are replaced.
  const auto summary = make();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    s.store.budgetArea().setTodaySummary(cases[i].today);
    s.store.budgetArea().setUnconvertibleToday(cases[i].unconvertible);
    EXPECT_EQ(summarySpentToday(s.store), cases[i].spent);
    // The summary follows the store without being asked.
    EXPECT_EQ(summary->amount()->money(), cases[i].spent);
    EXPECT_EQ(summary->caption()->text().toStdString(), cases[i].caption);
    EXPECT_EQ(summary->notice()->currencies(), cases[i].unconvertible);
  }
}

// The last row of `label` drawn at `size` that holds any ink, -1 for none.
int lastInkRow(const QLabel& label, QSize size) {
  // The image starts fully transparent, so any pixel with some alpha was drawn by the label.
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  // DrawChildren alone leaves out the window background, which would otherwise count as ink on
  // every row. render is not const, hence the cast.
  const_cast<QLabel&>(label).render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  for (int y = image.height() - 1; y >= 0; --y) {
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) != 0) return y;
  }
  return -1;
}

// The popup is as tall as the notice's wrapped lines need, in either
// language, when the figures come after the popup was made and when they
// change while it is shown: every line of the notice is drawn whole.
TEST_F(MenuBarSummaryTest, ThePopupDrawsTheCurrencyNoticeWhole) {
  const CurrencyCode eur = CurrencyCode::eur();
  // Checks two things that can fail separately: that the notice's label lies inside the popup, and
  // that the label is tall enough for its own text.
  const auto drawnWhole = [](MenuBarExtra& extra) {
    QWidget* popup = extra.summary()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    // The layouts settle: the summary's, then the popup's.
    for (int round = 0; round < 3; ++round)
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    kit::KitLabel* message = extra.summary()->notice()->messageLabel();
    ASSERT_TRUE(message->isVisibleTo(popup));
    // The label's corner is mapped into the popup's coordinates, because the label may sit several
    // layouts deep.
    EXPECT_TRUE(popup->rect().contains(QRect(message->mapTo(popup, QPoint()), message->size())));
    // The same text with room to spare draws no line further down.
    kit::KitLabel roomy(message->text(), message->step(), message->token());
    // Wrapping depends on width and font, so the copy gets the same ones and breaks its lines at
    // the same places. Only its height differs. If the text needed 48 rows and the real label had
    // 32, the copy's last ink would lie below row 31 and the two results would differ.
    roomy.setWordWrap(true);
    roomy.setAlignment(message->alignment());
    roomy.setFont(message->font());
    roomy.resize(message->width(), message->height() + 200);
    const int whole = lastInkRow(roomy, roomy.size());
    // Two empty drawings would both give -1 and compare as equal, so the copy must hold some ink.
    ASSERT_GE(whole, 0);
    EXPECT_EQ(lastInkRow(*message, message->size()), whole);
  };
  for (AppLanguage language : {AppLanguage::english, AppLanguage::spanish}) {
    SCOPED_TRACE(static_cast<int>(language));
    publishLanguage(language);
    // The store still holds the figures of the language before, and this popup has to be built
    // without any.
    s.store.budgetArea().setTodaySummary(std::nullopt);
    s.store.budgetArea().setUnconvertibleToday({});
    MenuBarExtra extra(s.store, lock, privacy, [] {});
    s.store.budgetArea().setTodaySummary(PeriodSummary{{0, eur}, {1234, eur}, 1});
    s.store.budgetArea().setUnconvertibleToday({CurrencyCode::usd()});
    extra.showPopup(QPoint(20, 20));
    drawnWhole(extra);
    // Four currencies in place of one make the notice longer while the popup is already on screen.
    s.store.budgetArea().setUnconvertibleToday(
        {CurrencyCode("CHF"), CurrencyCode("GBP"), CurrencyCode("JPY"), CurrencyCode::usd()});
    drawnWhole(extra);
    extra.summary()->window()->hide();
  }
}

TEST(MenuBarSummaryAmount, BeforeTheFirstLoadTheAmountIsZeroInTheBaseCurrencyOrEuros) {
  testing::TestSpace space;
  // This store has no environment and so no base currency, which leaves euros as the fallback.
  CofferStore none(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr);
  EXPECT_EQ(summarySpentToday(none), (Money{0, CurrencyCode::eur()}));
  // Now there is a base currency but still no summary for today: the zero changes to dollars.
  none.setEnvironment(AppEnvironment(space.database, CurrencyCode::usd(), true,
                                     std::filesystem::path(space.folder.file("Attachments"))));
  EXPECT_EQ(summarySpentToday(none), (Money{0, CurrencyCode::usd()}));
}

TEST_F(MenuBarSummaryTest, WhileNotUnlockedOnlyTheNoteAndOpenAreShown) {
  // Amounts are hidden as well, yet the action that would show them must be absent while the lock
  // is not open.
  privacy.setHidden(true);
  const auto summary = make();
  const AppLock::State states[] = {AppLock::Locked{}, AppLock::Authenticating{},
                                   AppLock::Unavailable{"no"}};
  for (const AppLock::State& state : states) {
    lock.setState(state);
    summary->refresh();
    // The summary itself is never shown here, so isVisible would be false for every part.
    // isVisibleTo tells whether a part would appear if the summary did.
    EXPECT_TRUE(summary->lockedNote()->isVisibleTo(summary.get()));
    EXPECT_FALSE(summary->figures()->isVisibleTo(summary.get()));
    EXPECT_TRUE(summary->openAction()->isVisibleTo(summary.get()));
    EXPECT_FALSE(summary->privacyAction()->isVisibleTo(summary.get()));
  }
  lock.setState(AppLock::Unlocked{});
  summary->refresh();
  EXPECT_FALSE(summary->lockedNote()->isVisibleTo(summary.get()));
  EXPECT_TRUE(summary->figures()->isVisibleTo(summary.get()));
  EXPECT_TRUE(summary->privacyAction()->isVisibleTo(summary.get()));
}

TEST_F(MenuBarSummaryTest, ThePrivacyActionHidesAndShowsAmounts) {
  s.store.budgetArea().setTodaySummary(
      PeriodSummary{{0, CurrencyCode::eur()}, {990, CurrencyCode::eur()}, 1});
  privacy.setHidden(true);
  const auto summary = make();
  EXPECT_EQ(summary->privacyAction()->title(), "Show amounts");
  EXPECT_EQ(summary->amount()->accessibleName(), "Hidden");
  // One click must change the stored setting, the row's title and the amount. No refresh is called
  // before the checks.
  summary->privacyAction()->click();
  EXPECT_FALSE(privacy.isHidden());
  EXPECT_EQ(summary->privacyAction()->title(), "Hide amounts");
  EXPECT_NE(summary->amount()->accessibleName(), "Hidden");

  publishLanguage(AppLanguage::spanish);
  // The texts are taken in the new language by this refresh. The caption is the recorded one,
  // because 990 has been spent.
  summary->refresh();
  EXPECT_EQ(summary->privacyAction()->title(), "Ocultar importes");
  EXPECT_EQ(summary->caption()->text(), "Anotado hasta ahora");
}

TEST_F(MenuBarSummaryTest, OpenRestoresAMinimisedWindowAndSkipsPanels) {
  {
    // A dialog and a popup are the top-level windows of this block, and neither may pass for the
    // main window, so the callback runs. Both are gone when the block ends.
    QDialog panel;
    panel.show();
    QWidget popup(nullptr, Qt::Popup);
    popup.show();
    bringMainWindowForward([this] { ++opened; });
    EXPECT_EQ(opened, 1);
  }
  QWidget main;
  main.showMinimized();
  ASSERT_TRUE(main.isMinimized());
  const auto summary = make();
  summary->openAction()->click();
  // A window was there to restore, so the callback is not run a second time.
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(main.isMinimized());
  // A closed window no longer counts, although the object still exists, and the next click asks
  // for a new one.
  main.close();
  summary->openAction()->click();
  EXPECT_EQ(opened, 2);
}

TEST_F(MenuBarSummaryTest, TheTrayMenuFollowsTheLockAndThePrivacySetting) {
  MenuBarExtra extra(s.store, lock, privacy, [this] { ++opened; });
  EXPECT_FALSE(menuBarIcon().isNull());
  // The offscreen desktop has no tray: no icon, the popup still works.
  EXPECT_EQ(extra.trayIcon() != nullptr, QSystemTrayIcon::isSystemTrayAvailable());
  extra.refresh();
  // The list is taken once and used after later refreshes, so the menu has to update these same
  // actions and not build new ones.
  QList<QAction*> actions = extra.contextMenu()->actions();
  ASSERT_EQ(actions.size(), 2);
  EXPECT_EQ(actions[1]->text(), "Hide amounts");
  actions[1]->trigger();
  EXPECT_TRUE(privacy.isHidden());
  extra.refresh();
  EXPECT_EQ(actions[1]->text(), "Show amounts");
  lock.setState(AppLock::Locked{});
  extra.refresh();
  // While locked the privacy item disappears, but the first item still opens the app.
  EXPECT_FALSE(actions[1]->isVisible());
  actions[0]->trigger();
  EXPECT_EQ(opened, 1);
  extra.showPopup(QPoint(10, 10));
  EXPECT_TRUE(extra.summary()->isVisible());
  EXPECT_TRUE(extra.summary()->lockedNote()->isVisible());
}

TEST_F(MenuBarSummaryTest, AnActionRowFillsWhileThePointerIsOverIt) {
  const auto summary = make();
  MenuBarAction* row = summary->openAction();
  EXPECT_FALSE(row->isHovering());
  // The event is made by hand, as no real pointer moves during the test.
  QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
  QApplication::sendEvent(row, &enter);
  EXPECT_TRUE(row->isHovering());
  // Hovering switches at once while the fill fades in, so the opacity needs a wait. It must end at
  // exactly 1.0, and at exactly 0.0 after leaving.
  EXPECT_TRUE(testing::spinUntil([&] { return row->fillOpacity() == 1.0; }));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(row, &leave);
  EXPECT_FALSE(row->isHovering());
  EXPECT_TRUE(testing::spinUntil([&] { return row->fillOpacity() == 0.0; }));
}

// Never asked: the lock here changes only by its state.
class UnusedAuthenticator final : public DeviceAuthenticator {
 public:
  // Both answers refuse, so the authenticator could never be what opens the lock.
  bool canAuthenticate() override { return false; }
  Outcome authenticate(SecretBytes, const MessageSink&) override { return Outcome::failed; }
};

TEST_F(MenuBarSummaryTest, LockingWhileThePopupIsOpenHidesTheFiguresAtOnce) {
  LockGate gate(lock, std::make_shared<UnusedAuthenticator>());
  MenuBarExtra extra(s.store, lock, privacy, {});
  // This connection replaces the refresh calls of the other tests: the extra now hears of lock
  // changes from the gate.
  extra.followLockGate(gate);
  extra.showPopup(QPoint(10, 10));
  ASSERT_TRUE(extra.summary()->figures()->isVisible());
  lock.setState(AppLock::Locked{});
  // No events are run between the change and this check, so the figures must be hidden within
  // setState itself.
  EXPECT_FALSE(extra.summary()->figures()->isVisible());
  EXPECT_TRUE(extra.summary()->lockedNote()->isVisible());
  lock.setState(AppLock::Unlocked{});
  EXPECT_TRUE(extra.summary()->figures()->isVisible());
}

}  // namespace
}  // namespace menu_bar_summary_test
}  // namespace coffer
