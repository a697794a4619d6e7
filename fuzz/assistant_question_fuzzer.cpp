// Question text from outside: folding and every period, number, name, kind
// and cue reader take any bytes without failing, the folded words keep their
// shape, every figure cue names a figure its function reports, the settled
// reading survives its JSON round trip, and resolving the question and
// suggesting others never throw.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/assistant/alert_cues.h"
#include "core/assistant/assistant_catalogue.h"
#include "core/assistant/assistant_vocabulary.h"
#include "core/assistant/balance_cues.h"
#include "core/assistant/change_cues.h"
#include "core/assistant/commitment_cues.h"
#include "core/assistant/figure_cues.h"
#include "core/assistant/folded_form.h"
#include "core/assistant/ledger_cues.h"
#include "core/assistant/name_cues.h"
#include "core/assistant/names_written.h"
#include "core/assistant/product_cues.h"
#include "core/assistant/question_kinds.h"
#include "core/assistant/question_resolving.h"
#include "core/assistant/reading_settling.h"
#include "core/assistant/suggestions.h"
#include "core/assistant/unfound_names.h"
#include "core/support/unicode_text.h"
#include "core/support/uuid.h"
#include "core/wording/assistant_reading.h"
#include "core/wording/period_reading.h"
#include "core/wording/period_words.h"
#include "core/wording/question_words.h"
#include "fuzz/fuzz_check.h"

namespace {

// Takes four leading bytes as settings and the rest as a question, folds the question into words,
// and passes them through the cue, name and period readers, the settling step and the resolver.
// The folded words also become the names in a partial reading, the entries of a small catalogue
// and fields of a starting period, so later steps meet names that occur in the question. The order
// matters: the settled reading is built from these earlier pieces and can then serve as the
// previous exchange.
constexpr std::size_t kMaxInput = 4096;

using coffer::fuzzing::check;

// A cue without a figure passes. Otherwise chooseFigure() must hand back the same figure for the
// cue's function.
void checkCue(const std::optional<coffer::AssistantCues::FigureCue>& cue) {
  if (cue && cue->figure)
    check(coffer::AssistantFunctions::chooseFigure(cue->figure, cue->function) == cue->figure);
}

// Picked by shape % 8, which is the low three bits of the shape byte. Those same bits also switch
// comparison, grouping and the previous exchange, so the kind isn't independent of them.
constexpr std::array<std::string_view, 8> kStartKinds = {
    "thisMonth", "lastMonth", "month", "year", "between", "lastDays", "lastMonths", "nextDays"};

constexpr std::array<std::string_view, 7> kMeasures = {"cadence", "count", "median", "minimum",
                                                       "maximum", "share", "total"};
constexpr std::array<std::string_view, 3> kSubjects = {"spending", "income", "balance"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace coffer;
  // Four bytes are read unconditionally below. Exactly four are enough and leave an empty
  // question.
  if (size < 4) return 0;
  // Four leading bytes choose today and the starting period.
  const CalendarDate today{1990 + data[0] % 120, 1 + data[1] % 12, 1 + data[2] % 28};
  const std::uint8_t shape = data[3];
  data += 4;
  size -= 4;
  if (size > kMaxInput) size = kMaxInput;
  const std::string_view question(reinterpret_cast<const char*>(data), size);

  const AssistantCues::Words words = foldQuestion(question);
  std::string joined = " ";
  for (const std::string& word : words.words) {
    check(!word.empty() && word.find(' ') == std::string::npos);
    joined += word + " ";
  }
  // The folded text has one space before, between and after the words, so tea and cake give " tea
  // cake ". With no words it is two spaces, while joined holds just the one it began with, hence
  // the separate case.
  check(words.text == (words.words.empty() ? "  " : joined));
  // Folding the folded text again must change nothing, in the text or in the words.
  check(foldQuestion(words.text) == words);

  (void)AssistantCues::mentionsPeriod(words.text, words.words);
  (void)AssistantCues::quarterNamed(words.text);
  for (std::int64_t month : AssistantCues::monthsNamed(words.text))
    check(month >= 1 && month <= 12);
  if (auto day = AssistantCues::dayOfNamedMonth(words.words, today.year, today.month))
    check(CalendarDate::fromISOString(day->isoString()) == day);
  // Both ends must fall in one month and in order; a single day, where the two ends are equal, is
  // allowed.
  if (auto range = AssistantCues::dayRangeOfNamedMonth(words.words, today.year, today.month))
    check(range->from <= range->to && range->from.month == range->to.month);
  (void)AssistantCues::isGenericPhrase(question);
  (void)AssistantCues::isExcluded(question, words.words);
  // front() and back() are undefined on an empty vector, and a question can fold to no words at
  // all.
  if (!words.words.empty()) {
    (void)AssistantCues::isExcluded(words.words.back(), words.words);
    (void)AssistantCues::isGenericPhrase(words.words.front());
  }
  (void)AssistantCues::mentionsComparison(words);

  checkCue(AssistantCues::readLedgerFacts(words.text));
  checkCue(AssistantCues::readReceipts(words.text, words.words));
  checkCue(AssistantCues::readShare(words.text, words.words));
  checkCue(AssistantCues::readUpcoming(words.text, words.words));
  checkCue(AssistantCues::readSubscriptions(words.text, words.words));
  AssistantReading named;
  // The first word poses as a category, the last as a payee and the whole question as a product,
  // so the readers that take named get names tied to the text. With no words it stays empty.
  if (!words.words.empty()) {
    named.categories = std::vector<std::string>{words.words.front()};
    named.payees = std::vector<std::string>{words.words.back()};
    named.products =
        std::vector<std::string>{question.empty() ? std::string() : std::string(question)};
  }
  checkCue(AssistantCues::readAlerts(words.text, words.words));
  checkCue(AssistantCues::readBudget(words.text, words.words, named));
  checkCue(AssistantCues::readEndOfMonth(words.text, words.words));
  checkCue(AssistantCues::readBalances(words.text, words.words));
  checkCue(AssistantCues::readSavings(words.text, words.words));
  checkCue(AssistantCues::readProducts(words.text, words.words, named));
  checkCue(AssistantCues::readChanges(words.text, words.words));
  checkCue(AssistantCues::readFind(words.text, words.words));
  checkCue(AssistantCues::readWhen(words.text, words.words));
  checkCue(AssistantCues::readLargest(words.text, words.words, named));
  checkCue(AssistantCues::readFigure(named, words.text, words.words));
  (void)AssistantCues::groupByNamed(words.text);
  for (AssistantFunction function : assistantFunctionAllCases)
    (void)AssistantCues::fitsFunction(function, words.text, words.words);
  (void)AssistantCues::mentionsQuantity(words.text, words.words);
  (void)AssistantCues::asksMostExpensive(words.text);
  (void)AssistantCues::aboutProducts(words.words, named);
  (void)AssistantCues::asksPriceMoveOrFuture(words.text, words.words);
  (void)AssistantCues::asksForAction(words.text);
  (void)AssistantCues::soundsFinancial(words.text, words.words, question);

  // The question's own words as the user's names: each found name is one of
  // the catalogue's, and a name written whole is looked up to itself.
  AssistantCatalogue catalogue;
  // Just the first 16 words become entries. Even positions are payees and odd ones products;
  // multiples of three are also accounts and multiples of five also commitments. The word at index
  // 15 is thus a product, an account and a commitment, with the same id in all three.
  for (std::size_t i = 0; i < words.words.size() && i < 16; ++i) {
    const AssistantCatalogue::Entry entry{Uuid::random(), words.words[i], std::nullopt, {}};
    (i % 2 == 0 ? catalogue.payees : catalogue.products).push_back(entry);
    if (i % 3 == 0) catalogue.accounts.push_back(entry);
    if (i % 5 == 0) catalogue.commitments.push_back(entry);
  }
  for (const AssistantCues::FoundName& found : AssistantCues::namesWritten(words.text, catalogue))
    check(catalogue.hasName(found.text, found.kind));
  (void)AssistantCues::conceptNames(words.words, catalogue);
  (void)AssistantCues::commitmentsNamed(words.text, words.words, catalogue.commitments);
  // Repeated words can give several payees with one name, so the lookup has to find something, not
  // exactly this entry.
  for (const AssistantCatalogue::Entry& entry : catalogue.payees)
    check(!catalogue.lookUp(entry.name, AssistantNameKind::payee).empty());
  // A capitalised name, and every name after a preposition, is words of the
  // question, never empty.
  if (const auto name = AssistantCues::capitalisedName(question)) {
    check(!name->text.empty());
    for (const std::string& word : AssistantText::foldedWords(name->text))
      check(std::find(words.words.begin(), words.words.end(), word) != words.words.end());
  }
  for (const AssistantCues::FoundName& name : AssistantCues::namesAfterPrepositions(question)) {
    check(!name.text.empty());
    for (const std::string& word : AssistantText::foldedWords(name.text))
      check(std::find(words.words.begin(), words.words.end(), word) != words.words.end());
  }
  // So is every name standing elsewhere or set beside a name written.
  const auto ofTheQuestion = [&](const std::vector<AssistantCues::FoundName>& names) {
    for (const AssistantCues::FoundName& name : names) {
      check(!name.text.empty());
      for (const std::string& word : AssistantText::foldedWords(name.text))
        check(std::find(words.words.begin(), words.words.end(), word) != words.words.end());
    }
  };
  ofTheQuestion(AssistantCues::capitalisedNamesElsewhere(question));
  ofTheQuestion(
      AssistantCues::namesBeside(question, AssistantCues::namesWritten(words.text, catalogue)));
  (void)AssistantCues::conceptsMissing(words.words, catalogue);
  (void)AssistantCues::genericNamesAsPlaces(question, catalogue);
  (void)AssistantCues::monthComparedWith(words.words);

  std::optional<AssistantReadingPeriod> start;
  if (shape & 0x80) {
    // The higher bits choose which fields are filled. Given at least one word, shape 0xA5 makes
    // the kind lastDays and from the last word, turns comparison on, leaves grouping out and
    // passes a previous exchange; further down, the measure is maximum and the subject spending.
    start = AssistantReadingPeriod{std::string(kStartKinds[shape % kStartKinds.size()])};
    // Fields cut from the question: mostly malformed, sometimes dates.
    if (shape & 0x40 && !words.words.empty()) start->month = words.words.front();
    if (shape & 0x20 && !words.words.empty()) start->from = words.words.back();
    if (shape & 0x10) start->to = today.isoString();
    // The day count lies just below the int64 maximum, where date arithmetic easily overflows:
    // with a 10-byte question, adding 11 is already too much.
    if (shape & 0x08)
      start->days = std::numeric_limits<std::int64_t>::max() - static_cast<std::int64_t>(size);
  }
  const std::optional<bool> compare = (shape & 0x04) != 0;
  const std::optional<std::string> groupBy =
      shape & 0x02 ? std::optional<std::string>("month") : std::nullopt;
  const AssistantReadingPeriod period = readPeriodWords(start, compare, groupBy, words, today);
  // Without a starting period, or with one full of odd fields, the reader still has to return a
  // period with a kind.
  check(!period.kind.empty());

  AssistantReading reading;
  reading.period = period;
  const std::string written = writeReadingJSON(reading);
  check(readReadingJSON(written) == reading);

  // The whole reading settled from a start cut from the question, then
  // written and read back.
  AssistantReading given = named;
  // Written back as JSON, so kept to valid UTF-8.
  if (given.products) given.products = std::vector<std::string>{text::validUtf8(question)};
  given.period = start;
  given.compareWithPrevious = compare;
  given.groupBy = groupBy;
  if (!words.words.empty()) {
    // Any word can land here as an amount, so the limits may not be numbers, may be equal or may
    // stand in the wrong order.
    given.minimumAmount = words.words.front();
    given.maximumAmount = words.words.back();
    given.measure = std::string(kMeasures[shape % kMeasures.size()]);
    given.subject = std::string(kSubjects[shape % kSubjects.size()]);
    // The limit is the question's length in bytes, from 1 to 4096.
    given.top = static_cast<std::int64_t>(size);
  }
  const AssistantReading settled = AssistantCues::settleReading(given, words, today);
  // The period must be set even when the given reading had none.
  check(settled.period.has_value());
  check(readReadingJSON(writeReadingJSON(settled)) == settled);

  // The question resolved against the catalogue of its own words, with the
  // settled reading as the previous exchange; then the suggestions.
  const CurrencyCode currency = CurrencyCode::eur();
  const std::optional<std::string> typed{std::string(question)};
  std::optional<AssistantPrevious> previous;
  // Bit 0 passes the settled reading as the previous exchange, with the same question's folded
  // text, so the resolver sees a question that follows itself.
  if (shape & 0x01) previous = AssistantPrevious{words.text, settled, {}};
  const AssistantOutcome outcome =
      resolveQuestion(settled, typed, previous, catalogue, {}, currency, today);
  (void)makeSuggestions(outcome, settled, typed, previous, catalogue, {}, currency, today);
  // The screen's road: the empty reading, the names from the words alone.
  (void)resolveQuestion({}, typed, std::nullopt, catalogue, {}, currency, today);
  return 0;
}
