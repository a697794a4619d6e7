// The base of every typed error in Tallyfern.
//
// Each error enumeration (MoneyError, LedgerError, ...) derives from
// CaseError<Cases...>: it holds exactly one case struct of a closed set,
// compares by case and payload, and is thrown. what() is a short fixed
// English phrase per case, for logs; it never carries the payload, which may
// be user data. Screens map cases to sentences.
#pragma once

#include <exception>
#include <utility>
#include <variant>

namespace coffer {

class Error : public std::exception {};

template <class... Cases>
class CaseError : public Error {
 public:
  using Case = std::variant<Cases...>;

  template <class C>
  requires(std::is_constructible_v<Case, C>) CaseError(C errorCase)
      : case_(std::move(errorCase)) {}  // NOLINT: a case is its error

  const Case& errorCase() const noexcept { return case_; }

  template <class C>
  bool is() const noexcept {
    return std::holds_alternative<C>(case_);
  }
  template <class C>
  const C* get() const noexcept {
    return std::get_if<C>(&case_);
  }

  // Each case struct declares `static constexpr const char* description`.
  const char* what() const noexcept override {
    return std::visit([](const auto& c) { return std::decay_t<decltype(c)>::description; }, case_);
  }

  friend bool operator==(const CaseError& a, const CaseError& b) { return a.case_ == b.case_; }

 protected:
  Case& mutableCase() noexcept { return case_; }

 private:
  Case case_;
};

}  // namespace coffer
