// The app model's reads for the assistant: the catalogue of the open space's
// names and the answer of a resolved plan, each on the store's pool. Kept by
// CofferStore, which each operation runs through.
#pragma once

#include <QFuture>
#include <memory>

#include "app/model/read_result.h"
#include "core/assistant/assistant_catalogue.h"
#include "core/assistant/assistant_plan.h"
#include "services/assistant/assistant_answer.h"

namespace coffer {

class CofferStore;

class StoreAssistant {
 public:
  explicit StoreAssistant(CofferStore& store) noexcept : store_(store) {}
  StoreAssistant(const StoreAssistant&) = delete;
  StoreAssistant& operator=(const StoreAssistant&) = delete;

  // Both log nothing (the conversation logs a failure under its own name)
  // and give NoOpenSpaceError without an open space.
  // The names read anew, so a name added since the last question is known.
  QFuture<ReadResult<std::shared_ptr<const AssistantCatalogue>>> catalogue();
  // The plan answered by the space's answerer.
  QFuture<ReadResult<AssistantAnswer>> answer(AssistantPlan plan);

 private:
  CofferStore& store_;
};

}  // namespace coffer
