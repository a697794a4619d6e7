/*
 * Rebuilds one pressable card from the store's shared totals instead of updating its labels in
 * place. The constructor prepares an empty layout, subscribes to account changes and calls
 * refresh, which discards the old button and, when the store has people, builds a new one with a
 * line for each total. A click is passed on to the navigator.
 */
#include "app/sharing/people_net_row.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/kit/amount_text.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/sharing/shared_balance_texts.h"

namespace coffer {

PeopleNetRow::PeopleNetRow(CofferStore& store, Navigator& navigator, QWidget* parent)
    : QWidget(parent), store_(store), navigator_(navigator) {
  setObjectName(QStringLiteral("peopleNetRow"));
  new QVBoxLayout(this);
  layout()->setContentsMargins(0, 0, 0, 0);
  // Other kinds of account change are ignored, so the card is redrawn only on a people change or a
  // direct call of refresh.
  connect(&store_.accountsArea(), &AccountsArea::changed, this, [this](AccountsChange change) {
    if (change == AccountsChange::people) refresh();
  });
  refresh();
}

void PeopleNetRow::refresh() {
  // Deleting the button takes its card and labels with it, so lines_ has to be emptied too or
  // lines() would hand out dangling pointers.
  delete button_;
  button_ = nullptr;
  lines_.clear();
  const auto totals = store_.sharing().sharedTotals();
  setVisible(!store_.people().empty());
  if (store_.people().empty()) return;
  button_ = new kit::RowButton;
  button_->setAccessibleName(kit::interfaceText("Shared expenses"));
  button_->setAccessibleDescription(kit::interfaceText("Who owes you and whom you owe"));
  auto* card = new kit::GlassCard(kit::GlassTone::clear, 16);
  // The card covers the button, so it lets mouse events through for the press to land on the
  // button.
  card->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* column = new QVBoxLayout;
  column->setSpacing(6);
  column->addWidget(new kit::KitLabel(kit::interfaceText("Shared expenses"),
                                      kit::TypeRamp::Step::bodyStrong, kit::ColorToken::ink));
  for (const auto& total : totals) {
    auto* line = new kit::KitLabel(
        QString::fromStdString(totalsHeadline(total.owedToYou.minorUnits, total.youOwe.minorUnits)),
        kit::TypeRamp::Step::callout, kit::ColorToken::inkSecondary);
    auto* row = new QHBoxLayout;
    row->addWidget(line, 1);
    // The headline gets both sides, the amount only their difference: 5000 minor units owed to you
    // and 2000 owed by you give 3000, the reverse -3000.
    row->addWidget(new kit::AmountText(
        Money(total.owedToYou.minorUnits - total.youOwe.minorUnits, total.currency),
        kit::AmountText::Size::small));
    column->addLayout(row);
    lines_.push_back(line);
  }
  card->setContentLayout(column);
  auto* inside = new QHBoxLayout(button_);
  inside->setContentsMargins(0, 0, 0, 0);
  inside->addWidget(card);
  connect(button_, &QAbstractButton::clicked, this, [this] { navigator_.go(Destination::shared); });
  layout()->addWidget(button_);
}

}  // namespace coffer
