/*
 * Checks how the form chrome dresses a form: a tile behind each ordinary row, margins round the
 * content, and notes and footers left bare on the page. The tests build real forms, apply
 * formChrome(), show them and let the events run so that the layout is settled before they
 * measure. Tiles are found by object name, while gaps and colours are read from grabbed images. A
 * plain scroll area is covered as well, where a row gets a tile only when glassRow() is called on
 * it.
 */
#include "app/kit/form_style.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

#include "app/kit/keyboard_dismissal.h"
#include "app/kit/kit_label.h"
#include "app/kit/theme.h"

namespace coffer::kit {
namespace form_style_test {
namespace {

// A row as screens make them: a label with its own margins.
QWidget* textRow(const QString& text, QLabel** label = nullptr) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(16, 10, 16, 10);
  auto* shown = new QLabel(text);
  line->addWidget(shown);
  // Hands the label back for callers that measure where the text stands.
  if (label) *label = shown;
  return row;
}

QObject* tileOf(const QWidget* row) {
  // Only direct children count, so a tile belonging to a widget nested in the row is not taken for
  // the row's own.
  return row->findChild<QObject*>(QStringLiteral("glassRowTile"), Qt::FindDirectChildrenOnly);
}

TEST(FormStyle, EveryRowIsATileOfItsOwnAndTheContentDoesNotMove) {
  // Two forms with the same content, of which only one is styled: the plain one is the measure for
  // where the text should stand.
  Form plain;
  Form styled;
  QLabel* plainText = nullptr;
  QLabel* styledText = nullptr;
  for (Form* form : {&plain, &styled}) {
    FormSection* section = form->addSection(QStringLiteral("Your currency"));
    section->addRow(textRow(QStringLiteral("Euro"), form == &plain ? &plainText : &styledText));
    section->addRow(textRow(QStringLiteral("Dollar")));
    form->addSection(QStringLiteral("Alone"))->addRow(textRow(QStringLiteral("Only")));
    form->resize(480, 400);
  }
  formChrome(&styled);
  // A row added after the style was set takes it too.
  styled.sections()[1]->addRow(textRow(QStringLiteral("Later")));
  // The plain form gets the same late row, so that the two layouts stay comparable.
  plain.sections()[1]->addRow(textRow(QStringLiteral("Later")));
  plain.show();
  styled.show();
  // Positions and sizes are valid only after the pending layout events have run.
  QApplication::processEvents();

  for (const FormSection* section : styled.sections())
    for (const QWidget* row : section->rows()) {
      EXPECT_TRUE(hasGlassRow(row));
      ASSERT_NE(tileOf(row), nullptr);
    }
  for (const FormSection* section : plain.sections())
    for (const QWidget* row : section->rows()) EXPECT_EQ(tileOf(row), nullptr);

  // Two adjacent rows: two tiles 4 points apart, nothing drawn between.
  const QWidget* euro = styled.sections()[0]->rows()[0];
  const QWidget* dollar = styled.sections()[0]->rows()[1];
  // The tile's rectangle is in the row's own coordinates; moving it by the row's position puts
  // both tiles in the section's.
  const QRectF first = glassRowTileRect(euro->rect()).translated(euro->pos());
  const QRectF second = glassRowTileRect(dollar->rect()).translated(dollar->pos());
  EXPECT_DOUBLE_EQ(second.top() - first.bottom(), 4.0);
  EXPECT_DOUBLE_EQ(first.left() - euro->pos().x(), 8.0);
  // 16 less in width with 8 of it on the left leaves 8 on the right, so the tile is centred in its
  // row.
  EXPECT_DOUBLE_EQ(euro->width() - first.width(), 16.0);
  const QImage drawn = styled.sections()[0]->grab().toImage();
  // The gap is 4 high, so 2 below the first tile is its middle, clear of both edges.
  const int gapY = static_cast<int>(first.bottom()) + 2;
  const int midX = euro->width() / 2;
  const QImage tileArea = drawn.copy(midX, static_cast<int>(first.top()) + 1, 1, 1);
  // The sample from just inside the tile's top edge must differ from the gap, or the two rows
  // would look like one block.
  EXPECT_NE(drawn.pixelColor(midX, gapY), tileArea.pixelColor(0, 0));

  // The tile moves nothing: the text stands where it stands unstyled, once
  // the 16-point margins of the chrome are taken off.
  const QPoint plainAt = plainText->mapTo(&plain, QPoint());
  const QPoint styledAt = styledText->mapTo(&styled, QPoint());
  EXPECT_EQ(styledAt.x() - plainAt.x(), kFormContentMargin);
  EXPECT_EQ(styledAt.y(), plainAt.y());
}

// A label that is a row of its own (a note) paints its text itself: the
// tile goes under that text, which keeps its full colour, in both schemes.
TEST(FormStyle, ANoteThatIsARowKeepsItsFullColourOverTheTile) {
  for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    const KitAppearance look{scheme, false, DarkTone::midnight};
    ThemeController theme;
    // The theme has to be set to the same scheme as `look`, since the note is painted by the one
    // and the expected ink is computed from the other.
    theme.setChoice(
        {.appearance = scheme == ColorScheme::dark ? AppAppearance::dark : AppAppearance::light});
    Form form;
    auto* note =
        new KitLabel(QStringLiteral("HHHH IIII"), TypeRamp::Step::title1, ColorToken::inkSecondary);
    note->setContentsMargins(16, 6, 16, 6);
    form.addSection()->addRow(note);
    formChrome(&form);
    form.resize(480, 200);
    form.show();
    QApplication::processEvents();
    const QImage drawn = note->grab().toImage();
    const QColor ink = tokenColor(ColorToken::inkSecondary, look);
    // The largest distance possible over three channels, so any pixel brings it down.
    int closest = 255 * 3;
    for (int y = 0; y < drawn.height(); ++y)
      for (int x = 0; x < drawn.width(); ++x) {
        // Edge pixels of a glyph are blended with the tile, so only the pixel nearest to the ink
        // is judged. A tile painted over the text would tint the insides of the strokes too.
        const QColor at = drawn.pixelColor(x, y);
        closest =
            std::min(closest, std::abs(at.red() - ink.red()) + std::abs(at.green() - ink.green()) +
                                  std::abs(at.blue() - ink.blue()));
      }
    // 6 in all is for instance 2 in each channel, which leaves room for rounding but not for a
    // veil.
    EXPECT_LE(closest, 6) << (scheme == ColorScheme::dark ? "dark" : "light");
  }
}

TEST(FormStyle, HeadersStayAsWrittenAndTheMarginsLeaveTheScrollBarAtTheEdge) {
  Form form;
  FormSection* section = form.addSection(QStringLiteral("First Account, MIXED case"),
                                         QStringLiteral("Footer, as Written."));
  // The rows' margins alone come to 40 times 20, or 800, well over the form's 300, so the form
  // must scroll and show its bar.
  for (int i = 0; i < 40; ++i) section->addRow(textRow(QStringLiteral("Row %1").arg(i)));
  formChrome(&form);
  form.resize(480, 300);
  form.show();
  QApplication::processEvents();
  EXPECT_EQ(section->header()->text(), QStringLiteral("First Account, MIXED case"));
  EXPECT_EQ(section->footer()->text(), QStringLiteral("Footer, as Written."));
  EXPECT_EQ(form.widget()->contentsMargins().left(), 16);
  EXPECT_EQ(form.widget()->contentsMargins().right(), 16);
  // The bar keeps the scroll area's edge; the content stands 16 in.
  QScrollBar* bar = form.verticalScrollBar();
  ASSERT_TRUE(bar->isVisible());
  // The bar's right edge, mapped into the form, is the form's own: the margins are on the content
  // widget inside the scroll area, not round the bar.
  EXPECT_EQ(bar->mapTo(&form, QPoint(bar->width(), 0)).x(), form.width());
  EXPECT_EQ(section->mapTo(&form, QPoint()).x(), 16);
  EXPECT_FALSE(form.viewport()->autoFillBackground());
  EXPECT_TRUE(scrollDismissesKeyboard(section->rows().front()));
}

// A note between the rows is drawn like the footer: on the page without a
// tile, plain caption text in line with the header's, in the secondary ink
// unless it warns.
TEST(FormStyle, NotesAndFootersShareOneLookOffTheTiles) {
  ThemeController theme;
  theme.setChoice({.appearance = AppAppearance::light});
  // Allocated on the heap because adding it to the window's layout makes the window its owner.
  auto* form = new Form;
  FormSection* section = form->addSection(QStringLiteral("Header"), QStringLiteral("Footer"));
  section->addRow(textRow(QStringLiteral("Row")));
  // Starts empty and hidden and gets its text only after the form is shown, as a message that
  // appears later would.
  KitLabel* note = formNote({});
  section->addRow(note);
  KitLabel* warning = formNote(QStringLiteral("Careful"), ColorToken::caution);
  section->addRow(warning);
  formChrome(form);
  note->hide();
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  column->addWidget(form);
  window.resize(480, 400);
  window.show();
  QApplication::processEvents();
  // The text holds a tag and an ampersand, which plain text shows as written and rich text would
  // interpret.
  note->setText(QStringLiteral("A note with <b>markup</b> & more"));
  note->show();
  // A second round of events lets the layout make room for the note that has just appeared.
  QApplication::processEvents();

  EXPECT_NE(tileOf(section->rows().front()), nullptr);
  for (KitLabel* each : {note, warning, section->footer()}) {
    EXPECT_EQ(tileOf(each), nullptr);
    EXPECT_TRUE(isFormNote(each));
    EXPECT_EQ(each->step(), TypeRamp::Step::caption);
    EXPECT_EQ(each->textFormat(), Qt::PlainText);
    EXPECT_TRUE(each->wordWrap());
    // The same left margin as the header's is what puts the texts in line.
    EXPECT_EQ(each->contentsMargins().left(), section->header()->contentsMargins().left());
  }
  EXPECT_EQ(note->token(), section->footer()->token());
  EXPECT_EQ(note->token(), ColorToken::inkSecondary);
  EXPECT_EQ(warning->token(), ColorToken::caution);
  EXPECT_EQ(note->contentsMargins(), QMargins(16, 6, 16, 6));
  // The margins take 12 of the height, so a note squeezed to 12 or less would have no room for its
  // text.
  EXPECT_GT(note->contentsRect().height(), 0);
}

TEST(FormStyle, AListUnderTheChromeKeepsItsPlainRows) {
  QScrollArea list;
  auto* rows = new QWidget;
  auto* column = new QVBoxLayout(rows);
  QWidget* plainRow = textRow(QStringLiteral("Euro"));
  QWidget* glassy = textRow(QStringLiteral("Dollar"));
  column->addWidget(plainRow);
  column->addWidget(glassy);
  list.setWidget(rows);
  // A bare scroll area has no form sections to style, so the chrome changes its margins and leaves
  // the rows alone.
  formChrome(&list);
  glassRow(glassy);
  // The second call is deliberate: styling a row again must not stack another tile on it.
  glassRow(glassy);
  EXPECT_EQ(tileOf(plainRow), nullptr);
  EXPECT_EQ(glassy->findChildren<QObject*>(QStringLiteral("glassRowTile")).size(), 1);
  EXPECT_EQ(rows->contentsMargins().left(), 16);
}

}  // namespace
}  // namespace form_style_test
}  // namespace coffer::kit
