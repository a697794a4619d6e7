#include "db/figures/grouped_movements.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "core/support/checked_int.h"
#include "db/figures/dated_entries_internal.h"
#include "db/figures/report_figures_internal.h"
#include "db/kept/kept_movements_internal.h"
#include "db/repositories/transaction_filter_sql.h"

namespace coffer::detail {

namespace {

// Up to this many transactions, looking each one's entries up (in id order)
// costs less than reading every categorised entry of the ledger.
constexpr std::size_t kTransactionsLookedUp = 24000;

// The category side of entries: with their category (for grouping by it),
// or only their row number (valuation entries are told by it). A look-up by
// transaction leaves out the id it was given.
constexpr const char* kCategoryEntriesOf =
    "SELECT NULL, categoryId, currency, amountMinor\n"
    "FROM entry INDEXED BY idx_entry_transactionCategory\n"
    "  WHERE transactionId = ?1 AND categoryId >= ''";
constexpr const char* kCategoryEntries =
    "SELECT transactionId, categoryId, currency, amountMinor\n"
    "FROM entry INDEXED BY idx_entry_transactionCategory\n"
    "  WHERE categoryId >= '' ORDER BY transactionId";
constexpr const char* kSideEntriesOf =
    "SELECT NULL, rowid, currency, amountMinor\n"
    "FROM entry INDEXED BY idx_entry_categorySide\n"
    "  WHERE transactionId = ?1 AND categoryId IS NOT NULL";
constexpr const char* kSideEntries =
    "SELECT transactionId, rowid, currency, amountMinor\n"
    "FROM entry INDEXED BY idx_entry_categorySide\n"
    "  WHERE categoryId IS NOT NULL ORDER BY transactionId";
// The same look-ups for every id of ?1, a JSON array of ids, in one
// statement: each row starts with its id's place in the array, and the ids'
// entries come in the array's order (the cross join keeps the array as the
// outer loop), each one's as its own look-up gives them.
constexpr const char* kCategoryEntriesOfEach =
    "SELECT j.key, e.categoryId, e.currency, e.amountMinor FROM json_each(?1) j\n"
    "CROSS JOIN entry e INDEXED BY idx_entry_transactionCategory\n"
    "  ON e.transactionId = j.value AND e.categoryId >= ''";
constexpr const char* kSideEntriesOfEach =
    "SELECT j.key, e.rowid, e.currency, e.amountMinor FROM json_each(?1) j\n"
    "CROSS JOIN entry e INDEXED BY idx_entry_categorySide\n"
    "  ON e.transactionId = j.value AND e.categoryId IS NOT NULL";

// A group's key columns as the grouped statement gives them.
struct GroupColumns {
  std::string id;
  std::optional<std::string> label;
  std::optional<std::int64_t> colour;
  std::optional<std::string> symbol;

  GroupKey key() const {
    GroupKey key;
    key.id = id;
    key.label = label;
    if (!key.label) key.token = key.id;
    key.colorIndex = colour;
    key.symbolName = symbol;
    return key;
  }
};

struct Category {
  GroupColumns columns;
  bool valuation = false;
  // Its group, once met.
  std::optional<std::uint32_t> group;
};

// The first eight bytes of a text as a number that orders as they do:
// texts whose heads differ order as their heads.
std::uint64_t headOf(std::string_view text) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < 8; ++i)
    value = value << 8 | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
  return value;
}

struct Transaction {
  std::string id;
  std::uint64_t head = 0;
  std::string dateText;
  CalendarDate date;
  std::int64_t day = 0;
  std::optional<std::string> payee;
};

// One transaction's sum in one stored currency and group.
using Part = MovementParts::Part;

// The parts of one grouping; those of the transaction being read start at
// `first`.
struct Parts {
  std::vector<Part> parts;
  std::size_t first = 0;

  void startTransaction() { first = parts.size(); }

  // False when the sum leaves the 64-bit range.
  bool add(std::uint32_t transaction, std::uint32_t currency, std::uint32_t group,
           std::int64_t amount) {
    for (std::size_t i = first; i < parts.size(); ++i) {
      Part& part = parts[i];
      if (part.currency != currency || part.group != group) continue;
      const std::optional<std::int64_t> sum = checkedAdd(part.sum, amount);
      if (!sum) return false;
      part.sum = *sum;
      return true;
    }
    parts.push_back({transaction, currency, group, amount});
    return true;
  }

  // The parts put in the order of their transactions' numbers (below
  // `transactions`), each transaction's in the order they were added.
  void inTransactionOrder(std::size_t transactions) {
    std::vector<std::size_t> start(transactions + 1, 0);
    for (const Part& part : parts) ++start[part.transaction + 1];
    for (std::size_t at = 1; at < start.size(); ++at) start[at] += start[at - 1];
    std::vector<Part> ordered(parts.size());
    for (const Part& part : parts) ordered[start[part.transaction]++] = part;
    parts = std::move(ordered);
  }
};

bool storedDateForm(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

// The transactions' places by their ids, for reads that come in id order:
// each id is found by stepping on from the last one found, and by a binary
// search when it comes before it, so any order finds what an exact match
// of the id finds.
class PlacesByID {
 public:
  explicit PlacesByID(const std::vector<Transaction>& transactions) {
    byID_.reserve(transactions.size());
    for (std::uint32_t at = 0; at < transactions.size(); ++at)
      byID_.push_back({transactions[at].head, transactions[at].id, at});
    std::sort(byID_.begin(), byID_.end(), [](const Place& a, const Place& b) {
      if (a.head != b.head) return a.head < b.head;
      if (a.id != b.id) return a.id < b.id;
      return a.at < b.at;
    });
  }

  std::optional<std::uint32_t> find(std::string_view id) {
    const std::uint64_t head = headOf(id);
    auto before = [&](const Place& kept) {
      return kept.head != head ? kept.head < head : kept.id < id;
    };
    auto search = [&](std::size_t from) {
      return static_cast<std::size_t>(
          std::partition_point(byID_.begin() + static_cast<std::ptrdiff_t>(from), byID_.end(),
                               before) -
          byID_.begin());
    };
    if (next_ < byID_.size() && before(byID_[next_])) {
      // Ids read in order are mostly the next one.
      ++next_;
      if (next_ < byID_.size() && before(byID_[next_])) next_ = search(next_);
    } else if (next_ > 0 && !before(byID_[next_ - 1])) {
      // Not after the last one passed: read out of order. Otherwise the
      // search ended here already, also for an id that is not kept.
      next_ = search(0);
    }
    if (next_ == byID_.size() || byID_[next_].id != id) return std::nullopt;
    return byID_[next_].at;
  }

  // The transactions' numbers in byte order of their ids.
  std::vector<std::uint32_t> inIDOrder() const {
    std::vector<std::uint32_t> order;
    order.reserve(byID_.size());
    for (const Place& place : byID_) order.push_back(place.at);
    return order;
  }

 private:
  struct Place {
    std::uint64_t head;
    // Into the transactions' ids.
    std::string_view id;
    std::uint32_t at;
  };
  // In byte order of the ids.
  std::vector<Place> byID_;
  // Where the last search ended.
  std::size_t next_ = 0;
};

class Reader {
 public:
  // With `withWhole`, the rows of the dimension none are summed too.
  Reader(Connection& db, const GroupedQuery& query, GroupDimension dimension, bool withWhole)
      : db_(db), query_(query), dimension_(dimension), withWhole_(withWhole) {
    if (withWhole_) wholeGroup_ = groupOf("-", [] { return GroupColumns{"-"}; });
    for (std::string& id : uuidTexts(query.filter.categoryIDs))
      counted_.emplace(std::move(id), true);
    for (std::string& id : uuidTexts(query.filter.excludedCategoryIDs))
      excluded_.emplace(std::move(id), true);
  }

  std::optional<MovementRowsWithWhole> read(std::optional<EntriesRead> read) {
    if (!sum(read)) return std::nullopt;
    return MovementRowsWithWhole{rows(grouped_),
                                 withWhole_ ? rows(whole_) : std::vector<MovementRow>{}};
  }

  // The sums themselves, before they are put in order as rows.
  std::optional<MovementParts> parts(std::optional<EntriesRead> read) {
    if (!sum(read)) return std::nullopt;
    MovementParts result;
    result.days.reserve(transactions_.size());
    for (const Transaction& t : transactions_) result.days.push_back(t.date);
    result.currencies.reserve(currencies_.size());
    for (std::uint32_t at = 0; at < currencies_.size(); ++at)
      result.currencies.push_back(currencies_.text(at));
    result.currencyRanks = currencies_.ranks();
    result.keys.reserve(groups_.size());
    for (const GroupColumns& group : groups_) result.keys.push_back(group.key());
    result.groupRanks = groupIDs_.ranks();
    result.grouped = std::move(grouped_.parts);
    if (withWhole_) result.whole = std::move(whole_.parts);
    return result;
  }

 private:
  // Every entry summed per transaction, currency and group; false where
  // read() gives nothing.
  bool sum(std::optional<EntriesRead> read) {
    loadCategories();
    if (dimension_ == GroupDimension::payee) loadPayees();
    if (!loadTransactions()) return false;
    if (byTag() && !loadTags()) return false;
    if (!read) read = entriesReadFor(withWhole_ || !byTag() ? transactions_.size() : tagged_);
    return *read == EntriesRead::lookedUp ? lookUpEntries() : mergeEntries();
  }

  bool byCategory() const { return dimension_ == GroupDimension::category; }
  // Whether the entries are read with their category: to group by it, or to
  // add only the entries of the categories the filter names or keeps.
  bool readsCategories() const { return byCategory() || !counted_.empty() || !excluded_.empty(); }
  bool byTag() const { return dimension_ == GroupDimension::tag; }

  void loadCategories() {
    Statement rows =
        db_.prepare("SELECT id, name, colorIndex, symbolName, kind = 'valuation' FROM category");
    while (rows.step())
      categories_.emplace(rows.text(0), Category{{rows.text(0), rows.optionalText(1),
                                                  rows.optionalInt64(2), rows.optionalText(3)},
                                                 rows.int64(4) == 1});
    if (readsCategories()) return;
    Statement valuations = db_.prepare(
        "SELECT e.rowid FROM category c JOIN entry e INDEXED BY idx_entry_category\n"
        "  ON e.categoryId = c.id WHERE c.kind = 'valuation'");
    while (valuations.step()) valuationRows_.push_back(valuations.int64(0));
    std::sort(valuationRows_.begin(), valuationRows_.end());
  }

  void loadPayees() {
    Statement rows = db_.prepare("SELECT id, name FROM payee");
    while (rows.step())
      payees_.emplace(rows.text(0), GroupColumns{rows.text(0), rows.optionalText(1)});
  }

  // The query's transactions in date text, then id order; false when a
  // date is not in its stored form.
  bool loadTransactions() {
    const SqlConditions conditions =
        sqlConditions(filterForEntrySums(query_.filter), query_.today, std::nullopt, "t");
    const bool payees = dimension_ == GroupDimension::payee;
    // Without payees, no clause but the dates and no first day, the
    // transactions' covering index holds every column read.
    const bool covered = !payees && liveStateIndexCovers(query_.filter, query_.today);
    Statement rows = db_.prepare(std::string("SELECT t.id AS mid, t.date AS d, ") +
                                 (payees ? "t.payeeId" : "NULL") + " FROM ledgerTransaction t" +
                                 (covered ? " INDEXED BY idx_transaction_state" : "") + " WHERE " +
                                 conditions.joined());
    bindArguments(rows, conditions.arguments);
    while (rows.step()) {
      const std::string_view dateText = rows.textView(1);
      if (!storedDateForm(dateText)) return false;
      const std::optional<CalendarDate> date = CalendarDate::fromISOString(dateText);
      if (!date) return false;
      const std::string_view id = rows.textView(0);
      transactions_.push_back({std::string(id), headOf(id), std::string(dateText), *date,
                               date->daysSinceEpoch(),
                               payees ? rows.optionalText(2) : std::nullopt});
    }
    // Dates in their stored form sort by their day as by their text.
    std::sort(transactions_.begin(), transactions_.end(),
              [](const Transaction& a, const Transaction& b) {
                if (a.day != b.day) return a.day < b.day;
                return a.head != b.head ? a.head < b.head : a.id < b.id;
              });
    return true;
  }

  // The groups of each transaction's tags, as the statement joins them:
  // links whose transaction and tag are both stored; false when an id is
  // not stored as text, which the statement's comparisons would tell apart.
  bool loadTags() {
    ByText<GroupColumns> tags;
    Statement tagRows = db_.prepare("SELECT id, name FROM tag");
    while (tagRows.step()) {
      if (sqlite3_column_type(tagRows.handle(), 0) != SQLITE_TEXT) return false;
      const std::string_view id = tagRows.textView(0);
      // The whole's group id, which no tag may share.
      if (id == "-") return false;
      tags.emplace(id, GroupColumns{std::string(id), tagRows.optionalText(1)});
    }
    PlacesByID& byID = places();
    tagsOf_.assign(transactions_.size(), {});
    Statement links = db_.prepare("SELECT transactionId, tagId FROM transactionTag");
    while (links.step()) {
      if (sqlite3_column_type(links.handle(), 0) != SQLITE_TEXT ||
          sqlite3_column_type(links.handle(), 1) != SQLITE_TEXT)
        return false;
      const std::optional<std::uint32_t> transaction = byID.find(links.textView(0));
      if (!transaction) continue;
      const auto tag = tags.find(links.textView(1));
      if (tag == tags.end()) continue;
      std::vector<std::uint32_t>& groups = tagsOf_[*transaction];
      if (groups.empty()) ++tagged_;
      groups.push_back(groupOf(tag->first, [&] { return tag->second; }));
    }
    return true;
  }

  // The group of every entry of the transaction at `at`, when it does not
  // depend on the entry.
  std::uint32_t transactionGroup(std::uint32_t at) {
    const Transaction& t = transactions_[at];
    switch (dimension_) {
      case GroupDimension::payee: {
        const auto payee = t.payee ? payees_.find(*t.payee) : payees_.end();
        if (payee == payees_.end()) return groupOf("-", [] { return GroupColumns{"-"}; });
        return groupOf(payee->first, [&] { return payee->second; });
      }
      case GroupDimension::month: {
        const std::string_view month = std::string_view(t.dateText).substr(0, 7);
        return groupOf(month, [&] { return GroupColumns{std::string(month)}; });
      }
      default:
        return groupOf("-", [] { return GroupColumns{"-"}; });
    }
  }

  template <class Columns>
  std::uint32_t groupOf(std::string_view id, Columns&& columns) {
    const std::uint32_t at = groupIDs_.of(id);
    if (at == groups_.size()) groups_.push_back(columns());
    return at;
  }

  // Adds the entry of `rows` (transaction id, category or row number,
  // currency, amount) to the parts of the transaction at `at`, which start
  // at `first`; false when it does not read as the grouped statement's sum
  // would.
  bool add(std::uint32_t at, std::uint32_t group, Statement& rows) {
    // An entry of a category that is not stored counts for the whole only.
    bool grouped = true;
    if (readsCategories()) {
      const std::string_view categoryID = rows.textView(1);
      if ((!counted_.empty() && !counted_.contains(categoryID)) || excluded_.contains(categoryID))
        return true;
      auto category = categories_.find(categoryID);
      if (category != categories_.end() && category->second.valuation) return true;
      if (byCategory() && category == categories_.end()) {
        grouped = false;
      } else if (byCategory()) {
        std::optional<std::uint32_t>& known = category->second.group;
        if (!known) known = groupOf(categoryID, [&] { return category->second.columns; });
        group = *known;
      }
    } else if (!valuationRows_.empty() &&
               std::binary_search(valuationRows_.begin(), valuationRows_.end(), rows.int64(1))) {
      return true;
    }
    if (byTag() && tagsOf_[at].empty()) grouped = false;
    if (!grouped && !withWhole_) return true;
    if (sqlite3_column_type(rows.handle(), 3) != SQLITE_INTEGER) return false;
    const std::int64_t amount = rows.int64(3);
    const std::string_view currency = rows.textView(2);
    if (!lastCurrency_ || currencies_.text(*lastCurrency_) != currency)
      lastCurrency_ = currencies_.of(currency);
    const std::uint32_t code = *lastCurrency_;
    if (grouped && byTag()) {
      for (std::uint32_t tag : tagsOf_[at])
        if (!grouped_.add(at, code, tag, amount)) return false;
    } else if (grouped && !grouped_.add(at, code, group, amount)) {
      return false;
    }
    return !withWhole_ || whole_.add(at, code, wholeGroup_, amount);
  }

  void startTransaction() {
    grouped_.startTransaction();
    whole_.startTransaction();
  }

  // Each transaction's entries found through the index, one look-up each,
  // in id order: one look-up then mostly meets the index pages the one
  // before it read. The parts come out in date order all the same.
  bool lookUpEntries() {
    std::vector<std::uint32_t> order = places().inIDOrder();
    // An untagged transaction has no rows by tag.
    if (byTag() && !withWhole_)
      std::erase_if(order, [&](std::uint32_t at) { return tagsOf_[at].empty(); });
    if (std::optional<std::string> array = jsonArrayOf(order)) return lookUpEach(order, *array);
    Statement rows = db_.prepare(readsCategories() ? kCategoryEntriesOf : kSideEntriesOf);
    for (std::uint32_t at : order) {
      rows.reset();
      // The id outlives the statement's use here, and its return to the
      // connection clears the bindings, so SQLite need not copy it.
      const std::string& id = transactions_[at].id;
      if (sqlite3_bind_text64(rows.handle(), 1, id.data(), id.size(), SQLITE_STATIC, SQLITE_UTF8) !=
          SQLITE_OK)
        rows.bind(1, id);
      startTransaction();
      const std::uint32_t group = byCategory() ? 0 : transactionGroup(at);
      while (rows.step())
        if (!add(at, group, rows)) return false;
    }
    grouped_.inTransactionOrder(transactions_.size());
    whole_.inTransactionOrder(transactions_.size());
    return true;
  }

  // The ids of the transactions `order` lists as a JSON array of strings,
  // in that order; nothing when an id holds a byte other than printable
  // ASCII or one that JSON would escape.
  std::optional<std::string> jsonArrayOf(const std::vector<std::uint32_t>& order) const {
    std::string array = "[";
    std::size_t bytes = 2;
    for (std::uint32_t at : order) bytes += transactions_[at].id.size() + 3;
    array.reserve(bytes);
    for (std::uint32_t at : order) {
      const std::string& id = transactions_[at].id;
      for (const char c : id)
        if (c < 0x20 || c > 0x7e || c == '"' || c == '\\') return std::nullopt;
      if (array.size() > 1) array += ',';
      array += '"';
      array += id;
      array += '"';
    }
    array += ']';
    return array;
  }

  // The look-ups of lookUpEntries in one statement over `array`, the ids
  // of the transactions `order` lists: the same entries in the same order.
  bool lookUpEach(const std::vector<std::uint32_t>& order, const std::string& array) {
    Statement rows = db_.prepare(readsCategories() ? kCategoryEntriesOfEach : kSideEntriesOfEach);
    // The array outlives the statement's use here, as the ids do below.
    if (sqlite3_bind_text64(rows.handle(), 1, array.data(), array.size(), SQLITE_STATIC,
                            SQLITE_UTF8) != SQLITE_OK)
      rows.bind(1, array);
    std::optional<std::uint32_t> at;
    std::uint32_t group = 0;
    while (rows.step()) {
      const std::int64_t place = rows.int64(0);
      if (place < 0 || static_cast<std::uint64_t>(place) >= order.size()) return false;
      const std::uint32_t next = order[static_cast<std::size_t>(place)];
      if (at != next) {
        at = next;
        startTransaction();
        group = byCategory() ? 0 : transactionGroup(next);
      }
      if (!add(next, group, rows)) return false;
    }
    grouped_.inTransactionOrder(transactions_.size());
    whole_.inTransactionOrder(transactions_.size());
    return true;
  }

  // Every categorised entry in transaction id order, each run of one
  // transaction's entries matched to it by its id.
  bool mergeEntries() {
    PlacesByID& byID = places();
    Statement rows = db_.prepare(readsCategories() ? kCategoryEntries : kSideEntries);
    std::string current;
    std::optional<std::uint32_t> at;
    std::uint32_t group = 0;
    bool started = false;
    while (rows.step()) {
      const std::string_view id = rows.textView(0);
      if (!started || id != current) {
        started = true;
        current.assign(id);
        at = byID.find(id);
        startTransaction();
        if (at && !byCategory()) group = transactionGroup(*at);
      }
      if (at && !add(*at, group, rows)) return false;
    }
    return true;
  }

  std::vector<MovementRow> rows(Parts& sums) {
    std::vector<Part>& parts = sums.parts;
    const std::vector<std::uint32_t> currencyRank = currencies_.ranks();
    const std::vector<std::uint32_t> groupRank = groupIDs_.ranks();
    std::sort(parts.begin(), parts.end(), [&](const Part& a, const Part& b) {
      return std::tuple(a.transaction, currencyRank[a.currency], groupRank[a.group]) <
             std::tuple(b.transaction, currencyRank[b.currency], groupRank[b.group]);
    });
    std::vector<MovementRow> rows;
    rows.reserve(parts.size());
    for (const Part& part : parts) {
      const Transaction& t = transactions_[part.transaction];
      rows.push_back(
          {groups_[part.group].key(), t.id, t.date, currencies_.text(part.currency), part.sum});
    }
    return rows;
  }

  // The transactions by id, once they are all read.
  PlacesByID& places() {
    if (!places_) places_.emplace(transactions_);
    return *places_;
  }

  Connection& db_;
  const GroupedQuery& query_;
  GroupDimension dimension_;
  bool withWhole_;
  std::uint32_t wholeGroup_ = 0;
  ByText<Category> categories_;
  // The ids of the categories whose entries alone count (empty: all), and
  // of those whose entries never do.
  ByText<bool> counted_;
  ByText<bool> excluded_;
  std::vector<std::int64_t> valuationRows_;
  ByText<GroupColumns> payees_;
  std::vector<Transaction> transactions_;
  std::optional<PlacesByID> places_;
  InternedTexts currencies_;
  std::optional<std::uint32_t> lastCurrency_;
  InternedTexts groupIDs_;
  std::vector<GroupColumns> groups_;
  // By transaction, when grouping by tag.
  std::vector<std::vector<std::uint32_t>> tagsOf_;
  std::size_t tagged_ = 0;
  Parts grouped_;
  Parts whole_;
};

}  // namespace

EntriesRead entriesReadFor(std::size_t transactions) {
  return transactions <= kTransactionsLookedUp ? EntriesRead::lookedUp : EntriesRead::merged;
}

bool readsMovementRows(GroupDimension dimension) {
  using D = GroupDimension;
  return dimension == D::none || dimension == D::category || dimension == D::payee ||
         dimension == D::month || dimension == D::tag;
}

std::optional<std::vector<MovementRow>> movementRows(Connection& db, const GroupedQuery& query,
                                                     GroupDimension dimension,
                                                     std::optional<EntriesRead> read) {
  if (!readsMovementRows(dimension)) return std::nullopt;
  if (!read)
    if (std::optional<MovementRowsWithWhole> kept = keptMovementRows(db, query, dimension, false))
      return std::move(kept->grouped);
  std::optional<MovementRowsWithWhole> rows = Reader(db, query, dimension, false).read(read);
  if (!rows) return std::nullopt;
  return std::move(rows->grouped);
}

std::optional<MovementRowsWithWhole> movementRowsWithWhole(Connection& db,
                                                           const GroupedQuery& query,
                                                           std::optional<EntriesRead> read) {
  if (!readsMovementRows(query.dimension)) return std::nullopt;
  if (!read)
    if (std::optional<MovementRowsWithWhole> kept =
            keptMovementRows(db, query, query.dimension, true))
      return kept;
  return Reader(db, query, query.dimension, true).read(read);
}

std::optional<MovementParts> movementPartsWithWhole(Connection& db, const GroupedQuery& query,
                                                    std::optional<EntriesRead> read) {
  if (!readsMovementRows(query.dimension)) return std::nullopt;
  if (!read)
    if (std::optional<MovementParts> kept = keptMovementParts(db, query)) return kept;
  return Reader(db, query, query.dimension, true).parts(read);
}

std::optional<PayeeAndCategoryParts> payeeAndCategoryParts(Connection& db,
                                                           const GroupedQuery& query) {
  if (std::optional<PayeeAndCategoryParts> kept = keptPayeeAndCategoryParts(db, query)) return kept;
  GroupedQuery by = query;
  by.dimension = GroupDimension::payee;
  std::optional<MovementParts> payees = Reader(db, by, by.dimension, true).parts({});
  if (!payees) return std::nullopt;
  by.dimension = GroupDimension::category;
  std::optional<MovementParts> categories = Reader(db, by, by.dimension, true).parts({});
  if (!categories || categories->days != payees->days) return std::nullopt;
  return PayeeAndCategoryParts{std::move(*payees), std::move(*categories)};
}

}  // namespace coffer::detail
