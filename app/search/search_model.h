// The search of one main window: one search at a time over the open space,
// after a pause that collapses a burst of typing into one query; the latest
// answer with the display rows of the transactions it names; which readings
// of the typed text apply; and the space's recent searches.
//
// Each call of `search` supersedes the one before: its pause is stopped, its
// read given up if not yet made, and its answer dropped when it comes. A
// failed search keeps the answer and rows held. Log lines carry neither the
// text nor the error.
#pragma once

#include <QFuture>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/kit/transaction_row_item.h"
#include "app/model/read_result.h"
#include "app/model/store_search.h"
#include "core/search/search_results.h"
#include "core/support/uuid.h"

namespace coffer {

class CofferStore;
class UserDefaults;

enum class SearchModelChange { state, answer, rows, choice, recent, asked };

class SearchModel final : public QObject {
  Q_OBJECT

 public:
  enum class State { idle, searching, answered, failed };
  using Change = SearchModelChange;
  using Rows = std::unordered_map<Uuid, TransactionRowItem>;

  static constexpr const char* kLogCategory = "search";
  // The legacy list of recent searches in the user defaults.
  static constexpr const char* kLegacyRecentKey = "recentSearches";
  static constexpr std::chrono::milliseconds kPause{200};

  // `store` outlives the model; `defaults` may be null (no legacy list).
  SearchModel(CofferStore& store, UserDefaults* defaults, QObject* parent = nullptr);
  ~SearchModel() override;

  State state() const noexcept { return state_; }
  const std::optional<SearchAnswer>& answer() const noexcept { return answer_; }
  const Rows& rows() const noexcept { return rows_; }
  const SearchChoice& choice() const noexcept { return choice_; }
  const std::vector<std::string>& recent() const noexcept { return recent_; }
  const std::string& asked() const noexcept { return asked_; }
  CofferStore& store() const noexcept { return store_; }

  // Searches for the typed text once the pause has passed. An empty text
  // (once trimmed) goes idle, drops the answer and reloads the recent
  // searches. A new text with a reading off turns every reading on and ends:
  // the caller searches again on the change of choice.
  void search(const std::string& typed, std::vector<SearchLocalName> names);
  // Gives up the running search, as when its view goes away.
  void cancel();
  // Takes over the legacy list (then removes it), then reads the recent
  // searches. Done once the reads ended.
  QFuture<void> loadRecent();
  // Flips one reading of `choice`.
  void toggle(bool SearchChoice::*reading);
  // Keeps the text among the recent searches, unless amounts are hidden
  // and it holds a numeric character. Done once written and read again.
  QFuture<void> remember(const std::string& text, bool hidesAmounts);
  // Empties `recent` at once, then deletes every recent search.
  QFuture<void> forgetRecent();

  // The ledger searches asked so far (each the last text of a burst).
  std::uint64_t queriesAsked() const noexcept { return queriesAsked_; }
  // The pause between the last keystroke and the query.
  QTimer& pauseTimer() noexcept { return pause_; }

 signals:
  void changed(coffer::SearchModelChange change);

 private:
  template <class T>
  void assign(T& field, T value, Change change);
  void supersede();
  void afterPause();
  void publish(ReadResult<SearchFindings> result);
  void setRecent(ReadResult<std::vector<std::string>> result, const char* failure);

  CofferStore& store_;
  UserDefaults* defaults_;
  State state_ = State::idle;
  std::optional<SearchAnswer> answer_;
  Rows rows_;
  SearchChoice choice_{.amount = true, .words = true, .window = true};
  std::vector<std::string> recent_;
  std::string asked_;

  // What the paused search will ask.
  struct Pending {
    std::string text;
    SearchChoice choice;
    std::vector<SearchLocalName> names;
  };
  std::optional<Pending> pending_;
  QTimer pause_;
  std::uint64_t generation_ = 0;
  ReadCancel cancel_;
  std::uint64_t queriesAsked_ = 0;
};

}  // namespace coffer
