#include "db/kept/kept_totals_bulk_insert.h"

#include <sqlite3.h>

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "db/figures/text_numbers_internal.h"
#include "db/kept/kept_statements.h"
#include "db/kept/kept_totals_gone_groups.h"
#include "db/kept/stored_day.h"

namespace coffer {

namespace {

constexpr const char* kKeptTotalsBulkInsertLastTransaction =
    "SELECT coalesce(max(rowid), 0) FROM ledgerTransaction";
constexpr const char* kLastEntry = "SELECT coalesce(max(rowid), 0) FROM entry";
constexpr const char* kLastLine = "SELECT coalesce(max(rowid), 0) FROM receiptLineItem";
constexpr const char* kKeptTotalsBulkInsertTransactionsSince =
    "SELECT count(*) FROM ledgerTransaction WHERE rowid > ?1";
constexpr const char* kEntriesSince = "SELECT count(*) FROM entry WHERE rowid > ?1";
// Entries and outflow rows of the new transactions, whenever written.
constexpr const char* kEntriesOfNew =
    "SELECT count(*) FROM entry WHERE transactionId IN\n"
    "  (SELECT id FROM ledgerTransaction WHERE rowid > ?1)";
constexpr const char* kOutflowsOfNew =
    "SELECT count(*) FROM payeeOutflow WHERE transactionId IN\n"
    "  (SELECT id FROM ledgerTransaction WHERE rowid > ?1)";

constexpr const char* kLastEntryAbove =
    "SELECT coalesce(max(rowid), 0) FROM entry WHERE rowid > ?1";

// 2^61: a kept sum below it in size takes a share whose sizes sum below it
// too without leaving 64 bits at any step.
constexpr std::int64_t kSafe = std::int64_t{1} << 61;

// Whether a stored kept row `table` can take a share at once, as its rows
// one by one would leave it: integer sums below 2^61 in size and, where
// it counts entries, a count that cannot reach 0 on the way (which would
// empty the row).
std::string sure(const std::string& table, bool counted) {
  const std::string bound = std::to_string(kSafe);
  std::string text;
  for (const char* column : {"total", "magnitude"})
    text += std::string(text.empty() ? "" : " AND ") + "typeof(" + table + "." + column +
            ") = 'integer' AND " + table + "." + column + " BETWEEN -" + bound + " AND " + bound;
  if (counted)
    text += " AND typeof(" + table + ".entries) = 'integer' AND " + table +
            ".entries BETWEEN 0 AND " + bound;
  return text;
}

// The upsert of a kept row's share into `table`, whose key columns
// `keys` are bound from ?1 and whose rows are inserted with `columns`
// (the keys' first) from `values`, the share's sums and count after them:
// at once when the last parameter is 0, which leaves a stored row it may
// not take as it is, or as a single row's trigger adds it when 1.
std::string shareUpsert(const std::string& table, const std::string& keys,
                        const std::string& columns, const std::string& values, bool counted) {
  const std::string sums = counted ? "total, magnitude, entries" : "total, magnitude, odd";
  return "INSERT INTO " + table + " (" + columns + ", " + sums + ") VALUES (" + values + ")\n" +
         "ON CONFLICT (" + keys +
         ") DO UPDATE SET total = total + excluded.total,\n"
         "  magnitude = magnitude + excluded.magnitude, " +
         (counted ? "entries = entries + excluded.entries" : "odd = odd + excluded.odd") +
         "\nWHERE ?9 OR (" + sure(table, counted) + ")";
}

// A kept row's share of a batch: its rows' sums and count.
struct Share {
  __int128 total = 0;
  __int128 magnitude = 0;
  std::int64_t count = 0;
};

// A key's hash from where its texts are held, not from what they say: the
// shares' keys are made of texts held once each (KeptShares::held, or one
// row's own texts), so the same text is always the same view.
struct HeldHash {
  std::uint64_t operator()(std::string_view text) const noexcept {
    return reinterpret_cast<std::uintptr_t>(text.data()) ^ (std::uint64_t{text.size()} << 48);
  }
  std::uint64_t operator()(std::integral auto value) const noexcept {
    return static_cast<std::uint64_t>(value);
  }
  template <class... Parts>
  std::uint64_t operator()(const std::tuple<Parts...>& key) const noexcept {
    std::uint64_t hash = 0;
    std::apply([&](const auto&... part) { ((hash = (hash ^ (*this)(part)) * kMix), ...); }, key);
    return hash ^ (hash >> 29);
  }
  static constexpr std::uint64_t kMix = 0x9e3779b97f4a7c15ull;
};

// Whether two keys are the same by where their texts are held.
struct SameHeld {
  bool operator()(std::string_view a, std::string_view b) const noexcept {
    return a.data() == b.data() && a.size() == b.size();
  }
  template <class T>
  bool operator()(const T& a, const T& b) const noexcept {
    return a == b;
  }
  template <class... Parts>
  bool operator()(const std::tuple<Parts...>& a, const std::tuple<Parts...>& b) const noexcept {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      return ((*this)(std::get<I>(a), std::get<I>(b)) && ...);
    }
    (std::index_sequence_for<Parts...>{});
  }
};

// The shares of kept rows keyed by `Key`, gathered in an open-addressed
// table in the order the rows come, with each row's amount logged in that
// order too; they are handed out in the order of what the keys say.
template <class Key>
class Shares {
 public:
  void add(const Key& key, std::int64_t amount) {
    if (2 * (keys_.size() + 1) > slots_.size()) grow();
    const std::uint64_t hash = HeldHash{}(key);
    std::size_t at = hash & mask_;
    while (slots_[at] != 0 &&
           !(hashes_[slots_[at] - 1] == hash && SameHeld{}(keys_[slots_[at] - 1], key)))
      at = (at + 1) & mask_;
    if (slots_[at] == 0) {
      keys_.push_back(key);
      hashes_.push_back(hash);
      shares_.emplace_back();
      slots_[at] = static_cast<std::uint32_t>(keys_.size());
    }
    const std::uint32_t number = slots_[at] - 1;
    Share& share = shares_[number];
    share.total += amount;
    share.magnitude += amount < 0 ? -static_cast<__int128>(amount) : amount;
    ++share.count;
    loggedShares_.push_back(number);
    loggedAmounts_.push_back(amount);
  }

  bool empty() const { return keys_.empty(); }
  std::size_t size() const { return keys_.size(); }
  std::size_t logged() const { return loggedAmounts_.size(); }

  void clear() {
    slots_.clear();
    mask_ = 0;
    hashes_.clear();
    keys_.clear();
    shares_.clear();
    loggedShares_.clear();
    loggedAmounts_.clear();
    byKey_.clear();
    startOf_.clear();
  }

  // Calls `each(key, at, share)` for each share `at`, in key order.
  template <class Each>
  void inKeyOrder(Each each) {
    std::vector<std::uint32_t> order(keys_.size());
    for (std::uint32_t at = 0; at < order.size(); ++at) order[at] = at;
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return keys_[a] < keys_[b]; });
    for (const std::uint32_t at : order) each(keys_[at], at, shares_[at]);
  }

  // The amounts of share `at` in the order they came.
  std::span<const std::int64_t> amountsOf(std::uint32_t at) {
    if (startOf_.empty()) {
      // Once: the log sorted by share, keeping the order within each.
      startOf_.assign(shares_.size() + 1, 0);
      for (const std::uint32_t share : loggedShares_) ++startOf_[share + 1];
      for (std::size_t i = 1; i < startOf_.size(); ++i) startOf_[i] += startOf_[i - 1];
      byKey_.resize(loggedAmounts_.size());
      std::vector<std::size_t> next(startOf_.begin(), startOf_.end() - 1);
      for (std::size_t i = 0; i < loggedAmounts_.size(); ++i)
        byKey_[next[loggedShares_[i]]++] = loggedAmounts_[i];
    }
    return std::span<const std::int64_t>(byKey_).subspan(startOf_[at],
                                                         startOf_[at + 1] - startOf_[at]);
  }

 private:
  void grow() {
    const std::size_t size = std::max<std::size_t>(64, 2 * slots_.size());
    slots_.assign(size, 0);
    mask_ = size - 1;
    for (std::uint32_t number = 0; number < keys_.size(); ++number) {
      std::size_t at = hashes_[number] & mask_;
      while (slots_[at] != 0) at = (at + 1) & mask_;
      slots_[at] = number + 1;
    }
  }

  // Each slot 0 when empty, else one past its key's number.
  std::vector<std::uint32_t> slots_;
  std::size_t mask_ = 0;
  std::vector<std::uint64_t> hashes_;
  std::vector<Key> keys_;
  std::vector<Share> shares_;
  // Each row's share and amount, in the order they came.
  std::vector<std::uint32_t> loggedShares_;
  std::vector<std::int64_t> loggedAmounts_;
  std::vector<std::int64_t> byKey_;
  std::vector<std::size_t> startOf_;
};

// Applies each share of `shares`, in key order, by `sql` (shareUpsert(),
// with `keyCount` columns bound before the sums): at once where the stored
// row allows it and the share's own sums stay small, otherwise row by row.
// `bindKey` binds a key's columns from ?1.
template <class Key, class BindKey>
void applyShares(Connection& db, Shares<Key>& shares, const std::string& sql, int keyCount,
                 bool counted, BindKey bindKey) {
  if (shares.empty()) return;
  Statement upsert = db.prepare(sql);
  const int totalAt = keyCount + 1;
  const auto run = [&](const Key& key, std::int64_t total, std::int64_t magnitude,
                       std::int64_t entries, bool oneByOne) {
    upsert.reset();
    bindKey(upsert, key);
    upsert.bind(totalAt, total);
    upsert.bind(totalAt + 1, magnitude);
    if (counted) upsert.bind(totalAt + 2, entries);
    upsert.bind(9, oneByOne);
    upsert.run();
    return db.changes() > 0;
  };
  shares.inKeyOrder([&](const Key& key, std::uint32_t at, const Share& share) {
    if (share.magnitude <= kSafe &&
        run(key, static_cast<std::int64_t>(share.total), static_cast<std::int64_t>(share.magnitude),
            share.count, false))
      return;
    for (const std::int64_t amount : shares.amountsOf(at))
      run(key, amount, amount < 0 ? -amount : amount, 1, true);
  });
}

using Text = std::string_view;

// Texts held once each, found again by what they say (detail::TextNumbers);
// a held text stays where it is as more come.
class HeldTexts {
 public:
  Text held(Text text) {
    if (const std::optional<std::uint32_t> number = numbers_.find(text)) return texts_[*number];
    const std::string& copy = texts_.emplace_back(text);
    numbers_.insert(copy);
    return copy;
  }

  void clear() {
    texts_.clear();
    numbers_.clear();
  }

 private:
  // Text i of texts_ is number i of numbers_.
  std::deque<std::string> texts_;
  detail::TextNumbers numbers_;
};

// The shares of the kept rows keyed by sums of several transactions
// (accounts' sides, categories by month and day, accounts' days), gathered
// over the batches since the triggers went aside: a kept row that many
// batches add to takes them with one upsert. Their texts are held once
// each.
struct KeptShares {
  // Past this many kept rows, or this many rows' amounts, the shares are
  // added at once, which bounds the memory they hold.
  static constexpr std::size_t kMost = std::size_t{1} << 15;
  static constexpr std::size_t kMostLogged = std::size_t{1} << 20;

  HeldTexts texts;
  Shares<Text> accountSides;
  Shares<std::tuple<int, Text, Text, Text>> categories;
  Shares<std::tuple<Text, Text, Text>> days;

  Text held(Text text) { return texts.held(text); }
  bool full() const {
    return accountSides.size() + categories.size() + days.size() > kMost ||
           accountSides.logged() + categories.logged() + days.logged() > kMostLogged;
  }

  void apply(Connection& db) {
    applyShares(db, accountSides,
                shareUpsert("accountSideTotal", "accountId", "accountId", "?1, ?2, ?3, 0", false),
                1, false, [](Statement& s, Text account) { s.bind(1, account); });
    const std::string four = "kind, currency, bucket, categoryId";
    applyShares(db, categories,
                shareUpsert("budgetCategoryTotal", four, four, "?1, ?2, ?3, ?4, ?5, ?6, ?7", true),
                4, true, [](Statement& s, const std::tuple<int, Text, Text, Text>& key) {
                  s.bindAll(std::get<0>(key), std::get<1>(key), std::get<2>(key), std::get<3>(key));
                });
    const std::string dayKeys = "kind, accountId, currency, day";
    applyShares(
        db, days,
        shareUpsert("accountDayTotal", dayKeys, dayKeys, "?1, ?2, ?3, ?4, ?5, ?6, ?7", true), 4,
        true, [](Statement& s, const std::tuple<Text, Text, Text>& key) {
          s.bindAll(0, std::get<0>(key), std::get<1>(key), std::get<2>(key));
        });
    accountSides.clear();
    categories.clear();
    days.clear();
    texts.clear();
  }
};

// What the kept tables keyed by one transaction or one entry take from a
// batch of rows as bound, gathered in memory; the shares of the others go
// to the pending ones.
struct BatchShares {
  // The transaction of each entry, by its position among the rows: most
  // often the one of the entry before or the next row, otherwise looked up.
  // A transaction id met twice is the first row with it.
  class Finder {
   public:
    explicit Finder(std::span<const TransactionRecord> rows) : rows_(rows) {
      positions_.reserve(rows.size());
      for (std::size_t at = 0; at < rows.size(); ++at) positions_.emplace(rows[at].id, at);
      unique_ = positions_.size() == rows.size();
    }
    // The position of the row with `id`; none when no row has it.
    std::optional<std::size_t> find(Text id) {
      if (unique_) {
        if (last_ < rows_.size() && rows_[last_].id == id) return last_;
        if (last_ + 1 < rows_.size() && rows_[last_ + 1].id == id) return ++last_;
      }
      const auto found = positions_.find(id);
      if (found == positions_.end()) return std::nullopt;
      return last_ = found->second;
    }

   private:
    std::span<const TransactionRecord> rows_;
    std::unordered_map<Text, std::size_t> positions_;
    bool unique_ = false;
    std::size_t last_ = 0;
  };

  struct Outflow {
    std::int64_t entryRowid;
    const EntryRecord* entry;
    std::size_t transaction;
  };
  std::span<const TransactionRecord> rows;
  std::vector<Outflow> outflows;
  // The least category of each transaction, the outflows' category.
  std::vector<std::optional<Text>> leastCategory;
  // By the transaction's day, id and currency, then its position (the same
  // for the same id).
  Shares<std::tuple<Text, Text, Text, std::size_t>> movements;
  std::vector<Text> uncategorized;
  // Each categorised entry's category and live transaction (its position):
  // a transaction uses a category once, whatever its entries of it.
  std::vector<std::pair<Text, std::size_t>> categoryUses;
  // The same for each entry without a category and its account.
  std::vector<std::pair<Text, std::size_t>> accountUses;

  // False when a row is one the statements alone judge as the triggers do:
  // an entry of a transaction not in the batch, a live transaction's day
  // out of stored form, or an amount at the edge of 64 bits.
  static bool inStoredForm(std::span<const TransactionRecord> rows,
                           std::span<const EntryRecord> entries, Finder& finder) {
    constexpr std::int64_t kEdge = -std::numeric_limits<std::int64_t>::max();
    for (const TransactionRecord& row : rows)
      if (!row.deletedAt && !detail::isStoredDay(row.date)) return false;
    return std::all_of(entries.begin(), entries.end(), [&](const EntryRecord& entry) {
      return entry.amountMinor > kEdge && finder.find(entry.transactionId).has_value();
    });
  }

  // Rows in stored form (inStoredForm()), the first entry's rowid
  // `firstRowid` and each after it the next.
  void gather(std::span<const TransactionRecord> transactions, std::span<const EntryRecord> entries,
              std::int64_t firstRowid, Finder& finder, KeptShares& pending) {
    rows = transactions;
    struct Sides {
      bool live = false;
      bool categorised = false;
      bool uncategorised = false;
      std::optional<Text> account;
      bool twoAccounts = false;
      // The transaction's day and month as held.
      Text day;
      Text month;
    };
    std::vector<Sides> sides(rows.size());
    leastCategory.assign(rows.size(), std::nullopt);
    Text currencyText;
    Text currency;
    std::int64_t rowid = firstRowid;
    for (const EntryRecord& entry : entries) {
      const std::size_t position = *finder.find(entry.transactionId);
      const TransactionRecord& t = rows[position];
      const std::int64_t entryRowid = rowid++;
      if (!entry.categoryId)
        pending.accountSides.add(pending.held(entry.accountId), entry.amountMinor);
      if (t.deletedAt) continue;
      Sides& s = sides[position];
      if (!s.live) {
        s.live = true;
        s.day = pending.held(t.date);
      }
      if (s.account && *s.account != entry.accountId) s.twoAccounts = true;
      s.account = entry.accountId;
      std::optional<Text>& least = leastCategory[position];
      if (currency.empty() || currencyText != entry.currency) {
        currency = pending.held(entry.currency);
        currencyText = currency;
      }
      if (entry.categoryId) {
        s.categorised = true;
        if (!least || Text(*entry.categoryId) < *least) least = *entry.categoryId;
        const Text category = pending.held(*entry.categoryId);
        if (s.month.empty()) s.month = pending.held(Text(t.date).substr(0, 7));
        pending.categories.add({0, currency, s.month, category}, entry.amountMinor);
        pending.categories.add({1, currency, s.day, category}, entry.amountMinor);
        movements.add({t.date, t.id, currency, position}, entry.amountMinor);
        categoryUses.emplace_back(Text(*entry.categoryId), position);
      } else {
        s.uncategorised = true;
        accountUses.emplace_back(Text(entry.accountId), position);
        pending.days.add({pending.held(entry.accountId), currency, s.day}, entry.amountMinor);
        if (entry.amountMinor < 0 && t.payeeId) outflows.push_back({entryRowid, &entry, position});
      }
    }
    for (std::size_t at = 0; at < sides.size(); ++at) {
      const Sides& s = sides[at];
      if (s.live && s.uncategorised && !s.categorised && !s.twoAccounts)
        uncategorized.push_back(rows[at].id);
    }
    std::sort(uncategorized.begin(), uncategorized.end());
    uncategorized.erase(std::unique(uncategorized.begin(), uncategorized.end()),
                        uncategorized.end());
  }

  void apply(Connection& db) {
    Statement outflow = db.prepare(
        "INSERT INTO payeeOutflow (entryRowid, day, transactionId, payeeId, accountId, "
        "amountMinor, currency, categoryId) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    for (const Outflow& o : outflows) {
      const TransactionRecord& t = rows[o.transaction];
      outflow.reset();
      outflow.bindAll(o.entryRowid, t.date, t.id, *t.payeeId, o.entry->accountId,
                      o.entry->amountMinor, o.entry->currency, leastCategory[o.transaction]);
      outflow.run();
    }
    // The payee goes in with the key, as stored on the transaction.
    applyShares(db, movements,
                shareUpsert("payeeMovement", "kind, day, transactionId, currency",
                            "kind, day, transactionId, currency, payeeId",
                            "?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8", true),
                5, true, [&](Statement& s, const std::tuple<Text, Text, Text, std::size_t>& key) {
                  s.bindAll(0, std::get<0>(key), std::get<1>(key), std::get<2>(key),
                            rows[std::get<3>(key)].payeeId);
                });
    Statement uncategorizedRow =
        db.prepare("INSERT INTO uncategorizedTransaction (transactionId) VALUES (?1)");
    for (const Text id : uncategorized) {
      uncategorizedRow.reset();
      uncategorizedRow.bind(1, id);
      uncategorizedRow.run();
    }
    applyUses(db, categoryUses, kept_sql::categoryUseDayAdded());
    applyUses(db, accountUses, kept_sql::accountUseDayAdded());
    // Every live transaction with a payee uses it, with entries or not.
    std::vector<std::pair<Text, std::size_t>> payeeUses;
    for (std::size_t at = 0; at < rows.size(); ++at)
      if (!rows[at].deletedAt && rows[at].payeeId) payeeUses.emplace_back(*rows[at].payeeId, at);
    applyUses(db, payeeUses, kept_sql::payeeUseDayAdded());
  }

  // The uses by key (a category, an account, a payee) and day, each
  // transaction once, in key order, by `sql` (a day's upsert).
  void applyUses(Connection& db, std::vector<std::pair<Text, std::size_t>>& uses,
                 const std::string& sql) {
    if (uses.empty()) return;
    const auto key = [&](const std::pair<Text, std::size_t>& use) {
      return std::tuple(use.first, Text(rows[use.second].date), use.second);
    };
    std::sort(uses.begin(), uses.end(),
              [&](const auto& a, const auto& b) { return key(a) < key(b); });
    uses.erase(std::unique(uses.begin(), uses.end()), uses.end());
    Statement added = db.prepare(sql);
    for (std::size_t at = 0; at < uses.size();) {
      const Text id = uses[at].first;
      const Text day = rows[uses[at].second].date;
      std::int64_t count = 0;
      for (; at < uses.size() && uses[at].first == id && Text(rows[uses[at].second].date) == day;
           ++at)
        ++count;
      added.reset();
      added.bindAll(id, day, count);
      added.run();
    }
  }
};

}  // namespace

struct KeptTotalsBulkInsert::Pending : KeptShares {};

KeptTotalsBulkInsert::KeptTotalsBulkInsert(Connection& db) : db_(db), aside_(db) {}

KeptTotalsBulkInsert::~KeptTotalsBulkInsert() = default;

void KeptTotalsBulkInsert::restore() {
  if (pending_) pending_->apply(db_);
  aside_.restore();
}

bool KeptTotalsBulkInsert::setAside() {
  return isAside() || aside_.setAside(kept_sql::keptTotalsInsertTriggers());
}

bool KeptTotalsBulkDelete::takeBack(const std::string& transactions) {
  if (aside_.size() != 0) return false;
  std::optional<TriggersAside::Found> found = aside_.find(kept_sql::keptTotalsDeleteTriggers());
  if (!found) return false;
  for (const std::string& sql : kept_sql::keptTotalsOfGoneTransactionsRead(transactions))
    db_.exec(sql);
  // The groups in memory, one pass over what goes; by the statements where
  // an amount is one only they judge.
  if (!detail::groupGoneEntriesInMemory(db_))
    for (const std::string& sql : kept_sql::keptTotalsOfGoneTransactionsGrouped()) db_.exec(sql);
  if (db_.prepare(kept_sql::keptTotalsOfGoneTransactionsInDoubt()).step()) {
    db_.exec(kept_sql::keptTotalsOfGoneTransactionsCleared());
    return false;
  }
  for (const std::string& sql : kept_sql::keptTotalsOfGoneTransactions(transactions)) db_.exec(sql);
  aside_.drop(std::move(*found));
  return true;
}

KeptTotalsBulkInsert::Mark KeptTotalsBulkInsert::mark() {
  return {.transactionRowid = db_.queryInt64(kKeptTotalsBulkInsertLastTransaction).value_or(0),
          .entryRowid = db_.queryInt64(kLastEntry).value_or(0),
          .lineRowid = db_.queryInt64(kLastLine).value_or(0)};
}

bool KeptTotalsBulkInsert::rowsSinceAre(const Mark& mark, std::size_t transactions,
                                        std::size_t entries) {
  const auto want = [](std::size_t n) { return static_cast<std::int64_t>(n); };
  return countAbove(db_, kKeptTotalsBulkInsertTransactionsSince, mark.transactionRowid) ==
             want(transactions) &&
         countAbove(db_, kEntriesSince, mark.entryRowid) == want(entries) &&
         countAbove(db_, kEntriesOfNew, mark.transactionRowid) == want(entries) &&
         countAbove(db_, kOutflowsOfNew, mark.transactionRowid) == 0;
}

void KeptTotalsBulkInsert::addByStatements(const Mark& mark) {
  // The statements add to kept rows the pending shares may add to too, in
  // the order of the rows.
  if (pending_) pending_->apply(db_);
  for (const std::string& sql : kept_sql::keptTotalsOfNewEntries()) {
    Statement statement = db_.prepare(sql);
    const int parameters = sqlite3_bind_parameter_count(statement.handle());
    if (parameters > 0) statement.bind(1, mark.entryRowid);
    if (parameters > 1) statement.bind(2, mark.lineRowid);
    if (parameters > 2) statement.bind(3, mark.transactionRowid);
    statement.run();
  }
}

bool KeptTotalsBulkInsert::catchUp(const Mark& mark, std::size_t transactions,
                                   std::size_t entries) {
  if (!rowsSinceAre(mark, transactions, entries)) return false;
  addByStatements(mark);
  return true;
}

bool KeptTotalsBulkInsert::catchUp(const Mark& mark,
                                   std::span<const TransactionRecord> transactions,
                                   std::span<const EntryRecord> entries) {
  if (!rowsSinceAre(mark, transactions.size(), entries.size())) return false;
  // The entries took the rowids after the mark one by one, in order, when
  // the last of them is the mark's plus their count.
  BatchShares::Finder finder(transactions);
  if (countAbove(db_, kLastEntryAbove, mark.entryRowid) !=
          mark.entryRowid + static_cast<std::int64_t>(entries.size()) ||
      !BatchShares::inStoredForm(transactions, entries, finder)) {
    addByStatements(mark);
    return true;
  }
  // The product line groups' statements among keptTotalsOfNewEntries()
  // have nothing to add here: no stored receipt line can name a
  // transaction first inserted now (foreign key).
  if (!pending_) pending_ = std::make_unique<Pending>();
  BatchShares shares;
  shares.gather(transactions, entries, mark.entryRowid + 1, finder, *pending_);
  shares.apply(db_);
  // The taxable months and the movements by category take the batch's
  // categorised entries by one statement each, and the sums the balances
  // take back its entries without a category by another, each in rowid
  // order: the rows as bound may leave out the status those depend on.
  std::vector<std::string> statements = {kept_sql::taxMonthTotalsOfNewEntries(),
                                         kept_sql::accountStatusesOfEntries("e.rowid > ?1")};
  for (std::string& sql : kept_sql::categoryMovementsOfEntries("e.rowid > ?1"))
    statements.push_back(std::move(sql));
  for (std::string& sql :
       kept_sql::transactionFlowsOfTransactions("SELECT transactionId FROM entry WHERE rowid > ?1"))
    statements.push_back(std::move(sql));
  for (const std::string& sql : statements) {
    Statement statement = db_.prepare(sql);
    statement.bind(1, mark.entryRowid);
    statement.run();
  }
  if (pending_->full()) pending_->apply(db_);
  return true;
}

}  // namespace coffer
