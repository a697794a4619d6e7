/*
 * Ranks catalogue entries by how closely their names resemble what the user wrote, and decides
 * whether one entry is close enough to offer. Terms are folded first; then each text becomes a
 * Scored, which holds its scalars, its trigrams and its long words in the sorted form that the
 * comparisons need. nearNames gathers candidates of every kind from 50 points up, while offeredFor
 * holds a single entry to 70 and counts swapped letters more leniently. Scores are whole numbers
 * from truncating divisions.
 */
#include "core/assistant/near_names.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <iterator>

#include "core/assistant/folded_form.h"
#include "core/support/unicode_text.h"

namespace coffer::AssistantSuggestions {

namespace {

// With two letters, one wrong letter still scores 100 - 1 * 100 / 2 = 50, enough for a candidate,
// so shorter terms and names are left out.
constexpr std::size_t kShortest = 3;
constexpr std::int64_t kCandidateScore = 50;
constexpr std::int64_t kKindBonus = 5;
constexpr std::size_t kLongWord = 4;
// Equals the score of one shared long word (60 + 10); a higher value would make offeredFor ask for
// two.
constexpr std::int64_t kOfferedScore = 70;

// Decodes UTF-8 so that an edit counts one character and not one byte. An ill-formed sequence
// becomes U+FFFD, and U8_NEXT moves i forward even then, so the loop ends on broken input too.
std::u32string scalars(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(s.data());
  const auto length = static_cast<std::int32_t>(s.size());
  std::int32_t i = 0;
  while (i < length) {
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    out.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
  }
  return out;
}

// Keeps one row of the table: before row[j] is overwritten it holds the value from the row above,
// and diagonal holds the one above and to the left. "casa" and "cosa" give 1.
std::int64_t distance(const std::u32string& a, const std::u32string& b) {
  if (a.empty()) return static_cast<std::int64_t>(b.size());
  if (b.empty()) return static_cast<std::int64_t>(a.size());
  std::vector<std::int64_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = static_cast<std::int64_t>(j);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::int64_t diagonal = row[0];
    row[0] = static_cast<std::int64_t>(i);
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::int64_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The distance with a swap of two neighbouring characters as one edit.
std::int64_t swapDistance(const std::u32string& a, const std::u32string& b) {
  const std::size_t n = a.size(), m = b.size();
  std::vector<std::vector<std::int64_t>> d(n + 1, std::vector<std::int64_t>(m + 1));
  for (std::size_t i = 0; i <= n; ++i) d[i][0] = static_cast<std::int64_t>(i);
  for (std::size_t j = 0; j <= m; ++j) d[0][j] = static_cast<std::int64_t>(j);
  for (std::size_t i = 1; i <= n; ++i)
    for (std::size_t j = 1; j <= m; ++j) {
      d[i][j] = std::min(
          {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      // The last two characters of both prefixes are the same pair crossed over, so the cost is
      // that of the prefixes before the pair plus one edit.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[n][m];
}

// Sorted, without repeats.
std::vector<std::u32string> pieces(const std::u32string& text) {
  // The blanks give the start of a text more weight than its end: "pan" yields "  p", " pa", "pan"
  // and "an ".
  const std::u32string padded = U"  " + text + U" ";
  std::vector<std::u32string> out;
  if (padded.size() < 3) return out;
  for (std::size_t i = 0; i + 3 <= padded.size(); ++i) out.push_back(padded.substr(i, 3));
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::vector<std::u32string> longWords(const std::u32string& text) {
  std::vector<std::u32string> out;
  std::size_t at = 0;
  // The bound includes text.size() so that a trailing blank ends in an empty last word, which is
  // too short to keep; at then passes the end and the loop stops.
  while (at <= text.size()) {
    std::size_t end = text.find(U' ', at);
    if (end == std::u32string::npos) end = text.size();
    if (end - at >= kLongWord) out.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// A folded text prepared for scoring.
struct Scored {
  std::u32string text;
  std::vector<std::u32string> pieces;
  std::vector<std::u32string> longWords;

  // Members are initialised in declaration order, so text must stay declared before the two lists
  // built from it. The functions are qualified because the members of the same name hide them.
  explicit Scored(std::string_view folded)
      : text(scalars(folded)),
        pieces(AssistantSuggestions::pieces(text)),
        longWords(AssistantSuggestions::longWords(text)) {}
};

// Walks both lists in step, which requires them sorted and without repeats, as pieces and
// longWords return them.
std::size_t sharedCount(const std::vector<std::u32string>& a,
                        const std::vector<std::u32string>& b) {
  std::size_t shared = 0;
  auto i = a.begin();
  auto j = b.begin();
  while (i != a.end() && j != b.end()) {
    if (*i < *j) {
      ++i;
    } else if (*j < *i) {
      ++j;
    } else {
      ++shared;
      ++i;
      ++j;
    }
  }
  return shared;
}

std::int64_t overlap(const Scored& a, const Scored& b) {
  const std::size_t shared = sharedCount(a.pieces, b.pieces);
  // Shared pieces stand in both sizes, so they are taken off once. "pan" has 4 pieces and "pasta"
  // 6; they share 2, so the result is 200 / 8 = 25.
  const std::size_t either = a.pieces.size() + b.pieces.size() - shared;
  if (either == 0) return 0;
  return static_cast<std::int64_t>(shared * 100 / either);
}

std::int64_t score(const Scored& a, const Scored& b) {
  // The distance is at most the longer length, so dividing by that length keeps the edit score
  // between 0 and 100.
  const auto n = static_cast<std::int64_t>(std::max(a.text.size(), b.text.size()));
  if (n == 0) return 0;
  const std::int64_t edit = 100 - distance(a.text, b.text) * 100 / n;
  const std::int64_t pieceScore = overlap(a, b);
  const auto shared = static_cast<std::int64_t>(sharedCount(a.longWords, b.longWords));
  std::int64_t best = std::max(edit, pieceScore);
  // One shared long word gives 70, two give 80, three or more give 90, whatever the rest of the
  // texts looks like. This lets a name match when words are missing or in another order.
  if (shared >= 1) best = std::max(best, 60 + 10 * std::min<std::int64_t>(shared, 3));
  return std::max<std::int64_t>(best, 0);
}

// The letters' score: the edit score with swaps as one edit, or the
// trigram overlap.
std::int64_t letterScore(const Scored& a, const Scored& b) {
  const auto n = static_cast<std::int64_t>(std::max(a.text.size(), b.text.size()));
  if (n == 0) return 0;
  return std::max(100 - swapDistance(a.text, b.text) * 100 / n, overlap(a, b));
}

struct Candidate {
  std::int64_t score = 0;
  std::string sortName;
  AssistantNameKind kind = AssistantNameKind::category;
  // Points at the entry inside the catalogue and is read after the loops of nearNames, so the
  // entries must stay in place until the result is copied.
  const AssistantCatalogue::Entry* entry = nullptr;
};

}  // namespace

std::int64_t editDistance(std::string_view a, std::string_view b) {
  return distance(scalars(a), scalars(b));
}

std::set<std::string> trigrams(std::string_view text) {
  std::set<std::string> out;
  for (const std::u32string& piece : pieces(scalars(text))) {
    std::string utf8;
    for (char32_t c : piece) {
      char buffer[U8_MAX_LENGTH];
      std::int32_t at = 0;
      // Writes without checking room or value: the buffer has the longest UTF-8 length, and
      // scalars has already replaced ill-formed input.
      U8_APPEND_UNSAFE(reinterpret_cast<std::uint8_t*>(buffer), at, static_cast<UChar32>(c));
      utf8.append(buffer, static_cast<std::size_t>(at));
    }
    out.insert(std::move(utf8));
  }
  return out;
}

std::int64_t trigramOverlap(std::string_view a, std::string_view b) {
  return overlap(Scored(a), Scored(b));
}

// Does not fold its arguments; "CAFE" against "cafe" scores 0.
std::int64_t similarity(std::string_view a, std::string_view b) {
  return score(Scored(a), Scored(b));
}

bool offeredFor(std::span<const std::string> terms, AssistantNameKind asked, const NearName& near) {
  // Must live as long as folded and the pointers in names, which may refer to it.
  AssistantCatalogue::FoldedNames scratch;
  const AssistantCatalogue::FoldedNames& folded = foldedNamesOf(near.second, scratch);
  std::vector<const AssistantCatalogue::FoldedName*> names = {&folded.name};
  for (const AssistantCatalogue::FoldedName& alias : folded.aliases) names.push_back(&alias);
  for (const std::string& term : terms) {
    const std::string foldedTerm = AssistantText::foldedForm(term);
    if (text::characterCount(foldedTerm) < kShortest) continue;
    const Scored a(foldedTerm);
    for (const AssistantCatalogue::FoldedName* name : names) {
      if (name->wordsCharacters < kShortest) continue;
      const Scored b(name->words);
      const std::int64_t letters = letterScore(a, b);
      if (letters >= kOfferedScore) return true;
      // From here on the entry must be of the kind asked. "cafe cometa" and "cafe molido" score 55
      // by letters, 5 edits in 11 characters, but share "cafe" for 70, so they pass within one
      // kind and fail across kinds.
      if (near.first != asked) continue;
      const auto shared = static_cast<std::int64_t>(sharedCount(a.longWords, b.longWords));
      if (shared >= 1 && 60 + 10 * std::min<std::int64_t>(shared, 3) >= kOfferedScore) return true;
    }
  }
  return false;
}

std::vector<NearName> nearNames(std::span<const std::string> terms, AssistantNameKind kind,
                                std::size_t limit, const AssistantCatalogue& catalogue) {
  std::vector<Scored> kept;
  for (const std::string& term : terms) {
    const std::string folded = AssistantText::foldedForm(term);
    if (text::characterCount(folded) >= kShortest) kept.emplace_back(folded);
  }
  if (kept.empty() || limit == 0) return {};

  std::vector<Candidate> candidates;
  for (AssistantNameKind listKind : assistantNameKindAllCases) {
    AssistantCatalogue::FoldedNames scratch;
    for (const AssistantCatalogue::Entry& entry : catalogue.entries(listKind)) {
      // Stays at -1 when no name or alias is long enough to score, which drops the entry below.
      std::int64_t best = -1;
      const auto scoreName = [&](const AssistantCatalogue::FoldedName& name) {
        if (name.wordsCharacters < kShortest) return;
        const Scored scored(name.words);
        for (const Scored& term : kept) best = std::max(best, score(term, scored));
      };
      const AssistantCatalogue::FoldedNames& folded = foldedNamesOf(entry, scratch);
      scoreName(folded.name);
      for (const AssistantCatalogue::FoldedName& alias : folded.aliases) scoreName(alias);
      // Tested before the bonus, so the bonus changes the order but not who gets in: a raw 46 of
      // the kind asked stays out, while a raw 78 becomes 83 and passes an 82 of another kind.
      if (best < kCandidateScore) continue;
      candidates.push_back(
          {best + (listKind == kind ? kKindBonus : 0), text::nfc(entry.name), listKind, &entry});
    }
  }
  // Stable, so entries equal in score and name keep the order of the catalogue walk. The cut to
  // limit must come after the sort to keep the best.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) {
                     if (a.score != b.score) return a.score > b.score;
                     return a.sortName < b.sortName;
                   });
  if (candidates.size() > limit) candidates.resize(limit);
  std::vector<NearName> result;
  result.reserve(candidates.size());
  for (const Candidate& candidate : candidates)
    result.emplace_back(candidate.kind, *candidate.entry);
  return result;
}

}  // namespace coffer::AssistantSuggestions
