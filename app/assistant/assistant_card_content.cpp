#include "app/assistant/assistant_card_content.h"

#include "core/support/hashing.h"

std::size_t std::hash<coffer::AssistantLink>::operator()(
    const coffer::AssistantLink& link) const noexcept {
  using namespace coffer;
  std::size_t h = link.value.index();
  std::visit(
      [&h](const auto& payload) {
        using T = std::decay_t<decltype(payload)>;
        if constexpr (std::is_same_v<T, AssistantLink::Movements>) {
          hashing::mix(h, std::hash<TransactionFilter>{}(payload.filter));
        } else if constexpr (std::is_same_v<T, AssistantLink::Movement>) {
          hashing::mix(h, std::hash<Uuid>{}(payload.transactionID));
        } else if constexpr (std::is_same_v<T, AssistantLink::Product>) {
          hashing::mix(h, std::hash<Uuid>{}(payload.productID));
        } else if constexpr (std::is_same_v<T, AssistantLink::Place>) {
          hashing::mix(h, static_cast<std::size_t>(payload.place));
        }
      },
      link.value);
  return h;
}
