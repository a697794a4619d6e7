/*
 * Mirrors the assistant model's exchanges as rows that hold an id, the last seen state index, a
 * revision and a cached position; questions and states are read from the model when asked for. The
 * constructor seeds the rows, and from then on each exchangesChanged runs follow(), which matches
 * rows by id. It drops rows that are gone, inserts or moves rows until the order agrees, then
 * refreshes positions and announces state changes. That last step comes last because it uses one
 * index for rows and exchanges alike.
 */
#include "app/assistant/assistant_exchange_list.h"

#include <algorithm>
#include <unordered_map>

namespace coffer {

namespace {

// Whatever is neither thinking nor answered counts as declined, so a further alternative of the
// state would show up here as declined.
AssistantExchangeList::State stateOf(const AssistantModel::Exchange& exchange) {
  if (exchange.isThinking()) return AssistantExchangeList::State::thinking;
  if (std::holds_alternative<AssistantModel::Answered>(exchange.state))
    return AssistantExchangeList::State::answered;
  return AssistantExchangeList::State::declined;
}

}  // namespace

AssistantExchangeList::AssistantExchangeList(const AssistantModel& model, QObject* parent)
    : QAbstractListModel(parent), model_(model) {
  const auto& exchanges = model_.exchanges();
  for (std::size_t i = 0; i < exchanges.size(); ++i) {
    rows_.push_back({exchanges[i].id, exchanges[i].state.index(), 0, i});
  }
  connect(&model_, &AssistantModel::exchangesChanged, this, &AssistantExchangeList::follow);
}

int AssistantExchangeList::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

const AssistantModel::Exchange* AssistantExchangeList::exchange(const QModelIndex& index) const {
  if (!index.isValid() || index.model() != this || index.row() >= rowCount()) return nullptr;
  const Row& row = rows_[static_cast<std::size_t>(index.row())];
  const auto& exchanges = model_.exchanges();
  // While follow() is still signalling, a cached position can be out of date, so the id found
  // there is compared and the search by id is the fallback.
  if (row.position < exchanges.size() && exchanges[row.position].id == row.id)
    return &exchanges[row.position];
  return model_.exchange(row.id);
}

int AssistantExchangeList::rowOf(const Uuid& id) const {
  const auto found =
      std::find_if(rows_.begin(), rows_.end(), [&](const Row& row) { return row.id == id; });
  return found == rows_.end() ? -1 : static_cast<int>(found - rows_.begin());
}

QVariant AssistantExchangeList::data(const QModelIndex& index, int role) const {
  const AssistantModel::Exchange* shown = exchange(index);
  if (shown == nullptr) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
      return QString::fromStdString(shown->question);
    case idRole:
      return QString::fromStdString(shown->id.uuidString());
    case stateRole:
      return static_cast<int>(stateOf(*shown));
    case revisionRole:
      return static_cast<qulonglong>(rows_[static_cast<std::size_t>(index.row())].revision);
    default:
      return {};
  }
}

QHash<int, QByteArray> AssistantExchangeList::roleNames() const {
  QHash<int, QByteArray> names = QAbstractListModel::roleNames();
  names.insert(idRole, "exchangeID");
  names.insert(stateRole, "state");
  names.insert(revisionRole, "revision");
  return names;
}

void AssistantExchangeList::follow() {
  const auto& exchanges = model_.exchanges();
  std::unordered_map<Uuid, std::size_t> positions;
  for (std::size_t i = 0; i < exchanges.size(); ++i) positions.emplace(exchanges[i].id, i);

  // Rows whose exchange is gone, in runs from the end.
  for (int last = static_cast<int>(rows_.size()) - 1; last >= 0;) {
    if (positions.contains(rows_[static_cast<std::size_t>(last)].id)) {
      --last;
      continue;
    }
    // With rows A B C D E and only A and E left in the model, last stands at D and first walks
    // back to B, so rows 1 to 3 go in one removal.
    int first = last;
    while (first > 0 && !positions.contains(rows_[static_cast<std::size_t>(first - 1)].id)) --first;
    beginRemoveRows({}, first, last);
    rows_.erase(rows_.begin() + first, rows_.begin() + last + 1);
    endRemoveRows();
    last = first - 1;
  }

  // The rows left keep the model's order; the new exchanges go in between,
  // in runs. A row listed out of the model's order is taken out and put back.
  std::size_t next = 0;
  // Up to next, rows and exchanges agree. With rows A C B and exchanges A B C, B is found at row 2
  // and taken out, and the following pass inserts it at row 1, before C.
  while (next < exchanges.size()) {
    if (next < rows_.size() && rows_[next].id == exchanges[next].id) {
      ++next;
      continue;
    }
    if (const int listed = rowOf(exchanges[next].id); listed >= 0) {
      beginRemoveRows({}, listed, listed);
      rows_.erase(rows_.begin() + listed);
      endRemoveRows();
      if (static_cast<std::size_t>(listed) < next) next = static_cast<std::size_t>(listed);
      continue;
    }
    std::size_t end = next + 1;
    while (end < exchanges.size() && rowOf(exchanges[end].id) < 0) ++end;
    beginInsertRows({}, static_cast<int>(next), static_cast<int>(end - 1));
    std::vector<Row> added;
    for (std::size_t i = next; i < end; ++i) {
      // A row put back after being taken out starts again at revision 0, like a new one.
      added.push_back({exchanges[i].id, exchanges[i].state.index(), 0, i});
    }
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(next), added.begin(), added.end());
    endInsertRows();
    next = end;
  }

  // With unique ids both lists now match entry for entry, so i serves for both.
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    Row& row = rows_[i];
    row.position = i;
    const std::size_t state = exchanges[i].state.index();
    if (state != row.stateIndex) {
      row.stateIndex = state;
      // Raised before the signal, so that a receiver of dataChanged already reads the new
      // revision.
      ++row.revision;
      const QModelIndex changed = index(static_cast<int>(i));
      emit dataChanged(changed, changed);
    }
  }
}

}  // namespace coffer
