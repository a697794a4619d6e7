/*
 * Builds the window where questions are typed or picked, and keeps its widgets in step with the
 * model. A question reaches the model either as the draft, through ask(), or as a ready text,
 * through send(); the model then signals its changes, and the follow methods set the widgets from
 * its state. In the other direction, the field writes each edit to the model's draft. The welcome
 * and the conversation share one place, and which one shows depends on whether there are
 * exchanges. The model and the store are held by reference, so both must outlive the window.
 */
#include "app/assistant/assistant_view.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/assistant/assistant_cards_internal.h"
#include "app/assistant/assistant_header.h"
#include "app/kit/amount_text.h"
#include "app/kit/glass.h"
#include "app/kit/glass_chrome.h"
#include "app/kit/interface_text.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"

namespace coffer {

using namespace assistant_cards;

namespace {

using Step = kit::TypeRamp::Step;
using kit::ColorToken;

constexpr int kFieldLines = 4;

// The accent circle with an upward arrow; drawn at half opacity while there
// is nothing to send.
class SendButton : public QAbstractButton {
 public:
  explicit SendButton(QWidget* parent) : QAbstractButton(parent) {
    setFixedSize(44, 44);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
  }
  // Dimming follows the draft alone, while being enabled also depends on whether the model is
  // thinking, so the two are kept apart.
  void setDimmed(bool dimmed) {
    if (dimmed == dimmed_) return;
    dimmed_ = dimmed;
    update();
  }
  double drawnOpacity() const { return dimmed_ ? 0.5 : 1.0; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(drawnOpacity() * (isDown() ? 0.85 : 1.0));
    const kit::KitAppearance look = kit::appearanceFor(this);
    const QRectF circle = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kit::tokenColor(ColorToken::accent, look));
    painter.drawEllipse(circle);
    QPen pen(kit::tokenColor(ColorToken::onAccent, look), 2.6, Qt::SolidLine, Qt::RoundCap,
             Qt::RoundJoin);
    painter.setPen(pen);
    const QPointF c = circle.center();
    painter.drawLine(QPointF(c.x(), c.y() + 8), QPointF(c.x(), c.y() - 8));
    painter.drawPolyline(QPolygonF{QPointF(c.x() - 6.5, c.y() - 1.5), QPointF(c.x(), c.y() - 8),
                                   QPointF(c.x() + 6.5, c.y() - 1.5)});
    // The circle is inset by 1 and the ring is 2 wide, so its outer edge just reaches the border
    // of the 44-pixel widget without being cut off.
    if (hasFocus()) {
      painter.setBrush(Qt::NoBrush);
      painter.setPen(QPen(kit::tokenColor(ColorToken::ink, look), 2));
      painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
  }

 private:
  bool dimmed_ = true;
};

// The rounded field behind the question.
class FieldShell : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  // Only the rounded shape is painted; the corners outside it keep what lies behind.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 20, 20);
    painter.fillPath(shape, kit::tokenColor(ColorToken::surface3, kit::appearanceFor(this)));
  }
};

// Return sends; Shift+Return breaks the line.
class SubmitFilter : public QObject {
 public:
  // The parent owns the filter, so it lives as long as the field it is installed on. submit runs
  // on every Return, whether or not there is anything to send; that check is left to ask().
  SubmitFilter(QObject* parent, std::function<void()> submit)
      : QObject(parent), submit_(std::move(submit)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
          !(key->modifiers() & Qt::ShiftModifier)) {
        submit_();
        // Returning true keeps the key from the editor, which would otherwise add a line break
        // too.
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> submit_;
};

}  // namespace

std::vector<std::string> AssistantView::welcomeQuestions() {
  return {localizedInAppLanguage("How much did I spend this month?"),
          localizedInAppLanguage("Where do I spend the most?"),
          localizedInAppLanguage("Did I spend more than last month?"),
          localizedInAppLanguage("How much did I save this year?")};
}

// Line breaks count as text here: a space and a tab give false, while a lone line break gives
// true.
bool AssistantView::draftHasText(const std::string& draft) {
  return draft.find_first_not_of(" \t") != std::string::npos;
}

// Builds the widgets first, then connects the signals, then brings in the model's state. The order
// matters: the follow methods use the field, the buttons and the conversation, so none of them may
// run before these exist.
AssistantView::AssistantView(AssistantModel& model, CofferStore& store,
                             AssistantWindowRoutes routes, QWidget* parent)
    : QWidget(parent), model_(model), store_(store), routes_(std::move(routes)) {
  setObjectName(QStringLiteral("AssistantView"));

  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(16, 24, 16, 24);
  column->setSpacing(24);

  welcome_ = new QWidget(content);
  welcome_->setObjectName(QStringLiteral("assistantWelcome"));
  auto* welcomeColumn = cardColumn(welcome_, 16);
  welcomeColumn->setContentsMargins(0, 24, 0, 0);
  auto* heading = new QWidget(welcome_);
  auto* headingLines = cardColumn(heading, 8);
  auto* title = cardLabel(kit::interfaceText("What would you like to know?"), Step::title2,
                          ColorToken::ink, heading, true);
  title->setHeading(true);
  headingLines->addWidget(title);
  headingLines->addWidget(cardLabel(
      kit::interfaceText("Ask in your own words. Your question never leaves this device, and "
                         "every figure is worked out here from your own data."),
      Step::callout, ColorToken::inkSecondary, heading, true));
  welcomeColumn->addWidget(heading);
  auto* examples = new AssistantHelpList(
      welcomeQuestions(), [this](const std::string& question) { send(question); }, welcome_, 0);
  examples_ = examples->buttons();
  welcomeColumn->addWidget(examples);
  column->addWidget(welcome_);
  column->addStretch(1);

  welcomeScroll_ = new QScrollArea;
  welcomeScroll_->setWidgetResizable(true);
  welcomeScroll_->setFrameShape(QFrame::NoFrame);
  welcomeScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  welcomeScroll_->setWidget(content);
  kit::sheetBackground(content);

  // The conversation works on this list, so the list is made first. Wording and actions are handed
  // over as functions, so today's date and the hiding of amounts are read when they are called
  // for, not once here.
  list_ = new AssistantExchangeList(model_, this);
  conversation_ = new AssistantConversation(
      *list_, [this] { return phrasing(); }, [this](const Uuid& id) { return actionsFor(id); });

  // The question bar.
  auto* bar = new kit::FloatingChrome(kit::VerticalEdge::bottom);
  bar->setObjectName(QStringLiteral("assistantQuestionBar"));
  auto* barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(16, 8, 16, 8);
  barRow->setSpacing(8);
  auto* shell = new FieldShell(bar);
  auto* shellRow = new QHBoxLayout(shell);
  shellRow->setContentsMargins(16, 12, 16, 12);
  field_ = new QPlainTextEdit(shell);
  field_->setObjectName(QStringLiteral("assistantQuestionField"));
  field_->setFrameShape(QFrame::NoFrame);
  field_->setFont(kit::TypeRamp::font(Step::body));
  field_->setPlaceholderText(kit::interfaceText("What would you like to know?"));
  field_->setAccessibleName(field_->placeholderText());
  field_->setTabChangesFocus(true);
  field_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  field_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The viewport must stay unfilled, or it would cover the rounded shell painted behind it.
  field_->viewport()->setAutoFillBackground(false);
  field_->setStyleSheet(
      QStringLiteral("QPlainTextEdit { background: transparent; border: none; padding: 0; }"));
  field_->document()->setDocumentMargin(0);
  field_->installEventFilter(new SubmitFilter(field_, [this] { ask(); }));
  shellRow->addWidget(field_);
  barRow->addWidget(shell, 1, Qt::AlignBottom);
  auto* send = new SendButton(bar);
  send->setObjectName(QStringLiteral("assistantSend"));
  send->setAccessibleName(kit::interfaceText("Ask"));
  send->setToolTip(send->accessibleName());
  send_ = send;
  connect(send_, &QAbstractButton::clicked, this, &AssistantView::ask);
  // Aligned to the bottom, the button stays by the last line as the field grows.
  barRow->addWidget(send_, 0, Qt::AlignBottom);

  auto* body = new QWidget;
  auto* bodyColumn = new QVBoxLayout(body);
  bodyColumn->setContentsMargins(0, 0, 0, 0);
  bodyColumn->setSpacing(0);
  bodyColumn->addWidget(welcomeScroll_, 1);
  bodyColumn->addWidget(conversation_, 1);
  bodyColumn->addWidget(bar);

  stack_ = new kit::SheetStack(body, this);
  // The title stands at the bar's centre with the mark, not at its side.
  title_ = new AssistantTitle(kit::interfaceText("Ask Tallyfern"));
  title_->setObjectName(QStringLiteral("assistantTitle"));
  title_->centreIn(stack_->bar());
  done_ = new kit::PillButton(kit::interfaceText("Done"), kit::PillButton::Kind::ink);
  done_->setObjectName(QStringLiteral("assistantDone"));
  connect(done_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  stack_->addToolbarItem(done_, kit::ToolbarPlacement::cancellation);
  clear_ = new SymbolPillButton(kit::interfaceText("New conversation"), "square.and.pencil",
                                kit::PillButton::Kind::glass);
  clear_->setObjectName(QStringLiteral("assistantNewConversation"));
  clear_->setAccessibleName(clear_->text());
  // The button hides with the exchanges: the keyboard goes back to the field.
  connect(clear_, &QAbstractButton::clicked, this, [this] {
    model_.clear();
    field_->setFocus(Qt::OtherFocusReason);
  });
  stack_->addToolbarItem(clear_, kit::ToolbarPlacement::primary);

  kit::setSheetSize(this, kit::SheetSize::managing);
  kit::sheetFrame(this, kMinimumWidth, kMinimumHeight);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);

  connect(&model_, &AssistantModel::exchangesChanged, this, &AssistantView::followExchanges);
  connect(&model_, &AssistantModel::draftChanged, this, &AssistantView::followDraft);
  // Each edit goes to the model's draft before followControls() reads it back to decide on the
  // send button.
  connect(field_, &QPlainTextEdit::textChanged, this, [this] {
    model_.setDraft(field_->toPlainText().toStdString());
    fitField();
    followControls();
  });
  followDraft();
  // The setting and the last id are recorded before the first followExchanges(), so a window
  // reopened on an old conversation is neither reworded at once nor scrolled as if a question had
  // just arrived.
  hidesAmounts_ = kit::hidesAmounts(this);
  if (!model_.exchanges().empty()) lastID_ = model_.exchanges().back().id;
  followExchanges();
  // An empty draft leaves the field unchanged and sends no textChanged, so the height has to be
  // set here as well.
  fitField();
}

// Made anew on each call, so a new day or a change in hiding amounts takes effect the next time a
// row is worded.
AssistantPhrasing AssistantView::phrasing() const {
  return AssistantPhrasing{store_.today(), kit::hidesAmounts(this)};
}

std::vector<AssistantExchangeView*> AssistantView::exchangeViews() const {
  return conversation_->builtViews();
}

double AssistantView::sendOpacity() const {
  // send_ is declared as a plain QAbstractButton because SendButton is known only in this file.
  // The cast holds because the constructor puts nothing else there.
  return static_cast<SendButton*>(send_)->drawnOpacity();
}

bool AssistantView::event(QEvent* event) {
  // Amounts hidden or shown where the view stands: rows are worded again.
  if (event->type() == kit::amountFiguresRefreshEvent()) followExchanges();
  return QWidget::event(event);
}

void AssistantView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A new parent may hide amounts.
  if (event->type() == QEvent::ParentChange) followExchanges();
}

void AssistantView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Later shows leave the focus where the user had it.
  if (shown_) return;
  shown_ = true;
  field_->setFocus(Qt::OtherFocusReason);
}

// Return arrives here without passing the button, so the button's state is tested again: no
// question goes out without text or while the model is thinking. What is asked is the model's
// draft, which the field keeps up to date.
void AssistantView::ask() {
  if (!send_->isEnabled()) return;
  model_.ask(store_);
}

void AssistantView::send(const std::string& question) { model_.send(question, store_); }

// Makes the actions one exchange's view can call, tied to its id. open and go carry their own
// copies of the routes, so they do not need the view to exist any more; choose, take and ask reach
// the model through the view and do nothing once it is gone.
AssistantExchangeActions AssistantView::actionsFor(const Uuid& id) {
  QPointer<AssistantView> self(this);
  return AssistantExchangeActions{.open =
                                      [routes = routes_](const TransactionFilter& filter) {
                                        if (routes.open) routes.open(filter);
                                      },
                                  .choose =
                                      [self, id](const AssistantCandidate& candidate,
                                                 AssistantNameKind kind, const std::string& term) {
                                        if (self)
                                          self->model_.choose(candidate, kind, term, id,
                                                              self->store_);
                                      },
                                  .go =
                                      [routes = routes_](const AssistantLink& link) {
                                        if (routes.go) routes.go(link);
                                      },
                                  .take =
                                      [self, id](const AssistantSuggestion& suggestion) {
                                        if (self) self->model_.take(suggestion, id, self->store_);
                                      },
                                  .ask =
                                      [self](const std::string& question) {
                                        if (self) self->send(question);
                                      }};
}

void AssistantView::followExchanges() {
  // A new parent may hide amounts: every row is worded again.
  const bool hides = kit::hidesAmounts(this);
  // Rewording every row is left out when the setting is unchanged, as this method also runs on
  // each change of the exchanges.
  if (hides != hidesAmounts_) {
    hidesAmounts_ = hides;
    conversation_->rephrase();
  }
  const bool empty = model_.exchanges().empty();
  welcomeScroll_->setVisible(empty);
  conversation_->setVisible(!empty);
  followControls();

  const std::optional<Uuid> last =
      empty ? std::nullopt : std::optional(model_.exchanges().back().id);
  // Only a new last exchange scrolls. With A and B listed, a change inside B leaves the last id
  // and the scroll position alone, while adding C scrolls to C. After clearing, lastID_ is empty,
  // so the next question counts as new.
  if (last != lastID_) {
    lastID_ = last;
    if (last) {
      // The list lays the new row out first.
      QTimer::singleShot(0, this, [this, id = *last] {
        // By the time this runs, another question may have been added or the list cleared, so an
        // outdated id is dropped.
        if (lastID_ == id) conversation_->scrollToRow(list_->rowOf(id));
      });
    }
  }
}

void AssistantView::followDraft() {
  const QString draft = QString::fromStdString(model_.draft());
  // Setting the text only when it differs ends the loop from field to draft and back. It also
  // spares the cursor and the undo history, which setPlainText() resets, while the user types.
  if (field_->toPlainText() != draft) field_->setPlainText(draft);
  followControls();
}

void AssistantView::followControls() {
  const bool thinking = model_.isThinking();
  const bool hasText = draftHasText(model_.draft());
  // With text in the draft while the model thinks, the button is disabled but not dimmed.
  send_->setEnabled(hasText && !thinking);
  static_cast<SendButton*>(send_)->setDimmed(!hasText);
  clear_->setVisible(!model_.exchanges().empty());
  clear_->setEnabled(!thinking);
}

void AssistantView::fitField() {
  // One to four lines, then it scrolls.
  const int lines = static_cast<int>(field_->document()->documentLayout()->documentSize().height());
  const int shown = std::clamp(lines, 1, kFieldLines);
  const QMargins margins = field_->contentsMargins();
  // With no margins or frame and a line spacing of 20, a text of six lines is held to four: 4 × 20
  // + 8 gives 88 pixels, and the scroll bar is allowed.
  const int height = shown * field_->fontMetrics().lineSpacing() + margins.top() +
                     margins.bottom() + 2 * field_->frameWidth() + 8;
  field_->setFixedHeight(height);
  field_->setVerticalScrollBarPolicy(lines > kFieldLines ? Qt::ScrollBarAsNeeded
                                                         : Qt::ScrollBarAlwaysOff);
}

}  // namespace coffer
