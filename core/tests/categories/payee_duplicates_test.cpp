/*
 * Checks the search for payees that look like the same one under two names, first on fixed lists
 * and then against a slower model. Test lists come from payees(), which numbers ids by position,
 * so expected pairs can be written with id(1), id(2) and so on. findByMatchers() rebuilds the same
 * answer with a fresh PayeeMatcher per payee, and the random test demands equal results, order
 * included. The decline test feeds the keys from declineKeys() back into find() to see the pair
 * disappear.
 */
#include "core/categories/payee_duplicates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace coffer {
namespace payee_duplicates_test {
namespace {

// Zeros pad n to the twelve digits of the last UUID group, so the text order of ids follows the
// number order: id(2) sorts before id(10). The parse result is dereferenced unchecked, so n must
// not be negative.
Uuid id(int n) {
  return *Uuid::parse("00000000-0000-4000-8000-" + std::string(12 - std::to_string(n).size(), '0') +
                      std::to_string(n));
}

std::vector<Payee> payees(const std::vector<std::string>& names) {
  std::vector<Payee> out;
  for (std::size_t i = 0; i < names.size(); ++i)
    out.push_back({id(static_cast<int>(i + 1)), names[i], std::nullopt});
  return out;
}

using Pairs = std::vector<PayeeDuplicatePair>;
constexpr PayeeMatchTier kNormalized = PayeeMatchTier::normalized;
constexpr PayeeMatchTier kSimilar = PayeeMatchTier::similar;

// The finder as described: one matcher over the later payees not paired yet.
Pairs findByMatchers(const std::vector<Payee>& list,
                     const std::unordered_set<SuggestionKey>& declined) {
  // Holds both members of each pair found so far; a payee in it neither searches nor is offered
  // again.
  std::unordered_set<Uuid> paired;
  Pairs pairs;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (paired.count(list[i].id) != 0) continue;
    std::vector<Payee> others;
    // Only later payees are offered, so a pair is looked at from its earlier member alone. This
    // makes the result depend on list order.
    for (std::size_t j = i + 1; j < list.size(); ++j)
      if (paired.count(list[j].id) == 0) others.push_back(list[j]);
    if (others.empty()) continue;
    // Both sides are read as statement text, which drops leading bank words and lets "COMPRA ACME"
    // meet "Acme".
    const PayeeMatcher matcher(others, {}, declined, PayeeTextSource::statement);
    const std::optional<PayeeMatch> best =
        matcher.bestMatch(list[i].name, PayeeTextSource::statement);
    // Tier alias here means the same name up to case, as no aliases are passed in. Neither payee
    // is marked as paired, so the later one can still search: of "Acme", "acme", "ACME SL" the
    // last two pair up.
    if (!best || best->tier == PayeeMatchTier::alias) continue;
    pairs.push_back({list[i].id, best->payeeID, best->tier});
    paired.insert(list[i].id);
    paired.insert(best->payeeID);
  }
  // Pairs were collected in list order; find() returns them by tier first, so the model has to be
  // sorted before the two can be compared.
  std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
    if (a.tier != b.tier) return a.tier < b.tier;
    return a.id() < b.id();
  });
  return pairs;
}

TEST(PayeeDuplicates, Pairs) {
  struct Case {
    const char* name;
    std::vector<std::string> names;
    Pairs pairs;
  };
  // The name searched with is also tried without its last word. "Cafe Central Madrid" thus
  // shortens to the key of "Cafe Central" and gives normalized, while the reverse order only has
  // two words of three in common and gives similar.
  const std::vector<Case> cases = {
      {"suffix", {"Acme", "ACME S.L."}, {{id(1), id(2), kNormalized}}},
      {"same name up to case", {"Acme", "acme"}, {}},
      {"longer name later", {"Cafe Central", "Cafe Central Madrid"}, {{id(1), id(2), kSimilar}}},
      {"longer name first", {"Cafe Central Madrid", "Cafe Central"}, {{id(1), id(2), kNormalized}}},
      {"short common word", {"Bar Sol", "Bar Luna"}, {}},
      {"short common word reversed", {"Bar Luna", "Bar Sol"}, {}},
      // ACME SL sorts before Acme S.A.; Acme S.A. is then left alone.
      {"one partner each", {"Acme", "Acme S.A.", "ACME SL"}, {{id(1), id(3), kNormalized}}},
      {"bank wording", {"COMPRA ACME", "Acme"}, {{id(1), id(2), kNormalized}}},
      {"empty", {}, {}},
      {"one payee", {"Acme"}, {}},
      // Sorted by tier, then by id text.
      {"sorted",
       {"Cafe Central", "Acme", "Cafe Central Madrid", "ACME SL"},
       {{id(2), id(4), kNormalized}, {id(1), id(3), kSimilar}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PayeeDuplicates::find(payees(c.names), {}), c.pairs) << c.name;
}

TEST(PayeeDuplicates, DeclinedPairIsNotProposedAgain) {
  const std::vector<Payee> list = payees({"Acme", "ACME S.L.", "Acme S.A."});
  const Pairs before = PayeeDuplicates::find(list, {});
  ASSERT_EQ(before, (Pairs{{id(1), id(2), kNormalized}}));
  EXPECT_EQ(before[0].id(), id(1).uuidString() + "|" + id(2).uuidString());
  // Two UUID texts of 36 characters and the bar between them.
  EXPECT_EQ(before[0].id().size(), 73u);

  std::unordered_map<Uuid, std::string> names;
  for (const Payee& p : list) names.emplace(p.id, p.name);
  // One key for each direction. Both names normalize to ACME, so the subjects are equal and only
  // the proposed payee differs.
  const std::vector<SuggestionKey> keys = PayeeDuplicates::declineKeys(before[0], names);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0],
            SuggestionKey(SuggestionKind::payeeForPrintedName, "ACME", id(2).uuidString()));
  EXPECT_EQ(keys[1],
            SuggestionKey(SuggestionKind::payeeForPrintedName, "ACME", id(1).uuidString()));

  // Acme now pairs with the other payee instead.
  const std::unordered_set<SuggestionKey> declined(keys.begin(), keys.end());
  EXPECT_EQ(PayeeDuplicates::find(list, declined), (Pairs{{id(1), id(3), kNormalized}}));
  // In the other order the second key keeps them apart too.
  EXPECT_EQ(PayeeDuplicates::find({list[1], list[0]}, declined), Pairs{});
  // keys[0] alone forbids offering payee 2 to ACME, but here payee 2 searches and finds payee 1.
  // The pair also shows that its first id is the earlier in the list, not the smaller.
  EXPECT_EQ(PayeeDuplicates::find({list[1], list[0]}, {keys[0]}),
            (Pairs{{id(2), id(1), kNormalized}}));

  // A key needs the name of its payee: with no names there is none, with one name there is one.
  EXPECT_TRUE(PayeeDuplicates::declineKeys(before[0], {}).empty());
  EXPECT_EQ(PayeeDuplicates::declineKeys(before[0], {{id(2), "ACME S.L."}}).size(), 1u);
}

// The indexed search gives what one matcher per payee would give, on names
// drawn from a small vocabulary so that every tier and tie occurs.
TEST(PayeeDuplicates, AgreesWithOneMatcherPerPayee) {
  const std::vector<std::string> vocabulary = {
      "Acme",   "ACME",  "S.L.",   "SA",    "Cafe", "Central",   "Madrid",   "Bar",  "Sol",
      "COMPRA", "12345", "Iberia", "Store", "Home", "caf\u00e9", "Valencia", "PAGO", "de"};
  // The fixed seed makes each run draw the same numbers, so a failing round can be repeated.
  std::mt19937 random(28);
  int normalizedPairs = 0, similarPairs = 0;
  for (int round = 0; round < 40; ++round) {
    std::vector<std::string> names;
    const int count = 2 + static_cast<int>(random() % 30);
    for (int i = 0; i < count; ++i) {
      std::string name;
      const int words = 1 + static_cast<int>(random() % 3);
      for (int w = 0; w < words; ++w)
        name += (w ? " " : "") + vocabulary[random() % vocabulary.size()];
      names.push_back(name);
    }
    std::vector<Payee> list = payees(names);
    std::unordered_set<SuggestionKey> declined;
    // Every third round declines up to five random name and payee combinations; repeated draws
    // collapse in the set.
    if (round % 3 == 0)
      for (int k = 0; k < 5; ++k)
        declined.insert(SuggestionKey::printedNamePayee(list[random() % list.size()].name,
                                                        list[random() % list.size()].id));
    const Pairs found = PayeeDuplicates::find(list, declined);
    ASSERT_EQ(found, findByMatchers(list, declined)) << "round " << round;
    for (const PayeeDuplicatePair& pair : found)
      ++(pair.tier == kNormalized ? normalizedPairs : similarPairs);
  }
  // The comparison saw both tiers.
  EXPECT_GT(normalizedPairs, 10);
  // Without these two counts the comparison could pass on rounds that found few pairs or none.
  EXPECT_GT(similarPairs, 10);
}

}  // namespace
}  // namespace payee_duplicates_test
}  // namespace coffer
