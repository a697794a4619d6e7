/*
 * Lays out the head of the transactions ledger in two rows, the title with its figures above and
 * two groups of controls below, and draws the small widgets they are made of. The chosen account,
 * dates, filter, search text and order live outside the widgets, behind the bindings in `inputs_`.
 * A control writes its new value through its binding, then the view is brought level by reading
 * the binding again. Changes made elsewhere show after `refresh()`, while figures, accounts and
 * the two account actions come in through their setters. `showTexts()` puts the words in the
 * current language and ends in `showFigures()`, and `followChips()` must run whenever the chips
 * change, as it also rebuilds the tab order.
 */
#include "app/ledger/ledger_header.h"

#include <unicode/unistr.h>

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/kit/amount_text.h"
#include "app/kit/disabled_look.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "app/kit/unconvertible_notice.h"
#include "app/ledger/ledger_filter_chips.h"
#include "app/model/coffer_store.h"
#include "app/model/display_labels.h"
#include "app/navigation/navigator.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"

namespace coffer {

namespace {

QString headerQText(const std::string& text) { return QString::fromStdString(text); }

// The ring every control of the header draws while it has the focus.
void paintFocusRing(QPainter& painter, const QRectF& box, const QWidget* widget) {
  painter.setPen(QPen(kit::tokenColor(kit::ColorToken::accent, kit::appearanceFor(widget)), 2));
  painter.setBrush(Qt::NoBrush);
  // A pen 2 wide runs half to either side of its path, so the inset of 1 keeps the ring inside the
  // widget: in a box 28 high the path runs from 1 to 27 and the stroke covers 0 to 28.
  painter.drawPath(kit::capsuleShape(box.adjusted(1, 1, -1, -1)));
}

// Return and Enter press a button as Space does.
class KeyPressButton : public QAbstractButton {
 public:
  using QAbstractButton::QAbstractButton;

 protected:
  // `click()` sends the same `clicked` signal as the mouse, so what is connected to a button needs
  // no key handling of its own. Other keys, Space among them, go on to the base class.
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      click();
      return;
    }
    QAbstractButton::keyPressEvent(event);
  }
};

// One segment of the period capsule: its text in `callout` medium, 12
// points either side, at least 28 high; drawn chosen on a capsule of the
// accent with the text on it.
class PeriodSegment final : public KeyPressButton {
 public:
  explicit PeriodSegment(QWidget* parent) : KeyPressButton(parent) {
    QFont font = kit::TypeRamp::font(kit::TypeRamp::Step::callout);
    font.setWeight(QFont::Medium);
    setFont(font);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Fixed both ways, so that a layout with room to spare does not stretch the segment past its
    // text and padding.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }

  // Kept apart from Qt's checked state because the last segment is not checkable yet can be
  // highlighted. `PeriodSegments::refresh()` sets it and asks for the repaint; setting it alone
  // draws nothing.
  bool looksChosen = false;

  static constexpr int kSidePadding = 12;
  static constexpr int kMinimumHeight = 28;

  // A text 40 wide gives 12 + 40 + 12 = 64. The height is 28 unless the font is taller, so a large
  // font grows the capsule instead of being cut.
  QSize sizeHint() const override {
    const QFontMetrics metrics(font());
    return {2 * kSidePadding + metrics.horizontalAdvance(text()),
            std::max(kMinimumHeight, metrics.height())};
  }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const kit::KitAppearance look = kit::appearanceFor(this);
    const QRectF box = rect();
    if (looksChosen)
      painter.fillPath(kit::capsuleShape(box), kit::tokenColor(kit::ColorToken::accent, look));
    painter.setPen(
        kit::tokenColor(looksChosen ? kit::ColorToken::onAccent : kit::ColorToken::ink, look));
    painter.setFont(font());
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text());
    if (hasFocus()) paintFocusRing(painter, box, this);
  }
};

// The clear button of the search field: "xmark.circle.fill" in the tertiary
// ink.
class ClearButton final : public KeyPressButton {
 public:
  explicit ClearButton(QWidget* parent) : KeyPressButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::ArrowCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  static constexpr int kSide = 16;
  QSize sizeHint() const override { return {kSide, kSide}; }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const kit::KitAppearance look = kit::appearanceFor(this);
    // The symbol is inset by 1 on each side, which leaves 14 of the 16 points and room around it
    // for the focus ring.
    kit::SymbolCatalog::paint(painter, "xmark.circle.fill", QRectF(rect()).adjusted(1, 1, -1, -1),
                              kit::tokenColor(kit::ColorToken::inkTertiary, look));
    if (hasFocus()) {
      painter.setPen(QPen(kit::tokenColor(kit::ColorToken::accent, look), 1.5));
      painter.setBrush(Qt::NoBrush);
      // Half the pen's width of 1.5 is 0.75, so this inset holds the whole stroke inside the
      // button.
      painter.drawEllipse(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75));
    }
  }
};

// The label of the order menu: a glass pill with the text and the menu's
// chevron, ringed while the menu button has the focus.
class PillMenuLabel final : public QWidget {
 public:
  explicit PillMenuLabel(QWidget* parent = nullptr) : QWidget(parent) {
    setFont(kit::TypeRamp::font(kit::TypeRamp::Step::bodyStrong));
  }
  // The width depends on the text, so the layout has to be told as well as the painter. The menu
  // button around this label is told separately, in `LedgerHeader::showTexts()`.
  void setText(const QString& text) {
    text_ = text;
    updateGeometry();
    update();
  }
  const QString& text() const noexcept { return text_; }

  static constexpr int kSidePadding = 12;
  static constexpr int kSpacing = 8;
  static constexpr int kHeight = 32;

  // From left to right: padding, text, gap, chevron, padding. A text 100 wide needs 24 + 100 + 8 =
  // 132 plus the side of the chevron. `paintEvent()` places its parts by the same constants, so
  // the two must change together.
  QSize sizeHint() const override {
    const QFontMetrics metrics(font());
    return {2 * kSidePadding + metrics.horizontalAdvance(text_) + kSpacing +
                static_cast<int>(kit::kMenuChevronSide),
            std::max(kHeight, metrics.height())};
  }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const kit::KitAppearance look = kit::appearanceFor(this);
    const QRectF box = rect();
    painter.fillPath(kit::capsuleShape(box), kit::tokenColor(kit::ColorToken::surface, look));
    kit::strokeInside(painter, kit::capsuleShape, box,
                      kit::tokenColor(kit::ColorToken::glassEdge, look));
    const double side = kit::kMenuChevronSide;
    // The right edge of a `QRectF` is its true edge, left plus width, so no correction by one is
    // needed here as it is with `QRect`.
    const QRectF chevron(box.right() - kSidePadding - side, box.center().y() - side / 2, side,
                         side);
    painter.setPen(kit::tokenColor(kit::ColorToken::ink, look));
    painter.setFont(font());
    // The text starts 12 in from the left and its width is the chevron's left less 8 and 12, so it
    // ends 8 short of the chevron. With the chevron at 150 the width is 130 and the text runs from
    // 12 to 142.
    painter.drawText(QRectF(box.left() + kSidePadding, box.top(),
                            chevron.left() - kSpacing - kSidePadding, box.height()),
                     Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text_);
    kit::paintMenuChevrons(painter, chevron, this);
    // The focus belongs to the menu button that holds this label, not to the label, hence the look
    // at the parent. Without a parent no ring is drawn.
    if (parentWidget() != nullptr && parentWidget()->hasFocus()) paintFocusRing(painter, box, this);
  }

 private:
  QString text_;
};

// The two groups of controls: side by side while both fit their natural
// widths with 8 points between them (A leading, B trailing, both centred
// vertically), else A over B, each at the leading edge.
class ControlGroupsLayout final : public QLayout {
 public:
  explicit ControlGroupsLayout(QWidget* parent) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(LedgerHeader::kControlSpacing);
  }
  // A `QLayout` leaves its items to the subclass, so they are deleted here. The widgets in them
  // are not: those belong to their parent widget.
  ~ControlGroupsLayout() override {
    while (QLayoutItem* item = takeAt(0)) delete item;
  }

  // The order of adding gives the roles: the first item is group A, the second group B. The layout
  // places no more than these two.
  void addItem(QLayoutItem* item) override { items_.push_back(item); }
  int count() const override { return static_cast<int>(items_.size()); }
  QLayoutItem* itemAt(int index) const override {
    return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : nullptr;
  }
  // Ownership passes to the caller. An index out of range gives null, which is also what ends the
  // loop in the destructor.
  QLayoutItem* takeAt(int index) override {
    if (index < 0 || index >= count()) return nullptr;
    QLayoutItem* item = items_[static_cast<std::size_t>(index)];
    items_.erase(items_.begin() + index);
    return item;
  }
  Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

  // The one test of whether a single line is enough, shared by `heightForWidth()` and
  // `setGeometry()` so that the height asked for matches the arrangement made. With groups 500 and
  // 300 wide and 8 between them, 808 fits and 807 does not.
  bool fits(int width) const {
    if (items_.size() < 2) return true;
    return items_[0]->sizeHint().width() + spacing() + items_[1]->sizeHint().width() <= width;
  }
  bool wrapped() const { return wrapped_; }

  QSize sizeHint() const override {
    if (items_.size() < 2) return items_.empty() ? QSize() : items_[0]->sizeHint();
    const QSize a = items_[0]->sizeHint();
    const QSize b = items_[1]->sizeHint();
    return {a.width() + spacing() + b.width(), std::max(a.height(), b.height())};
  }
  // The width is that of the wider group, not the sum. With the sum as the minimum the window
  // could not become narrow enough for the groups to wrap.
  QSize minimumSize() const override {
    if (items_.size() < 2) return items_.empty() ? QSize() : items_[0]->minimumSize();
    const QSize a = items_[0]->minimumSize();
    const QSize b = items_[1]->minimumSize();
    // The height a width needs comes from heightForWidth.
    return {std::max(a.width(), b.width()),
            std::max(items_[0]->sizeHint().height(), items_[1]->sizeHint().height())};
  }
  bool hasHeightForWidth() const override { return true; }
  // Two groups 32 high with a spacing of 8 need 32 on one line and 32 + 8 + 32 = 72 when wrapped.
  int heightForWidth(int width) const override {
    if (items_.size() < 2) return sizeHint().height();
    const int a = items_[0]->sizeHint().height();
    const int b = items_[1]->sizeHint().height();
    return fits(width) ? std::max(a, b) : a + spacing() + b;
  }

  void setGeometry(const QRect& rect) override {
    // The base class keeps the rectangle, which `geometry()` then reports.
    QLayout::setGeometry(rect);
    if (items_.size() < 2) {
      if (!items_.empty()) items_[0]->setGeometry(rect);
      return;
    }
    QLayoutItem* a = items_[0];
    QLayoutItem* b = items_[1];
    const QSize aSize = a->sizeHint();
    const QSize bSize = b->sizeHint();
    // Recorded only when the groups are placed, so `wrapped()` describes the last layout pass and
    // not a width still to come.
    wrapped_ = !fits(rect.width());
    if (!wrapped_) {
      const int line = std::max(aSize.height(), bSize.height());
      // The line is as high as the taller group and is centred in the space given: a line of 32 in
      // a height of 40 starts 4 down. Each group is then centred within that line.
      const int top = rect.top() + (rect.height() - line) / 2;
      a->setGeometry(
          QRect(rect.left(), top + (line - aSize.height()) / 2, aSize.width(), aSize.height()));
      // `QRect::right()` is left plus width less one, so the 1 is added back. In a width of 600
      // from 0, a group 200 wide starts at 599 + 1 - 200 = 400 and ends flush with the edge.
      b->setGeometry(QRect(rect.right() + 1 - bSize.width(), top + (line - bSize.height()) / 2,
                           bSize.width(), bSize.height()));
      return;
    }
    // A group keeps its natural width when wrapped and is narrowed only when the row itself is
    // narrower.
    const int aWidth = std::min(aSize.width(), rect.width());
    a->setGeometry(QRect(rect.left(), rect.top(), aWidth, aSize.height()));
    const int bWidth = std::min(bSize.width(), rect.width());
    b->setGeometry(
        QRect(rect.left(), rect.top() + aSize.height() + spacing(), bWidth, bSize.height()));
  }

 private:
  std::vector<QLayoutItem*> items_;
  bool wrapped_ = false;
};

// A figure of the first row: its label in `caption` over its value, read out
// together.
QWidget* figureColumn(kit::KitLabel* label, QWidget* value) {
  auto* column = new QWidget;
  auto* lines = new QVBoxLayout(column);
  lines->setContentsMargins(0, 0, 0, 0);
  lines->setSpacing(4);
  lines->addWidget(label, 0, Qt::AlignLeft);
  lines->addWidget(value, 0, Qt::AlignLeft);
  return column;
}

}  // namespace

// The symbol pill.

LedgerPillButton::LedgerPillButton(std::string symbol, const QString& text, QWidget* parent)
    : kit::PillButton(text, kit::PillButton::Kind::glass, parent), symbol_(std::move(symbol)) {
  setFocusPolicy(Qt::StrongFocus);
}

// Without a text the pill is as wide as it is high, so its capsule becomes a circle. With one, the
// plain pill is widened by the symbol and its gap, the same amounts `paintEvent()` uses.
QSize LedgerPillButton::sizeHint() const {
  const QSize plain = kit::PillButton::sizeHint();
  if (text().isEmpty()) return {plain.height(), plain.height()};
  return {plain.width() + kSymbolSide + kSymbolGap, plain.height()};
}

void LedgerPillButton::paintEvent(QPaintEvent*) {
  kit::FadedPainter faded(this, fadedOpacity(labelColor()));
  QPainter& painter = faded.painter();
  const QRectF box = paintCapsule(painter);
  const QColor ink = labelColor();
  const QFontMetrics metrics(font());
  // Symbol, gap and text are centred as one block. If the symbol took 16, the gap 6 and the text
  // 60, the block would be 82 wide and start 41 left of the centre.
  const double content =
      kSymbolSide + (text().isEmpty() ? 0.0 : kSymbolGap + metrics.horizontalAdvance(text()));
  const double left = box.center().x() - content / 2;
  kit::SymbolCatalog::paint(
      painter, symbol_,
      QRectF(left, box.center().y() - kSymbolSide / 2.0, kSymbolSide, kSymbolSide), ink);
  if (!text().isEmpty()) {
    painter.setPen(ink);
    painter.setFont(font());
    // The advance is a whole number, so the extra 1 leaves room for a text that is a fraction
    // wider.
    painter.drawText(QRectF(left + kSymbolSide + kSymbolGap, box.top(),
                            metrics.horizontalAdvance(text()) + 1, box.height()),
                     Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
  }
  if (hasFocus()) paintFocusRing(painter, box, this);
}

// The period capsule.

const std::array<DateWindow, 4>& PeriodSegments::windows() {
  static const std::array<DateWindow, 4> all = {DateWindow::allTime(), DateWindow::lastDays(7),
                                                DateWindow::thisMonth(), DateWindow::yearToDate()};
  return all;
}

// Custom means equal to none of the four presets. Dates that equal a preset light that preset's
// segment, however they were chosen.
bool PeriodSegments::isCustom(const DateWindow& dates) {
  const auto& all = windows();
  return std::find(all.begin(), all.end(), dates) == all.end();
}

std::string PeriodSegments::monthLabel(const CalendarDate& today) {
  const icu::Locale locale = interfaceLocale();
  const std::string name = monthName(YearMonth{today.year, today.month}, false, locale);
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(name);
  // Without a first letter there is nothing to raise, and the index below needs at least one
  // character.
  if (text.isEmpty()) return name;
  // Only the first letter: "diciembre" becomes "Diciembre".
  const int32_t first = text.moveIndex32(0, 1);
  icu::UnicodeString head(text, 0, first);
  // The locale matters to the result: Turkish turns "i" into a dotted capital. A capital may also
  // take more units than the small letter, so the head is converted on its own and then joined to
  // the rest.
  head.toUpper(locale);
  icu::UnicodeString capitalised = head + icu::UnicodeString(text, first);
  std::string out;
  capitalised.toUTF8String(out);
  return out;
}

PeriodSegments::PeriodSegments(kit::Binding<DateWindow> dates, CalendarDate today,
                               std::function<void()> choose, QWidget* parent)
    : QWidget(parent), dates_(std::move(dates)), today_(today), choose_(std::move(choose)) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
  row->setSpacing(kSpacing);
  // Five segments: indexes 0 to 3 set the window of the same index, and index 4 sets no dates but
  // runs `choose_`.
  for (std::size_t index = 0; index < 5; ++index) {
    auto* segment = new PeriodSegment(this);
    row->addWidget(segment);
    segments_.push_back(segment);
    if (index < windows().size()) {
      segment->setCheckable(true);
      connect(segment, &QAbstractButton::clicked, this, [this, index] {
        dates_.set(windows()[index]);
        // A click flips a checkable button before `clicked` is sent, so clicking the segment
        // already chosen would leave it unchecked. Reading the binding again puts the mark back.
        refresh();
      });
    } else {
      connect(segment, &QAbstractButton::clicked, this, [this] {
        // The action may be empty, and then the click changes nothing. The refresh afterwards
        // shows the dates the binding holds when the action returns.
        if (choose_) choose_();
        refresh();
      });
    }
  }
  showTexts();
  refresh();
}

// Only the name of the month depends on the day: passing from March to April renames the third
// segment. The highlight is left to `refresh()`.
void PeriodSegments::setToday(CalendarDate today) {
  today_ = today;
  showTexts();
}

// The cast holds because the constructor fills `segments_` with `PeriodSegment` objects. An index
// past the end counts as not chosen.
bool PeriodSegments::looksChosen(std::size_t index) const {
  return index < segments_.size() && static_cast<PeriodSegment*>(segments_[index])->looksChosen;
}

void PeriodSegments::refresh() {
  // Read once, so that all the segments are judged against the same dates.
  const DateWindow current = dates_.get();
  for (std::size_t index = 0; index < segments_.size(); ++index) {
    auto* segment = static_cast<PeriodSegment*>(segments_[index]);
    // The last segment lights only when no preset matches, so it is never highlighted together
    // with one of them.
    const bool chosen = index < windows().size() ? current == windows()[index] : isCustom(current);
    // "Choose…" only looks chosen: it is not a choice of its own.
    if (segment->isCheckable()) segment->setChecked(chosen);
    // Repaints only the segments whose look changes: going from the first to the second leaves the
    // other three alone.
    if (segment->looksChosen != chosen) {
      segment->looksChosen = chosen;
      segment->update();
    }
  }
}

void PeriodSegments::showTexts() {
  // One label for each segment, in the order of `windows()` and then the choosing one. The loop
  // below indexes this array by segment, so it may not be shorter than `segments_`.
  const QString labels[] = {kit::interfaceText("All time"), kit::interfaceText("Week"),
                            headerQText(monthLabel(today_)), kit::interfaceText("Year"),
                            kit::interfaceText("Choose…")};
  for (std::size_t index = 0; index < segments_.size(); ++index) {
    segments_[index]->setText(labels[index]);
    segments_[index]->setAccessibleName(labels[index]);
    segments_[index]->updateGeometry();
  }
  setAccessibleName(kit::interfaceText("Period"));
  updateGeometry();
}

QSize PeriodSegments::sizeHint() const {
  // There is one gap fewer than there are segments: five segments have four.
  int width = 2 * kPadding + kSpacing * static_cast<int>(segments_.size() - 1);
  int height = 0;
  for (const QAbstractButton* segment : segments_) {
    width += segment->sizeHint().width();
    height = std::max(height, segment->sizeHint().height());
  }
  return {width, height + 2 * kPadding};
}

// Draws only the capsule behind the segments. Qt paints child widgets after their parent, so the
// chosen segment's fill lies on top.
void PeriodSegments::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const kit::KitAppearance look = kit::appearanceFor(this);
  const QRectF box = rect();
  painter.fillPath(kit::capsuleShape(box), kit::tokenColor(kit::ColorToken::surface, look));
  kit::strokeInside(painter, kit::capsuleShape, box,
                    kit::tokenColor(kit::ColorToken::hairline, look));
}

void PeriodSegments::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) showTexts();
}

// The search field.

LedgerSearchField::LedgerSearchField(kit::Binding<std::string> query, QWidget* parent)
    : QWidget(parent), query_(std::move(query)) {
  setFixedSize(kWidth, kHeight);
  setFont(kit::TypeRamp::font(kit::TypeRamp::Step::body));
  auto* row = new QHBoxLayout(this);
  // The magnifying glass is drawn in the leading padding: decoration only.
  row->setContentsMargins(kSidePadding + kSymbolSide + kSpacing, 0, kSidePadding, 0);
  row->setSpacing(kSpacing);
  edit_ = new QLineEdit(this);
  edit_->setFrame(false);
  edit_->setStyleSheet(
      QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
  edit_->setFont(font());
  edit_->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
  // The line edit has the focus and gets the keys, while this widget draws the edge and sends
  // `rowsWanted`, so the events of the edit are watched from here.
  edit_->installEventFilter(this);
  row->addWidget(edit_, 1, Qt::AlignVCenter);
  clear_ = new ClearButton(this);
  row->addWidget(clear_, 0, Qt::AlignVCenter);
  // `textEdited` comes from the user's typing and not from `setText()`. So `refresh()` can fill
  // the field without writing the same text back to the query.
  connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
    query_.set(text.toStdString());
    followText();
  });
  connect(clear_, &QAbstractButton::clicked, this, &LedgerSearchField::clear);
  showTexts();
  refresh();
}

bool LedgerSearchField::isFocused() const { return edit_->hasFocus(); }

// Emptying the line edit alone would not reach the query, since `setText()` does not send
// `textEdited`. The query is emptied first, and the field then follows it.
void LedgerSearchField::clear() {
  query_.set(std::string());
  refresh();
}

void LedgerSearchField::refresh() {
  const QString text = headerQText(query_.get());
  // `setText()` moves the cursor to the end and drops the undo history even when the text is the
  // same, so a refresh while someone types in the middle must not call it needlessly.
  if (edit_->text() != text) edit_->setText(text);
  followText();
}

void LedgerSearchField::followText() {
  const bool any = !edit_->text().isEmpty();
  // The focus moves on to the field when the clear button it was on goes.
  if (!any && clear_->hasFocus()) edit_->setFocus(Qt::OtherFocusReason);
  clear_->setVisible(any);
}

void LedgerSearchField::showTexts() {
  edit_->setPlaceholderText(kit::interfaceText("Search transactions"));
  edit_->setAccessibleName(kit::interfaceText("Search transactions"));
  clear_->setAccessibleName(kit::interfaceText("Clear"));
  setToolTip(kit::interfaceText("Search payee, category or description"));
}

// The edge is drawn in the accent while the edit has the focus, and a focus change in the child
// does not repaint this widget, hence the `update()`. The focus event itself still goes on to the
// edit.
bool LedgerSearchField::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
    update();
  if (watched == edit_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    // Only keys without a modifier are taken, so Shift+Down still reaches the edit. Returning true
    // keeps a taken key from the edit altogether.
    if (key->modifiers() == Qt::NoModifier &&
        (key->key() == Qt::Key_Down || key->key() == Qt::Key_Return ||
         key->key() == Qt::Key_Enter)) {
      emit rowsWanted();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void LedgerSearchField::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const kit::KitAppearance look = kit::appearanceFor(this);
  const QRectF box = rect();
  painter.fillPath(kit::capsuleShape(box), kit::tokenColor(kit::ColorToken::surface, look));
  kit::strokeInside(
      painter, kit::capsuleShape, box,
      kit::tokenColor(isFocused() ? kit::ColorToken::accent : kit::ColorToken::hairline, look));
  kit::SymbolCatalog::paint(
      painter, "magnifyingglass",
      QRectF(kSidePadding, (height() - kSymbolSide) / 2.0, kSymbolSide, kSymbolSide),
      kit::tokenColor(kit::ColorToken::inkSecondary, look));
}

void LedgerSearchField::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) showTexts();
}

// The header.

std::string LedgerHeader::choiceName(const LedgerAccountChoice& choice,
                                     const std::vector<Account>& accounts) {
  if (choice.isAll()) return localizedInAppLanguage("All accounts");
  if (choice.isSeveral()) return localizedInAppLanguage("Several accounts");
  // Reading the id needs a choice of exactly one account, so the cases of all and of several have
  // to be dealt with before this line. An id that is not in the list falls through to the general
  // title.
  const Uuid id = *choice.accountID();
  for (const Account& account : accounts)
    if (account.id == id) return account.name;
  return localizedInAppLanguage("Transactions");
}

// Three accounts give four options: all of them first, then each one in the order given. Several
// accounts at once is not offered here, so with such a choice the button names it but no entry is
// ticked.
std::vector<LedgerAccountChoice> LedgerHeader::choiceOptions(const std::vector<Account>& accounts) {
  std::vector<LedgerAccountChoice> options{LedgerAccountChoice::all()};
  options.reserve(accounts.size() + 1);
  for (const Account& account : accounts)
    options.push_back(LedgerAccountChoice::account(account.id));
  return options;
}

std::string LedgerHeader::orderLabel(LedgerSort sort) {
  if (groupsByDay(sort)) return localizedInAppLanguage("Group: by day");
  return localizedInAppLanguage("Order: {order}", {{"order", coffer::title(sort)}});
}

// The tick is worked out from the binding as the list is built. Each entry holds the header
// through a `QPointer`, so choosing one after the header is gone does nothing; otherwise the order
// is stored and the pill's text is renewed.
std::vector<kit::MenuEntry> LedgerHeader::orderEntries() {
  std::vector<kit::MenuEntry> entries;
  const LedgerSort current = inputs_.sort.get();
  for (const LedgerSort sort : ledgerSortAllCases) {
    entries.push_back(kit::MenuChoice{headerQText(coffer::title(sort)), sort == current,
                                      [self = QPointer<LedgerHeader>(this), sort] {
                                        if (!self) return;
                                        self->inputs_.sort.set(sort);
                                        self->showTexts();
                                      }});
  }
  return entries;
}

// A balance goes before a total: with a balance of 1200 and a total of -50 the header shows
// "Balance" and 1200. Only the total is marked as signed. With neither there is no money figure.
std::optional<LedgerHeader::MoneyFigure> LedgerHeader::moneyFigure(const Figures& figures) {
  if (figures.balance)
    return MoneyFigure{localizedInAppLanguage("Balance"), *figures.balance, false};
  if (figures.total) return MoneyFigure{localizedInAppLanguage("Shown"), *figures.total, true};
  return std::nullopt;
}

std::optional<std::string> LedgerHeader::currenciesNote(const Figures& figures) {
  // The note stands in for a sum that cannot be made, so it needs at least two currencies and no
  // balance or total. This makes it exclusive with `moneyFigure()`, and `showFigures()` relies on
  // at most one of them having a value.
  if (figures.balance || figures.total || figures.currencies.size() < 2) return std::nullopt;
  return localizedInAppLanguage(
      "{currencies} are not added together",
      {{"currencies", kit::conjunctiveList(kit::sortedCurrencyTexts(figures.currencies))}});
}

std::string LedgerHeader::countLabel(const Figures& figures) {
  return localizedInAppLanguage(figures.isPage ? "Most recent" : "Transactions");
}

// The plus says there is more than the page holds: a page of 200 reads "200+", a full count of 200
// reads "200".
std::string LedgerHeader::countText(const Figures& figures) {
  // Plain digits, no grouping: 1234, not 1,234.
  return std::to_string(figures.count) + (figures.isPage ? "+" : "");
}

std::function<void()> LedgerHeader::editAccountAction(Navigator& navigator, CofferStore& store,
                                                      Account account) {
  // The navigator may go before the action does, and the call then does nothing. The store is held
  // by a plain pointer, so it has to outlive the action. The account is a copy and stays as it was
  // when the action was made.
  return [navigator = QPointer<Navigator>(&navigator), store = &store, account] {
    if (navigator) navigator->editAccount(account, *store);
  };
}

std::function<void()> LedgerHeader::reconcileAction(Navigator& navigator, Account account) {
  return [navigator = QPointer<Navigator>(&navigator), account] {
    if (navigator) navigator->setReconciling(account);
  };
}

std::function<void()> LedgerHeader::importAction(Navigator& navigator) {
  return [navigator = QPointer<Navigator>(&navigator)] {
    if (navigator) navigator->setShowingImporter(true);
  };
}

LedgerHeader::LedgerHeader(Inputs inputs, CofferStore& store, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), store_(store) {
  auto* rows = new QVBoxLayout(this);
  rows->setContentsMargins(kSidePadding, kTopPadding, kSidePadding, kBottomPadding);
  rows->setSpacing(kRowSpacing);

  // First row: the title, room, the money figure and the count.
  auto* first = new QHBoxLayout;
  first->setSpacing(0);
  title_ = new kit::KitLabel({}, kit::TypeRamp::Step::hero, kit::ColorToken::ink);
  title_->setHeading(true);
  first->addWidget(title_, 0, Qt::AlignBottom);
  first->addSpacing(kTitleGap);
  first->addStretch(1);
  moneyLabel_ = new kit::KitLabel({}, kit::TypeRamp::Step::caption, kit::ColorToken::inkSecondary);
  // The amount needs some value from the start. `showFigures()` replaces this zero or hides the
  // widget before the constructor ends.
  amount_ = new kit::AmountText(Money(0, CurrencyCode::eur()), kit::AmountText::Size::large);
  moneyFigure_ = figureColumn(moneyLabel_, amount_);
  currenciesNote_ =
      new kit::KitLabel({}, kit::TypeRamp::Step::callout, kit::ColorToken::inkSecondary);
  // The note shares the column with the amount, under the same label, since only one of the two is
  // visible at a time.
  moneyFigure_->layout()->addWidget(currenciesNote_);
  first->addWidget(moneyFigure_, 0, Qt::AlignBottom);
  first->addSpacing(kFigureSpacing);
  countLabel_ = new kit::KitLabel({}, kit::TypeRamp::Step::caption, kit::ColorToken::inkSecondary);
  countValue_ = new kit::KitLabel({}, kit::TypeRamp::Step::amountLarge, kit::ColorToken::ink);
  countFigure_ = figureColumn(countLabel_, countValue_);
  first->addWidget(countFigure_, 0, Qt::AlignBottom);
  rows->addLayout(first);

  // Second row: the two groups of controls.
  controls_ = new QWidget(this);
  auto* groups = new ControlGroupsLayout(controls_);
  groupA_ = new QWidget(controls_);
  auto* a = new QHBoxLayout(groupA_);
  a->setContentsMargins(0, 0, 0, 0);
  a->setSpacing(kControlSpacing);
  accountMenu_ = new kit::MenuPicker(kit::interfaceText("Account"), {}, [this] {
    return headerQText(choiceName(inputs_.choice.get(), inputs_.accounts));
  });
  // The entries are built from the accounts and the choice held at the time of the call, so
  // accounts given later appear without setting this function again.
  accountMenu_->setEntries([this] {
    std::vector<kit::MenuEntry> entries;
    const LedgerAccountChoice current = inputs_.choice.get();
    for (const LedgerAccountChoice& option : choiceOptions(inputs_.accounts)) {
      entries.push_back(kit::MenuChoice{headerQText(choiceName(option, inputs_.accounts)),
                                        option == current,
                                        [self = QPointer<LedgerHeader>(this), option] {
                                          if (!self) return;
                                          self->inputs_.choice.set(option);
                                          self->refresh();
                                        }});
    }
    return entries;
  });
  a->addWidget(accountMenu_, 0, Qt::AlignVCenter);
  editButton_ = new LedgerPillButton("pencil", QString());
  connect(editButton_, &QAbstractButton::clicked, this, [this] {
    // The action is looked up at the click, so one replaced through `setEditAccount()` takes
    // effect without connecting again.
    if (inputs_.editAccount) inputs_.editAccount();
  });
  a->addWidget(editButton_, 0, Qt::AlignVCenter);
  reconcileButton_ = new LedgerPillButton("checkmark.seal", QString());
  connect(reconcileButton_, &QAbstractButton::clicked, this, [this] {
    if (inputs_.reconcileAccount) inputs_.reconcileAccount();
  });
  a->addWidget(reconcileButton_, 0, Qt::AlignVCenter);
  // The capsule knows only dates, while the binding holds the whole filter. The setter therefore
  // reads the current filter, changes its dates and writes it back, which leaves the other
  // conditions as they were.
  period_ =
      new PeriodSegments(kit::Binding<DateWindow>{[this] { return inputs_.filter.get().dates; },
                                                  [this](DateWindow dates) {
                                                    TransactionFilter filter = inputs_.filter.get();
                                                    filter.dates = std::move(dates);
                                                    inputs_.filter.set(std::move(filter));
                                                  }},
                         store_.today(), [this] {
                           if (inputs_.showFilters) inputs_.showFilters();
                         });
  a->addWidget(period_, 0, Qt::AlignVCenter);
  chips_ =
      new LedgerFilterChips(kit::Binding<TransactionFilter>{[this] { return inputs_.filter.get(); },
                                                            [this](TransactionFilter filter) {
                                                              inputs_.filter.set(std::move(filter));
                                                              // The chips are drawn again after
                                                              // this returns.
                                                              QTimer::singleShot(0, this, [this] {
                                                                // Removing a chip can change the dates too, so the
                                                                // capsule is read again. The timer is bound to the
                                                                // header, so the call is dropped if the header is
                                                                // destroyed first.
                                                                period_->refresh();
                                                                followChips();
                                                              });
                                                            }},
                            store_);
  chips_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  a->addWidget(chips_, 0, Qt::AlignVCenter);
  filterButton_ = new LedgerPillButton("plus", QString());
  connect(filterButton_, &QAbstractButton::clicked, this, [this] {
    if (inputs_.showFilters) inputs_.showFilters();
  });
  a->addWidget(filterButton_, 0, Qt::AlignVCenter);
  groups->addWidget(groupA_);

  groupB_ = new QWidget(controls_);
  auto* b = new QHBoxLayout(groupB_);
  b->setContentsMargins(0, 0, 0, 0);
  b->setSpacing(kControlSpacing);
  search_ = new LedgerSearchField(inputs_.query);
  b->addWidget(search_, 0, Qt::AlignVCenter);
  // `showTexts()` casts the label widget back to `PillMenuLabel`, so another kind of label here
  // needs a change there.
  orderMenu_ = new kit::PopUpMenuButton([this] { return orderEntries(); }, new PillMenuLabel);
  orderMenu_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  b->addWidget(orderMenu_, 0, Qt::AlignVCenter);
  importButton_ = new LedgerPillButton("square.and.arrow.down", QString());
  connect(importButton_, &QAbstractButton::clicked, this, [this] {
    if (inputs_.importStatement) inputs_.importStatement();
  });
  b->addWidget(importButton_, 0, Qt::AlignVCenter);
  groups->addWidget(groupB_);
  rows->addWidget(controls_);

  // Ctrl+F: the menu commands leave it free.
  findShortcut_ = new QShortcut(QKeySequence::Find, this);
  // Works wherever the focus is in the window, not just inside the header.
  findShortcut_->setContext(Qt::WindowShortcut);
  connect(findShortcut_, &QShortcut::activated, this, [this] {
    search_->edit()->setFocus(Qt::ShortcutFocusReason);
    // With the old text selected, typing starts a new search instead of adding to the last one.
    search_->edit()->selectAll();
  });

  showTexts();
  showFigures();
  // Passes the header's own action back through the setter for the sake of its visibility rule.
  // The parameter is a copy, so moving it into the same field is harmless.
  setEditAccount(inputs_.editAccount);
  setReconcileAccount(inputs_.reconcileAccount);
  followChips();
}

void LedgerHeader::setFigures(Figures figures) {
  // The same figures again cost no work on labels or layout.
  if (figures == inputs_.figures) return;
  inputs_.figures = std::move(figures);
  showFigures();
}

void LedgerHeader::setAccounts(std::vector<Account> accounts) {
  inputs_.accounts = std::move(accounts);
  // The button shows a name looked up in this list, so a renamed account needs the text read again
  // even though the choice is unchanged.
  accountMenu_->refresh();
}

// An empty function means the account cannot be edited from here, and the button is hidden rather
// than disabled. `setReconcileAccount()` follows the same rule.
void LedgerHeader::setEditAccount(std::function<void()> editAccount) {
  inputs_.editAccount = std::move(editAccount);
  editButton_->setVisible(static_cast<bool>(inputs_.editAccount));
}

void LedgerHeader::setReconcileAccount(std::function<void()> reconcileAccount) {
  inputs_.reconcileAccount = std::move(reconcileAccount);
  reconcileButton_->setVisible(static_cast<bool>(inputs_.reconcileAccount));
}

// Needed after the bound values change from outside, as the child controls do not watch them. The
// chips are refreshed before `followChips()`, which decides from their new number.
void LedgerHeader::refresh() {
  accountMenu_->refresh();
  period_->setToday(store_.today());
  period_->refresh();
  chips_->refresh();
  search_->refresh();
  showTexts();
  followChips();
}

void LedgerHeader::followChips() {
  // Without chips the row takes no width either: the Filter button follows
  // the capsule.
  chips_->setVisible(!chips_->chips().empty());
  // The chips may now have other buttons, and a new one has no place in the tab order until it is
  // chained.
  chainFocus();
}

void LedgerHeader::setMenuPresenter(kit::MenuPresenter& presenter) {
  accountMenu_->setPresenter(presenter);
  orderMenu_->setPresenter(presenter);
}

// `isVisibleTo()` asks whether the figure would show if the header did, so the answer is right
// even before the header is on screen. Null means it is hidden; the two button getters below work
// alike.
QWidget* LedgerHeader::moneyFigureWidget() const {
  return moneyFigure_->isVisibleTo(this) ? moneyFigure_ : nullptr;
}

QAbstractButton* LedgerHeader::editAccountButton() const {
  return editButton_->isVisibleTo(this) ? editButton_ : nullptr;
}

QAbstractButton* LedgerHeader::reconcileButton() const {
  return reconcileButton_->isVisibleTo(this) ? reconcileButton_ : nullptr;
}

// The cast holds because the constructor gives `controls_` this layout.
bool LedgerHeader::controlsWrapped() const {
  return static_cast<const ControlGroupsLayout*>(controls_->layout())->wrapped();
}

// Follows the controls from left to right, group A before group B. Hidden ones are listed too: Qt
// passes over them on Tab, and they keep their place for when they show again.
std::vector<QWidget*> LedgerHeader::focusOrder() const {
  std::vector<QWidget*> order{accountMenu_, editButton_, reconcileButton_};
  for (QAbstractButton* segment : period_->segments()) order.push_back(segment);
  for (QAbstractButton* chip : chips_->buttons()) order.push_back(chip);
  order.insert(order.end(),
               {filterButton_, search_->edit(), search_->clearButton(), orderMenu_, importButton_});
  return order;
}

void LedgerHeader::chainFocus() {
  const std::vector<QWidget*> order = focusOrder();
  // Chains neighbours in pairs, starting at 1 because each step looks back by one: A, B and C take
  // two calls, A to B and then B to C.
  for (std::size_t index = 1; index < order.size(); ++index)
    QWidget::setTabOrder(order[index - 1], order[index]);
}

void LedgerHeader::showTexts() {
  title_->setText(kit::interfaceText("Transactions"));
  accountMenu_->setToolTip(kit::interfaceText("Choose an account"));
  editButton_->setToolTip(kit::interfaceText("Edit account"));
  editButton_->setAccessibleName(kit::interfaceText("Edit account"));
  reconcileButton_->setToolTip(kit::interfaceText("Reconcile"));
  reconcileButton_->setAccessibleName(kit::interfaceText("Reconcile"));
  filterButton_->setText(kit::interfaceText("Filter"));
  filterButton_->setAccessibleName(kit::interfaceText("Filter"));
  filterButton_->updateGeometry();
  auto* order = static_cast<PillMenuLabel*>(orderMenu_->labelWidget());
  const QString orderText = headerQText(orderLabel(inputs_.sort.get()));
  // A new text changes the width of the label, and the button that holds it has to pass that on to
  // its own layout. An unchanged text skips both steps.
  if (order->text() != orderText) {
    order->setText(orderText);
    orderMenu_->updateGeometry();
  }
  orderMenu_->setAccessibleName(orderText);
  importButton_->setText(kit::interfaceText("Import"));
  importButton_->setAccessibleName(kit::interfaceText("Import"));
  importButton_->updateGeometry();
  // The labels of the figures are words as well, so they have to be renewed after a change of
  // language even if the numbers are the same.
  showFigures();
}

void LedgerHeader::showFigures() {
  const auto money = moneyFigure(inputs_.figures);
  const auto note = currenciesNote(inputs_.figures);
  // The column shows if either the money or the note is there; the two lines below then decide
  // which. With neither the column disappears together with its label.
  moneyFigure_->setVisible(money.has_value() || note.has_value());
  amount_->setVisible(money.has_value());
  currenciesNote_->setVisible(note.has_value());
  if (note) {
    moneyLabel_->setText(headerQText(localizedInAppLanguage("Shown")));
    currenciesNote_->setText(headerQText(*note));
    moneyFigure_->setAccessibleName(moneyLabel_->text() + QStringLiteral(", ") +
                                    currenciesNote_->text());
  }
  if (money) {
    moneyLabel_->setText(headerQText(money->label));
    amount_->setSigned(money->isSigned);
    if (amount_->money() != money->amount) amount_->setMoney(money->amount);
    // Read after the sign and the money are set, since the spoken name is taken from the amount's
    // own accessible name and would otherwise tell the old value.
    moneyFigure_->setAccessibleName(moneyLabel_->text() + QStringLiteral(", ") +
                                    amount_->accessibleName());
  }
  countLabel_->setText(headerQText(countLabel(inputs_.figures)));
  countValue_->setText(headerQText(countText(inputs_.figures)));
  countFigure_->setAccessibleName(countLabel_->text() + QStringLiteral(", ") + countValue_->text());
}

void LedgerHeader::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) {
    // `showTexts()` sets only the tooltip of the account menu. The name on its button may be a
    // translated one, such as "All accounts", and is renewed by this call.
    accountMenu_->refresh();
    showTexts();
  }
}

}  // namespace coffer
