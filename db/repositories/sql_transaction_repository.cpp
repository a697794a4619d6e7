/*
 * Reads transactions and their entries out of a space's database. A list is read in two steps: the
 * ledgerTransaction rows are chosen first, then entriesOf fetches their entries in bulk and pairs
 * them with the rows by position. Two estimates pick the cheaper path for limited lists:
 * textLookupFor decides how search words are looked up, and newestOfAccount may replace the
 * general statement for one account's newest rows. The functions in detail take an open
 * Connection, and the repository's methods call them inside a read of the database's writer. Some
 * reads return trashed rows and leave the check of deletedAt to their caller.
 */
#include "db/repositories/sql_transaction_repository.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "core/dates/clock.h"
#include "core/search/text_match.h"
#include "core/support/unicode_text.h"
#include "db/access/coffer_db_error.h"
#include "db/cipher/decoded_page_cache.h"
#include "db/repositories/sql_transaction_repository_internal.h"
#include "db/repositories/transaction_filter_sql.h"

namespace coffer {

namespace {

// Ends in WHERE because filteredSelect appends the joined conditions directly. The alias must stay
// t, the one sqlConditions is given.
constexpr const char* kFilteredHead = "SELECT t.* FROM ledgerTransaction t\nWHERE ";
// The rowid settles ties of date and createdAt, so a limit cuts at a definite row.
// kNewestOfAccount must keep the same order, or its rows would differ from the plain read's.
constexpr const char* kFilteredOrder = "\nORDER BY t.date DESC, t.createdAt DESC, t.rowid DESC";
// Does not test deletedAt: a trashed row is found too, and the callers of storedRow decide what to
// do with it.
constexpr const char* kTransactionStoredRowTail = " WHERE id = ?1";
// forEachListed reads these four columns by position, so their order must change together with its
// code.
constexpr const char* kListedRowsHead =
    "SELECT t.id, t.date, t.payeeId, t.memo FROM ledgerTransaction t\nWHERE ";
constexpr const char* kLiveRowsHead =
    "SELECT t.* FROM ledgerTransaction t WHERE t.deletedAt IS NULL AND ";
// Gives one row per alias, and one with a NULL rawText for a payee that has none, so a payee may
// come several times.
constexpr const char* kPayeeTexts =
    "SELECT p.id, p.name, a.rawText FROM payee p\n"
    "LEFT JOIN payeeAlias a ON a.payeeId = p.id\n"
    "WHERE p.deletedAt IS NULL";
// The id is selected as well so that the CorruptRow error can name the row.
constexpr const char* kScheduleID = "SELECT id, scheduleId FROM ledgerTransaction WHERE id = ?1";

constexpr const char* kMatchCount =
    "SELECT count(*) FROM transactionSearch WHERE transactionSearch MATCH ?";
// Serves only the estimate in textLookupFor, so trashed transactions may be counted.
constexpr const char* kPayeeCountHead = "SELECT count(*) FROM ledgerTransaction WHERE ";
// The newest search row, read from the end of the table rather than by an
// aggregate over every row.
constexpr const char* kSearchRows =
    "SELECT rowid FROM transactionSearch ORDER BY rowid DESC LIMIT 1";

// The newest rows of one account, walked by date from the day on which its
// newest ones begin (?1) and stopping at the limit (?3); each transaction's
// account side is one probe of the transaction-side index.
constexpr const char* kNewestOfAccount =
    "SELECT t.* FROM ledgerTransaction t INDEXED BY idx_transaction_date\n"
    "WHERE t.deletedAt IS NULL AND t.date >= ?1 AND EXISTS (SELECT 1 FROM entry e "
    "WHERE e.transactionId = t.id AND e.categoryId IS NULL AND e.accountId = ?2)"
    "\nORDER BY t.date DESC, t.createdAt DESC, t.rowid DESC LIMIT ?3";
// The account's uses by day, newest first (what the triggers keep).
constexpr const char* kAccountUseDaysNewest =
    "SELECT day, uses FROM accountUseDay WHERE accountId = ?1 ORDER BY day DESC";
constexpr const char* kAccountUseCount = "SELECT uses FROM accountUse WHERE accountId = ?1";
// How many transactions are dated from ?1 on, counted up to ?2 at most.
constexpr const char* kTransactionsFrom =
    "SELECT count(*) FROM (SELECT 1 FROM ledgerTransaction INDEXED BY idx_transaction_date "
    "WHERE date >= ?1 LIMIT ?2)";

// A limited list that asks only for text walks the transactions by date and
// stops at the limit when its words match many memos or payees' transactions:
// about limit * rows / matches rows are then read, against one per match when
// looked up by id.
TextLookup textLookupFor(Connection& db, const TransactionFilter& filter) {
  // Without a positive limit a walk by date has no early end, so the lookup by match is kept.
  if (!filter.limit || *filter.limit <= 0 || !filter.text) return TextLookup::byMatch;
  TransactionFilter rest = filter;
  rest.text.reset();
  rest.limit.reset();
  // The estimate supposes that the words alone decide which rows match. With any other condition
  // the walk could run far past the estimate before it fills the limit.
  if (rest != TransactionFilter{}) return TextLookup::byMatch;
  // Matches of an alternative: its memo matches and its payees' transactions.
  std::int64_t matches = 0;
  Statement count = db.prepare(kMatchCount);
  for (const TransactionTextMatch::Alternative& alternative : filter.text->alternatives) {
    if (!alternative.words) continue;
    std::int64_t found = 0;
    // Terms that give no full-text query add no memo matches; the payees below still count.
    if (std::optional<std::string> query = fullTextQuery(alternative.words->terms)) {
      count.bind(1, *query);
      if (count.step()) found += count.int64(0);
      count.reset();
    }
    // The ids are bound in batches, and the count of each batch is added to the same alternative.
    forEachInListBatch(uuidTexts(alternative.words->payeeIDs), [&](auto batch) {
      Statement payees =
          db.prepare(std::string(kPayeeCountHead) + sqlInList("payeeId", batch.size()));
      int index = 1;
      for (const std::string& id : batch) payees.bind(index++, id);
      if (payees.step()) found += payees.int64(0);
    });
    // The largest alternative decides rather than the sum, so rows that match several alternatives
    // do not inflate the estimate.
    matches = std::max(matches, found);
  }
  // Also keeps the division below from dividing by zero.
  if (matches == 0) return TextLookup::byMatch;
  Statement rows = db.prepare(kSearchRows);
  // The highest rowid is taken as the number of rows, which is enough for an estimate; gaps in the
  // rowids only make the walk look dearer.
  const std::int64_t stored = rows.step() ? rows.int64(0) : 0;
  // Both sides stay far below 2^63: counts of rows times a list's length.
  const __int128 walked = static_cast<__int128>(*filter.limit) * stored / matches;
  // With a limit of 50, 100000 rows and 5000 matches the walk reads about 50 * 100000 / 5000 =
  // 1000 rows, fewer than 5000, so it is chosen. With 100 matches it would read about 50000, so
  // the matches are looked up instead.
  return walked < matches ? TextLookup::byRow : TextLookup::byMatch;
}

// The column's text, or none when it holds NULL or another storage type.
std::optional<std::string> textColumn(const Statement& row, int column) {
  // The type must be asked before the text is read: SQLite would turn a number into text, and
  // after such a conversion the reported type is no longer defined.
  if (sqlite3_column_type(row.handle(), column) != SQLITE_TEXT) return std::nullopt;
  return row.text(column);
}

// The space keeps a search word from matching across two words: "blue cup" does not hold "ecu",
// while "bluecup" would.
std::string joinedWords(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) {
    if (!text.empty()) text += ' ';
    text += word;
  }
  return text;
}

// A word counts wherever it occurs, also inside a longer one. An empty list is held by every text,
// so callers must rule it out first.
bool holdsEveryWord(const std::string& text, const std::vector<std::string>& words) {
  for (const std::string& word : words)
    if (text.find(word) == std::string::npos) return false;
  return true;
}

// Each transaction's entries, by the position of its id in `transactionIDs`,
// in rowid order. See loadEntries.
std::vector<std::vector<Entry>> entriesOf(Connection& db,
                                          const std::vector<std::string>& transactionIDs) {
  // One slot per id from the start, so an id without entries keeps an empty list and the positions
  // stay aligned with the caller's rows.
  std::vector<std::vector<Entry>> owned(transactionIDs.size());
  // Each id's text with the position of its transaction.
  struct Form {
    // Points into the strings of transactionIDs, which stay unchanged while the forms are in use.
    std::string_view text;
    std::size_t owner;
  };
  std::vector<Form> forms;
  forms.reserve(transactionIDs.size());
  for (std::size_t at = 0; at < transactionIDs.size(); ++at)
    forms.push_back({transactionIDs[at], at});
  // In text order the index's pages are read front to back. A text met
  // twice is looked up once, for the earliest id: later ids of it get
  // nothing.
  std::sort(forms.begin(), forms.end(), [](const Form& a, const Form& b) {
    // Equal texts are ordered by position because unique keeps the first of each run. For the ids
    // B, A, B the forms become A at 1 and B at 0, and position 2 stays empty.
    return a.text != b.text ? a.text < b.text : a.owner < b.owner;
  });
  forms.erase(std::unique(forms.begin(), forms.end(),
                          [](const Form& a, const Form& b) { return a.text == b.text; }),
              forms.end());
  if (forms.empty()) return owned;

  // The rows' positions first, from the index alone.
  struct Row {
    std::int64_t rowid;
    std::size_t owner;
  };
  std::vector<Row> found;
  found.reserve(forms.size());
  for (std::size_t done = 0; done < forms.size(); done += kMaximumInListSize) {
    const std::size_t count = std::min(kMaximumInListSize, forms.size() - done);
    // A slice of the sorted forms is itself sorted, which the binary search below relies on.
    const auto batch = std::span<const Form>(forms).subspan(done, count);
    Statement rows = db.prepare("SELECT transactionId, rowid FROM entry WHERE " +
                                sqlInList("transactionId", count));
    int index = 0;
    for (const Form& form : batch) rows.bind(++index, form.text);
    while (rows.step()) {
      // The view belongs to the current row and ends with the next step, so only the rowid and the
      // owner are kept.
      const std::string_view text = rows.textView(0);
      const auto form =
          std::lower_bound(batch.begin(), batch.end(), text,
                           [](const Form& f, std::string_view t) { return f.text < t; });
      // The text must equal a bound id byte for byte; a row with any other text is passed over.
      if (form != batch.end() && form->text == text) found.push_back({rows.int64(1), form->owner});
    }
  }
  // Then the rows, in file order; each transaction's in the order written.
  std::sort(found.begin(), found.end(),
            [](const Row& a, const Row& b) { return a.rowid < b.rowid; });
  static const std::string kEntryRows =
      "SELECT e.rowid, " + qualifiedColumns<EntryRecord>("e") + " FROM entry e WHERE ";
  // A bad row fails the load as reading each batch of 250 transactions in
  // turn, their rows in rowid order, would: the earliest batch's first bad
  // row.
  std::optional<std::pair<std::size_t, std::exception_ptr>> failure;
  // Turns an owner's position into its batch: with 250 to a batch, position 610 lies in batch 2.
  constexpr std::size_t kTransactionsPerBatch = kMaximumInListSize / 2;
  for (std::size_t done = 0; done < found.size(); done += kMaximumInListSize) {
    const std::size_t count = std::min(kMaximumInListSize, found.size() - done);
    // The rows must come in rowid order, as `found` is sorted, for the single forward pass below
    // to pair them.
    Statement rows = db.prepare(kEntryRows + sqlInList("rowid", count) + " ORDER BY rowid");
    for (std::size_t i = 0; i < count; ++i)
      rows.bind(static_cast<int>(i + 1), found[done + i].rowid);
    // Moves only forward through this batch of `found`. Positions whose row did not come back are
    // skipped, and a row that was not asked for is ignored.
    std::size_t next = done;
    while (rows.step()) {
      const std::int64_t rowid = rows.int64(0);
      while (next < done + count && found[next].rowid < rowid) ++next;
      if (next == done + count || found[next].rowid != rowid) continue;
      const std::size_t owner = found[next].owner;
      try {
        owned[owner].push_back(EntryRecord::fromRow(rows).toModel());
      } catch (...) {
        const std::size_t batch = owner / kTransactionsPerBatch;
        // Reading goes on after a bad row, since a later rowid may belong to an earlier batch. The
        // strict comparison keeps the first failure within a batch: of failures in batches 3, 1
        // and 1, the second is thrown.
        if (!failure || batch < failure->first) failure.emplace(batch, std::current_exception());
      }
    }
  }
  if (failure) std::rethrow_exception(failure->second);
  return owned;
}

// The first rows of a limited list of one account, when walking the ledger
// by date from the day its newest rows begin reads fewer transactions than
// looking up each of the account's: its rows on each day kept
// (accountUseDay) give that day. None otherwise, and when fewer than the
// limit came: the rows then are the plain read's. The limit's rows all lie
// on or after that day, so when as many came they are the plain read's.
std::optional<std::vector<TransactionRecord>> newestOfAccount(Connection& db,
                                                              const TransactionFilter& filter) {
  // The shortcut applies only to a filter that names one plain account, has a positive limit and
  // sets no date range.
  const std::optional<Uuid> account = filter.plainAccountID();
  if (!account || !filter.limit || *filter.limit <= 0 || !filter.dates.isAllTime())
    return std::nullopt;
  const std::string id = account->uuidString();
  std::optional<std::string> from;
  std::int64_t counted = 0;
  Statement days = db.prepare(kAccountUseDaysNewest);
  days.bind(1, id);
  while (!from && days.step()) {
    // Adds up the uses from the newest day back until they reach the limit: with a limit of 50 and
    // days of 20, 25 and 10 uses the sums are 20, 45 and 55, so the third day is the start. A
    // negative count is taken as zero and cannot lower the sum.
    counted += std::max<std::int64_t>(days.int64(1), 0);
    if (counted >= *filter.limit) from = days.text(0);
  }
  // The days kept for the account do not add up to the limit, so no starting day is known.
  if (!from) return std::nullopt;
  Statement uses = db.prepare(kAccountUseCount);
  uses.bind(1, id);
  if (!uses.step()) return std::nullopt;
  const std::int64_t accountUses = uses.int64(0);
  Statement walked = db.prepare(kTransactionsFrom);
  // Counting stops at the account's own number of uses, so the test stays cheap. For 3000 uses,
  // 800 transactions from that day on favour the walk; a count that reaches 3000 shows no gain,
  // and the plain read is used.
  walked.bind(1, *from).bind(2, accountUses);
  if (!walked.step() || walked.int64(0) >= accountUses) return std::nullopt;

  Statement statement = db.prepare(kNewestOfAccount);
  statement.bind(1, *from).bind(2, id).bind(3, *filter.limit);
  std::vector<TransactionRecord> rows;
  while (statement.step()) rows.push_back(TransactionRecord::fromRow(statement));
  // A short result proves nothing about older rows, because the days before the start were not
  // looked at.
  if (static_cast<std::int64_t>(rows.size()) < *filter.limit) return std::nullopt;
  return rows;
}

}  // namespace

namespace detail {

// Transactions without entries get no key, so a caller must treat a missing key as no entries. An
// id given twice has its entries once, under the same key.
std::map<std::string, std::vector<Entry>, std::less<>> loadEntries(
    Connection& db, const std::vector<std::string>& transactionIDs) {
  std::vector<std::vector<Entry>> owned = entriesOf(db, transactionIDs);
  std::map<std::string, std::vector<Entry>, std::less<>> byTransaction;
  for (std::size_t at = 0; at < owned.size(); ++at)
    if (!owned[at].empty()) byTransaction.emplace(transactionIDs[at], std::move(owned[at]));
  return byTransaction;
}

// Returns one transaction per row, in the order of the rows. The ids should be distinct: of two
// rows with the same id only the first gets the entries.
std::vector<LedgerTransaction> withEntries(Connection& db,
                                           const std::vector<TransactionRecord>& rows) {
  std::vector<std::string> ids;
  ids.reserve(rows.size());
  for (const TransactionRecord& row : rows) ids.push_back(row.id);
  std::vector<std::vector<Entry>> entries = entriesOf(db, ids);
  std::vector<LedgerTransaction> transactions;
  transactions.reserve(rows.size());
  for (std::size_t at = 0; at < rows.size(); ++at)
    transactions.push_back(rows[at].toModel(std::move(entries[at])));
  return transactions;
}

// The statement comes back bound but not stepped; the caller steps it and reads full rows.
Statement filteredRows(Connection& db, const TransactionFilter& filter, const CalendarDate& today) {
  return filteredSelect(db, filter, today, kFilteredHead, kFilteredOrder);
}

// `head` must end where a condition can follow and must name ledgerTransaction t, as the
// conditions are written for that alias.
Statement filteredSelect(Connection& db, const TransactionFilter& filter, const CalendarDate& today,
                         std::string_view head, std::string_view order) {
  const SqlConditions conditions =
      sqlConditions(filter, today, std::nullopt, "t", textLookupFor(db, filter));
  std::string sql = std::string(head) + conditions.joined() + std::string(order);
  // This placeholder comes last in the text, so its number follows those of the conditions.
  if (filter.limit) sql += " LIMIT ?";
  Statement statement = db.prepare(sql);
  const int next = bindArguments(statement, conditions.arguments);
  // bindArguments returned the index after the last condition's argument, which is the limit's.
  // SQLite reads a negative limit as no limit and zero as no rows.
  if (filter.limit) statement.bind(next, *filter.limit);
  return statement;
}

// None means that no row has this id. A trashed row is returned, so callers that want live ones
// test deletedAt.
std::optional<TransactionRecord> storedRow(Connection& db, const Uuid& id) {
  const std::string canonical = id.uuidString();
  Statement row = db.prepare(TransactionRecord::selectAllSQL() + kTransactionStoredRowTail);
  row.bind(1, canonical);
  if (!row.step()) return std::nullopt;
  return TransactionRecord::fromRow(row);
}

// Trashed transactions are included, and ids without a row have no key. Repeated ids are removed
// first, so each is looked up once.
std::map<std::string, StoredTransaction, std::less<>> storedTransactions(
    Connection& db, const std::vector<Uuid>& ids) {
  std::vector<std::string> forms;
  forms.reserve(ids.size());
  for (const Uuid& id : ids) forms.push_back(id.uuidString());
  std::sort(forms.begin(), forms.end());
  forms.erase(std::unique(forms.begin(), forms.end()), forms.end());

  std::map<std::string, StoredTransaction, std::less<>> stored;
  for (std::size_t done = 0; done < forms.size(); done += kMaximumInListSize) {
    const std::size_t count = std::min(kMaximumInListSize, forms.size() - done);
    Statement rows =
        db.prepare(TransactionRecord::selectAllSQL() + " WHERE " + sqlInList("id", count));
    for (std::size_t i = 0; i < count; ++i) rows.bind(static_cast<int>(i + 1), forms[done + i]);
    while (rows.step()) {
      TransactionRecord row = TransactionRecord::fromRow(rows);
      // Copied before the row is moved into the map, since that move takes the row's own id with
      // it.
      std::string key = row.id;
      stored[std::move(key)].row = std::move(row);
    }
  }
  std::vector<std::string> storedIDs;
  storedIDs.reserve(stored.size());
  // Uses the ids as the rows hold them, which are also the map's keys, so the find below always
  // meets its transaction.
  for (const auto& [key, transaction] : stored) storedIDs.push_back(transaction.row.id);
  for (auto& [key, entries] : loadEntries(db, storedIDs))
    stored.find(key)->second.entries = std::move(entries);
  return stored;
}

// Missing and trashed transactions raise the same UnknownTransaction error, so callers need no
// test of their own.
LedgerTransaction requireTransaction(Connection& db, const Uuid& id) {
  std::optional<TransactionRecord> row = storedRow(db, id);
  if (!row || row->deletedAt) throw CofferDBError(CofferDBError::UnknownTransaction{id});
  return std::move(withEntries(db, {*row}).front());
}

// Looks the ids up one by one, which keeps their order and repeats; the first one missing or
// trashed ends the whole call with its error.
std::vector<LedgerTransaction> requireTransactions(Connection& db, const std::vector<Uuid>& ids) {
  std::vector<LedgerTransaction> transactions;
  transactions.reserve(ids.size());
  for (const Uuid& id : ids) transactions.push_back(requireTransaction(db, id));
  return transactions;
}

// Search input and payee texts both go through this folding and splitting; they can only be
// compared while both use the same form.
std::vector<std::string> searchWords(std::string_view text) {
  return text::alphanumericWords(text::folded(text));
}

// One text, the name or a single alias, must hold all the words. For a payee named "Blue Cup" with
// the alias "BC Ltd", the words "blue ltd" find nothing. `words` must be folded already and must
// not be empty.
std::set<Uuid> matchingPayeeIDs(Connection& db, const std::vector<std::string>& words) {
  std::set<Uuid> matching;
  Statement rows = db.prepare(kPayeeTexts);
  while (rows.step()) {
    bool matches = false;
    // Column 1 is the name and column 2 the alias. The name is tested again on each alias row, and
    // the set absorbs the repeats.
    for (int column : {1, 2}) {
      std::optional<std::string> text = textColumn(rows, column);
      if (text && holdsEveryWord(joinedWords(searchWords(*text)), words)) {
        matches = true;
        break;
      }
    }
    if (!matches) continue;
    // An id that is not a UUID cannot name a transaction's payee.
    if (std::optional<std::string> id = textColumn(rows, 0))
      if (std::optional<Uuid> parsed = Uuid::parse(*id)) matching.insert(*parsed);
  }
  return matching;
}

}  // namespace detail

// Gives none for a missing or a trashed transaction, where requireTransaction throws.
std::optional<LedgerTransaction> SqlTransactionRepository::transaction(const Uuid& transactionID) {
  return database.writer().read([&](Connection& db) -> std::optional<LedgerTransaction> {
    std::optional<TransactionRecord> row = detail::storedRow(db, transactionID);
    if (!row || row->deletedAt) return std::nullopt;
    return std::move(detail::withEntries(db, {*row}).front());
  });
}

std::vector<LedgerTransaction> SqlTransactionRepository::filteredTransactions(
    const TransactionFilter& filter) {
  // The day is taken once here, so all conditions of one list use the same today.
  return filteredTransactionsAsOf(filter, SystemClock().today());
}

std::vector<LedgerTransaction> SqlTransactionRepository::filteredTransactionsAsOf(
    const TransactionFilter& filter, const CalendarDate& today) {
  return database.writer().read([&](Connection& db) {
    // The shortcut gives either the complete list or none; only for none is the general statement
    // run.
    std::optional<std::vector<TransactionRecord>> rows = newestOfAccount(db, filter);
    if (!rows) {
      Statement statement = detail::filteredRows(db, filter, today);
      rows.emplace();
      while (statement.step()) rows->push_back(TransactionRecord::fromRow(statement));
    }
    if (rows->empty()) return std::vector<LedgerTransaction>{};
    return detail::withEntries(db, *rows);
  });
}

// Hands the list over in chunks, so it is not held in memory as a whole. The transactions carry
// only id, date, payee, memo and entries; their other fields keep their defaults. `each` runs
// inside the read and returns false to stop. It may move from the vector, which is cleared
// afterwards. A corrupt row throws, by which time earlier chunks have already been handed over.
void SqlTransactionRepository::forEachListed(
    const TransactionFilter& filter, const CalendarDate& today, std::size_t chunk,
    const std::function<bool(std::vector<LedgerTransaction>&)>& each) {
  // With zero the size test after each row would never hold, and the whole list would be gathered
  // into one chunk.
  chunk = std::max<std::size_t>(chunk, 1);
  // Each page of the list is read once: none is kept.
  const DecodedPageCache::PassingRead passing;
  database.writer().read([&](Connection& db) {
    Statement rows = detail::filteredSelect(db, filter, today, kListedRowsHead, kFilteredOrder);
    std::vector<LedgerTransaction> listed;
    std::vector<std::string> ids;
    listed.reserve(chunk);
    ids.reserve(chunk);
    const auto handOver = [&] {
      // `ids` and `listed` grow together, so position `at` means the same transaction in both.
      std::vector<std::vector<Entry>> entries = entriesOf(db, ids);
      for (std::size_t at = 0; at < listed.size(); ++at)
        listed[at].entries = std::move(entries[at]);
      const bool more = each(listed);
      listed.clear();
      ids.clear();
      return more;
    };
    while (rows.step()) {
      std::string id = rows.text(0);
      // Holds the id by reference, so it must not be called once the id has been moved into `ids`
      // at the end of the loop.
      const auto corrupt = [&](const char* field) {
        return CofferDBError(CofferDBError::CorruptRow{"ledgerTransaction", id, field});
      };
      LedgerTransaction t;
      const std::optional<Uuid> parsed = Uuid::parse(id);
      if (!parsed) throw corrupt("id");
      t.id = *parsed;
      // A date stored as anything but text counts as corrupt, just as one that does not parse.
      const std::optional<std::string> date = textColumn(rows, 1);
      const std::optional<CalendarDate> day =
          date ? CalendarDate::fromISOString(*date) : std::nullopt;
      if (!day) throw corrupt("date");
      t.date = *day;
      // NULL means no payee; a value that is present but not a UUID is an error.
      if (const std::optional<std::string> payee = rows.optionalText(2)) {
        t.payeeID = Uuid::parse(*payee);
        if (!t.payeeID) throw corrupt("payeeId");
      }
      t.memo = rows.optionalText(3);
      listed.push_back(std::move(t));
      ids.push_back(std::move(id));
      // A false from `each` ends the read here, leaving the remaining rows unread.
      if (listed.size() == chunk && !handOver()) return;
    }
    // The last chunk may be shorter than the others. Its answer is ignored, since no rows follow.
    if (!listed.empty()) handOver();
  });
}

// Ids that are missing or trashed are silently left out. The result follows the order in which the
// database returns each batch, not that of `ids`.
std::vector<LedgerTransaction> SqlTransactionRepository::liveTransactions(
    const std::vector<Uuid>& ids) {
  std::vector<std::string> texts;
  texts.reserve(ids.size());
  for (const Uuid& id : ids) texts.push_back(id.uuidString());
  return database.writer().read([&](Connection& db) {
    std::vector<TransactionRecord> rows;
    forEachInListBatch(texts, [&](auto batch) {
      Statement found = db.prepare(std::string(kLiveRowsHead) + sqlInList("t.id", batch.size()));
      int index = 1;
      for (const std::string& text : batch) found.bind(index++, text);
      while (found.step()) rows.push_back(TransactionRecord::fromRow(found));
    });
    if (rows.empty()) return std::vector<LedgerTransaction>{};
    return detail::withEntries(db, rows);
  });
}

// Finds the payees whose texts hold the words first, in a read of its own, then runs an ordinary
// filtered list whose single alternative carries both the words and those payees.
std::vector<LedgerTransaction> SqlTransactionRepository::searchTransactions(std::string_view text,
                                                                            std::int64_t limit) {
  std::vector<std::string> words = detail::searchWords(text);
  // Text without letters or digits finds nothing. Without this return the empty word list would
  // match every payee that has a name.
  if (words.empty()) return {};
  std::set<Uuid> payees =
      database.writer().read([&](Connection& db) { return detail::matchingPayeeIDs(db, words); });

  TransactionTextMatch::Alternative alternative;
  // The words are moved only now, after matchingPayeeIDs has used them.
  alternative.words =
      TransactionTextMatch::Words{.terms = std::move(words), .payeeIDs = std::move(payees)};
  TransactionFilter filter;
  filter.dates = DateWindow::allTime();
  filter.text = TransactionTextMatch{.alternatives = {std::move(alternative)}};
  filter.limit = limit;
  return filteredTransactions(filter);
}

// Gives none both for a missing transaction and for one without a schedule. It does not test
// deletedAt, so a trashed transaction still answers.
std::optional<Uuid> SqlTransactionRepository::scheduleID(const Uuid& transactionID) {
  const std::string canonical = transactionID.uuidString();
  return database.writer().read([&](Connection& db) -> std::optional<Uuid> {
    Statement row = db.prepare(kScheduleID);
    row.bind(1, canonical);
    if (!row.step()) return std::nullopt;
    std::optional<std::string> text = row.optionalText(1);
    if (!text) return std::nullopt;
    // A stored value that is not a UUID is reported as corrupt rather than passed off as no
    // schedule.
    std::optional<Uuid> schedule = Uuid::parse(*text);
    if (!schedule)
      throw CofferDBError(
          CofferDBError::CorruptRow{"ledgerTransaction", row.text(0), "scheduleId"});
    return schedule;
  });
}

}  // namespace coffer
