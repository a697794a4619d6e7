// The conversation's list model over a real encrypted space: rows keyed by
// exchange, inserted, changed and removed as the conversation goes, checked
// throughout by the item model tester.
#include "app/assistant/assistant_exchange_list.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "app/tests/assistant/phrasing_support.h"

namespace coffer {
namespace assistant_exchange_list_test {
namespace {

using testing::AnsweredPhrasingTest;
using State = AssistantExchangeList::State;

class AssistantExchangeListTest : public AnsweredPhrasingTest {
 protected:
  AssistantModel model;
};

TEST_F(AssistantExchangeListTest, FollowsTheConversationRowByRowKeyedByExchange) {
  AssistantExchangeList list(model);
  QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
  QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
  QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
  QSignalSpy reset(&list, &QAbstractItemModel::modelReset);

  auto first = model.send("How much did I spend this month?", space.store);
  ASSERT_EQ(list.rowCount(), 1);
  const QModelIndex row0 = list.index(0);
  EXPECT_EQ(row0.data().toString(), "How much did I spend this month?");
  EXPECT_EQ(row0.data(AssistantExchangeList::idRole).toString().toStdString(),
            model.exchanges()[0].id.uuidString());
  testing::waitFor(first);
  EXPECT_EQ(list.index(0).data(AssistantExchangeList::stateRole).toInt(),
            static_cast<int>(State::answered));
  EXPECT_EQ(list.revision(0), 1u);
  EXPECT_GE(changed.count(), 1);

  // A second question is one row inserted at the end; the first stays put.
  const QPersistentModelIndex kept(list.index(0));
  testing::waitFor(model.send("Where do I spend the most?", space.store));
  ASSERT_EQ(list.rowCount(), 2);
  EXPECT_EQ(kept.row(), 0);
  ASSERT_EQ(inserted.count(), 2);
  EXPECT_EQ(inserted.at(1).at(1).toInt(), 1);
  EXPECT_EQ(inserted.at(1).at(2).toInt(), 1);
  EXPECT_EQ(list.rowOf(model.exchanges()[1].id), 1);
  EXPECT_EQ(list.exchange(list.index(1)), &model.exchanges()[1]);
  EXPECT_EQ(list.exchange(QModelIndex()), nullptr);

  // Taking a suggestion asks the exchange again: the row changes, through
  // thinking, and keeps its key.
  const Uuid id = model.exchanges()[1].id;
  const std::size_t before = list.revision(1);
  AssistantSuggestion suggestion{};
  testing::waitFor(model.take(suggestion, id, space.store));
  EXPECT_EQ(list.rowOf(id), 1);
  EXPECT_EQ(list.revision(1), before + 2) << "to thinking and back";

  model.clear();
  EXPECT_EQ(list.rowCount(), 0);
  EXPECT_TRUE(kept.row() == -1);
  EXPECT_EQ(reset.count(), 0);
  EXPECT_EQ(list.rowOf(id), -1);
}

TEST_F(AssistantExchangeListTest, ListsAConversationAlreadyUnderWayInItsOrder) {
  testing::waitFor(model.send("How much did I spend this month?", space.store));
  testing::waitFor(model.send("Where do I spend the most?", space.store));
  AssistantExchangeList list(model);
  QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
  ASSERT_EQ(list.rowCount(), 2);
  EXPECT_EQ(list.index(1).data().toString(), "Where do I spend the most?");
  EXPECT_EQ(list.index(0).data(Qt::AccessibleTextRole).toString(),
            "How much did I spend this month?");
  EXPECT_EQ(list.index(0).data(AssistantExchangeList::revisionRole).toULongLong(), 0u);
}

}  // namespace
}  // namespace assistant_exchange_list_test
}  // namespace coffer
