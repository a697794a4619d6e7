// The conversation of one main window's assistant: the exchanges asked so
// far, oldest first, and the question being typed. It lives with the
// window's navigator and is never stored.
#pragma once

#include <QObject>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/assistant/assistant_outcome.h"
#include "core/assistant/assistant_vocabulary.h"
#include "core/assistant/suggestions.h"
#include "core/support/uuid.h"
#include "core/wording/assistant_reading.h"
#include "services/assistant/assistant_answer.h"

namespace coffer {

class AssistantModel : public QObject {
  Q_OBJECT

 public:
  struct Thinking {};
  struct Answered {
    AssistantAnswer answer;
  };
  // Always one of the refusals, never a plan.
  struct Declined {
    AssistantOutcome outcome;
  };
  using State = std::variant<Thinking, Answered, Declined>;

  // One question and what is needed to answer it again.
  struct Exchange {
    Uuid id;
    std::string question;
    State state;
    std::optional<AssistantReading> reading;
    std::vector<AssistantPin> pins;
    std::optional<AssistantPrevious> previous;
    std::vector<AssistantSuggestion> suggestions;
    bool resolvesAsItStands = false;
    std::optional<AssistantSuggestion> taken;
  };

  using QObject::QObject;

  const std::vector<Exchange>& exchanges() const noexcept { return exchanges_; }
  const std::string& draft() const noexcept { return draft_; }
  // An equal text tells nobody.
  void setDraft(std::string draft);

 signals:
  void exchangesChanged();
  void draftChanged();

 private:
  std::vector<Exchange> exchanges_;
  std::string draft_;
};

}  // namespace coffer
