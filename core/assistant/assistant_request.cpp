/*
 * Hashes assistant requests, compares search texts and turns the request kinds into text and back.
 * The request hash starts from the case's position, then visits the held case, whose mixPayload
 * overload adds its values in a fixed order. toText indexes the name tables by enumerator value,
 * and the FromText functions pass the header's case lists to caseFromText. The overloads must stay
 * in step with the equality operators, since equal requests have to hash alike.
 */
#include "core/assistant/assistant_request.h"

#include "core/assistant/assistant_internal.h"
#include "core/support/closed_set.h"

namespace coffer {

namespace {

// Entries follow the enumerator order, because toText uses the enum value as index: aboveUsual is
// 2 and finds the third name. A kind inserted in the middle means changing the enum, this table
// and the header's case list together.
constexpr std::array<std::string_view, 3> kChangesNames = {"up", "down", "aboveUsual"};
constexpr std::array<std::string_view, 4> kCommitmentsNames = {"upcoming", "overdue", "committed",
                                                               "committedYearly"};
constexpr std::array<std::string_view, 5> kSubscriptionsNames = {"list", "stopped", "next",
                                                                 "yearly", "priceChange"};
constexpr std::array<std::string_view, 4> kAlertNames = {"duplicate", "unusual", "priceRise",
                                                         "limit"};

using RequestCases = AssistantRequestCases;

// Each payload value in order; the empty cases add nothing.
void mixPayload(std::size_t&, const RequestCases::Statistics&) {}
void mixPayload(std::size_t& h, const RequestCases::Share& c) {
  detail::mixValue(h, c.whole);
  detail::mixValue(h, c.ofIncome);
}
void mixPayload(std::size_t&, const RequestCases::PerDay&) {}
void mixPayload(std::size_t& h, const RequestCases::TypicalMonth& c) {
  detail::mixValue(h, c.months);
}
void mixPayload(std::size_t& h, const RequestCases::Changes& c) {
  detail::mixCase(h, c.kind);
  detail::mixValue(h, c.against);
  detail::mixValue(h, c.months);
}
void mixPayload(std::size_t& h, const RequestCases::Places& c) { detail::mixValue(h, c.isNew); }
void mixPayload(std::size_t& h, const RequestCases::Movements& c) {
  detail::mixValue(h, c.largest);
}
// Goes through mixText because equality goes through sameText: two spellings that compare equal
// must also hash alike.
void mixPayload(std::size_t& h, const RequestCases::Search& c) { detail::mixText(h, c.text); }
void mixPayload(std::size_t& h, const RequestCases::When& c) { detail::mixValue(h, c.first); }
void mixPayload(std::size_t& h, const RequestCases::Balances& c) {
  // A std::set iterates in sorted order, so the order in which the accounts were inserted has no
  // effect on the hash.
  hashing::mix(h, hashing::ofRange(c.accounts));
  detail::mixValue(h, c.on);
  detail::mixValue(h, c.since);
}
void mixPayload(std::size_t& h, const RequestCases::Budget& c) {
  detail::mixValue(h, c.month);
  hashing::mix(h, hashing::ofRange(c.categories));
}
void mixPayload(std::size_t& h, const RequestCases::Commitments& c) {
  detail::mixCase(h, c.kind);
  detail::mixValue(h, c.through);
  hashing::mix(h, hashing::ofRange(c.narrowedTo));
}
void mixPayload(std::size_t& h, const RequestCases::Subscriptions& c) {
  detail::mixCase(h, c.kind);
  hashing::mix(h, hashing::ofRange(c.narrowedTo));
}
void mixPayload(std::size_t& h, const RequestCases::Price& c) {
  detail::mixValue(h, c.product);
  hashing::mix(h, hashing::ofRange(c.payees));
}
void mixPayload(std::size_t& h, const RequestCases::Basket& c) {
  // Order matters: the same two shops swapped make a different request, as the defaulted equality
  // compares first with first.
  detail::mixValue(h, c.first);
  detail::mixValue(h, c.second);
}
void mixPayload(std::size_t& h, const RequestCases::ProductChanges& c) {
  detail::mixValue(h, c.rise);
}
void mixPayload(std::size_t& h, const RequestCases::Quantity& c) {
  detail::mixValue(h, c.perMonth);
}
void mixPayload(std::size_t& h, const RequestCases::Flow& c) {
  hashing::mix(h, hashing::ofRange(c.months));
}
void mixPayload(std::size_t& h, const RequestCases::Projection& c) {
  detail::mixValue(h, c.through);
  detail::mixValue(h, c.pace);
  detail::mixValue(h, c.asked);
}
void mixPayload(std::size_t& h, const RequestCases::Alerts& c) {
  // Presence is mixed by hand: no kind adds 0, while duplicate adds 1 and then its case.
  hashing::mix(h, c.kind ? 1 : 0);
  if (c.kind) detail::mixCase(h, *c.kind);
  hashing::mix(h, hashing::ofRange(c.payees));
}
void mixPayload(std::size_t& h, const RequestCases::Usual& c) {
  // The payee is mixed even when categories are set and it goes unused, matching the defaulted
  // equality, which compares it too.
  detail::mixValue(h, c.payee);
  detail::mixValue(h, c.amount);
  hashing::mix(h, hashing::ofRange(c.categories));
}
void mixPayload(std::size_t&, const RequestCases::Receipts&) {}
void mixPayload(std::size_t& h, const RequestCases::Ledger& c) { detail::mixValue(h, c.rateFor); }
void mixPayload(std::size_t&, const RequestCases::Help&) {}
void mixPayload(std::size_t&, const RequestCases::ShopRanking&) {}

}  // namespace

std::string_view toText(AssistantChangesKind kind) {
  return kChangesNames[static_cast<std::size_t>(kind)];
}
std::string_view toText(AssistantCommitmentsKind kind) {
  return kCommitmentsNames[static_cast<std::size_t>(kind)];
}
std::string_view toText(AssistantSubscriptionsKind kind) {
  return kSubscriptionsNames[static_cast<std::size_t>(kind)];
}
std::string_view toText(AssistantAlertKind kind) {
  return kAlertNames[static_cast<std::size_t>(kind)];
}

std::optional<AssistantChangesKind> assistantChangesKindFromText(std::string_view text) {
  return caseFromText<AssistantChangesKind>(assistantChangesKindAllCases, text);
}
std::optional<AssistantCommitmentsKind> assistantCommitmentsKindFromText(std::string_view text) {
  return caseFromText<AssistantCommitmentsKind>(assistantCommitmentsKindAllCases, text);
}
std::optional<AssistantSubscriptionsKind> assistantSubscriptionsKindFromText(
    std::string_view text) {
  return caseFromText<AssistantSubscriptionsKind>(assistantSubscriptionsKindAllCases, text);
}
std::optional<AssistantAlertKind> assistantAlertKindFromText(std::string_view text) {
  return caseFromText<AssistantAlertKind>(assistantAlertKindAllCases, text);
}

// Not defaulted, since plain string comparison would separate canonically equivalent spellings.
// Comparing two requests that both hold a Search ends up here.
bool operator==(const AssistantRequestCases::Search& a, const AssistantRequestCases::Search& b) {
  return detail::sameText(a.text, b.text);
}

}  // namespace coffer

std::size_t std::hash<coffer::AssistantRequest>::operator()(
    const coffer::AssistantRequest& request) const {
  // Seeding with the position gives cases with like payloads different starts: Places begins from
  // 5, Movements from 6. A case without payload keeps its bare position, so Help hashes to 23.
  std::size_t h = request.caseIndex();
  // The qualified call finds only overloads declared above, so a new case needs its mixPayload
  // before this point or the visit will not compile.
  std::visit([&](const auto& c) { coffer::mixPayload(h, c); }, request.requestCase());
  return h;
}
