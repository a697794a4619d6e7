// The removable chips of the ledger's header: one per category, tag and
// payee the ledger's filter includes, and one per included account once two
// or more are included; then one per other clause it sets (an excluded
// name, a window the period capsule does not show, the amounts, a kind, a
// status, a weekday, the receipt-item clauses, a commitment), so nothing
// narrows the list unseen. Pressing a chip takes that one identifier or
// clause out of the filter, which belongs to the ledger and is reached
// through a binding. Nothing is kept between drawings.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "app/kit/choice_menu.h"
#include "core/search/transaction_filter.h"

class QHBoxLayout;
class QScrollArea;

namespace coffer {

class CofferStore;

struct LedgerFilterChip {
  // "c", "t", "p" or "a" and the identifier's upper-case UUID text; a
  // clause's own letters for the others.
  std::string id;
  std::string name;
  // Takes the identifier out of the one set it came from.
  std::function<void(TransactionFilter&)> remove;
};

// Categories, tags, payees, accounts; each group by UUID text. An
// identifier without a record gives no chip. Then the other clauses.
std::vector<LedgerFilterChip> ledgerFilterChips(const TransactionFilter& filter,
                                                const CofferStore& store);

class LedgerFilterChips : public QWidget {
  Q_OBJECT

 public:
  LedgerFilterChips(kit::Binding<TransactionFilter> filter, CofferStore& store,
                    QWidget* parent = nullptr);

  // Draws the bound filter again, after a change made elsewhere.
  void refresh();
  const std::vector<LedgerFilterChip>& chips() const noexcept { return chips_; }
  const std::vector<QAbstractButton*>& buttons() const noexcept { return buttons_; }
  // Narrower than its chips, the row scrolls sideways (the wheel, or Tab to
  // a chip), and a fade over an end tells that chips lie beyond it.
  bool hidesLeadingChips() const;
  bool hidesTrailingChips() const;
  QScrollArea* scrollArea() const noexcept { return scroll_; }

  static constexpr int kFadeWidth = 24;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class Fade;
  void placeFades();

  kit::Binding<TransactionFilter> filter_;
  CofferStore& store_;
  QScrollArea* scroll_;
  QWidget* row_ = nullptr;
  std::vector<LedgerFilterChip> chips_;
  std::vector<QAbstractButton*> buttons_;
  Fade* leadingFade_;
  Fade* trailingFade_;
};

}  // namespace coffer
