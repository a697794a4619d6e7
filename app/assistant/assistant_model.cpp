/*
 * Keeps the list of exchanges and takes each from its question to an answer or a refusal. Asking,
 * taking a suggestion and choosing a candidate all change or add an exchange, mark it as thinking,
 * tell listeners and then go through answer() and resolve() to settle(). The asynchronous steps
 * carry the exchange's id and a copy of it, not a pointer, because the list can change while they
 * wait.
 */
#include "app/assistant/assistant_model.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

#include "app/model/coffer_store.h"
#include "app/support/error_type_name.h"
#include "app/support/late_answer.h"
#include "core/assistant/question_resolving.h"
#include "core/support/unicode_text.h"
#include "platform/system_log.h"

namespace coffer {

namespace {

QFuture<void> done() { return QtFuture::makeReadyFuture(); }

}  // namespace

void AssistantModel::setDraft(std::string draft) {
  if (draft == draft_) return;
  draft_ = std::move(draft);
  emit draftChanged();
}

// The pointer leads into the vector, so it holds only until an exchange is added or the list is
// cleared.
const AssistantModel::Exchange* AssistantModel::exchange(const Uuid& id) const {
  auto found = std::find_if(exchanges_.begin(), exchanges_.end(),
                            [&](const Exchange& exchange) { return exchange.id == id; });
  return found == exchanges_.end() ? nullptr : &*found;
}

AssistantModel::Exchange* AssistantModel::find(const Uuid& id) {
  return const_cast<Exchange*>(std::as_const(*this).exchange(id));
}

bool AssistantModel::isThinking() const {
  return std::any_of(exchanges_.begin(), exchanges_.end(),
                     [](const Exchange& exchange) { return exchange.isThinking(); });
}

QFuture<void> AssistantModel::ask(CofferStore& store) {
  // The trimmed text is copied out before the draft is emptied, and the draft is emptied only
  // after both checks have passed.
  std::string question(text::trimmed(draft_));
  if (question.empty() || isThinking()) return done();
  setDraft({});
  return send(std::move(question), store);
}

QFuture<void> AssistantModel::send(std::string question, CofferStore& store) {
  // Looked up before the new exchange joins the list, since otherwise the search from the end
  // would find that one first. A declined exchange counts too, as long as it has a reading.
  std::optional<AssistantPrevious> previous;
  for (auto it = exchanges_.rbegin(); it != exchanges_.rend(); ++it) {
    if (!it->reading) continue;
    previous = AssistantPrevious{it->question, *it->reading, it->pins};
    break;
  }
  Exchange added{Uuid::random(), std::move(question), Thinking{}};
  // An empty reading rather than none: answer() declines an exchange without a reading as not
  // understood before it loads anything.
  added.reading = AssistantReading{};
  added.previous = std::move(previous);
  const Uuid id = added.id;
  exchanges_.push_back(std::move(added));
  emit exchangesChanged();
  return answer(id, store);
}

QFuture<void> AssistantModel::answer(const Uuid& exchangeID, CofferStore& store) {
  const Exchange* found = exchange(exchangeID);
  if (!found) return done();
  Exchange asked = *found;
  if (!asked.reading) {
    settle(exchangeID, Declined{AssistantOutcome::NotUnderstood{}});
    return done();
  }
  // `store` is captured by reference, so it must still exist when the catalogue arrives. The copy
  // in `asked` fixes what is resolved, whatever happens to the list meanwhile.
  return deliverTo(
      this, store.assistant().catalogue(),
      [this, exchangeID, asked = std::move(asked),
       &store](ReadResult<std::shared_ptr<const AssistantCatalogue>> read) mutable {
        if (auto* error = std::get_if<std::exception_ptr>(&read)) {
          fail(exchangeID, *error);
          return done();
        }
        return resolve(exchangeID, std::move(asked),
                       std::get<std::shared_ptr<const AssistantCatalogue>>(std::move(read)), store);
      });
}

QFuture<void> AssistantModel::resolve(const Uuid& id, Exchange asked,
                                      std::shared_ptr<const AssistantCatalogue> catalogue,
                                      CofferStore& store) {
  // The space may have closed while the names were read.
  if (!store.environment()) {
    settle(id, Declined{AssistantOutcome::Unsupported{}});
    return done();
  }
  const CurrencyCode currency = store.environment()->baseCurrency;
  const CalendarDate today = store.today();
  std::optional<std::string> question;
  std::optional<AssistantPrevious> previous;
  // When the exchange is to stand as it is, the question and the previous exchange are withheld,
  // so the reading and the pins alone decide the outcome.
  if (!asked.resolvesAsItStands) {
    question = asked.question;
    previous = asked.previous;
  }
  AssistantOutcome outcome =
      resolveQuestion(*asked.reading, question, previous, *catalogue, asked.pins, currency, today);
  const auto* plan = outcome.get<AssistantOutcome::Plan>();
  if (!plan) {
    // Built before the outcome is moved into the state below, as it reads the outcome.
    std::vector<AssistantSuggestion> suggestions =
        makeSuggestions(outcome, asked.reading, asked.question, asked.previous, *catalogue,
                        asked.pins, currency, today);
    settle(id, Declined{std::move(outcome)}, std::move(suggestions));
    return done();
  }
  return deliverTo(this, store.assistant().answer(plan->plan),
                   [this, id](ReadResult<AssistantAnswer> read) {
                     if (auto* error = std::get_if<std::exception_ptr>(&read)) {
                       fail(id, *error);
                       return;
                     }
                     settle(id, Answered{std::get<AssistantAnswer>(std::move(read))});
                   });
}

// Suggestions are stored only with a refusal; for any other state the argument is dropped.
void AssistantModel::settle(const Uuid& id, State state,
                            std::vector<AssistantSuggestion> suggestions) {
  Exchange* exchange = find(id);
  if (!exchange) return;
  exchange->state = std::move(state);
  if (std::holds_alternative<Declined>(exchange->state))
    exchange->suggestions = std::move(suggestions);
  emit exchangesChanged();
}

// A failure ends as a refusal so that the exchange stops thinking; one left thinking would block
// ask() and clear() for the whole conversation.
void AssistantModel::fail(const Uuid& id, const std::exception_ptr& error) {
  SystemLog::write(SystemLog::Level::error, kLogCategory,
                   "assistant answer failed: " + errorTypeName(error));
  settle(id, Declined{AssistantOutcome::Unsupported{}});
}

QFuture<void> AssistantModel::take(const AssistantSuggestion& suggestion, const Uuid& exchangeID,
                                   CofferStore& store) {
  Exchange* exchange = find(exchangeID);
  if (!exchange) return done();
  exchange->reading = suggestion.reading;
  exchange->pins = suggestion.pins;
  exchange->resolvesAsItStands = !suggestion.withQuestion;
  // `suggestion` may be an element of this exchange's own list, so everything needed from it is
  // copied before that list is cleared.
  exchange->taken = suggestion;
  exchange->suggestions.clear();
  exchange->state = Thinking{};
  emit exchangesChanged();
  return answer(exchangeID, store);
}

QFuture<void> AssistantModel::choose(const AssistantCandidate& candidate, AssistantNameKind kind,
                                     std::string term, const Uuid& exchangeID, CofferStore& store) {
  Exchange* exchange = find(exchangeID);
  if (!exchange) return done();
  // Pins add up, so names settled earlier stay settled. The candidate may belong to the refusal
  // held in the state, so its id is read before the state is replaced.
  exchange->pins.push_back(AssistantPin{kind, std::move(term), candidate.id});
  exchange->state = Thinking{};
  emit exchangesChanged();
  return answer(exchangeID, store);
}

// Does nothing while an exchange is thinking, and an already empty list sends no signal.
void AssistantModel::clear() {
  if (isThinking() || exchanges_.empty()) return;
  exchanges_.clear();
  emit exchangesChanged();
}

}  // namespace coffer
