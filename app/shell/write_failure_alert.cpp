/*
 * Shows the app model's failed write in a dialog over the window or sheet the router picks. A
 * window gets one WriteFailureAlert; a sheet gets one too, plus a SheetFailureAlert that keeps its
 * id in the store's alertHosts while it is shown. Changes to the failure, the hosts, the focus or
 * the application state go through scheduleUpdate to update, which asks AlertRouter::presents and
 * then opens, refreshes or hides the box. Closing the box clears the failure in the store, whereas
 * hiding it from update keeps it.
 */
#include "app/shell/write_failure_alert.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/model/coffer_store.h"

namespace coffer {

namespace {

// Registers a sheet's host in the app model while the sheet is on screen.
class SheetFailureAlert final : public QObject {
 public:
  SheetFailureAlert(CofferStore& store, QWidget* sheet, const Uuid& id)
      : QObject(sheet), store_(&store), id_(id) {
    sheet->installEventFilter(this);
    // A sheet that is already up has had its Show event, so it is registered here.
    if (sheet->isVisible()) appear();
  }
  // As a child of the sheet this goes with it, so a sheet deleted while shown does not leave its
  // id in alertHosts.
  ~SheetFailureAlert() override { disappear(); }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // A window the desktop minimises is still open.
    if (event->spontaneous()) return false;
    if (event->type() == QEvent::Show) appear();
    if (event->type() == QEvent::Hide) disappear();
    return false;
  }

 private:
  void appear() {
    // onScreen_ pairs the calls: a repeated Show does not register the id twice, and a Hide
    // without a Show removes nothing.
    if (!store_ || onScreen_) return;
    onScreen_ = true;
    store_->writesArea().setAlertHosts(AlertRouter::appeared(store_->alertHosts(), id_));
  }
  void disappear() {
    if (!store_ || !onScreen_) return;
    onScreen_ = false;
    store_->writesArea().setAlertHosts(AlertRouter::disappeared(store_->alertHosts(), id_));
  }

  QPointer<CofferStore> store_;
  Uuid id_;
  bool onScreen_ = false;
};

// The widget property through which alertOf finds the alert again; a later alert on the same
// widget takes the place of the earlier one.
constexpr const char* kAlertProperty = "writeFailureAlert";

}  // namespace

WriteFailureAlertBox::WriteFailureAlertBox(QWidget* over, std::string_view titleKey)
    : kit::AlertBox(over) {
  setObjectName(QStringLiteral("writeFailureAlert"));
  setWindowTitle(kit::interfaceText(titleKey));
  QVBoxLayout* column = this->column();
  title_ =
      new kit::KitLabel(windowTitle(), kit::TypeRamp::Step::title3, kit::ColorToken::ink, this);
  title_->setHeading(true);
  message_ =
      new kit::KitLabel(QString(), kit::TypeRamp::Step::body, kit::ColorToken::inkSecondary, this);
  // Keeps characters such as < in a failure's text from being read as markup.
  message_->setTextFormat(Qt::PlainText);
  message_->setWordWrap(true);
  message_->setMinimumWidth(280);
  ok_ = new kit::PillButton(kit::interfaceText("OK"), kit::PillButton::Kind::ink, this);
  ok_->setAccessibleName(ok_->text());
  // The button takes the same way out as Escape, so both end in finished, where the failure is
  // cleared.
  connect(ok_, &QAbstractButton::clicked, this, &QDialog::reject);
  column->addWidget(title_);
  column->addWidget(message_);
  column->addSpacing(12);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  column->addLayout(buttons);
}

QString WriteFailureAlertBox::title() const { return title_->text(); }
QString WriteFailureAlertBox::message() const { return message_->text(); }
void WriteFailureAlertBox::setMessage(const QString& message) { message_->setText(message); }

WriteFailureAlert::WriteFailureAlert(CofferStore& store, QWidget* over, std::optional<Uuid> host)
    : QObject(over), store_(&store), over_(over), host_(host) {
  // Stored as QObject*, the type alertOf asks the variant for before it casts back.
  over->setProperty(kAlertProperty, QVariant::fromValue(static_cast<QObject*>(this)));
  connect(&store.writesArea(), &WritesArea::changed, this, [this](WritesChange change) {
    if (change == WritesChange::writeFailure || change == WritesChange::alertHosts)
      scheduleUpdate();
  });
  connect(qApp, &QGuiApplication::focusWindowChanged, this, &WriteFailureAlert::scheduleUpdate);
  connect(qApp, &QGuiApplication::applicationStateChanged, this,
          &WriteFailureAlert::scheduleUpdate);
  scheduleUpdate();
}

bool WriteFailureAlert::isPresented() const { return box_ && box_->isVisible(); }

// Frontmost: the active window is this one, or one of its own (its sheets,
// its alert) by way of their parents.
WindowActivity WriteFailureAlert::activity() const {
  const QWidget* window = over_->window();
  if (!window->isVisible()) return WindowActivity::inactive;
  for (const QWidget* at = QApplication::activeWindow(); at != nullptr; at = at->parentWidget()) {
    if (at->window() == window) return WindowActivity::key;
  }
  return WindowActivity::inactive;
}

void WriteFailureAlert::scheduleUpdate() {
  // Several signals in one turn lead to one update, run after they have been delivered, when the
  // focus change that caused them is over.
  if (scheduled_) return;
  scheduled_ = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared first, so that a change made during update can schedule another turn.
    scheduled_ = false;
    update();
  });
}

void WriteFailureAlert::update() {
  if (!store_) return;
  const auto& failure = store_->writeFailure();
  const bool shows =
      AlertRouter::presents(store_->alertHosts(), failure.has_value(), host_, activity());
  if (!shows) {
    if (isPresented()) {
      // While this is set the finished handler returns early, so withdrawing the box leaves the
      // failure for another host or a later moment.
      withdrawing_ = true;
      box_->hide();
      withdrawing_ = false;
    }
    return;
  }
  if (!box_) {
    // The window owns the box. box_ is a QPointer, so if the box is deleted the next update that
    // shows the failure builds a new one.
    box_ = new WriteFailureAlertBox(over_->window());
    connect(box_, &QDialog::finished, this, [this] {
      if (withdrawing_ || !store_) return;
      store_->writesArea().setWriteFailure(std::nullopt);
      // The front goes back to what showed it.
      over_->window()->activateWindow();
    });
  }
  // Set even while the box is open, so a second failure replaces the sentence in place.
  box_->setMessage(QString::fromStdString(failure.value_or(std::string())));
  if (!box_->isVisible()) box_->open();
}

WriteFailureAlerts::WriteFailureAlerts(CofferStore& store, kit::FeedbackSink& feedback,
                                       QObject* parent)
    : kit::SheetAlerts(parent), store_(store), feedback_(feedback) {}

WriteFailureAlert* WriteFailureAlerts::attachWindow(QWidget* window) {
  kit::setSheetAlerts(window, this);
  auto* alert = new WriteFailureAlert(store_, window, std::nullopt);
  // Starts from the present state and fires on false to true: from no failure to "a" it plays,
  // from "a" to "b" it does not. The connected lambda shares ownership, which keeps the last state
  // between changes.
  auto trigger = std::make_shared<kit::FeedbackTrigger<bool>>(
      feedback_, kit::FeedbackKind::error, store_.writeFailure().has_value(),
      [](const bool& was, const bool& is) { return !was && is; });
  connect(&store_.writesArea(), &WritesArea::changed, alert, [this, trigger](WritesChange change) {
    if (change == WritesChange::writeFailure) trigger->update(store_.writeFailure().has_value());
  });
  return alert;
}

void WriteFailureAlerts::attach(kit::SheetHost& sheet) {
  // Both objects need the same id: one registers it in alertHosts, the other names it to the
  // router as its host. The sheet owns both.
  const Uuid id = Uuid::random();
  new SheetFailureAlert(store_, &sheet, id);
  new WriteFailureAlert(store_, &sheet, id);
}

WriteFailureAlert* WriteFailureAlerts::alertOf(const QWidget* over) {
  // A widget without the property yields a null pointer, which qobject_cast passes through.
  return over ? qobject_cast<WriteFailureAlert*>(over->property(kAlertProperty).value<QObject*>())
              : nullptr;
}

}  // namespace coffer
