/*
 * Shows the current space's name on a button whose menu switches to another space or opens the
 * settings. refresh() brings name, enabled state, dimming and visibility in line with the model;
 * the constructor runs it once, and later changes of the list, the switching state or the
 * environment run it again. Choosing an entry starts an asynchronous switch, and a refusal comes
 * back through setProblem, which holds at most one alert box at a time.
 */
#include "app/shell/space_switcher.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>

#include "app/kit/design_tokens.h"
#include "app/kit/disabled_look.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "app/model/coffer_store.h"
#include "app/model/space_book_model.h"
#include "app/shell/write_failure_alert.h"
#include "app/support/late_answer.h"
#include "app/support/while_alive.h"
#include "platform/user_defaults.h"
#include "services/spaces/space_book.h"

namespace coffer {

namespace {

constexpr double kIndicatorSide = 9;
constexpr int kMinimumHeight = 28;

QString switcherSpaceName(const LedgerSpace& space) {
  return QString::fromStdString(SpaceBook::displayName(space));
}

// The button's face: the name, the menu indicator after it, and the focus
// ring while the button has the keyboard.
class SwitcherFace final : public QWidget {
 public:
  explicit SwitcherFace(kit::KitLabel* name) {
    auto* row = new QHBoxLayout(this);
    // The right margin leaves room for the indicator drawn by paintEvent: 8 at the edge, 9 for the
    // symbol and 6 between it and the name, 23 in all. At a width of 100 the name ends at 77 and
    // the symbol spans 83 to 92.
    row->setContentsMargins(8, 0, 8 + static_cast<int>(kIndicatorSide) + 6, 0);
    row->setSpacing(0);
    row->addWidget(name);
  }

  QSize sizeHint() const override { return atLeastMinimumHeight(QWidget::sizeHint()); }
  QSize minimumSizeHint() const override {
    return atLeastMinimumHeight(QWidget::minimumSizeHint());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const kit::KitAppearance look = kit::appearanceFor(this);
    const QRectF box = rect();
    const QRectF indicator(box.right() - 8 - kIndicatorSide, box.center().y() - kIndicatorSide / 2,
                           kIndicatorSide, kIndicatorSide);
    kit::SymbolCatalog::paint(painter, "chevron.down", indicator,
                              kit::tokenColor(kit::ColorToken::inkSecondary, look));
    // The keyboard focus belongs to the button around the face, so the parent is asked.
    if (parentWidget() != nullptr && parentWidget()->hasFocus()) {
      painter.setPen(QPen(kit::tokenColor(kit::ColorToken::accent, look), 2));
      painter.setBrush(Qt::NoBrush);
      // The pen is 2 wide and centred on the path, so an inset of 1 keeps the whole ring inside
      // the box.
      painter.drawPath(kit::capsuleShape(box.adjusted(1, 1, -1, -1)));
    }
  }

 private:
  static QSize atLeastMinimumHeight(QSize size) {
    return {size.width(), std::max(size.height(), kMinimumHeight)};
  }
};

}  // namespace

SpaceSwitcher::SpaceSwitcher(CofferStore& store, SpaceBookModel& spaces, UserDefaults* defaults,
                             std::function<void()> openSettings, QWidget* parent)
    : QWidget(parent),
      store_(store),
      spaces_(spaces),
      defaults_(defaults),
      openSettings_(std::move(openSettings)) {
  setObjectName(QStringLiteral("spaceSwitcher"));
  name_ = new kit::KitLabel(QString(), kit::TypeRamp::Step::callout, kit::ColorToken::inkSecondary);
  auto* face = new SwitcherFace(name_);
  dimming_ = new QGraphicsOpacityEffect(face);
  face->setGraphicsEffect(dimming_);
  button_ = new kit::PopUpMenuButton([this] { return entries(); }, face, this);
  button_->setToolTip(kit::interfaceText("Change space"));
  button_->setAccessibleDescription(button_->toolTip());
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(button_);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

  connect(&spaces, &SpaceBookModel::listChanged, this, &SpaceSwitcher::refresh);
  connect(&spaces, &SpaceBookModel::switchingChanged, this, &SpaceSwitcher::refresh);
  connect(&store.sessionArea(), &SessionArea::changed, this, [this](SessionChange change) {
    if (change == SessionChange::environment) refresh();
  });
  // The signals tell only of changes, so the first state has to be set here.
  refresh();
}

bool SpaceSwitcher::showsFor(const SpaceList& list,
                             const std::optional<AppEnvironment>& environment) {
  // A single space, no environment yet, or one that is not on disk: each alone hides the switcher.
  return list.spaces().size() >= 2 && environment && environment->isOnDisk;
}

QString SpaceSwitcher::label() const { return name_->text(); }

std::vector<kit::MenuEntry> SpaceSwitcher::entries() {
  const SpaceList list = spaces_.list();
  const Uuid current = list.currentSpace().id;
  std::vector<kit::MenuEntry> entries;
  for (const LedgerSpace& space : list.spaces()) {
    // The mark goes by id, not by the name shown. The action captures its own copy of the space,
    // because the local list is gone when the entry is chosen.
    entries.emplace_back(kit::MenuCommand{switcherSpaceName(space),
                                          space.id == current ? "checkmark" : "",
                                          [this, space] { choose(space); }});
  }
  entries.emplace_back(kit::MenuSeparator{});
  entries.emplace_back(
      kit::MenuCommand{kit::interfaceText("Manage spaces…"), "", [this] { manageSpaces(); }});
  return entries;
}

WriteFailureAlertBox* SpaceSwitcher::alert() const {
  return alert_ && alert_->isVisible() ? alert_.data() : nullptr;
}

void SpaceSwitcher::refresh() {
  const SpaceList list = spaces_.list();
  const QString name = switcherSpaceName(list.currentSpace());
  // The layout is asked to measure again only when the name, and with it the width, changes.
  if (name_->text() != name) {
    name_->setText(name);
    button_->updateGeometry();
    updateGeometry();
  }
  button_->setAccessibleName(name);
  // Must come before the dimming, which reads isEnabled().
  button_->setEnabled(!spaces_.isSwitching());
  dimming_->setOpacity(button_->isEnabled() ? 1.0
                                            : kit::disabledOpacity(kit::kitLabelsIn(*button_),
                                                                   kit::appearanceFor(button_)));
  setVisible(showsFor(list, store_.environment()));
}

// The menu does not wait for the switch.
void SpaceSwitcher::choose(const LedgerSpace& space) {
  // The refusal's sentence, or nothing once the switch is done.
  QFuture<std::optional<std::string>> refusal =
      spaces_.switchTo(space, store_).then([](QFuture<void> done) -> std::optional<std::string> {
        try {
          // The future is already finished when this continuation runs, so the call does not
          // block; it is here to rethrow the failure. OwnerGone is passed over without a sentence,
          // ending in nullopt like a switch that succeeded.
          done.waitForFinished();
        } catch (const OwnerGone&) {
        } catch (const std::exception& error) {
          return SpaceBook::refusalMessage(error);
        } catch (...) {
          return SpaceBook::refusalMessage(std::exception());
        }
        return std::nullopt;
      });
  deliverTo(this, std::move(refusal), [this](std::optional<std::string> problem) {
    if (problem) setProblem(QString::fromStdString(*problem));
  });
}

void SpaceSwitcher::manageSpaces() {
  if (defaults_ != nullptr) {
    try {
      // Written before the window is asked for, since the settings open on the stored pane.
      defaults_->setText("settingsPane", "general");
    } catch (const UserDefaultsError&) {
      // The value stands in memory, which the settings window reads.
    }
  }
  if (openSettings_) openSettings_();
}

void SpaceSwitcher::setProblem(std::optional<QString> problem) {
  problem_ = std::move(problem);
  if (!problem_) {
    if (alert_) {
      // alert_ is cleared first, so alert() is null at once and a new problem gets a new box.
      // deleteLater is needed because this can run inside the box's own finished signal.
      WriteFailureAlertBox* box = alert_.data();
      alert_.clear();
      box->hide();
      box->deleteLater();
    }
    return;
  }
  if (!alert_) {
    alert_ = new WriteFailureAlertBox(window(), "Spaces");
    alert_->setObjectName(QStringLiteral("spacesAlert"));
    // Dismissed in any way, the problem goes.
    connect(alert_.data(), &QDialog::finished, this, [this] { setProblem(std::nullopt); });
  }
  // A second problem while the box is open replaces its sentence; open() returns at once, without
  // a nested event loop.
  alert_->setMessage(*problem_);
  alert_->open();
}

}  // namespace coffer
