// The ledger's actions over a real encrypted space: a navigator, the rows
// the screen would list (in an order the test chooses), and the join and
// delete requests the actions hand back, recorded.
#pragma once

#include <QApplication>
#include <QWidget>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/categories/category_browser.h"
#include "app/kit/popup_menu.h"
#include "app/kit/sheet_host.h"
#include "app/ledger/ledger_actions.h"
#include "app/ledger/ledger_sort.h"
#include "app/navigation/navigator.h"
#include "app/tests/ledger/ledger_fixture.h"

namespace coffer::testing {

// Tests set sort and unlisted, ask actions() for a wired object, run a command and then look at
// the recorded requests or at the stored transactions.
class LedgerActionsTest : public LedgerScreenTest {
 protected:
  void SetUp() override {
    // A fatal failure in the base SetUp returns only from that function. The macro stops here too,
    // so nothing is seeded into a half-made space.
    ASSERT_NO_FATAL_FAILURE(LedgerScreenTest::SetUp());
    s.space.write([&](Connection& db) {
      seedAccount(db, everyday);
      seedAccount(db, savings);
    });
    food = category("Food");
    pay = category("Pay", CategoryKind::income);
    screen.resize(800, 500);
    screen.show();
  }

  // The callbacks capture this and the pointers lead to members, so the result must not outlive
  // the fixture.
  LedgerActions actions() {
    LedgerActions made;
    made.store = &s.store;
    made.navigator = &navigator;
    // Evaluated at each call: a change to sort or unlisted made after actions() still takes
    // effect. The pointer returned is to listedNow, which the next call overwrites, so rows taken
    // from an earlier call must not be kept by address.
    made.orderedRows = [this] {
      std::vector<TransactionRowItem> listed;
      for (const TransactionRowItem& r : s.store.allRows())
        if (!unlisted.contains(r.id)) listed.push_back(r);
      listedNow = ordered(sort, std::move(listed));
      return &listedNow;
    };
    // This and the two callbacks below only record what was asked for; nothing is joined or
    // deleted by them.
    made.pickPartner = [this](JoinAnchor anchor) { anchors.push_back(anchor); };
    made.join = [this](JoinRequest request) { joins.push_back(request); };
    made.confirmDelete = [this](DeleteRequest request) { deletes.push_back(request); };
    made.sheetParent = &screen;
    return made;
  }

  // Searches every row the store has loaded, including those in unlisted. With no match the test
  // is marked failed and goes on with an empty row.
  TransactionRowItem row(const LedgerTransaction& t) {
    for (const TransactionRowItem& r : s.store.allRows())
      if (r.id == t.id) return r;
    ADD_FAILURE() << "no row";
    return {};
  }
  LedgerTransaction income(std::int64_t minor) {
    return store(makeCategorised(everyday.id, pay.id, minor, {2026, 3, 4}));
  }
  LedgerTransaction transfer() {
    return store(makeTransfer(everyday.id, savings.id, 100, {2026, 3, 5}));
  }
  LedgerTransaction split() {
    // The entries made here are replaced by the next statement; the call serves for the rest of
    // the transaction.
    LedgerTransaction t = makeCategorised(everyday.id, food.id, -50, {2026, 3, 6});
    // The account's -50 is balanced by 30 for Food and 20 for Pay, so the three entries add up to
    // zero.
    t.entries = {makeEntry(everyday.id, -50, "EUR"), makeEntry(everyday.id, 30, "EUR", food.id),
                 makeEntry(everyday.id, 20, "EUR", pay.id)};
    return store(t);
  }
  // Asks the transactions of the environment and not the loaded rows, so it sees a change without
  // a reload. The id must exist, as the result is dereferenced unchecked.
  TransactionStatus statusOf(const LedgerTransaction& t) {
    return s.environment.transactions->transaction(t.id)->status;
  }

  // The menu's lines: each command's title, "--" for a separator.
  static std::vector<std::string> titles(const std::vector<kit::MenuEntry>& entries) {
    std::vector<std::string> lines;
    for (const auto& entry : entries) {
      if (const auto* command = std::get_if<kit::MenuCommand>(&entry)) {
        lines.push_back(command->title.toStdString());
      } else if (std::holds_alternative<kit::MenuSeparator>(entry)) {
        lines.push_back("--");
      } else {
        // An entry of another kind still takes a line, so a comparison with the expected titles
        // fails instead of passing over it.
        lines.push_back("?");
      }
    }
    return lines;
  }
  // Returns the first command with this title, by reference into entries, which must therefore
  // outlive the result.
  static const kit::MenuCommand& command(const std::vector<kit::MenuEntry>& entries,
                                         const std::string& title) {
    for (const auto& entry : entries) {
      if (const auto* c = std::get_if<kit::MenuCommand>(&entry)) {
        if (c->title.toStdString() == title) return *c;
      }
    }
    ADD_FAILURE() << "no item " << title;
    // Static, so that the reference returned after a miss stays valid.
    static const kit::MenuCommand none;
    return none;
  }
  // The browser of the sheet on screen, if any.
  static CategoryBrowser* openBrowser() {
    // The sheet is looked for among the top-level widgets. Hidden ones are skipped, so a sheet
    // already closed but not yet destroyed does not count.
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* sheet = qobject_cast<kit::SheetHost*>(top);
      if (sheet != nullptr && sheet->isVisible()) {
        if (auto* browser = qobject_cast<CategoryBrowser*>(sheet->content())) return browser;
      }
    }
    return nullptr;
  }
  // The set merges entries that share a category, and an entry without one counts as nullopt.
  std::set<std::optional<Uuid>> categoriesOf(const LedgerTransaction& t) {
    std::set<std::optional<Uuid>> found;
    const auto stored = s.environment.transactions->transaction(t.id);
    for (const Entry& e : stored->entries) found.insert(e.categoryID);
    return found;
  }

  static void choose(const std::vector<kit::MenuEntry>& entries, const std::string& title) {
    const kit::MenuCommand& chosen = command(entries, title);
    // After a miss the command is empty; the check keeps the test from calling an empty function
    // on top of the failure already noted.
    if (chosen.action) chosen.action();
  }

  Navigator navigator;
  QWidget screen;
  LedgerSort sort = LedgerSort::dateDescending;
  // Rows the current filter no longer lists.
  std::set<Uuid> unlisted;
  std::vector<TransactionRowItem> listedNow;
  std::vector<JoinAnchor> anchors;
  std::vector<JoinRequest> joins;
  std::vector<DeleteRequest> deletes;
  Account everyday = makeAccount("Everyday");
  Account savings = makeAccount("Savings");
  Category food, pay;
};

}  // namespace coffer::testing
