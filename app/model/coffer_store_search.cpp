// The search's answers and the recent searches.
#include <exception>
#include <unordered_set>
#include <utility>

#include "app/model/coffer_store_internal.h"
#include "app/support/no_open_space.h"
#include "app/support/while_alive.h"
#include "services/search/ledger_search.h"

namespace coffer {

using store_internal::Attempt;
using store_internal::failedRead;
using store_internal::inBackground;
using store_internal::isCancelled;
using store_internal::resultOf;

// Searches in the background, then fetches the tags of the transactions found. Having no open
// space is a failure with its own error and not an empty answer, so it cannot be mistaken for a
// search without matches.
QFuture<ReadResult<SearchFindings>> StoreSearch::find(std::string text, SearchChoice choice,
                                                      std::vector<SearchLocalName> names,
                                                      ReadCancel cancel) {
  if (!store_.environment_)
    return failedRead<SearchFindings>(std::make_exception_ptr(NoOpenSpaceError()));
  // The day is read here on the calling thread; the text and names are moved in, so the job
  // depends on nothing the caller still holds.
  return inBackground(store_,
                      [environment = *store_.environment_, text = std::move(text), choice,
                       names = std::move(names), today = store_.today(), cancel] {
                        // A search cancelled while it waited for its turn stops before it touches
                        // the database.
                        if (isCancelled(cancel)) throw ReadCancelledError();
                        SearchFindings findings;
                        findings.answer = LedgerSearch::search(
                            environment.database, *environment.searchCatalogue->catalogue(), text,
                            choice, today, names, kAnswerLimit, kAnswerLimit);
                        // Checked again between the two reads, so a search cancelled during the
                        // first one does not go on to fetch tags.
                        if (isCancelled(cancel)) throw ReadCancelledError();
                        // The ids are collected first so that one call reads the tags for all the
                        // transactions, instead of one call for each.
                        std::unordered_set<Uuid> ids;
                        for (const LedgerTransaction& t : findings.answer.transactions)
                          ids.insert(t.id);
                        // With no transactions found, the tags stay empty and the second read is
                        // skipped.
                        if (!ids.empty()) findings.tags = environment.tags->tagsByTransaction(ids);
                        return findings;
                      })
      .then(uiThread(), whileAlive(&store_, [](Attempt<SearchFindings> outcome) {
              // An error thrown in the job, a cancellation included, travels in the attempt and
              // reaches the caller inside the result. Nothing is reported to the user from here.
              return resultOf(std::move(outcome));
            }));
}

QFuture<ReadResult<std::vector<std::string>>> StoreSearch::recentSearches() {
  if (!store_.environment_)
    return failedRead<std::vector<std::string>>(std::make_exception_ptr(NoOpenSpaceError()));
  // The job is mutable because it works on its own copy of the environment and calls the search
  // history through that copy.
  return inBackground(store_,
                      [environment = *store_.environment_]() mutable {
                        return environment.searchHistory.recentSearches();
                      })
      .then(uiThread(), whileAlive(&store_, [](Attempt<std::vector<std::string>> outcome) {
              return resultOf(std::move(outcome));
            }));
}

// Hands a whole list of searches to the history in one call, all with the same time `at`. The
// result tells success or failure and carries no list, so a caller that shows the searches must
// read them again.
QFuture<ReadResult<std::monostate>> StoreSearch::adoptSearches(std::vector<std::string> texts,
                                                               Timestamp at) {
  if (!store_.environment_)
    return failedRead<std::monostate>(std::make_exception_ptr(NoOpenSpaceError()));
  return inBackground(store_,
                      [environment = *store_.environment_, texts = std::move(texts), at]() mutable {
                        environment.searchHistory.importSearches(texts, at);
                      })
      .then(uiThread(), whileAlive(&store_, [](Attempt<std::monostate> outcome) {
              return resultOf(std::move(outcome));
            }));
}

// Answers with the updated list, which saves the caller a second request.
QFuture<ReadResult<std::vector<std::string>>> StoreSearch::recordSearch(std::string text,
                                                                        Timestamp at) {
  if (!store_.environment_)
    return failedRead<std::vector<std::string>>(std::make_exception_ptr(NoOpenSpaceError()));
  return inBackground(store_,
                      [environment = *store_.environment_, text = std::move(text), at]() mutable {
                        // The write comes before the read in the same job, so the returned list is
                        // one read after this search was recorded. If either step throws, the
                        // result is a failure, even where the search itself was already recorded.
                        environment.searchHistory.recordSearch(text, at);
                        return environment.searchHistory.recentSearches();
                      })
      .then(uiThread(), whileAlive(&store_, [](Attempt<std::vector<std::string>> outcome) {
              return resultOf(std::move(outcome));
            }));
}

// The result carries no value beyond success or failure; after a success the caller can empty its
// own list without another read.
QFuture<ReadResult<std::monostate>> StoreSearch::forgetSearches() {
  if (!store_.environment_)
    return failedRead<std::monostate>(std::make_exception_ptr(NoOpenSpaceError()));
  return inBackground(store_,
                      [environment = *store_.environment_]() mutable {
                        environment.searchHistory.clearSearches();
                      })
      .then(uiThread(), whileAlive(&store_, [](Attempt<std::monostate> outcome) {
              return resultOf(std::move(outcome));
            }));
}

}  // namespace coffer
