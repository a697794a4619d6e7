/*
 * Plans the answers to questions about balances, budgets and savings. Each planner takes names or
 * dates from the context, fills a draft with a request and the matching filter, and hands it to
 * finishPlan and planOutcome. Balance questions that name no account whole go through two
 * fallbacks, first a word of an account's name and then a kind of account. Both work on one shared
 * set of ids and do nothing once it is filled, so their order decides which reading wins. A
 * question that cannot be planned leaves by a thrown Declined.
 */
#include <algorithm>
#include <array>
#include <utility>

#include "core/assistant/name_cues.h"
#include "core/assistant/plan_builders.h"
#include "core/assistant/plan_steps.h"
#include "core/assistant/question_amounts.h"

namespace coffer::AssistantResolver {

namespace {

constexpr std::size_t kMostFlowMonths = 120;
// Eleven months back plus the current one make twelve: in June 2024 the list starts at July 2023.
constexpr std::int64_t kMonthsBackWithoutStart = 11;

constexpr std::array<std::string_view, 4> kMonthWords = {"meses", "mes", "months", "month"};
constexpr std::array<std::string_view, 6> kPacePhrases = {
    "a este ritmo", "al ritmo", "at this rate", "at this pace", "si sigo asi", "if i keep"};

// Accounts named by their kind ("la cuenta corriente", "my savings
// account"), longer phrases first.
struct AccountKindPhrase {
  std::string_view phrase;
  BuiltInAccountType type;
};
// The first entry the question holds wins, so a phrase must stand before any shorter one it
// contains, as "tarjetas de credito" does before "tarjetas". A question naming two kinds gets only
// the one listed earlier. The size is written out: one too small does not compile, and one too
// large leaves empty phrases at the end.
constexpr std::array<AccountKindPhrase, 30> kAccountKindPhrases = {{
    {"cuentas corrientes", BuiltInAccountType::checking},
    {"cuenta corriente", BuiltInAccountType::checking},
    {"checking accounts", BuiltInAccountType::checking},
    {"checking account", BuiltInAccountType::checking},
    {"current accounts", BuiltInAccountType::checking},
    {"current account", BuiltInAccountType::checking},
    {"cuentas de ahorro", BuiltInAccountType::savings},
    {"cuenta de ahorros", BuiltInAccountType::savings},
    {"cuenta de ahorro", BuiltInAccountType::savings},
    {"savings accounts", BuiltInAccountType::savings},
    {"savings account", BuiltInAccountType::savings},
    {"tarjetas de credito", BuiltInAccountType::creditCard},
    {"tarjeta de credito", BuiltInAccountType::creditCard},
    {"credit cards", BuiltInAccountType::creditCard},
    {"credit card", BuiltInAccountType::creditCard},
    {"tarjetas", BuiltInAccountType::creditCard},
    {"tarjeta", BuiltInAccountType::creditCard},
    {"cuentas de inversion", BuiltInAccountType::investment},
    {"cuenta de inversion", BuiltInAccountType::investment},
    {"investment accounts", BuiltInAccountType::investment},
    {"investment account", BuiltInAccountType::investment},
    {"brokerage account", BuiltInAccountType::investment},
    {"inversiones", BuiltInAccountType::investment},
    {"investments", BuiltInAccountType::investment},
    {"prestamos", BuiltInAccountType::loan},
    {"prestamo", BuiltInAccountType::loan},
    {"hipoteca", BuiltInAccountType::loan},
    {"mortgage", BuiltInAccountType::loan},
    {"loans", BuiltInAccountType::loan},
    {"loan", BuiltInAccountType::loan},
}};

// Words before the word of an account's name ("my visa", "la visa").
constexpr std::array<std::string_view, 13> kAccountWordLeads = {
    "my", "mi", "mis", "on", "en", "de", "del", "la", "el", "the", "of", "in", "from"};

// The accounts a word of whose name the question writes after "my", "on",
// "en", "la", ... ("the balance on my visa" of "Visa Credit"), when it names
// no account whole: their ids, with the filter and the assumption that show
// them.
void accountsOfWordNamed(const Context& context, std::set<Uuid>& accounts, PlanDraft& draft) {
  if (!accounts.empty() || !context.words) return;
  const std::vector<std::string>& words = context.words->words;
  // Starts at the second word because a lead word must come before, and stops after the first word
  // that matches an account.
  for (std::size_t i = 1; i < words.size() && accounts.empty(); ++i) {
    const std::string& word = words[i];
    // In "on my visa", "my" follows a lead but is too short, while "visa" follows "my" and is
    // looked up. The length is in bytes.
    if (word.size() < 3 || AssistantCues::isGenericPhrase(word) ||
        std::find(kAccountWordLeads.begin(), kAccountWordLeads.end(), words[i - 1]) ==
            kAccountWordLeads.end())
      continue;
    AssistantNamedFilter named{.kind = AssistantNameKind::account};
    for (const AssistantCatalogue::Entry& entry : context.userNames().accounts) {
      AssistantCatalogue::FoldedNames scratch;
      const std::string& folded = foldedNamesOf(entry, scratch).name.search;
      // Walks the name word by word. For "visa credit" the first space is at 4, giving "visa", and
      // the next start is 5. No further space is found, so min turns npos into the size, 11,
      // giving "credit", and a start of 12 ends the loop.
      for (std::size_t start = 0; start <= folded.size();) {
        const std::size_t end = std::min(folded.find(' ', start), folded.size());
        if (AssistantCues::sameWords(folded.substr(start, end - start), word)) {
          accounts.insert(entry.id);
          named.names.push_back(entry.name);
          // One matching word is enough; going on could list the same name twice.
          break;
        }
        start = end + 1;
      }
    }
    // No account has this word, so the next word of the question is tried with a new filter.
    if (accounts.empty()) continue;
    std::string joined;
    for (const std::string& name : named.names) joined += (joined.empty() ? "" : ", ") + name;
    // Several accounts can share the word. With "Visa Credit" and "Visa Debit", the term "visa" is
    // shown as standing for "Visa Credit, Visa Debit", and both ids are in the set.
    draft.assumed.push_back(AssistantAssumption{
        .term = word, .name = std::move(joined), .kind = AssistantNameKind::account});
    draft.filters.push_back(std::move(named));
  }
}

// The accounts of the kind a balance question names when it names no
// account: their ids, with the filter and the assumption that show them.
// A kind the ledger has no account of is refused as an unknown account.
void accountsOfKindNamed(const Context& context, std::set<Uuid>& accounts, PlanDraft& draft) {
  if (!accounts.empty() || !context.words) return;
  const auto found =
      std::find_if(kAccountKindPhrases.begin(), kAccountKindPhrases.end(),
                   [&](const AccountKindPhrase& p) { return questionHolds(context, p.phrase); });
  // No kind is named either, so the set stays empty and the draft gets no filter or assumption
  // from here.
  if (found == kAccountKindPhrases.end()) return;
  AssistantNamedFilter named{.kind = AssistantNameKind::account};
  for (const AssistantCatalogue::Entry& entry : context.userNames().accounts)
    if (entry.accountType == found->type) {
      accounts.insert(entry.id);
      named.names.push_back(entry.name);
    }
  // Going on with an empty set would look the same as a question that names no account.
  if (accounts.empty())
    throw Declined(
        AssistantOutcome::UnknownName{AssistantNameKind::account, std::string(found->phrase)});
  std::string joined;
  for (const std::string& name : named.names) joined += (joined.empty() ? "" : ", ") + name;
  draft.assumed.push_back(AssistantAssumption{.term = std::string(found->phrase),
                                              .name = std::move(joined),
                                              .kind = AssistantNameKind::account});
  draft.filters.push_back(std::move(named));
}

// Words as broad as "con" and "all" are acceptable here because they are looked for only after the
// accounts are known to include a loan and no card.
constexpr std::array<std::string_view, 10> kEverythingPhrases = {
    "all",   "everything", "including",  "together", "todo",
    "todas", "incluido",   "incluyendo", "con",      "junto"};

// Whether what is owed on the accounts named falls on loans alone. A
// question that names loans and asks for everything ("in total including
// the loan") counts the cards as well, whose ids and filter are added.
bool owesOnLoansOnly(const Context& context, std::set<Uuid>& accounts, PlanDraft& draft) {
  if (accounts.empty()) return false;
  const std::vector<AssistantCatalogue::Entry>& entries = context.userNames().accounts;
  const auto ofType = [&](BuiltInAccountType type) {
    return std::any_of(entries.begin(), entries.end(), [&](const AssistantCatalogue::Entry& e) {
      return accounts.contains(e.id) && e.accountType == type;
    });
  };
  // A card already among the accounts settles the answer, and nothing is added. Accounts of other
  // types make no difference: a loan together with a checking account still goes on to the next
  // test.
  if (!ofType(BuiltInAccountType::loan) || ofType(BuiltInAccountType::creditCard)) return false;
  const bool everything =
      std::any_of(kEverythingPhrases.begin(), kEverythingPhrases.end(),
                  [&](std::string_view p) { return questionHolds(context, p); });
  if (!everything) return true;
  AssistantNamedFilter named{.kind = AssistantNameKind::account};
  for (const AssistantCatalogue::Entry& entry : entries)
    if (entry.accountType == BuiltInAccountType::creditCard && accounts.insert(entry.id).second)
      named.names.push_back(entry.name);
  // If the ledger has no cards the set is unchanged and no filter is added, but the answer is
  // still false.
  if (!named.names.empty()) draft.filters.push_back(std::move(named));
  return false;
}

}  // namespace

// The figure decides which dates the request carries: "onDate" sets on, "netWorthChange" sets
// since, and other figures leave both empty.
AssistantOutcome planBalances(const Context& context) {
  const Names names = context.names(std::set<AssistantNameKind>{AssistantNameKind::account});
  std::optional<CalendarDate> on;
  std::optional<YearMonth> since;
  if (context.figure == "onDate") {
    const DateRange range =
        context.windows(AssistantReadingPeriod{"thisMonth"}).window.range(context.today);
    // A range without a last day gives no date to show a balance on.
    if (!range.last) throw Declined(AssistantOutcome::NotUnderstood{});
    // A balance is not asked for beyond today: on 12 June, a range that ends on 30 June gives 12
    // June.
    on = std::min(context.today, *range.last);
  } else if (context.figure == "netWorthChange") {
    const DateRange range =
        context.windows(AssistantReadingPeriod{"yearToDate"}).window.range(context.today);
    // The month before the range begins: a range from 1 January 2024 gives December 2023. A range
    // with no first day counts from today's month.
    since = YearMonth::of(range.first.value_or(context.today)).previous();
  }
  std::set<Uuid> accounts = names.includedIDs(AssistantNameKind::account);
  PlanDraft draft;
  draft.filters = names.named;
  draft.assumed = names.assumed;
  accountsOfWordNamed(context, accounts, draft);
  accountsOfKindNamed(context, accounts, draft);
  // Must run before the request and the filter copy the accounts, since it may add the cards to
  // them. It is not called for figures other than "owed", whose accounts stay as named.
  const bool loansOnly = context.figure == "owed" && owesOnLoansOnly(context, accounts, draft);
  draft.request = AssistantRequest::Balances{accounts, on, since};
  draft.filter.accountIDs = accounts;
  draft.dimension = GroupDimension::account;
  draft.subject = AssistantSubject::balance;
  AssistantPlan plan = finishPlan(context, std::move(draft));
  // What is owed on a loan is its balance; card debt would say nothing.
  if (loansOnly) plan.figure = "current";
  return planOutcome(std::move(plan));
}

// Plans the budget of a single month, the one in which the range begins. A question spanning
// several months is answered for the first of them, and a range without a first day for the
// current month.
AssistantOutcome planBudget(const Context& context) {
  const Names names = context.names(std::set<AssistantNameKind>{AssistantNameKind::category});
  const DateRange range =
      context.windows(AssistantReadingPeriod{"thisMonth"}).window.range(context.today);
  const YearMonth current = YearMonth::of(context.today);
  const YearMonth month = range.first ? YearMonth::of(*range.first) : current;
  if (current.months(month) > 0) throw Declined(AssistantOutcome::NotAboutLedger{});
  PlanDraft draft;
  draft.request = AssistantRequest::Budget{month, names.includedIDs(AssistantNameKind::category)};
  draft.filter = names.filter;
  // Set after names.filter is copied, which would overwrite it. The whole month is used even if
  // the question gave part of it, so a range from 10 to 20 May filters all of May, the same month
  // as the request.
  draft.filter.dates = DateWindow::month(month);
  applySpendingFlows(draft.filter);
  draft.dimension = GroupDimension::category;
  draft.subject = AssistantSubject::spending;
  draft.filters = names.named;
  draft.assumed = names.assumed;
  return planOutcome(finishPlan(context, std::move(draft)));
}

// Three kinds of request come out of this: a projection for "endOfMonth", a flow listed by month
// for the three monthly figures, and a flow without months for the rest.
AssistantOutcome planSavings(const Context& context) {
  PlanDraft draft;
  draft.subject = AssistantSubject::balance;
  const YearMonth current = YearMonth::of(context.today);
  if (context.figure == "endOfMonth") {
    // A day named in the question takes the place of the month's last day.
    const CalendarDate through =
        dayOfMonthNamed(context.today, context.words).value_or(current.lastDay());
    const bool pace = std::any_of(kPacePhrases.begin(), kPacePhrases.end(),
                                  [&](std::string_view p) { return questionHolds(context, p); });
    draft.request = AssistantRequest::Projection{through, pace, amountOfQuestion(context)};
    // The filter stops at today, although the projection itself runs to the later day.
    draft.filter.dates = daysBetween(current.firstDay(), context.today);
  } else if (context.figure == "monthlyFlow" || context.figure == "deficitMonths" ||
             context.figure == "surplusMonths") {
    draft.filter.dates = context.windows(AssistantReadingPeriod{"yearToDate"}, kMonthWords).window;
    const DateRange range = draft.filter.dates.range(context.today);
    const YearMonth first =
        range.first ? YearMonth::of(*range.first) : current.addingMonths(-kMonthsBackWithoutStart);
    // Capped at today, so a range reaching into later months adds none of them to the list.
    const YearMonth last =
        YearMonth::of(range.last ? std::min(context.today, *range.last) : context.today);
    std::vector<YearMonth> months = first.monthsThrough(last);
    // The excess is cut from the end of the list: of 130 months, the first 120 stay.
    if (months.size() > kMostFlowMonths) months.resize(kMostFlowMonths);
    draft.request = AssistantRequest::Flow{std::move(months)};
    draft.dimension = GroupDimension::month;
  } else {
    // Unlike the branches above, this one supplies no period of its own, so a period that yields
    // no windows is declined.
    const auto windows = periodWindows(context.reading.period, context.today);
    if (!windows) throw Declined(AssistantOutcome::NotUnderstood{});
    draft.filter.dates = windows->window;
    draft.request = AssistantRequest::Flow{};
  }
  return planOutcome(finishPlan(context, std::move(draft)));
}

}  // namespace coffer::AssistantResolver
