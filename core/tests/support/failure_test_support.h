// Catching the typed errors that a call throws, and printing them, in tests.
#pragma once

#include <concepts>
#include <exception>
#include <optional>
#include <ostream>
#include <utility>
#include <variant>

#include "core/support/error.h"

namespace coffer {

// What the error says, and the store's status where its case carries one.
template <class E>
requires std::derived_from<E, Error> && requires(const E& e) { e.errorCase(); }
void PrintTo(const E& error, std::ostream* out) {
  *out << error.what();
  std::visit(
      [&](const auto& c) {
        if constexpr (requires { c.status; }) *out << " (status " << c.status << ")";
      },
      error.errorCase());
}

namespace testing {

// The error of type `Failure` that `call` throws, or nothing. Compare it with
// the expected error: a call that throws nothing then fails the comparison.
template <class Failure, class Call>
std::optional<Failure> thrownFailure(Call&& call) {
  try {
    std::forward<Call>(call)();
  } catch (const Failure& failure) {
    return failure;
  }
  return std::nullopt;
}

// The error among `Failures` that `call` throws, or std::monostate when it
// throws nothing. Any other exception goes on.
template <class... Failures, class Call>
std::variant<std::monostate, Failures...> thrownOneOf(Call&& call) {
  try {
    std::forward<Call>(call)();
  } catch (const std::exception& thrown) {
    std::variant<std::monostate, Failures...> outcome;
    auto caught = [&]<class Failure>() {
      const auto* failure = dynamic_cast<const Failure*>(&thrown);
      if (failure != nullptr) outcome = *failure;
      return failure != nullptr;
    };
    if (!(caught.template operator()<Failures>() || ...)) throw;
    return outcome;
  }
  return std::monostate{};
}

}  // namespace testing
}  // namespace coffer
