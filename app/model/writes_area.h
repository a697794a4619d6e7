// The app model's area of what windows show after a write: the sentence of
// the last failed write with the windows that host its alert, and the one
// pending offer to take back a deletion or a join.
#pragma once

#include <QObject>
#include <optional>
#include <string>
#include <vector>

#include "app/model/store_area.h"
#include "app/model/undo_offer.h"
#include "core/support/uuid.h"

namespace coffer {

enum class WritesChange { writeFailure, alertHosts, undoOffer };

class WritesArea final : public QObject {
  Q_OBJECT

 public:
  using Change = WritesChange;

  COFFER_AREA_FIELD(std::optional<std::string>, writeFailure, setWriteFailure)
  COFFER_AREA_FIELD(std::vector<Uuid>, alertHosts, setAlertHosts)
  COFFER_AREA_FIELD(std::optional<UndoOffer>, undoOffer, setUndoOffer)

 signals:
  void changed(coffer::WritesChange change);
};

}  // namespace coffer
