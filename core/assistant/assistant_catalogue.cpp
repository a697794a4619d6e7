/*
 * Builds the lists of named entries a question is matched against and searches them by folded
 * name. make() fills the lists and folds them as its last step; the look-ups fold the term the
 * same way, pick a list through entries() and read each entry's folds through foldedNamesOf.
 * entriesNamed, hasName and kindsNamed share the strict test in namedBy, while lookUp ranks looser
 * matches in tiers. The AssistantCues functions at the end supply the plural-tolerant comparison
 * and the two-byte key that kindsNamed filters by.
 */
#include "core/assistant/assistant_catalogue.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <unordered_set>

#include "core/assistant/folded_form.h"
#include "core/support/hashing.h"
#include "core/support/unicode_text.h"
#include "core/wording/question_words.h"

namespace coffer {

namespace {

using CatalogueEntry = AssistantCatalogue::Entry;

// Whether the folded text holds the folded words from the start of a word,
// to the end of one when `whole`.
bool holdsWords(std::string_view text, std::string_view words, bool whole) {
  // Moving on by one byte after a rejected hit lets a later one count: for "bar" in "subbar bar"
  // the hit at 3 follows a letter, but the hit at 7 follows a blank and ends the text. `words`
  // must not be empty, as an empty text is found at 0; lookUp rules that out before calling.
  for (std::size_t at = text.find(words); at != std::string_view::npos;
       at = text.find(words, at + 1)) {
    const std::size_t end = at + words.size();
    if ((at == 0 || text[at - 1] == ' ') && (!whole || end == text.size() || text[end] == ' '))
      return true;
  }
  return false;
}

// The entries of which some folded name passes the test, in list order.
template <class Test>
std::vector<CatalogueEntry> entriesWhere(const std::vector<CatalogueEntry>& list,
                                         const Test& test) {
  std::vector<CatalogueEntry> found;
  AssistantCatalogue::FoldedNames scratch;
  for (const CatalogueEntry& entry : list) {
    const AssistantCatalogue::FoldedNames& folded = foldedNamesOf(entry, scratch);
    if (test(folded.name)) {
      found.push_back(entry);
      // Skipping the aliases here, and leaving their loop at the first hit below, keeps an entry
      // from being listed twice.
      continue;
    }
    for (const AssistantCatalogue::FoldedName& alias : folded.aliases)
      if (test(alias)) {
        found.push_back(entry);
        break;
      }
  }
  return found;
}

// The words of a search text (single blanks, none at either end).
std::size_t wordCount(std::string_view search) {
  return search.empty()
             ? 0
             : static_cast<std::size_t>(std::count(search.begin(), search.end(), ' ')) + 1;
}

// The folded name is the folded term (of `termWords` words), up to plural
// endings.
bool namedBy(const AssistantCatalogue::FoldedName& name, std::string_view term,
             std::size_t termWords) {
  // Unequal word counts rule out a match cheaply, before the word-by-word walk. A term folded to
  // nothing equals a name folded to nothing, so callers of this test can match on an empty term,
  // where lookUp returns no entries.
  return name.search == term ||
         (name.searchWords == termWords && AssistantCues::sameWords(name.search, term));
}

// The empty braces stand for parentID, aliases and folded, in declared order; accountType stays
// absent until make() sets it for accounts.
CatalogueEntry plainEntry(const Uuid& id, const std::string& name) {
  return CatalogueEntry{id, name, {}, {}, {}};
}

// Clears the aliases first because `folded` may be a scratch object still holding the previous
// entry's.
void foldInto(AssistantCatalogue::FoldedNames& folded, const CatalogueEntry& entry) {
  folded.name = AssistantCatalogue::FoldedName::of(entry.name);
  folded.aliases.clear();
  folded.aliases.reserve(entry.aliases.size());
  for (const std::string& alias : entry.aliases)
    folded.aliases.push_back(AssistantCatalogue::FoldedName::of(alias));
}

}  // namespace

AssistantCatalogue::FoldedName AssistantCatalogue::FoldedName::of(std::string_view name) {
  FoldedName folded;
  folded.search = text::normalizedSearchText(name);
  folded.searchCharacters = text::characterCount(folded.search);
  folded.searchWords = wordCount(folded.search);
  // Derived from the search text, not from `name`, so the normalising is done once; when both
  // forms come out equal the character count is reused too.
  folded.words = AssistantText::foldedFormOfSearchText(folded.search);
  folded.wordsCharacters =
      folded.words == folded.search ? folded.searchCharacters : text::characterCount(folded.words);
  return folded;
}

void AssistantCatalogue::Entry::foldNames() {
  // Folds into a new object instead of changing the old one, because copies of an entry share the
  // old one through the pointer.
  auto names = std::make_shared<FoldedNames>();
  foldInto(*names, *this);
  folded = std::move(names);
}

// The result refers either into the entry or to `scratch`. In the second case the next call with
// the same scratch overwrites it, so callers finish with one entry before they go on to the next.
const AssistantCatalogue::FoldedNames& foldedNamesOf(const AssistantCatalogue::Entry& entry,
                                                     AssistantCatalogue::FoldedNames& scratch) {
  if (entry.folded) return *entry.folded;
  foldInto(scratch, entry);
  return scratch;
}

std::unordered_map<Uuid, std::vector<PayeeAlias>> payeeAliasesByPayee(
    std::span<const PayeeAlias> aliases) {
  std::unordered_map<Uuid, std::vector<PayeeAlias>> groups;
  for (const PayeeAlias& alias : aliases) groups[alias.payeeID].push_back(alias);
  return groups;
}

AssistantCatalogue AssistantCatalogue::make(const std::vector<Category>& categories,
                                            const std::vector<Payee>& payees,
                                            const std::vector<PayeeAlias>& payeeAliases,
                                            const std::vector<Account>& accounts,
                                            const std::vector<Tag>& tags,
                                            const std::vector<Product>& products,
                                            const std::vector<ScheduledTransaction>& commitments) {
  const auto groups = payeeAliasesByPayee(payeeAliases);
  AssistantCatalogue catalogue;
  catalogue.categories.reserve(categories.size());
  for (const Category& category : categories)
    catalogue.categories.push_back(
        CatalogueEntry{category.id, category.name, category.parentID, {}, {}});
  catalogue.payees.reserve(payees.size());
  for (const Payee& payee : payees) {
    CatalogueEntry entry = plainEntry(payee.id, payee.name);
    // A payee without aliases has no group and keeps an empty alias list. Groups are only looked
    // up by the ids of the payees given, which is how aliases of other payees drop out.
    if (const auto group = groups.find(payee.id); group != groups.end()) {
      entry.aliases.reserve(group->second.size());
      for (const PayeeAlias& alias : group->second) entry.aliases.push_back(alias.rawText);
    }
    catalogue.payees.push_back(std::move(entry));
  }
  for (const Account& account : accounts) {
    catalogue.accounts.push_back(plainEntry(account.id, account.name));
    catalogue.accounts.back().accountType = account.type.builtInType();
  }
  for (const Tag& tag : tags) catalogue.tags.push_back(plainEntry(tag.id, tag.name));
  for (const Product& product : products)
    catalogue.products.push_back(plainEntry(product.id, product.name));
  for (const ScheduledTransaction& commitment : commitments)
    catalogue.commitments.push_back(plainEntry(commitment.id, commitment.name));
  // Must stay after the lists are filled: folds made before the aliases were added would lack
  // them, and look-ups would not notice.
  catalogue.foldNames();
  return catalogue;
}

void AssistantCatalogue::foldNames() {
  for (std::vector<Entry>* list : {&categories, &payees, &accounts, &tags, &products, &commitments})
    for (Entry& entry : *list) entry.foldNames();
}

// Returns a reference to the member list, so it lasts as long as the catalogue and its list stay
// unchanged. No case returns commitments, so the look-ups by kind do not read that list.
const std::vector<CatalogueEntry>& AssistantCatalogue::entries(AssistantNameKind kind) const {
  switch (kind) {
    case AssistantNameKind::category:
      return categories;
    case AssistantNameKind::payee:
      return payees;
    case AssistantNameKind::account:
      return accounts;
    case AssistantNameKind::tag:
      return tags;
    case AssistantNameKind::product:
      return products;
  }
  return categories;
}

std::vector<CatalogueEntry> AssistantCatalogue::lookUp(std::string_view term,
                                                       AssistantNameKind kind,
                                                       bool nameInsideTerm) const {
  const std::string folded = text::normalizedSearchText(term);
  if (folded.empty()) return {};
  // Terms of one or two characters stop after the first two tiers, as they would be contained in
  // or begin too many names.
  const bool loose = text::characterCount(folded) >= 3;
  const std::size_t foldedWords = wordCount(folded);
  // The tiers, best first: equal, the same words, containment, a word
  // prefix. One walk of the list: each entry's best tier, and the entries
  // of the best tier found.
  constexpr int kNoTier = 4;
  // Containment holds whole words ("bar" is in "bar nou"); a term only
  // beginning a word ("barcelona") is a tier below.
  const auto tierOf = [&](const FoldedName& name, int better) {
    // `better` is the bound a tier must stay below to be worth testing; equality is cheap and
    // tested regardless. With best at 2 the name is tested with a bound of 3, so tiers 0 to 2 are
    // tried and the word prefix is skipped.
    if (name.search == folded) return 0;
    if (better > 1 && name.searchWords == foldedWords &&
        AssistantCues::sameWords(name.search, folded))
      return 1;
    if (!loose) return kNoTier;
    // The name's own length is checked only when it is sought inside the term; this keeps out very
    // short names and also empty ones.
    if (better > 2 &&
        (holdsWords(name.search, folded, true) ||
         (nameInsideTerm && name.searchCharacters >= 3 && holdsWords(folded, name.search, true))))
      return 2;
    if (better > 3 && holdsWords(name.search, folded, false)) return 3;
    return kNoTier;
  };
  int best = kNoTier;
  std::vector<const CatalogueEntry*> found;
  FoldedNames scratch;
  for (const CatalogueEntry& entry : entries(kind)) {
    const FoldedNames& names = foldedNamesOf(entry, scratch);
    // Only a tier as good as the best so far counts.
    int tier = tierOf(names.name, best + 1);
    for (const FoldedName& alias : names.aliases) {
      if (tier == 0) break;
      // An alias matters only if it beats the entry's tier so far, hence the tighter of the two
      // bounds.
      tier = std::min(tier, tierOf(alias, std::min(tier, best + 1)));
    }
    if (tier == kNoTier || tier > best) continue;
    // A better tier discards all weaker finds. For "bar" against "Bar Nou", "Barcelona" and "Bar",
    // the first sets best to 2, the second is passed over, and the third sets it to 0 and is
    // returned alone.
    if (tier < best) {
      best = tier;
      found.clear();
    }
    // Pointers into the unchanged list suffice here; entries are copied only once the winning tier
    // is known.
    found.push_back(&entry);
  }
  std::vector<CatalogueEntry> matches;
  if (best == kNoTier) return matches;
  matches.reserve(found.size());
  for (const CatalogueEntry* entry : found) matches.push_back(*entry);
  return matches;
}

std::vector<CatalogueEntry> AssistantCatalogue::entriesNamed(std::string_view term,
                                                             AssistantNameKind kind) const {
  const std::string folded = text::normalizedSearchText(term);
  const std::size_t words = wordCount(folded);
  return entriesWhere(entries(kind),
                      [&](const FoldedName& name) { return namedBy(name, folded, words); });
}

// Applies the same test as entriesNamed but stops at the first hit and copies no entry.
bool AssistantCatalogue::hasName(std::string_view term, AssistantNameKind kind) const {
  const std::string folded = text::normalizedSearchText(term);
  const std::size_t words = wordCount(folded);
  FoldedNames scratch;
  for (const CatalogueEntry& entry : entries(kind)) {
    const FoldedNames& names = foldedNamesOf(entry, scratch);
    if (namedBy(names.name, folded, words)) return true;
    for (const FoldedName& alias : names.aliases)
      if (namedBy(alias, folded, words)) return true;
  }
  return false;
}

std::vector<AssistantCatalogue::KindSet> AssistantCatalogue::kindsNamed(
    std::span<const std::string> terms) const {
  struct Term {
    std::string folded;
    std::size_t words;
    std::size_t pair;
  };
  std::vector<Term> folded;
  folded.reserve(terms.size());
  // Most names share their first two bytes with no term: one bit each.
  std::vector<bool> pairs(1 << 16);
  for (const std::string& term : terms) {
    std::string search = text::normalizedSearchText(term);
    const std::size_t pair = AssistantCues::leadingPair(search);
    pairs[pair] = true;
    folded.push_back({std::move(search), 0, pair});
    // Counted from the stored text because `search` has just been moved from.
    folded.back().words = wordCount(folded.back().folded);
  }
  std::vector<KindSet> kinds(terms.size(), KindSet{});
  if (terms.empty()) return kinds;
  FoldedNames scratch;
  for (std::size_t k = 0; k < assistantNameKindAllCases.size(); ++k) {
    const auto test = [&](const FoldedName& name) {
      const std::size_t pair = AssistantCues::leadingPair(name.search);
      // Skipping on the leading pair is correct only while names that namedBy accepts share their
      // first two bytes with the term; a looser sameWords would make this walk miss kinds that
      // hasName finds.
      if (!pairs[pair]) return;
      for (std::size_t t = 0; t < folded.size(); ++t)
        if (!kinds[t][k] && folded[t].pair == pair &&
            namedBy(name, folded[t].folded, folded[t].words))
          kinds[t][k] = true;
    };
    for (const CatalogueEntry& entry : entries(assistantNameKindAllCases[k])) {
      const FoldedNames& names = foldedNamesOf(entry, scratch);
      test(names.name);
      for (const FoldedName& alias : names.aliases) test(alias);
    }
  }
  return kinds;
}

// A parent id that is not among the categories leaves parentName absent, as does a category
// without a parent.
AssistantCandidate AssistantCatalogue::candidate(const CatalogueEntry& entry,
                                                 AssistantNameKind kind) const {
  AssistantCandidate candidate{entry.id, entry.name, std::nullopt};
  if (kind == AssistantNameKind::category && entry.parentID)
    for (const CatalogueEntry& category : categories)
      if (category.id == *entry.parentID) {
        candidate.parentName = category.name;
        break;
      }
  return candidate;
}

namespace AssistantCues {

bool sameWords(std::string_view a, std::string_view b) {
  // Word by word in place: this runs for every name of a look-up.
  const auto next = [](std::string_view& rest) {
    while (rest.starts_with(' ')) rest.remove_prefix(1);
    const std::size_t blank = rest.find(' ');
    const std::string_view word = rest.substr(0, blank);
    // With no blank left, the remainder is the last word and is dropped whole; passing npos to
    // remove_prefix would run past the end.
    rest.remove_prefix(blank == std::string_view::npos ? rest.size() : blank);
    return word;
  };
  for (;;) {
    const std::string_view left = next(a);
    const std::string_view right = next(b);
    // An empty word means that side is used up. "bar" and "bar nou" agree on the first word, then
    // an empty word meets "nou" and the result is false.
    if (left.empty() || right.empty()) return left.empty() && right.empty();
    if (!sameWordForm(left, right)) return false;
  }
}

std::size_t leadingPair(std::string_view text) {
  const auto byte = [&](std::size_t i) {
    // The cast through unsigned char keeps bytes above 127 from turning into huge indices. "ca"
    // gives 99 * 256 + 97 = 25441, and "c" alone gives 25344.
    return i < text.size() ? static_cast<std::size_t>(static_cast<unsigned char>(text[i])) : 0;
  };
  return byte(0) << 8 | byte(1);
}

}  // namespace AssistantCues

}  // namespace coffer

// Mixes just the fields that operator== compares, so a folded entry and an unfolded one that are
// equal hash alike.
std::size_t std::hash<coffer::AssistantCatalogue::Entry>::operator()(
    const coffer::AssistantCatalogue::Entry& e) const noexcept {
  std::size_t h = coffer::hashing::of(e.id, e.name, e.parentID);
  coffer::hashing::mix(h, coffer::hashing::ofRange(e.aliases));
  return h;
}
