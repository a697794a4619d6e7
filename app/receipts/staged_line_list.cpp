/*
 * Paints and operates the lines of a receipt as list rows without a widget for each. rowFor turns
 * a line into a Row, a snapshot holding its texts and state, and placesOf turns a Row and a width
 * into rectangles. Painting, clicks, accessibility and the list's height all use those rectangles,
 * so they agree as long as placesOf stays the one source of layout. Edits go to the intake model
 * or the callbacks; the model's change signal runs refresh, which replaces the rows, so a
 * reference to a Row must not be used after an edit.
 */
#include "app/receipts/staged_line_list.h"

#include <QContextMenuEvent>
#include <QDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <algorithm>
#include <numeric>

#include "app/kit/amount_format.h"
#include "app/kit/amount_text.h"
#include "app/kit/category_icon_circle.h"
#include "app/kit/density_motion.h"
#include "app/kit/design_tokens.h"
#include "app/kit/form_style.h"
#include "app/kit/interface_text.h"
#include "app/kit/keyed_list_model.h"
#include "app/kit/popup_menu.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "app/kit/tiled_rows.h"
#include "app/kit/type_ramp.h"
#include "app/model/categories_area.h"
#include "app/model/coffer_store.h"
#include "app/receipts/product_proposal_row.h"
#include "app/receipts/quantity_stepper.h"
#include "app/receipts/receipt_intake_model.h"
#include "core/money/amount_text.h"
#include "core/receipts/receipt_quantity_text.h"
#include "core/support/app_language.h"
#include "core/support/linux_wording.h"

namespace coffer {

namespace staged_line_list {

using Row = StagedLineList::Row;
using Places = StagedLineList::Places;
using Part = StagedReceiptLine::Part;

// Rows are identified by the line's id rather than by position.
class Model final : public kit::KeyedRowsModel<Row, &Row::key> {
 public:
  using KeyedRowsModel::KeyedRowsModel;

 private:
  QVariant rowData(const Row& row, int role) const override {
    switch (role) {
      case Qt::DisplayRole:
        return row.line.parts.empty() ? QString()
                                      : QString::fromStdString(row.line.parts.front().rawText);
      // Reads a painted row as one sentence. A single-part line "MILK" with quantity 2, no product
      // and the category "Food" gives "MILK, 2, Link to a product, Food". The two quantity pieces
      // do not meet, because rowFor fills quantityText only for lines with several parts.
      case Qt::AccessibleTextRole: {
        QStringList pieces;
        if (!row.line.parts.empty())
          pieces << QString::fromStdString(row.line.parts.front().rawText);
        if (!row.quantityText.isEmpty()) pieces << row.quantityText;
        if (row.line.parts.size() == 1 && !row.partQuantities.empty())
          pieces << row.partQuantities.front();
        if (row.product == Row::Product::notProduct)
          pieces << kit::interfaceText("Not a product: a bag, a deposit or a discount");
        else
          pieces << row.productText;
        if (row.showsCategory) pieces << row.categoryName;
        return pieces.join(QStringLiteral(", "));
      }
      case Qt::AccessibleDescriptionRole:
        return row.line.parts.size() > 1
                   ? kit::interfaceText("Charged at more than one price. Opens to show each.")
                   : kit::interfaceText("Opens the item to correct or delete it.");
      case kit::kRowKeyRole:
        return QString::fromStdString(row.key.uuidString());
      default:
        return {};
    }
  }
};

namespace {

using kit::ColorToken;
using Step = kit::TypeRamp::Step;

// Pixel measures of a row. Several gaps in placesOf, summaryTail and paint are plain numbers
// instead, so a change of spacing has to be made in all three.
constexpr int kInset = 20;
constexpr int kPadding = 10;
constexpr int kBlockSpacing = 8;
constexpr int kPriceSpacing = 16;
constexpr int kPartIndent = 16;
constexpr int kPartSpacing = 4;
constexpr int kStepSide = QuantityStepButton::kSide;
// Room a measured text keeps beyond its advance, so it is not cut short.
constexpr int kTextSlack = 4;

QFont rampFont(Step step) { return kit::TypeRamp::font(step); }

// The first part's printed text names the whole line; a line without parts has no name.
QString printedName(const Row& row) {
  return row.line.parts.empty() ? QString()
                                : QString::fromStdString(row.line.parts.front().rawText);
}

// Measured by placesOf and drawn by the delegate, so both have to take the text from here for the
// reserved height to fit.
QString explanationText() {
  return kit::interfaceText(wordedForLinux(
      "Each price is kept as its own line, because the shop charged both. Tap one to correct it."));
}

// The stepper of a quantity laid out at the right end of `line`: its minus,
// text and plus, or its text alone when the quantity does not step.
void layStepper(const QRect& line, std::int64_t quantityMilli, const QString& text, QRect& minus,
                QRect& quantity, QRect& plus) {
  const QFontMetrics metrics(rampFont(Step::caption));
  // The minimum width keeps the buttons from shifting while short texts change, for example from 1
  // to 2.
  const int textWidth =
      std::max(QuantityStepper::kTextMinimumWidth, metrics.horizontalAdvance(text) + 4);
  const int top = line.top() + (line.height() - kStepSide) / 2;
  // A quantity that is not whole gets null rectangles for both buttons. Painting skips them, and a
  // null rectangle contains no point, so clicks miss them too.
  if (QuantitySteps::isWhole(quantityMilli)) {
    // QRect::right() is the last pixel inside, hence the 1 added: a line from 0 with width 1000
    // has right() 999, and the button must end at 1000. The pieces are then placed from right to
    // left.
    plus = QRect(line.right() + 1 - kStepSide, top, kStepSide, kStepSide);
    quantity =
        QRect(plus.left() - QuantityStepper::kSpacing - textWidth, top, textWidth, kStepSide);
    minus =
        QRect(quantity.left() - QuantityStepper::kSpacing - kStepSide, top, kStepSide, kStepSide);
  } else {
    minus = plus = QRect();
    quantity = QRect(line.right() + 1 - textWidth, top, textWidth, kStepSide);
  }
}

int stepperWidth(std::int64_t quantityMilli, const QString& text) {
  QRect minus, quantity, plus;
  layStepper(QRect(0, 0, 1000, kStepSide), quantityMilli, text, minus, quantity, plus);
  return 1000 - (minus.isNull() ? quantity.left() : minus.left());
}

// The height of the printed name in `width`: at most two lines.
int nameHeight(const QString& name, int width) {
  // Measures the wrapped text in a box tall enough not to limit it, then clamps the result, so an
  // empty name still takes one line. The width is raised to at least 1 for very narrow lists.
  const QFontMetrics metrics(rampFont(Step::body));
  const int wrapped = metrics
                          .boundingRect(QRect(0, 0, std::max(1, width), 10000),
                                        Qt::TextWordWrap | Qt::AlignLeft, name)
                          .height();
  return std::clamp(wrapped, metrics.height(), 2 * metrics.lineSpacing());
}

// The width the summary keeps at its end: the quantity, the amount and the
// chevron.
int summaryTail(const Row& row) {
  // Adds up what paint takes off the right end of the summary. With an amount 50 wide, a quantity
  // 20 wide and a chevron, that is 8 + 50, then 20 + 8, then 8 + 12, together 106. placesOf
  // subtracts this from the width the name may wrap in, so the sums here and in paint have to
  // match.
  const QFontMetrics figure(rampFont(Step::amountSmall));
  const QFontMetrics caption(rampFont(Step::caption));
  int tail = 8 + figure.horizontalAdvance(
                     QString::fromStdString(kit::amountText(row.line.total(), false)));
  if (!row.quantityText.isEmpty()) tail += caption.horizontalAdvance(row.quantityText) + 8;
  if (row.line.parts.size() > 1) tail += 8 + 12;
  return tail;
}

// Asks the view for its locale and for whether amounts are hidden. The hidden form still depends
// on the currency.
QString amountText(const Money& money, const QWidget* view) {
  const std::string locale = kit::environmentLocale(view).getName();
  const std::string text = kit::hidesAmounts(view) ? hiddenAmountText(money.currency, locale)
                                                   : formatted(money, locale, false);
  return kit::drawableAmountText(QString::fromStdString(text));
}

// Draws rows from the list's own Row data instead of the item roles, and is owned by the list it
// points to.
class StagedLineDelegate final : public QStyledItemDelegate {
 public:
  explicit StagedLineDelegate(StagedLineList* view) : QStyledItemDelegate(view), view_(view) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const Row& row = view_->rows()[static_cast<std::size_t>(index.row())];
    const kit::KitAppearance look = kit::appearanceFor(view_);
    const int width = view_->viewport()->width();
    const Places places = StagedLineList::placesOf(row, width);
    // placesOf gives x positions in the viewport but y positions from the top of the row, so only
    // the row's top is added.
    const QPoint origin(0, option.rect.top());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect whole(0, option.rect.top(), width, option.rect.height());
    kit::paintGlassRowTile(*painter, whole, look);
    // The wash marks the current row only while the list has keyboard focus.
    if (view_->hasFocus() && view_->currentIndex() == index) {
      QPainterPath tile;
      tile.addRoundedRect(kit::glassRowTileRect(whole), kit::kGlassRowRadius, kit::kGlassRowRadius);
      painter->fillPath(tile, kit::tokenColor(ColorToken::accentWash, look));
    }
    auto color = [&](ColorToken token) { return kit::tokenColor(token, look); };
    const QFont body = rampFont(Step::body), caption = rampFont(Step::caption),
                figure = rampFont(Step::amountSmall);

    // A line without parts has no price, name or stepper to draw and starts with the product
    // block.
    if (!row.line.parts.empty()) {
      const QRect price = places.price.translated(origin);
      // The summary: name, quantity, amount, chevron.
      QRect room = price;
      // From here the summary is filled from the right, and room shrinks by each piece and its
      // gap; the name gets the rest. A room of 300 becomes 280 after the chevron, 222 after an
      // amount 50 wide and 194 after a quantity 20 wide.
      if (row.line.parts.size() > 1) {
        const QRectF chevron(room.right() - 11, room.center().y() - 6, 12, 12);
        painter->save();
        // The origin is moved to the chevron's centre so that the quarter turn of an expanded row
        // spins it in place, from pointing right to pointing down.
        painter->translate(chevron.center());
        if (row.expanded) painter->rotate(90);
        kit::SymbolCatalog::paint(*painter, "chevron.right", chevron.translated(-chevron.center()),
                                  color(ColorToken::inkTertiary));
        painter->restore();
        room.setRight(room.right() - 12 - 8);
      }
      const QString amount = amountText(row.line.total(), view_);
      const int amountWidth = QFontMetrics(figure).horizontalAdvance(amount);
      painter->setFont(figure);
      painter->setPen(
          color(kit::amountFigureColor(row.line.total(), false, false, kit::hidesAmounts(view_))));
      painter->drawText(
          QRect(room.right() + 1 - amountWidth, room.top(), amountWidth, room.height()),
          Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, amount);
      room.setRight(room.right() - amountWidth - 8);
      if (!row.quantityText.isEmpty()) {
        const int w = QFontMetrics(caption).horizontalAdvance(row.quantityText);
        painter->setFont(caption);
        painter->setPen(color(ColorToken::inkSecondary));
        painter->drawText(QRect(room.right() + 1 - w, room.top(), w, room.height()),
                          Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, row.quantityText);
        room.setRight(room.right() - w - 8);
      }
      painter->setFont(body);
      painter->setPen(color(ColorToken::ink));
      const QFontMetrics bodyMetrics(body);
      QString name = printedName(row);
      // A name that would wrap beyond its room is shortened to roughly two lines' worth: for a
      // room 194 wide, to 2 × 194 − 8 = 380. Drawing then wraps the shortened text.
      if (bodyMetrics.boundingRect(room, Qt::TextWordWrap, name).height() > room.height())
        name = bodyMetrics.elidedText(name, Qt::ElideRight, 2 * room.width() - 8);
      painter->drawText(room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, name);
      // With several parts the quantities are stepped part by part, so the summary has no stepper.
      if (row.line.parts.size() == 1) {
        paintStepper(*painter, places.minus.translated(origin), places.quantity.translated(origin),
                     places.plus.translated(origin), row.partQuantities.front(), look);
      }
      // placesOf fills these only for an expanded line with several parts, in the order of the
      // line's parts, so one index serves both lists and the loop is empty otherwise.
      for (std::size_t i = 0; i < places.parts.size(); ++i) {
        const auto& part = places.parts[i];
        const Part& staged = row.line.parts[i];
        QRect button = part.button.translated(origin);
        kit::SymbolCatalog::paint(*painter, "arrow.turn.down.right",
                                  QRectF(button.left(), button.center().y() - 6, 12, 12),
                                  color(ColorToken::inkTertiary));
        // Skips the arrow, 12 wide, and a gap of 8. The amount is drawn at the right end, and the
        // optional printed text is cut to what is left between them.
        button.setLeft(button.left() + 12 + 8);
        const QString partAmount = amountText(staged.lineTotal, view_);
        const int w = QFontMetrics(figure).horizontalAdvance(partAmount);
        painter->setFont(figure);
        painter->setPen(color(ColorToken::ink));
        painter->drawText(button, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                          partAmount);
        if (row.showsPartTexts) {
          button.setRight(button.right() - w - 8);
          painter->setFont(caption);
          painter->setPen(color(ColorToken::inkSecondary));
          painter->drawText(
              button, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
              QFontMetrics(caption).elidedText(QString::fromStdString(staged.rawText),
                                               Qt::ElideRight, std::max(0, button.width())));
        }
        paintStepper(*painter, part.minus.translated(origin), part.quantity.translated(origin),
                     part.plus.translated(origin), row.partQuantities[i], look);
      }
      // Stays null unless the parts are unfolded.
      if (!places.explanation.isNull()) {
        painter->setFont(caption);
        painter->setPen(color(ColorToken::inkTertiary));
        painter->drawText(places.explanation.translated(origin),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, explanationText());
      }
    }

    // The product block.
    const QRect product = places.product.translated(origin);
    painter->setFont(caption);
    const QFontMetrics captionMetrics(caption);
    switch (row.product) {
      case Row::Product::notProduct: {
        kit::SymbolCatalog::paint(*painter, "tag.slash",
                                  QRectF(product.left(), product.center().y() - 7, 14, 14),
                                  color(ColorToken::inkSecondary));
        painter->setPen(color(ColorToken::inkSecondary));
        // The 14 of the symbol and the 8 of the gap move the text right by 22, which is also taken
        // off the width it may fill.
        painter->drawText(product.adjusted(14 + 8, 0, 0, 0),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          captionMetrics.elidedText(
                              kit::interfaceText("Not a product: a bag, a deposit or a discount"),
                              Qt::ElideRight, product.width() - 22));
        break;
      }
      // The proposal is read without a test: rowFor sets it together with this state, and other
      // code making a Row has to do the same.
      case Row::Product::proposed: {
        kit::SymbolCatalog::paint(*painter, ProductProposalRow::glyphSymbol(row.proposal->tier),
                                  QRectF(product.left(), product.center().y() - 7, 14, 14),
                                  color(ColorToken::gold));
        painter->setPen(color(ColorToken::inkSecondary));
        painter->drawText(
            product.adjusted(14 + 8, 0, 0, 0),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            captionMetrics.elidedText(row.productText, Qt::ElideRight, product.width() - 22));
        painter->setPen(color(ColorToken::accent));
        painter->drawText(places.use.translated(origin), Qt::AlignCenter,
                          kit::interfaceText("Use"));
        painter->setPen(color(ColorToken::inkSecondary));
        painter->drawText(places.no.translated(origin), Qt::AlignCenter, kit::interfaceText("No"));
        break;
      }
      case Row::Product::linked:
      case Row::Product::unlinked: {
        QRect room = product;
        const bool linked = row.product == Row::Product::linked;
        if (linked) {
          kit::SymbolCatalog::paint(*painter, "shippingbox",
                                    QRectF(room.left(), room.center().y() - 7, 14, 14),
                                    color(ColorToken::ink));
          room.setLeft(room.left() + 14 + 8);
        }
        painter->setPen(color(linked ? ColorToken::ink : ColorToken::inkSecondary));
        // Leaves 14 at the end for the gap of 4 and the chevron of 10. The chevron follows the
        // text rather than the edge of the block, so it stays next to a shortened name as well.
        const QString text =
            captionMetrics.elidedText(row.productText, Qt::ElideRight, room.width() - 14);
        painter->drawText(room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        kit::SymbolCatalog::paint(*painter, "chevron.down",
                                  QRectF(room.left() + captionMetrics.horizontalAdvance(text) + 4,
                                         room.center().y() - 5, 10, 10),
                                  color(ColorToken::inkTertiary));
        break;
      }
    }

    // The category.
    if (row.showsCategory) {
      QRect room = places.category.translated(origin);
      // placesOf measures the circle at this same density; changing one without the other would
      // shift the text out of its place.
      const auto metrics = kit::CategoryIconCircle::metrics(kit::Density::compact);
      kit::CategoryIconCircle::paint(
          *painter,
          QRectF(room.left(), room.center().y() - metrics.side / 2, metrics.side, metrics.side),
          row.categorySymbol, resolvedKitColor(row.categoryTint, look), true, kit::Density::compact,
          look);
      room.setLeft(room.left() + static_cast<int>(metrics.side) + 4);
      painter->setPen(color(ColorToken::inkSecondary));
      const QString text =
          captionMetrics.elidedText(row.categoryName, Qt::ElideRight, room.width() - 14);
      painter->drawText(room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
      kit::SymbolCatalog::paint(*painter, "chevron.down",
                                QRectF(room.left() + captionMetrics.horizontalAdvance(text) + 4,
                                       room.center().y() - 5, 10, 10),
                                color(ColorToken::inkTertiary));
    }
    painter->restore();
  }

  // Takes the height from the layout that paint uses, so rows neither overlap nor leave gaps. The
  // width is left at 0 because painting goes by the viewport's width.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
    const Row& row = view_->rows()[static_cast<std::size_t>(index.row())];
    return {0, StagedLineList::placesOf(row, view_->viewport()->width()).height};
  }

 private:
  // Draws the one or two discs that exist and then the quantity. A null rectangle means that this
  // quantity does not step.
  void paintStepper(QPainter& painter, const QRect& minus, const QRect& quantity, const QRect& plus,
                    const QString& text, const kit::KitAppearance& look) const {
    for (const auto& [rect, symbol] : {std::pair{minus, "minus"}, std::pair{plus, "plus"}}) {
      if (rect.isNull()) continue;
      painter.setPen(Qt::NoPen);
      painter.setBrush(kit::tokenColor(ColorToken::surfaceRaised, look));
      painter.drawEllipse(QRectF(rect));
      const QRectF mark(rect.center().x() - 6.5, rect.center().y() - 6.5, 13, 13);
      kit::SymbolCatalog::paint(painter, symbol, mark, kit::tokenColor(ColorToken::ink, look));
    }
    painter.setFont(rampFont(Step::caption));
    painter.setPen(kit::tokenColor(ColorToken::inkSecondary, look));
    painter.drawText(quantity, Qt::AlignCenter | Qt::TextSingleLine, text);
  }

  StagedLineList* view_;
};

}  // namespace

}  // namespace staged_line_list

using staged_line_list::Places;
using staged_line_list::Row;

// The model and delegate are in place before the first refresh, which fills the rows and sets the
// height. Every change in the intake rebuilds all rows, and so does a change in the categories
// area, since names, symbols and colours of categories are copied into the rows.
StagedLineList::StagedLineList(CofferStore& store, ReceiptIntakeModel& model, EditPrice editPrice,
                               Remove remove, QWidget* parent)
    : QListView(parent),
      kit::PaintedPieces(QAccessible::List),
      store_(store),
      intake_(model),
      editPrice_(std::move(editPrice)),
      remove_(std::move(remove)),
      model_(new staged_line_list::Model(this)),
      presenter_(&kit::execMenuPresenter()) {
  setModel(model_);
  setItemDelegate(new staged_line_list::StagedLineDelegate(this));
  kit::setUpTiledRows(*this, {.height = kit::TiledRows::Height::growsWithRows});
  kit::paintsOwnRowTiles(*this);
  setAccessibleName(kit::interfaceText("Lines"));
  connect(&intake_, &ReceiptIntakeModel::changed, this, [this] { refresh(); });
  connect(&store_.categoriesArea(), &CategoriesArea::changed, this, [this] { refresh(); });
  refresh();
}

// The sheets are opened for lines of this list, so they are closed with it; a pointer is null when
// its sheet is not open.
StagedLineList::~StagedLineList() {
  for (const QPointer<kit::SheetHost>& sheet : {categorySheet_, productSheet_}) {
    if (sheet) sheet->close();
  }
}

kit::SheetHost* StagedLineList::categorySheet() const { return categorySheet_; }
kit::SheetHost* StagedLineList::productSheet() const { return productSheet_; }

// Refers to the model's own rows, whose contents refresh replaces. Copy what is needed before
// calling anything that can change the intake.
const std::vector<Row>& StagedLineList::rows() const { return model_->rows(); }

// Copies into a Row what painting, layout and accessibility need, so that they need not ask the
// store again. The tests for the product run in order of precedence: an adjustment counts as no
// product even with a product id, and a linked product hides a proposal.
Row StagedLineList::rowFor(const StagedReceiptLine& line) const {
  using namespace staged_line_list;
  Row row{.key = line.id(), .line = line, .expanded = expanded_.contains(line.id())};
  if (line.kind == ReceiptLineKind::adjustment) {
    row.product = Row::Product::notProduct;
  } else if (line.productID) {
    row.product = Row::Product::linked;
    row.productText = QString::fromStdString(intake_.productName(*line.productID));
  } else if (const auto found = intake_.proposals().find(row.key);
             found != intake_.proposals().end()) {
    row.product = Row::Product::proposed;
    row.proposal = found->second;
    row.productText = ProductProposalRow::offerText(found->second.tier,
                                                    intake_.productName(found->second.productID));
  } else {
    // row.product keeps its default here; just the invitation to link is set.
    row.productText = kit::interfaceText("Link to a product");
  }
  if (!intake_.chosenCategories().empty()) {
    row.showsCategory = true;
    // The line's own category wins, and otherwise the first one chosen for the receipt applies.
    // With Food and Home chosen, a line set to Home shows Home and a line without a category shows
    // Food.
    const std::optional<Uuid> effective =
        line.categoryID ? line.categoryID : intake_.chosenCategories().front();
    const std::optional<std::string> name = store_.categoryName(effective);
    row.categoryName = name ? QString::fromStdString(*name) : kit::interfaceText("Uncategorized");
    // Remains for a category that is not among the receipt options, and when none applies.
    row.categorySymbol = "circle.fill";
    for (const Category& option : store_.receipts().receiptCategoryOptions()) {
      if (effective && option.id == *effective) row.categorySymbol = option.symbolName;
    }
    row.categoryTint = store_.categoryColor(effective);
  }
  const icu::Locale locale = interfaceLocale();
  // Gives one text for each part, in the same order. placesOf and the delegate index both lists
  // together and read the first text of a single-part line untested, so the lengths have to stay
  // equal.
  for (const Part& part : line.parts) {
    row.partQuantities.push_back(
        QString::fromStdString(coffer::quantityText(part.quantityMilli, std::nullopt, locale)));
  }
  // Only a line charged at several prices shows a total quantity in its summary: parts of one and
  // two units show three. A total of exactly one unit is left unsaid. The unit is taken from the
  // first part.
  if (line.parts.size() > 1) {
    const std::int64_t quantity = std::accumulate(
        line.parts.begin(), line.parts.end(), std::int64_t{0},
        [](std::int64_t sum, const Part& part) { return sum + part.quantityMilli; });
    if (quantity != QuantitySteps::kOneUnit)
      row.quantityText =
          QString::fromStdString(quantityText(quantity, line.parts.front().quantityUnit));
    row.showsPartTexts = line.rawTexts().size() >= 2;
  }
  return row;
}

// Rebuilds all rows from the intake and keeps the unfolded state by line id, so it survives a
// change of order.
void StagedLineList::refresh() {
  using namespace staged_line_list;
  const std::vector<StagedReceiptLine> lines = intake_.allLines();
  std::vector<Row> next;
  next.reserve(lines.size());
  // Collects the unfolded lines that still exist; replacing expanded_ with them forgets the ids of
  // lines that have gone.
  std::set<Uuid> still;
  for (const StagedReceiptLine& line : lines) {
    next.push_back(rowFor(line));
    if (expanded_.contains(next.back().key)) still.insert(next.back().key);
  }
  expanded_ = std::move(still);
  model_->setRows(std::move(next));
  // Gives the keyboard a row to start from when none is current.
  if (!currentIndex().isValid() && !rows().empty()) setCurrentIndex(model_->index(0, 0));
  // The height is summed from the rows, so this has to follow setRows.
  fitHeight();
  viewport()->update();
}

// Gives -1 for a line that has gone. Callbacks that run later use this to find a line again, as
// its position may have changed.
int StagedLineList::rowOf(const Uuid& lineID) const {
  using namespace staged_line_list;
  for (std::size_t i = 0; i < rows().size(); ++i) {
    if (rows()[i].key == lineID) return static_cast<int>(i);
  }
  return -1;
}

// Builds a helper for one line, through which this list makes its menus, sheets and quantity
// changes. It works on a copy of the line, so it is not tied to the Row that a refresh replaces.
// An index outside the rows throws, here and in the other methods that use at().
StagedReceiptLineRow StagedLineList::lineRow(int row) {
  using namespace staged_line_list;
  const StagedReceiptLine line = rows().at(static_cast<std::size_t>(row)).line;
  const Uuid id = line.id();
  // The hooks may run after the list is gone, so they test this guarded pointer instead of
  // capturing the list itself.
  const QPointer<StagedLineList> self(this);
  StagedReceiptLineRow::Hooks hooks{
      .editPrice =
          [self, line](const Part& part) {
            if (self && self->editPrice_) self->editPrice_(line, part);
          },
      .remove =
          [self, id] {
            if (!self || !self->remove_) return;
            // remove_ takes a position, which is looked up at the moment of the call: rows may
            // have come or gone since the helper was made.
            const int at = self->rowOf(id);
            if (at >= 0) self->remove_(static_cast<std::size_t>(at));
          },
      .browseCategories =
          [self, id] {
            // Keeps one category sheet open at a time. The sheet is opened through a fresh helper,
            // so it starts from the line as it is now; the product hook below works alike.
            if (!self || self->categorySheet_) return;
            const int at = self->rowOf(id);
            if (at >= 0) self->categorySheet_ = self->lineRow(at).browseCategories();
          },
      .browseProducts =
          [self, id] {
            if (!self || self->productSheet_) return;
            const int at = self->rowOf(id);
            if (at >= 0) self->productSheet_ = self->lineRow(at).browseProducts();
          },
  };
  return StagedReceiptLineRow(store_, intake_, line, this, std::move(hooks));
}

// Computes the layout from the row and the width alone, apart from fonts and interface texts, so
// it can serve painting, hit testing and the height sum. The y positions start at the top of the
// row, and pieces that are absent stay null. y runs down through the blocks and ends as the
// height.
Places StagedLineList::placesOf(const Row& row, int width) {
  using namespace staged_line_list;
  Places places;
  const int inner = std::max(0, width - 2 * kInset);
  int y = kPadding;
  const std::size_t partCount = row.line.parts.size();
  if (partCount == 1) {
    const Part& part = row.line.parts.front();
    // At a width of 400 the inner width is 360. A stepper 100 wide and the gap of 16 leave 244 for
    // the summary, which then runs from 20 to 264.
    const int stepper = stepperWidth(part.quantityMilli, row.partQuantities.front());
    const int summaryWidth = std::max(0, inner - stepper - kPriceSpacing);
    // The row is at least as tall as the step buttons, and grows when the name needs a second line
    // beside the quantity and amount.
    const int height =
        std::max(kStepSide, nameHeight(printedName(row), summaryWidth - summaryTail(row)));
    places.price = QRect(kInset, y, summaryWidth, height);
    // Takes the full inner line, since the stepper aligns itself to the right end, in the space
    // the summary has left free.
    layStepper(QRect(kInset, y, inner, height), part.quantityMilli, row.partQuantities.front(),
               places.minus, places.quantity, places.plus);
    y += height + kBlockSpacing;
  } else if (partCount > 1) {
    const int height = std::max(QFontMetrics(rampFont(Step::amountSmall)).height(),
                                nameHeight(printedName(row), inner - summaryTail(row)));
    places.price = QRect(kInset, y, inner, height);
    y += height + kBlockSpacing;
    // The part rows and the explanation take up height only while the line is unfolded.
    if (row.expanded) {
      // Indented on the left only. At a width of 400 a part row starts at 36 and is 344 wide,
      // ending at 380 like the summary above it.
      const int left = kInset + kPartIndent;
      const int partsWidth = std::max(0, inner - kPartIndent);
      for (std::size_t i = 0; i < partCount; ++i) {
        Places::PartPlaces part;
        const QRect line(left, y, partsWidth, kStepSide);
        layStepper(line, row.line.parts[i].quantityMilli, row.partQuantities[i], part.minus,
                   part.quantity, part.plus);
        // The pressable part of the row stops 8 before the stepper, whose leftmost piece is the
        // text when there is no minus.
        const int stepperLeft = part.minus.isNull() ? part.quantity.left() : part.minus.left();
        part.button = QRect(left, y, std::max(0, stepperLeft - 8 - left), kStepSide);
        places.parts.push_back(part);
        y += kStepSide + kPartSpacing;
      }
      const int explanation = QFontMetrics(rampFont(Step::caption))
                                  .boundingRect(QRect(0, 0, std::max(1, partsWidth), 10000),
                                                Qt::TextWordWrap, explanationText())
                                  .height();
      places.explanation = QRect(left, y, partsWidth, explanation);
      y += explanation + kBlockSpacing;
    }
  }
  const QFontMetrics caption(rampFont(Step::caption));
  const int blockHeight = std::max(caption.height(), 20);
  // Laid out from the right so that both answers keep their full width and the text gives way.
  // With an inner width of 360, "No" 30 wide and "Use" 34 wide, they begin at 350 and 308, and the
  // text gets 308 − 8 − 20 = 280.
  if (row.product == Row::Product::proposed) {
    const int useWidth = caption.horizontalAdvance(kit::interfaceText("Use")) + 12;
    const int noWidth = caption.horizontalAdvance(kit::interfaceText("No")) + 12;
    places.no = QRect(kInset + inner - noWidth, y, noWidth, blockHeight);
    places.use = QRect(places.no.left() - 8 - useWidth, y, useWidth, blockHeight);
    places.product = QRect(kInset, y, std::max(0, places.use.left() - 8 - kInset), blockHeight);
  } else if (row.product == Row::Product::notProduct) {
    places.product = QRect(kInset, y, inner, blockHeight);
  } else {
    // The block is just as wide as its content, so a click in the empty space to its right does
    // not open the menu. A text 100 wide takes 118 with slack, gap and chevron, or 140 with the
    // symbol of a linked product. The slack keeps the delegate from shortening a text that fits.
    const int lead = row.product == Row::Product::linked ? 14 + 8 : 0;
    const int textWidth = caption.horizontalAdvance(row.productText);
    places.product =
        QRect(kInset, y, std::min(inner, lead + textWidth + kTextSlack + 4 + 10), blockHeight);
  }
  y += blockHeight;
  // Follows the same rule as the product block, with the icon circle and a gap of 4 in front of
  // the text.
  if (row.showsCategory) {
    y += kBlockSpacing;
    const int side = static_cast<int>(kit::CategoryIconCircle::metrics(kit::Density::compact).side);
    const int textWidth = caption.horizontalAdvance(row.categoryName);
    const int height = std::max(blockHeight, side);
    places.category =
        QRect(kInset, y, std::min(inner, side + 4 + textWidth + kTextSlack + 4 + 10), height);
    y += height;
  }
  places.height = y + kPadding;
  return places;
}

// Moves the layout of one row to where it now stands in the viewport, ready for comparison with
// mouse positions. Just the rectangles are moved; height stays a size.
Places StagedLineList::placesAt(int row) const {
  using namespace staged_line_list;
  Places places = placesOf(rows().at(static_cast<std::size_t>(row)), viewport()->width());
  const QPoint origin(0, visualRect(model_->index(row, 0)).top());
  for (QRect* rect :
       {&places.price, &places.minus, &places.plus, &places.quantity, &places.explanation,
        &places.product, &places.use, &places.no, &places.category}) {
    if (!rect->isNull()) rect->translate(origin);
  }
  for (Places::PartPlaces& part : places.parts) {
    for (QRect* rect : {&part.button, &part.minus, &part.plus, &part.quantity}) {
      if (!rect->isNull()) rect->translate(origin);
    }
  }
  return places;
}

void StagedLineList::toggleExpanded(int row) {
  using namespace staged_line_list;
  const Row& shown = rows().at(static_cast<std::size_t>(row));
  // With fewer than two parts there is nothing to unfold.
  if (shown.line.parts.size() < 2) return;
  // erase returns 0 when the line was folded, and it is then inserted, so the two calls make a
  // toggle. The refresh after it replaces the rows, and shown must not be used from there on.
  if (!expanded_.erase(shown.key)) expanded_.insert(shown.key);
  refresh();
}

bool StagedLineList::isExpanded(int row) const {
  using namespace staged_line_list;
  return rows().at(static_cast<std::size_t>(row)).expanded;
}

// Describes the painted rows to assistive technology as list items with their steppers as
// children, since there are no widgets to find.
std::vector<kit::PaintedPiece> StagedLineList::accessiblePieces() const {
  using namespace staged_line_list;
  std::vector<kit::PaintedPiece> pieces;
  // The rows are measured in the viewport, while the pieces are given relative to the list itself.
  const QPoint toView = viewport()->geometry().topLeft();
  const int current = currentIndex().isValid() ? currentIndex().row() : -1;
  // The actions below change the list later on, hence the cast away from const, and they test the
  // guarded pointer in case the list has gone by then.
  QPointer<StagedLineList> self(const_cast<StagedLineList*>(this));
  for (std::size_t i = 0; i < rows().size(); ++i) {
    const int row = static_cast<int>(i);
    const QModelIndex index = model_->index(row, 0);
    kit::PaintedPiece item{.role = QAccessible::ListItem,
                           .name = index.data(Qt::AccessibleTextRole).toString(),
                           .description = index.data(Qt::AccessibleDescriptionRole).toString(),
                           .rect = visualRect(index).translated(toView),
                           .focused = hasFocus() && row == current,
                           .selected = row == current};
    const Places places = placesAt(row);
    const StagedReceiptLine& line = rows()[i].line;
    auto stepper = [&](std::size_t part, const QRect& minus, const QRect& quantity,
                       const QRect& plus) {
      const std::int64_t milli = line.parts[part].quantityMilli;
      kit::PaintedPiece piece{.role = QAccessible::StaticText,
                              .name = kit::interfaceText("Quantity"),
                              .value = rows()[i].partQuantities[part],
                              .rect = quantity.united(minus).united(plus).translated(toView)};
      // A whole quantity is offered as a spin box with both actions, and disabled when it can step
      // neither up nor down. Other quantities remain plain text, as they do on the screen.
      if (QuantitySteps::isWhole(milli)) {
        piece.role = QAccessible::SpinBox;
        piece.disabled = !QuantitySteps::stepped(milli, 1) && !QuantitySteps::stepped(milli, -1);
        piece.increase = [self, row, part] {
          if (self) self->stepQuantity(row, part, 1);
        };
        piece.decrease = [self, row, part] {
          if (self) self->stepQuantity(row, part, -1);
        };
      }
      item.children.push_back(std::move(piece));
    };
    if (line.parts.size() == 1) stepper(0, places.minus, places.quantity, places.plus);
    // Has entries only for an unfolded line, so a folded one with several parts exposes no
    // steppers.
    for (std::size_t part = 0; part < places.parts.size() && part < line.parts.size(); ++part) {
      stepper(part, places.parts[part].minus, places.parts[part].quantity, places.parts[part].plus);
    }
    pieces.push_back(std::move(item));
  }
  return pieces;
}

// Steps one part by the given units. Nothing happens for a part the line does not have or when
// stepped gives no new quantity; otherwise the change goes through the line's helper.
void StagedLineList::stepQuantity(int row, std::size_t part, int units) {
  using namespace staged_line_list;
  const StagedReceiptLine& line = rows().at(static_cast<std::size_t>(row)).line;
  if (part >= line.parts.size()) return;
  const std::optional<std::int64_t> next =
      QuantitySteps::stepped(line.parts[part].quantityMilli, units);
  if (!next) return;
  lineRow(row).setQuantity(line.parts[part].id, *next);
}

// Return, Enter, Space and a click on the summary all end here: one price is edited at once,
// several are unfolded or folded.
void StagedLineList::priceAction(int row) {
  using namespace staged_line_list;
  const StagedReceiptLine& line = rows().at(static_cast<std::size_t>(row)).line;
  if (line.parts.size() == 1) {
    // Copies are passed because the callback may lead to a refresh that replaces the row these
    // references point into.
    if (editPrice_) editPrice_(StagedReceiptLine(line), Part(line.parts.front()));
  } else if (line.parts.size() > 1) {
    toggleExpanded(row);
  }
}

// Opens the menu 4 below the given rectangle, which is in viewport coordinates, and names it after
// the line it belongs to.
void StagedLineList::openMenu(int row, const QRect& under, std::vector<kit::MenuEntry> entries) {
  using namespace staged_line_list;
  kit::BuiltMenu built = kit::buildMenu(entries);
  built.menu->setAccessibleName(printedName(rows().at(static_cast<std::size_t>(row))));
  presenter_->present(
      *built.menu,
      {viewport()->mapToGlobal(QPoint(under.left(), under.bottom() + 4)), nullptr, true});
}

void StagedLineList::openLinkMenu(int row) {
  using namespace staged_line_list;
  // An adjustment has no product to link, so its block does not open a menu.
  if (rows().at(static_cast<std::size_t>(row)).product == Row::Product::notProduct) return;
  openMenu(row, placesAt(row).product, lineRow(row).linkMenuEntries());
}

void StagedLineList::openCategoryMenu(int row) {
  using namespace staged_line_list;
  // Without a category block there is no place to open under.
  if (!rows().at(static_cast<std::size_t>(row)).showsCategory) return;
  openMenu(row, placesAt(row).category, lineRow(row).categoryMenuEntries());
}

void StagedLineList::openContextMenu(int row, const QPoint& global, bool fromKeyboard) {
  using namespace staged_line_list;
  // The menu is owned here and so lives until the presenter returns.
  std::unique_ptr<QMenu> menu = lineRow(row).contextMenu();
  // A picked action may take the row away.
  presenter_->present(*menu, {global, nullptr, fromKeyboard});
}

// Finds the painted piece under the mouse and acts on the first hit, then returns, because the
// action may have replaced the rows. Pieces a row does not have are null and cannot be hit.
void StagedLineList::mouseReleaseEvent(QMouseEvent* event) {
  using namespace staged_line_list;
  const QPoint at = event->position().toPoint();
  const QModelIndex index = indexAt(at);
  event->accept();
  if (!index.isValid() || event->button() != Qt::LeftButton) return;
  setCurrentIndex(index);
  const int row = index.row();
  const Places places = placesAt(row);
  const Row& shown = rows()[static_cast<std::size_t>(row)];
  // These two exist only for a line with one part, hence part 0.
  if (places.minus.contains(at)) return stepQuantity(row, 0, -1);
  if (places.plus.contains(at)) return stepQuantity(row, 0, 1);
  if (places.price.contains(at)) return priceAction(row);
  for (std::size_t i = 0; i < places.parts.size(); ++i) {
    const Places::PartPlaces& part = places.parts[i];
    if (part.minus.contains(at)) return stepQuantity(row, i, -1);
    if (part.plus.contains(at)) return stepQuantity(row, i, 1);
    if (part.button.contains(at)) {
      // Copies again, as the callback can outlast the row.
      if (editPrice_) editPrice_(StagedReceiptLine(shown.line), Part(shown.line.parts[i]));
      return;
    }
  }
  // While a product is proposed only "Use" and "No" respond and the text between does not. In the
  // other states the product block opens the link menu.
  if (shown.product == Row::Product::proposed) {
    // Copied because the model call can bring a refresh that replaces the row while the line is
    // still in use.
    const StagedReceiptLine line = shown.line;
    if (places.use.contains(at)) return intake_.setProduct(shown.proposal->productID, line);
    if (places.no.contains(at)) return intake_.declineProposal(line);
  } else if (places.product.contains(at)) {
    return openLinkMenu(row);
  }
  if (places.category.contains(at)) return openCategoryMenu(row);
}

// Gives the keyboard the actions the mouse has on the current row. Keys not handled here, such as
// the arrows, go on to QListView.
void StagedLineList::keyPressEvent(QKeyEvent* event) {
  using namespace staged_line_list;
  const QModelIndex current = currentIndex();
  // Dropping the keypad flag lets the Enter, plus and minus of the number pad count as unmodified
  // keys.
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if (current.isValid()) {
    const int row = current.row();
    const int key = event->key();
    const bool plain = modifiers == Qt::NoModifier;
    if (key == Qt::Key_Menu || (key == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
      const QRect rect = visualRect(current);
      // A key press has no mouse position, so the menu opens at the row's left inset, halfway
      // down.
      openContextMenu(row, viewport()->mapToGlobal(QPoint(kInset, rect.center().y())), true);
      return;
    }
    if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
      priceAction(row);
      return;
    }
    if (plain && (key == Qt::Key_Delete || key == Qt::Key_Backspace)) {
      if (remove_) remove_(static_cast<std::size_t>(row));
      return;
    }
    // Shift is allowed because many keyboard layouts need it to type a plus.
    if ((modifiers & ~Qt::ShiftModifier) == Qt::NoModifier &&
        (key == Qt::Key_Plus || key == Qt::Key_Minus)) {
      // With several parts it is unclear which quantity is meant, so the key is consumed without
      // effect.
      if (rows()[static_cast<std::size_t>(row)].line.parts.size() == 1)
        stepQuantity(row, 0, key == Qt::Key_Plus ? 1 : -1);
      return;
    }
  }
  QListView::keyPressEvent(event);
}

void StagedLineList::contextMenuEvent(QContextMenuEvent* event) {
  using namespace staged_line_list;
  // The position is mapped from the screen to the viewport, the coordinates indexAt expects.
  const QModelIndex index = indexAt(viewport()->mapFromGlobal(event->globalPos()));
  if (!index.isValid()) return;
  setCurrentIndex(index);
  openContextMenu(index.row(), event->globalPos(), event->reason() == QContextMenuEvent::Keyboard);
}

// A new width can change how names wrap and so the row heights. The view is asked to lay its items
// out again, and the list's own height is summed anew.
void StagedLineList::resizeEvent(QResizeEvent* event) {
  using namespace staged_line_list;
  QListView::resizeEvent(event);
  // The rows' heights follow the width their names wrap in.
  scheduleDelayedItemsLayout();
  fitHeight();
}

// Makes the list exactly as tall as its rows, so two rows of 60 and 90 give 150 and an empty list
// gives 0.
void StagedLineList::fitHeight() {
  using namespace staged_line_list;
  int height = 0;
  const int width = viewport()->width();
  for (const Row& row : rows()) height += placesOf(row, width).height;
  // Setting the height causes another resize event, which comes back here; the comparison ends
  // that round as soon as the height fits.
  if (this->height() != height) setFixedHeight(height);
}

}  // namespace coffer
