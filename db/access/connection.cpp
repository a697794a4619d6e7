/*
 * Wraps an SQLite connection and its statements, turning engine failures into typed exceptions.
 * Connection::prepare sends queries and row changes through a StatementCache: a Statement takes an
 * idle compiled handle or compiles a new one, and its destructor hands the handle back with the
 * column names already read. Connection and statements share ownership of the cache, so a
 * statement may outlive its connection; closing marks the cache closed, and handles returned later
 * are finalised.
 */
#include "db/access/connection.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "core/money/money.h"
#include "db/access/engine_failure_internal.h"

namespace coffer {

// The idle compiled statements of one connection, by SQL text. A statement
// in use leaves its place empty, so two live statements never share a handle. The
// statements outliving their connection find the cache closed and finalise.
class StatementCache {
 public:
  // Counts places, including the empty ones whose statement is in use.
  static constexpr std::size_t kCapacity = 128;

  ~StatementCache() { close(); }

  // An idle statement compiled from exactly this text, or null. Its place
  // stays, empty while the statement is in use, so that handing it back and
  // taking it again allocate nothing.
  sqlite3_stmt* take(std::string_view sql, ResultColumns& columns) {
    auto found = idle_.find(sql);
    if (found == idle_.end() || found->second.stmt == nullptr) return nullptr;
    // The column names and layouts travel with the handle, so a reused statement need not read
    // them again.
    columns = std::move(found->second.columns);
    return std::exchange(found->second.stmt, nullptr);
  }

  // Takes over the handle: it ends up either stored or finalised. The reset comes first because an
  // unfinished query would keep its read open while idle, and clearing the bindings keeps old
  // values from the next user.
  void giveBack(sqlite3_stmt* stmt, ResultColumns&& columns) noexcept {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (closed_) {
      sqlite3_finalize(stmt);
      return;
    }
    try {
      const char* text = sqlite3_sql(stmt);
      const std::string_view sql = text != nullptr ? text : "";
      auto at = idle_.find(sql);
      if (at == idle_.end()) {
        at = idle_.emplace(std::string(sql), Idle{}).first;
      } else if (at->second.stmt != nullptr) {
        // Another statement of the same text is idle already.
        sqlite3_finalize(stmt);
        return;
      }
      // The place just filled has the highest clock value, so the eviction below picks another.
      // With 128 places taken, a new text makes 129 and the least recently returned one goes.
      at->second = Idle{stmt, std::move(columns), ++clock_};
      if (idle_.size() > kCapacity) evictOldest();
    } catch (...) {
      sqlite3_finalize(stmt);
    }
  }

  void close() noexcept {
    for (auto& [sql, idle] : idle_)
      if (idle.stmt != nullptr) sqlite3_finalize(idle.stmt);
    idle_.clear();
    closed_ = true;
  }

  bool closed() const noexcept { return closed_; }

 private:
  // Looks texts up by view, without a copy.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
      return std::hash<std::string_view>{}(text);
    }
  };

  struct Idle {
    // Null while the statement is in use.
    sqlite3_stmt* stmt = nullptr;
    ResultColumns columns;
    std::uint64_t lastUse = 0;
  };

  void evictOldest() {
    auto oldest = std::min_element(idle_.begin(), idle_.end(), [](const auto& a, const auto& b) {
      return a.second.lastUse < b.second.lastUse;
    });
    // A place may be evicted while its statement is in use. There is nothing to finalise then, and
    // giveBack makes a new place later.
    if (oldest->second.stmt != nullptr) sqlite3_finalize(oldest->second.stmt);
    idle_.erase(oldest);
  }

  std::unordered_map<std::string, Idle, TextHash, std::equal_to<>> idle_;
  std::uint64_t clock_ = 0;
  bool closed_ = false;
};

namespace {

// Queries and row changes are worth keeping; transaction control, pragmas
// and attachments are compiled each time.
bool worthKeeping(std::string_view sql) {
  std::size_t at = 0;
  while (at < sql.size() && std::isspace(static_cast<unsigned char>(sql[at]))) ++at;
  // Eight letters are enough to tell a longer word from REPLACE, which has seven. Example: "
  // select 1" gives SELECT and is kept; text that starts with a comment gives an empty word and is
  // not.
  std::string word;
  while (at < sql.size() && std::isalpha(static_cast<unsigned char>(sql[at])) && word.size() < 8)
    word += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[at++])));
  return word == "SELECT" || word == "INSERT" || word == "UPDATE" || word == "DELETE" ||
         word == "WITH" || word == "REPLACE";
}

}  // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
  const char* tail = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, &tail);
  if (rc != SQLITE_OK) throw connectionFailure(db, rc);
  // SQLite reports success with a null handle for text that holds no statement, such as a blank or
  // a comment.
  if (stmt_ == nullptr) throw typedFailure(SQLITE_MISUSE, "empty statement");
}

Statement::Statement(sqlite3* db, std::string_view sql, std::shared_ptr<StatementCache> home)
    : db_(db) {
  stmt_ = home->take(sql, columns_);
  if (stmt_ == nullptr) {
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()),
                                SQLITE_PREPARE_PERSISTENT, &stmt_, &tail);
    if (rc != SQLITE_OK) throw connectionFailure(db, rc);
    if (stmt_ == nullptr) throw typedFailure(SQLITE_MISUSE, "empty statement");
    // The cache keeps a statement under its own text: only one compiled
    // from all of `sql` is found again by it.
    const char* own = sqlite3_sql(stmt_);
    // Returning here leaves home_ null, so the destructor finalises the handle instead of caching
    // it.
    if (own == nullptr || std::string_view(own) != sql) return;
  }
  home_ = std::move(home);
}

Statement::~Statement() {
  if (stmt_ == nullptr) return;
  if (home_)
    home_->giveBack(stmt_, std::move(columns_));
  else
    sqlite3_finalize(stmt_);
}

void Statement::check(int rc) const {
  if (rc != SQLITE_OK) throw connectionFailure(db_, rc);
}

// Parameter indexes start at 1, while the column indexes of the readers below start at 0.
Statement& Statement::bind(int index, std::int64_t value) {
  check(sqlite3_bind_int64(stmt_, index, value));
  return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go once this returns.
  check(sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
  return *this;
}

Statement& Statement::bindNull(int index) {
  check(sqlite3_bind_null(stmt_, index));
  return *this;
}

bool Statement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // A sum beyond 64 bits is reported as an amount out of bounds, apart from the engine's other
  // failures.
  if (isIntegerOverflow(db_, rc)) throw MoneyError(MoneyError::AmountOutOfBounds{});
  throw connectionFailure(db_, rc);
}

void Statement::run() {
  while (step()) {
  }
}

void Statement::reset() {
  // The result is ignored because it repeats the failure of the last step, which step() has
  // already thrown.
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

std::string Statement::text(int column) const {
  // The text is asked for before its length, so that the length counts the UTF-8 form. NULL reads
  // as an empty string here; optionalText tells the two apart.
  const auto* bytes = sqlite3_column_text(stmt_, column);
  if (bytes == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(bytes),
                     static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

// The view points into SQLite's own buffer and ends with the next step, reset or destruction of
// the statement.
std::string_view Statement::textView(int column) const {
  const auto* bytes = sqlite3_column_text(stmt_, column);
  if (bytes == nullptr) return {};
  return {reinterpret_cast<const char*>(bytes),
          static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))};
}

const ResultColumns& Statement::resultColumns() const {
  // A statement the engine compiled again (after a schema change) may name
  // its columns otherwise.
  const int compiled = sqlite3_stmt_status(stmt_, SQLITE_STMTSTATUS_REPREPARE, 0);
  if (columns_.compiled == compiled) return columns_;
  ResultColumns read;
  read.compiled = compiled;
  const int count = columnCount();
  for (int at = 0; at < count; ++at) {
    const char* columnName = sqlite3_column_name(stmt_, at);
    read.names.emplace_back(columnName != nullptr ? columnName : "");
    // A repeated name maps to its first column: id, name, id gives 0, 1, 0.
    int first = at;
    for (int before = 0; before < at; ++before)
      if (read.names[static_cast<std::size_t>(before)] == read.names.back()) {
        first = before;
        break;
      }
    read.firstOfName.push_back(first);
  }
  columns_ = std::move(read);
  return columns_;
}

int Statement::columnIndex(std::string_view name) const {
  const ResultColumns& columns = resultColumns();
  const int count = static_cast<int>(columns.names.size());
  // The search starts after the last match and wraps round, so columns read in their own order are
  // found at the first comparison. Starting midway may hit a repeated name's later column, and
  // firstOfName leads back to the first.
  for (int step = 0, at = columns.next; step < count; ++step, ++at) {
    if (at >= count) at = 0;
    if (columns.names[static_cast<std::size_t>(at)] == name) {
      columns_.next = at + 1;
      return columns.firstOfName[static_cast<std::size_t>(at)];
    }
  }
  return -1;
}

std::span<const int> Statement::columnPositions(std::span<const std::string_view> names) const {
  // The list is recognised by address and length, not by its texts, so callers must pass one that
  // stays in place unchanged, such as a static array. A name that is not a column gets -1.
  const void* list = names.data();
  for (const auto& [key, positions] : resultColumns().layouts)
    if (key == list && positions.size() == names.size()) return positions;
  std::vector<int> positions;
  positions.reserve(names.size());
  for (const std::string_view name : names) positions.push_back(columnIndex(name));
  return columns_.layouts.emplace_back(list, std::move(positions)).second;
}

std::optional<std::string> Statement::optionalText(int column) const {
  if (isNull(column)) return std::nullopt;
  return text(column);
}

std::optional<std::int64_t> Statement::optionalInt64(int column) const {
  if (isNull(column)) return std::nullopt;
  return int64(column);
}

Connection::Connection(sqlite3* db) : db_(db), cache_(std::make_shared<StatementCache>()) {}

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    close();
    // The moved-from connection keeps a null handle, which sqlite3_close_v2 accepts and ignores.
    db_ = std::exchange(other.db_, nullptr);
    cache_ = std::move(other.cache_);
  }
  return *this;
}

Connection::~Connection() { close(); }

void Connection::close() noexcept {
  // Idle statements are finalised first. Those in use still need the database, and
  // sqlite3_close_v2 keeps it until the last of them is finalised.
  if (cache_) cache_->close();
  sqlite3_close_v2(db_);
}

Statement Connection::prepare(std::string_view sql) {
  if (cache_ && worthKeeping(sql)) return Statement(db_, sql, cache_);
  return Statement(db_, sql);
}

void Connection::exec(std::string_view sql) {
  // sqlite3_exec needs a terminating null, which a view does not promise. It runs all the
  // statements in the text.
  std::string text(sql);
  int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) throw connectionFailure(db_, rc);
}

std::optional<std::string> Connection::queryText(std::string_view sql) {
  // Reads the first row and no further. No row and a NULL value both come back as none.
  Statement statement = prepare(sql);
  if (!statement.step()) return std::nullopt;
  return statement.optionalText(0);
}

std::optional<std::int64_t> Connection::queryInt64(std::string_view sql) {
  Statement statement = prepare(sql);
  if (!statement.step()) return std::nullopt;
  return statement.optionalInt64(0);
}

bool isPlainIdentifier(std::string_view name) noexcept {
  // Compares ASCII ranges, so the locale has no say. Example: tax_2 passes; an empty name or one
  // with a space or quote does not.
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

}  // namespace coffer
