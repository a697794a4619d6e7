/*
 * Checks the "More" list of places and the wrappers that host the settings and rates screens.
 * Views are built over a test store and a navigator; clicking their rows changes the navigator,
 * and the tests read its state and count its signals. The last test registers screen builders with
 * the pages and looks at what the builders receive when a page is asked for. Expected titles
 * depend on the process-wide language, which has to be published before a view is built.
 */
#include "app/shell/library_places.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>

#include "app/kit/kit_label.h"
#include "app/navigation/navigator.h"
#include "app/navigation/place_pages.h"
#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
#include "platform/user_defaults.h"
#include "services/settings/amount_privacy.h"
#include "services/settings/app_lock.h"

namespace coffer {
namespace library_places_test {
namespace {

// Publishes English for each test and returns to the system's language afterwards, even when a
// test switched it. The defaults file lies in a temporary folder. Member order matters: privacy
// and lock are built from the defaults, so these must be declared earlier and are destroyed later.
class LibraryPlacesTest : public ::testing::Test {
 protected:
  LibraryPlacesTest() { publishLanguage(AppLanguage::english); }
  ~LibraryPlacesTest() override { publishLanguage(AppLanguage::system); }

  // Flattens the sections in display order. The cast is unchecked: every row of every section must
  // be a LibraryRow, or this is undefined behaviour.
  std::vector<std::string> rowTitles(const MoreView& view) {
    std::vector<std::string> titles;
    for (const kit::FormSection* section : view.sections()) {
      for (const QWidget* row : section->rows())
        titles.push_back(static_cast<const LibraryRow*>(row)->titleLabel()->text().toStdString());
    }
    return titles;
  }

  testing::StoreSpace s;
  testing::TempFolder folder;
  UserDefaults defaults{std::filesystem::path(folder.file("config")) / "defaults.json"};
  AmountPrivacy privacy{defaults};
  AppLock lock{defaults};
  Navigator navigator;
};

TEST_F(LibraryPlacesTest, TheLibraryListsSearchTheGroupsAndTheFileRowsInOrder) {
  MoreView view(s.store, navigator);
  EXPECT_EQ(MoreView::title(), "More");
  EXPECT_EQ(
      rowTitles(view),
      (std::vector<std::string>{
          "Search", "Accounts", "Connected banks", "Investments", "Debts", "Shared expenses",
          "Commitments", "Taxes", "Documents", "Categories", "Payees", "Products", "Tags", "Rules",
          "Exchange rates", "Settings", "Import", "Import from another app", "Export and backup"}));
  ASSERT_EQ(view.sections().size(), 5u);
  EXPECT_EQ(view.sections()[2]->header()->text(), "Library");
  // The view is never shown, so isVisible would be false for every header. isVisibleTo asks
  // whether the header would appear if the view were, which tells the hidden header from the shown
  // one.
  EXPECT_TRUE(view.sections()[2]->header()->isVisibleTo(&view));
  EXPECT_FALSE(view.sections()[1]->header()->isVisibleTo(&view));
  EXPECT_TRUE(view.placeRow(Destination::rates)->hasChevron());
  EXPECT_FALSE(view.searchRow()->hasChevron());
  // A destination without a row in the list gives null, so callers must know that the place is
  // listed before they use the result.
  EXPECT_EQ(view.placeRow(Destination::dashboard), nullptr);
  EXPECT_EQ(view.placeRow(Destination::rules)->titleLabel()->textFormat(), Qt::PlainText);

  publishLanguage(AppLanguage::spanish);
  // A second view is built after the switch, so this covers titles chosen at construction, not a
  // change of language in an open view.
  MoreView spanish(s.store, navigator);
  EXPECT_EQ(spanish.searchRow()->titleLabel()->text(), "Buscar");
  EXPECT_EQ(spanish.placeRow(Destination::settings)->titleLabel()->text(), "Ajustes");
}

TEST_F(LibraryPlacesTest, SearchMovesToTheOverviewOnlyFromAnotherPlace) {
  MoreView view(s.store, navigator);
  QSignalSpy moved(&navigator, &Navigator::destinationChanged);
  view.searchRow()->click();
  // A new navigator already stands on the overview: the click raises the search without announcing
  // a move.
  EXPECT_EQ(moved.count(), 0);
  EXPECT_TRUE(navigator.isSearching());

  navigator.go(Destination::more);
  // Forgets the signal caused by going to "More", so the count of 1 below belongs to the click
  // alone.
  moved.clear();
  view.searchRow()->click();
  EXPECT_EQ(navigator.destination(), Destination::dashboard);
  EXPECT_EQ(moved.count(), 1);
  EXPECT_TRUE(navigator.isSearching());
}

TEST_F(LibraryPlacesTest, ARowGoesToItsPlaceAndTheSameRowTwiceNotifiesNobody) {
  MoreView view(s.store, navigator);
  navigator.go(Destination::more);
  navigator.setSearching(true);
  QSignalSpy chosen(&navigator, &Navigator::morePlaceChanged);
  view.placeRow(Destination::tags)->click();
  EXPECT_EQ(navigator.destination(), Destination::tags);
  EXPECT_EQ(navigator.morePlace(), Destination::tags);
  EXPECT_FALSE(navigator.isSearching());
  // This spy starts after the first click and sees only the repeated one, while the earlier spy
  // covers both: one change in total, none from the repeat.
  QSignalSpy moved(&navigator, &Navigator::destinationChanged);
  view.placeRow(Destination::tags)->click();
  EXPECT_EQ(chosen.count(), 1);
  EXPECT_EQ(moved.count(), 0);
  view.placeRow(Destination::settings)->click();
  EXPECT_EQ(navigator.destination(), Destination::settings);
}

TEST_F(LibraryPlacesTest, TheFileRowsRaiseTheirSheetsOnce) {
  MoreView view(s.store, navigator);
  QSignalSpy importer(&navigator, &Navigator::isShowingImporterChanged);
  view.importRow()->click();
  view.importRow()->click();
  EXPECT_TRUE(navigator.isShowingImporter());
  // The second click finds the flag already set, so no further change is signalled.
  EXPECT_EQ(importer.count(), 1);
  view.appImportRow()->click();
  view.exportRow()->click();
  EXPECT_TRUE(navigator.isShowingAppImporter());
  EXPECT_TRUE(navigator.isShowingExporter());
}

TEST_F(LibraryPlacesTest, TheWrappersBuildTheirScreensWithTheSettingsAndNoPane) {
  PlaceSettings settings{.lock = &lock, .privacy = &privacy};
  // These stay empty until a builder runs, so the checks on them below also prove that asking for
  // the page called it. The builders capture them by reference and must not outlive this test's
  // locals.
  std::optional<SettingsScreenObjects> given;
  std::optional<RatesScreenObjects> rates;
  LibraryPlaceScreens screens{[&](const SettingsScreenObjects& objects) -> QWidget* {
                                given = objects;
                                return new QLabel("settings");
                              },
                              [&](const RatesScreenObjects& objects) -> QWidget* {
                                rates = objects;
                                return new QLabel("rates");
                              }};
  PlacePages pages;
  addLibraryPlaces(pages, settings, screens);
  const PageObjects objects{.store = &s.store, .navigator = &navigator};
  // The caller owns the returned widget; it is held here so that it goes before the store and
  // navigator it was given.
  std::unique_ptr<QWidget> settingsPage(pages.content(Destination::settings, objects));
  ASSERT_NE(dynamic_cast<SettingsPlace*>(settingsPage.get()), nullptr);
  ASSERT_TRUE(given);
  EXPECT_EQ(given->store, &s.store);
  EXPECT_EQ(given->settings.lock, &lock);
  EXPECT_EQ(given->settings.privacy, &privacy);
  EXPECT_FALSE(given->pane);
  EXPECT_NE(static_cast<SettingsPlace*>(settingsPage.get())->screen(), nullptr);

  std::unique_ptr<QWidget> ratesPage(pages.content(Destination::rates, objects));
  ASSERT_NE(dynamic_cast<RatesPlace*>(ratesPage.get()), nullptr);
  ASSERT_TRUE(rates);
  EXPECT_EQ(rates->store, &s.store);
  std::unique_ptr<QWidget> more(pages.page(Destination::more, objects));
  // findChild searches descendants and not the widget itself, so the page has to contain the list
  // rather than be it.
  EXPECT_NE(more->findChild<MoreView*>(), nullptr);

  // Without a screen in the slot the place is empty, not missing.
  PlacePages bare;
  addLibraryPlaces(bare, settings);
  std::unique_ptr<QWidget> empty(bare.content(Destination::settings, objects));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(static_cast<SettingsPlace*>(empty.get())->screen(), nullptr);
}

}  // namespace
}  // namespace library_places_test
}  // namespace coffer
