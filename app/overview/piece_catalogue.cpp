/*
 * Offers the pieces a panel can still take as cards, narrowed by family and search text, beside a
 * form for composing an indicator. The lasting widgets are built once in the constructor, and
 * refresh() then works out whatever depends on the filters or on the model's layout. Changing a
 * filter calls refresh() directly. Adding a piece only edits the model, and the column catches up
 * when the model signals layoutChanged. The indicator being composed is held here, not in the
 * form, so the caption and the add button work from the same value.
 */
#include "app/overview/piece_catalogue.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "app/model/coffer_store.h"
#include "app/overview/indicator_editor.h"
#include "app/overview/indicator_piece.h"
#include "app/overview/panel_model.h"

namespace coffer {

namespace {

using kit::ColorToken;
using Step = kit::TypeRamp::Step;

// A filled rounded rectangle behind its children, with an optional 1-point
// hairline inside it.
class RoundedBox : public QWidget {
 public:
  // No parent is passed; the box gets one when it is added to a layout that is installed on a
  // widget.
  RoundedBox(double radius, ColorToken fill, double opacity, bool hairline)
      : radius_(radius), fill_(fill), opacity_(opacity), hairline_(hairline) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto look = kit::appearanceFor(this);
    QColor fill = kit::tokenColor(fill_, look);
    // The opacity scales the token's own alpha, so 1 leaves the colour as the theme gives it.
    fill.setAlphaF(static_cast<float>(fill.alphaF() * opacity_));
    QPainterPath shape;
    // Moving the edge in by half a point centres the 1-point hairline on it, so the stroke covers
    // 0 to 1 and is not cut off at the widget's border.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
    painter.fillPath(shape, fill);
    if (hairline_) painter.strokePath(shape, QPen(kit::tokenColor(ColorToken::hairline, look), 1));
  }

 private:
  double radius_;
  ColorToken fill_;
  double opacity_;
  bool hairline_;
};

// One kind as a card: its symbol, title and starting size; the whole card
// is the button.
class KindCard : public kit::RowButton {
 public:
  KindCard(PanelPieceKind kind, QWidget* parent) : kit::RowButton(parent) {
    setMinimumHeight(84);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(4);
    // The symbol and labels are created without a parent; the column is already installed on the
    // card, so adding them makes them its children.
    column->addWidget(
        new kit::SymbolMark(std::string(pieceSymbolName(kind)), 16, ColorToken::inkSecondary));
    auto* title =
        new kit::KitLabel(kit::interfaceText(pieceTitleKey(kind)), Step::callout, ColorToken::ink);
    QFont font = title->font();
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    title->setWordWrap(true);
    column->addWidget(title);
    column->addWidget(new kit::KitLabel(kit::interfaceText(pieceSizeTextKey(kind)), Step::caption,
                                        ColorToken::inkSecondary));
    column->addStretch(1);
    // The button speaks for what it contains: its name is the title alone, and the description
    // tells what a press does.
    setAccessibleName(title->text());
    setAccessibleDescription(kit::interfaceText("Adds it to the panel"));
    setToolTip(kit::interfaceText(pieceSummaryKey(kind)));
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    {
      // The inner block ends this painter before the base class paints, since a widget can have
      // only one active painter at a time.
      QPainter painter(this);
      painter.setRenderHint(QPainter::Antialiasing);
      const auto look = kit::appearanceFor(this);
      QColor fill = kit::tokenColor(ColorToken::ink, look);
      fill.setAlphaF(static_cast<float>(fill.alphaF() * 0.05));
      QPainterPath shape;
      shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
      painter.fillPath(shape, fill);
      painter.strokePath(shape, QPen(kit::tokenColor(ColorToken::hairline, look), 1));
    }
    kit::RowButton::paintEvent(event);
  }
};

}  // namespace

PieceCatalogue::PieceCatalogue(PanelModel& model, CofferStore& store, QWidget* parent)
    : kit::GlassCard(kit::GlassTone::clear, 0, parent), model_(model), store_(store) {
  setObjectName(QStringLiteral("pieceCatalogue"));
  setFixedWidth(kWidth);
  auto* scroll = new QScrollArea;
  // Lets the content follow the viewport's width. Together with the fixed column width this makes
  // long texts wrap, as there is no horizontal scroll bar to reach them.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll->viewport()->setAutoFillBackground(false);
  auto* content = new QWidget;
  content->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(12);

  auto* heading =
      new kit::KitLabel(kit::interfaceText("Add to the panel"), Step::title3, ColorToken::ink);
  QFont headingFont = heading->font();
  headingFont.setWeight(QFont::DemiBold);
  heading->setFont(headingFont);
  heading->setHeading(true);
  column->addWidget(heading);

  search_ = new QLineEdit;
  search_->setPlaceholderText(kit::interfaceText("Search pieces"));
  // A placeholder vanishes once something is typed, so its words are also set as the field's
  // lasting name.
  search_->setAccessibleName(search_->placeholderText());
  search_->setClearButtonEnabled(true);
  search_->addAction(kit::SymbolCatalog::icon(
                         "magnifyingglass", QSize(14, 14),
                         kit::tokenColor(ColorToken::inkSecondary, kit::currentLook().appearance)),
                     QLineEdit::LeadingPosition);
  column->addWidget(search_);
  connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) { setQuery(text); });

  // Two chips a row, so the longer words fit the column.
  auto* chipRow = new QGridLayout;
  chipRow->setSpacing(4);
  // The empty entry stands for all pieces and must come first: refresh() matches chip i with
  // family i - 1.
  std::vector<std::optional<PieceFamily>> families{std::nullopt};
  for (PieceFamily family : pieceFamilyAllCases) families.push_back(family);
  for (const auto& family : families) {
    auto* chip = new kit::PillButton(
        kit::interfaceText(family ? pieceFamilyTitleKey(*family) : "All pieces"),
        kit::PillButton::Kind::glass);
    chip->setAccessibleName(chip->text());
    // Read before the chip is stored, so it is the chip's own index. Chip 3 goes to row 1, column
    // 1.
    const int at = static_cast<int>(chips_.size());
    chipRow->addWidget(chip, at / 2, at % 2, Qt::AlignLeft);
    chips_.push_back(chip);
    // The family is captured by value, because the loop's reference does not outlive the loop.
    connect(chip, &QAbstractButton::clicked, this, [this, family] { setFamily(family); });
  }
  // Column 2 holds no chip; it takes the spare width and keeps the two chip columns together at
  // the left.
  chipRow->setColumnStretch(2, 1);
  column->addLayout(chipRow);

  grid_ = new QGridLayout;
  grid_->setSpacing(8);
  // Equal stretch shares the spare width evenly between the two columns of cards.
  grid_->setColumnStretch(0, 1);
  grid_->setColumnStretch(1, 1);
  column->addLayout(grid_);
  empty_ = new kit::KitLabel(QString(), Step::caption, ColorToken::inkSecondary);
  empty_->setWordWrap(true);
  column->addWidget(empty_);

  indicatorBox_ = new RoundedBox(20, ColorToken::surface, 1, false);
  auto* form = new QVBoxLayout(indicatorBox_);
  form->setContentsMargins(12, 12, 12, 12);
  form->setSpacing(8);
  form->addWidget(
      new kit::KitLabel(kit::interfaceText("New indicator"), Step::bodyStrong, ColorToken::ink));
  caption_ = new kit::KitLabel(QString(), Step::caption, ColorToken::inkSecondary);
  caption_->setWordWrap(true);
  form->addWidget(caption_);
  // The form reads and writes indicator_ through these two functions. A change rewords only the
  // caption, so the cards are not rebuilt while the form is in use. The second function writes to
  // caption_, which is therefore created before the form.
  form_ = new IndicatorForm(store_, {[this] { return indicator_; },
                                     [this](PanelIndicator indicator) {
                                       indicator_ = indicator;
                                       caption_->setText(indicatorTitle(indicator_, store_));
                                     }});
  form->addWidget(form_);
  addIndicator_ =
      new kit::PillButton(kit::interfaceText("Add to the panel"), kit::PillButton::Kind::ink);
  // The visible text does not say what is added, so the announced name puts the box's heading in
  // front of it.
  addIndicator_->setAccessibleName(kit::interfaceText("New indicator") + QStringLiteral(": ") +
                                   addIndicator_->text());
  addIndicator_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  form->addWidget(addIndicator_);
  connect(addIndicator_, &QAbstractButton::clicked, this, [this] { addIndicator(); });
  column->addWidget(indicatorBox_);
  column->addStretch(1);

  scroll->setWidget(content);
  auto* outer = new QVBoxLayout;
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll);
  setContentLayout(outer);

  connect(&model_, &PanelModel::layoutChanged, this, [this] { refresh(); });
  // Comes last because refresh() touches the chips, the grid, the empty line and the indicator
  // box, which must all exist by then.
  refresh();
}

void PieceCatalogue::setFamily(std::optional<PieceFamily> family) {
  // There is no early return as in setQuery: pressing the chosen chip again still runs refresh(),
  // which sets every chip's checked state anew.
  family_ = family;
  refresh();
}

void PieceCatalogue::setQuery(const QString& query) {
  if (query_ == query) return;
  // Stored before the field is written. A call from code changes the field, whose textChanged
  // calls back with the same query and stops at the test above; stored later, the list would be
  // rebuilt twice. When the user types, the field already holds the text and is left alone.
  query_ = query;
  if (search_->text() != query) search_->setText(query);
  refresh();
}

void PieceCatalogue::add(PanelPieceKind kind) {
  // Each piece gets a new random id, so a piece is told apart by more than its kind.
  model_.edit(store_.environment(), [kind](PanelLayout& layout) {
    layout.add(PanelPiece(Uuid::random(), kind, pieceDefaultColumns(kind), pieceDefaultRows(kind)));
  });
}

void PieceCatalogue::addIndicator() {
  // The edit works on a copy of the indicator. The form keeps its value, so a second press offers
  // the same indicator under a new id.
  model_.edit(store_.environment(), [indicator = indicator_](PanelLayout& layout) {
    layout.add(PanelPiece(Uuid::random(), PanelPieceKind::indicator, 1, 1, indicator));
  });
}

void PieceCatalogue::refresh() {
  // The filter is handed a function that turns a text key into the interface language, in UTF-8,
  // so it can look up the words the user sees.
  available_ =
      catalogueKinds(model_.addableKinds(), family_, query_.toStdString(),
                     [](const char* key) { return kit::interfaceText(key).toStdString(); });
  for (std::size_t i = 0; i < chips_.size(); ++i) {
    // With no family chosen only chip 0 is lit, because an empty optional equals no family. With
    // the second family chosen, chip 2 is lit, as 2 - 1 is that family's index.
    const bool chosen = i == 0 ? !family_ : family_ == pieceFamilyAllCases[i - 1];
    chips_[i]->setKind(chosen ? kit::PillButton::Kind::ink : kit::PillButton::Kind::glass);
    chips_[i]->setChecked(chosen);
  }
  for (kit::RowButton* card : cards_) delete card;
  cards_.clear();
  for (std::size_t i = 0; i < available_.size(); ++i) {
    const PanelPieceKind kind = available_[i];
    auto* card = new KindCard(kind, this);
    connect(card, &kit::RowButton::clicked, this, [this, kind] { add(kind); });
    // Cards fill the grid row by row: card 3 goes to row 1, column 1.
    grid_->addWidget(card, static_cast<int>(i / 2), static_cast<int>(i % 2));
    cards_.push_back(card);
  }
  const bool full = model_.layout().pieces().size() >= PanelLayout::maximumPieces;
  empty_->setText(full ? kit::interfaceText("The panel is full: take a piece away to add another.")
                       : kit::interfaceText("Every piece is already on the panel."));
  empty_->setVisible(available_.empty());
  // The search text has no say here; only a family other than indicators hides the box.
  indicatorBox_->setVisible(!family_ || *family_ == PieceFamily::indicators);
  // Also gives the caption its first words, as it was created empty.
  caption_->setText(indicatorTitle(indicator_, store_));
  addIndicator_->setEnabled(!full);
}

}  // namespace coffer
