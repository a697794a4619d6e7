// The conversation of one main window's assistant: the exchanges asked so
// far, oldest first, and the question being typed. It lives with the
// window's navigator and is never stored.
//
// Each exchange runs the ask road: the catalogue of names read off the
// user-interface thread, the question resolved into a plan or a refusal
// with suggestions on it, the plan answered off it again. Every write finds
// its exchange by id at that moment, so several roads may run at once and a
// result for an exchange no longer in the conversation is dropped.
#pragma once

#include <QFuture>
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

class CofferStore;

class AssistantModel : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kLogCategory = "assistant";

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

    bool isThinking() const noexcept { return std::holds_alternative<Thinking>(state); }
  };

  using QObject::QObject;

  const std::vector<Exchange>& exchanges() const noexcept { return exchanges_; }
  // The exchange with that id, or null.
  const Exchange* exchange(const Uuid& id) const;
  const std::string& draft() const noexcept { return draft_; }
  // An equal text tells nobody.
  void setDraft(std::string draft);
  // Whether any exchange is thinking.
  bool isThinking() const;

  // Each finishes once the exchange it works on has its outcome, or at once
  // when there is nothing to do. Without an open space an exchange is
  // declined as unsupported, never left thinking.
  //
  // The draft, trimmed, as a new exchange; nothing when it is empty after
  // trimming or something is thinking (the draft then keeps its text).
  QFuture<void> ask(CofferStore& store);
  // A new exchange for the text as it stands, whatever is thinking.
  QFuture<void> send(std::string question, CofferStore& store);
  // Runs the road for that exchange.
  QFuture<void> answer(const Uuid& exchangeID, CofferStore& store);
  // Asks the exchange again as the suggestion offered in it proposes.
  QFuture<void> take(const AssistantSuggestion& suggestion, const Uuid& exchangeID,
                     CofferStore& store);
  // Settles an ambiguous term with the candidate and asks the exchange again.
  QFuture<void> choose(const AssistantCandidate& candidate, AssistantNameKind kind,
                       std::string term, const Uuid& exchangeID, CofferStore& store);
  // Empties the conversation unless something is thinking; the draft stays.
  void clear();

 signals:
  void exchangesChanged();
  void draftChanged();

 private:
  Exchange* find(const Uuid& id);
  // Writes the exchange's state, if it is still there.
  void settle(const Uuid& id, State state, std::vector<AssistantSuggestion> suggestions = {});
  void fail(const Uuid& id, const std::exception_ptr& error);
  QFuture<void> resolve(const Uuid& id, Exchange asked,
                        std::shared_ptr<const AssistantCatalogue> catalogue, CofferStore& store);

  std::vector<Exchange> exchanges_;
  std::string draft_;
};

}  // namespace coffer
