/*
 * A small model of words is taken from one list to another, and a watcher counts the removals,
 * moves, insertions, resets and changed rows it announces. Rows are matched by key, so a row whose
 * value alone differs is reported as changed, not as removed and added. Fixed cases pin the number
 * of steps, random rounds check that persistent indexes stay with their rows, and the last test
 * looks at the computed steps without a model.
 */
#include "app/kit/keyed_list_model.h"

#include <gtest/gtest.h>

#include <QPersistentModelIndex>
#include <random>
#include <string>
#include <vector>

#include "app/tests/support/model_watch.h"

namespace coffer {
namespace keyed_list_model_test {
namespace {

using kit::ListStep;
using testing::ModelWatch;

// Rows "k" or "k=v": the key, and a value that may change under it.
class Words final : public kit::KeyedListModel {
 public:
  using KeyedListModel::KeyedListModel;

  // The space added at the end closes the last word, and the check for an empty word lets runs of
  // spaces pass without creating blank rows.
  void setWords(const std::string& words) {
    std::vector<std::string> next;
    std::string word;
    for (char c : words + ' ') {
      if (c != ' ') {
        word += c;
      } else if (!word.empty()) {
        next.push_back(word);
        word.clear();
      }
    }
    // The key is the text before '='. Without that sign find returns npos and substr gives the
    // whole row, so "b" and "b=1" share the key "b".
    replaceRows(rows_, std::move(next),
                [](const std::string& row) { return row.substr(0, row.find('=')); });
  }
  std::string words() const {
    std::string all;
    for (const std::string& row : rows_) all += (all.empty() ? "" : " ") + row;
    return all;
  }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    // The list is flat, so a row asked for its own children has none.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    // An index that is out of range or belongs to another model gets an empty value here, before
    // its row is used to index the vector.
    if (!index.isValid() ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
      return {};
    const std::string& row = rows_[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole) return QString::fromStdString(row);
    if (role == kit::kRowKeyRole) return QString::fromStdString(row.substr(0, row.find('=')));
    return {};
  }

 private:
  std::vector<std::string> rows_;
};

TEST(KeyedListModel, TellsEachChangeByKeyAndResetsOnlyWhenMostOfTheListIsNew) {
  struct Case {
    const char* from;
    const char* to;
    int removals, moves, insertions, resets;
    std::vector<QString> changed;
  };
  // Neighbouring rows count as one step: "x y" and "z" make two insertions, while losing a, c and
  // e from five rows takes three removals. Reversing four rows leaves one in place and moves
  // three.
  const Case cases[] = {
      {"", "a b c", 0, 0, 1, 0, {}},
      {"a b c", "a b c", 0, 0, 0, 0, {}},
      {"a b c d e", "a d e", 1, 0, 0, 0, {}},
      {"a b c d e", "b d", 3, 0, 0, 0, {}},
      {"a b c", "a x y b z c", 0, 0, 2, 0, {}},
      // One row to the end is one move, not one per row it passes.
      {"a b c d e f", "b c d e f a", 0, 1, 0, 0, {}},
      {"a b c d e f", "f a b c d e", 0, 1, 0, 0, {}},
      {"a b c d", "d c b a", 0, 3, 0, 0, {}},
      {"a b=1 c", "c=2 b=1 x a", 0, 2, 1, 0, {"c"}},
      {"a b c", "a=1 b c=1", 0, 0, 0, 0, {"a", "c"}},
      {"a b c", "", 1, 0, 0, 0, {}},
      // Nothing kept, a repeated key, most rows moved: a reset.
      {"a b", "x y", 0, 0, 0, 1, {}},
      {"a b", "a a", 0, 0, 0, 1, {}},
      {"a b c d e f g h i j k l m n o p q r s t",
       "t s r q p o n m l k j i h g f e d c b a",
       0,
       0,
       0,
       1,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    Words words;
    // The watcher is attached before the first fill, and its counts are then cleared so that only
    // the change from one list to the other is measured.
    ModelWatch watch(words);
    words.setWords(c.from);
    watch.forget();
    words.setWords(c.to);
    EXPECT_TRUE(watch.toldTruly());
    EXPECT_EQ(words.words(), c.to);
    EXPECT_EQ(watch.removals, c.removals);
    EXPECT_EQ(watch.moves, c.moves);
    EXPECT_EQ(watch.insertions, c.insertions);
    EXPECT_EQ(watch.resets, c.resets);
    EXPECT_EQ(watch.changedKeys, c.changed);
  }
}

TEST(KeyedListModel, PersistentIndexesFollowTheirRowsThroughRandomChanges) {
  // The fixed seed gives the same rounds on each run, so a failing round number can be reached
  // again.
  std::mt19937 random(20260331);
  Words words;
  ModelWatch watch(words);
  std::vector<int> shown;  // the keys as numbers
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    std::vector<int> next;
    for (int key : shown) {
      if (random() % 5 != 0) next.push_back(key);
    }
    for (int added = static_cast<int>(random() % 4); added > 0; --added) {
      // At most 3 keys are added in a round, fewer than the 10 numbers set aside for it, so keys
      // never repeat: round 0 uses 1001 to 1003 and round 1 uses 1011 to 1013. A repeated key
      // would cause a reset and skip the index checks.
      next.insert(next.begin() + static_cast<long>(random() % (next.size() + 1)),
                  1000 + round * 10 + added);
    }
    for (int moved = static_cast<int>(random() % 3); moved > 0 && next.size() > 1; --moved) {
      const auto from = random() % next.size();
      const int key = next[from];
      next.erase(next.begin() + static_cast<long>(from));
      next.insert(next.begin() + static_cast<long>(random() % (next.size() + 1)), key);
    }
    // The indexes must be taken before the words are replaced. At this point row i still shows
    // shown[i], which is what each index is compared with afterwards.
    std::vector<QPersistentModelIndex> held;
    for (int row = 0; row < words.rowCount(); ++row) held.emplace_back(words.index(row));
    std::string text;
    for (int key : next) text += std::to_string(key) + ' ';
    words.setWords(text);
    ASSERT_TRUE(watch.toldTruly());
    for (std::size_t i = 0; i < held.size(); ++i) {
      const bool kept = std::find(next.begin(), next.end(), shown[i]) != next.end();
      // A model reset invalidates persistent indexes, so after one there is nothing to follow.
      if (watch.resets > 0) break;
      ASSERT_EQ(held[i].isValid(), kept);
      if (kept) {
        ASSERT_EQ(held[i].data().toString().toInt(), shown[i]);
      }
    }
    watch.forget();
    shown = next;
  }
}

TEST(ListSteps, AreTakenOnTheListAsItStands) {
  // b and d go; a moves after c; a new row comes last.
  const auto steps = kit::listSteps({1, -1, 0, -1}, 3);
  ASSERT_TRUE(steps);
  EXPECT_EQ(*steps, (std::vector<ListStep>{{ListStep::Kind::remove, 3, 1, 0},
                                           {ListStep::Kind::remove, 1, 1, 0},
                                           {ListStep::Kind::move, 0, 1, 2},
                                           {ListStep::Kind::insert, 2, 1, 2}}));
  // The result is optional, so this requires a real list with no steps in it, which is different
  // from no result.
  EXPECT_EQ(kit::listSteps({}, 0), std::vector<ListStep>{});
  EXPECT_EQ(kit::listSteps({-1, -1}, 0),
            (std::vector<ListStep>{{ListStep::Kind::remove, 0, 2, 0}}));
}

}  // namespace
}  // namespace keyed_list_model_test
}  // namespace coffer
