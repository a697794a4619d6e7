// Lists whose rows carry a stable key (a person's, payee's or category's
// id). Replacing the rows tells the views what happened to each key: the
// rows gone are removed, the rows kept are moved into their new order
// (fewest moves: the longest run already in order stays), the new rows are
// inserted and the kept rows whose values differ are announced changed, so
// a view keeps its current row, selection and scroll place. The views get a
// reset only when most of the list is new or moved, or a key repeats.
#pragma once

#include <QAbstractListModel>
#include <algorithm>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace coffer::kit {

// The key of a row as text, which every keyed model answers (for the tests
// that follow its rows, and to find a row by its id).
inline constexpr int kRowKeyRole = Qt::UserRole + 900;

// One step turning a list into another, in the positions of the list as it
// stands when the step is taken.
struct ListStep {
  enum class Kind { remove, move, insert };
  Kind kind = Kind::remove;
  // remove and move: the first row; insert: the row the new rows take.
  int first = 0;
  int count = 0;
  // move: the row the moved rows go before, counted before the move (the
  // end of the list for the last place); insert: the first of them in the
  // new list.
  int to = 0;
  friend bool operator==(const ListStep&, const ListStep&) = default;
};

// The steps from a list to a new one of `newCount` rows: removals from the
// bottom up, then moves, then insertions from the top down. The old row i
// stands at `newPositionOf[i]` in the new list, or is gone (-1); the kept
// positions are distinct and below `newCount`. None: a reset is the better
// news (no row kept, or more moves than half the rows kept).
std::optional<std::vector<ListStep>> listSteps(const std::vector<int>& newPositionOf, int newCount);

// A flat list model over rows with keys, for the models of the screens.
class KeyedListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  using QAbstractListModel::QAbstractListModel;

 protected:
  // Makes `rows` equal to `next`, telling the views step by step; `keyOf`
  // gives a row's key (hashable). Rows compare with ==.
  template <class Row, class KeyOf>
  void replaceRows(std::vector<Row>& rows, std::vector<Row> next, KeyOf keyOf);

  // Takes each step on `rows` between its begin and end calls; an inserted
  // row is copied from `next`. `settle(rows)` runs after each change to the
  // rows, before the views are told it ended (what the model derives from
  // its rows).
  template <class Row, class Settle = void (*)(const std::vector<Row>&)>
  void applySteps(
      std::vector<Row>& rows, const std::vector<Row>& next, const std::vector<ListStep>& steps,
      Settle settle = [](const std::vector<Row>&) {});

  // The new position of each old row by its key; none when a key repeats.
  template <class Key>
  static std::optional<std::vector<int>> newPositions(const std::vector<Key>& oldKeys,
                                                      const std::vector<Key>& newKeys);

  // Tells the views of each run of rows marked changed.
  void announceChanged(const std::vector<bool>& changed);
};

// A keyed list model over a list of rows keyed by their `key` member: the
// screens' models give only what each row answers for a role.
template <class Row, auto key>
class KeyedRowsModel : public KeyedListModel {
 public:
  using KeyedListModel::KeyedListModel;

  void setRows(std::vector<Row> rows) {
    replaceRows(rows_, std::move(rows), [](const Row& row) { return row.*key; });
  }
  const std::vector<Row>& rows() const noexcept { return rows_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  QVariant data(const QModelIndex& index, int role) const final {
    if (!index.isValid() ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
      return {};
    return rowData(rows_[static_cast<std::size_t>(index.row())], role);
  }

 protected:
  virtual QVariant rowData(const Row& row, int role) const = 0;

  std::vector<Row> rows_;
};

template <class Key>
std::optional<std::vector<int>> KeyedListModel::newPositions(const std::vector<Key>& oldKeys,
                                                             const std::vector<Key>& newKeys) {
  std::unordered_map<Key, int> where;
  where.reserve(newKeys.size());
  for (std::size_t i = 0; i < newKeys.size(); ++i) {
    if (!where.emplace(newKeys[i], static_cast<int>(i)).second) return std::nullopt;
  }
  std::unordered_set<Key> seen;
  seen.reserve(oldKeys.size());
  std::vector<int> positions;
  positions.reserve(oldKeys.size());
  for (const Key& key : oldKeys) {
    if (!seen.insert(key).second) return std::nullopt;
    const auto found = where.find(key);
    positions.push_back(found == where.end() ? -1 : found->second);
  }
  return positions;
}

template <class Row, class Settle>
void KeyedListModel::applySteps(std::vector<Row>& rows, const std::vector<Row>& next,
                                const std::vector<ListStep>& steps, Settle settle) {
  for (const ListStep& step : steps) {
    const auto at = rows.begin() + step.first;
    switch (step.kind) {
      case ListStep::Kind::remove:
        beginRemoveRows(QModelIndex(), step.first, step.first + step.count - 1);
        rows.erase(at, at + step.count);
        settle(rows);
        endRemoveRows();
        break;
      case ListStep::Kind::move:
        beginMoveRows(QModelIndex(), step.first, step.first + step.count - 1, QModelIndex(),
                      step.to);
        if (step.to > step.first) {
          std::rotate(at, at + step.count, rows.begin() + step.to);
        } else {
          std::rotate(rows.begin() + step.to, at, at + step.count);
        }
        settle(rows);
        endMoveRows();
        break;
      case ListStep::Kind::insert:
        beginInsertRows(QModelIndex(), step.first, step.first + step.count - 1);
        rows.insert(at, next.begin() + step.to, next.begin() + step.to + step.count);
        settle(rows);
        endInsertRows();
        break;
    }
  }
}

template <class Row, class KeyOf>
void KeyedListModel::replaceRows(std::vector<Row>& rows, std::vector<Row> next, KeyOf keyOf) {
  using Key = std::decay_t<decltype(keyOf(next.front()))>;
  std::vector<Key> oldKeys, newKeys;
  oldKeys.reserve(rows.size());
  newKeys.reserve(next.size());
  for (const Row& row : rows) oldKeys.push_back(keyOf(row));
  for (const Row& row : next) newKeys.push_back(keyOf(row));
  std::optional<std::vector<ListStep>> steps;
  if (const auto positions = newPositions(oldKeys, newKeys)) {
    steps = listSteps(*positions, static_cast<int>(next.size()));
  }
  if (!steps) {
    if (rows.empty() && next.empty()) return;
    beginResetModel();
    rows = std::move(next);
    endResetModel();
    return;
  }
  applySteps(rows, next, *steps);
  std::vector<bool> changed(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) changed[i] = !(rows[i] == next[i]);
  rows = std::move(next);
  announceChanged(changed);
}

}  // namespace coffer::kit
