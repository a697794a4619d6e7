/*
 * Checks that the preview list shows the plan's rows by position and passes a tick on as a request
 * instead of changing the row itself.
 */
#include "app/importexport/statement_preview_list.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <vector>

#include "core/money/currency_code.h"

namespace coffer {
namespace statement_preview_list_test {
namespace {

// Amounts grow with the index, so rows differ: index 0 gives -100 and index 25 gives -2600.
StatementPreviewRow row(std::size_t index, bool selected = true) {
  return {index,    "Shop " + std::to_string(index),
          "Mar 1",  Money(-100 * static_cast<std::int64_t>(index + 1), CurrencyCode::eur()),
          selected, false};
}

TEST(StatementPreview, RowsFollowThePlanByTheirPlaceAndATickIsOnlyAsked) {
  StatementPreviewModel model;
  // Watches the model's signals and structure throughout, and aborts the test on the first broken
  // rule.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  std::vector<StatementPreviewRow> rows;
  for (std::size_t i = 0; i < 30; ++i) rows.push_back(row(i));
  model.setRows(rows);
  ASSERT_EQ(model.rowCount(), 30);
  EXPECT_EQ(model.index(25).data(Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_TRUE(model.flags(model.index(25)) & Qt::ItemIsUserCheckable);

  QSignalSpy asked(&model, &StatementPreviewModel::toggleRequested);
  // setData returns true because the request was passed on, although the row's state stays as it
  // was.
  EXPECT_TRUE(model.setData(model.index(25), Qt::Unchecked, Qt::CheckStateRole));
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked[0][0].value<std::size_t>(), 25u);
  // The row is the plan's: nothing changes until the plan does.
  EXPECT_EQ(model.index(25).data(Qt::CheckStateRole).toInt(), Qt::Checked);
  // The same state again asks nothing.
  model.setData(model.index(3), Qt::Checked, Qt::CheckStateRole);
  EXPECT_EQ(asked.size(), 1);

  rows[25].isSelected = false;
  // Removing row 2 moves the unticked row from 25 to 24, which is where it is looked for below.
  rows.erase(rows.begin() + 2);
  model.setRows(rows);
  EXPECT_EQ(model.rowCount(), 29);
  EXPECT_EQ(model.index(24).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
  model.setRows({});
  EXPECT_EQ(model.rowCount(), 0);
}

}  // namespace
}  // namespace statement_preview_list_test
}  // namespace coffer
