/*
 * Defines equality and hashing for the ways a question can end. The hash starts from the case
 * index and lets std::visit pick the mixPayload overload that adds the case's fields. Texts go
 * through sameText and mixText on both sides, so outcomes that compare equal also hash alike.
 */
#include "core/assistant/assistant_outcome.h"

#include "core/assistant/assistant_internal.h"

namespace coffer {

namespace {

using OutcomeCases = AssistantOutcomeCases;

void mixPayload(std::size_t& h, const OutcomeCases::Plan& c) { detail::mixValue(h, c.plan); }
// Cases without fields add nothing, so the case index alone tells them apart. Each case in the
// variant needs an overload, or the visit does not compile.
void mixPayload(std::size_t&, const OutcomeCases::NotAboutLedger&) {}
void mixPayload(std::size_t&, const OutcomeCases::NotUnderstood&) {}
void mixPayload(std::size_t&, const OutcomeCases::AccountBalance&) {}
void mixPayload(std::size_t& h, const OutcomeCases::UnknownName& c) {
  detail::mixCase(h, c.kind);
  detail::mixText(h, c.term);
}
void mixPayload(std::size_t& h, const OutcomeCases::AmbiguousName& c) {
  detail::mixCase(h, c.kind);
  detail::mixText(h, c.term);
  hashing::mix(h, hashing::ofRange(c.candidates));
}
void mixPayload(std::size_t&, const OutcomeCases::Unsupported&) {}
void mixPayload(std::size_t& h, const OutcomeCases::HowTo& c) { detail::mixText(h, c.topic); }

}  // namespace

bool operator==(const AssistantOutcomeCases::UnknownName& a,
                const AssistantOutcomeCases::UnknownName& b) {
  return a.kind == b.kind && detail::sameText(a.term, b.term);
}

bool operator==(const AssistantOutcomeCases::AmbiguousName& a,
                const AssistantOutcomeCases::AmbiguousName& b) {
  // Candidates compare as a list: the same ones in another order make a different outcome.
  return a.kind == b.kind && detail::sameText(a.term, b.term) && a.candidates == b.candidates;
}

bool operator==(const AssistantOutcomeCases::HowTo& a, const AssistantOutcomeCases::HowTo& b) {
  return detail::sameText(a.topic, b.topic);
}

}  // namespace coffer

std::size_t std::hash<coffer::AssistantOutcome>::operator()(
    const coffer::AssistantOutcome& outcome) const {
  std::size_t h = outcome.caseIndex();
  std::visit([&](const auto& c) { coffer::mixPayload(h, c); }, outcome.outcomeCase());
  return h;
}
