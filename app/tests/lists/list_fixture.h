// The list screens' tests: the app model over a real encrypted space, a
// window the sheets stand over, and the seeding of categories, payees,
// tags and their transactions, read back by the store's reload.
#pragma once

#include <gtest/gtest.h>

#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "app/kit/sheet_host.h"
#include "app/model/coffer_store.h"
#include "app/support/thread_handoff.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer::testing {

class ListScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    s.space.write([&](Connection& db) { seedAccount(db, account); });
    window.resize(800, 800);
    window.show();
  }
  void TearDown() override {
    if (s.store.isObserving()) s.store.stopObserving();
    for (kit::SheetHost* host : window.findChildren<kit::SheetHost*>()) host->reject();
    waitForPool(s.store.pool());
    publishLanguage(AppLanguage::system);
  }

  Category category(const std::string& name, CategoryKind kind = CategoryKind::expense,
                    std::optional<Uuid> parent = std::nullopt, bool rollsOver = true) {
    Category made = makeCategory(name, kind, parent);
    made.rollsOver = rollsOver;
    made.symbolName = "cart.fill";
    s.space.write([&](Connection& db) { seedCategory(db, made); });
    return made;
  }
  Payee payee(const std::string& name, std::optional<Uuid> defaultCategory = std::nullopt) {
    const Payee made{.id = Uuid::random(), .name = name, .defaultCategoryID = defaultCategory};
    s.space.write([&](Connection& db) { seedPayee(db, made); });
    return made;
  }
  LedgerTransaction spend(const Uuid& on, std::optional<Uuid> at = std::nullopt) {
    LedgerTransaction t = makeCategorised(account.id, on, -1250, CalendarDate{2026, 3, 1});
    t.payeeID = at;
    s.space.write([&](Connection& db) { seedTransaction(db, t); });
    return t;
  }
  void reload() { waitFor(s.store.reload()); }
  // From now on every commit reloads the store, as in the running program.
  void observe() {
    reload();
    s.store.startObserving(s.environment);
  }
  std::int64_t count(const std::string& sql) { return s.space.count(sql); }
  // The sheet hosts open over the window now.
  std::vector<kit::SheetHost*> sheets() const {
    std::vector<kit::SheetHost*> open;
    for (kit::SheetHost* host : window.findChildren<kit::SheetHost*>()) {
      if (host->isVisible()) open.push_back(host);
    }
    return open;
  }
  template <class View>
  View* openSheetOf() const {
    for (kit::SheetHost* host : sheets()) {
      if (auto* view = qobject_cast<View*>(host->content())) return view;
    }
    return nullptr;
  }

  StoreSpace s;
  Account account = makeAccount("Checking");
  QWidget window;
};

}  // namespace coffer::testing
