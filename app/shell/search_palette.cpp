/*
 * Draws the search box and keeps its field, the navigator's search text and the results pane in
 * step. Typing goes only to the navigator; its change signal comes back through followText, which
 * fills the field and the pane, so text set from elsewhere takes the same path. Closing also only
 * changes the navigator and leaves the hiding to the palette's owner. The focus held elsewhere is
 * remembered on show and given back on hide.
 */
#include "app/shell/search_palette.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "app/navigation/navigator.h"

namespace coffer {

namespace {

// Marks a decoration of the palette that assistive technologies skip.
constexpr const char* kDecorationProperty = "coffer.searchPaletteDecoration";

constexpr int kGlyphSize = 17;
constexpr int kRowMargin = 20;
constexpr int kRowSpacing = 12;
constexpr double kShadowRadius = 32;
constexpr double kShadowOffset = 16;

// The magnifying glass before the field, in the secondary ink of the look
// it is drawn in.
class SearchGlyph final : public QWidget {
 public:
  explicit SearchGlyph(QWidget* parent = nullptr) : QWidget(parent) {
    setFixedSize(kGlyphSize, kGlyphSize);
    setProperty(kDecorationProperty, true);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    kit::SymbolCatalog::paint(
        painter, "magnifyingglass", QRectF(rect()),
        kit::tokenColor(kit::ColorToken::inkSecondary, kit::appearanceFor(this)));
  }
};

// The line between the field row and the results.
class SearchDivider final : public QWidget {
 public:
  explicit SearchDivider(QWidget* parent = nullptr) : QWidget(parent) {
    setFixedHeight(1);
    setProperty(kDecorationProperty, true);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(rect(),
                            kit::tokenColor(kit::ColorToken::separator, kit::appearanceFor(this)));
  }
};

// Has no role and reports itself invisible although the widget is painted, which is how assistive
// technologies come to pass over it.
class DecorationAccessible final : public QAccessibleWidget {
 public:
  explicit DecorationAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::NoRole) {}
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.invisible = true;
    return state;
  }
};

class PanelAccessible final : public QAccessibleWidget {
 public:
  explicit PanelAccessible(QWidget* panel) : QAccessibleWidget(panel, QAccessible::Dialog) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return kit::interfaceText("Search");
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.modal = true;
    return state;
  }
};

// Null means "not ours": Qt then asks its other factories, so the rest of the program's widgets
// keep their usual interfaces.
QAccessibleInterface* paletteAccessibleFactory(const QString& className, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr) return nullptr;
  if (className == QLatin1String("coffer::SearchPanel")) return new PanelAccessible(widget);
  // The glyph and the divider declare no Q_OBJECT, so Qt knows them only as QWidget; the property
  // is what tells them from other plain widgets.
  if (className == QLatin1String("coffer::SearchBackdrop") ||
      widget->property(kDecorationProperty).toBool()) {
    return new DecorationAccessible(widget);
  }
  return nullptr;
}

void installPaletteAccessibility() {
  // The initializer of the static runs once per process, so further palettes do not install the
  // factory again.
  static const bool installed = [] {
    QAccessible::installFactory(paletteAccessibleFactory);
    return true;
  }();
  (void)installed;
}

// Marks `widget` as decoration. An interface Qt made for it before (a
// label makes one as its text is set) is dropped, so the next is ours.
void hideFromAccessibility(QWidget* widget) {
  widget->setProperty(kDecorationProperty, true);
  // When the widget has no interface yet, the query makes one, and that is deleted as well; either
  // way the next query asks the factories afresh.
  if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget))
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

QString fromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

SearchBackdrop::SearchBackdrop(QWidget* parent) : QWidget(parent) {}

void SearchBackdrop::setPanelRect(const QRect& rect) {
  if (rect == panel_) return;
  panel_ = rect;
  update();
}

void SearchBackdrop::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const kit::KitAppearance look = kit::appearanceFor(this);
  painter.setOpacity(SearchPalette::kBackdropOpacity);
  painter.fillRect(rect(), kit::tokenColor(kit::ColorToken::scrim, look));
  // The opacity would also thin the shadow, which has its own alpha.
  painter.setOpacity(1);
  if (panel_.isEmpty()) return;
  // A soft shadow without a blur: rounded layers from inside the panel's
  // edge to the radius beyond it, each faint, so their overlaps fade out.
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  QColor shadow = kit::tokenColor(kit::ColorToken::shadow, look);
  constexpr int kLayers = 24;
  // The alpha is shared out among the layers, since they pile up under the panel. A shadow of
  // alpha 0.24 gives 0.01 a layer, and 24 layers over each other come to about 0.21; further out
  // fewer layers overlap and it fades.
  shadow.setAlphaF(shadow.alphaF() / kLayers);
  painter.setBrush(shadow);
  const QRectF base = QRectF(panel_).translated(0, kShadowOffset);
  for (int layer = 0; layer < kLayers; ++layer) {
    // Runs evenly from -16 at layer 0 to 32 at layer 23, so the corner radius goes from 0 to 48.
    // The floor at zero below keeps the radius valid should the shadow radius be made larger than
    // twice the corner radius.
    const double grow = -kShadowRadius / 2 + 1.5 * kShadowRadius * layer / (kLayers - 1);
    const double radius = std::max(0.0, SearchPalette::kCornerRadius + grow);
    painter.drawRoundedRect(base.adjusted(-grow, -grow, grow, grow), radius, radius);
  }
}

void SearchBackdrop::mousePressEvent(QMouseEvent* event) {
  // Set anew by each press, so pressing another button while the left one is held cancels the
  // click.
  pressed_ = event->button() == Qt::LeftButton;
  event->accept();
}

// A click needs a left press that began here and a left release still inside; dragging off the
// backdrop before letting go closes nothing.
void SearchBackdrop::mouseReleaseEvent(QMouseEvent* event) {
  const bool click =
      pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  event->accept();
  if (click) emit clicked();
}

SearchPanel::SearchPanel(QWidget* parent) : QWidget(parent) {
  // A click inside the panel stays there: it neither closes the palette nor
  // reaches the window below.
  setAttribute(Qt::WA_NoMousePropagation);
  setAccessibleName(kit::interfaceText("Search"));
}

void SearchPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const kit::KitAppearance look = kit::appearanceFor(this);
  const QRectF box(rect());
  painter.fillPath(kit::cardShape(box), kit::tokenColor(kit::ColorToken::surface, look));
  kit::strokeInside(painter, kit::cardShape, box, kit::tokenColor(kit::ColorToken::hairline, look));
}

SearchPalette::SearchPalette(Navigator& navigator, CofferStore* store,
                             const SearchResultsBuilder& results, QWidget* parent)
    : QWidget(parent), navigator_(navigator), over_(parent) {
  // Installed before the children are made, so interfaces first asked for from here on can come
  // from the palette's factory.
  installPaletteAccessibility();
  backdrop_ = new SearchBackdrop(this);
  connect(backdrop_, &SearchBackdrop::clicked, this, [this] { close(); });

  panel_ = new SearchPanel(this);
  auto* column = new QVBoxLayout(panel_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // Made without a parent; adding the row to the panel's layout below makes the panel its owner,
  // and the field, glyph and hint belong to the row.
  auto* row = new QWidget;
  row->setMinimumHeight(kFieldRowHeight);
  auto* items = new QHBoxLayout(row);
  items->setContentsMargins(kRowMargin, 0, kRowMargin, 0);
  items->setSpacing(kRowSpacing);
  items->addWidget(new SearchGlyph, 0, Qt::AlignVCenter);
  field_ = new QLineEdit;
  field_->setFrame(false);
  field_->setStyleSheet(
      QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
  field_->setFont(kit::TypeRamp::font(kit::TypeRamp::Step::title2));
  field_->setPlaceholderText(kit::interfaceText("Search"));
  field_->setAccessibleName(kit::interfaceText("Search"));
  field_->installEventFilter(this);
  items->addWidget(field_, 1, Qt::AlignVCenter);
  // The key's name on the keyboard, the same in every language.
  hint_ = new kit::KitLabel(QStringLiteral("esc"), kit::TypeRamp::Step::caption,
                            kit::ColorToken::inkSecondary);
  hideFromAccessibility(hint_);
  items->addWidget(hint_, 0, Qt::AlignVCenter);
  column->addWidget(row);
  column->addWidget(new SearchDivider);

  resultsArea_ = new QWidget;
  resultsArea_->setObjectName(QStringLiteral("searchResults"));
  // Fixed even while empty, so the panel's height does not follow the results: 56 for the row, 1
  // for the divider and 440 here make 497, as long as the field needs no more than the row's
  // minimum.
  resultsArea_->setFixedHeight(kResultsHeight);
  auto* area = new QVBoxLayout(resultsArea_);
  area->setContentsMargins(0, 0, 0, 0);
  column->addWidget(resultsArea_);

  // textEdited fires for the user's typing but not for setText, so followText can fill the field
  // without writing back to the navigator.
  connect(field_, &QLineEdit::textEdited, this,
          [this](const QString& text) { navigator_.setSearchText(text.toStdString()); });
  connect(&navigator_, &Navigator::searchTextChanged, this, &SearchPalette::followText);
  connect(&navigator_, &Navigator::searchFocusRequestChanged, this, [this] {
    if (isVisible()) focusField();
  });

  field_->setText(fromUtf8(navigator_.searchText()));
  if (results) {
    const SearchResultsObjects objects{.store = store,
                                       .navigator = &navigator_,
                                       .retype = [navigator = &navigator_](std::string text) {
                                         navigator->setSearchText(std::move(text));
                                       }};
    results_ = results(objects);
    if (results_ != nullptr) {
      area->addWidget(results_);
      results_->showResultsFor(navigator_.searchText());
    }
  }

  // Without a parent there is nothing to cover or follow, and the palette keeps its own size.
  if (over_) {
    over_->installEventFilter(this);
    setGeometry(over_->rect());
  }
  layOut();
}

void SearchPalette::close() {
  navigator_.setSearching(false);
  navigator_.setSearchText("");
}

void SearchPalette::followText() {
  const QString text = fromUtf8(navigator_.searchText());
  // setText moves the cursor to the end and clears the undo history. Text that came from the field
  // itself is therefore left alone, or typing in the middle of a word would throw the cursor out
  // of place.
  if (field_->text() != text) field_->setText(text);
  if (results_ != nullptr) results_->showResultsFor(navigator_.searchText());
}

void SearchPalette::focusField() { field_->setFocus(Qt::OtherFocusReason); }

void SearchPalette::layOut() {
  backdrop_->setGeometry(rect());
  // In a window 1000 wide the panel is 640 wide at x 180; in one 500 wide it shrinks to 500 at x
  // 0. The height is not limited to the window's.
  const int width = std::min(kPanelWidth, this->width());
  const int height = panel_->sizeHint().height();
  panel_->setGeometry((this->width() - width) / 2, kPanelTop, width, height);
  // The backdrop starts at the palette's origin, so the panel's geometry holds in its coordinates
  // unchanged. It must follow the panel's placing, or the shadow would lag behind.
  backdrop_->setPanelRect(panel_->geometry());
}

bool SearchPalette::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_) {
    const auto type = event->type();
    // Qt offers a key as ShortcutOverride first; accepting that makes it arrive as an ordinary
    // KeyPress. Only the second closes, so one press does not close twice.
    if (type == QEvent::ShortcutOverride || type == QEvent::KeyPress) {
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Taken before any shortcut of the window can claim it.
        event->accept();
        if (type == QEvent::KeyPress) close();
        return true;
      }
    }
  } else if (watched == over_ && event->type() == QEvent::Resize) {
    // Setting the geometry brings on the palette's own resizeEvent, which lays out the backdrop
    // and the panel.
    setGeometry(over_->rect());
  }
  return QWidget::eventFilter(watched, event);
}

void SearchPalette::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  layOut();
  raise();
  QWidget* focused = QApplication::focusWidget();
  // A widget inside the palette is not remembered, since hiding could not give the focus back to
  // it.
  focusBefore_ = focused != nullptr && !isAncestorOf(focused) ? focused : nullptr;
  focusField();
}

void SearchPalette::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // The pointer turns null if that widget was destroyed meanwhile, and one hidden since is passed
  // over.
  if (focusBefore_ && focusBefore_->isVisible()) focusBefore_->setFocus(Qt::OtherFocusReason);
  focusBefore_ = nullptr;
}

// The close() called here is the palette's own, which hides QWidget::close, so this handler does
// not set itself off again.
void SearchPalette::closeEvent(QCloseEvent* event) {
  // Closing the widget itself closes the palette; the shell hides it.
  close();
  event->ignore();
}

void SearchPalette::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layOut();
}

bool SearchPalette::focusNextPrevChild(bool next) {
  // Tab goes round the panel's controls and never to the window below.
  QWidget* current = QApplication::focusWidget();
  if (current == nullptr || !isAncestorOf(current)) {
    focusField();
    return true;
  }
  // The focus chain is a ring through the whole window, so widgets outside the palette are stepped
  // over. Coming back to the start means no other control can take the focus, and it stays where
  // it is.
  for (QWidget* candidate = current;;) {
    candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
    if (candidate == current) break;
    if (isAncestorOf(candidate) && candidate->isVisibleTo(this) && candidate->isEnabled() &&
        (candidate->focusPolicy() & Qt::TabFocus) != 0) {
      candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      break;
    }
  }
  // True in every case, since false would tell Qt that no widget was found here and let the focus
  // move on outside the palette.
  return true;
}

}  // namespace coffer
