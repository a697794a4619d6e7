/*
 * Offers ways on after a question that got no plan, choosing the kind of offer by the refusal. An
 * unknown or ambiguous name is tried again with the same reading and extra pins, while a question
 * not understood or unsupported is tried with altered readings and the same pins. Each of these
 * attempts is resolved at once and dropped if it gives no plan, so such a suggestion carries its
 * answer's plan with it. A question off the ledger gets a single offer of help, which has no plan.
 */
#include "core/assistant/suggestions.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "core/assistant/assistant_internal.h"
#include "core/assistant/name_cues.h"
#include "core/assistant/near_names.h"
#include "core/assistant/question_resolving.h"
#include "core/assistant/resolver_context.h"
#include "core/assistant/word_families.h"
#include "core/reports/grouped_query.h"
#include "core/wording/period_windows.h"

namespace coffer {

namespace {

using Outcome = AssistantOutcome;
using NameList = std::optional<std::vector<std::string>>;

constexpr std::size_t kMostSuggestions = 3;
// Twice the number shown, because some near names are dropped as repetitions, as not worth
// offering, or for giving no plan.
constexpr std::size_t kNearNamesLooked = 6;

// The measures an alternative reading may keep. Change, first seen, last seen and annualized are
// left out, as resolveStatistics refuses them.
constexpr std::array<std::string_view, 7> kMeasures = {"total",   "count",   "median", "share",
                                                       "minimum", "maximum", "cadence"};

bool among(std::string_view value, std::span<const std::string_view> values) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

// The pointer leads into the outcome passed in, so the outcome must be kept in a variable for as
// long as the plan is used.
const AssistantPlan* planOf(const Outcome& outcome) {
  const auto* p = outcome.get<Outcome::Plan>();
  return p ? &p->plan : nullptr;
}

std::vector<AssistantPin> withPins(std::span<const AssistantPin> pins,
                                   std::span<const AssistantPin> added) {
  std::vector<AssistantPin> all(pins.begin(), pins.end());
  all.insert(all.end(), added.begin(), added.end());
  return all;
}

// Holds references and a span, so it is valid only while the arguments of makeSuggestions are.
struct Inputs {
  const AssistantReading& reading;
  const std::optional<std::string>& question;
  const std::optional<AssistantPrevious>& previous;
  const AssistantCatalogue& catalogue;
  std::span<const AssistantPin> pins;
  const CurrencyCode& currency;
  const CalendarDate& today;

  // The pins given here are used in place of the stored ones, not in addition; callers join the
  // two with withPins first.
  Outcome resolve(const AssistantReading& r, std::span<const AssistantPin> with) const {
    return resolveQuestion(r, question, previous, catalogue, with, currency, today);
  }
};

// Gathers candidates from two sources, then keeps those whose pin leads to a plan. Entries named
// by a related term come before near spellings, so they fill the three places first.
std::vector<AssistantSuggestion> nearNameSuggestions(const Inputs& in, AssistantNameKind kind,
                                                     const std::string& term) {
  using NearName = AssistantSuggestions::NearName;
  std::vector<NearName> candidates;
  std::set<Uuid> seen;
  // One suggestion per name shown: entries of one kind and name (and, for a
  // category, parent) are offered once.
  std::set<std::pair<AssistantNameKind, std::string>> shown;
  const auto add = [&](AssistantNameKind k, const AssistantCatalogue::Entry& e) {
    // The identifier catches an entry reached twice, by a related term and by its spelling. The
    // name shown catches two entries the user could not tell apart: of two payees with the same
    // name the first is offered, while equal category names under different parents both are.
    if (!seen.insert(e.id).second) return;
    const AssistantCandidate c = in.catalogue.candidate(e, k);
    if (!shown.insert({k, c.name + "\n" + c.parentName.value_or("")}).second) return;
    candidates.emplace_back(k, e);
  };
  for (const std::string& phrase : relatedTerms(term))
    for (AssistantNameKind k : assistantNameKindAllCases)
      for (const AssistantCatalogue::Entry& e : in.catalogue.entriesNamed(phrase, k)) add(k, e);
  // The near search also uses the reading's other names for the term, but its kind is the one the
  // refusal gave, whereas the search above goes through all kinds.
  std::vector<std::string> terms = {term};
  if (in.reading.alsoKnownAs)
    terms.insert(terms.end(), in.reading.alsoKnownAs->begin(), in.reading.alsoKnownAs->end());
  for (const auto& near :
       AssistantSuggestions::nearNames(terms, kind, kNearNamesLooked, in.catalogue))
    if (AssistantSuggestions::offeredFor(terms, kind, near)) add(near.first, near.second);

  std::vector<AssistantSuggestion> out;
  for (const auto& [k, e] : candidates) {
    // The limit counts suggestions made, not candidates tried, so one that gives no plan leaves
    // its place to the next.
    if (out.size() == kMostSuggestions) break;
    // The pin ties the unknown term to this entry, which lets the unchanged reading be resolved
    // again with the term settled.
    const AssistantPin pin{k, term, e.id};
    std::vector<AssistantPin> pins = withPins(in.pins, {&pin, 1});
    const Outcome outcome = in.resolve(in.reading, pins);
    if (const AssistantPlan* plan = planOf(outcome))
      out.push_back({AssistantSuggestion::Name{k, in.catalogue.candidate(e, k)}, term, *plan,
                     in.reading, std::move(pins), true});
  }
  return out;
}

std::vector<AssistantSuggestion> allOfSuggestion(const Inputs& in,
                                                 const Outcome::AmbiguousName& ambiguous) {
  // With fewer than two candidates, "all of them" would offer no more than a single name.
  if (ambiguous.candidates.size() < 2) return {};
  std::vector<AssistantPin> added;
  // Each pin has the same term and another identifier, so the term stands for all the candidates
  // together.
  for (const AssistantCandidate& c : ambiguous.candidates)
    added.push_back({ambiguous.kind, ambiguous.term, c.id});
  std::vector<AssistantPin> pins = withPins(in.pins, added);
  const Outcome outcome = in.resolve(in.reading, pins);
  const AssistantPlan* plan = planOf(outcome);
  if (!plan) return {};
  return {{AssistantSuggestion::AllOf{ambiguous.kind, ambiguous.candidates}, ambiguous.term, *plan,
           in.reading, std::move(pins), true}};
}

// Two rephrasings count as the same offer when these four agree, for example
// "breakdown|total|category|total". The period and the filters are not part of the key.
std::string planKey(const AssistantPlan& plan) {
  std::string key(toText(plan.function));
  key += '|';
  key += plan.figure;
  key += '|';
  key += toText(plan.query.dimension);
  key += '|';
  key += toText(plan.query.statistic);
  return key;
}

std::vector<AssistantSuggestion> rephrasedSuggestions(const Inputs& in) {
  std::vector<AssistantSuggestion> out;
  std::set<std::string> keys;
  for (const AssistantReading& alternative :
       AssistantSuggestions::alternativeReadings(in.reading, in.question)) {
    if (out.size() == kMostSuggestions) break;
    // The question's words are tried first. If they stand in the way of a plan, the reading is
    // resolved alone, without the question or the previous exchange, and withQuestion records
    // which attempt succeeded.
    bool withQuestion = true;
    Outcome outcome = in.resolve(alternative, in.pins);
    if (!planOf(outcome)) {
      withQuestion = false;
      outcome = AssistantResolver::resolveReading(alternative, std::nullopt, std::nullopt,
                                                  in.catalogue, in.pins, in.currency, in.today);
    }
    const AssistantPlan* plan = planOf(outcome);
    // Repetitions are found after resolving, because different readings can end in the same plan.
    // The earlier alternative wins, and a repetition does not use up one of the three places.
    if (!plan || !keys.insert(planKey(*plan)).second) continue;
    out.push_back({AssistantSuggestion::Question{},
                   std::nullopt,
                   *plan,
                   alternative,
                   {in.pins.begin(), in.pins.end()},
                   withQuestion});
  }
  return out;
}

}  // namespace

std::string AssistantSuggestion::id() const {
  // One overload for each kind, with no catch-all, so a new kind of suggestion will not compile
  // until it is given an identifier here.
  struct Visitor {
    const AssistantSuggestion& s;
    std::string operator()(const Name& n) const {
      return "name|" + std::string(toText(n.kind)) + "|" + n.candidate.id.uuidString();
    }
    std::string operator()(const AllOf& a) const {
      std::string id = "all|" + std::string(toText(a.kind)) + "|";
      // The identifiers are joined in the order of the candidates, so the same candidates in
      // another order give another identifier.
      for (std::size_t i = 0; i < a.candidates.size(); ++i) {
        if (i > 0) id += ',';
        id += a.candidates[i].id.uuidString();
      }
      return id;
    }
    std::string operator()(const Question&) const {
      std::string id = "question|";
      if (s.plan) {
        id += toText(s.plan->function);
        id += '|';
        id += s.plan->figure;
        id += '|';
        id += toText(s.plan->query.dimension);
      } else {
        // Keeps the number of separators the same as with a plan: "question|||" beside
        // "question|total|total|none".
        id += "||";
      }
      return id;
    }
    std::string operator()(const Help&) const { return "help"; }
  };
  return std::visit(Visitor{*this}, kind);
}

std::vector<AssistantSuggestion> makeSuggestions(
    const AssistantOutcome& outcome, const std::optional<AssistantReading>& reading,
    const std::optional<std::string>& question, const std::optional<AssistantPrevious>& previous,
    const AssistantCatalogue& catalogue, std::span<const AssistantPin> pins,
    const CurrencyCode& currency, const CalendarDate& today) {
  // Comes before the test for a reading, because help can be offered without one. The other offers
  // all resolve a reading again and need it.
  if (outcome.is<Outcome::NotAboutLedger>()) {
    AssistantReading help;
    help.function = "help";
    return {{AssistantSuggestion::Help{}, std::nullopt, std::nullopt, help, {}, false}};
  }
  if (!reading) return {};
  const Inputs in{*reading, question, previous, catalogue, pins, currency, today};
  if (const auto* unknown = outcome.get<Outcome::UnknownName>())
    return nearNameSuggestions(in, unknown->kind, unknown->term);
  if (const auto* ambiguous = outcome.get<Outcome::AmbiguousName>())
    return allOfSuggestion(in, *ambiguous);
  if (outcome.is<Outcome::NotUnderstood>() || outcome.is<Outcome::AccountBalance>() ||
      outcome.is<Outcome::Unsupported>())
    return rephrasedSuggestions(in);
  return {};
}

namespace AssistantSuggestions {

std::optional<std::vector<std::string>> namesInQuestion(
    const std::optional<std::vector<std::string>>& names,
    const std::optional<std::string>& question) {
  if (!names) return std::nullopt;
  std::vector<std::string> kept;
  const std::string_view text = question ? std::string_view(*question) : std::string_view{};
  for (const std::string& name : *names)
    if (AssistantResolver::questionMentions(text, name) && !AssistantCues::isGenericPhrase(name))
      kept.push_back(name);
  // An absent list stays absent, but a list whose names were all dropped comes back empty, so
  // callers must tell the two apart.
  return kept;
}

// Clears what could make the reading be refused again, and keeps what can be recognised. The
// function is settled first because a figure is checked against that function's own figures; with
// an unknown function, a figure that is not empty goes too.
AssistantReading sanitisedReading(const AssistantReading& reading,
                                  const std::optional<std::string>& question) {
  AssistantReading r = reading;
  std::optional<AssistantFunction> function;
  if (r.function) function = assistantFunctionFromText(*r.function);
  if (!function) r.function = std::nullopt;
  if (r.figure && !r.figure->empty() &&
      !(function && among(*r.figure, AssistantFunctions::figures(*function))))
    r.figure = std::nullopt;

  if (r.subject && !assistantSubjectFromText(*r.subject)) r.subject = std::nullopt;
  if (r.groupBy && !groupDimensionFromText(*r.groupBy)) r.groupBy = std::nullopt;
  if (r.measure && !among(*r.measure, kMeasures)) r.measure = std::nullopt;
  if (r.order && *r.order != "largest" && *r.order != "smallest") r.order = std::nullopt;
  if (r.top && (*r.top < 1 || *r.top > 20)) r.top = std::nullopt;
  // The question here is whether the period has windows at all, not which ones, so a fixed date
  // serves and the caller's today is not needed.
  if (r.period && !periodWindows(r.period, CalendarDate{2000, 1, 1})) r.period = std::nullopt;
  // With this mark gone, the alternative cannot be refused as off topic on the reading's word.
  // Dropping the amounts likewise rules out a refusal for an unreadable bound or a maximum below
  // the minimum.
  r.offTopic = std::nullopt;
  r.continues = std::nullopt;
  r.minimumAmount = std::nullopt;
  r.maximumAmount = std::nullopt;
  for (NameList* list : {&r.categories, &r.excludeCategories, &r.payees, &r.excludePayees,
                         &r.accounts, &r.tags, &r.products})
    *list = namesInQuestion(*list, question);
  return r;
}

// The order is the order in which suggestions are tried and shown. There are three readings, or
// four when the question asks for a time of day.
std::vector<AssistantReading> alternativeReadings(const AssistantReading& reading,
                                                  const std::optional<std::string>& question) {
  const AssistantReading base = sanitisedReading(reading, question);
  std::vector<AssistantReading> out;
  // A question about the time of day is first offered a breakdown by weekday, ahead of the
  // reading's own meaning.
  if (question && AssistantCues::asksTimeOfDay(foldQuestion(*question).text)) {
    AssistantReading weekday = base;
    weekday.function = "breakdown";
    weekday.figure = "total";
    weekday.groupBy = "weekday";
    weekday.measure = std::nullopt;
    out.push_back(std::move(weekday));
  }
  out.push_back(base);
  // The plainest form: names and period stay, while grouping, measure, order and comparison go, so
  // fewer fields are left that could lead to a refusal.
  AssistantReading total = base;
  total.function = "total";
  total.figure = "total";
  total.groupBy = std::nullopt;
  total.measure = std::nullopt;
  total.compareWithPrevious = std::nullopt;
  total.order = std::nullopt;
  out.push_back(std::move(total));
  AssistantReading breakdown = base;
  breakdown.function = "breakdown";
  // Looks at the products left after cleaning, so one that the question does not mention does not
  // turn the breakdown into one by product.
  breakdown.groupBy = base.products && !base.products->empty() ? "product" : "category";
  out.push_back(std::move(breakdown));
  return out;
}

}  // namespace AssistantSuggestions

}  // namespace coffer

std::size_t std::hash<coffer::AssistantSuggestion>::operator()(
    const coffer::AssistantSuggestion& s) const {
  using namespace coffer;
  // Starting from the kind's index keeps a rephrased question and help apart, as neither adds
  // anything of its own below. The fields after it are mixed in for all kinds.
  std::size_t h = s.kind.index();
  if (const auto* n = std::get_if<AssistantSuggestion::Name>(&s.kind)) {
    detail::mixCase(h, n->kind);
    detail::mixValue(h, n->candidate);
  } else if (const auto* a = std::get_if<AssistantSuggestion::AllOf>(&s.kind)) {
    detail::mixCase(h, a->kind);
    hashing::mix(h, hashing::ofRange(a->candidates));
  }
  detail::mixText(h, s.term);
  detail::mixValue(h, s.plan);
  detail::mixValue(h, s.reading);
  hashing::mix(h, hashing::ofRange(s.pins));
  hashing::mix(h, s.withQuestion ? 1 : 0);
  return h;
}
