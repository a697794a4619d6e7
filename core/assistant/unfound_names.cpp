#include "core/assistant/unfound_names.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/assistant/folded_form.h"
#include "core/assistant/unfound_names_internal.h"
#include "core/support/unicode_text.h"
#include "core/wording/question_words.h"

namespace coffer::AssistantCues {

namespace unfound {

namespace {

std::string paddedFold(std::string_view text) {
  return " " + AssistantText::foldedForm(text) + " ";
}

// The phrase holds the padded fold of a name as whole words.
bool phraseHolds(const FoundName& phrase, const std::string& padded) {
  return paddedFold(phrase.text).find(padded) != std::string::npos;
}

// The catalogue finds something of the name, of any kind.
bool knownByName(const AssistantCatalogue& catalogue, const std::string& name) {
  return std::any_of(assistantNameKindAllCases.begin(), assistantNameKindAllCases.end(),
                     [&](K kind) { return !catalogue.lookUp(name, kind).empty(); });
}

// The found name lies in the padded phrase, also with a plural ending.
bool holdsName(const std::string& padded, const FoundName& found) {
  const std::string folded = AssistantText::foldedForm(found.text);
  return padded.find(" " + folded + " ") != std::string::npos ||
         padded.find(" " + folded + "s ") != std::string::npos ||
         padded.find(" " + folded + "es ") != std::string::npos;
}

// The phrase split at "and" or "y" when one of its parts is a name found
// ("Mercadona and Joe's Diner").
std::vector<FoundName> partsOf(const FoundName& phrase, const QuestionNames& names) {
  std::vector<FoundName> parts;
  std::string part;
  const std::vector<Typed> words = typedWords(phrase.text);
  for (std::size_t i = 0; i <= words.size(); ++i) {
    if (i == words.size() || words[i].folded == "and" || words[i].folded == "y") {
      if (!part.empty()) parts.push_back({phrase.kind, part});
      part.clear();
      continue;
    }
    if (!part.empty()) part.push_back(' ');
    part += words[i].text;
  }
  const auto named = [&](const FoundName& p) {
    const std::string folded = AssistantText::foldedForm(p.text);
    for (const auto* list : {&names.written, &names.concepts})
      for (const FoundName& found : *list)
        if (AssistantText::foldedForm(found.text) == folded) return true;
    return false;
  };
  if (parts.size() < 2 || std::none_of(parts.begin(), parts.end(), named)) return {phrase};
  return parts;
}

// Words that name a kind of account rather than one ("my savings account").
bool isAccountKindWord(const std::string& folded) {
  static constexpr std::array<std::string_view, 22> kKinds = {
      "checking",   "savings",   "saving",  "current", "credit",    "debit",
      "investment", "brokerage", "loan",    "joint",   "bank",      "corriente",
      "ahorro",     "ahorros",   "credito", "debito",  "inversion", "prestamo",
      "conjunta",   "nomina",    "banco",   "business"};
  return isListedWord(folded, kKinds);
}

// The typed words of the phrase that the found name's words do not cover
// ("Lidl Ikea" less "Lidl" is "Ikea").
std::string restOf(const std::string& phrase, const std::string& name) {
  const std::vector<std::string> covered = foldQuestion(name).words;
  std::string rest;
  for (const Typed& word : typedWords(phrase)) {
    const bool inName = std::any_of(covered.begin(), covered.end(), [&](const std::string& c) {
      return samePlural(word.folded, c);
    });
    if (inName || isListedWord(word.folded, kJoiningWords)) continue;
    rest += (rest.empty() ? "" : " ") + word.text;
  }
  return rest;
}

std::optional<std::vector<std::string>>& listOf(AssistantReading& reading, K kind) {
  switch (kind) {
    case K::category:
      return reading.categories;
    case K::payee:
      return reading.payees;
    case K::account:
      return reading.accounts;
    case K::tag:
      return reading.tags;
    case K::product:
      return reading.products;
  }
  return reading.payees;
}

}  // namespace

}  // namespace unfound

AssistantReading withUnlistedName(const AssistantReading& reading, std::string_view question,
                                  const QuestionNames& names, const AssistantCatalogue* catalogue) {
  using namespace unfound;
  for (const auto* list : {&reading.categories, &reading.excludeCategories, &reading.payees,
                           &reading.excludePayees, &reading.accounts, &reading.excludeAccounts,
                           &reading.tags, &reading.excludeTags, &reading.products})
    if (*list && !(*list)->empty()) return reading;
  // The phrases no name found accounts for: one found equal to it, holding
  // it, or inside it and of its kind ("Mercadona Centro" is Mercadona). A
  // name of another kind inside it ("Frutas Qwxyz" holds the product
  // "fruta") does not stand for it.
  std::vector<std::string> inLists;
  std::vector<FoundName> phrases = namesAfterPrepositions(question, &inLists);
  const auto addPhrase = [&](FoundName name) {
    const std::string padded = paddedFold(name.text);
    if (std::none_of(phrases.begin(), phrases.end(),
                     [&](const FoundName& p) { return phraseHolds(p, padded); }))
      phrases.push_back(std::move(name));
  };
  // The phrase found whose fold is the name's.
  const auto sameAs = [&](const FoundName& name) {
    const std::string folded = AssistantText::foldedForm(name.text);
    return std::find_if(phrases.begin(), phrases.end(), [&](const FoundName& p) {
      return AssistantText::foldedForm(p.text) == folded;
    });
  };
  if (catalogue)
    for (FoundName& name : genericNamesAsPlaces(question, *catalogue)) addPhrase(std::move(name));
  for (FoundName& name : capitalisedNamesElsewhere(question)) addPhrase(std::move(name));
  for (FoundName& name : namesBeside(question, names.written)) addPhrase(std::move(name));
  for (const FoundName& name : names.missing) addPhrase(name);
  if (catalogue)
    for (FoundName& slip : mistypedNamesAfterPrepositions(question, *catalogue))
      if (sameAs(slip) == phrases.end()) phrases.push_back(std::move(slip));
  // The thing priced, when the catalogue knows nothing of that name.
  for (FoundName& priced : productsPriced(question))
    if (!catalogue || !knownByName(*catalogue, priced.text)) addPhrase(std::move(priced));
  // Accounts and tags named by their word, the catalogue knowing none of
  // that name nor any account holding a word of it.
  for (FoundName& named : accountsAndTagsNamed(question)) {
    if (!catalogue) break;
    const std::string folded = text::normalizedSearchText(named.text);
    bool known = knownByName(*catalogue, named.text);
    for (const AssistantCatalogue::Entry& account : catalogue->accounts) {
      AssistantCatalogue::FoldedNames scratch;
      for (const std::string& word :
           foldQuestion(foldedNamesOf(account, scratch).name.search).words)
        known = known || sameWords(word, folded);
    }
    if (known || isAccountKindWord(folded)) continue;
    // It stands for a phrase holding it ("en mi cuenta de revolut").
    const std::string padded = paddedFold(named.text);
    std::erase_if(phrases, [&](const FoundName& p) { return phraseHolds(p, padded); });
    phrases.push_back(std::move(named));
  }
  // Whoever owes or is owed is an account of the ledger ("cuanto le debo a
  // Tovin").
  for (FoundName& person : personsOwed(question)) {
    const auto same = sameAs(person);
    if (same != phrases.end())
      same->kind = K::account;
    else
      addPhrase(std::move(person));
  }
  const auto commitmentNamed = [&](const FoundName& part) {
    if (!catalogue) return false;
    AssistantCatalogue::FoldedNames scratch;
    const std::string folded = text::normalizedSearchText(part.text);
    return std::any_of(catalogue->commitments.begin(), catalogue->commitments.end(),
                       [&](const AssistantCatalogue::Entry& commitment) {
                         return sameWords(foldedNamesOf(commitment, scratch).name.search, folded);
                       });
  };
  // In a list of names ("at Lidl Ikea and Mercadona"), a part that holds a
  // name found and more is that name and the rest, each looked up.
  std::vector<FoundName> unlisted;
  for (const FoundName& phrase : phrases) {
    std::vector<FoundName> parts = partsOf(phrase, names);
    const bool listed =
        parts.size() > 1 || std::find(inLists.begin(), inLists.end(), phrase.text) != inLists.end();
    for (FoundName& part : parts) {
      const std::string padded = paddedFold(part.text);
      bool accounted = commitmentNamed(part);
      std::optional<std::string> rest;
      for (const auto* list : {&names.written, &names.concepts})
        for (const FoundName& found : *list) {
          if (holdsName(paddedFold(found.text), part)) accounted = true;
          if (found.kind != part.kind || !holdsName(padded, found)) continue;
          accounted = true;
          if (listed && !rest) rest = restOf(part.text, found.text);
        }
      if (rest && !rest->empty() && !isNoName(AssistantText::foldedForm(*rest)))
        unlisted.push_back({part.kind, std::move(*rest)});
      if (!accounted) unlisted.push_back(std::move(part));
    }
  }
  if (unlisted.empty()) return reading;
  // Every name is then looked up: the unknown one is refused rather than
  // the known one beside it answered alone.
  AssistantReading with = reading;
  const auto add = [&](const FoundName& name) {
    auto& list = listOf(with, name.kind);
    if (!list) list.emplace();
    list->push_back(name.text);
  };
  for (const FoundName& name : unlisted) add(name);
  for (const auto* list : {&names.written, &names.concepts})
    for (const FoundName& found : *list)
      if (std::none_of(unlisted.begin(), unlisted.end(), [&](const FoundName& name) {
            return holdsName(paddedFold(name.text), found);
          }))
        add(found);
  return with;
}

}  // namespace coffer::AssistantCues
