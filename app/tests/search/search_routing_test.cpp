/*
 * Checks where a search hit leads: which hits can be opened, what the targets are called in the
 * interface language, and what opening one changes. The fixture starts in the middle of a search,
 * passes a hit to the routing and then reads the navigator and the stored defaults. A hit that
 * opens ends the search and clears its text, while one that is refused leaves both as they were.
 * The website is the exception to the navigator route, so a URL handler catches that address
 * before a browser would get it.
 */
#include "app/search/search_routing.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QObject>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/navigation/navigator.h"
#include "app/search/search_model.h"
#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
#include "core/support/uuid.h"
#include "platform/user_defaults.h"

namespace coffer {

// Takes the addresses handed to the system's browser.
class SearchRoutingUrlCatcher : public QObject {
  Q_OBJECT

 public:
  std::vector<QUrl> opened;
 public slots:
  // Qt calls this by name through the meta-object system, so it has to remain a slot called open
  // that takes a QUrl. Renaming it means changing the string given to setUrlHandler too.
  void open(const QUrl& url) { opened.push_back(url); }
};

namespace search_routing_test {
namespace {

// Sets the kind and id alone. A test that needs more, such as an item's transaction, fills it in
// afterwards.
SearchHit hitOf(SearchKind kind, std::string id) {
  SearchHit hit;
  hit.kind = kind;
  hit.id = std::move(id);
  return hit;
}

class SearchRoutingTest : public ::testing::Test {
 protected:
  // Sets both the search flag and a text, so that a test can tell an ended search from one left
  // alone.
  SearchRoutingTest() {
    publishLanguage(AppLanguage::english);
    navigator.setSearching(true);
    navigator.setSearchText("some text");
  }
  ~SearchRoutingTest() override { publishLanguage(AppLanguage::system); }

  void open(const SearchHit& hit) { SearchRouting::open(hit, model, navigator, &defaults); }
  // True if either trace of a search remains, so expecting false demands that the flag is off and
  // the text is empty.
  bool searching() const { return navigator.isSearching() || !navigator.searchText().empty(); }

  testing::StoreSpace s;
  // The file lies in the store space's folder, so the space must be declared first; the model
  // below in turn needs both.
  UserDefaults defaults{s.space.folder.file("defaults.json")};
  SearchModel model{s.store, &defaults};
  Navigator navigator;
};

// Ids are matched exactly: "overview" opens and "Overview" does not. Places, actions, report
// pages, help topics and settings are held against known ids, whereas a payee id passes even when
// it is no uuid.
TEST_F(SearchRoutingTest, OnlyHitsOfKnownTargetsCanBeOpened) {
  struct Case {
    SearchKind kind;
    std::string id;
    bool opens;
  };
  const std::vector<Case> cases = {
      {SearchKind::place, "overview", true},      {SearchKind::place, "investments", true},
      {SearchKind::place, "banks", true},         {SearchKind::place, "arrange", true},
      {SearchKind::place, "receipts", false},     {SearchKind::place, "Overview", false},
      {SearchKind::action, "ask", true},          {SearchKind::action, "delete", false},
      {SearchKind::reportsPage, "trends", true},  {SearchKind::reportsPage, "weekly", false},
      {SearchKind::help, "no-such-topic", false}, {SearchKind::setting, "updates", true},
      {SearchKind::setting, "wallpaper", false},  {SearchKind::payee, "not a uuid", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SearchRouting::canOpen(hitOf(c.kind, c.id)), c.opens) << c.id;
}

TEST_F(SearchRoutingTest, LocalNamesFollowTheInterfaceLanguage) {
  // Returns "(none)" for a missing entry, which keeps it apart from an entry whose name is empty.
  const auto named = [](const std::vector<SearchLocalName>& names, SearchKind kind,
                        const std::string& id) {
    const auto it = std::find_if(names.begin(), names.end(), [&](const SearchLocalName& name) {
      return name.kind == kind && name.id == id;
    });
    return it == names.end() ? std::string("(none)") : it->name;
  };
  std::vector<SearchLocalName> names = SearchRouting::localNames();
  EXPECT_EQ(named(names, SearchKind::place, "rates"), "Exchange rates");
  EXPECT_EQ(named(names, SearchKind::place, "data"), "Import a statement");
  EXPECT_EQ(named(names, SearchKind::reportsPage, "glance"), "At a glance");
  EXPECT_EQ(named(names, SearchKind::currency, "EUR"), "Euro");
  // A code the system locale cannot name gives no name.
  EXPECT_EQ(named(names, SearchKind::currency, "XXX"), "(none)");

  publishLanguage(AppLanguage::spanish);
  // The names are made for the language in force at the call, so the list has to be fetched again
  // after a change.
  names = SearchRouting::localNames();
  EXPECT_EQ(named(names, SearchKind::action, "scan"), "Escanear tique");
  EXPECT_EQ(named(names, SearchKind::reportsPage, "ahead"), "Lo que viene");
  EXPECT_EQ(named(names, SearchKind::setting, "eraseEverything"), "Borrarlo todo");
}

TEST_F(SearchRoutingTest, AReportPageHitOpensThatPageAndAnUnknownPageDoesNothing) {
  // An unknown page is dropped before anything changes: the search flag and text are both still
  // there.
  open(hitOf(SearchKind::reportsPage, "weekly"));
  EXPECT_TRUE(navigator.isSearching());
  EXPECT_EQ(navigator.searchText(), "some text");

  open(hitOf(SearchKind::reportsPage, "trends"));
  EXPECT_FALSE(searching());
  EXPECT_EQ(navigator.pendingReportsPage(), ReportsPage::trends);
  EXPECT_EQ(navigator.destination(), Destination::reports);
}

TEST_F(SearchRoutingTest, OtherPlacesOpenWhereTheyStart) {
  // Reconciling starts from the accounts, so that is the destination expected here.
  open(hitOf(SearchKind::place, "reconcile"));
  EXPECT_EQ(navigator.destination(), Destination::accounts);
  navigator.setSearching(true);
  // Arranging is a mode of the dashboard, so the destination alone is not enough and a separate
  // request flag is checked.
  open(hitOf(SearchKind::place, "arrange"));
  EXPECT_EQ(navigator.destination(), Destination::dashboard);
  EXPECT_TRUE(navigator.wantsArrangeOverview());
  open(hitOf(SearchKind::place, "documents"));
  EXPECT_EQ(navigator.destination(), Destination::documents);
  open(hitOf(SearchKind::place, "data"));
  EXPECT_TRUE(navigator.isShowingImporter());
  EXPECT_FALSE(searching());
}

TEST_F(SearchRoutingTest, APayeeHitReplacesTheLedgersFilterByThatPayeeAlone) {
  // The category put in beforehand would survive if the payee were merged into the pending filter,
  // and the comparison with a filter of one payee would then fail.
  TransactionFilter before;
  before.categoryIDs.insert(Uuid::random());
  navigator.setPendingFilter(before);
  const Uuid payee = Uuid::random();
  open(hitOf(SearchKind::payee, payee.uuidString()));
  TransactionFilter expected;
  expected.payeeIDs.insert(payee);
  EXPECT_EQ(navigator.pendingFilter(), expected);
  EXPECT_EQ(navigator.destination(), Destination::transactions);
  EXPECT_FALSE(searching());
}

TEST_F(SearchRoutingTest, ATransactionMissingFromTheRowsOpensNothing) {
  open(hitOf(SearchKind::transaction, Uuid::random().uuidString()));
  // An item also names the transaction it belongs to. That id is random as well, so neither hit
  // leads to a stored row.
  SearchHit item = hitOf(SearchKind::item, Uuid::random().uuidString());
  item.transactionID = Uuid::random();
  open(item);
  EXPECT_TRUE(navigator.isSearching());
  EXPECT_FALSE(navigator.transactionDetail());
}

TEST_F(SearchRoutingTest, SettingsStoreTheirPaneAndUpdatesOpenTheWebsiteInstead) {
  int settingsAsked = 0;
  // Looks at the flag's value and not just at the signal, so lowering the flag again is not
  // counted as a request.
  QObject::connect(&navigator, &Navigator::wantsSettingsWindowChanged, [&] {
    if (navigator.wantsSettingsWindow()) ++settingsAsked;
  });
  // What gets stored is the pane that holds the setting, not the setting's own id:
  // "eraseEverything" gives "data" and "howItWorks" gives "general".
  open(hitOf(SearchKind::setting, "eraseEverything"));
  EXPECT_EQ(defaults.text("settingsPane"), "data");
  EXPECT_EQ(settingsAsked, 1);
  navigator.setWantsSettingsWindow(false);
  open(hitOf(SearchKind::setting, "howItWorks"));
  EXPECT_EQ(defaults.text("settingsPane"), "general");

  // A pane that neither earlier hit stored, so any write by the updates hit would show in the last
  // check.
  defaults.setText("settingsPane", "notifications");
  SearchRoutingUrlCatcher catcher;
  QDesktopServices::setUrlHandler("https", &catcher, "open");
  publishLanguage(AppLanguage::spanish);
  open(hitOf(SearchKind::setting, "updates"));
  // Removed before the assertions, because ASSERT_EQ leaves the test early and the handler must
  // not outlive the local catcher it points to.
  QDesktopServices::unsetUrlHandler("https");
  ASSERT_EQ(catcher.opened.size(), 1u);
  EXPECT_TRUE(catcher.opened.front().path().endsWith("/es/" + QString::fromUtf8(kUpdatesPage)))
      << catcher.opened.front().toString().toStdString();
  EXPECT_EQ(defaults.text("settingsPane"), "notifications");
}

// Opening does not repeat the canOpen check for help: the unknown topic is passed on as a request,
// the search ends, and the hit still has a symbol.
TEST_F(SearchRoutingTest, AnUnknownHelpTopicIsStillRequestedWhenOpenedAnyway) {
  open(hitOf(SearchKind::help, "gone"));
  EXPECT_FALSE(searching());
  EXPECT_EQ(navigator.helpTopic(), HelpTopicRequest{"gone"});
  EXPECT_EQ(SearchRouting::symbol(hitOf(SearchKind::help, "gone")), "questionmark.circle");
}

}  // namespace
}  // namespace search_routing_test
}  // namespace coffer

#include "search_routing_test.moc"
