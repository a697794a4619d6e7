// A name that a question writes but that neither its reading nor the
// catalogue's names written in it account for: "how much did I spend at
// Nowhere Café" names a payee, whether or not the ledger knows one.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/assistant/assistant_catalogue.h"
#include "core/assistant/names_written.h"
#include "core/wording/assistant_reading.h"
#include "core/wording/question_words.h"

namespace coffer::AssistantCues {

// One to four words written with a capital right after a place preposition
// ("at", "from", "en", "on", ...; an article may stand between), as typed,
// with the kind the preposition suggests: a category after "on", "for" or
// "para", else a payee. Lower-case joining words ("de", "of", "&") may stand
// inside. Periods, currencies, numbers and generic words are no names; the
// first such phrase of the question is taken.
std::optional<FoundName> capitalisedName(std::string_view question);

// Every such name, in order; also lower-case names of one to four words
// after "at", "en el" (and the other articles) or "to" and "a" after a verb
// of going ("at joe's diner", "went to joe's diner"), which end at a word that
// cannot be part of a name. A run joined by "and" or "y" is one phrase.
std::vector<FoundName> namesAfterPrepositions(std::string_view question);

// The catalogue's names that are generic words ("Compras") written after a
// place preposition ("en compras"), with their kinds and as the catalogue
// writes them.
std::vector<FoundName> genericNamesAsPlaces(std::string_view question,
                                            const AssistantCatalogue& catalogue);

// Capitalised names standing elsewhere than after a place preposition ("is
// Aldi cheaper than Lidl"), as payees: never the question's first word, a
// word after punctuation, "I", an abbreviation of capitals or what
// capitalisedName counts as no name; none when most words are capitalised.
std::vector<FoundName> capitalisedNamesElsewhere(std::string_view question);

// Lower-case names set beside a name written ("lidl vs aldi", "compare aldi
// and lidl", "mercadona y alcampo"), of that name's kind.
std::vector<FoundName> namesBeside(std::string_view question, std::span<const FoundName> written);

// The ones a question asks what they owe or are owed ("how much does bob
// owe me", "cuanto le debo a pepe"), as accounts.
std::vector<FoundName> personsOwed(std::string_view question);

// The things a question asks the price of ("cuanto cuesta el aguacate",
// "how much does the avocado cost", "price of milk"), as products.
std::vector<FoundName> productsPriced(std::string_view question);

// Accounts and tags named by their word: "tagged summer", "la etiqueta
// viaje", "my revolut account", "la cuenta de revolut", "the balance of my
// revolut".
std::vector<FoundName> accountsAndTagsNamed(std::string_view question);

// When the reading lists no names: the names after prepositions that no
// catalogue name or concept word found accounts for (one equal to it,
// holding it, or inside it and of its kind; a run joined by "and" is taken
// part by part when one part is such a name) added to the lists of their
// kind, together with every name found outside them. The names are then
// looked up as any name the reading lists, so a name the catalogue lacks is
// refused as unknown rather than dropped, and not passed over for a known
// one beside it. The reading as given otherwise.
// With the catalogue, the lower-case names that are a slip of one of its
// names (mistypedNamesAfterPrepositions) count as written too, so that "en
// mercadna" is refused with the near name offered rather than dropped.
AssistantReading withUnlistedName(const AssistantReading& reading, std::string_view question,
                                  const QuestionNames& names,
                                  const AssistantCatalogue* catalogue = nullptr);

// The lower-case runs after any place preposition ("en mercadna", "on
// restorants") that are a slip of the keys away from a catalogue name or
// from a word of one (an edit in four to six characters, two from seven; the
// run of four characters or more, not equal to it), with the kind of the
// first such name. Periods, numbers and generic words are no names.
std::vector<FoundName> mistypedNamesAfterPrepositions(std::string_view question,
                                                      const AssistantCatalogue& catalogue);

}  // namespace coffer::AssistantCues
