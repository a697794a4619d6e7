/*
 * Sets out the scoring scale the search rests on, how a catalogue entry picks between its name and
 * its printed names, and which parts of a text are highlighted. Terms are expected to be folded
 * already, while the texts are folded during matching. Highlight ranges are then mapped back to
 * the original text.
 */
#include "core/search/match_scores.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "core/search/search_catalogue.h"

namespace coffer {
namespace match_scores_test {
namespace {

using Terms = std::vector<std::string>;

TEST(MatchScoresTest, ScoreTiers) {
  // A full match gives 1000, a match at the start 800, at the start of a later word 600 and inside
  // a word 400. Several terms reach 800 when, joined by spaces, they begin the text: "super merc"
  // begins "super mercadona" but not "mercadona super". Terms made of digits do not match inside a
  // word, so "50" misses "1500".
  const std::vector<std::tuple<std::string, Terms, std::optional<std::int64_t>>> cases = {
      {"Mercadona", {"mercadona"}, 1000},
      {"MERCADONA online", {"mercadona"}, 800},
      {"Super Mercadona", {"mercadona"}, 600},
      {"Supermercadona", {"mercadona"}, 400},
      {"Mercado", {"mercadona"}, std::nullopt},
      {"Calle 120", {"12"}, 600},
      {"Piso a112", {"12"}, std::nullopt},
      {"Super Mercadona", {"super", "merc"}, 800},
      {"Super-Mercadona", {"super", "merc"}, 800},
      {"Mercadona Super", {"super", "merc"}, 600},
      {"1500 ml", {"50"}, std::nullopt},
      {"1500 ml", {"ml"}, 600},
      {"Mercadona", {"Mercadona"}, std::nullopt},  // terms are not folded
      {"---", {"a"}, std::nullopt},
      {"Mercadona", {}, std::nullopt},
  };
  for (const auto& [text, terms, expected] : cases) {
    EXPECT_EQ(matchScore(text, terms), expected) << text;
  }
}

TEST(MatchScoresTest, EntryScorePrefersTheNameOnTies) {
  using Entry = SearchCatalogue::EntryScore;
  // A printed name scores 100 less than the same match on the name: "Super Bar" gives 600 - 100 =
  // 500, and the second field is its index. Among equal printed names the first wins. "bar 2"
  // reaches 700 and loses to the name's 800, which leaves the index empty.
  EXPECT_EQ(SearchCatalogue::entryScore("Otro", {"x", "Super Bar"}, {"bar"}), (Entry{500, 1}));
  EXPECT_EQ(SearchCatalogue::entryScore("Otro", {"bar", "BAR"}, {"bar"}), (Entry{900, 0}));
  EXPECT_EQ(SearchCatalogue::entryScore("Bar online", {"bar"}, {"bar"}), (Entry{900, 0}));
  EXPECT_EQ(SearchCatalogue::entryScore("Bar online", {"bar 2"}, {"bar"}),
            (Entry{800, std::nullopt}));
  // A match inside a word of a printed name is too weak to count.
  EXPECT_EQ(SearchCatalogue::entryScore("Otro", {"Minibar"}, {"bar"}), std::nullopt);
}

TEST(MatchScoresTest, RangesInUtf16OfTheUnfoldedText) {
  // Ranges are start and length in UTF-16 units. The emoji takes two units and the space one, so
  // "pan" starts at 3. Overlapping or touching matches merge into one range, as in "aaaa".
  const std::vector<std::tuple<std::string, Terms, std::vector<SearchRange>>> cases = {
      {"Café Olé", {"cafe"}, {{0, 4}}},
      {"aaaa", {"aa"}, {{0, 4}}},
      {"ab", {"b", "ab"}, {{0, 2}}},
      {"\xF0\x9F\x98\x80 pan", {"pan"}, {{3, 3}}},
      {"pan y pan", {"pan"}, {{0, 3}, {6, 3}}},
      // A decomposed accent belongs to its letter: the whole character is lit.
      {"cafe\xCC\x81 x", {"cafe"}, {{0, 5}}},
      // ß folds to two scalars: a match of one of them lights the whole letter.
      {"Straße", {"s"}, {{0, 1}, {4, 1}}},
      {"pan", {""}, {}},
      {"pan", {}, {}},
  };
  for (const auto& [text, terms, expected] : cases) {
    EXPECT_EQ(matchedRanges(text, terms), expected) << text;
  }
}

}  // namespace
}  // namespace match_scores_test
}  // namespace coffer
