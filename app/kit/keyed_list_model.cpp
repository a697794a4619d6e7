#include "app/kit/keyed_list_model.h"

namespace coffer::kit {

namespace {

// Fewer moves than this never make a reset.
constexpr std::size_t kMovesBeforeReset = 8;

// Marks the longest increasing run (not necessarily contiguous) of `values`.
std::vector<bool> longestIncreasing(const std::vector<int>& values) {
  std::vector<int> tails;  // position in `values` of the last of each length
  std::vector<int> before(values.size(), -1);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const auto place =
        std::lower_bound(tails.begin(), tails.end(), values[i],
                         [&values](int at, int value) { return values[at] < value; });
    if (place != tails.begin()) before[i] = *(place - 1);
    if (place == tails.end()) {
      tails.push_back(static_cast<int>(i));
    } else {
      *place = static_cast<int>(i);
    }
  }
  std::vector<bool> marked(values.size(), false);
  for (int at = tails.empty() ? -1 : tails.back(); at >= 0; at = before[at]) marked[at] = true;
  return marked;
}

}  // namespace

std::optional<std::vector<ListStep>> listSteps(const std::vector<int>& newPositionOf,
                                               int newCount) {
  std::vector<ListStep> steps;
  const int oldCount = static_cast<int>(newPositionOf.size());
  // Removals, bottom up, a run at a time.
  std::vector<int> kept;  // new positions of the kept rows, in old order
  for (int i = oldCount - 1; i >= 0;) {
    if (newPositionOf[i] >= 0) {
      --i;
      continue;
    }
    int first = i;
    while (first > 0 && newPositionOf[first - 1] < 0) --first;
    steps.push_back({ListStep::Kind::remove, first, i - first + 1, 0});
    i = first - 1;
  }
  for (int position : newPositionOf) {
    if (position >= 0) kept.push_back(position);
  }
  if (kept.empty() && oldCount > 0 && newCount > 0) return std::nullopt;

  // Moves: each kept row's rank among the kept rows in the new order.
  std::vector<int> byPosition = kept;
  std::sort(byPosition.begin(), byPosition.end());
  std::vector<int> current(kept.size());  // ranks in the order they stand
  for (std::size_t i = 0; i < kept.size(); ++i) {
    current[i] = static_cast<int>(std::lower_bound(byPosition.begin(), byPosition.end(), kept[i]) -
                                  byPosition.begin());
  }
  const std::vector<bool> stays = longestIncreasing(current);
  std::vector<int> moving;
  for (std::size_t i = 0; i < current.size(); ++i) {
    if (!stays[i]) moving.push_back(current[i]);
  }
  if (moving.size() > kMovesBeforeReset && moving.size() * 2 > kept.size()) return std::nullopt;
  std::sort(moving.begin(), moving.end());
  // Each moving rank, smallest first, goes right after the rank before it:
  // the ranks that stay or have moved are then always in order.
  auto positionOf = [&current](int rank) {
    return static_cast<int>(std::find(current.begin(), current.end(), rank) - current.begin());
  };
  for (int rank : moving) {
    const int from = positionOf(rank);
    const int to = rank == 0 ? 0 : positionOf(rank - 1) + 1;
    if (to == from || to == from + 1) continue;
    steps.push_back({ListStep::Kind::move, from, 1, to});
    if (to > from) {
      std::rotate(current.begin() + from, current.begin() + from + 1, current.begin() + to);
    } else {
      std::rotate(current.begin() + to, current.begin() + from, current.begin() + from + 1);
    }
  }

  // Insertions, top down, a run at a time.
  std::vector<bool> isKept(static_cast<std::size_t>(newCount), false);
  for (int position : kept) isKept[static_cast<std::size_t>(position)] = true;
  for (int i = 0; i < newCount;) {
    if (isKept[static_cast<std::size_t>(i)]) {
      ++i;
      continue;
    }
    int end = i;
    while (end < newCount && !isKept[static_cast<std::size_t>(end)]) ++end;
    steps.push_back({ListStep::Kind::insert, i, end - i, i});
    i = end;
  }
  return steps;
}

void KeyedListModel::announceChanged(const std::vector<bool>& changed) {
  const int count = static_cast<int>(changed.size());
  for (int i = 0; i < count;) {
    if (!changed[static_cast<std::size_t>(i)]) {
      ++i;
      continue;
    }
    int last = i;
    while (last + 1 < count && changed[static_cast<std::size_t>(last + 1)]) ++last;
    emit dataChanged(index(i), index(last));
    i = last + 1;
  }
}

}  // namespace coffer::kit
