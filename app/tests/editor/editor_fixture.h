// The editor's sections over the app model of a real encrypted space: two
// euro accounts and a dollar one, three expense categories and an income
// one, loaded into the store as its reload would, and a new expense draft
// on the first account.
#pragma once

#include <gtest/gtest.h>

#include <QWidget>
#include <string>
#include <variant>
#include <vector>

#include "app/drafts/transaction_draft.h"
#include "app/kit/choice_menu.h"
#include "app/kit/popup_menu.h"
#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer::testing {

// Each menu entry as shown: "[x] title" for a chosen choice, "# title" for
// a header, "---" for a separator and "+ title" for a command.
inline std::vector<std::string> shownEntries(const std::vector<kit::MenuEntry>& entries) {
  std::vector<std::string> lines;
  for (const kit::MenuEntry& entry : entries) {
    if (const auto* choice = std::get_if<kit::MenuChoice>(&entry)) {
      lines.push_back((choice->isChosen ? "[x] " : "") + choice->title.toStdString());
    } else if (const auto* header = std::get_if<kit::MenuHeader>(&entry)) {
      lines.push_back("# " + header->title.toStdString());
    } else if (const auto* command = std::get_if<kit::MenuCommand>(&entry)) {
      lines.push_back("+ " + command->title.toStdString());
    } else {
      lines.push_back("---");
    }
  }
  return lines;
}

// Runs the entry with this title.
inline void runEntry(const std::vector<kit::MenuEntry>& entries, const std::string& title) {
  for (const kit::MenuEntry& entry : entries) {
    if (const auto* choice = std::get_if<kit::MenuChoice>(&entry)) {
      if (choice->title.toStdString() == title) return choice->action();
    } else if (const auto* command = std::get_if<kit::MenuCommand>(&entry)) {
      if (command->title.toStdString() == title) return command->action();
    }
  }
  ADD_FAILURE() << "no entry " << title;
}

class EditorSectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    s.space.database.writer().write([&](Connection& db) {
      for (const Account& a : {everyday, savings, dollars}) seedAccount(db, a);
      for (const Category& c : {food, rent, travel, salary}) seedCategory(db, c);
    });
    s.store.accountsArea().setAccounts(s.environment.accounts->accounts(false));
    s.store.categoriesArea().setCategories(s.environment.categories->categories(false));
    window.resize(640, 720);
  }
  void TearDown() override { publishLanguage(AppLanguage::system); }

  static Category category(const std::string& name, std::int64_t colorIndex,
                           CategoryKind kind = CategoryKind::expense) {
    Category c = makeCategory(name, kind);
    c.symbolName = "cart";
    c.colorIndex = colorIndex;
    c.sortOrder = colorIndex;
    return c;
  }
  DraftPart part(std::optional<Uuid> categoryID, std::string amount,
                 std::optional<Uuid> accountID = std::nullopt) {
    return {Uuid::random(), accountID, categoryID, std::move(amount)};
  }

  StoreSpace s;
  Account everyday = makeAccount("Everyday");
  Account savings = makeAccount("Savings");
  Account dollars = makeAccount("Dollars", "USD");
  Category food = category("Food", 1);
  Category rent = category("Rent", 2);
  Category travel = category("Travel", 3);
  Category salary = category("Salary", 4, CategoryKind::income);
  TransactionDraft draft{CalendarDate{2026, 3, 15}, CurrencyCode::eur(), everyday.id};
  QWidget window;
};

}  // namespace coffer::testing
