/*
 * Finds which catalogue names a question writes out, and which everyday concepts it mentions that
 * the catalogue holds under another word or lacks. questionNames joins three passes: namesWritten
 * searches the text for each entry's folded name, while conceptNames and conceptsMissing build
 * phrases of one to three words and compare their synonyms with the catalogue. In each pass a name
 * lying inside a longer one gives way to it. commitmentsNamed and descendantIDs work on entry
 * lists handed to them. The only state shared between calls is an atomic count of name scans.
 */
#include "core/assistant/names_written.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <optional>
#include <set>

#include "core/assistant/name_cues.h"
#include "core/assistant/word_families.h"
#include "core/support/unicode_text.h"
#include "core/wording/question_words.h"

namespace coffer::AssistantCues {

namespace {

// An account name counts only right after one of these words: for an account "Visa", " con visa "
// is a hit and " visa " alone is not. They are compared byte for byte with the text, so they stay
// lower case.
constexpr std::array<std::string_view, 12> kAccountPrepositions = {
    "en", "con", "de", "desde", "la", "el", "mi", "from", "with", "on", "in", "my"};
// Endings are added to the catalogue's name, never removed: an entry "taxi" is found in "taxis",
// but an entry "taxis" is not found in "taxi".
constexpr std::array<std::string_view, 3> kEndings = {"", "s", "es"};

// A name met in the text, held until all kinds are scanned. The name points into the catalogue,
// which must outlive it; the folded form is an own copy, since the scratch it may come from is
// reused.
struct Recorded {
  AssistantNameKind kind;
  const std::string* name;
  std::string folded;
};

// The text holds the name, or the name with "s" or "es", after one of the
// prepositions when there are any.
bool written(std::string_view text, std::string_view folded,
             std::span<const std::string_view> prepositions) {
  // The blanks around the probe make it match whole words, so "pan" is not found in " panaderia ".
  // The text must itself begin and end with a blank, or its first and last words are missed.
  std::string probe;
  for (std::string_view ending : kEndings) {
    if (prepositions.empty()) {
      probe.assign(" ").append(folded).append(ending).append(" ");
      if (text.find(probe) != std::string_view::npos) return true;
      continue;
    }
    for (std::string_view preposition : prepositions) {
      probe.assign(" ").append(preposition).append(" ").append(folded).append(ending).append(" ");
      if (text.find(probe) != std::string_view::npos) return true;
    }
  }
  return false;
}

// Relaxed order is enough, because the number is only a tally and no other data is published
// through it.
std::atomic<std::uint64_t> nameScanCount{0};

}  // namespace

// Counts the calls of namesWritten, including those made through questionNames; the concept passes
// add nothing.
std::uint64_t nameScans() { return nameScanCount.load(std::memory_order_relaxed); }

std::vector<FoundName> namesWritten(std::string_view text, const AssistantCatalogue& catalogue) {
  nameScanCount.fetch_add(1, std::memory_order_relaxed);
  // A name written starts after a blank: the first two bytes there, one bit
  // each, turn most names away before any search of the text.
  std::vector<bool> starts(1 << 16);
  // The bounds keep text[i - 1] and the two bytes at i inside the text. A last word of one byte
  // goes unmarked, which costs nothing, as names under three characters are skipped anyway.
  for (std::size_t i = 1; i + 1 < text.size(); ++i)
    if (text[i - 1] == ' ') starts[leadingPair(text.substr(i))] = true;
  std::vector<Recorded> recorded;
  for (AssistantNameKind kind : assistantNameKindAllCases) {
    // Accounts alone need a preposition; the empty span lets names of the other kinds match
    // anywhere in the text.
    const std::span<const std::string_view> prepositions =
        kind == AssistantNameKind::account ? std::span<const std::string_view>(kAccountPrepositions)
                                           : std::span<const std::string_view>();
    AssistantCatalogue::FoldedNames scratch;
    for (const AssistantCatalogue::Entry& entry : catalogue.entries(kind)) {
      const AssistantCatalogue::FoldedName& folded = foldedNamesOf(entry, scratch).name;
      // The length test must come first: it guarantees the two bytes that leadingPair needs.
      if (folded.searchCharacters < 3 || !starts[leadingPair(folded.search)]) continue;
      // A generic name records nothing; it is tested only once written.
      if (!written(text, folded.search, prepositions) || isGenericPhrase(folded.search)) continue;
      recorded.push_back({kind, &entry.name, folded.search});
    }
  }
  std::vector<FoundName> found;
  // Names are compared across all kinds, so a product "pan" gives way to a shop "pan qwxyz". Equal
  // folded names do not displace each other: an account and a shop of one name are both kept.
  for (const Recorded& item : recorded) {
    bool inside = false;
    for (const Recorded& other : recorded)
      if (other.folded != item.folded && other.folded.find(item.folded) != std::string::npos) {
        inside = true;
        break;
      }
    if (!inside) found.push_back({item.kind, *item.name});
  }
  return found;
}

// Returns the question's own phrase with the kind of the entry its synonym names, not the entry's
// name. A phrase whose synonyms name nothing is left out.
std::vector<FoundName> conceptNames(std::span<const std::string> words,
                                    const AssistantCatalogue& catalogue) {
  // The phrases with their expansions first, then one walk of the catalogue
  // for all expansions.
  struct Phrase {
    std::string text;
    // How many consecutive items of the shared expansions list belong to this phrase; their
    // position is the only link between the two lists.
    std::size_t expansions = 0;
  };
  std::vector<Phrase> phrases;
  std::vector<std::string> expansions;
  for (std::size_t start = 0; start < words.size(); ++start) {
    std::string phrase;
    // From each word the phrase grows to at most three words: "gas bill home" gives "gas", "gas
    // bill" and "gas bill home", then the same from "bill" and from "home".
    for (std::size_t length = 1; length <= 3 && start + length <= words.size(); ++length) {
      if (length > 1) phrase += ' ';
      phrase += words[start + length - 1];
      // The phrase is skipped but not cleared, so a short or generic word can still open a longer
      // phrase.
      if (text::characterCount(phrase) < 3 || isGenericPhrase(phrase)) continue;
      std::vector<std::string> synonyms = synonymsOf(phrase);
      // Kept as the part its family was found by: "eating out" of "spend
      // eating out", "gas" of "for the gas".
      phrases.push_back({synonyms.empty() ? phrase : familyCore(phrase), synonyms.size()});
      for (std::string& synonym : synonyms) expansions.push_back(std::move(synonym));
    }
  }
  // One set of kinds for each expansion, in the same order, which the index e below relies on.
  const std::vector<AssistantCatalogue::KindSet> kinds = catalogue.kindsNamed(expansions);
  std::vector<FoundName> found;
  const auto alreadyFound = [&](const std::string& phrase) {
    for (const FoundName& name : found)
      if (name.text == phrase) return true;
    return false;
  };
  // Start of the next phrase's slice. Phrases with 0, 4 and 2 expansions own the slots 0 to 0, 0
  // to 4 and 4 to 6, the end excluded, so next must advance even for a phrase that finds nothing.
  std::size_t next = 0;
  for (const Phrase& phrase : phrases) {
    const std::size_t first = next;
    next += phrase.expansions;
    for (std::size_t e = first; e < next; ++e) {
      const auto named = std::count(kinds[e].begin(), kinds[e].end(), true);
      // An expansion named in two kinds cannot tell which is meant, so the next one is tried; the
      // first named in exactly one kind decides. A phrase repeated in the question is recorded
      // once.
      if (named != 1 || alreadyFound(phrase.text)) continue;
      // The position of the set flag is also the index into assistantNameKindAllCases, so both
      // must keep the same order of kinds.
      const auto kind = static_cast<std::size_t>(std::find(kinds[e].begin(), kinds[e].end(), true) -
                                                 kinds[e].begin());
      found.push_back({assistantNameKindAllCases[kind], phrase.text});
      break;
    }
  }
  // The longer concept wins where two overlap: "gas" (fuel) lies inside
  // "gas bill" (the home's bills).
  std::vector<FoundName> kept;
  for (const FoundName& name : found) {
    // Padding both sides compares whole words: "gas" lies inside "gas bill" but not inside
    // "gasoil".
    const std::string padded = " " + name.text + " ";
    const bool inside = std::any_of(found.begin(), found.end(), [&](const FoundName& other) {
      return other.text.size() > name.text.size() &&
             (" " + other.text + " ").find(padded) != std::string::npos;
    });
    if (!inside) kept.push_back(name);
  }
  return kept;
}

namespace {

// Family words that as often name a figure, an account, a time, a kind of
// shop or the question itself as a thing bought.
constexpr std::array<std::string_view, 48> kNotMissingConcepts = {"home",
                                                                  "house",
                                                                  "casa",
                                                                  "hogar",
                                                                  "cash",
                                                                  "efectivo",
                                                                  "metalico",
                                                                  "card",
                                                                  "credit card",
                                                                  "tarjeta",
                                                                  "tarjeta de credito",
                                                                  "visa",
                                                                  "savings",
                                                                  "saving",
                                                                  "ahorro",
                                                                  "ahorros",
                                                                  "salary",
                                                                  "wages",
                                                                  "paycheck",
                                                                  "nomina",
                                                                  "sueldo",
                                                                  "salario",
                                                                  "subscriptions",
                                                                  "subscription",
                                                                  "suscripciones",
                                                                  "suscripcion",
                                                                  "compra",
                                                                  "super",
                                                                  "trip",
                                                                  "trips",
                                                                  "holiday",
                                                                  "holidays",
                                                                  "vacation",
                                                                  "vacaciones",
                                                                  "viaje",
                                                                  "viajes",
                                                                  "travel",
                                                                  "shopping",
                                                                  "compras",
                                                                  "fun",
                                                                  "food shopping",
                                                                  "freelance",
                                                                  "freelancing",
                                                                  "autonomo",
                                                                  "food",
                                                                  "comida",
                                                                  "supermarket",
                                                                  "supermercado"};

}  // namespace

// Lists the concepts the question mentions for which no entry exists in any kind. A phrase must
// first pass the tests on its words; only then is the catalogue asked, first for exact family
// names and then by a looser look-up.
std::vector<FoundName> conceptsMissing(std::span<const std::string> words,
                                       const AssistantCatalogue& catalogue) {
  std::vector<FoundName> missing;
  for (std::size_t start = 0; start < words.size(); ++start) {
    std::string phrase;
    for (std::size_t length = 1; length <= 3 && start + length <= words.size(); ++length) {
      if (length > 1) phrase += ' ';
      phrase += words[start + length - 1];
      if (text::characterCount(phrase) < 3 || isGenericPhrase(phrase)) continue;
      // One form on the list is enough to drop the phrase, so an inflected form is held back like
      // the listed word.
      const std::set<std::string> forms = wordForms(phrase);
      if (std::any_of(forms.begin(), forms.end(), [](const std::string& form) {
            return std::find(kNotMissingConcepts.begin(), kNotMissingConcepts.end(), form) !=
                   kNotMissingConcepts.end();
          }))
        continue;
      // Only a phrase that is a family's word itself, not one holding it.
      std::vector<std::string> family = synonymsOf(phrase);
      // With "for the gas" the core is "gas", so the longer phrase is dropped here and "gas" is
      // judged when the walk reaches it alone.
      if (family.empty() || familyCore(phrase) != phrase) continue;
      // The phrase itself joins its synonyms, so an entry named by any of them, in whichever kind,
      // means the concept is not missing.
      family.push_back(phrase);
      const std::vector<AssistantCatalogue::KindSet> kinds = catalogue.kindsNamed(family);
      const bool named = std::any_of(kinds.begin(), kinds.end(), [](const auto& set) {
        return std::find(set.begin(), set.end(), true) != set.end();
      });
      if (named) continue;
      // Catches entries that match the phrase more loosely than by name. The false keeps a shorter
      // entry name inside the phrase from counting, and after the first hit the remaining kinds
      // are not looked up.
      bool within = false;
      for (AssistantNameKind kind : assistantNameKindAllCases)
        within = within || !catalogue.lookUp(phrase, kind, false).empty();
      if (within) continue;
      // No entry exists to give the kind, so the phrase's words decide: product if they mention a
      // common product, else category. Other kinds are not reported as missing.
      missing.push_back({mentionsCommonProduct(foldQuestion(phrase).words)
                             ? AssistantNameKind::product
                             : AssistantNameKind::category,
                         phrase});
    }
  }
  // A longer phrase stands for the words inside it ("olive oil", not "oil").
  std::vector<FoundName> kept;
  // Only a strictly longer text displaces a phrase, so one written twice in the question is listed
  // twice.
  for (const FoundName& name : missing) {
    const std::string padded = " " + name.text + " ";
    if (std::none_of(missing.begin(), missing.end(), [&](const FoundName& other) {
          return other.text.size() > name.text.size() &&
                 (" " + other.text + " ").find(padded) != std::string::npos;
        }))
      kept.push_back(name);
  }
  return kept;
}

// The text and the words must come from the same question, since the passes read one or the other
// and their results are returned side by side.
QuestionNames questionNames(std::string_view text, std::span<const std::string> words,
                            const AssistantCatalogue& catalogue) {
  return {namesWritten(text, catalogue), conceptNames(words, catalogue),
          conceptsMissing(words, catalogue)};
}

// Returns commitments in the order given, each at most once, that are either written in the text
// or equal to one of the names. With no names, the text alone decides.
std::vector<AssistantCatalogue::Entry> commitmentsNamed(
    std::string_view text, std::span<const std::string> names,
    std::span<const AssistantCatalogue::Entry> commitments) {
  // Folded once up front, as every commitment is compared with the whole list.
  std::vector<std::string> folded;
  folded.reserve(names.size());
  for (const std::string& name : names) folded.push_back(text::normalizedSearchText(name));
  std::vector<AssistantCatalogue::Entry> named;
  AssistantCatalogue::FoldedNames scratch;
  for (const AssistantCatalogue::Entry& commitment : commitments) {
    const AssistantCatalogue::FoldedName& name = foldedNamesOf(commitment, scratch).name;
    const std::string& v = name.search;
    // A name under three characters is skipped before both tests, so even an equal item in the
    // list does not select it.
    if (name.searchCharacters < 3) continue;
    // No prepositions are asked for, so the name may stand anywhere in the text, also with "s" or
    // "es" added.
    bool hit = written(text, v, {});
    for (std::size_t i = 0; !hit && i < folded.size(); ++i)
      hit = folded[i] == v || sameWords(folded[i], v);
    if (hit) named.push_back(commitment);
  }
  return named;
}

// Walks down from the id with a work list, scanning all entries once for each id taken from it, so
// the entries may come in any order.
std::unordered_set<Uuid> descendantIDs(const Uuid& id,
                                       std::span<const AssistantCatalogue::Entry> entries) {
  // The id itself belongs to the result, even when no entry has it. lookUpIn relies on this when
  // it tests whether a parent's subtree holds every match, the parent included.
  std::unordered_set<Uuid> ids{id};
  std::vector<Uuid> work{id};
  while (!work.empty()) {
    const Uuid parent = work.back();
    work.pop_back();
    // Only an id not seen before is queued, so the walk ends even if parents form a loop: with A
    // under B and B under A, starting at A adds B, then meets A again and stops.
    for (const AssistantCatalogue::Entry& entry : entries)
      if (entry.parentID == parent && ids.insert(entry.id).second) work.push_back(entry.id);
  }
  return ids;
}

}  // namespace coffer::AssistantCues
