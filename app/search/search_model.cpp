/*
 * Each typed text takes one path: `search` stores what to ask and starts the pause, `afterPause`
 * hands it to the store, and `publish` turns the result into rows, answer and state. `supersede`
 * raises a generation number that every answer is checked against, so only the newest query can
 * publish. Most fields change through `assign`, which signals only real differences. Recent
 * searches arrive by a separate path through `setRecent`, which the generation does not touch.
 */
#include "app/search/search_model.h"

#include <QString>
#include <atomic>
#include <exception>
#include <memory>
#include <unordered_set>
#include <utility>

#include "app/model/coffer_store.h"
#include "app/support/late_answer.h"
#include "app/support/no_open_space.h"
#include "core/dates/timestamp.h"
#include "core/support/unicode_text.h"
#include "platform/system_log.h"
#include "platform/user_defaults.h"

namespace coffer {

namespace {

void logError(const char* message) {
  SystemLog::write(SystemLog::Level::error, SearchModel::kLogCategory, message);
}

// The type behind an exception_ptr shows only when it is rethrown, so this throws and catches on
// the spot. `error` must not be null.
bool isCancellation(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const ReadCancelledError&) {
    return true;
  } catch (...) {
    return false;
  }
}

// Walks whole code points, since a digit beyond U+FFFF takes two UTF-16 units and neither half is
// a number alone. Signs such as “½” count as well as plain digits.
bool holdsNumeric(const std::string& text) {
  const QString q = QString::fromStdString(text);
  for (auto it = q.begin(); it != q.end(); ++it) {
    char32_t scalar = it->unicode();
    if (it->isHighSurrogate() && it + 1 != q.end() && (it + 1)->isLowSurrogate()) {
      scalar = QChar::surrogateToUcs4(*it, *(it + 1));
      ++it;
    }
    if (QChar::isNumber(scalar)) return true;
  }
  return false;
}

}  // namespace

SearchModel::SearchModel(CofferStore& store, UserDefaults* defaults, QObject* parent)
    : QObject(parent), store_(store), defaults_(defaults) {
  pause_.setSingleShot(true);
  pause_.setTimerType(Qt::PreciseTimer);
  pause_.setInterval(kPause);
  connect(&pause_, &QTimer::timeout, this, &SearchModel::afterPause);
}

SearchModel::~SearchModel() { supersede(); }

// The field is set before the signal goes out, so a slot reads the new value. A directly connected
// slot runs inside this call and may call back into the model.
template <class T>
void SearchModel::assign(T& field, T value, Change change) {
  if (field == value) return;
  field = std::move(value);
  emit changed(change);
}

// Raising the flag asks a running read to stop; the new generation catches the answer that was
// already on its way. The read shares the flag, so dropping the pointer here does not take it
// away.
void SearchModel::supersede() {
  ++generation_;
  pause_.stop();
  pending_.reset();
  if (cancel_) cancel_->store(true);
  cancel_.reset();
}

void SearchModel::cancel() { supersede(); }

void SearchModel::search(const std::string& typed, std::vector<SearchLocalName> names) {
  supersede();
  std::string text(text::trimmed(typed));
  if (text.empty()) {
    assign(state_, State::idle, Change::state);
    if (answer_) {
      answer_.reset();
      emit changed(Change::answer);
    }
    assign(asked_, std::string(), Change::asked);
    loadRecent();
    return;
  }
  // With “rent” asked and a reading off, typing “rents” stores the new text, turns the readings on
  // and returns with nothing pending. When the listener calls again, the text equals `asked_`, so
  // that call goes on to the pause.
  if (text != asked_) {
    assign(asked_, text, Change::asked);
    const SearchChoice all{.amount = true, .words = true, .window = true};
    if (!(choice_ == all)) {
      // The caller searches again on this change, with the text now asked.
      assign(choice_, all, Change::choice);
      return;
    }
  }
  pending_ = Pending{std::move(text), choice_, std::move(names)};
  pause_.start();
}

void SearchModel::afterPause() {
  if (!pending_) return;
  Pending pending = std::move(*pending_);
  pending_.reset();
  if (!store_.environment()) return;
  // With an answer held, the state stays as it was, so a follow-up query does not replace visible
  // results with a searching state.
  if (!answer_) assign(state_, State::searching, Change::state);
  ++queriesAsked_;
  const std::uint64_t generation = generation_;
  // Each query gets its own flag, as one raised by `supersede` stays raised.
  cancel_ = std::make_shared<std::atomic<bool>>(false);
  deliverTo(this,
            store_.search().find(std::move(pending.text), pending.choice, std::move(pending.names),
                                 cancel_),
            [this, generation](ReadResult<SearchFindings> result) {
              // An overtaken answer is never shown.
              if (generation != generation_) return;
              publish(std::move(result));
            });
}

void SearchModel::publish(ReadResult<SearchFindings> result) {
  if (auto* error = std::get_if<std::exception_ptr>(&result)) {
    if (isCancellation(*error)) return;
    logError("search failed");
    assign(state_, State::failed, Change::state);
    return;
  }
  SearchFindings& findings = std::get<SearchFindings>(result);
  Rows rows;
  for (const LedgerTransaction& transaction : findings.answer.transactions) {
    // A transaction without an entry in `tags` gets a row with no tags.
    const auto tags = findings.tags.find(transaction.id);
    rows.emplace(transaction.id,
                 store_.rowItem(transaction,
                                tags == findings.tags.end() ? std::vector<Tag>{} : tags->second));
  }
  // Rows go in before the answer, so a listener told of the new answer already finds the rows it
  // names.
  assign(rows_, std::move(rows), Change::rows);
  answer_ = std::move(findings.answer);
  emit changed(Change::answer);
  assign(state_, State::answered, Change::state);
}

void SearchModel::setRecent(ReadResult<std::vector<std::string>> result, const char* failure) {
  if (auto* texts = std::get_if<std::vector<std::string>>(&result)) {
    assign(recent_, std::move(*texts), Change::recent);
    return;
  }
  logError(failure);
}

QFuture<void> SearchModel::loadRecent() {
  if (!store_.environment()) return QtFuture::makeReadyFuture();
  std::vector<std::string> legacy;
  if (defaults_) legacy = defaults_->texts(kLegacyRecentKey);
  // Used on both paths: at once when there is no legacy list, else after the list is adopted and
  // its key removed.
  const auto read = [this] {
    return deliverTo(this, store_.search().recentSearches(),
                     [this](ReadResult<std::vector<std::string>> result) {
                       setRecent(std::move(result), "recent searches could not be read");
                     });
  };
  if (legacy.empty()) return read();
  return deliverTo(this, store_.search().adoptSearches(std::move(legacy), timestampNow()),
                   [this, read](ReadResult<std::monostate> adopted) -> QFuture<void> {
                     if (std::holds_alternative<std::exception_ptr>(adopted)) {
                       // The key stays, so the next load tries again.
                       logError("recent searches could not be read");
                       return QtFuture::makeReadyFuture();
                     }
                     if (defaults_) defaults_->remove(kLegacyRecentKey);
                     return read();
                   });
}

void SearchModel::toggle(bool SearchChoice::*reading) {
  SearchChoice choice = choice_;
  choice.*reading = !(choice.*reading);
  assign(choice_, choice, Change::choice);
}

QFuture<void> SearchModel::remember(const std::string& text, bool hidesAmounts) {
  // With amounts hidden, “rent 850” is not kept but “rent” is.
  if (hidesAmounts && holdsNumeric(text)) return QtFuture::makeReadyFuture();
  if (!store_.environment()) return QtFuture::makeReadyFuture();
  return deliverTo(this, store_.search().recordSearch(text, timestampNow()),
                   [this](ReadResult<std::vector<std::string>> result) {
                     setRecent(std::move(result), "a recent search could not be kept");
                   });
}

QFuture<void> SearchModel::forgetRecent() {
  if (!store_.environment()) return QtFuture::makeReadyFuture();
  // The list empties before the deletion has ended; a failed deletion is logged and does not bring
  // the texts back here.
  assign(recent_, std::vector<std::string>(), Change::recent);
  return deliverTo(this, store_.search().forgetSearches(), [](ReadResult<std::monostate> result) {
    if (std::holds_alternative<std::exception_ptr>(result))
      logError("recent searches could not be forgotten");
  });
}

}  // namespace coffer
