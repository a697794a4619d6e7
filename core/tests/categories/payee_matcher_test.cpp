#include "core/categories/payee_matcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace coffer {
namespace payee_matcher_test {
namespace {

constexpr PayeeTextSource kReceipt = PayeeTextSource::receipt;
constexpr PayeeTextSource kStatement = PayeeTextSource::statement;

Uuid id(int n) {
  return *Uuid::parse("00000000-0000-4000-8000-" + std::string(12 - std::to_string(n).size(), '0') +
                      std::to_string(n));
}

Payee payee(int n, std::string name) { return Payee{id(n), std::move(name), std::nullopt}; }
PayeeAlias alias(int n, std::string text, int payeeN) {
  return PayeeAlias{id(1000 + n), std::move(text), id(payeeN)};
}

PayeeMatch match(int n, PayeeMatchTier tier) { return PayeeMatch{id(n), tier}; }

using Matches = std::vector<PayeeMatch>;
constexpr PayeeMatchTier kAlias = PayeeMatchTier::alias;
constexpr PayeeMatchTier kNormalized = PayeeMatchTier::normalized;
constexpr PayeeMatchTier kSimilar = PayeeMatchTier::similar;

TEST(PayeeMatchTier, RawValues) {
  for (PayeeMatchTier tier : payeeMatchTierAllCases)
    EXPECT_EQ(payeeMatchTierFromText(toText(tier)), tier);
  EXPECT_EQ(toText(kNormalized), "normalized");
  EXPECT_EQ(payeeMatchTierFromText("Alias"), std::nullopt);
  EXPECT_LT(kAlias, kSimilar);
  EXPECT_TRUE(match(1, kAlias).isSure());
  EXPECT_FALSE(match(1, kNormalized).isSure());
}

TEST(PayeeMatcher, ExactNamesAndAliasesAreSure) {
  const PayeeMatcher matcher({payee(1, "Acme S.A."), payee(2, "Bakery"), payee(3, "bakery")},
                             {alias(1, "COMPRA ACME 123", 1), alias(2, "Gone Shop", 99),
                              alias(3, "twice", 1), alias(4, "TWICE", 2)},
                             {SuggestionKey::printedNamePayee("Bakery", id(2))}, kReceipt);

  // The limit comes first, even for a confirmed alias.
  EXPECT_EQ(matcher.candidates("COMPRA ACME 123", kStatement, 0), Matches{});
  EXPECT_EQ(matcher.candidates(" compra acme 123\n", kStatement, 4), Matches{match(1, kAlias)});
  // An alias of a payee that is no longer there still answers, alone.
  EXPECT_EQ(matcher.candidates("gone shop", kReceipt, 4), Matches{match(99, kAlias)});
  EXPECT_EQ(matcher.normalizedIndex().size(), 6u);  // three names, three aliases of known payees
  // The later alias of one key wins; the first payee of one name wins; a
  // declined payee is still given for its own name.
  EXPECT_EQ(matcher.candidates("Twice", kReceipt, 4), Matches{match(2, kAlias)});
  EXPECT_EQ(matcher.candidates("  BAKERY ", kReceipt, 4), Matches{match(2, kAlias)});
  EXPECT_EQ(matcher.name(id(3)), "bakery");
  EXPECT_EQ(PayeeMatcher::exactKey(" CAF\u00c9\n"), "caf\u00e9");
  EXPECT_EQ(matcher.name(id(99)), std::nullopt);
}

TEST(PayeeMatcher, NormalizedShortenedAndSimilar) {
  const PayeeMatcher matcher({payee(1, "Acme S.A."), payee(2, "Cafe Central"),
                              payee(3, "Acme Home Store"), payee(4, "Bar Sol")},
                             {}, {}, kReceipt);
  // The shortened statement key ACME equals the payee's key; 50 for the
  // words in common does not lower it.
  EXPECT_EQ(matcher.candidates("COMPRA EN ACME VALENCIA", kStatement, 4),
            (Matches{match(1, kNormalized)}));
  // As a receipt text nothing is shortened: one word in four scores 25.
  EXPECT_EQ(matcher.candidates("COMPRA EN ACME VALENCIA", kReceipt, 4), Matches{});
  EXPECT_EQ(matcher.candidates("CAFE CENTRAL MADRID", kReceipt, 4), (Matches{match(2, kSimilar)}));
  EXPECT_EQ(matcher.candidates("ACME HOME", kReceipt, 4),
            (Matches{match(3, kSimilar), match(1, kSimilar)}));
  // The only common word is shorter than four characters.
  EXPECT_EQ(matcher.candidates("BAR LUNA", kReceipt, 4), Matches{});
  EXPECT_EQ(matcher.candidates("...", kReceipt, 4), Matches{});
}

TEST(PayeeMatcher, RankingAndLimit) {
  // Three payees found at tier normalized through names and an alias; one at
  // similar. Equal tiers go by name in scalar order (upper case first), then id.
  const PayeeMatcher matcher({payee(5, "acme"), payee(4, "ACME SL"), payee(3, "Acme S.A."),
                              payee(2, "Acme Iberia Valencia"), payee(6, "Acme S.A.")},
                             {alias(1, "Acme Ltd", 2)}, {}, kReceipt);
  const Matches all = {match(4, kNormalized), match(2, kNormalized), match(3, kNormalized),
                       match(6, kNormalized), match(5, kNormalized)};
  EXPECT_EQ(matcher.candidates("ACME INC", kReceipt, 10), all);
  EXPECT_EQ(matcher.candidates("ACME INC", kReceipt, 2), (Matches{all[0], all[1]}));
  EXPECT_EQ(matcher.bestMatch("ACME INC", kReceipt), all[0]);
  EXPECT_EQ(matcher.bestMatch("Nothing alike", kReceipt), std::nullopt);
}

TEST(PayeeMatcher, DeclinedPayeeIsNotProposedForTheSameReceiptKey) {
  const SuggestionKey declined = SuggestionKey::printedNamePayee("COMPRA ACME VALENCIA", id(1));
  EXPECT_EQ(declined.kind, SuggestionKind::payeeForPrintedName);
  EXPECT_EQ(declined.subject, "COMPRA ACME VALENCIA");
  EXPECT_EQ(declined.proposal, "00000000-0000-4000-8000-000000000001");

  const PayeeMatcher matcher({payee(1, "Acme"), payee(2, "ACME Valencia")}, {}, {declined},
                             kReceipt);
  // The same receipt key (other spelling, other source): payee 1 is left out.
  EXPECT_EQ(matcher.candidates("compra acme valencia.", kStatement, 4),
            (Matches{match(2, kNormalized)}));
  // Another text still finds it.
  EXPECT_EQ(matcher.candidates("PAGO ACME VALENCIA", kStatement, 4),
            (Matches{match(2, kNormalized), match(1, kNormalized)}));
}

TEST(PayeeMatcher, WithoutPayeesOnlyAliasesAnswer) {
  const PayeeMatcher matcher({}, {alias(1, "Acme", 7)}, {}, kStatement);
  EXPECT_EQ(matcher.candidates("ACME", kStatement, 1), Matches{match(7, kAlias)});
  EXPECT_EQ(matcher.candidates("ACME SL", kStatement, 1), Matches{});
  EXPECT_TRUE(matcher.normalizedIndex().empty());
}

TEST(PayeeMatcher, Similarity) {
  using Set = PayeeMatcher::WordSet;
  EXPECT_EQ(PayeeMatcher::similarity({"ACME", "VALENCIA"}, {"ACME"}), 50);
  EXPECT_EQ(PayeeMatcher::similarity({"CAFE", "CENTRAL", "MADRID"}, {"CAFE", "CENTRAL"}), 66);
  EXPECT_EQ(PayeeMatcher::similarity({"ACME", "HOME", "STORE"}, {"ACME"}), 33);
  EXPECT_EQ(PayeeMatcher::similarity({"BAR", "SOL"}, {"BAR", "LUNA"}), 0);
  EXPECT_EQ(PayeeMatcher::similarity(Set{}, Set{}), 0);
  // Four characters, not bytes: "ÑUÑO" is 6 bytes, "ÑÑ" is 4.
  EXPECT_EQ(PayeeMatcher::similarity({"\u00d1U\u00d1O"}, {"\u00d1U\u00d1O", "X"}), 50);
  EXPECT_EQ(PayeeMatcher::similarity({"\u00d1\u00d1"}, {"\u00d1\u00d1"}), 0);
}

}  // namespace
}  // namespace payee_matcher_test
}  // namespace coffer
