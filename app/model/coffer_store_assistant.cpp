/*
 * Loads the assistant's catalogue and answers its plans in background jobs, handing the outcome
 * back on the UI thread. Failures are not reported through the store here: they travel inside the
 * ReadResult, and a call without an environment yields a NoOpenSpaceError in the same form. A
 * caller therefore has one place to look for errors.
 */
#include <exception>
#include <memory>
#include <utility>

#include "app/model/coffer_store_internal.h"
#include "app/model/store_assistant.h"
#include "app/support/no_open_space.h"
#include "app/support/while_alive.h"
#include "services/assistant/assistant_catalogue_loader.h"

namespace coffer {

using store_internal::Attempt;
using store_internal::inBackground;

namespace {

template <class T>
ReadResult<T> assistantRead(Attempt<T> outcome) {
  // The error must be checked first, since the value is dereferenced without a test of its own.
  if (outcome.error) return outcome.error;
  return std::move(*outcome.value);
}

template <class T>
QFuture<ReadResult<T>> noSpaceForAssistant() {
  return QtFuture::makeReadyFuture(ReadResult<T>(std::make_exception_ptr(NoOpenSpaceError())));
}

}  // namespace

QFuture<ReadResult<std::shared_ptr<const AssistantCatalogue>>> StoreAssistant::catalogue() {
  using Catalogue = std::shared_ptr<const AssistantCatalogue>;
  if (!store_.environment_) return noSpaceForAssistant<Catalogue>();
  return inBackground(store_,
                      [database = store_.environment_->database]() -> Catalogue {
                        return std::make_shared<const AssistantCatalogue>(
                            AssistantCatalogueLoader::load(database));
                      })
      .then(uiThread(), whileAlive(&store_, [](Attempt<Catalogue> outcome) {
              return assistantRead(std::move(outcome));
            }));
}

QFuture<ReadResult<AssistantAnswer>> StoreAssistant::answer(AssistantPlan plan) {
  if (!store_.environment_) return noSpaceForAssistant<AssistantAnswer>();
  // The job holds its own copies of the answerer and the plan, so it does not depend on
  // environment_ staying open.
  return inBackground(store_, [answerer = store_.environment_->assistant,
                               plan = std::move(plan)] { return answerer.answer(plan); })
      .then(uiThread(), whileAlive(&store_, [](Attempt<AssistantAnswer> outcome) {
              return assistantRead(std::move(outcome));
            }));
}

}  // namespace coffer
