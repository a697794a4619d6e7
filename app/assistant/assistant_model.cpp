#include "app/assistant/assistant_model.h"

#include <utility>

namespace coffer {

void AssistantModel::setDraft(std::string draft) {
  if (draft == draft_) return;
  draft_ = std::move(draft);
  emit draftChanged();
}

}  // namespace coffer
