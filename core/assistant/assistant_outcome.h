// How resolving a question ends: a plan the answerer runs, or one of seven
// reasoned refusals the screen puts into words.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/assistant/assistant_plan.h"
#include "core/assistant/assistant_vocabulary.h"
#include "core/support/error.h"

namespace coffer {

struct AssistantOutcomeCases {
  struct Plan {
    AssistantPlan plan;
    friend bool operator==(const Plan&, const Plan&) = default;
  };
  // Not about the user's own money.
  struct NotAboutLedger {
    friend bool operator==(const NotAboutLedger&, const NotAboutLedger&) = default;
  };
  // No question could be read from the words.
  struct NotUnderstood {
    friend bool operator==(const NotUnderstood&, const NotUnderstood&) = default;
  };
  // What an account holds: the accounts place answers that.
  struct AccountBalance {
    friend bool operator==(const AccountBalance&, const AccountBalance&) = default;
  };
  // A name of the kind that matches no catalogue entry; the words as read.
  struct UnknownName {
    AssistantNameKind kind = AssistantNameKind::category;
    std::string term;
    friend bool operator==(const UnknownName&, const UnknownName&);
  };
  // The term matches several entries; the user chooses.
  struct AmbiguousName {
    AssistantNameKind kind = AssistantNameKind::category;
    std::string term;
    std::vector<AssistantCandidate> candidates;
    friend bool operator==(const AmbiguousName&, const AmbiguousName&);
  };
  // Understood, but of a kind the assistant cannot work out.
  struct Unsupported {
    friend bool operator==(const Unsupported&, const Unsupported&) = default;
  };
  // How to do something in the app; the topic is a help topic identifier.
  struct HowTo {
    std::string topic;
    friend bool operator==(const HowTo&, const HowTo&);
  };
};

class AssistantOutcome : public AssistantOutcomeCases {
 public:
  using Case = std::variant<Plan, NotAboutLedger, NotUnderstood, AccountBalance, UnknownName,
                            AmbiguousName, Unsupported, HowTo>;

  template <class C>
  requires(std::is_constructible_v<Case, C>) AssistantOutcome(C outcomeCase)
      : case_(std::move(outcomeCase)) {}  // NOLINT: a case is its outcome

  const Case& outcomeCase() const noexcept { return case_; }
  std::size_t caseIndex() const noexcept { return case_.index(); }
  template <class C>
  bool is() const noexcept {
    return std::holds_alternative<C>(case_);
  }
  template <class C>
  const C* get() const noexcept {
    return std::get_if<C>(&case_);
  }
  // Every case but Plan.
  bool isRefusal() const noexcept { return !is<Plan>(); }

  friend bool operator==(const AssistantOutcome& a, const AssistantOutcome& b) {
    return a.case_ == b.case_;
  }

 private:
  Case case_;
};

namespace AssistantResolver {

// A refusal on its way out of the resolver's inner steps.
class Declined final : public Error {
 public:
  explicit Declined(AssistantOutcome outcome) : outcome_(std::move(outcome)) {}
  const AssistantOutcome& outcome() const noexcept { return outcome_; }
  const char* what() const noexcept override { return "question declined"; }

 private:
  AssistantOutcome outcome_;
};

}  // namespace AssistantResolver

}  // namespace coffer

template <>
struct std::hash<coffer::AssistantOutcome> {
  std::size_t operator()(const coffer::AssistantOutcome& outcome) const;
};
