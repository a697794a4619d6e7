/*
 * Provides a pop-up picker drawn as a bordered field with a chevron, and a row that sets it beside
 * an optional title. The picker asks a callback for the current name, and refresh copies that name
 * into the field and reports the change to assistive technologies. The field is only the picker's
 * picture: it shows the focus of its parent and is hidden from screen readers, which get name,
 * value and press action from the picker itself. Either constructor installs the accessibility
 * factory that makes this so.
 */
#include "app/kit/choice_menu.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include "app/kit/design_tokens.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"

namespace coffer::kit {

namespace {

QPainterPath fieldShape(const QRectF& rect) {
  QPainterPath path;
  // Capped at half the shorter side, so a small rect ends in round caps.
  const double radius =
      std::min({MenuFieldLabel::kCornerRadius, rect.width() / 2, rect.height() / 2});
  path.addRoundedRect(rect, radius, radius);
  return path;
}

// A picker is announced as a menu button named by its title, whose value is
// the current name; pressing it opens the menu.
class MenuPickerAccessible : public QAccessibleWidget {
 public:
  explicit MenuPickerAccessible(MenuPicker* picker)
      : QAccessibleWidget(picker, QAccessible::ButtonMenu) {}

  // Title and name are read from the picker at each query, so the value announced is the
  // callback's present answer even if the field hasn't been refreshed.
  QString text(QAccessible::Text t) const override {
    const auto* picker = static_cast<const MenuPicker*>(widget());
    if (t == QAccessible::Name) return picker->title();
    if (t == QAccessible::Value) return picker->currentName();
    return QAccessibleWidget::text(t);
  }
  QStringList actionNames() const override {
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& name) override {
    if (name == pressAction()) {
      static_cast<MenuPicker*>(widget())->click();
      return;
    }
    QAccessibleWidget::doAction(name);
  }
};

// The field drawn inside a picker is its picture, not a control of its own.
class FieldAccessible : public QAccessibleWidget {
 public:
  explicit FieldAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::NoRole) {}
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    // Without this the same name would be met twice, as the picker's value and again as a child of
    // it.
    state.invisible = true;
    return state;
  }
};

QAccessibleInterface* choiceMenuAccessibleFactory(const QString& className, QObject* object) {
  // The class is matched by its full meta-object name. Renaming or moving either class means
  // changing its string too, or it quietly gets another interface; the compiler won't notice. The
  // casts rely on this match.
  if (className == QLatin1String("coffer::kit::MenuPicker")) {
    return new MenuPickerAccessible(static_cast<MenuPicker*>(object));
  }
  if (className == QLatin1String("coffer::kit::MenuFieldLabel")) {
    return new FieldAccessible(static_cast<QWidget*>(object));
  }
  return nullptr;
}

void installChoiceMenuAccessibility() {
  // A function-local static runs its initialiser once, so each constructor may call this freely.
  static const bool installed = [] {
    QAccessible::installFactory(choiceMenuAccessibleFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace

void paintMenuChevrons(QPainter& painter, const QRectF& rect, const QWidget* widget) {
  SymbolCatalog::paint(painter, "chevron.down", rect,
                       tokenColor(ColorToken::goldText, appearanceFor(widget)));
}

MenuFieldLabel::MenuFieldLabel(const QString& text, QWidget* parent) : QWidget(parent) {
  installChoiceMenuAccessibility();
  setFont(TypeRamp::font(TypeRamp::Step::body));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setText(text);
}

void MenuFieldLabel::setText(const QString& text) {
  text_ = text;
  updateGeometry();
  // The label's own updateGeometry reaches its parent, not the layout that holds the parent; this
  // second call passes the change one level up.
  if (parentWidget() != nullptr) parentWidget()->updateGeometry();
  update();
}

QSize MenuFieldLabel::sizeHint() const {
  const QFontMetrics metrics(font());
  // The same paddings, spacing and chevron side are taken off again in paintEvent, so a part added
  // in one place must be added in the other or the text loses room.
  const int width = kLeadingPadding + metrics.horizontalAdvance(text_) + kSpacing +
                    static_cast<int>(kMenuChevronSide) + kTrailingPadding;
  return {width, std::max(kMinimumHeight, metrics.height())};
}

QSize MenuFieldLabel::minimumSizeHint() const { return sizeHint(); }

void MenuFieldLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const KitAppearance look = appearanceFor(this);
  const QRectF box = rect();
  painter.fillPath(fieldShape(box), tokenColor(ColorToken::surface, look));
  strokeInside(painter, fieldShape, box, tokenColor(ColorToken::hairline, look));
  const QRectF chevron(box.right() - kTrailingPadding - kMenuChevronSide,
                       box.center().y() - kMenuChevronSide / 2, kMenuChevronSide, kMenuChevronSide);
  // Worked out from the chevron leftwards, so the text stops one spacing short of it.
  const QRectF textBox(box.left() + kLeadingPadding, box.top(),
                       chevron.left() - kSpacing - box.left() - kLeadingPadding, box.height());
  painter.setPen(tokenColor(ColorToken::ink, look));
  painter.setFont(font());
  painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text_);
  paintMenuChevrons(painter, chevron, this);
  if (parentWidget() != nullptr && parentWidget()->hasFocus()) {
    painter.setPen(QPen(tokenColor(ColorToken::accent, look), 2));
    painter.setBrush(Qt::NoBrush);
    // A 2-point pen reaches 1 point either side of its path, so insetting by 1 keeps the whole
    // ring inside the widget.
    painter.drawPath(fieldShape(box.adjusted(1, 1, -1, -1)));
  }
}

MenuPicker::MenuPicker(const QString& title, Entries entries, std::function<QString()> currentName,
                       QWidget* parent)
    : PopUpMenuButton(std::move(entries), new MenuFieldLabel(QString()), parent),
      title_(title),
      currentName_(std::move(currentName)) {
  installChoiceMenuAccessibility();
  setAccessibleName(title);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // Comes last because it needs the callback stored and the field in place; the label starts empty
  // and gets its first text here.
  refresh();
}

QString MenuPicker::currentName() const { return currentName_ ? currentName_() : QString(); }

// The cast holds because the constructor passes a MenuFieldLabel to the base as its label.
MenuFieldLabel* MenuPicker::field() const { return static_cast<MenuFieldLabel*>(labelWidget()); }

// The field's text follows the choice only through this call, so it has to run after the choice
// changes.
void MenuPicker::refresh() {
  const QString name = currentName();
  // An unchanged name stops here, so repeated calls neither resize the picker nor announce a value
  // that is the same.
  if (field()->text() == name) return;
  field()->setText(name);
  updateGeometry();
  // Resizes the picker at once to the new name, which also serves one that no layout manages.
  adjustSize();
  QAccessibleValueChangeEvent event(this, name);
  QAccessible::updateAccessibility(&event);
}

ChoiceMenu::ChoiceMenu(const QString& title, MenuPicker* picker, bool showsTitle, QWidget* parent)
    : QWidget(parent), picker_(picker) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  if (showsTitle) {
    title_ = new KitLabel(title, TypeRamp::Step::body, ColorToken::ink);
    // The title takes all the spare width and so pushes the picker to the trailing edge; without a
    // title, the stretch after the picker holds it at the leading edge instead.
    row->addWidget(title_, 1, Qt::AlignVCenter);
    row->addWidget(picker_, 0, Qt::AlignVCenter | Qt::AlignTrailing);
  } else {
    row->addWidget(picker_, 0, Qt::AlignVCenter | Qt::AlignLeading);
    row->addStretch(1);
  }
}

}  // namespace coffer::kit
