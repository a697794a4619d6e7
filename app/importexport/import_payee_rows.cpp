/*
 * Lists payee texts as tiled rows and opens a menu of choices on the row that is clicked or chosen
 * by key. One function, layOut(), turns a row and a width into rectangles; painting, size hints,
 * the widget's own height and the place of the menu are all taken from it, and they agree because
 * each passes the viewport's width. A pick goes out through the Pick callback and changes nothing
 * here: the new choice shows once the owner calls setRows() again.
 */
#include "app/importexport/import_payee_rows.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <algorithm>

#include "app/kit/choice_menu.h"
#include "app/kit/design_tokens.h"
#include "app/kit/form_style.h"
#include "app/kit/interface_text.h"
#include "app/kit/keyed_list_model.h"
#include "app/kit/popup_menu.h"
#include "app/kit/theme.h"
#include "app/kit/tiled_rows.h"
#include "app/kit/type_ramp.h"

namespace coffer {

namespace import_payee_rows {

using Row = ImportPayeeRows::Row;

// Stands in the named namespace, not in the unnamed one below, because the header forward-declares
// it for the model_ pointer.
class Model final : public kit::KeyedRowsModel<Row, &Row::key> {
 public:
  using KeyedRowsModel::KeyedRowsModel;

 private:
  QVariant rowData(const Row& row, int role) const override {
    switch (role) {
      case Qt::DisplayRole:
        return row.text;
      case Qt::AccessibleTextRole: {
        // Assistive tools get the whole row as one phrase, such as "Corner Shop, 3 rows, Save it
        // as: No payee". The reason is added only when there is one, so the phrase does not end in
        // a stray comma.
        QStringList pieces{
            row.text, row.count,
            kit::interfaceText("Save it as") + QStringLiteral(": ") + row.chosenName};
        if (!row.reason.isEmpty()) pieces << row.reason;
        return pieces.join(QStringLiteral(", "));
      }
      case kit::kRowKeyRole:
        return QString::fromStdString(row.key);
      default:
        return {};
    }
  }
};

namespace {

using kit::ColorToken;
using Step = kit::TypeRamp::Step;

constexpr int kInset = 20;
constexpr int kPadding = 10;
constexpr int kSpacing = 4;

QFont rampFont(Step step) { return kit::TypeRamp::font(step); }

// The rectangles are relative to a row whose top is 0, so users shift them by the row's real top.
// `reason` stays a null rectangle when the row has no reason, and paint() tests for that.
struct Layout {
  QRect text, count, field, reason;
  int height = 0;
};

// Settles the widths first, then runs y down the row. At width 400 with a count 50 wide, inner is
// 360, the text gets 360 - 50 - 12 = 298 and ends at x 318, and the count starts at x 330. The
// lower bounds of 0 and 1 keep a very narrow viewport from giving negative widths.
Layout layOut(const Row& row, int width) {
  Layout layout;
  const int inner = std::max(0, width - 2 * kInset);
  const QFontMetrics strong(rampFont(Step::bodyStrong)), caption(rampFont(Step::caption)),
      body(rampFont(Step::body));
  const int countWidth = caption.horizontalAdvance(row.count);
  const int textWidth = std::max(1, inner - countWidth - 12);
  // The 10000 only leaves the wrapped text room to grow while it is measured; the clamp then holds
  // it to between one and two lines. An empty text still takes one line, and paint() elides what
  // needs more than two.
  const int textHeight = std::clamp(
      strong.boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, row.text).height(),
      strong.height(), 2 * strong.lineSpacing());
  int y = kPadding;
  layout.text = QRect(kInset, y, textWidth, textHeight);
  layout.count = QRect(kInset + inner - countWidth, y, countWidth, textHeight);
  y += textHeight + kSpacing;
  const QString field = kit::interfaceText("Save it as") + QStringLiteral("  ") + row.chosenName;
  // As wide as its words need, up to the inner width. The 4 is slack: paint() loses 1 of it to its
  // half-pixel inset on both sides, so a name that fits here is not elided there.
  const int fieldWidth =
      std::min(inner, kit::MenuFieldLabel::kLeadingPadding + body.horizontalAdvance(field) + 4 +
                          kit::MenuFieldLabel::kSpacing + static_cast<int>(kit::kMenuChevronSide) +
                          kit::MenuFieldLabel::kTrailingPadding);
  const int fieldHeight = std::max(kit::MenuFieldLabel::kMinimumHeight, body.height());
  layout.field = QRect(kInset, y, fieldWidth, fieldHeight);
  y += fieldHeight;
  if (!row.reason.isEmpty()) {
    y += kSpacing;
    const int reasonHeight =
        caption.boundingRect(QRect(0, 0, std::max(1, inner), 10000), Qt::TextWordWrap, row.reason)
            .height();
    layout.reason = QRect(kInset, y, inner, reasonHeight);
    y += reasonHeight;
  }
  // With a text 20 high and a field 30 high the row is 10 + 20 + 4 + 30 + 10 = 74 high; a reason
  // 16 high adds 4 + 16 and makes it 94.
  layout.height = y + kPadding;
  return layout;
}

// Reads the rows straight from the view and not through model roles, so an index has to belong to
// the view's own model. The view is its parent and deletes it.
class PayeeRowDelegate final : public QStyledItemDelegate {
 public:
  explicit PayeeRowDelegate(ImportPayeeRows* view) : QStyledItemDelegate(view), view_(view) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const Row& row = view_->rows()[static_cast<std::size_t>(index.row())];
    const kit::KitAppearance look = kit::appearanceFor(view_);
    const int width = view_->viewport()->width();
    const Layout layout = layOut(row, width);
    // Only the top comes from the option. The horizontal layout uses the viewport's width, the
    // same one sizeHint() measures with.
    const QPoint origin(0, option.rect.top());
    auto color = [&](ColorToken token) { return kit::tokenColor(token, look); };
    // The view paints row after row with one painter, so the font, pen and render hint set here
    // are put back by restore() at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect whole(0, option.rect.top(), width, option.rect.height());
    // Marks the row the keys act on, so it needs the focus as well as the current index.
    const bool current = view_->hasFocus() && view_->currentIndex() == index;
    kit::paintGlassRowTile(*painter, whole, look);
    if (current) {
      QPainterPath tile;
      tile.addRoundedRect(kit::glassRowTileRect(whole), kit::kGlassRowRadius, kit::kGlassRowRadius);
      painter->fillPath(tile, color(ColorToken::accentWash));
    }

    const QFont strong = rampFont(Step::bodyStrong), caption = rampFont(Step::caption),
                body = rampFont(Step::body);
    painter->setFont(strong);
    painter->setPen(color(ColorToken::ink));
    const QRect text = layout.text.translated(origin);
    QString shown = row.text;
    // elidedText() measures a single line, so a text too long for its box is cut to the length of
    // two lines less 8 pixels, which allows for some of the room wrapping loses at the line ends.
    // At width 298 that is 588.
    if (QFontMetrics(strong).boundingRect(text, Qt::TextWordWrap, shown).height() > text.height())
      shown = QFontMetrics(strong).elidedText(shown, Qt::ElideRight, 2 * text.width() - 8);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, shown);
    painter->setFont(caption);
    painter->setPen(color(ColorToken::inkTertiary));
    painter->drawText(layout.count.translated(origin),
                      Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, row.count);

    // The field, as a menu field draws itself.
    const QRectF field = QRectF(layout.field.translated(origin)).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(field, kit::MenuFieldLabel::kCornerRadius,
                         kit::MenuFieldLabel::kCornerRadius);
    painter->fillPath(shape, color(ColorToken::surface));
    painter->setPen(
        QPen(current ? color(ColorToken::accent) : color(ColorToken::hairline), current ? 2 : 1));
    painter->drawPath(shape);
    const QRectF chevron(
        field.right() - kit::MenuFieldLabel::kTrailingPadding - kit::kMenuChevronSide,
        field.center().y() - kit::kMenuChevronSide / 2, kit::kMenuChevronSide,
        kit::kMenuChevronSide);
    // The space for words between the leading padding and the chevrons. The title is drawn at its
    // start, and the name is elided into what remains after it.
    const QRectF room(field.left() + kit::MenuFieldLabel::kLeadingPadding, field.top(),
                      chevron.left() - kit::MenuFieldLabel::kSpacing - field.left() -
                          kit::MenuFieldLabel::kLeadingPadding,
                      field.height());
    painter->setFont(body);
    const QFontMetrics bodyMetrics(body);
    const QString title = kit::interfaceText("Save it as") + QStringLiteral("  ");
    painter->setPen(color(ColorToken::inkSecondary));
    painter->drawText(room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
    const double titleWidth = bodyMetrics.horizontalAdvance(title);
    painter->setPen(color(ColorToken::ink));
    painter->drawText(room.adjusted(titleWidth, 0, 0, 0),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      bodyMetrics.elidedText(row.chosenName, Qt::ElideRight,
                                             static_cast<int>(room.width() - titleWidth)));
    kit::paintMenuChevrons(*painter, chevron, view_);

    if (!layout.reason.isNull()) {
      painter->setFont(caption);
      painter->setPen(color(ColorToken::inkSecondary));
      painter->drawText(layout.reason.translated(origin),
                        Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, row.reason);
    }
    painter->restore();
  }

  // The width of 0 asks for no room sideways. The height comes from the layout that paint() draws,
  // so a change to layOut() reaches both.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
    return {0, ImportPayeeRows::heightOf(view_->rows()[static_cast<std::size_t>(index.row())],
                                         view_->viewport()->width())};
  }

 private:
  ImportPayeeRows* view_;
};

}  // namespace

}  // namespace import_payee_rows

ImportPayeeRows::ImportPayeeRows(Pick pick, QWidget* parent)
    : QListView(parent),
      model_(new import_payee_rows::Model(this)),
      pick_(std::move(pick)),
      presenter_(&kit::execMenuPresenter()) {
  setModel(model_);
  setItemDelegate(new import_payee_rows::PayeeRowDelegate(this));
  kit::setUpTiledRows(*this, {.height = kit::TiledRows::Height::growsWithRows});
  kit::paintsOwnRowTiles(*this);
  setAccessibleName(kit::interfaceText("Payees in this file"));
  // There are no rows yet, so the list has height 0 until setRows() brings some.
  fitHeight();
}

void ImportPayeeRows::setRows(std::vector<Row> rows) {
  model_->setRows(std::move(rows));
  // Gives Return and Space a row to act on from the start; a current row that is still valid is
  // left alone.
  if (!currentIndex().isValid() && !this->rows().empty()) setCurrentIndex(model_->index(0, 0));
  fitHeight();
  viewport()->update();
}

const std::vector<ImportPayeeRows::Row>& ImportPayeeRows::rows() const { return model_->rows(); }

// A linear search that returns the first row with the key.
int ImportPayeeRows::rowOf(const std::string& key) const {
  for (std::size_t i = 0; i < rows().size(); ++i) {
    if (rows()[i].key == key) return static_cast<int>(i);
  }
  return -1;
}

int ImportPayeeRows::heightOf(const Row& row, int width) {
  return import_payee_rows::layOut(row, width).height;
}

// visualRect() already allows for scrolling, so the result is in viewport coordinates. at() throws
// for a row that is not listed.
QRect ImportPayeeRows::fieldRect(int row) const {
  const QRect rect = visualRect(model_->index(row, 0));
  return import_payee_rows::layOut(rows().at(static_cast<std::size_t>(row)), viewport()->width())
      .field.translated(0, rect.top());
}

void ImportPayeeRows::openMenu(int row) {
  const Row& shown = rows().at(static_cast<std::size_t>(row));
  std::vector<kit::MenuEntry> entries;
  // Copied into each entry's action along with pick_ and the option's index: a pick may lead to
  // setRows(), which replaces the rows `shown` refers to.
  const std::string key = shown.key;
  // A `chosen` of -1 equals no index, so no entry is checked then.
  for (std::size_t i = 0; i < shown.optionNames.size(); ++i) {
    entries.push_back(kit::MenuChoice{shown.optionNames[i], static_cast<int>(i) == shown.chosen,
                                      [pick = pick_, key, i] {
                                        if (pick) pick(key, i);
                                      }});
  }
  kit::BuiltMenu built = kit::buildMenu(entries);
  built.menu->setAccessibleName(kit::interfaceText("Save it as"));
  kit::highlightStartingItem(built);
  const QRect field = fieldRect(row);
  // A menu with a positioning item is placed at the field's top left; otherwise it opens under the
  // field. For a field whose pixels run from y 100 to 127 that is y 131, as bottomLeft() is the
  // last pixel row.
  const kit::MenuPlacement placement =
      built.positioning != nullptr
          ? kit::MenuPlacement{viewport()->mapToGlobal(field.topLeft()), built.positioning, true}
          : kit::MenuPlacement{viewport()->mapToGlobal(field.bottomLeft() + QPoint(0, 4)), nullptr,
                               true};
  presenter_->present(*built.menu, placement);
}

void ImportPayeeRows::mouseReleaseEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  // The base class is not called, so its clicked() signal is not emitted for this release. A
  // release beside the rows, or of another button, is taken and does nothing.
  event->accept();
  if (!index.isValid() || event->button() != Qt::LeftButton) return;
  // Made current before the menu opens, so the keyboard goes on from the row that was clicked.
  setCurrentIndex(index);
  openMenu(index.row());
}

void ImportPayeeRows::keyPressEvent(QKeyEvent* event) {
  const QModelIndex current = currentIndex();
  // Enter on the number pad arrives with KeypadModifier, so that flag is masked out. With Shift or
  // Ctrl held the key goes to the base class, as do the arrow keys.
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (plain && current.isValid() &&
      (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
       event->key() == Qt::Key_Space)) {
    openMenu(current.row());
    return;
  }
  QListView::keyPressEvent(event);
}

void ImportPayeeRows::resizeEvent(QResizeEvent* event) {
  QListView::resizeEvent(event);
  // The rows' heights follow the width their texts wrap in.
  scheduleDelayedItemsLayout();
  fitHeight();
}

// Adds up the row heights at the viewport's width, such as 74 + 94 = 168.
void ImportPayeeRows::fitHeight() {
  int height = 0;
  const int width = viewport()->width();
  for (const Row& row : rows()) height += heightOf(row, width);
  // Setting the height brings another resize event, which calls this again. At an unchanged width
  // the sum is the same, so the comparison ends the round.
  if (this->height() != height) setFixedHeight(height);
}

}  // namespace coffer
