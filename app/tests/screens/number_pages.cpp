// The gallery pages of the amount figures and the plain amount field.
#include <unicode/locid.h>

#include <QCalendarWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/kit/amount_text.h"
#include "app/kit/date_field.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "app/kit/page_header.h"
#include "app/kit/sheet_frame.h"
#include "core/money/currency_code.h"
#include "core/support/app_language.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

using kit::AmountText;
using kit::ColorToken;
using kit::KitLabel;
using Step = kit::TypeRamp::Step;

// The amount locale of a picture: en_US or es_ES, while its page is built
// (figures format when they are made).
class GalleryAmountLocale {
 public:
  // The current locale is saved in the initializer list, before the body replaces it.
  explicit GalleryAmountLocale(GalleryLanguage language) : saved_(icu::Locale::getDefault()) {
    UErrorCode status = U_ZERO_ERROR;
    const bool spanish = language == GalleryLanguage::spanish;
    // This default holds for the whole process, so while the object lives it also affects
    // formatting done outside the page.
    icu::Locale::setDefault(icu::Locale(spanish ? "es_ES" : "en_US"), status);
    publishLanguage(spanish ? AppLanguage::spanish : AppLanguage::english);
  }
  // Puts the saved locale back, so the next page does not inherit this one's separators. The
  // language is set to the system's, whatever it was before.
  ~GalleryAmountLocale() {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(saved_, status);
    publishLanguage(AppLanguage::system);
  }

 private:
  icu::Locale saved_;
};

KitLabel* caption(const QString& text) {
  return new KitLabel(text, Step::caption, ColorToken::inkSecondary);
}

// The code has four letters, unlike the three of ISO 4217, so its scale is registered by hand. The
// static initializer does this once, on the first call and before the code is returned, so no
// amount can be made from it with the scale still missing.
const CurrencyCode& galleryPoints() {
  static const CurrencyCode code = [] {
    CurrencyCode c("STAR");
    CustomCurrencyScales::registerScale(c, 0);
    return c;
  }();
  return code;
}

std::unique_ptr<QWidget> numberFieldPage(GalleryLanguage language) {
  // This must be a named variable: an unnamed temporary would restore the old locale at the end of
  // this very statement. It lives until the page is built and returned.
  const GalleryAmountLocale locale(language);
  const bool spanish = language == GalleryLanguage::spanish;
  auto* card = new kit::GlassCard(kit::GlassTone::clear, 20);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(24);
  grid->setVerticalSpacing(14);
  // The field column keeps at least 280 pixels, and the notes in column 2 take the width that is
  // left.
  grid->setColumnMinimumWidth(1, 280);
  grid->setColumnStretch(2, 1);
  const QString prompt = spanish ? QStringLiteral("0,00") : QStringLiteral("0.00");
  // Labels and notes are kept in both languages and chosen in the loop, while the text is already
  // chosen for the language, since its separators depend on it.
  struct Row {
    const char* english;
    const char* spanish;
    QString text;
    bool enabled;
    const char* noteEnglish;
    const char* noteSpanish;
  };
  // The separators swap roles between the languages. In English 12.5,3 has a grouping comma after
  // the decimal point, which no valid number has; the Spanish row mirrors it as 12,5.3.
  const Row rows[] = {
      {"Empty", "Vacío", QString(), true, "The prompt, shown verbatim",
       "El texto de ayuda, tal cual"},
      {"Typed", "Escrito", spanish ? QStringLiteral("1.234,56") : QStringLiteral("1,234.56"), true,
       "Grouping and one decimal separator", "Agrupación y un separador decimal"},
      {"Invalid", "No válido", spanish ? QStringLiteral("12,5.3") : QStringLiteral("12.5,3"), true,
       "Kept as pasted; the form reports it when it saves",
       "Se mantiene tal cual; el formulario lo señala al guardar"},
      {"Disabled", "Desactivado", spanish ? QStringLiteral("89,90") : QStringLiteral("89.90"),
       false, "", ""},
  };
  int line = 0;
  for (const Row& row : rows) {
    grid->addWidget(new KitLabel(galleryText(language, row.english, row.spanish), Step::bodyStrong,
                                 ColorToken::ink),
                    line, 0);
    auto* field = new kit::NumberTextField(prompt);
    // The text is set from code, as a paste would leave it, and the disabled row gets its value
    // the same way before it is switched off.
    field->setText(row.text);
    field->setEnabled(row.enabled);
    grid->addWidget(field, line, 1);
    grid->addWidget(caption(galleryText(language, row.noteEnglish, row.noteSpanish)), line, 2);
    ++line;
  }
  card->setContentLayout(grid);
  auto* content = new QVBoxLayout;
  content->setSpacing(16);
  content->addWidget(card);
  content->addStretch(1);
  return headedWindow(galleryText(language, "Amount field", "Campo de importe"), content);
}

// Builds a row of large figures, then the same grid of samples twice, once shown and once hidden,
// so the two can be compared cell by cell.
std::unique_ptr<QWidget> amountFiguresPage(GalleryLanguage language) {
  const GalleryAmountLocale locale(language);
  auto* content = new QVBoxLayout;
  content->setSpacing(14);

  // The two largest sizes, their small parts, and a figure that shrinks.
  auto* headline = new kit::GlassCard(kit::GlassTone::clear, 20);
  auto* headlineRow = new QHBoxLayout;
  headlineRow->setSpacing(32);
  headlineRow->addWidget(new AmountText({1234567, CurrencyCode::eur()}, AmountText::Size::band));
  // The last two arguments are the sign and problem flags, in the order the grid below passes
  // them: this figure has no forced sign and is marked as a problem.
  headlineRow->addWidget(
      new AmountText({-48210, CurrencyCode::usd()}, AmountText::Size::hero, false, true));
  auto* shrinking = new AmountText({98765432109, CurrencyCode::gbp()}, AmountText::Size::hero);
  // The fixed width is what makes the figure shrink: eleven digits at the hero size need more room
  // than this.
  shrinking->setFixedWidth(220);
  headlineRow->addWidget(shrinking);
  headlineRow->addStretch(1);
  headline->setContentLayout(headlineRow);
  content->addWidget(headline);

  // One column of the grid: the amount, the two flags handed to each of its figures, and the
  // caption in both languages.
  struct Sample {
    Money money;
    bool isSigned;
    bool problem;
    const char* english;
    const char* spanish;
  };
  const Sample samples[] = {
      {{250000, CurrencyCode::eur()}, false, false, "Balance", "Saldo"},
      {{12050, CurrencyCode::usd()}, true, false, "Income, signed", "Ingreso, con signo"},
      {{-4599, CurrencyCode::eur()}, true, false, "Expense, signed", "Gasto, con signo"},
      {{-120000, CurrencyCode::gbp()}, false, true, "Overspent", "Gastado de más"},
      {{1500000, CurrencyCode::jpy()}, false, false, "No decimals", "Sin decimales"},
      {{-1234567, CurrencyCode::kwd()}, false, false, "Three decimals", "Tres decimales"},
      {{0, CurrencyCode::chf()}, true, false, "Zero, signed", "Cero, con signo"},
      {{4200, galleryPoints()}, false, false, "Custom currency", "Moneda propia"},
  };
  // Each call makes new widgets, because a widget can sit under only one parent. Capturing by
  // reference is fine here, as the lambda is used only inside this function.
  auto figures = [&](bool hidden) {
    auto* card = new kit::GlassCard(kit::GlassTone::clear, 16);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(28);
    grid->setVerticalSpacing(6);
    const AmountText::Size sizes[] = {AmountText::Size::hero, AmountText::Size::large,
                                      AmountText::Size::medium, AmountText::Size::small};
    int column = 0;
    for (const Sample& sample : samples) {
      grid->addWidget(caption(galleryText(language, sample.english, sample.spanish)), 0, column);
      int line = 1;
      for (AmountText::Size size : sizes) {
        // The hero size is drawn only in columns 0, 2, 4 and 6, which keeps the eight columns
        // narrower. The line still advances in the others, so the large size stays on row 2,
        // medium on row 3 and small on row 4 in every column.
        if (size == AmountText::Size::hero && column % 2 == 1) {
          ++line;
          continue;
        }
        grid->addWidget(new AmountText(sample.money, size, sample.isSigned, sample.problem), line,
                        column);
        ++line;
      }
      ++column;
    }
    card->setContentLayout(grid);
    // The flag is set on the card when its figures already exist and have formatted their text, so
    // they must be refreshed afterwards to follow it.
    kit::setHidesAmounts(card, hidden);
    kit::refreshAmountFigures(card);
    return card;
  };
  content->addWidget(figures(false));
  content->addWidget(
      new KitLabel(galleryText(language, "While amounts are hidden", "Con los importes ocultos"),
                   Step::title3, ColorToken::ink));
  content->addWidget(figures(true));
  content->addStretch(1);
  return headedWindow(galleryText(language, "Amount figures", "Cifras de importe"), content);
}

std::unique_ptr<QWidget> dateFieldPage(GalleryLanguage language) {
  const GalleryAmountLocale locale(language);
  auto* content = new QVBoxLayout;
  content->setSpacing(16);
  auto* form = new kit::GlassCard(kit::GlassTone::clear, 20);
  auto* rows = new QVBoxLayout;
  rows->setSpacing(12);
  // The first field and the calendar below share this date, so the panel shows the day that the
  // field holds.
  const QDateTime chosen(QDate(2024, 9, 28), QTime(10, 15));
  rows->addWidget(new kit::DateField(galleryText(language, "Date", "Fecha"), chosen));
  rows->addWidget(new kit::DateField(galleryText(language, "Ends on", "Termina el"),
                                     QDateTime(QDate(2025, 12, 31), QTime(9, 0))));
  auto* bare = new kit::DateField(galleryText(language, "Paid on", "Pagado el"),
                                  QDateTime(QDate(2024, 1, 3), QTime(9, 0)));
  // The field is still given its label text, though the label is not drawn. The left alignment
  // below keeps it at its own width instead of stretching it across the card.
  bare->setLabelHidden(true);
  rows->addWidget(bare, 0, Qt::AlignLeft);
  form->setContentLayout(rows);
  content->addWidget(form);
  content->addWidget(caption(
      galleryText(language, "The calendar the button opens", "El calendario que abre el botón")));
  // The panel is put into an ordinary card of fixed width, so it appears in the picture without
  // anyone pressing the button.
  auto* popup = new kit::GlassCard(kit::GlassTone::clear, 0);
  auto* panelLayout = new QVBoxLayout;
  auto* panel = new kit::DateCalendarPanel(galleryText(language, "Date", "Fecha"));
  // Selecting the date also turns the calendar to its month, September 2024, instead of the
  // current one, so the picture does not change with the day it is taken.
  panel->calendar()->setSelectedDate(chosen.date());
  panelLayout->addWidget(panel);
  popup->setContentLayout(panelLayout);
  popup->setFixedWidth(360);
  content->addWidget(popup);
  content->addStretch(1);
  return headedWindow(galleryText(language, "Date field", "Campo de fecha"), content);
}

}  // namespace

std::vector<GalleryPage> numberPages() {
  // The functions are stored, not called: each runs when its picture is wanted, with the language
  // given then, and sets the locale only for that time.
  return {{QStringLiteral("amount-field"), numberFieldPage},
          {QStringLiteral("amount-figures"), amountFiguresPage},
          {QStringLiteral("date-field"), dateFieldPage}};
}

}  // namespace coffer::gallery
