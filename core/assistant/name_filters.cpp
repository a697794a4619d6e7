/*
 * Turns the names in a reading into sets of ids for a transaction filter. resolveNames lays the
 * reading out as rows of terms by kind and side, cleans them against the question, adds names the
 * reading missed, settles what is excluded, and then looks each term up in the catalogue. It
 * returns refusals as values, which the Context methods throw as Declined. The steps build on each
 * other, so their order matters: lookups come last and finish then settles overlaps between
 * included and excluded ids.
 */
#include "core/assistant/name_filters.h"

#include <algorithm>
#include <array>
#include <set>
#include <utility>

#include "core/assistant/figure_cues_internal.h"
#include "core/assistant/folded_form.h"
#include "core/assistant/name_cues.h"
#include "core/assistant/name_lookup.h"
#include "core/assistant/names_written.h"
#include "core/assistant/near_names.h"
#include "core/support/unicode_text.h"

namespace coffer::AssistantResolver {

namespace {

using AssistantCues::detail::holds;

using Entry = AssistantCatalogue::Entry;
using K = AssistantNameKind;

// Limit for each row, not for the whole question: a row of 10 terms passes and one of 11 is
// refused.
constexpr std::size_t kMostTerms = 10;
// Counted with text::characterCount and applied to the cleaned term.
constexpr std::size_t kLongestTerm = 80;
// Bounds the retries in namesDroppingUnknown, each of which resolves the whole reading again.
constexpr int kMostDrops = 10;
// Applies to payees found in the question when the reading already gave names; a payee of 4
// characters is then left out.
constexpr std::size_t kShortestAddedPayee = 5;

constexpr std::array<std::string_view, 16> kLeadingWords = {"al", "el", "la", "los", "las", "del",
                                                            "de", "en", "a",  "mi",  "mis", "the",
                                                            "my", "at", "on", "in"};
constexpr std::array<std::string_view, 7> kPlacePrepositions = {"en", "de", "a",  "para",
                                                                "in", "on", "for"};
// Checked against the whole question first; without one of these no term is moved to the excluded
// side, and terms the reading excluded are dropped when the question's words are known.
constexpr std::array<std::string_view, 16> kExcludingWords = {
    "sin", "menos",  "excepto", "salvo",     "quitando", "excluyendo", "sin contar", "fuera de",
    "ni",  "except", "without", "excluding", "but",      "not",        "apart from", "other than"};

// The terms of one kind on one side, included or excluded.
struct Row {
  K kind = K::category;
  std::vector<std::string> terms;
  bool excluded = false;
};

std::vector<std::string> listOf(const std::optional<std::vector<std::string>>& list) {
  return list.value_or(std::vector<std::string>{});
}

// The order matters later: a term present in two kinds on the same side is looked up for the
// earlier row, so categories come before payees. Products have no excluded row here; resolveNames
// adds one when the question negates a product.
std::vector<Row> rowsOf(const AssistantReading& r) {
  return {{K::category, listOf(r.categories), false},
          {K::category, listOf(r.excludeCategories), true},
          {K::payee, listOf(r.payees), false},
          {K::payee, listOf(r.excludePayees), true},
          {K::account, listOf(r.accounts), false},
          {K::account, listOf(r.excludeAccounts), true},
          {K::tag, listOf(r.tags), false},
          {K::tag, listOf(r.excludeTags), true},
          {K::product, listOf(r.products), false}};
}

bool everyRowEmpty(const std::vector<Row>& rows) {
  return std::all_of(rows.begin(), rows.end(), [](const Row& row) { return row.terms.empty(); });
}

// The pointer refers into the vector, so it must not be kept across a push_back.
Row* firstRow(std::vector<Row>& rows, K kind, bool excluded) {
  for (Row& row : rows)
    if (row.kind == kind && row.excluded == excluded) return &row;
  return nullptr;
}

// Decides whether the question bears a cleaned term out. A missing question or missing words skips
// the checks that need them instead of failing the term.
bool keepsTerm(const Row& row, const std::string& term, const std::optional<std::string>& question,
               const std::optional<AssistantCues::Words>& words,
               const AssistantCatalogue& catalogue) {
  if (term.empty()) return false;
  if (question && !questionMentions(*question, term)) return false;
  // A term such as "tienda" usually names a kind of thing, so it stays just when the user has an
  // entry of that name and the question uses it as a place, as in "en tienda".
  if (AssistantCues::isGenericPhrase(term)) {
    if (!catalogue.hasName(term, row.kind)) return false;
    if (!words) return true;
    const std::string folded = AssistantText::foldedForm(term);
    const bool asPlace =
        std::any_of(kPlacePrepositions.begin(), kPlacePrepositions.end(), [&](std::string_view p) {
          return AssistantCues::containsPhrase(words->text, std::string(p) + " " + folded);
        });
    if (!asPlace) return false;
  }
  if (row.excluded && words && !holds(words->text, kExcludingWords)) return false;
  return true;
}

// Gathers the looked-up entries into one group for each pair of kind and side, with the
// assumptions to tell the user. It holds a reference to the catalogue, which has to outlive it.
struct Collector {
  const AssistantCatalogue& catalogue;
  std::vector<NameGroup> groups;
  std::vector<AssistantAssumption> assumed;

  void assume(const std::string& term, const std::string& name, K kind) {
    const bool known =
        std::any_of(assumed.begin(), assumed.end(),
                    [&](const AssistantAssumption& a) { return a.term == term && a.name == name; });
    if (!known) assumed.push_back({term, name, kind});
  }

  bool assumedTerm(const std::string& term) const {
    return std::any_of(assumed.begin(), assumed.end(),
                       [&](const AssistantAssumption& a) { return a.term == term; });
  }

  // Widens one entry to the ids it stands for: a category to what descendantIDs gives, any other
  // kind to the entries that share its folded name.
  void add(const Entry& entry, K kind, bool excluded) {
    std::set<Uuid> ids;
    if (kind == K::category) {
      for (const Uuid& id : AssistantCues::descendantIDs(entry.id, catalogue.categories))
        ids.insert(id);
    } else {
      // Every entry of the same name: the user knows them as one.
      AssistantCatalogue::FoldedNames scratch;
      // Copied into its own string because the loop below passes the same scratch to foldedNamesOf
      // again.
      const std::string folded = foldedNamesOf(entry, scratch).name.search;
      ids.insert(entry.id);
      for (const Entry& other : catalogue.entries(kind))
        if (other.id != entry.id && foldedNamesOf(other, scratch).name.search == folded)
          ids.insert(other.id);
    }
    // Two payees on the same side share one group, so their ids add up and both names are listed,
    // each name once.
    for (NameGroup& group : groups) {
      if (group.kind != kind || group.excluded != excluded) continue;
      group.ids.insert(ids.begin(), ids.end());
      if (std::find(group.names.begin(), group.names.end(), entry.name) == group.names.end())
        group.names.push_back(entry.name);
      return;
    }
    groups.push_back({kind, excluded, std::move(ids), {entry.name}});
  }
};

// Ids are added to those already in the filter. A new kind needs a case here, since the target
// would otherwise stay null, and one in clearKind.
void addToFilter(TransactionFilter& filter, const NameGroup& group) {
  std::set<Uuid>* target = nullptr;
  switch (group.kind) {
    case K::category:
      target = group.excluded ? &filter.excludedCategoryIDs : &filter.categoryIDs;
      break;
    case K::payee:
      target = group.excluded ? &filter.excludedPayeeIDs : &filter.payeeIDs;
      break;
    case K::account:
      target = group.excluded ? &filter.excludedAccountIDs : &filter.accountIDs;
      break;
    case K::tag:
      target = group.excluded ? &filter.excludedTagIDs : &filter.tagIDs;
      break;
    case K::product:
      target = group.excluded ? &filter.excludedProductIDs : &filter.productIDs;
      break;
  }
  target->insert(group.ids.begin(), group.ids.end());
}

// An included name wins over an excluded one of the same kind. If a category excluded with ids {1,
// 2, 3} meets an included {2}, the exclusion shrinks to {1, 3}. Without this the same id would be
// both asked for and excluded.
Names finish(std::vector<NameGroup> groups, std::vector<AssistantAssumption> assumed) {
  for (NameGroup& group : groups) {
    if (!group.excluded) continue;
    for (const NameGroup& kept : groups)
      if (!kept.excluded && kept.kind == group.kind)
        for (const Uuid& id : kept.ids) group.ids.erase(id);
  }
  // An exclusion left without ids is removed before the filter is built, so it is not listed among
  // the named groups either.
  std::erase_if(groups, [](const NameGroup& group) { return group.ids.empty(); });
  Names names;
  for (const NameGroup& group : groups) {
    addToFilter(names.filter, group);
    names.named.push_back({group.kind, group.names, group.excluded});
  }
  // Moved after the loop, which still reads the groups.
  names.found = std::move(groups);
  names.assumed = std::move(assumed);
  return names;
}

void clearKind(AssistantReading& reading, K kind) {
  switch (kind) {
    case K::category:
      reading.categories.reset();
      reading.excludeCategories.reset();
      break;
    case K::payee:
      reading.payees.reset();
      reading.excludePayees.reset();
      break;
    case K::account:
      reading.accounts.reset();
      reading.excludeAccounts.reset();
      break;
    case K::tag:
      reading.tags.reset();
      reading.excludeTags.reset();
      break;
    case K::product:
      reading.products.reset();
      break;
  }
}

// Resolves the names of the allowed kinds, or of all kinds when no set is given, and throws the
// refusal resolveNames returns.
Names namesOf(const Context& context, const AssistantReading& reading,
              const std::optional<std::set<K>>& allowed) {
  AssistantReading limited = reading;
  // Clearing the other kinds first keeps an unknown or ambiguous name of theirs in the reading
  // from refusing the question.
  if (allowed)
    for (K kind : assistantNameKindAllCases)
      if (!allowed->contains(kind)) clearKind(limited, kind);
  NamesResult result = resolveNames(limited, context.question, context.words, context.userNames(),
                                    context.pins, context.written ? &*context.written : nullptr);
  if (auto* declined = std::get_if<Declined>(&result)) throw *declined;
  Names names = std::get<Names>(std::move(result));
  if (!allowed) return names;
  // A second pass is needed because resolveNames can add names from the question itself, of kinds
  // that were cleared above. The filter is rebuilt from the groups that remain, as the first one
  // may hold ids of the others.
  std::vector<NameGroup> kept;
  for (NameGroup& group : names.found)
    if (allowed->contains(group.kind)) kept.push_back(std::move(group));
  Names limitedNames;
  for (const NameGroup& group : kept) {
    addToFilter(limitedNames.filter, group);
    limitedNames.named.push_back({group.kind, group.names, group.excluded});
  }
  limitedNames.found = std::move(kept);
  limitedNames.assumed = std::move(names.assumed);
  return limitedNames;
}

// Removes the term from all nine lists, whatever kind it was refused for, so it cannot come back
// under another kind of the reading.
void dropTerm(AssistantReading& r, std::string_view term) {
  for (auto* list : {&r.categories, &r.excludeCategories, &r.payees, &r.excludePayees, &r.accounts,
                     &r.excludeAccounts, &r.tags, &r.excludeTags, &r.products})
    *list = withoutTerm(*list, term);
}

}  // namespace

// "en el mercado" becomes "mercado", while "casa de mi tia" keeps its inner "de mi". The last word
// stays even if it is a leading word, so "la" is not emptied. Runs of spaces and tabs become one
// space; a blank term gives an empty one, which keepsTerm rejects.
std::string stripLeadingWords(std::string_view term) {
  const std::string_view trimmed = text::trimmed(term);
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < trimmed.size()) {
    const std::size_t start = trimmed.find_first_not_of(" \t", at);
    if (start == std::string_view::npos) break;
    std::size_t end = trimmed.find_first_of(" \t", start);
    if (end == std::string_view::npos) end = trimmed.size();
    words.push_back(trimmed.substr(start, end - start));
    at = end;
  }
  std::size_t first = 0;
  while (words.size() - first > 1 &&
         std::find(kLeadingWords.begin(), kLeadingWords.end(),
                   AssistantText::foldedForm(words[first])) != kLeadingWords.end())
    ++first;
  std::string out;
  for (std::size_t i = first; i < words.size(); ++i) {
    if (!out.empty()) out.push_back(' ');
    out += words[i];
  }
  return out;
}

// Refusals carry the cleaned term while the reading holds the raw one, so both forms are compared:
// dropping "mercado" also removes "en el mercado". An absent list stays absent, and one that loses
// all its terms stays as an empty list.
std::optional<std::vector<std::string>> withoutTerm(
    const std::optional<std::vector<std::string>>& list, std::string_view term) {
  if (!list) return std::nullopt;
  std::vector<std::string> kept;
  for (const std::string& entry : *list)
    if (!text::canonicallyEqual(entry, term) &&
        !text::canonicallyEqual(stripLeadingWords(entry), term))
      kept.push_back(entry);
  return kept;
}

// The first refusal ends the work and discards what was gathered. Question and words are optional:
// without words, no names are added from the question and nothing is negated.
NamesResult resolveNames(const AssistantReading& reading,
                         const std::optional<std::string>& question,
                         const std::optional<AssistantCues::Words>& words,
                         const AssistantCatalogue& catalogue, std::span<const AssistantPin> pins,
                         const AssistantCues::QuestionNames* written) {
  std::vector<Row> rows = rowsOf(reading);

  // Clean the terms, and keep those the question bears out.
  for (Row& row : rows) {
    std::vector<std::string> kept;
    for (const std::string& term : row.terms) {
      std::string cleaned = stripLeadingWords(term);
      if (keepsTerm(row, cleaned, question, words, catalogue)) kept.push_back(std::move(cleaned));
    }
    row.terms = std::move(kept);
  }

  // Names the reading missed.
  if (words) {
    // Taken after the cleaning and before anything is added, as it decides how freely names from
    // the question are accepted.
    const bool wasEmpty = everyRowEmpty(rows);
    std::optional<AssistantCues::QuestionNames> own;
    if (!written) {
      own.emplace();
      own->written = AssistantCues::namesWritten(words->text, catalogue);
    }
    for (const AssistantCues::FoundName& name : written ? written->written : own->written) {
      const std::string folded = AssistantText::foldedForm(name.text);
      // When the reading already gave names, just tags and longer payees are added; when it gave
      // none, every written name is.
      if (!wasEmpty && name.kind != K::tag &&
          !(name.kind == K::payee && text::characterCount(folded) >= kShortestAddedPayee))
        continue;
      // Excluded rows count too, so a name the reading excluded is not added again as an included
      // one.
      const bool named = std::any_of(rows.begin(), rows.end(), [&](const Row& row) {
        return std::any_of(row.terms.begin(), row.terms.end(), [&](const std::string& term) {
          return AssistantText::foldedForm(term) == folded;
        });
      });
      if (named) continue;
      // Added as included even when the question negates it; the negation step below moves it.
      if (Row* row = firstRow(rows, name.kind, false)) row->terms.push_back(name.text);
    }
    // Concepts are the last resort, used when neither the reading nor the written names left a
    // single term.
    if (wasEmpty && everyRowEmpty(rows))
      for (const AssistantCues::FoundName& name :
           written ? written->concepts : AssistantCues::conceptNames(words->words, catalogue))
        if (Row* row = firstRow(rows, name.kind, false)) row->terms.push_back(name.text);
  }

  // A name inside a longer one is dropped.
  std::vector<std::string> included;
  // Collected from all kinds before anything is erased, so the outcome does not depend on the
  // order of the rows.
  for (const Row& row : rows)
    if (!row.excluded)
      for (const std::string& term : row.terms) included.push_back(AssistantText::foldedForm(term));
  for (Row& row : rows) {
    if (row.excluded) continue;
    std::erase_if(row.terms, [&](const std::string& term) {
      const std::string folded = AssistantText::foldedForm(term);
      // The spaces make whole words match: "pan" is dropped beside "pan integral" but kept beside
      // "panaderia".
      const std::string padded = " " + folded + " ";
      return std::any_of(included.begin(), included.end(), [&](const std::string& other) {
        return other != folded && (" " + other + " ").find(padded) != std::string::npos;
      });
    });
  }

  // Negation and contradiction.
  std::set<std::string> excludedForms;
  // Both sets are filled before terms change sides, and the contradiction check below relies on
  // that.
  std::set<std::string> includedForms;
  for (const Row& row : rows)
    for (const std::string& term : row.terms)
      (row.excluded ? excludedForms : includedForms).insert(AssistantText::foldedForm(term));
  const auto negated = [&](const std::string& term) {
    return words && AssistantCues::isExcluded(term, words->words);
  };
  if (words && holds(words->text, kExcludingWords)) {
    // Counted by index because push_back may move the rows. A row added here is excluded, so the
    // loop skips it when it gets there.
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].excluded) continue;
      std::vector<std::string> moved;
      std::erase_if(rows[i].terms, [&](const std::string& term) {
        if (!negated(term)) return false;
        moved.push_back(term);
        return true;
      });
      if (moved.empty()) continue;
      const K kind = rows[i].kind;
      if (Row* target = firstRow(rows, kind, true)) {
        target->terms.insert(target->terms.end(), moved.begin(), moved.end());
      } else {
        rows.push_back({kind, std::move(moved), true});
      }
    }
  }
  // A term on both sides stays on the side the question supports: excluded if negated there,
  // included otherwise. A term just moved is still in includedForms, but as it is negated it stays
  // excluded.
  for (Row& row : rows) {
    const std::set<std::string>& other = row.excluded ? includedForms : excludedForms;
    std::erase_if(row.terms, [&](const std::string& term) {
      if (!other.contains(AssistantText::foldedForm(term))) return false;
      const bool n = negated(term);
      return row.excluded ? !n : n;
    });
  }

  // Look the rows up.
  Collector collector{catalogue, {}, {}};
  // Index 0 is for included terms and 1 for excluded ones. Forms are shared across kinds, so
  // "farmacia" given as both category and payee is looked up once, as a category.
  std::set<std::string> seen[2];
  const std::vector<std::string> alsoKnownAs = listOf(reading.alsoKnownAs);
  for (const Row& row : rows) {
    // Checked before repeated terms are skipped, so repeats count towards the limit.
    if (row.terms.size() > kMostTerms) return Declined(AssistantOutcome::NotUnderstood{});
    for (const std::string& term : row.terms)
      if (text::characterCount(term) > kLongestTerm)
        return Declined(AssistantOutcome::NotUnderstood{});
    for (const std::string& term : row.terms) {
      if (!seen[row.excluded ? 1 : 0].insert(AssistantText::foldedForm(term)).second) continue;
      // Pins whose term matches and whose id is still in the catalogue; the others are ignored
      // here.
      std::vector<std::pair<K, const Entry*>> pinned;
      for (const AssistantPin& pin : pins) {
        if (!text::canonicallyEqual(pin.term, term)) continue;
        const std::vector<Entry>& list = catalogue.entries(pin.kind);
        const auto e = std::find_if(list.begin(), list.end(),
                                    [&](const Entry& entry) { return entry.id == pin.id; });
        if (e != list.end()) pinned.emplace_back(pin.kind, &*e);
      }
      // Several pins for one term mean all of those entries together, so each is added and
      // reported and no lookup takes place. A single pin is left to the lookup below, which also
      // receives the pins.
      if (pinned.size() >= 2) {
        for (const auto& [kind, entry] : pinned) collector.assume(term, entry->name, kind);
        for (const auto& [kind, entry] : pinned) collector.add(*entry, kind, row.excluded);
        continue;
      }
      Found result = lookUpWithEquivalents(term, row.kind, catalogue, pins, alsoKnownAs);
      if (auto* ambiguous = std::get_if<FoundCases::Ambiguous>(&result))
        return Declined(AssistantOutcome::AmbiguousName{ambiguous->kind, term,
                                                        std::move(ambiguous->candidates)});
      auto* found = std::get_if<FoundCases::Found>(&result);
      // The refusal carries the row's kind and the cleaned term, which namesDroppingUnknown uses
      // to look for near names and to drop the term.
      if (!found) return Declined(AssistantOutcome::UnknownName{row.kind, term});
      // Only a name equal to the term, up to plural endings, is taken
      // without saying so: a part of one ("Carref") is shown as assumed.
      const std::vector<Entry> matches = catalogue.entriesNamed(term, found->kind);
      // Compared by id, since several entries can share a name.
      const bool matched = std::any_of(matches.begin(), matches.end(),
                                       [&](const Entry& e) { return e.id == found->entry.id; });
      // A category and a shop both fitting ("la farmacia"): the card says
      // which was taken.
      const K other = found->kind == K::category ? K::payee : K::category;
      const bool otherFits = (found->kind == K::category || found->kind == K::payee) &&
                             !catalogue.lookUp(term, other).empty();
      // A term already reported is not reported again, for instance when it comes up on the other
      // side.
      if ((!matched || otherFits) && !collector.assumedTerm(term))
        collector.assume(term, found->entry.name, found->kind);
      collector.add(found->entry, found->kind, row.excluded);
    }
  }
  return finish(std::move(collector.groups), std::move(collector.assumed));
}

// The empty catalogue is static so that the returned reference stays valid when the context has
// none.
const AssistantCatalogue& Context::userNames() const {
  static const AssistantCatalogue empty;
  return catalogue ? *catalogue : empty;
}

Names Context::names(const std::optional<std::set<K>>& allowed) const {
  return namesOf(*this, reading, allowed);
}

// Resolves the names again and again, leaving out one unknown term after each refusal. Other
// refusals pass through, and with dropUnknown clear so does the first unknown name.
Names Context::namesDroppingUnknown(const std::optional<std::set<K>>& allowed,
                                    bool dropUnknown) const {
  AssistantReading current = reading;
  for (int drop = 0; drop < kMostDrops; ++drop) {
    try {
      return namesOf(*this, current, allowed);
    } catch (const Declined& declined) {
      const auto* unknown = declined.outcome().get<AssistantOutcome::UnknownName>();
      if (!dropUnknown || !unknown) throw;
      const std::vector<std::string> terms = {unknown->term};
      const auto near =
          AssistantSuggestions::nearNames(terms, unknown->kind, SIZE_MAX, userNames());
      // A near name of the same kind means the term may be a misspelling, so the refusal is passed
      // on rather than the term silently ignored.
      const bool offered = std::any_of(
          near.begin(), near.end(), [&](const auto& pair) { return pair.first == unknown->kind; });
      if (offered) throw;
      dropTerm(current, unknown->term);
    }
  }
  // Reached after ten drops. This last try has no handler, so an eleventh unknown name is refused.
  return namesOf(*this, current, allowed);
}

}  // namespace coffer::AssistantResolver
