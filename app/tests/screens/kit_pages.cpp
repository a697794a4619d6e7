// The gallery pages of the design kit.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <functional>

#include "app/kit/density_motion.h"
#include "app/kit/design_tokens.h"
#include "app/kit/glass.h"
#include "app/kit/icon_catalogue.h"
#include "app/kit/kit_label.h"
#include "app/kit/marks.h"
#include "app/kit/page_header.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

using kit::ColorToken;
using kit::GlassCard;
using kit::GlassTone;
using kit::KitLabel;
using kit::PillButton;
using Step = kit::TypeRamp::Step;

// A widget drawn by a function of the painter, its rectangle and itself.
class PaintBox : public QWidget {
 public:
  using Paint = std::function<void(QPainter&, const QRectF&, const QWidget*)>;
  // The fixed size lets a layout place the box without asking for a size hint, and it makes the
  // rectangle given to the paint function the same at each paint.
  PaintBox(QSize size, Paint paint) : paint_(std::move(paint)) { setFixedSize(size); }

 protected:
  // Qt calls this at each repaint, usually after the page function that made the box has returned,
  // so the stored function must not refer to that function's locals.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The rectangle starts at 0,0 in the box's own coordinates. The widget goes along so that the
    // paint function can look up the appearance at the moment of painting instead of fixing it
    // when the page is built.
    paint_(painter, QRectF(rect()), this);
  }

 private:
  // The box owns the function and whatever it captured, for as long as the widget lives.
  Paint paint_;
};

// A window: the ground, a page header and the content below it.
std::unique_ptr<QWidget> pageWindow(const QString& title, QWidget* trailing, QLayout* content) {
  // Only the window is held by a smart pointer. The raw widgets and layouts made below end up as
  // its children and are deleted with it.
  auto window = std::make_unique<GroundedWindow>();
  auto* column = new QVBoxLayout(window.get());
  column->setContentsMargins(0, 24, 0, 24);
  column->setSpacing(0);
  // Adding the header to the layout makes the window its parent. Several pages pass a null
  // `trailing`, for a header without controls.
  column->addWidget(new kit::PageHeader(title, trailing));
  auto* body = new QWidget;
  // This replaces any margins the page had set on its outer layout. The header gets none here, as
  // the column's own side margins are 0.
  content->setContentsMargins(32, 0, 32, 0);
  // Setting the layout hands it over to `body` and makes the widgets in it children of `body`, so
  // a page can fill its layout before any window exists.
  body->setLayout(content);
  // The stretch of 1 gives the height left over to the body, while the header keeps the height it
  // asks for.
  column->addWidget(body, 1);
  return window;
}

// The label has no parent yet, so the caller must put it in a layout, which then settles who
// deletes it.
KitLabel* label(const QString& text, Step step, ColorToken token) {
  return new KitLabel(text, step, token);
}

std::unique_ptr<QWidget> tokensPage(GalleryLanguage language) {
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(16);
  grid->setVerticalSpacing(10);
  const auto& tokens = kit::allColorTokens();
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    // A copy for the paint function below, which runs long after this loop variable is gone.
    const ColorToken token = tokens[i];
    auto* cell = new QHBoxLayout;
    cell->setSpacing(10);
    cell->addWidget(new PaintBox(QSize(44, 32), [token](QPainter& p, const QRectF& r,
                                                        const QWidget* w) {
      const kit::KitAppearance a = kit::appearanceFor(w);
      // The surface colour goes down first and the token is laid over it 4 in from each edge, so a
      // box of 44 by 32 shows a patch of 36 by 24 framed by the surface.
      p.fillPath(kit::cardShape(r.adjusted(0, 0, 0, 0)), kit::tokenColor(ColorToken::surface, a));
      QPainterPath inner;
      inner.addRoundedRect(r.adjusted(4, 4, -4, -4), 6, 6);
      p.fillPath(inner, kit::tokenColor(token, a));
      // The hairline comes last, so that neither fill covers it.
      kit::strokeInside(p, kit::cardShape, r, kit::tokenColor(ColorToken::hairline, a));
    }));
    cell->addWidget(label(QString::fromUtf8(kit::tokenName(token).data()), Step::callout,
                          ColorToken::inkSecondary),
                    1);
    // Five cells to a row, filled from left to right: token 7 lands in row 1, column 2.
    grid->addLayout(cell, static_cast<int>(i / 5), static_cast<int>(i % 5));
  }
  auto* content = new QVBoxLayout;
  content->setSpacing(20);
  content->addLayout(grid);
  content->addWidget(
      label(galleryText(language, "Palette", "Paleta"), Step::title3, ColorToken::ink));
  auto* chips = new QHBoxLayout;
  chips->setSpacing(12);
  // Ten palette entries, 0 to 9. The number is captured by value, so each chip keeps its own.
  for (int index = 0; index < 10; ++index) {
    chips->addWidget(
        new PaintBox(QSize(56, 76), [index](QPainter& p, const QRectF& r, const QWidget* w) {
          const kit::KitAppearance a = kit::appearanceFor(w);
          QPainterPath disc;
          // The swatch is a square as wide as the box, 56 by 56 out of 56 by 76. The disc inside
          // it is 48 across, and a strip 20 high stays below for the number.
          const QRectF swatch(r.left(), r.top(), r.width(), r.width());
          disc.addEllipse(swatch.adjusted(4, 4, -4, -4));
          p.fillPath(disc, kit::paletteColor(index, a));
          // The index under its colour: small text reads on few of the mid-tones.
          p.setPen(kit::tokenColor(ColorToken::inkSecondary, a));
          p.setFont(kit::TypeRamp::font(Step::caption));
          // The text rectangle runs from the bottom of the swatch to the bottom of the box, so the
          // number is centred in the strip and cannot touch the disc.
          p.drawText(QRectF(r.left(), swatch.bottom(), r.width(), r.bottom() - swatch.bottom()),
                     Qt::AlignCenter, QString::number(index));
        }));
  }
  // The stretch takes up the spare width. Without it the row would spread the ten fixed chips
  // apart.
  chips->addStretch(1);
  content->addLayout(chips);
  content->addStretch(1);
  return pageWindow(galleryText(language, "Colour tokens", "Colores"), nullptr, content);
}

std::unique_ptr<QWidget> typePage(GalleryLanguage language) {
  // These names are matched to the steps by position alone, so their order and number must follow
  // `kit::TypeRamp::allSteps`. A step added there needs its name here at the same place, or the
  // lookup below goes wrong.
  static constexpr const char* kStepNames[] = {
      "hero",       "display",     "title1",       "title2",     "title3",
      "body",       "bodyStrong",  "callout",      "caption",    "amountHero",
      "amountBand", "amountLarge", "amountMedium", "amountSmall"};
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(24);
  grid->setVerticalSpacing(2);
  // Equal stretch on columns 1 and 2 shares the spare width between the two densities, and the
  // column of step names stays as narrow as its text.
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(2, 1);
  grid->addWidget(
      label(galleryText(language, "compact", "compacta"), Step::caption, ColorToken::inkTertiary),
      0, 1);
  grid->addWidget(
      label(galleryText(language, "comfortable", "amplia"), Step::caption, ColorToken::inkTertiary),
      0, 2);
  // Row 0 holds the density headings, so the samples start at 1 and the name of a step is found at
  // `row - 1`.
  int row = 1;
  for (Step step : kit::TypeRamp::allSteps) {
    // Amount steps are shown with a figure and the others with words. The figure is written out
    // for each language, since the separators and the place of the euro sign differ.
    const QString sample = kit::TypeRamp::isAmount(step)
                               ? galleryText(language, "€1,234.56", "1.234,56 €")
                               : galleryText(language, "March budget", "Presupuesto de marzo");
    grid->addWidget(
        label(QString::fromLatin1(kStepNames[row - 1]), Step::caption, ColorToken::inkSecondary),
        row, 0, Qt::AlignVCenter);
    for (int column = 1; column <= 2; ++column) {
      auto* text = label(sample, step, ColorToken::ink);
      // The density is set on each label, so that both densities stand side by side on one page:
      // compact in column 1, comfortable in column 2.
      text->setDensity(column == 1 ? kit::Density::compact : kit::Density::comfortable);
      grid->addWidget(text, row, column, Qt::AlignVCenter);
    }
    // The row counter also picks the next name, so it must go up exactly once for each step.
    ++row;
  }
  auto* content = new QVBoxLayout;
  content->addLayout(grid);
  content->addStretch(1);
  return pageWindow(galleryText(language, "Type ramp", "Tipografía"), nullptr, content);
}

// The same four lines on each tone, so that cards differ only in their title and glass. The text
// colours are asked for by token and are the same for the three tones. The caller takes the card
// into a layout.
GlassCard* sampleCard(GlassTone tone, GalleryLanguage language, const char* en, const char* es) {
  auto* card = new GlassCard(tone, 20);
  auto* column = new QVBoxLayout;
  column->setSpacing(6);
  column->addWidget(label(galleryText(language, en, es), Step::title3, ColorToken::ink));
  column->addWidget(label(galleryText(language, "Spent this month", "Gastado este mes"),
                          Step::callout, ColorToken::inkSecondary));
  column->addWidget(
      label(galleryText(language, "€2,418.90", "2.418,90 €"), Step::amountLarge, ColorToken::ink));
  column->addWidget(
      label(galleryText(language, "+€120.00 on last month", "+120,00 € sobre el mes pasado"),
            Step::caption, ColorToken::positive));
  // The column has no parent until here; its labels are handed to the card together with it.
  card->setContentLayout(column);
  // A fixed size keeps the three cards equal however long their titles are in either language.
  // Together with two gaps of 20 they take 3 × 340 + 40 = 1060 of the width.
  card->setFixedSize(340, 170);
  return card;
}

std::unique_ptr<QWidget> surfacesPage(GalleryLanguage language) {
  // The two buttons share one widget because the header takes a single trailing widget. It has no
  // parent until `pageWindow` puts it in the header at the end.
  auto* trailing = new QWidget;
  auto* buttons = new QHBoxLayout(trailing);
  // Without this the layout would add the style's default margins around the buttons inside the
  // header.
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(8);
  buttons->addWidget(
      new PillButton(galleryText(language, "Export", "Exportar"), PillButton::Kind::glass));
  buttons->addWidget(new PillButton(galleryText(language, "New transaction", "Nuevo movimiento"),
                                    PillButton::Kind::ink));

  auto* content = new QVBoxLayout;
  content->setSpacing(24);
  auto* cards = new QHBoxLayout;
  cards->setSpacing(20);
  cards->addWidget(sampleCard(GlassTone::clear, language, "Clear card", "Tarjeta clara"));
  cards->addWidget(sampleCard(GlassTone::ink, language, "Ink card", "Tarjeta de tinta"));
  cards->addWidget(sampleCard(GlassTone::highlight, language, "Gold card", "Tarjeta dorada"));
  cards->addStretch(1);
  content->addLayout(cards);

  content->addWidget(label(galleryText(language, "Pill buttons", "Botones de píldora"),
                           Step::title3, ColorToken::ink));
  auto* pills = new QHBoxLayout;
  pills->setSpacing(12);
  // One list drives both loops below, so the enabled and the disabled pills come in the same order
  // and can be compared kind by kind.
  const std::vector<std::pair<PillButton::Kind, const char*>> kinds = {
      {PillButton::Kind::ink, "ink"},
      {PillButton::Kind::gold, "gold"},
      {PillButton::Kind::glass, "glass"}};
  for (const auto& [kind, name] : kinds) {
    pills->addWidget(new PillButton(galleryText(language, "Save", "Guardar"), kind));
  }
  for (const auto& [kind, name] : kinds) {
    auto* disabled = new PillButton(galleryText(language, "Disabled", "Desactivado"), kind);
    // Disabling the real button shows the state as the button draws it itself, with no separate
    // drawing for the gallery.
    disabled->setEnabled(false);
    pills->addWidget(disabled);
  }
  pills->addStretch(1);
  content->addLayout(pills);

  content->addWidget(
      label(galleryText(language, "Glass on any shape", "Cristal en cualquier forma"), Step::title3,
            ColorToken::ink));
  auto* shapes = new QHBoxLayout;
  shapes->setSpacing(16);
  // The glass painter takes the outline as a function from a rectangle to a path, so the three
  // samples differ only in the function and the box they pass.
  shapes->addWidget(
      new PaintBox(QSize(180, 40), [](QPainter& p, const QRectF& r, const QWidget* w) {
        kit::paintGlassSurface(p, kit::capsuleShape, r, kit::appearanceFor(w));
      }));
  // The outline can also be a function written on the spot. An ellipse in a square box of 64 by 64
  // comes out as a circle.
  shapes->addWidget(new PaintBox(QSize(64, 64), [](QPainter& p, const QRectF& r, const QWidget* w) {
    kit::paintGlassSurface(
        p,
        [](const QRectF& box) {
          QPainterPath c;
          c.addEllipse(box);
          return c;
        },
        r, kit::appearanceFor(w));
  }));
  shapes->addWidget(
      new PaintBox(QSize(120, 64), [](QPainter& p, const QRectF& r, const QWidget* w) {
        kit::paintGlassSurface(p, kit::cardShape, r, kit::appearanceFor(w));
      }));
  shapes->addStretch(1);
  content->addLayout(shapes);

  // This second header sits in the body, inside its side margins of 32, so it is narrower than the
  // header of the page itself. It shows what happens when title and button compete for the width.
  content->addWidget(new kit::PageHeader(
      galleryText(
          language, "A page title far too long for the room it is given beside its controls",
          "Un título de página demasiado largo para el sitio que le queda junto a sus controles"),
      new PillButton(galleryText(language, "Done", "Hecho"), PillButton::Kind::glass)));
  content->addStretch(1);
  return pageWindow(galleryText(language, "Surfaces and buttons", "Superficies y botones"),
                    trailing, content);
}

std::unique_ptr<QWidget> marksPage(GalleryLanguage language) {
  auto* content = new QVBoxLayout;
  content->setSpacing(16);
  auto* row = new QHBoxLayout;
  row->setSpacing(28);
  // An empty `cut` goes to the mark as it is and leaves the choice to it; a set one forces that
  // cut. The two samples at 64 put both cases next to each other.
  struct Sample {
    int size;
    std::optional<kit::TallyfernMark::Cut> cut;
    Qt::FillRule rule;
    const char* caption;
  };
  // The first two samples share size and cut and differ only in the fill rule, so any difference
  // between them comes from the rule.
  const std::vector<Sample> samples = {
      {18, std::nullopt, Qt::WindingFill, "18 winding"},
      {18, std::nullopt, Qt::OddEvenFill, "18"},
      {39, std::nullopt, Qt::OddEvenFill, "39"},
      {40, std::nullopt, Qt::OddEvenFill, "40"},
      {64, std::nullopt, Qt::OddEvenFill, "64"},
      {64, kit::TallyfernMark::Cut::bold, Qt::OddEvenFill, "64 bold"},
      {160, std::nullopt, Qt::OddEvenFill, "160"}};
  for (const Sample& s : samples) {
    auto* cell = new QVBoxLayout;
    // Small marks still get a box wide enough for their caption: 18 gives 64 + 16 = 80. The
    // largest, 160, gives 176, which equals the fixed height and leaves 8 around the mark.
    const int side = std::max(s.size, 64) + 16;
    // The sample is captured by value, because the list of samples is gone when the box paints.
    // All boxes are 176 high, so that marks and captions line up across the row.
    cell->addWidget(new PaintBox(QSize(side, 176),
                                 [s](QPainter& p, const QRectF& r, const QWidget* w) {
                                   const kit::KitAppearance a = kit::appearanceFor(w);
                                   // A square of the sample's size around the middle of the box.
                                   // For 18 in a box of 80 by 176 it starts at 40 - 9 = 31 and 88
                                   // - 9 = 79.
                                   const QRectF box(r.center().x() - s.size / 2.0,
                                                    r.center().y() - s.size / 2.0, s.size, s.size);
                                   QPainterPath path = kit::TallyfernMark{s.cut}.path(box);
                                   // The rule decides how overlapping or nested outlines fill.
                                   // Odd-even leaves a gap where a point is enclosed an even
                                   // number of times, while winding also heeds the direction of
                                   // the outlines. It must be set before the fill.
                                   path.setFillRule(s.rule);
                                   p.fillPath(path, kit::tokenColor(ColorToken::ink, a));
                                 }),
                    0, Qt::AlignHCenter);
    cell->addWidget(label(QString::fromLatin1(s.caption), Step::caption, ColorToken::inkSecondary),
                    0, Qt::AlignHCenter);
    row->addLayout(cell);
  }
  row->addStretch(1);
  content->addLayout(row);

  auto* others = new QHBoxLayout;
  others->setSpacing(28);
  // The helper captures by reference, which works because it is called only while this function
  // runs. The paint function inside it outlives the call and therefore copies `shape` and `fill`.
  auto addShape = [&](std::function<QPainterPath(const QRectF&)> shape, int size, ColorToken fill,
                      GlassTone tone, const QString& caption) {
    auto* cell = new QVBoxLayout;
    auto* card = new GlassCard(tone, 16);
    auto* inside = new QVBoxLayout;
    inside->addWidget(new PaintBox(
        QSize(size, size), [shape, fill](QPainter& p, const QRectF& r, const QWidget* w) {
          p.fillPath(shape(r), kit::tokenColor(fill, kit::appearanceFor(w)));
        }));
    card->setContentLayout(inside);
    cell->addWidget(card, 0, Qt::AlignHCenter);
    cell->addWidget(label(caption, Step::caption, ColorToken::inkSecondary), 0, Qt::AlignHCenter);
    // The stretch keeps card and caption together at the top of the cell, so a card of 24 and one
    // of 96 start at the same height.
    cell->addStretch(1);
    others->addLayout(cell);
  };
  addShape([](const QRectF& r) { return kit::AssistantMark{}.path(r); }, 24, ColorToken::accent,
           GlassTone::clear, galleryText(language, "Assistant 24", "Asistente 24"));
  addShape([](const QRectF& r) { return kit::AssistantMark{}.path(r); }, 96, ColorToken::accent,
           GlassTone::ink, galleryText(language, "Assistant 96", "Asistente 96"));
  addShape([](const QRectF& r) { return kit::CalculatorGlyph{}.path(r); }, 22, ColorToken::ink,
           GlassTone::clear, galleryText(language, "Calculator 22", "Calculadora 22"));
  addShape([](const QRectF& r) { return kit::CalculatorGlyph{}.path(r); }, 96, ColorToken::ink,
           GlassTone::clear, galleryText(language, "Calculator 96", "Calculadora 96"));
  addShape([](const QRectF& r) { return kit::TallyfernMark{}.path(r); }, 64, ColorToken::inkOnGold,
           GlassTone::highlight, galleryText(language, "Mark on gold", "Marca sobre oro"));
  // The box is 96 square, but the mark is given only its middle: 16 off the top and 16 off the
  // bottom leave 96 by 64. This shows how the mark sits in a rectangle that is not square.
  addShape(
      [](const QRectF& r) {
        return kit::TallyfernMark{}.path(QRectF(r.x(), r.y() + 16, r.width(), r.height() - 32));
      },
      96, ColorToken::ink, GlassTone::clear,
      galleryText(language, "96 × 64, centred", "96 × 64, centrada"));
  others->addStretch(1);
  content->addLayout(others);
  content->addStretch(1);
  return pageWindow(galleryText(language, "Marks and glyphs", "Marcas y glifos"), nullptr, content);
}

std::unique_ptr<QWidget> symbolsPage(GalleryLanguage language) {
  const bool spanish = language == GalleryLanguage::spanish;
  auto* content = new QVBoxLayout;
  content->setSpacing(6);
  for (const kit::IconGroup& group : kit::IconGroup::catalogue()) {
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    // The title is read with its length, so the text does not have to end in a null character.
    auto* title = label(
        QString::fromUtf8(spanish ? group.spanish.data() : group.english.data(),
                          static_cast<qsizetype>((spanish ? group.spanish : group.english).size())),
        Step::caption, ColorToken::inkSecondary);
    // A fixed width for the title makes the icons of each group start at the same place, whatever
    // the length of its name.
    title->setFixedWidth(150);
    row->addWidget(title);
    // A copy for the paint function, which runs after the loop over the groups has ended.
    const std::vector<kit::IconChoice> icons = group.icons;
    // One box paints the whole row of icons, 28 to an icon, which saves a widget for each. A width
    // of 1000 holds 35 of them; an icon beyond that would be cut off at the edge.
    row->addWidget(
        new PaintBox(QSize(1000, 28), [icons](QPainter& p, const QRectF& r, const QWidget* w) {
          const kit::KitAppearance a = kit::appearanceFor(w);
          double x = r.left();
          for (const kit::IconChoice& icon : icons) {
            // Each icon is 20 by 20 with 4 around it in its step of 28, so the third one is
            // painted from 2 × 28 + 4 = 60 to 80.
            kit::SymbolCatalog::paint(p, icon.symbol, QRectF(x + 4, r.top() + 4, 20, 20),
                                      kit::tokenColor(ColorToken::ink, a));
            x += 28;
          }
        }));
    row->addStretch(1);
    content->addLayout(row);
  }
  content->addSpacing(12);
  // The query goes to the search as typed text and differs by language, so the chips below also
  // differ. The label beside them repeats it by hand and must be changed along with it.
  const QString query = galleryText(language, "car insurance", "café");
  auto* found = new QHBoxLayout;
  found->setSpacing(16);
  found->addWidget(label(galleryText(language, "Search “car insurance”:", "Buscar «café»:"),
                         Step::callout, ColorToken::inkSecondary));
  // The result comes back in groups, like the catalogue itself. The chips run on without group
  // titles, and with no match only the label is left in the row.
  for (const kit::IconGroup& group : kit::IconGroup::matching(query.toStdString())) {
    for (const kit::IconChoice& icon : group.icons) {
      auto* chip = new kit::GlassCard(GlassTone::clear, 8);
      auto* inside = new QHBoxLayout;
      inside->setSpacing(6);
      // The box keeps a string of its own, as the search result is gone by the time it paints.
      const std::string symbol(icon.symbol);
      inside->addWidget(
          new PaintBox(QSize(18, 18), [symbol](QPainter& p, const QRectF& r, const QWidget* w) {
            kit::SymbolCatalog::paint(p, symbol, r,
                                      kit::tokenColor(ColorToken::accent, kit::appearanceFor(w)));
          }));
      inside->addWidget(
          label(QString::fromStdString(icon.displayName(spanish)), Step::body, ColorToken::ink));
      chip->setContentLayout(inside);
      found->addWidget(chip);
    }
  }
  found->addStretch(1);
  content->addLayout(found);
  content->addStretch(1);
  return pageWindow(galleryText(language, "Symbols", "Símbolos"), nullptr, content);
}

// One part of the catalogue at a size to read, each symbol over its display
// name: `part` of four.
std::unique_ptr<QWidget> symbolNamesPage(GalleryLanguage language, int part) {
  const bool spanish = language == GalleryLanguage::spanish;
  std::vector<kit::IconChoice> all;
  for (const kit::IconGroup& group : kit::IconGroup::catalogue()) {
    all.insert(all.end(), group.icons.begin(), group.icons.end());
  }
  constexpr int kColumns = 12;
  // Eight full rows of twelve. It has to agree with the number of parts registered in `kitPages`:
  // four parts reach symbols 0 to 383.
  constexpr int kPerPage = 96;
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(6);
  // Part 2, for example, starts at 192 and ends before 288.
  const std::size_t first = static_cast<std::size_t>(part) * kPerPage;
  // The smaller bound stops at the end of the catalogue, so the last part may be short. A part
  // that starts beyond the end gives an empty grid and not an invalid read.
  for (std::size_t i = first; i < std::min(all.size(), first + kPerPage); ++i) {
    const kit::IconChoice icon = all[i];
    auto* cell = new QVBoxLayout;
    cell->setSpacing(2);
    const std::string symbol(icon.symbol);
    cell->addWidget(new PaintBox(QSize(90, 34),
                                 [symbol](QPainter& p, const QRectF& r, const QWidget* w) {
                                   // A symbol of 30 by 30, centred across the box, with 2 above
                                   // and 2 below in the height of 34.
                                   kit::SymbolCatalog::paint(
                                       p, symbol, QRectF(r.center().x() - 15, r.top() + 2, 30, 30),
                                       kit::tokenColor(ColorToken::ink, kit::appearanceFor(w)));
                                 }),
                    0, Qt::AlignHCenter);
    auto* name = label(QString::fromStdString(icon.displayName(spanish)), Step::caption,
                       ColorToken::inkSecondary);
    name->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Long names are shortened to fit the fixed width set next, so that one long name cannot widen
    // its whole column.
    name->setElided(true);
    name->setFixedWidth(94);
    cell->addWidget(name, 0, Qt::AlignHCenter);
    // The position counts from the start of this part, so each page fills its grid from the top
    // left: symbol 205 in part 2 has index 13 and goes to row 1, column 1.
    const int index = static_cast<int>(i - first);
    grid->addLayout(cell, index / kColumns, index % kColumns);
  }
  auto* content = new QVBoxLayout;
  content->addLayout(grid);
  content->addStretch(1);
  return pageWindow(galleryText(language, "Symbols by name", "Símbolos por nombre"), nullptr,
                    content);
}

std::unique_ptr<QWidget> motionPage(GalleryLanguage language) {
  auto* content = new QVBoxLayout;
  content->setSpacing(12);
  content->addWidget(
      label(galleryText(language, "Springs, and the same with reduced motion (dashed)",
                        "Muelles, y los mismos con movimiento reducido (discontinuos)"),
            Step::title3, ColorToken::ink));
  content->addWidget(new PaintBox(QSize(1100, 300), [](QPainter& p, const QRectF& r,
                                                       const QWidget* w) {
    const kit::KitAppearance a = kit::appearanceFor(w);
    kit::paintGlassSurface(p, kit::cardShape, r, a);
    // The margins leave a plot of 1052 by 220. The 40 above gives room to a curve that rises past
    // its target, and the 40 below holds the time labels and the names.
    const QRectF plot = r.adjusted(24, 40, -24, -40);
    p.setPen(QPen(kit::tokenColor(ColorToken::separator, a), 1));
    // The lower line marks a progress of 0 and the upper one a progress of 1, so an overshoot
    // shows as a curve above the upper line.
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    p.drawLine(QPointF(plot.left(), plot.top()), QPointF(plot.right(), plot.top()));
    const std::vector<std::pair<kit::Motion::Spring, ColorToken>> springs = {
        {kit::Motion::Spring::snappy, ColorToken::blue},
        {kit::Motion::Spring::smooth, ColorToken::teal},
        {kit::Motion::Spring::gentle, ColorToken::indigo},
        {kit::Motion::Spring::bouncy, ColorToken::caution},
        {kit::Motion::Spring::reduced, ColorToken::positive}};
    // The width of the plot stands for this many seconds. The labels "0 s" and "0.5 s" are fixed
    // text and hold only while it is 1.
    constexpr double kSeconds = 1.0;
    // Matched to `springs` by position, so both lists must keep the same order and length.
    static constexpr const char* kSpringNames[] = {"snappy", "smooth", "gentle", "bouncy",
                                                   "reduced"};
    p.setFont(kit::TypeRamp::font(Step::caption));
    for (std::size_t i = 0; i < springs.size(); ++i) {
      p.setPen(kit::tokenColor(springs[i].second, a));
      // The names are a legend at the lower right, each in the colour of its curve. Five steps of
      // 84 make the 420 by which the first one is set back from the right edge.
      p.drawText(QPointF(plot.right() - 420 + 84.0 * static_cast<double>(i), plot.bottom() + 28),
                 QString::fromLatin1(kSpringNames[i]));
    }
    p.setPen(kit::tokenColor(ColorToken::inkSecondary, a));
    p.drawText(QPointF(plot.left(), plot.bottom() + 28), QStringLiteral("0 s"));
    p.drawText(QPointF(plot.left() + plot.width() / 2, plot.bottom() + 28),
               QStringLiteral("0.5 s"));
    for (const auto& [spring, token] : springs) {
      // The dashed curve is drawn after the solid one and lies over it. Where reduced motion
      // changes nothing, the two coincide.
      for (bool reduce : {false, true}) {
        const kit::Motion::Animation animation =
            kit::Motion::Resolver{reduce}.animation(spring, kit::Motion::Kind::travel);
        QPainterPath curve;
        // 201 points, one for each 5 ms, close enough for the straight pieces between them to look
        // like a curve.
        for (int i = 0; i <= 200; ++i) {
          const double t = kSeconds * i / 200.0;
          const double span = animation.milliseconds() / 1000.0;
          // Progress is asked for as a share of the duration: with an animation of 400 ms, t = 0.1
          // s asks for 0.25. From the end on, the value is held at 1, so the curve runs on flat.
          // The test comes first and also keeps a duration of zero away from the division.
          const double value = t >= span ? 1.0 : animation.progressAt(t / span);
          // The y axis points down in Qt, so the height is taken off the bottom edge: 0 lies on
          // the lower line and 1 on the upper.
          const QPointF point(plot.left() + plot.width() * t / kSeconds,
                              plot.bottom() - plot.height() * value);
          // The first point must move and not draw, or the curve would begin with a line from the
          // corner of the box.
          if (i == 0)
            curve.moveTo(point);
          else
            curve.lineTo(point);
        }
        p.setPen(QPen(kit::tokenColor(token, a), 2, reduce ? Qt::DashLine : Qt::SolidLine));
        p.drawPath(curve);
      }
    }
  }));
  content->addWidget(label(galleryText(language, "Figure columns: compact and comfortable",
                                       "Columnas de cifras: compacta y amplia"),
                           Step::title3, ColorToken::ink));
  for (kit::Density density : {kit::Density::compact, kit::Density::comfortable}) {
    // Worked out once per density and copied into the paint function, so the drawing and the
    // numbers printed beside it come from the same bounds.
    const kit::FigureColumnBounds bounds = kit::figureColumnBounds(density);
    content->addWidget(new PaintBox(
        QSize(600, 48), [bounds, figure = galleryText(language, "1,234.56", "1.234,56")](
                            QPainter& p, const QRectF& r, const QWidget* w) {
          const kit::KitAppearance a = kit::appearanceFor(w);
          // The widest column is filled and the narrowest is outlined on top of it. Both start at
          // the left edge, so the strip outside the outline is the room the column may grow by.
          const QRectF max(r.left(), r.top(), bounds.maximumWidth, bounds.minimumHeight);
          p.fillPath(kit::cardShape(max), kit::tokenColor(ColorToken::accentWash, a));
          const QRectF min(r.left(), r.top(), bounds.minimumWidth, bounds.minimumHeight);
          kit::strokeInside(p, kit::cardShape, min, kit::tokenColor(ColorToken::accent, a));
          p.setPen(kit::tokenColor(ColorToken::ink, a));
          p.setFont(kit::TypeRamp::font(kit::TypeRamp::Step::amountSmall));
          // The figure is set against the right edge of the widest column with 8 to spare, as
          // figures in a column line up on the right.
          p.drawText(max.adjusted(0, 0, -8, 0), Qt::AlignRight | Qt::AlignVCenter, figure);
          p.setPen(kit::tokenColor(ColorToken::inkSecondary, a));
          p.setFont(kit::TypeRamp::font(kit::TypeRamp::Step::caption));
          p.drawText(QRectF(max.right() + 16, r.top(), 300, bounds.minimumHeight), Qt::AlignVCenter,
                     QStringLiteral("%1–%2 × %3")
                         .arg(bounds.minimumWidth)
                         .arg(bounds.maximumWidth)
                         .arg(bounds.minimumHeight));
        }));
  }
  content->addStretch(1);
  return pageWindow(galleryText(language, "Motion and density", "Movimiento y densidad"), nullptr,
                    content);
}

}  // namespace

std::vector<GalleryPage> kitPages() {
  // The pages are listed as functions and not built here. A window comes into being only when its
  // function is called with a language, so listing them costs little and one page can be made on
  // its own.
  std::vector<GalleryPage> pages = {{QStringLiteral("kit-tokens"), tokensPage},
                                    {QStringLiteral("kit-type"), typePage},
                                    {QStringLiteral("kit-surfaces"), surfacesPage},
                                    {QStringLiteral("kit-marks"), marksPage},
                                    {QStringLiteral("kit-symbols"), symbolsPage}};
  for (int part = 0; part < 4; ++part) {
    // The name counts from 1 and the part from 0, so "kit-symbol-names-1" shows part 0. The part
    // is captured by value, since the loop variable is gone when the page is built.
    pages.push_back({QStringLiteral("kit-symbol-names-%1").arg(part + 1),
                     [part](GalleryLanguage language) { return symbolNamesPage(language, part); }});
  }
  pages.push_back({QStringLiteral("kit-motion"), motionPage});
  return pages;
}

}  // namespace coffer::gallery
