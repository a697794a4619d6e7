// The transactions screen's load of its rows. A load asks the app model for
// the rows of the screen's filter, with the search text read into a filter
// clause first and the account's balance history after; the unfiltered
// ledger is limited to its most recent 400 transactions. Every load
// supersedes the one before it, which then writes nothing, and a load with
// a search text waits 200 ms first, so typing runs one read once it
// pauses. Rows and history are written together; a failed load keeps the
// rows of the last one that finished.
//
// A filter or a search reads its first rows alone (firstRows of them); when
// as many came as were asked, more may follow, and the whole list is read
// after them, lean (LedgerListing): the rows are written first, the listing
// once it has come, and the load ends then.
//
// The screen owns one loader, hands it a reader of its current state and
// calls load() on every change that needs new rows, or take() with rows the
// app model has read already.
#pragma once

#include <QFuture>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/ledger/ledger_screen_values.h"
#include "app/model/coffer_store.h"
#include "app/model/ledger_listing.h"

namespace coffer {

class LedgerLoader : public QObject {
  Q_OBJECT

 public:
  // The rows a filter or a search reads first.
  static constexpr std::size_t kFirstRows = 200;

  // The app model's reads a load awaits, and whether a ledger is open (a
  // read that gives nothing without one has not failed).
  struct Source {
    std::function<QFuture<std::optional<std::vector<TransactionRowItem>>>(TransactionFilter,
                                                                          ReadCancel)>
        rows;
    std::function<QFuture<TextMatchResult>(std::string, SearchChoice)> textMatch;
    std::function<QFuture<std::optional<AccountBalanceHistory>>(Uuid, ReadCancel)> history;
    std::function<bool()> isOpen;
    // None: every read reads all its rows at once.
    std::function<QFuture<std::optional<std::shared_ptr<const LedgerListing>>>(
        TransactionFilter, std::optional<Uuid>, ReadCancel)>
        listing;
    std::size_t firstRows = kFirstRows;
  };

  static Source storeSource(CofferStore& store);

  // What a load reads of the screen: everything when it starts, the search
  // text and the handed-over one again after its pause.
  struct Inputs {
    TransactionFilter filter;
    std::string query;
    std::optional<AdoptedQuery> adopted;
  };
  using ReadInputs = std::function<Inputs()>;

  static constexpr std::chrono::milliseconds kSearchPause{200};

  LedgerLoader(Source source, ReadInputs inputs, QObject* parent = nullptr);
  ~LedgerLoader() override;

  // Starts a load and returns at once; the one in progress is superseded.
  void load();
  // Supersedes the load in progress without starting another.
  void cancel();
  // Writes `rows`, read for `readFor`, as a load would, when a load would
  // now read exactly that filter with no search text and no balance
  // history; else loads. Either way the load in progress is superseded.
  void take(const TransactionFilter& readFor, const std::vector<TransactionRowItem>& rows);

  // None until a load has finished.
  const std::optional<std::vector<TransactionRowItem>>& rows() const noexcept { return rows_; }
  // The rows written last, moved out: rows() is none until the next write.
  std::optional<std::vector<TransactionRowItem>> takeRows() noexcept {
    return std::exchange(rows_, std::nullopt);
  }
  const std::optional<AccountBalanceHistory>& history() const noexcept { return history_; }
  // The whole list, lean, when the rows written are its first part; none
  // while it is read and when the rows are the whole list.
  const std::shared_ptr<const LedgerListing>& listing() const noexcept { return listing_; }
  // The rows written are the first part of a list still being read.
  bool isListing() const noexcept { return listingPending_; }
  // A load is in progress.
  bool isLoading() const noexcept { return running_ != nullptr; }
  // The load in progress waits for typing to pause.
  bool isPausing() const noexcept { return pause_.isActive(); }
  // The last load that ended failed (and wrote nothing).
  bool hasFailed() const noexcept { return failed_; }
  // How many loads were started.
  std::uint64_t generation() const noexcept { return generation_; }

  // The filter a load reads with before any search text is read: the
  // screen's, limited to the most recent page when it is empty and the
  // trimmed search text is too.
  static TransactionFilter pagedFilter(TransactionFilter filter, std::string_view trimmedQuery);
  // The handed-over choice while the search text is still the handed-over
  // one (as typed), else amount, words and window.
  static SearchChoice searchChoice(const std::optional<AdoptedQuery>& adopted,
                                   const std::string& query);

 signals:
  // Rows and history were written.
  void loaded();
  // The listing of the rows written last has come.
  void listed();
  // The load in progress ended or failed without writing.
  void settled();

 private:
  struct Run;
  void readSearch(std::shared_ptr<Run> run);
  void readRows(std::shared_ptr<Run> run);
  void write(const Run& run, std::vector<TransactionRowItem> rows,
             std::optional<AccountBalanceHistory> history, bool complete = true);
  void readListing(std::shared_ptr<Run> run);
  void stop(const Run& run, bool failed);
  // Cancels the run under way and makes the current one.
  std::shared_ptr<Run> startRun();
  bool isCurrent(const Run& run) const noexcept;

  Source source_;
  ReadInputs inputs_;
  QTimer pause_;
  std::shared_ptr<Run> running_;
  std::uint64_t generation_ = 0;
  std::optional<std::vector<TransactionRowItem>> rows_;
  std::optional<AccountBalanceHistory> history_;
  std::shared_ptr<const LedgerListing> listing_;
  bool listingPending_ = false;
  bool failed_ = false;
};

}  // namespace coffer
