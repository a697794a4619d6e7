/*
 * Runs a load as a chain of asynchronous reads: the search text if there is one, the rows, the
 * balance history of a plain account, and the listing when the first rows may not be all. One
 * shared Run carries the filter and the cancel flag along the chain, and the lambdas that wait for
 * answers keep it alive after running_ has let go of it. Starting a run cancels the one before,
 * and an answer whose run is no longer current is dropped before it changes anything.
 */
#include "app/ledger/ledger_loader.h"

#include <atomic>
#include <utility>

#include "app/support/late_answer.h"
#include "core/support/unicode_text.h"

namespace coffer {

struct LedgerLoader::Run {
  std::uint64_t number = 0;
  // A flag of its own for each run, so cancelling one load cannot stop the reads of the next.
  ReadCancel cancel = std::make_shared<std::atomic<bool>>(false);
  TransactionFilter filter;
  std::string trimmed;
  // Set only when the balance history is to be read too; it decides that step in readRows().
  std::optional<Uuid> balanceAccount;
  // The account whose movements the rows are drawn with.
  std::optional<Uuid> shownAccount;
  // The rows read are the first ones alone.
  bool firstOnly = false;
};

// The lambdas hold the store by reference, so it must outlive the loader that gets this source.
LedgerLoader::Source LedgerLoader::storeSource(CofferStore& store) {
  return Source{
      .rows = [&store](TransactionFilter filter,
                       ReadCancel cancel) { return store.filteredRows(std::move(filter), cancel); },
      .textMatch = [&store](
                       std::string text,
                       SearchChoice choice) { return store.textMatch(std::move(text), choice); },
      .history = [&store](Uuid id, ReadCancel cancel) { return store.balanceHistory(id, cancel); },
      .isOpen = [&store] { return store.environment().has_value(); },
      .listing =
          [&store](TransactionFilter filter, std::optional<Uuid> shown, ReadCancel cancel) {
            return store.ledgerListing(std::move(filter), std::move(shown), std::move(cancel));
          },
  };
}

LedgerLoader::LedgerLoader(Source source, ReadInputs inputs, QObject* parent)
    : QObject(parent), source_(std::move(source)), inputs_(std::move(inputs)) {
  pause_.setSingleShot(true);
  pause_.setInterval(kSearchPause);
  connect(&pause_, &QTimer::timeout, this, [this] {
    if (running_) readSearch(running_);
  });
}

LedgerLoader::~LedgerLoader() { cancel(); }

TransactionFilter LedgerLoader::pagedFilter(TransactionFilter filter,
                                            std::string_view trimmedQuery) {
  // A query of blanks alone arrives here trimmed to nothing and still gets the page limit.
  if (filter.isEmpty() && trimmedQuery.empty()) filter.limit = ledger_screen::kPageLimit;
  return filter;
}

SearchChoice LedgerLoader::searchChoice(const std::optional<AdoptedQuery>& adopted,
                                        const std::string& query) {
  // Compared untrimmed: with "rent" handed over, typing "rent " already falls back to the full
  // choice.
  if (adopted && adopted->text == query) return adopted->choice;
  return ledger_screen::kFullSearchChoice;
}

// Rows, history and listing already written stay, and no signal is emitted.
void LedgerLoader::cancel() {
  pause_.stop();
  if (running_) running_->cancel->store(true);
  running_.reset();
  listingPending_ = false;
}

std::shared_ptr<LedgerLoader::Run> LedgerLoader::startRun() {
  cancel();
  auto run = std::make_shared<Run>();
  run->number = ++generation_;
  running_ = run;
  return run;
}

void LedgerLoader::load() {
  const Inputs inputs = inputs_();
  std::shared_ptr<Run> run = startRun();
  run->trimmed = std::string(text::trimmed(inputs.query));
  run->filter = pagedFilter(inputs.filter, run->trimmed);
  run->balanceAccount = inputs.filter.plainAccountID();
  // One account included and none excluded: the list draws its movements.
  if (inputs.filter.accountIDs.size() == 1 && inputs.filter.excludedAccountIDs.empty())
    run->shownAccount = *inputs.filter.accountIDs.begin();
  if (run->trimmed.empty()) {
    readRows(std::move(run));
  } else {
    // startRun() has stopped the timer, so each change of the text waits the full pause again. The
    // timeout takes the run from running_.
    pause_.start();
  }
}

void LedgerLoader::take(const TransactionFilter& readFor,
                        const std::vector<TransactionRowItem>& rows) {
  const Inputs inputs = inputs_();
  const std::string_view trimmed = text::trimmed(inputs.query);
  if (!trimmed.empty() || inputs.filter.plainAccountID() ||
      pagedFilter(inputs.filter, trimmed) != readFor) {
    load();
    return;
  }
  // The temporary pointer keeps the run alive through the call, though write() resets running_.
  write(*startRun(), rows, std::nullopt);
}

bool LedgerLoader::isCurrent(const Run& run) const noexcept {
  return running_ != nullptr && running_->number == run.number && !run.cancel->load();
}

// A loader gone by the time an answer comes skips it.
void LedgerLoader::readSearch(std::shared_ptr<Run> run) {
  const Inputs now = inputs_();
  deliverTo(this, source_.textMatch(run->trimmed, searchChoice(now.adopted, now.query)),
            [this, run](TextMatchResult result) {
              if (!isCurrent(*run)) return;
              if (std::holds_alternative<std::exception_ptr>(result)) {
                stop(*run, true);
                return;
              }
              run->filter.text = std::get<std::optional<TransactionTextMatch>>(std::move(result));
              // The text gave no clause, and pagedFilter() set no limit because there was a text.
              // Without one here, an otherwise empty filter would read the whole ledger.
              if (!run->filter.text && run->filter.isEmpty()) {
                run->filter.limit = ledger_screen::kPageLimit;
              }
              readRows(run);
            });
}

void LedgerLoader::readRows(std::shared_ptr<Run> run) {
  TransactionFilter first = run->filter;
  // Only the copy is limited; run->filter stays unlimited for readListing(). With firstRows at
  // 200, 199 rows are the whole list, while exactly 200 lead to a listing read even if no more
  // exist. A filter that already has a limit is read once.
  if (source_.listing && !first.limit) {
    first.limit = static_cast<std::int64_t>(source_.firstRows);
    run->firstOnly = true;
  }
  deliverTo(this, source_.rows(std::move(first), run->cancel),
            [this, run](std::optional<std::vector<TransactionRowItem>> rows) {
              if (!isCurrent(*run)) return;
              if (!rows) {
                // Without a ledger nothing was read, and nothing failed.
                stop(*run, source_.isOpen());
                return;
              }
              // As many as asked: more may follow.
              const bool complete = !run->firstOnly || rows->size() < source_.firstRows;
              if (!run->balanceAccount) {
                write(*run, std::move(*rows), std::nullopt, complete);
                if (!complete) readListing(run);
                return;
              }
              // The rows wait in the lambda so that both are written together. A history that
              // comes back as none does not fail the load: the rows are written without it.
              deliverTo(this, source_.history(*run->balanceAccount, run->cancel),
                        [this, run, complete, rows = std::move(*rows)](
                            std::optional<AccountBalanceHistory> history) mutable {
                          if (!isCurrent(*run)) return;
                          write(*run, std::move(rows), std::move(history), complete);
                          if (!complete) readListing(run);
                        });
            });
}

void LedgerLoader::readListing(std::shared_ptr<Run> run) {
  deliverTo(this, source_.listing(run->filter, run->shownAccount, run->cancel),
            [this, run](std::optional<std::shared_ptr<const LedgerListing>> listing) {
              if (!isCurrent(*run)) return;
              // The run ends here whether or not a listing came; failed_ keeps the false that
              // write() set.
              running_.reset();
              listingPending_ = false;
              if (!listing || !*listing) {
                // The first rows stay as the list.
                emit settled();
                return;
              }
              listing_ = std::move(*listing);
              emit listed();
            });
}

void LedgerLoader::write(const Run& run, std::vector<TransactionRowItem> rows,
                         std::optional<AccountBalanceHistory> history, bool complete) {
  (void)run;
  // A listing to come keeps the load under way.
  if (complete) running_.reset();
  rows_ = std::move(rows);
  history_ = std::move(history);
  // The old listing belongs to the rows just replaced. All state is set before the signal, so a
  // slot reads the new values and may start another load.
  listing_.reset();
  listingPending_ = !complete;
  failed_ = false;
  emit loaded();
}

void LedgerLoader::stop(const Run& run, bool failed) {
  (void)run;
  running_.reset();
  failed_ = failed;
  emit settled();
}

}  // namespace coffer
