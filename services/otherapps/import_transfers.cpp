/*
 * Turns the transfer rows of an export into ledger transfers. Rows are indexed by currency and
 * size, and each is matched with the row that shows the other side of the same movement. A row
 * without such a twin becomes a transfer on its own if it names a known account in its currency,
 * and a categorised movement if it names none. Each row is settled once, through the set of used
 * positions, and all transfer rows leave `rows` at the end. Accounts must be settled and rows
 * parsed before this runs.
 */
#include <unordered_map>
#include <unordered_set>

#include "core/ledger/ledger_error.h"
#include "core/support/checked_int.h"
#include "core/support/hashing.h"
#include "core/support/unicode_text.h"
#include "services/otherapps/import_state.h"
#include "services/otherapps/otherapps_internal.h"

namespace coffer {

namespace {

// Leaves the sign out, so that both sides of a transfer, such as -500 and 500, fall into one
// bucket.
struct TwinKey {
  std::string currency;
  std::int64_t magnitude = 0;
  bool operator==(const TwinKey&) const = default;
};

struct TwinKeyHash {
  std::size_t operator()(const TwinKey& key) const {
    return hashing::of(key.currency, key.magnitude);
  }
};

std::int64_t magnitudeOf(std::int64_t units) {
  // Negating the smallest value would overflow. It shares the bucket of the largest one instead,
  // so callers must still compare the exact amounts.
  if (units == kInt64Min) return kInt64Max;
  return units < 0 ? -units : units;
}

bool holdsRun(const std::vector<std::string>& words, const std::vector<std::string>& run) {
  if (run.size() > words.size()) return false;
  for (std::size_t start = 0; start + run.size() <= words.size(); ++start) {
    bool all = true;
    for (std::size_t i = 0; i < run.size() && all; ++i) all = words[start + i] == run[i];
    if (all) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> importWords(std::string_view textToSplit) {
  return text::splitIntoWords(otherapps::foldedText(textToSplit), text::kUnlimitedSplits, true);
}

// Payee and memo are searched separately, so a name can't match across the two. Whole words are
// compared: "Main" is not found in "Mainstreet". A name without words matches nothing, although an
// empty run would fit anywhere.
bool mentions(const AppExportRow& row, std::string_view name) {
  const auto run = importWords(name);
  if (run.empty()) return false;
  for (const auto* field : {&row.payee, &row.memo})
    if (*field && holdsRun(importWords(**field), run)) return true;
  return false;
}

// None covers both a row that names no account and one whose named account is unknown; the callers
// treat the two alike.
std::optional<Uuid> AppImportState::targetOf(const AppExportRow& row) const {
  const auto* name = row.transfer.target();
  if (!name) return std::nullopt;
  const auto found = accounts.find(otherapps::foldedText(*name));
  if (found == accounts.end()) return std::nullopt;
  return found->second.id;
}

void AppImportState::pairTransfers() {
  // Positions and references into `rows` are held throughout the loop, so rows may only be erased
  // after it.
  std::vector<std::size_t> transferRows;
  std::unordered_map<TwinKey, std::vector<std::size_t>, TwinKeyHash> index;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].row.transfer.isTransfer()) continue;
    transferRows.push_back(i);
    index[{rows[i].amount.currency.code(), magnitudeOf(rows[i].amount.minorUnits)}].push_back(i);
  }
  static const std::vector<std::size_t> none;
  std::unordered_set<std::size_t> used;
  for (const auto position : transferRows) {
    if (used.contains(position)) continue;
    // Marked before any outcome is known, so a row that fails here can't later serve as another
    // row's twin.
    used.insert(position);
    const ParsedRow& r = rows[position];
    if (r.amount.minorUnits == kInt64Min) {
      // Its magnitude does not fit: no transfer can carry it.
      fail(r.row.line, ImportFailure::UnreadableAmount{r.row.amount.joinedText()});
      continue;
    }
    const auto target = targetOf(r.row);
    if (target && *target == r.account) {
      fail(r.row.line, ImportFailure::SameAccount{});
      continue;
    }
    const auto bucket = index.find({r.amount.currency.code(), magnitudeOf(r.amount.minorUnits)});
    const auto twin =
        findTwin(position, target, bucket == index.end() ? none : bucket->second, used);
    const auto size = magnitudeOf(r.amount.minorUnits);
    if (twin) {
      used.insert(*twin);
      const ParsedRow& t = rows[*twin];
      // The side with the negative amount is the source, whichever row came first, and its date
      // becomes the transfer's: out on 3 May and in on 5 May gives 3 May.
      const ParsedRow& out = r.amount.minorUnits < 0 ? r : t;
      const ParsedRow& in = r.amount.minorUnits < 0 ? t : r;
      addTransfer(out.account, in.account, out.date, size, r.amount.currency, {&out, &in});
      continue;
    }
    // No account and no twin: the row is kept as ordinary income or spending and counted as
    // unpaired.
    if (!target) {
      ++unpaired;
      const auto category = categories.resolve(r.row, r.amount.minorUnits, options);
      addCategorised({&r}, {category});
      continue;
    }
    const Account* other = nullptr;
    for (const auto& [key, account] : accounts)
      if (account.id == *target) other = &account;
    // The single row stands for both sides, its sign giving the direction. That needs one
    // currency, as the other side's amount is not known.
    if (other && other->currency == r.amount.currency) {
      if (r.amount.minorUnits < 0)
        addTransfer(r.account, *target, r.date, size, r.amount.currency, {&r});
      else
        addTransfer(*target, r.account, r.date, size, r.amount.currency, {&r});
    } else if (other) {
      fail(r.row.line, ImportFailure::OtherCurrency{other->currency.code()});
    }
  }
  std::erase_if(rows, [](const ParsedRow& parsed) { return parsed.row.transfer.isTransfer(); });
}

// The amount at `position` must not be the smallest int64, which has no negation; pairTransfers
// refuses it beforehand.
std::optional<std::size_t> AppImportState::findTwin(
    std::size_t position, const std::optional<Uuid>& target,
    const std::vector<std::size_t>& candidates, const std::unordered_set<std::size_t>& used) const {
  const ParsedRow& r = rows[position];
  std::optional<std::size_t> best;
  std::int64_t bestScore = 0;
  bool bestMentions = false;
  for (const auto c : candidates) {
    const ParsedRow& candidate = rows[c];
    if (used.contains(c) || candidate.account == r.account ||
        candidate.amount.minorUnits == kInt64Min ||
        candidate.amount.minorUnits != -r.amount.minorUnits)
      continue;
    const auto candidateTarget = targetOf(candidate.row);
    if (target) {
      // When the row names its account, the twin must name this one in return and carry the same
      // date; the first such row is taken.
      if (candidate.account == *target && candidateTarget == r.account && candidate.date == r.date)
        return c;
      continue;
    }
    // A row that names a known account is left for the row it points to.
    if (candidateTarget) continue;
    auto days = candidate.date.days(r.date);
    if (days < 0) days = -days;
    if (days > 3) continue;
    const bool mention =
        mentions(r.row, candidate.row.account) || mentions(candidate.row, r.row.account);
    // A mention is worth one day and also wins a tie: a twin one day off that is mentioned scores
    // 0 and beats an unmentioned one of the same day. Otherwise the earlier candidate stays.
    const auto score = days - (mention ? 1 : 0);
    if (!best || score < bestScore || (score == bestScore && mention && !bestMentions)) {
      best = c;
      bestScore = score;
      bestMentions = mention;
    }
  }
  return best;
}

void AppImportState::addTransfer(const Uuid& source, const Uuid& destination,
                                 const CalendarDate& date, std::int64_t magnitude,
                                 const CurrencyCode& currency,
                                 const std::vector<const ParsedRow*>& legs) {
  // One stored side is enough to make the whole transfer a duplicate, and the destination is
  // looked up only when the source has no match.
  if (takeStoredDuplicate(source, Money(-magnitude, currency), date) ||
      takeStoredDuplicate(destination, Money(magnitude, currency), date)) {
    for (const auto* leg : legs) duplicateLines.push_back(leg->row.line);
    return;
  }
  std::optional<std::string> memo;
  bool pending = false;
  std::vector<std::string> tagNames;
  for (const auto* leg : legs) {
    // The first leg with a memo supplies it; for a pair that is the outgoing side if it has one.
    // One pending leg makes the transfer pending.
    if (!memo && leg->row.memo) memo = leg->row.memo;
    pending = pending || leg->row.isPending;
    tagNames.insert(tagNames.end(), leg->row.tags.begin(), leg->row.tags.end());
  }
  try {
    record(LedgerTransaction::transfer(
               freshIDs.next(), date, source, destination, Money(magnitude, currency),
               std::move(memo), pending ? TransactionStatus::pending : TransactionStatus::cleared),
           tagNames);
  } catch (const LedgerError&) {
    // A transfer the ledger refuses is reported once for each leg, so both lines of a pair show
    // up.
    for (const auto* leg : legs) fail(leg->row.line, ImportFailure::SameAccount{});
  }
}

}  // namespace coffer
