/*
 * Turns a search hit into a step of the window's navigator, and supplies the names, symbols and
 * titles of the app's own targets. Fixed tables keyed by short text ids work in both directions:
 * localNames() hands their ids and translated titles to the search, and a hit comes back with such
 * an id, which canOpen(), open() and symbol() look up again. Ledger hits such as payees carry UUID
 * text instead and end in a filter. An id in a table must therefore be spelt exactly as in its
 * branch of open().
 */
#include "app/search/search_routing.h"

#include <unicode/locid.h>

#include <QString>
#include <QUrl>
#include <algorithm>
#include <array>

#include "app/kit/browser_opening.h"
#include "app/navigation/navigator.h"
#include "app/search/search_model.h"
#include "core/help/help_topic.h"
#include "core/money/currency_choices.h"
#include "core/money/currency_code.h"
#include "core/search/transaction_filter.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"
#include "core/support/uuid.h"
#include "platform/user_defaults.h"

namespace coffer::SearchRouting {

namespace {

// Searched before kOtherPlaces, so an id found here wins over the same id there. The array length
// is written out: a count above the number of rows still compiles, but leaves blank rows that
// localNames() would offer as names.
constexpr std::array<std::pair<std::string_view, Destination>, 19> kPlaces = {{
    {"overview", Destination::dashboard},    {"transactions", Destination::transactions},
    {"budget", Destination::budget},         {"reports", Destination::reports},
    {"accounts", Destination::accounts},     {"commitments", Destination::commitments},
    {"categories", Destination::categories}, {"payees", Destination::payees},
    {"products", Destination::products},     {"tags", Destination::tags},
    {"rules", Destination::rules},           {"rates", Destination::rates},
    {"settings", Destination::settings},     {"investments", Destination::investments},
    {"debts", Destination::debts},           {"shared", Destination::shared},
    {"taxes", Destination::taxes},           {"documents", Destination::documents},
    {"banks", Destination::banks},
}};

// These have no Destination to look up, so open() compares their ids one by one. A row added here
// without a branch there would leave search mode and then open nothing.
constexpr std::array<Target, 4> kOtherPlaces = {{
    {"data", "Import a statement", "square.and.arrow.up.on.square"},
    {"export", "Export and backup", "rectangle.3.group"},
    {"reconcile", "Reconcile", "checkmark.seal"},
    {"arrange", "Arrange overview", "rectangle.3.group"},
}};

// The last branch in open() stands for "ask" and takes what the earlier ones did not match, so a
// new action without its own branch would open the assistant.
constexpr std::array<Target, 5> kActions = {{
    {"record", "Record", "plus"},
    {"transfer", "Transfer", "arrow.left.arrow.right"},
    {"scan", "Scan receipt", "doc.viewfinder"},
    {"analyze", "Analyze", "slider.horizontal.3"},
    {"ask", "Ask Tallyfern", "circle.and.line.horizontal"},
}};

// Row order must follow the values of ReportsPage from zero, because pageID() uses the enum value
// as an index, and so does pageTitle() in kPageTitles. A row out of place would make pageID() give
// another page's id, although pageOf() still worked.
constexpr std::array<std::pair<ReportsPage, std::string_view>, 4> kPages = {{
    {ReportsPage::glance, "glance"},
    {ReportsPage::categories, "categories"},
    {ReportsPage::trends, "trends"},
    {ReportsPage::ahead, "ahead"},
}};

constexpr std::array<std::string_view, 4> kPageTitles = {"At a glance", "Categories", "Trends",
                                                         "Ahead"};

// Several settings share a pane: "backups" and "baseCurrency" both lead to the data pane, and
// openSetting() stores no more than that. The pane of "updates" serves as a fallback when there is
// no website address.
constexpr std::array<SettingAnchor, 11> kSettings = {{
    {"language", "Language", SettingsPane::general},
    {"appearance", "Appearance", SettingsPane::general},
    {"appLock", "App lock", SettingsPane::general},
    {"hideAmounts", "Hide amounts", SettingsPane::general},
    {"notifications", "Notifications", SettingsPane::notifications},
    {"baseCurrency", "Base currency", SettingsPane::data},
    {"backups", "Backups", SettingsPane::data},
    {"portableCopy", "Copy for another device", SettingsPane::data},
    {"eraseEverything", "Erase everything", SettingsPane::data},
    {"howItWorks", "How it works", SettingsPane::general},
    {"updates", "Check for updates", SettingsPane::general},
}};

// Returns the table's end when no row matches, so callers must compare with the end of the same
// table before reading the row. kPlaces and kPages hold pairs without an `id` member and are
// searched by place() and pageOf() instead.
template <class Table>
auto findID(const Table& table, std::string_view id) {
  return std::find_if(table.begin(), table.end(), [id](const auto& row) { return row.id == id; });
}

// Mode and text go together, so the old question does not stay behind in the navigator.
// showFiltered() and the product and report page cases resolve the id first, which keeps the
// search standing when the id is unusable.
void leaveSearch(Navigator& navigator) {
  navigator.setSearching(false);
  navigator.setSearchText("");
}

// Shows the ledger with one id as its only restriction.
template <class Set>
void showFiltered(const SearchHit& hit, Navigator& navigator, Set TransactionFilter::*set) {
  const std::optional<Uuid> id = Uuid::parse(hit.id);
  if (!id) return;
  leaveSearch(navigator);
  // Starts from a fresh filter, so restrictions the ledger had before do not narrow the result.
  // `set` picks the member to fill: a payee hit puts its id into payeeIDs and leaves the other
  // sets as constructed.
  TransactionFilter filter;
  (filter.*set).insert(*id);
  navigator.showTransactions(std::move(filter));
}

// Transaction hits pass their own id, item hits that of the transaction they belong to. The row is
// looked up at the moment of opening, so a transaction the model does not hold, like a missing or
// malformed id, ends quietly.
void openRow(const std::optional<Uuid>& id, const SearchModel& model, Navigator& navigator) {
  if (!id) return;
  const auto row = model.rows().find(*id);
  if (row == model.rows().end()) return;
  navigator.openFound(row->second);
}

void openSetting(std::string_view anchor, Navigator& navigator, UserDefaults* defaults) {
  if (anchor == "updates") {
    if (const std::optional<std::string> address = websiteURL(kUpdatesPage)) {
      kit::openInBrowser(QUrl(QString::fromStdString(*address)));
      return;
    }
  }
  // Written before the screen is shown, so the pane's name is already in the defaults when
  // settings open.
  if (defaults) defaults->setText("settingsPane", settingsPaneText(settingsPane(anchor)));
  navigator.show(Destination::settings);
}

}  // namespace

std::span<const std::pair<std::string_view, Destination>> places() { return kPlaces; }

std::optional<Destination> place(std::string_view id) {
  const auto it = std::find_if(kPlaces.begin(), kPlaces.end(),
                               [id](const auto& row) { return row.first == id; });
  if (it == kPlaces.end()) return std::nullopt;
  return it->second;
}

std::span<const Target> otherPlaces() { return kOtherPlaces; }
std::span<const Target> actions() { return kActions; }
std::span<const SettingAnchor> settingAnchors() { return kSettings; }

std::string_view pageID(ReportsPage page) {
  return kPages.at(static_cast<std::size_t>(page)).second;
}

std::optional<ReportsPage> pageOf(std::string_view id) {
  for (const auto& [page, text] : kPages) {
    if (text == id) return page;
  }
  return std::nullopt;
}

// Titles are translated while the list is built, so a list made before a change of language keeps
// the old words until this is called again. Ids go in untranslated, since open() compares them.
std::vector<SearchLocalName> localNames() {
  std::vector<SearchLocalName> names;
  for (const auto& [id, destination] : kPlaces)
    names.push_back({SearchKind::place, std::string(id), title(destination)});
  for (const Target& other : kOtherPlaces)
    names.push_back({SearchKind::place, std::string(other.id), placeTitle(other.id)});
  for (const Target& action : kActions)
    names.push_back({SearchKind::action, std::string(action.id), actionTitle(action.id)});
  for (const auto& [page, id] : kPages)
    names.push_back({SearchKind::reportsPage, std::string(id), pageTitle(page)});
  for (const SettingAnchor& anchor : kSettings)
    names.push_back({SearchKind::setting, std::string(anchor.id), settingTitle(anchor.id)});
  // Currency names follow the system locale, unlike the titles above, which follow the app's
  // language. A code without an official name there is left out instead of being listed under its
  // bare code.
  const icu::Locale locale = systemLocale();
  for (const CurrencyCode& code : CurrencyCatalogue::isoCodes()) {
    if (std::optional<std::string> name = officialCurrencyName(code.code(), locale))
      names.push_back({SearchKind::currency, code.code(), std::move(*name)});
  }
  return names;
}

bool canOpen(const SearchHit& hit) {
  switch (hit.kind) {
    case SearchKind::place:
      return place(hit.id) || findID(kOtherPlaces, hit.id) != kOtherPlaces.end();
    case SearchKind::action:
      return findID(kActions, hit.id) != kActions.end();
    case SearchKind::reportsPage:
      return pageOf(hit.id).has_value();
    case SearchKind::help:
      return HelpTopic::topic(hit.id).has_value();
    case SearchKind::setting:
      return findID(kSettings, hit.id) != kSettings.end();
    // The remaining kinds pass without a look at the id, so true does not promise a result: a
    // payee hit with the id "abc" passes here, then fails to parse in showFiltered() and changes
    // nothing.
    default:
      return true;
  }
}

void open(const SearchHit& hit, const SearchModel& model, Navigator& navigator,
          UserDefaults* defaults) {
  switch (hit.kind) {
    case SearchKind::place:
      leaveSearch(navigator);
      if (const std::optional<Destination> destination = place(hit.id)) {
        navigator.show(*destination);
      } else if (hit.id == "data") {
        navigator.setShowingImporter(true);
      } else if (hit.id == "export") {
        navigator.setShowingExporter(true);
      } else if (hit.id == "reconcile") {
        navigator.show(Destination::accounts);
      } else if (hit.id == "arrange") {
        navigator.show(Destination::dashboard);
        navigator.setWantsArrangeOverview(true);
      }
      return;
    case SearchKind::action:
      leaveSearch(navigator);
      if (hit.id == "record") {
        navigator.newTransaction(model.store(), DraftShape::expense);
      } else if (hit.id == "transfer") {
        navigator.newTransaction(model.store(), DraftShape::transfer);
      } else if (hit.id == "scan") {
        navigator.scanReceipt(model.store());
      } else if (hit.id == "analyze") {
        navigator.setShowingAnalysis(true);
      } else {
        navigator.setShowingAssistant(true);
      }
      return;
    case SearchKind::reportsPage:
      if (const std::optional<ReportsPage> page = pageOf(hit.id)) {
        leaveSearch(navigator);
        // Set before show(), so the wanted page is already waiting when the reports are asked for.
        navigator.setPendingReportsPage(*page);
        navigator.show(Destination::reports);
      }
      return;
    case SearchKind::payee:
      return showFiltered(hit, navigator, &TransactionFilter::payeeIDs);
    case SearchKind::category:
      return showFiltered(hit, navigator, &TransactionFilter::categoryIDs);
    case SearchKind::account:
      return showFiltered(hit, navigator, &TransactionFilter::accountIDs);
    case SearchKind::tag:
      return showFiltered(hit, navigator, &TransactionFilter::tagIDs);
    case SearchKind::transaction:
      return openRow(Uuid::parse(hit.id), model, navigator);
    case SearchKind::item:
      return openRow(hit.transactionID, model, navigator);
    case SearchKind::product:
      if (const std::optional<Uuid> id = Uuid::parse(hit.id)) {
        leaveSearch(navigator);
        navigator.setCategorySheet(CategorySheet::product(*id));
      }
      return;
    case SearchKind::commitment:
      // Commitment, rule and currency hits lead to the screen for their kind; the hit's id is not
      // passed on.
      leaveSearch(navigator);
      navigator.show(Destination::commitments);
      return;
    case SearchKind::rule:
      leaveSearch(navigator);
      navigator.show(Destination::rules);
      return;
    case SearchKind::currency:
      leaveSearch(navigator);
      navigator.show(Destination::rates);
      return;
    case SearchKind::help:
      leaveSearch(navigator);
      navigator.setHelpTopic(HelpTopicRequest{hit.id});
      return;
    case SearchKind::setting:
      leaveSearch(navigator);
      openSetting(hit.id, navigator, defaults);
      return;
  }
}

// For places, actions and help topics the symbol depends on the id, for the other kinds on the
// kind alone. An unknown id gets a general symbol, so the caller has a name to draw with.
std::string_view symbol(const SearchHit& hit) {
  switch (hit.kind) {
    case SearchKind::place: {
      if (const std::optional<Destination> destination = place(hit.id))
        return coffer::symbol(*destination);
      const auto other = findID(kOtherPlaces, hit.id);
      return other != kOtherPlaces.end() ? other->symbol : "rectangle.3.group";
    }
    case SearchKind::action: {
      const auto action = findID(kActions, hit.id);
      return action != kActions.end() ? action->symbol : "circle.and.line.horizontal";
    }
    case SearchKind::reportsPage:
      return "chart.bar.xaxis";
    case SearchKind::payee:
      return "person.2";
    case SearchKind::transaction:
      return "list.bullet";
    case SearchKind::category:
      return "folder";
    case SearchKind::account:
      return "building.columns";
    case SearchKind::tag:
      return "tag";
    case SearchKind::product:
      return "shippingbox";
    case SearchKind::item:
      return "doc.text";
    case SearchKind::commitment:
      return "calendar.badge.clock";
    case SearchKind::rule:
      return "line.3.horizontal.decrease.circle";
    case SearchKind::currency:
      return "dollarsign.circle";
    case SearchKind::help: {
      const std::optional<HelpTopic> topic = HelpTopic::topic(hit.id);
      return topic ? topic->symbol : "questionmark.circle";
    }
    case SearchKind::setting:
      return "gearshape";
  }
  return "questionmark.circle";
}

std::string placeTitle(std::string_view id) {
  if (const std::optional<Destination> destination = place(id)) return title(*destination);
  const auto other = findID(kOtherPlaces, id);
  return other != kOtherPlaces.end() ? localizedInAppLanguage(other->title) : std::string(id);
}

std::string actionTitle(std::string_view id) {
  const auto action = findID(kActions, id);
  return action != kActions.end() ? localizedInAppLanguage(action->title) : std::string(id);
}

std::string pageTitle(ReportsPage page) {
  return localizedInAppLanguage(kPageTitles.at(static_cast<std::size_t>(page)));
}

std::string settingTitle(std::string_view id) {
  const auto anchor = findID(kSettings, id);
  return anchor != kSettings.end() ? localizedInAppLanguage(anchor->title) : std::string(id);
}

SettingsPane settingsPane(std::string_view id) {
  const auto anchor = findID(kSettings, id);
  return anchor != kSettings.end() ? anchor->pane : SettingsPane::general;
}

// openSetting() stores these words under "settingsPane", so renaming one would leave defaults
// saved earlier with a word the app no longer writes.
std::string_view settingsPaneText(SettingsPane pane) {
  switch (pane) {
    case SettingsPane::general:
      return "general";
    case SettingsPane::notifications:
      return "notifications";
    case SettingsPane::data:
      return "data";
  }
  return "general";
}

}  // namespace coffer::SearchRouting
