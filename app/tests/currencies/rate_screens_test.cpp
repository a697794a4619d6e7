/*
 * Drives the exchange-rate sheets and pages with clicks, keystrokes and direct calls, then checks
 * what they show and what reached the database. Test rates are written straight to the repository
 * and become visible to the screens when the store reloads its reference data, while assertions on
 * saved rates read the repository again. Saves, deletions and the closing of sheets finish later
 * in the event loop, so the tests wait for a result or spin until a condition holds before they go
 * on. The fixtures build on each other: a window over a store, then the page of one pair or the
 * main rates screen with its download setting.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "app/currencies/currency_picker.h"
#include "app/currencies/rate_form.h"
#include "app/currencies/rate_pair_list.h"
#include "app/currencies/rate_pair_view.h"
#include "app/currencies/rate_rows.h"
#include "app/currencies/rates_view.h"
#include "app/kit/date_field.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/form_style.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/switch_style.h"
#include "app/model/rate_fetch_setting.h"
#include "app/tests/support/model_watch.h"
#include "app/tests/support/pool_hold.h"
#include "app/tests/support/recording_feedback_sink.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"
#include "platform/user_defaults.h"

namespace coffer {
namespace rate_screens_test {
namespace {

using Source = FXRate::Source;
using testing::spinUntil;
using testing::waitFor;

// The scale is fixed at 2, so 108 stands for 1.08. A test that needs more decimals builds its
// FXRate directly.
FXRate rate(const char* base, const char* quote, std::int64_t minor, CalendarDate date,
            Source source = Source::typed) {
  return FXRate(Uuid::random(), CurrencyCode(base), CurrencyCode(quote), minor, 2, date, source);
}

// A window over a real encrypted space whose rates the store has loaded.
class RateScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    window.resize(900, 800);
    window.show();
  }
  // Closes dialogs that a test left open. This runs before the fixture's members are destroyed, so
  // the store and the window still exist while the dialogs close.
  void TearDown() override {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top != &window && qobject_cast<QDialog*>(top)) top->close();
    }
  }
  // Adds to the rates already stored and replaces none with another id. The save alone changes
  // just the database; the reload is what brings the new rates to the store and the open screens.
  void storeRates(const std::vector<FXRate>& rates) {
    for (const FXRate& r : rates) s.environment.fx->save(r);
    reload();
  }
  void reload() { waitFor(s.store.loadReferenceData(s.environment)); }
  // Reads the database and not the store's loaded copy, so a write can be checked without a
  // reload.
  std::vector<FXRate> stored() { return s.environment.fx->allRates(); }
  // Wraps the sheet in a host that belongs to the window. The host is destroyed some time after
  // the sheet closes, so tests that wait for this keep it in a QPointer, which then becomes null;
  // a plain pointer would dangle.
  template <class Sheet>
  kit::SheetHost* present(Sheet* sheet) {
    auto* host = new kit::SheetHost(sheet, &window);
    host->sheetChrome();
    host->present();
    return host;
  }

  // Declared before the window, so it is destroyed after it: widgets that the window owns can
  // still reach the store while they are taken down.
  testing::StoreSpace s;
  QWidget window;
  testing_support::RecordingFeedbackSink feedback;
};

// One sheet goes through its whole life: prefilled pair, refusal, swap, typing, save and close.
// The setting is null here, and the download button is there all the same.
TEST_F(RateScreens, TheAddSheetStartsFromThePairRefusesOnceAndSavesTheTypedRate) {
  auto* sheet = new RateAddSheet(s.store, "EUR", "USD", nullptr, &feedback);
  QPointer<kit::SheetHost> host = present(sheet);
  EXPECT_EQ(sheet->values().base, "EUR");
  EXPECT_EQ(sheet->values().quote, "USD");
  EXPECT_EQ(sheet->values().text, "");
  EXPECT_EQ(sheet->values().date, s.store.today());
  EXPECT_EQ(sheet->fields().rateField()->placeholderText(), "How many USD one EUR is worth");
  EXPECT_NE(sheet->fields().fetchButton(), nullptr);

  sheet->confirmButton()->click();
  EXPECT_EQ(sheet->fields().complaintLabel()->text(), "Enter a rate.");
  sheet->confirmButton()->click();  // the same refusal plays nothing more
  EXPECT_EQ(feedback.played.size(), 1u);

  // From here on the typed figure means EUR for one USD, and the placeholder has to turn round
  // with the codes.
  sheet->fields().swapButton()->click();
  EXPECT_EQ(sheet->values().base, "USD");
  EXPECT_EQ(sheet->fields().rateField()->placeholderText(), "How many EUR one USD is worth");
  // Measures the date field after pending layout requests have been handled. Without that step a
  // move caused by the preview row could still be waiting, and the two positions would match for
  // the wrong reason.
  const auto dateTop = [sheet] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return sheet->fields().dateField()->mapTo(sheet, QPoint(0, 0)).y();
  };
  // Taken before the first key, while there is no reading to show yet.
  const int dateWasAt = dateTop();
  QTest::keyClicks(sheet->fields().rateField(), "0.9x2");  // the letter never stays
  EXPECT_EQ(sheet->values().text, "0.92");
  EXPECT_EQ(sheet->fields().previewForward()->text(), "1 USD = 0.92 EUR");
  EXPECT_TRUE(sheet->fields().previewRow()->isVisibleTo(sheet));
  // The reading comes in below the fields: the date field stays put.
  EXPECT_EQ(dateTop(), dateWasAt);

  // Calls confirm() directly because it returns something to wait for, which a click on the button
  // does not.
  waitFor(sheet->confirm());
  ASSERT_TRUE(spinUntil([&] { return host.isNull(); }));
  const std::vector<FXRate> rates = stored();
  ASSERT_EQ(rates.size(), 1u);
  EXPECT_EQ(rates[0].base, CurrencyCode("USD"));
  // The typed 0.92 is stored exactly, as 92 with scale 2, and in the swapped direction; it is not
  // turned back to the EUR to USD pair the sheet was opened with.
  EXPECT_EQ(rates[0].rateMinor, 92);
  EXPECT_EQ(rates[0].scale, 2);
  EXPECT_EQ(rates[0].source, Source::typed);
}

TEST_F(RateScreens, CancelAndTheSameCurrencyTwiceStoreNothing) {
  // The rate typed below is valid, so the refusal can come only from the two equal codes.
  auto* sheet = new RateAddSheet(s.store, "EUR", "EUR", nullptr, &feedback);
  QPointer<kit::SheetHost> host = present(sheet);
  QTest::keyClicks(sheet->fields().rateField(), "1.2");
  sheet->confirmButton()->click();
  EXPECT_EQ(sheet->fields().complaintLabel()->text(), "Two different currency codes.");
  sheet->cancelButton()->click();
  ASSERT_TRUE(spinUntil([&] { return host.isNull(); }));
  EXPECT_TRUE(stored().empty());
}

TEST_F(RateScreens, EditingAPublishedRateKeepsItsIdAndMakesItTheUsersOwn) {
  // Needs scale 4 for 0.9234, which the rate() helper cannot give.
  const FXRate published = FXRate(Uuid::random(), CurrencyCode::eur(), CurrencyCode::usd(), 9234, 4,
                                  {2026, 3, 2}, Source::published);
  storeRates({published});
  auto* sheet = new RateEditSheet(s.store, published, &feedback);
  QPointer<kit::SheetHost> host = present(sheet);
  EXPECT_EQ(sheet->values().text, "0.9234");
  EXPECT_EQ(sheet->fields().fetchButton(), nullptr);
  // Nine decimals can stand in the field; the limit of eight is applied on confirming, and the
  // refusal leaves the sheet open for a correction.
  sheet->fields().rateField()->setText(QStringLiteral("0.123456789"));
  sheet->confirmButton()->click();
  EXPECT_EQ(sheet->fields().complaintLabel()->text(), "Use at most 8 decimal places.");
  EXPECT_FALSE(host.isNull());
  // The same figure as before is confirmed on purpose: saving from the sheet is enough to make the
  // rate a typed one, even when its value has not changed. The single stored row with the old id
  // shows that it was replaced and not added.
  sheet->fields().rateField()->setText(QStringLiteral("0.9234"));
  waitFor(sheet->confirm());
  ASSERT_TRUE(spinUntil([&] { return host.isNull(); }));
  const std::vector<FXRate> rates = stored();
  ASSERT_EQ(rates.size(), 1u);
  EXPECT_EQ(rates[0].id, published.id);
  EXPECT_EQ(rates[0].source, Source::typed);
  EXPECT_EQ(rates[0].rateMinor, 9234);
}

TEST_F(RateScreens, TheDownloadAsksFirstWhileAutomaticRatesAreOff) {
  testing::TempFolder folder;
  // The setting writes to a file in a temporary folder, so the test neither reads nor changes real
  // preferences.
  UserDefaults defaults{std::filesystem::path(folder.file("defaults.json"))};
  RateFetchSetting setting(defaults);
  auto* sheet = new RateAddSheet(s.store, "EUR", "EUR", &setting, &feedback);
  present(sheet);
  sheet->fields().fetchButton()->click();
  ASSERT_NE(sheet->fields().turnOnConfirmation(), nullptr);
  // Refusing leaves the setting off and writes no note, so the next click has to ask again.
  sheet->fields().turnOnConfirmation()->cancelButton()->click();
  EXPECT_FALSE(setting.isEnabled());
  EXPECT_FALSE(sheet->fields().fetchNote());

  sheet->fields().fetchButton()->click();
  ASSERT_TRUE(spinUntil([&] { return sheet->fields().turnOnConfirmation() != nullptr; }));
  // Accepting does two things: it turns the setting on and goes on with the download that was
  // asked for, with no second click on the button.
  sheet->fields().turnOnConfirmation()->turnOnButton()->click();
  EXPECT_TRUE(setting.isEnabled());
  // Both codes the same: nothing is asked of the service.
  ASSERT_TRUE(spinUntil([&] { return sheet->fields().fetchNote().has_value(); }));
  EXPECT_EQ(*sheet->fields().fetchNote(),
            "No published rate for these two currencies. Type it yourself.");
  EXPECT_EQ(sheet->fields().fetchNoteLabel()->text(),
            "No published rate for these two currencies. Type it yourself.");
  // A download that brings nothing leaves the rate empty for the user to type.
  EXPECT_EQ(sheet->values().text, "");
}

// The pair page pushed over a page that records its pops.
class PairPage : public RateScreens {
 protected:
  // Takes a pair id with its codes in alphabetical order, such as EUR-USD, whichever way its rates
  // are stored. Pages pushed from here are deleted at once, and requests to leave are only
  // counted. A second call points page at a new view, while the earlier one stays a child of the
  // window.
  RatePairView* open(const std::string& pairID) {
    page = new RatePairView(
        s.store, pairID, nullptr,
        RateNavigation{[](QWidget* pushed, const QString&) { delete pushed; }, [this] { ++pops; }},
        &feedback, &window);
    page->resize(800, 700);
    page->show();
    return page;
  }
  RatePairView* page = nullptr;
  // How often the page asked to be left; a test expects 0 as long as the pair should stay on
  // screen.
  int pops = 0;
};

TEST_F(PairPage, ShowsTheRateThatAppliesTheChartAndTheHistoryInThePairsDirection) {
  const FXRate own = rate("EUR", "USD", 108, {2025, 5, 19});  // 300 days old
  const FXRate downloaded = rate("EUR", "USD", 109, {2026, 3, 14}, Source::published);
  const FXRate reversed = rate("USD", "EUR", 93, {2026, 3, 1}, Source::legacy);
  // Three dates, three sources and both directions, so that order, choice and inversion can each
  // be told apart.
  storeRates({own, downloaded, reversed});
  open("EUR-USD");
  EXPECT_EQ(page->title(), "EUR / USD");
  // The typed rate of 300 days ago applies, although the published one is from 14 March 2026: the
  // newest date alone does not decide.
  EXPECT_EQ(page->currentLine()->text(), "1 EUR = 1.08 USD");
  EXPECT_EQ(page->currentDetail()->text(), "Yours \u00B7 Monday, May 19, 2025");
  EXPECT_FALSE(page->staleNote()->isVisibleTo(page));
  EXPECT_TRUE(page->chartSection()->isVisibleTo(page));
  const auto& rows = page->history()->rateRows().rows();
  ASSERT_EQ(rows.size(), 3u);
  // Rows run from the newest date to the oldest, whichever rate applies. The badge marks the one
  // that does, here the last row.
  EXPECT_EQ(rows[0].title, "1 EUR = 1.09 USD");
  EXPECT_FALSE(rows[0].badge);
  // Stored as 0.93 EUR for one USD and shown inverted, 1 / 0.93 = 1.07527. Its legacy source is
  // labelled as the user's own.
  EXPECT_EQ(rows[1].title, "1 EUR = 1.07527 USD");
  EXPECT_EQ(rows[1].detail, "Yours \u00B7 Mar 01");
  EXPECT_TRUE(rows[2].badge);

  // A row edits and deletes the rate as stored, not its inverse.
  page->history()->onActivate(rows[1]);
  ASSERT_NE(page->editSheet(), nullptr);
  auto* editor = qobject_cast<RateEditSheet*>(page->editSheet()->content());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->rate().id, reversed.id);
  editor->cancelButton()->click();
  // The page forgets the sheet only once the event loop has run, so this waits before the next one
  // is opened.
  ASSERT_TRUE(spinUntil([&] { return page->editSheet() == nullptr; }));

  auto menu = page->historyMenu(*rows[1].rate);
  ASSERT_EQ(menu.size(), 2u);
  // The second entry of the menu is the deletion, and it opens a confirmation instead of deleting
  // at once.
  std::get<kit::MenuCommand>(menu[1]).action();
  ASSERT_NE(page->rateConfirmation(), nullptr);
  page->rateConfirmation()->cancelButton()->click();
  ASSERT_TRUE(spinUntil([&] { return page->rateConfirmation() == nullptr; }));
  EXPECT_EQ(stored().size(), 3u);

  page->history()->onDelete(rows[1]);
  ASSERT_NE(page->rateConfirmation(), nullptr);
  page->rateConfirmation()->deleteButton()->click();
  // The click only starts the deletion, so the database is polled. The reload after it makes sure
  // the store has read the two remaining rates before the rows are counted.
  ASSERT_TRUE(spinUntil([&] { return stored().size() == 2u; }));
  reload();
  EXPECT_EQ(page->history()->rateRows().rows().size(), 2u);
  // Deleting one rate while others remain does not leave the page.
  EXPECT_EQ(pops, 0);
}

TEST_F(PairPage, OnePointHasNoChartAndAStalePairSaysSo) {
  // The only rate is dated in the future, so none applies: the page shows its stale note in place
  // of a current line, and the single history row has no badge.
  storeRates({rate("EUR", "USD", 108, {2026, 5, 1})});
  open("EUR-USD");
  EXPECT_FALSE(page->chartSection()->isVisibleTo(page));
  EXPECT_TRUE(page->staleNote()->isVisibleTo(page));
  EXPECT_FALSE(page->currentLine()->isVisibleTo(page));
  EXPECT_FALSE(page->history()->rateRows().rows()[0].badge);
  // No rate was stored for this pair, so the page shows its not-found view and hides the form.
  open("EUR-GBP");
  EXPECT_TRUE(page->notFoundView()->isVisibleTo(page));
  EXPECT_FALSE(page->form()->isVisibleTo(page));
}

TEST_F(PairPage, DeletingThePairRemovesEveryRateInOneWriteAndOnlyThenLeaves) {
  const FXRate forward = rate("EUR", "USD", 108, {2026, 3, 13}, Source::published);
  const FXRate backward = rate("USD", "EUR", 93, {2026, 3, 13}, Source::published);
  const FXRate older = rate("EUR", "USD", 107, {2026, 3, 1});
  const FXRate other = rate("EUR", "GBP", 85, {2026, 3, 1});
  storeRates({forward, backward, older, other});
  open("EUR-USD");
  EXPECT_EQ(page->history()->rateRows().rows().size(), 2u);  // both directions are one point

  // A write that fails part way keeps every rate and the page.
  s.space.database.writer().write([&](Connection& db) {
    // RAISE(ABORT) makes the deletion of this one rate fail. If the three deletions did not share
    // a transaction, the others could already be gone, so finding all four rates afterwards shows
    // that the whole write was rolled back.
    db.exec("CREATE TRIGGER refuseRate BEFORE DELETE ON exchangeRate WHEN old.id = '" +
            older.id.uuidString() + "' BEGIN SELECT RAISE(ABORT, 'refused'); END");
  });
  page->deletePairButton()->click();
  ASSERT_NE(page->pairConfirmation(), nullptr);
  // The message counts stored rates, three, and not the two rows of the history, where two
  // directions of one day share a row.
  EXPECT_EQ(page->pairConfirmation()->message(),
            "This deletes all 3 rates. Amounts in these currencies will not be converted until "
            "you add a new rate.");
  page->pairConfirmation()->deleteButton()->click();
  ASSERT_TRUE(spinUntil([&] { return s.store.writeFailure().has_value(); }));
  EXPECT_EQ(stored().size(), 4u);
  EXPECT_EQ(pops, 0);

  s.space.database.writer().write([](Connection& db) { db.exec("DROP TRIGGER refuseRate"); });
  // With the trigger gone the same deletion goes through. Only a successful write pops the page,
  // and the EUR to GBP rate is untouched.
  waitFor(page->deletePairRates({forward, backward, older}));
  EXPECT_EQ(stored(), std::vector<FXRate>{other});
  EXPECT_EQ(pops, 1);
}

TEST_F(PairPage, AddingOpensTheSheetOnThePairsDirection) {
  storeRates({rate("USD", "EUR", 93, {2026, 3, 10})});
  open("EUR-USD");
  page->addButton()->click();
  ASSERT_NE(page->addSheet(), nullptr);
  auto* sheet = qobject_cast<RateAddSheet*>(page->addSheet()->content());
  ASSERT_NE(sheet, nullptr);
  // The id EUR-USD is alphabetical, but the pair's only rate is USD to EUR, and the sheet follows
  // the rate.
  EXPECT_EQ(sheet->values().base, "USD");
  EXPECT_EQ(sheet->values().quote, "EUR");
}

TEST_F(RateScreens, AllRatesSearchesAndKeepsAnOpenPairOpenAcrossAReload) {
  std::vector<std::pair<QWidget*, QString>> pushed;
  // Starts without rates and is filled while it is open. The push callback only records the page
  // and its title, so the test owns what is pushed.
  AllRatePairsView empty(
      s.store, nullptr,
      {[&](QWidget* page, const QString& title) { pushed.emplace_back(page, title); }, [] {}});
  EXPECT_TRUE(empty.noResults()->parentWidget()->isVisibleTo(&empty));
  EXPECT_TRUE(empty.shownPairs().empty());

  // Attached before the first rates arrive, so that it sees the list go from empty to filled as
  // well as the later changes.
  testing::ModelWatch watch(empty.pairsList()->rateRows());
  storeRates({rate("EUR", "USD", 108, {2026, 3, 10}), rate("AUD", "EUR", 60, {2026, 3, 10}),
              rate("GBP", "CHF", 110, {2026, 3, 12})});
  EXPECT_EQ(empty.shownPairs(), (std::vector<std::string>{"CHF-GBP", "AUD-EUR", "EUR-USD"}));
  EXPECT_FALSE(empty.noResults()->parentWidget()->isVisibleTo(&empty));
  empty.searchField()->setText(QStringLiteral("eur"));
  // Filtering keeps the order by newest date and then by id; the search text stays in force for
  // the rest of the test, so CHF-GBP does not come back.
  EXPECT_EQ(empty.shownPairs(), (std::vector<std::string>{"AUD-EUR", "EUR-USD"}));
  EXPECT_TRUE(watch.toldTruly());

  RatePairDisclosures& list = *empty.pairsList();
  list.onActivate(list.rateRows().rows()[1]);  // EUR-USD opens
  EXPECT_TRUE(list.isOpen("EUR-USD"));
  EXPECT_EQ(list.rateRows().rows().size(), 4u);  // AUD-EUR, EUR-USD, its point, its link
  // The rate of 11 March lifts EUR-USD above AUD-EUR of 10 March. The pair has to stay open while
  // it moves, which gives five rows: the pair, its two points, its link and AUD-EUR.
  storeRates({rate("EUR", "USD", 109, {2026, 3, 11})});
  EXPECT_TRUE(watch.toldTruly());
  ASSERT_EQ(list.rateRows().rows().size(), 5u);
  EXPECT_EQ(list.rateRows().rows()[0].key, "pair:EUR-USD");
  // A point in this list also gives the inverse of the stored rate: 1 / 1.09 = 0.917431.
  EXPECT_EQ(list.rateRows().rows()[1].middle, "1 USD = 0.917431 EUR");
  EXPECT_EQ(list.rateRows().rows()[0].detail, "Yours \u00B7 Mar 11 \u00B7 2 rates saved");

  list.onActivate(list.rateRows().rows()[3]);  // the link
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(pushed[0].second, "EUR / USD");
  EXPECT_NE(qobject_cast<RatePairView*>(pushed[0].first), nullptr);
  // Nothing took over the pushed page, so it is deleted here.
  delete pushed[0].first;
}

class RatesScreen : public RateScreens {
 protected:
  // The initializers run in the order of the members below: the folder has to exist before the
  // defaults file is opened in it, and the defaults before the setting that uses them. Reordering
  // the members would break this.
  RatesScreen()
      : defaults(std::filesystem::path(folder.file("defaults.json"))), setting(defaults) {}
  // Rates stored before this call are there when the view is built; rates stored later reach it
  // through the store's reload. The tests use both ways.
  RatesView* show() {
    view = new RatesView(s.store, &setting, &feedback, &window);
    view->resize(800, 900);
    view->show();
    return view;
  }
  testing::TempFolder folder;
  UserDefaults defaults;
  RateFetchSetting setting;
  RatesView* view = nullptr;
};

TEST_F(RatesScreen, EmptyItShowsTheEmptyTextAndAutomaticRatesOffOnlyExplained) {
  show();
  EXPECT_EQ(view->stack()->title(), "Exchange rates");
  EXPECT_TRUE(view->noPairsText()->parentWidget()->isVisibleTo(view));
  EXPECT_FALSE(view->pairsPreview()->isVisibleTo(view));
  EXPECT_FALSE(view->seeAllButton()->isVisibleTo(view));
  EXPECT_FALSE(view->missingRates()->isVisibleTo(view));
  // While automatic rates are off, neither the update button nor the refresh action can start a
  // download.
  EXPECT_FALSE(view->updateButton()->isVisibleTo(view));
  EXPECT_FALSE(view->refreshAction()->isEnabled());
  EXPECT_TRUE(view->currencyRows().empty());
  EXPECT_TRUE(view->newCurrencyButton()->isVisibleTo(view));

  view->automaticSwitch()->click();
  EXPECT_TRUE(setting.isEnabled());
  EXPECT_TRUE(view->updateButton()->isVisibleTo(view));
  EXPECT_TRUE(view->refreshAction()->isEnabled());
  EXPECT_FALSE(setting.isFetching());  // turning it on downloads nothing
  EXPECT_FALSE(view->status()->parentWidget()->isVisibleTo(view));
  // The status belongs to the setting, and a change there has to reach the open view by itself.
  // Its row was hidden while the text was empty.
  setting.setStatus("Rates are up to date.");
  EXPECT_EQ(view->status()->text(), "Rates are up to date.");
  EXPECT_TRUE(view->status()->parentWidget()->isVisibleTo(view));
}

TEST_F(RatesScreen, PreviewsThreePairsAndLinksToAllOfThem) {
  storeRates({rate("EUR", "USD", 108, {2026, 3, 10}), rate("AUD", "EUR", 60, {2026, 3, 10}),
              rate("GBP", "EUR", 117, {2026, 3, 1})});
  show();
  EXPECT_EQ(view->pairsPreview()->rateRows().rows().size(), 3u);
  // Three pairs fit in the preview, so there is nothing more to link to; the fourth makes the link
  // appear.
  EXPECT_FALSE(view->seeAllButton()->isVisibleTo(view));
  storeRates({rate("CHF", "EUR", 104, {2026, 3, 16})});
  std::vector<std::string> keys;
  for (const RateRow& row : view->pairsPreview()->rateRows().rows()) keys.push_back(row.key);
  // CHF-EUR has the newest date and comes first, the two pairs of 10 March follow by id, and
  // EUR-GBP of 1 March drops out of the preview.
  EXPECT_EQ(keys, (std::vector<std::string>{"pair:CHF-EUR", "pair:AUD-EUR", "pair:EUR-USD"}));
  ASSERT_TRUE(view->seeAllButton()->isVisibleTo(view));
  EXPECT_EQ(view->seeAllLabel()->text(), "See all (4)");
  view->seeAllButton()->click();
  auto* all = qobject_cast<AllRatePairsView*>(view->topPage());
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(all->shownPairs().size(), 4u);
  view->pop();
  EXPECT_EQ(view->topPage(), nullptr);
}

TEST_F(RatesScreen, AddRateRefusesOrSavesAndEmptiesOnlyTheRate) {
  show();
  view->fields().swapButton()->click();  // USD to EUR
  view->addButton()->click();
  EXPECT_EQ(view->fields().complaintLabel()->text(), "Enter a rate.");
  view->addButton()->click();
  // Two clicks, one sound: repeating the same refusal stays silent.
  EXPECT_EQ(feedback.played.size(), 1u);
  QTest::keyClicks(view->fields().rateField(), "0.92");
  waitFor(view->addRate());
  EXPECT_FALSE(view->fields().complaintLabel()->isVisibleTo(view));
  // Only the rate is cleared after saving. The swapped pair and the date stay, ready for another
  // rate of the same kind.
  EXPECT_EQ(view->values().text, "");
  EXPECT_EQ(view->fields().rateField()->text(), "");
  EXPECT_EQ(view->values().base, "USD");
  EXPECT_EQ(view->values().date, s.store.today());
  ASSERT_EQ(stored().size(), 1u);
  EXPECT_EQ(stored()[0].base, CurrencyCode::usd());
}

TEST_F(RatesScreen, WarnsOfCurrenciesWithoutARateAndListsTheUsersOwn) {
  // Set directly, without accounts behind them, since the screen needs only the resulting codes.
  s.store.accountsArea().setUnconvertibleCurrencies({CurrencyCode("CUP"), CurrencyCode("ARS")});
  const CustomCurrency mlc{Uuid::random(), CurrencyCode("MLC"), "Moneda libre", 2};
  s.environment.currencies->save(mlc);
  // The custom currency went straight to the repository, so the store has to load it before the
  // screen is built.
  reload();
  show();
  EXPECT_TRUE(view->missingRates()->isVisibleTo(view));
  EXPECT_EQ(view->missingRates()->text(),
            "Add an exchange rate for ARS and CUP and those accounts will count in your net "
            "worth.");
  ASSERT_EQ(view->currencyRows().size(), 1u);
  view->currencyRows()[0]->click();
  ASSERT_NE(view->currencySheet(), nullptr);
  view->currencySheet()->reject();
  ASSERT_TRUE(spinUntil([&] { return view->currencySheet() == nullptr; }));
}

TEST_F(RatesScreen, AsAPlaceItPushesOnItsOwnPathWithoutDone) {
  auto* place = new QWidget(&window);
  kit::setScreenPresentation(place, kit::ScreenPresentation::place);
  auto* column = new QVBoxLayout(place);
  // Built without a parent, so it cannot know its presentation yet. Adding it to the layout puts
  // it under the widget marked as a place, and from there it drops its own stack and the Done
  // button.
  view = new RatesView(s.store, &setting, &feedback);
  column->addWidget(view);
  place->resize(800, 900);
  place->show();
  EXPECT_FALSE(view->stack()->hasOwnStack());
  EXPECT_FALSE(view->doneButton()->isVisibleTo(view));
  // Without a stack of its own the view still has to push a page and come back from it.
  view->openAllPairs();
  EXPECT_NE(qobject_cast<AllRatePairsView*>(view->topPage()), nullptr);
  view->pop();
  EXPECT_EQ(view->topPage(), nullptr);
}

}  // namespace
}  // namespace rate_screens_test
}  // namespace coffer
