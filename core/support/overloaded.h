// A visitor made of several lambdas, for std::visit over case variants.
#pragma once

namespace coffer {

template <class... Fs>
struct Overloaded : Fs... {
  using Fs::operator()...;
};
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

}  // namespace coffer
