/*
 * Shows a list of question and answer exchanges, with real widgets for the rows near the visible
 * area and a plainly painted question for the rest. Scrolling, resizing and geometry updates lead
 * to one placing pass, which builds the rows that came near, drops those that went far and asks
 * for a new layout where a measured height differs from the laid out one. That layout updates the
 * geometries, which restores the scroll anchor and places again, so heights settle over a few
 * passes. Records are keyed by exchange id, not row number, so they survive rows moving. Heights
 * come from measured widgets, or from an average until a row has been built.
 */
#include "app/assistant/assistant_conversation.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <unordered_set>

#include "app/kit/figure_roll.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/scale_effect.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"

namespace coffer {

namespace {

using kit::ColorToken;

// The question bubble of the exchange view, drawn for a row not yet built.
void paintQuestion(QPainter& painter, const QRect& row, const QString& question,
                   kit::KitAppearance look) {
  // The bubble starts at least 48 pixels in from the left and hugs the right edge. With an area
  // 400 wide, text wraps at 368; text measuring 100 by 20 gives a bubble of 132 by 44.
  const QRect area = row.marginsRemoved(AssistantConversation::kRowPadding).adjusted(48, 0, 0, 0);
  const QFont font = kit::TypeRamp::font(kit::TypeRamp::Step::body);
  const QFontMetrics metrics(font);
  // The height of 1 << 20 leaves the wrapped text practically unbounded while measuring, and the
  // width stays at least 1 in a very narrow window.
  const QRect text = metrics.boundingRect(QRect(0, 0, std::max(1, area.width() - 32), 1 << 20),
                                          Qt::TextWordWrap, question);
  // QRect::right() is left plus width minus 1, so the + 1 makes the bubble end exactly on the
  // area's right edge.
  const QRect bubble(area.right() - text.width() - 32 + 1, area.top(), text.width() + 32,
                     text.height() + 24);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(bubble), 20, 20);
  painter.fillPath(shape, kit::tokenColor(ColorToken::accentWash, look));
  painter.setFont(font);
  painter.setPen(kit::tokenColor(ColorToken::ink, look));
  painter.drawText(bubble.adjusted(16, 12, -16, -12), Qt::TextWordWrap | Qt::AlignLeading,
                   question);
}

}  // namespace

AssistantExchangeDelegate::AssistantExchangeDelegate(AssistantConversation& conversation)
    : QStyledItemDelegate(&conversation), conversation_(conversation) {}

QSize AssistantExchangeDelegate::sizeHint(const QStyleOptionViewItem&,
                                          const QModelIndex& index) const {
  return {conversation_.viewport()->width(), conversation_.rowHeight(index.row())};
}

void AssistantExchangeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
  // A built row draws itself on a translucent holder, so a bubble painted here would show through
  // it.
  if (conversation_.indexWidget(index) != nullptr) return;
  painter->save();
  paintQuestion(*painter, option.rect, index.data().toString(), kit::appearanceFor(option.widget));
  painter->restore();
}

AssistantConversation::AssistantConversation(AssistantExchangeList& list, Phrasing phrasing,
                                             Actions actions, QWidget* parent)
    : QListView(parent),
      list_(list),
      phrasing_(std::move(phrasing)),
      actions_(std::move(actions)),
      delegate_(*this) {
  setObjectName(QStringLiteral("assistantConversation"));
  setAccessibleName(kit::interfaceText("Conversation"));
  setModel(&list_);
  setItemDelegate(&delegate_);
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setFocusPolicy(Qt::NoFocus);
  setFrameShape(QFrame::NoFrame);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setUniformItemSizes(false);
  setLayoutMode(QListView::SinglePass);
  setResizeMode(QListView::Adjust);
  setContentsMargins(0, 0, 0, 0);
  setViewportMargins(0, 12, 0, 12);
  kit::sheetBackground(this);
  viewport()->setAutoFillBackground(false);
  verticalScrollBar()->setSingleStep(24);

  scrolling_.setEasingCurve(QEasingCurve::OutCubic);
  // The target is looked up at each step: rows measured on the way move it.
  connect(&scrolling_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    // The target is kept as an id, so rows added or removed during the motion don't redirect it.
    // If the exchange is gone, the step does nothing.
    const int row = scrollTarget_ ? list_.rowOf(*scrollTarget_) : -1;
    if (row < 0) return;
    QScrollBar* bar = verticalScrollBar();
    // A row near the end can't reach the top of the view. Capping the target at the bar's maximum
    // keeps the motion easing to its end instead of hitting the limit early.
    const int target = std::min(rowTop(row), bar->maximum());
    // The value is the eased progress from 0 to 1: from 100 towards 500, a value of 0.5 sets the
    // bar to 300.
    bar->setValue(scrollStart_ + static_cast<int>((target - scrollStart_) * value.toDouble()));
  });
  // This clock times the entering fades across rebuilds of a row.
  clock_.start();
  connect(qApp, &QApplication::focusChanged, this,
          [this](QWidget*, QWidget* now) { keepFocusShown(now); });
}

int AssistantConversation::rowWidth() const {
  // Measured as if the scroll bar were shown, so that its coming or going
  // does not measure every row again.
  const QScrollBar* bar = verticalScrollBar();
  // If a hidden bar would take 14 pixels, a viewport of 400 counts as 386, the same width it has
  // once the bar is shown.
  const int spare = bar->isVisibleTo(this) ? 0 : bar->sizeHint().width();
  return std::max(1, viewport()->width() - spare);
}

namespace {

// The short timing curve of reduced motion.
QEasingCurve reducedScrollCurve() {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(0.2, 0), QPointF(0, 1), QPointF(1, 1));
  return curve;
}

}  // namespace

QWidget* AssistantConversation::build(int row, const AssistantPhrasing& words,
                                      AssistantExchangeView** view) const {
  // The row must exist, as the exchange is used without a null check.
  const AssistantModel::Exchange* exchange = list_.exchange(list_.index(row));
  auto* holder = new QWidget(viewport());
  holder->setObjectName(QStringLiteral("assistantExchangeRow"));
  holder->setAttribute(Qt::WA_TranslucentBackground);
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(kRowPadding);
  auto* built = new AssistantExchangeView(*exchange, words, actions_(exchange->id),
                                          kit::currentLook().reduceMotion, holder);
  column->addWidget(built);
  const bool reduce = kit::currentLook().reduceMotion;
  // A figure remembered when the row was last dropped rolls from its old text to the new one. The
  // memory is erased even if the new view has no figure, so it serves one rebuild at most.
  if (const auto shown = shownFigures_.find(exchange->id); shown != shownFigures_.end()) {
    if (AssistantAnswerCard* card = built->answerCard(); card && !card->figureLines().empty()) {
      kit::rollFigure(*card->figureLines().front(), shown->second, reduce);
    }
    shownFigures_.erase(shown);
  }
  // An exchange entering the list fades in while growing (only fades under
  // reduced motion); built again on the way, it carries on.
  if (auto entering = entering_.find(exchange->id); entering != entering_.end()) {
    // The fade starts at the first build, not at insertion, so a row added far from the view still
    // fades in when it comes near. Started at 1000 and rebuilt at 1120, it resumes 120
    // milliseconds in.
    if (!entering->second) entering->second = clock_.elapsed();
    const auto elapsed = static_cast<int>(clock_.elapsed() - *entering->second);
    if (elapsed >= kit::materializeMilliseconds(reduce)) {
      entering_.erase(entering);
    } else {
      kit::materialize(*holder, reduce, elapsed);
    }
  }
  if (view != nullptr) *view = built;
  return holder;
}

std::optional<int> AssistantConversation::measured(int row) const {
  const Uuid& id = list_.exchangeID(row);
  const bool hides = phrasing_().hidesAmounts;
  // Revision, hidden amounts and width are part of the key because each can change the height. A
  // change in one misses the cache rather than returning an old measure.
  const MeasureKey key{id, list_.revision(row), hides, rowWidth()};
  if (auto found = heights_.find(key); found != heights_.end()) return found->second;
  auto shown = built_.find(id);
  // A widget built for another revision or amount setting would give a wrong height, so such a row
  // counts as unmeasured.
  if (shown == built_.end() || !shown->second.holder ||
      shown->second.revision != list_.revision(row) || shown->second.hidesAmounts != hides) {
    return std::nullopt;
  }
  QWidget* holder = shown->second.holder;
  const int height = holder->hasHeightForWidth() ? holder->heightForWidth(rowWidth())
                                                 : holder->sizeHint().height();
  // The cache is emptied once it grows past 4096 entries. The sum and count are kept, so the
  // average still covers the earlier measures.
  if (heights_.size() > 4096) heights_.clear();
  heights_.emplace(key, height);
  measuredSum_ += height;
  ++measuredCount_;
  return height;
}

int AssistantConversation::rowHeight(int row) const {
  if (row < 0 || row >= list_.rowCount()) return 0;
  if (const std::optional<int> height = measured(row)) return *height;
  // Not built at this width: as tall as the rows measured, on average.
  constexpr int kGuess = 320;
  // Measures of 200, 300 and 400 make an unbuilt row 300 tall. The closer this guess, the less the
  // layout shifts when the row is built.
  return measuredCount_ == 0 ? kGuess : static_cast<int>(measuredSum_ / measuredCount_);
}

// Binary search for the first row whose bottom is at or below y, in viewport coordinates. With
// rows 100 tall starting at 0, y = 150 gives row 1, as row 0 ends at 99. Returns the row count
// when no row reaches that far, so callers must check or clamp.
int AssistantConversation::firstRowReaching(int y) const {
  // Rows run top to bottom.
  int low = 0;
  int high = list_.rowCount();
  while (low < high) {
    const int middle = (low + high) / 2;
    if (visualRect(list_.index(middle)).bottom() < y) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

int AssistantConversation::rowTop(int row) const {
  // visualRect is relative to the viewport; adding the scroll value gives a position that doesn't
  // change while scrolling.
  return verticalScrollBar()->value() + visualRect(list_.index(row)).top();
}

std::vector<AssistantExchangeView*> AssistantConversation::builtViews() {
  // Rows built may change the layout, which may bring more rows near.
  for (int round = 0; round < 4; ++round) {
    // Placing only requests a new layout, so the next round carries it out before placing again.
    // Four rounds bound the work if heights keep changing.
    executeDelayedItemsLayout();
    place();
  }
  std::vector<AssistantExchangeView*> views;
  for (int row = 0; row < list_.rowCount(); ++row) {
    auto found = built_.find(list_.exchangeID(row));
    if (found != built_.end() && found->second.holder) views.push_back(found->second.view);
  }
  return views;
}

AssistantExchangeView* AssistantConversation::viewOf(int row) {
  if (row < 0 || row >= list_.rowCount()) return nullptr;
  for (int round = 0; round < 4; ++round) {
    executeDelayedItemsLayout();
    // Scrolled again in each round, since rows measured above this one move it.
    scrollTo(list_.index(row), QAbstractItemView::PositionAtTop);
    place();
  }
  auto found = built_.find(list_.exchangeID(row));
  return found != built_.end() && found->second.holder ? found->second.view : nullptr;
}

void AssistantConversation::rephrase() {
  // The ids are copied first because drop() erases from the map being walked.
  std::vector<Uuid> ids;
  for (const auto& [id, built] : built_) ids.push_back(id);
  for (const Uuid& id : ids) drop(id);
  // The layout requested here leads back to place(), which builds the nearby rows with the new
  // phrasing.
  scheduleDelayedItemsLayout();
}

void AssistantConversation::scrollToRow(int row) {
  if (row < 0 || row >= list_.rowCount()) return;
  // Pending layout is carried out first, so the start position read below belongs to settled rows.
  executeDelayedItemsLayout();
  scrolling_.stop();
  scrollTarget_ = list_.exchangeID(row);
  scrollStart_ = verticalScrollBar()->value();
  // A waiting anchor would pull the view back to the old top row against this motion.
  anchor_.reset();
  const bool reduce = kit::currentLook().reduceMotion;
  scrolling_.setDuration(reduce ? 180 : 420);
  scrolling_.setEasingCurve(reduce ? reducedScrollCurve() : QEasingCurve(QEasingCurve::OutCubic));
  scrolling_.setStartValue(0.0);
  scrolling_.setEndValue(1.0);
  scrolling_.start();
}

void AssistantConversation::scrollContentsBy(int dx, int dy) {
  QListView::scrollContentsBy(dx, dy);
  place();
}

void AssistantConversation::resizeEvent(QResizeEvent* event) {
  QListView::resizeEvent(event);
  place();
}

void AssistantConversation::updateGeometries() {
  QListView::updateGeometries();
  // Set again after the base call, which may choose its own step from the row sizes.
  verticalScrollBar()->setSingleStep(24);
  if (anchor_) {
    // Copied and cleared before the bar moves: moving it scrolls, which places rows and may set a
    // new anchor that must not be lost.
    const auto [id, offset] = *anchor_;
    anchor_.reset();
    if (const int row = list_.rowOf(id); row >= 0 && !isScrolling()) {
      QScrollBar* bar = verticalScrollBar();
      // If the anchored row's top was at -40 and the new layout puts it at 60, the bar moves on by
      // 100 and the row is back at -40.
      bar->setValue(bar->value() + visualRect(list_.index(row)).top() - offset);
    }
  }
  place();
}

void AssistantConversation::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                        const QList<int>& roles) {
  QListView::dataChanged(topLeft, bottomRight, roles);
  for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
    auto found = built_.find(list_.exchangeID(row));
    // A row already built at its present revision keeps its height; the others are asked for their
    // size again.
    if (found == built_.end() || found->second.revision != list_.revision(row)) {
      emit delegate_.sizeHintChanged(list_.index(row));
    }
  }
}

void AssistantConversation::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
  // Done before the base call, while the list can still turn these row numbers into ids.
  for (int row = start; row <= end; ++row) {
    const Uuid id = list_.exchangeID(row);
    drop(id);
    // Must follow drop(), which may just have stored a figure for this id.
    shownFigures_.erase(id);
    entering_.erase(id);
  }
  QListView::rowsAboutToBeRemoved(parent, start, end);
}

void AssistantConversation::rowsInserted(const QModelIndex& parent, int start, int end) {
  QListView::rowsInserted(parent, start, end);
  if (parent.isValid()) return;
  // An empty start time marks a row whose fade is due but hasn't begun; build() fills it in.
  for (int row = start; row <= end; ++row) entering_.emplace(list_.exchangeID(row), std::nullopt);
}

void AssistantConversation::drop(const Uuid& id) {
  auto found = built_.find(id);
  if (found == built_.end()) return;
  if (found->second.holder && found->second.view != nullptr) {
    if (AssistantAnswerCard* card = found->second.view->answerCard();
        card && !card->figureLines().empty()) {
      // Read before the widget is destroyed, so that a rebuilt card can roll on from the figure
      // last shown.
      shownFigures_[id] = card->figureLines().front()->text();
    }
  }
  // The holder is copied out before its record is erased. As a guarded pointer it turns null if
  // the widget is destroyed elsewhere, and the deletion below then does nothing.
  QPointer<QWidget> holder = found->second.holder;
  built_.erase(found);
  if (!holder) return;
  // An entering row's growth can run ahead of the clock (its timer makes up a
  // stalled frame at once): built again, the row goes on from where it was.
  if (auto entering = entering_.find(id); entering != entering_.end() && entering->second) {
    if (const auto* growth =
            holder->findChild<QVariantAnimation*>(QString(), Qt::FindDirectChildrenOnly)) {
      *entering->second = std::min(*entering->second, clock_.elapsed() - growth->currentTime());
    }
  }
  // The view lets go of the widget before it is deleted. The comparison keeps a different widget
  // set on the same row from being removed.
  if (const int row = list_.rowOf(id); row >= 0 && indexWidget(list_.index(row)) == holder) {
    setIndexWidget(list_.index(row), nullptr);
  }
  delete holder.data();
}

void AssistantConversation::place() {
  // Building and setting widgets can cause events that call place() again; the flag turns those
  // calls back. An emptied list still has its leftover records dropped.
  if (placing_ || list_.rowCount() == 0) {
    if (list_.rowCount() == 0) {
      std::vector<Uuid> ids;
      for (const auto& [id, built] : built_) ids.push_back(id);
      for (const Uuid& id : ids) drop(id);
    }
    return;
  }
  placing_ = true;
  // Rows within half a viewport above or below are built ahead: a height of 600 covers -300 to
  // 899, so a short scroll meets finished rows.
  const int reach = std::max(viewport()->height() / 2, 1);
  const QRect area = viewport()->rect().adjusted(0, -reach, 0, reach);
  const AssistantPhrasing words = phrasing_();

  const int low = firstRowReaching(area.top());
  std::unordered_set<Uuid> wanted;
  bool builtAny = false;
  for (int row = low; row < list_.rowCount(); ++row) {
    const QModelIndex index = list_.index(row);
    const QRect rect = visualRect(index);
    if (!rect.isValid() || rect.top() > area.bottom()) break;
    const Uuid& id = list_.exchangeID(row);
    wanted.insert(id);
    auto found = built_.find(id);
    if (found != built_.end() && found->second.holder &&
        found->second.revision == list_.revision(row) &&
        found->second.hidesAmounts == words.hidesAmounts)
      continue;
    // A stale record must go first, since emplace would keep it, and dropping it also hands its
    // figure and fade over to the new build.
    drop(id);
    Built entry;
    entry.holder = build(row, words, &entry.view);
    entry.revision = list_.revision(row);
    entry.hidesAmounts = words.hidesAmounts;
    built_.emplace(id, entry);
    // The view now owns the holder and keeps it over the row's rectangle.
    setIndexWidget(index, entry.holder);
    builtAny = true;
  }

  // Rows gone from the area go, but the one holding the focus stays.
  QWidget* focused = QApplication::focusWidget();
  // Gathered first and dropped afterwards, as drop() erases from the map this loop walks.
  std::vector<Uuid> gone;
  for (const auto& [id, built] : built_) {
    if (wanted.contains(id)) continue;
    if (built.holder && focused != nullptr && built.holder->isAncestorOf(focused)) continue;
    gone.push_back(id);
  }
  for (const Uuid& id : gone) drop(id);

  // Rows whose measure differs from the height they were laid out at are
  // laid out again, the row at the top of the screen kept in its place.
  for (int row = low; row < list_.rowCount(); ++row) {
    const QModelIndex index = list_.index(row);
    const QRect rect = visualRect(index);
    if (!rect.isValid() || rect.top() > area.bottom()) break;
    const std::optional<int> height = measured(row);
    if (!height || *height == rect.height()) continue;
    if (!anchor_) {
      // firstRowReaching() may return the row count, so it is clamped to the last row. The first
      // differing row sets the anchor, and it stays until updateGeometries() uses it.
      const int top = std::min(firstRowReaching(0), list_.rowCount() - 1);
      anchor_ = std::pair{list_.exchangeID(top), visualRect(list_.index(top)).top()};
    }
    emit delegate_.sizeHintChanged(index);
  }

  if (builtAny) {
    // Tab walks the built rows in the conversation's order.
    QWidget* previous = nullptr;
    // Each newly built widget joins the end of the tab chain, so after any build the whole chain
    // is linked again from the top row down.
    for (int row = 0; row < list_.rowCount(); ++row) {
      auto found = built_.find(list_.exchangeID(row));
      if (found == built_.end() || !found->second.holder) continue;
      for (QWidget* child : found->second.holder->findChildren<QWidget*>()) {
        if (!(child->focusPolicy() & Qt::TabFocus)) continue;
        if (previous != nullptr) QWidget::setTabOrder(previous, child);
        previous = child;
      }
    }
  }
  placing_ = false;
}

void AssistantConversation::keepFocusShown(QWidget* focused) {
  // Focus changes arrive from the whole application; those outside this viewport are ignored.
  if (focused == nullptr || !viewport()->isAncestorOf(focused)) return;
  const QRect shown(focused->mapTo(viewport(), QPoint(0, 0)), focused->size());
  const QRect view = viewport()->rect();
  QScrollBar* bar = verticalScrollBar();
  if (shown.top() < view.top()) {
    bar->setValue(bar->value() + shown.top() - view.top());
  } else if (shown.bottom() > view.bottom()) {
    // Scrolls just far enough to show the bottom, but never pushes the top out of view. In a view
    // 600 high, a widget from 500 to 699 moves by 100, while a taller one from 50 to 799 moves by
    // 50 and shows its top.
    bar->setValue(bar->value() + std::min(shown.bottom() - view.bottom(), shown.top()));
  }
}

}  // namespace coffer
