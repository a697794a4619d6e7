// The Ask window's conversation as a list model: one row per exchange,
// keyed by the exchange's id, in the order of the conversation. It follows
// the assistant model: an exchange asked is a row inserted, one that changes
// state is that row changed, a cleared conversation its rows removed; rows
// that stay keep their place.
#pragma once

#include <QAbstractListModel>
#include <cstddef>
#include <vector>

#include "app/assistant/assistant_model.h"
#include "core/support/uuid.h"

namespace coffer {

class AssistantExchangeList : public QAbstractListModel {
  Q_OBJECT

 public:
  enum Role {
    // The exchange id as text.
    idRole = Qt::UserRole + 1,
    // The state as a `State` value.
    stateRole,
    // The exchange's revision: it grows each time its state is written.
    revisionRole,
  };
  enum class State { thinking, answered, declined };

  explicit AssistantExchangeList(const AssistantModel& model, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // The exchange at that row as the model holds it now; null off the list.
  const AssistantModel::Exchange* exchange(const QModelIndex& index) const;
  const Uuid& exchangeID(int row) const { return rows_.at(static_cast<std::size_t>(row)).id; }
  // The row of that exchange, or -1.
  int rowOf(const Uuid& id) const;
  // How many times the row's state was written since it was listed.
  std::size_t revision(int row) const { return rows_.at(static_cast<std::size_t>(row)).revision; }

 private:
  void follow();

  struct Row {
    Uuid id;
    std::size_t stateIndex = 0;
    std::size_t revision = 0;
    // The exchange's place in the model's list.
    std::size_t position = 0;
  };
  const AssistantModel& model_;
  std::vector<Row> rows_;
};

}  // namespace coffer
