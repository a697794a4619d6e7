/*
 * Compares the lines of a proposal with those of a truth record and turns the outcome into counts.
 * The ReceiptScore constructor takes one of two paths: in printed order, repeated truth lines are
 * merged and the amounts aligned as a sequence; without order, both sides are cut into units and
 * paired by amount. Both paths form pairs on amounts alone and judge details afterwards on those
 * pairs, names only on the ordered path. Total, date, merchant and sum are then filled in
 * independently of the pairs. ReceiptScoreTotals::add takes finished scores and asks isExact about
 * each one.
 */
#include "core/receipts/receipt_score.h"

#include <algorithm>
#include <limits>
#include <map>

#include "core/receipts/receipt_merchant.h"
#include "core/receipts/receipt_words.h"
#include "core/support/closed_set.h"
#include "core/support/unicode_text.h"

namespace coffer {

namespace {

using ReceiptLineParser::editDistance;

// Word boundaries are lost on purpose of the keys: a name read as two words and the same name read
// as one give equal text, so a stray space costs no edit.
std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& word : words) out += word;
  return out;
}

// The printed-name key: the receipt reader's folded words run together.
std::string nameKey(std::string_view text) { return joined(ReceiptText::foldedWords(text)); }

// The key under which repeated lines merge.
std::string mergeKey(std::string_view name) {
  return joined(
      text::alphanumericWords(text::upperCased(text::folded(text::latinizeLookalikes(name)))));
}

// At most one edit below ten characters, else a tenth of the length.
std::size_t tolerance(std::string_view key) {
  // Keys of 1 to 19 characters allow one edit, 20 to 29 allow two. The length is taken in
  // characters, so a letter stored in several bytes does not widen the allowance.
  const std::size_t length = text::characterCount(key);
  return length < 10 ? 1 : length / 10;
}

// An empty key matches only another empty key; without that case the tolerance of 1 would let it
// match a key of one character. The allowance comes from the current key, so swapping the
// arguments can change the answer when one has 19 characters and the other 20.
bool keysMatch(const std::string& current, const std::string& earlier) {
  if (current.empty()) return earlier.empty();
  return editDistance(current, earlier) <= tolerance(current);
}

// One unit of the unordered comparison.
struct Unit {
  std::int64_t amount = 0;
  // Quantity and unit price; absent for a whole unit cut from its line.
  std::optional<std::pair<std::int64_t, std::optional<std::int64_t>>> details;
};

// More whole units than any receipt prints are kept as one line, so a truth
// file cannot make the comparison allocate without bound.
constexpr std::int64_t kMostUnits = 10'000;

// Cuts a line of several whole units into equal single units, so it can pair with lines printed
// one by one: 180 with quantity 3000 gives three units of 60. An amount that does not divide
// evenly, such as 125 for 2000, stays one unit with its details, as does a fraction such as 500.
// Units of quantity 1000 and cut units drop their unit price.
void addUnits(std::vector<Unit>& units, std::int64_t amount, std::int64_t quantity,
              std::optional<std::int64_t> unitPrice) {
  if (quantity >= 2000 && quantity % 1000 == 0 && quantity / 1000 <= kMostUnits &&
      amount % (quantity / 1000) == 0) {
    const std::int64_t count = quantity / 1000;
    for (std::int64_t i = 0; i < count; ++i) units.push_back({amount / count, std::nullopt});
  } else if (quantity == 1000) {
    units.push_back({amount, std::nullopt});
  } else {
    units.push_back({amount, std::make_pair(quantity, unitPrice)});
  }
}

std::optional<std::int64_t> minorUnits(const std::optional<Money>& money) {
  if (!money) return std::nullopt;
  return money->minorUnits;
}

void scoreOrdered(ReceiptScore& score, const ReceiptProposal& proposal, const ReceiptTruth& truth) {
  // Only the truth is merged here; the proposal's lines are taken as they are, so repeats that the
  // proposal leaves separate count as invented lines.
  const std::vector<ReceiptTruth::Line> prepared = truth.mergingRepeats();
  std::vector<std::int64_t> proposed;
  for (const ReceiptLineCandidate& line : proposal.lines)
    proposed.push_back(line.lineTotal.minorUnits);
  std::vector<std::int64_t> expected;
  for (const ReceiptTruth::Line& line : prepared) expected.push_back(line.amount);

  const auto pairs = ReceiptScore::lineAlignment(proposed, expected);
  score.expected = static_cast<std::int64_t>(prepared.size());
  score.matched = static_cast<std::int64_t>(pairs.size());
  // The subtraction cannot go below zero, because the alignment uses each proposal index at most
  // once.
  score.invented = static_cast<std::int64_t>(proposed.size() - pairs.size());
  for (const auto& [p, t] : pairs) {
    const ReceiptLineCandidate& line = proposal.lines[p];
    const ReceiptTruth::Line& truthLine = prepared[t];
    if (!truthLine.name.empty()) {
      ++score.namesScored;
      if (ReceiptScore::namesMatch(line.rawText, truthLine.name)) ++score.namesRight;
    }
    // A truth line without a quantity is compared as 1000. Unit prices must be both absent or both
    // present and equal; a price on one side only makes the details wrong.
    if (line.quantityMilli == truthLine.quantity.value_or(1000) &&
        minorUnits(line.unitPrice) == truthLine.unitPrice)
      ++score.detailsRight;
  }
}

// Names are not compared on this path: namesRight and namesScored both stay 0, which isExact
// accepts. The truth lines go in unmerged, since addUnits brings merged and separate repeats to
// the same units.
void scoreUnordered(ReceiptScore& score, const ReceiptProposal& proposal,
                    const ReceiptTruth& truth) {
  std::vector<Unit> proposed;
  for (const ReceiptLineCandidate& line : proposal.lines)
    addUnits(proposed, line.lineTotal.minorUnits, line.quantityMilli, minorUnits(line.unitPrice));
  std::vector<Unit> expected;
  for (const ReceiptTruth::Line& line : truth.lines)
    addUnits(expected, line.amount, line.quantity.value_or(1000), line.unitPrice);

  std::vector<std::int64_t> proposedAmounts;
  for (const Unit& unit : proposed) proposedAmounts.push_back(unit.amount);
  std::vector<std::int64_t> expectedAmounts;
  for (const Unit& unit : expected) expectedAmounts.push_back(unit.amount);
  const auto paired = ReceiptScore::amountPairs(proposedAmounts, expectedAmounts);

  // Unlike the result of amountPairs, this list may hold one proposal index twice, once for an
  // article and once for its discount.
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  std::vector<bool> proposalPaired(proposed.size(), false);
  std::vector<bool> truthPaired(expected.size(), false);
  for (std::size_t p = 0; p < paired.size(); ++p) {
    if (!paired[p]) continue;
    pairs.emplace_back(p, *paired[p]);
    proposalPaired[p] = true;
    truthPaired[*paired[p]] = true;
  }
  // A discount printed under its article: one proposal unit for the two.
  for (std::size_t j = 0; j + 1 < expected.size(); ++j) {
    // Only neighbours that both failed to pair directly are considered, the article first and the
    // discount right after it. With truth 500 and -100 and a proposal of 400, both truth units
    // pair with that one unit. If the article was cut into several units, only the last of them
    // stands next to the discount.
    if (truthPaired[j] || truthPaired[j + 1] || expected[j].amount <= 0 ||
        expected[j + 1].amount >= 0)
      continue;
    const __int128 sum = static_cast<__int128>(expected[j].amount) + expected[j + 1].amount;
    for (std::size_t p = 0; p < proposed.size(); ++p) {
      if (proposalPaired[p] || proposed[p].amount != sum) continue;
      pairs.emplace_back(p, j);
      pairs.emplace_back(p, j + 1);
      proposalPaired[p] = true;
      truthPaired[j] = truthPaired[j + 1] = true;
      break;
    }
  }

  score.expected = static_cast<std::int64_t>(expected.size());
  score.matched = static_cast<std::int64_t>(pairs.size());
  // Counted from the flags and not as proposed minus pairs, because a discount pairing adds two
  // pairs for one proposal unit and the subtraction would come out too low.
  score.invented = std::count(proposalPaired.begin(), proposalPaired.end(), false);
  for (const auto& [p, t] : pairs) {
    const auto& truthDetails = expected[t].details;
    const auto& proposalDetails = proposed[p].details;
    // A whole truth unit has no details to get wrong, so its pair counts as right. A truth unit
    // with details, such as a weighed article, needs a proposal unit with the same quantity and
    // unit price.
    if (!truthDetails || (proposalDetails && *proposalDetails == *truthDetails))
      ++score.detailsRight;
  }
}

}  // namespace

// --- the truth ---

json::Json ReceiptTruth::Line::toJson() const {
  json::Json j = {{"name", name}, {"amount", amount}};
  json::putOptional(j, "quantity", quantity);
  json::putOptional(j, "unitPrice", unitPrice);
  return j;
}

ReceiptTruth::Line ReceiptTruth::Line::fromJson(const json::Json& j) {
  // The values fill the fields by position, so their order must follow the declaration of Line.
  // Quantity and unit price have the same type, and swapping them would still compile.
  return {json::required<std::string>(j, "name"), json::required<std::int64_t>(j, "amount"),
          json::optional<std::int64_t>(j, "quantity"),
          json::optional<std::int64_t>(j, "unitPrice")};
}

json::Json ReceiptTruth::toJson() const {
  json::Json j = {{"currency", currency}, {"lines", lines}};
  json::putOptional(j, "merchant", merchant);
  json::putOptional(j, "date", date);
  json::putOptional(j, "total", total);
  json::putOptional(j, "kind", kind);
  json::putOptional(j, "ordered", ordered);
  return j;
}

ReceiptTruth ReceiptTruth::fromJson(const json::Json& j) {
  // Filled by position like Line: merchant and date are neighbours of one type, so a change to the
  // field order in the struct must be repeated here.
  return {json::required<std::string>(j, "currency"),
          json::optional<std::string>(j, "merchant"),
          json::optional<std::string>(j, "date"),
          json::optional<std::int64_t>(j, "total"),
          json::required<std::vector<Line>>(j, "lines"),
          json::optional<std::string>(j, "kind"),
          json::optional<bool>(j, "ordered")};
}

// The merged line stays at the place of its first occurrence and keeps that name. Three lines of
// 60 become 60, then 120 with quantity 2000, then 180 with quantity 3000. The repeats need not be
// adjacent.
std::vector<ReceiptTruth::Line> ReceiptTruth::mergingRepeats() const {
  std::vector<Line> prepared;
  // counts and keys run parallel to prepared: entry i holds how many lines were merged into
  // prepared[i] and the key of its first name.
  std::vector<std::int64_t> counts;
  std::vector<std::string> keys;
  for (const Line& line : lines) {
    // A line with its own quantity or unit price, a discount or a zero amount is never merged into
    // an earlier one.
    const bool mergeable =
        !line.quantity && !line.unitPrice && line.amount > 0 && !prepared.empty();
    std::string key = mergeable ? mergeKey(line.name) : std::string();
    bool taken = false;
    if (mergeable) {
      for (std::size_t i = 0; i < prepared.size() && !taken; ++i) {
        Line& earlier = prepared[i];
        const std::int64_t count = counts[i];
        // Dividing by the count gives back the single price, exactly, since the amount was built
        // from equal lines. The quantity test refuses an earlier line that came with its own
        // quantity: 3000 with a count of 1 is not 1000, while an explicit 1000 passes.
        if (!keysMatch(key, keys[i]) || earlier.amount / count != line.amount ||
            earlier.unitPrice || earlier.quantity.value_or(1000) != count * 1000)
          continue;
        // Amounts stay below the int64 limit: a merge that would pass it is
        // not made.
        const __int128 amount = static_cast<__int128>(count + 1) * line.amount;
        if (amount > std::numeric_limits<std::int64_t>::max()) continue;
        counts[i] = count + 1;
        earlier.amount = static_cast<std::int64_t>(amount);
        earlier.quantity = counts[i] * 1000;
        taken = true;
      }
    }
    if (taken) continue;
    prepared.push_back(line);
    counts.push_back(1);
    // Lines that could not merge get a key too, because a later line may still merge into them;
    // the first line of a receipt is such a case.
    keys.push_back(mergeable ? std::move(key) : mergeKey(line.name));
  }
  return prepared;
}

// --- the score ---

std::vector<std::pair<std::size_t, std::size_t>> ReceiptScore::lineAlignment(
    const std::vector<std::int64_t>& proposal, const std::vector<std::int64_t>& truth) {
  const std::size_t n = proposal.size();
  const std::size_t m = truth.size();
  if (n == 0 || m == 0) return {};
  // length[i][j] is the longest common subsequence of the amounts from i and from j to the end.
  // The extra row and column of zeros stand for an exhausted side, and filling backwards lets the
  // walk below run forwards.
  std::vector<std::vector<std::size_t>> length(n + 1, std::vector<std::size_t>(m + 1, 0));
  for (std::size_t i = n; i-- > 0;)
    for (std::size_t j = m; j-- > 0;)
      length[i][j] = proposal[i] == truth[j] ? length[i + 1][j + 1] + 1
                                             : std::max(length[i + 1][j], length[i][j + 1]);
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < n && j < m) {
    // Equal amounts can be paired at once without shortening the result. Otherwise the side whose
    // skipping keeps the longer rest moves on, the proposal on a tie. For proposal 100, 200, 300
    // and truth 200, 300, 100 the 100 is skipped and the pairs are (1, 0) and (2, 1).
    if (proposal[i] == truth[j]) {
      pairs.emplace_back(i++, j++);
    } else if (length[i + 1][j] >= length[i][j + 1]) {
      ++i;
    } else {
      ++j;
    }
  }
  return pairs;
}

std::vector<std::optional<std::size_t>> ReceiptScore::amountPairs(
    const std::vector<std::int64_t>& proposal, const std::vector<std::int64_t>& truth) {
  std::map<std::int64_t, std::vector<std::size_t>> byAmount;
  // Indices are stored from last to first, so back() is the lowest one left and removing it is
  // cheap. For truth 60, 150, 60 three proposals of 60 get 0, then 2, then nothing.
  for (std::size_t j = truth.size(); j-- > 0;) byAmount[truth[j]].push_back(j);
  std::vector<std::optional<std::size_t>> pairs;
  pairs.reserve(proposal.size());
  for (std::int64_t amount : proposal) {
    auto found = byAmount.find(amount);
    if (found == byAmount.end() || found->second.empty()) {
      pairs.push_back(std::nullopt);
      continue;
    }
    pairs.push_back(found->second.back());
    found->second.pop_back();
  }
  return pairs;
}

bool ReceiptScore::namesMatch(std::string_view printed, std::string_view truthName) {
  const std::string truthKey = nameKey(truthName);
  const std::string printedKey = nameKey(printed);
  // Without this case an empty truth name would accept any printed name of one character.
  if (truthKey.empty()) return printedKey.empty();
  return editDistance(printedKey, truthKey) <= tolerance(truthKey);
}

bool ReceiptScore::dateMatches(const ReceiptProposal& proposal, const std::string& truthDate) {
  // A date the proposal settled on decides alone; the right date among the alternatives does not
  // make up for a wrong choice.
  if (proposal.date) return proposal.date->isoString() == truthDate;
  return std::any_of(proposal.dateAlternatives.begin(), proposal.dateAlternatives.end(),
                     [&](const CalendarDate& date) { return date.isoString() == truthDate; });
}

ReceiptScore::ReceiptScore(const ReceiptProposal& proposal, const ReceiptTruth& truth) {
  if (truth.ordered.value_or(true)) {
    scoreOrdered(*this, proposal, truth);
  } else {
    scoreUnordered(*this, proposal, truth);
  }
  // A total that the truth has and the proposal lacks gives false, not absent. The same holds for
  // date and merchant below.
  if (truth.total) totalRight = proposal.total && proposal.total->minorUnits == *truth.total;
  if (truth.date) dateRight = dateMatches(proposal, *truth.date);
  if (truth.merchant) {
    // The printed merchant may say more than the truth, but must contain its key without a single
    // edit.
    merchantRight = proposal.merchant &&
                    nameKey(*proposal.merchant).find(nameKey(*truth.merchant)) != std::string::npos;
  }
  if (proposal.total) {
    // Wider than the amounts, so that adding many large lines cannot overflow.
    __int128 sum = 0;
    for (const ReceiptLineCandidate& line : proposal.lines) sum += line.lineTotal.minorUnits;
    addsUp = sum == proposal.total->minorUnits &&
             text::upperCased(truth.currency) == proposal.total->currency.code();
  }
}

bool ReceiptScore::isExact() const {
  // An absent total or date differs from false and so passes. merchantRight and addsUp have no
  // influence here.
  return matched == expected && invented == 0 && namesRight == namesScored &&
         detailsRight == matched && totalRight != false && dateRight != false;
}

void ReceiptScoreTotals::add(const ReceiptScore& score) {
  ++receipts;
  if (score.isExact()) ++exact;
  expected += score.expected;
  matched += score.matched;
  invented += score.invented;
  namesRight += score.namesRight;
  namesScored += score.namesScored;
  detailsRight += score.detailsRight;
  // Receipts whose truth has no total stay out of both counters, so totalsRight is to be read
  // against totalsScored and not against receipts.
  if (score.totalRight) {
    ++totalsScored;
    if (*score.totalRight) ++totalsRight;
  }
}

// --- the corpus split ---

std::string_view toText(ReceiptCorpusSplit split) {
  return split == ReceiptCorpusSplit::dev ? "dev" : "holdout";
}

std::optional<ReceiptCorpusSplit> receiptCorpusSplitFromText(std::string_view text) {
  return caseFromText<ReceiptCorpusSplit>(receiptCorpusSplitAllCases, text);
}

ReceiptCorpusSplit receiptCorpusSplit(std::string_view receiptName) {
  if (receiptName.empty()) return ReceiptCorpusSplit::dev;
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (char c : receiptName) {
    // The cast keeps bytes above 127 from being sign-extended where char is signed; without it the
    // same name could land in different parts on different platforms. The product wraps modulo
    // 2^64, as the hash requires.
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash % 3 == 0 ? ReceiptCorpusSplit::holdout : ReceiptCorpusSplit::dev;
}

}  // namespace coffer
