/*
 * Tests undoing statement imports from the screen down to the database. The fixture seeds an
 * account and a category, records imports straight through the import service, and then builds the
 * section on two form sections, one for the latest import and one for the result of an undo.
 * Loading and undoing run asynchronously, so the tests wait until the section is settled before
 * they check it. An undo goes through a confirmation dialog, after which the section moves on to
 * the import before it or stays put when the model refuses.
 */
#include "app/importexport/import_undo_section.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <string>
#include <vector>

#include "app/accounts/account_screens_internal.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/form_style.h"
#include "app/kit/kit_label.h"
#include "app/tests/support/pool_hold.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/dates/timestamp.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/record_test_support.h"

namespace coffer {
namespace import_undo_section_test {
namespace {

using testing::spinUntil;
using testing::StoreSpace;
using testing::waitFor;

class UndoSection : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    // The account and category go in first because the recorded transactions refer to their ids.
    // They are written past the store, hence the reload that follows.
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, everyday);
      testing::seedCategory(db, food);
    });
    waitFor(s.store.reload());
    last = form.addSection();
    removed = form.addSection();
  }

  // Builds count transactions with falling amounts and consecutive March days, then records them
  // as one import. The first `reconciled` of them get that status: with 4 and 2, the items at
  // index 0 and 1 are reconciled and the other two cleared. The count must not exceed 31, or the
  // day runs past the end of March.
  Uuid record(int count, const char* at, int reconciled = 0) {
    std::vector<LedgerTransaction> list;
    for (int i = 0; i < count; ++i)
      list.push_back(testing::makeCategorised(
          everyday.id, food.id, -100 * (i + 1), CalendarDate{2026, 3, 1 + i}, "EUR",
          i < reconciled ? TransactionStatus::reconciled : TransactionStatus::cleared));
    return s.environment.imports.recordImport(list, {}, {}, everyday.id, testing::at(at));
  }
  // Asks whether the widget would show within its window, so a hidden parent counts as hidden too.
  static bool shows(const QWidget* widget) { return widget->isVisibleTo(widget->window()); }
  static bool settled(const ImportUndoSection& section) {
    return !section.isLoading() && !section.isUndoing();
  }
  void confirm(ImportUndoSection& section) {
    section.undoButton()->click();
    // A failed ASSERT leaves this helper but not the calling test, which then carries on.
    ASSERT_NE(section.confirmation(), nullptr);
    section.confirmation()->deleteButton()->click();
  }

  StoreSpace s;
  Account everyday = testing::makeAccount("Everyday", "EUR");
  Category food = testing::makeCategory("Food");
  kit::Form form;
  kit::FormSection* last = nullptr;
  kit::FormSection* removed = nullptr;
};

TEST_F(UndoSection, WithNothingToUndoNothingShows) {
  const Uuid id = record(1, "2026-03-02 09:00:00.000");
  // The import is undone before the section exists, so the section's first load already finds an
  // empty history.
  waitFor(s.store.imports().undoImport(id));
  ImportUndoSection section(s.store, *last, *removed);
  form.show();
  // Without this wait the checks below could pass merely because loading had not finished.
  ASSERT_TRUE(spinUntil([&] { return settled(section); }));
  EXPECT_FALSE(section.last());
  EXPECT_FALSE(shows(last));
  EXPECT_FALSE(shows(removed));
}

TEST_F(UndoSection, UndoesTheLatestImportThenOffersTheOneBefore) {
  record(2, "2026-03-01 09:00:00.000");
  record(12, "2026-03-05 12:00:00.000");
  ImportUndoSection section(s.store, *last, *removed);
  form.show();
  ASSERT_TRUE(spinUntil([&] { return settled(section) && section.last(); }));
  EXPECT_TRUE(shows(last));
  const std::string line = section.summaryLabel()->text().toStdString();
  // rfind with position 0 tests for a prefix, so the rest of the line is left open here.
  EXPECT_EQ(line.rfind("12 transactions into Everyday, Mar 5", 0), 0u) << line;
  EXPECT_EQ(line.find("2026"), std::string::npos) << line;
  EXPECT_FALSE(shows(section.reconciledLabel()));

  section.undoButton()->click();
  ASSERT_NE(section.confirmation(), nullptr);
  EXPECT_EQ(section.confirmation()->title(), "Undo the last import?");
  EXPECT_NE(section.confirmation()->message().indexOf("added to Everyday"), -1);
  EXPECT_EQ(section.confirmation()->deleteButton()->text(), "Remove 12 transactions");
  {
    // The hold lasts for this block and keeps the undo pending, which makes the busy state
    // observable. It has to end before the wait below, or the section could not settle.
    testing::PoolHold hold(s.store.pool());
    section.confirmation()->deleteButton()->click();
    EXPECT_TRUE(section.isUndoing());
    EXPECT_FALSE(section.undoButton()->isEnabled());
  }
  ASSERT_TRUE(spinUntil([&] { return settled(section); }));
  EXPECT_EQ(section.removed(), 12);
  EXPECT_EQ(section.removedLabel()->text(), "Removed 12 transactions.");
  ASSERT_TRUE(section.last());
  // After the import of 12 is gone, the section offers the older one with 2 by itself.
  EXPECT_EQ(section.last()->movementCount, 2);
  EXPECT_TRUE(section.undoButton()->isEnabled());

  confirm(section);
  ASSERT_TRUE(spinUntil([&] { return settled(section) && !section.last(); }));
  EXPECT_FALSE(shows(last));
  EXPECT_TRUE(shows(removed));
  EXPECT_EQ(section.removedLabel()->text(), "Removed 2 transactions.");
  // Both imports, 12 and 2 transactions, are gone from the table as well as from the screen.
  EXPECT_EQ(s.space.count("SELECT COUNT(*) FROM ledgerTransaction"), 0);
}

TEST_F(UndoSection, AReconciledImportIsRefusedByTheModelAndTheSectionStaysAsItWas) {
  record(3, "2026-03-01 09:00:00.000");
  const Uuid reconciled = record(4, "2026-03-02 09:00:00.000", 2);
  ImportUndoSection section(s.store, *last, *removed);
  form.show();
  ASSERT_TRUE(spinUntil([&] { return settled(section) && section.last(); }));
  EXPECT_EQ(section.last()->id, reconciled);
  EXPECT_TRUE(shows(section.reconciledLabel()));
  EXPECT_EQ(section.reconciledLabel()->text(),
            "2 of its transactions are reconciled. Undo that reconciliation first.");
  // Reconciled transactions bring a warning but do not disable the button; the refusal comes after
  // confirming.
  EXPECT_TRUE(section.undoButton()->isEnabled());

  confirm(section);
  // Settling alone would not show that the attempt failed, so the wait also requires the store's
  // failure message.
  ASSERT_TRUE(spinUntil([&] { return settled(section) && s.store.writeFailure(); }));
  EXPECT_EQ(*s.store.writeFailure(),
            "2 of its transactions are reconciled. Undo that reconciliation first.");
  EXPECT_EQ(section.last()->id, reconciled);
  EXPECT_FALSE(section.removed());
  // All 3 + 4 transactions remain: the refusal is complete, and the two cleared ones are not
  // removed on their own.
  EXPECT_EQ(s.space.count("SELECT COUNT(*) FROM ledgerTransaction"), 7);

  // Cancel in the dialog changes nothing.
  section.undoButton()->click();
  section.confirmation()->cancelButton()->click();
  EXPECT_FALSE(section.isUndoing());
  EXPECT_EQ(section.last()->id, reconciled);
}

}  // namespace
}  // namespace import_undo_section_test
}  // namespace coffer
