// The overview's piece of where this month's spending went: a clear card
// titled "Where most of it went" with one row per merchant (its name, its
// total and a bar scaled to the largest total, without a mark) and a link
// to the payees place. The rows do nothing when clicked.
//
// Drawn from the top merchants of the panel's figures, in their order: a
// busy indicator until they are loaded, "could not be worked out" once
// loaded without them. Placed by the piece routing for a piece of kind
// merchants.
#pragma once

#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/overview/piece_card.h"
#include "app/overview/piece_states.h"
#include "app/support/coalesced_call.h"
#include "core/ledger/ledger_flow.h"

namespace coffer {

class Navigator;
class PieceLink;
class UsualBar;

namespace kit {
class BusyIndicator;
class KitLabel;
}  // namespace kit

class MerchantsPiece : public PieceCard {
  Q_OBJECT

 public:
  // The largest total in minor units, at least 1.
  static std::int64_t widest(const std::vector<MerchantSpend>& merchants) noexcept;

  // `navigator` outlives the piece.
  MerchantsPiece(std::optional<std::vector<MerchantSpend>> merchants, bool isLoaded,
                 Navigator& navigator, QWidget* parent = nullptr);

  void setFigures(std::optional<std::vector<MerchantSpend>> merchants, bool isLoaded);

  PieceState state() const noexcept { return state_; }
  // One per merchant shown, in order.
  const std::vector<QWidget*>& rows() const noexcept { return rows_; }
  const std::vector<UsualBar*>& bars() const noexcept { return bars_; }
  PieceLink* payeesLink() const noexcept { return link_; }
  kit::BusyIndicator* spinner() const noexcept { return spinner_; }
  kit::KitLabel* failedLabel() const noexcept { return failed_; }

  void openPayees();

 protected:
  bool event(QEvent* event) override;

 private:
  void rebuild();

  Navigator& navigator_;
  std::optional<std::vector<MerchantSpend>> merchants_;
  bool isLoaded_;
  PieceState state_ = PieceState::loading;
  QWidget* holder_;
  QWidget* content_ = nullptr;
  std::vector<QWidget*> rows_;
  std::vector<UsualBar*> bars_;
  PieceLink* link_ = nullptr;
  kit::BusyIndicator* spinner_ = nullptr;
  kit::KitLabel* failed_ = nullptr;
  CoalescedCall rebuildCall_{this, [this] { rebuild(); }};
};

}  // namespace coffer
