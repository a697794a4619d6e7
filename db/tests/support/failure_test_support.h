// Catching and printing the error enumerations of the database layer in tests.
#pragma once

#include <concepts>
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

// The error of type `Failure` that `call` throws, or nothing.
template <class Failure, class Call>
std::optional<Failure> thrownFailure(Call&& call) {
  try {
    std::forward<Call>(call)();
  } catch (const Failure& failure) {
    return failure;
  }
  return std::nullopt;
}

}  // namespace testing
}  // namespace coffer
