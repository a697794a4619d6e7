/*
 * Builds a card of a title, a message and one button, and carries out the move from the example to
 * the user's own ledger when the button is clicked. The order of that move matters: the button is
 * disabled, the flag is written, and then the store is asked to reopen. The button is enabled
 * again by the continuation on the store's answer.
 */
#include "app/overview/example_notice.h"

#include <QVBoxLayout>

#include "app/kit/button_styles.h"
#include "app/kit/card.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/model/coffer_store.h"
#include "app/support/error_type_name.h"
#include "app/support/late_answer.h"
#include "platform/system_log.h"
#include "platform/user_defaults.h"

namespace coffer {

namespace {}  // namespace

ExampleNotice::ExampleNotice(CofferStore& store, UserDefaults& defaults, QWidget* parent)
    : QWidget(parent), store_(store), defaults_(defaults) {
  setObjectName(QStringLiteral("exampleNotice"));
  auto* stack = new QWidget;
  auto* column = new QVBoxLayout(stack);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  title_ = new kit::KitLabel(kit::interfaceText("This is an example"),
                             kit::TypeRamp::Step::bodyStrong, kit::ColorToken::ink, stack);
  title_->setWordWrap(true);
  message_ =
      new kit::KitLabel(kit::interfaceText("Invented figures, kept in memory and gone when you "
                                           "close the app. Your own data is untouched."),
                        kit::TypeRamp::Step::callout, kit::ColorToken::inkSecondary, stack);
  message_->setWordWrap(true);
  start_ =
      new kit::StyledButton(kit::interfaceText("Start my own"), kit::ButtonStyle::primary, stack);
  start_->setMinimumHeight(kButtonMinimumHeight);
  start_->setAccessibleName(start_->text());
  column->addWidget(title_);
  column->addWidget(message_);
  column->addWidget(start_, 0, Qt::AlignLeft);
  card_ = new kit::Card(stack, kit::kDefaultDensity, kit::Elevation::card, this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(card_);
  connect(start_, &QAbstractButton::clicked, this, [this] { startMyOwn(); });
}

QFuture<void> ExampleNotice::startMyOwn() {
  // A disabled button takes no clicks, so a second click cannot start another reopen while this
  // one runs.
  start_->setEnabled(false);
  try {
    // Written before the reopen is asked for, because the reopen goes by this flag. A failed write
    // is logged and does not stop the move.
    defaults_.setFlag("exampleLedger", false);
  } catch (const UserDefaultsError& error) {
    // The flag holds for this run; the reopen follows it.
    SystemLog::write(SystemLog::Level::error, CofferStore::kLogCategory,
                     "example switch write failed: " + errorTypeName(error));
  }
  // The continuation captures the button alone, the same object handed to deliverTo, and uses no
  // other member of the notice.
  return deliverTo(start_, store_.reopenAfterExampleChange(),
                   [button = start_] { button->setEnabled(true); });
}

}  // namespace coffer
