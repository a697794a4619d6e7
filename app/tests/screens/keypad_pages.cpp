// The gallery pages of the calculator keypad and its button: keypad sheets
// side by side over a dimmed window (empty, a sum with its result, an
// unreadable sum, a split between people, compact density, amounts hidden)
// and the calculator button beside amount fields.
#include <unicode/locid.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "app/kit/amount_keypad.h"
#include "app/kit/amount_keypad_button.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "app/kit/page_header.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/theme.h"
#include "core/support/app_language.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

using coffer::AmountKeypad;
using kit::ColorToken;
using kit::Density;
using kit::KitLabel;
using Step = kit::TypeRamp::Step;

// The amount locale and language of a picture while its page is built.
void useKeypadGalleryLanguage(GalleryLanguage language) {
  // ICU requires the status to start as U_ZERO_ERROR, because its functions do nothing when handed
  // an earlier failure. The default locale and the published language belong to the whole process
  // and aren't put back, so a page sets both for itself before building its widgets.
  UErrorCode status = U_ZERO_ERROR;
  const bool spanish = language == GalleryLanguage::spanish;
  icu::Locale::setDefault(icu::Locale(spanish ? "es_ES" : "en_US"), status);
  publishLanguage(spanish ? AppLanguage::spanish : AppLanguage::english);
}

// One keypad state: the text it opens with and the keys pressed after.
struct KeypadState {
  // The two captions are plain pointers, meant for string literals; the scene picks one by
  // language.
  const char* english;
  const char* spanish;
  // The keypad opens with this text and then receives the keys in order, so 100 followed by the
  // keys for ÷ and 3 reads as 100 ÷ 3.
  QString text;
  std::vector<AmountKeypad::Key> keys;
  Density density = Density::comfortable;
  bool hidden = false;
};

// The window behind the sheets, dimmed as under a sheet.
class KeypadScene : public QWidget {
 public:
  // Captions and sheets sit in two separate rows. They line up because both rows use the same
  // spacing, the same stretch at both ends and items 400 wide. The states are read here and not
  // kept, so they needn't outlive the constructor.
  KeypadScene(GalleryLanguage language, const std::vector<KeypadState>& states) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 24, 32, 24);
    column->setSpacing(12);
    auto* captions = new QHBoxLayout;
    auto* sheets = new QHBoxLayout;
    captions->setSpacing(40);
    sheets->setSpacing(40);
    captions->addStretch(1);
    sheets->addStretch(1);
    for (const KeypadState& state : states) {
      // On the dimmed window, where the secondary ink is too faint.
      auto* caption = new KitLabel(galleryText(language, state.english, state.spanish),
                                   Step::caption, ColorToken::ink);
      // Must equal the width given to the host in sheet(), or the captions drift away from their
      // sheets.
      caption->setFixedWidth(400);
      captions->addWidget(caption);
      // Sheets differ in height, by density for example, so they are aligned at the top rather
      // than centred in the row.
      sheets->addWidget(sheet(state), 0, Qt::AlignTop);
    }
    captions->addStretch(1);
    sheets->addStretch(1);
    column->addLayout(captions);
    column->addLayout(sheets, 1);
  }

 protected:
  // The ground is painted first and the scrim over it; the other way round the ground would cover
  // the dimming.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const kit::KitAppearance look = kit::appearanceFor(this);
    painter.fillRect(rect(), kit::tokenColor(ColorToken::ground, look));
    painter.fillRect(rect(), kit::tokenColor(ColorToken::scrim, look));
  }

 private:
  // A sheet is its own window on the desktop; here it is drawn in the page.
  QWidget* sheet(const KeypadState& state) {
    auto* placeholder = new QWidget;
    auto* host = new kit::SheetHost(placeholder, this);
    // Qt::Widget clears the window type, so the host becomes an ordinary child that the layout can
    // place.
    host->setWindowFlags(Qt::Widget);
    host->sheetChromeForwarding(state.hidden);
    auto* view = new kit::AmountKeypadView(CurrencyCode::eur(), state.text, {}, state.density);
    auto* inside = new QVBoxLayout(placeholder);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->addWidget(view);
    // Keys go through press(), as real input does, so the picture shows the state the keypad
    // reached by itself. This comes before the height is read below, so that the size hint
    // reflects what the keys changed.
    for (const AmountKeypad::Key& key : state.keys) view->press(key);
    host->setFixedSize(400, host->sizeHint().height());
    return host;
  }
};

// Finds real keys by the face printed on them, in the order asked for. A face that no key carries
// adds nothing and gives no error, so a mistyped face shows up as a missing key in the picture.
std::vector<AmountKeypad::Key> typedKeys(std::initializer_list<const char*> faces) {
  std::vector<AmountKeypad::Key> keys;
  for (const char* face : faces) {
    for (const auto& row : AmountKeypad::keyRows()) {
      for (const AmountKeypad::Key& key : row) {
        // A comma stands for the decimal separator whatever its face is, so one list serves a
        // language that writes a point as well as one that writes a comma.
        if (key.face == face ||
            (std::string_view(face) == "," && key.kind == AmountKeypad::Key::Kind::separator))
          keys.push_back(key);
      }
    }
  }
  return keys;
}

// The language is set before the scene is constructed, because the keypads are built and their
// keys pressed inside that constructor.
std::unique_ptr<QWidget> keypadPage(GalleryLanguage language, std::vector<KeypadState> states) {
  useKeypadGalleryLanguage(language);
  return std::make_unique<KeypadScene>(language, states);
}

// Amount fields of a form with the calculator beside them.
std::unique_ptr<QWidget> calculatorButtonPage(GalleryLanguage language) {
  // Comes before any widget is made, so that the fields and buttons are built under the right
  // locale.
  useKeypadGalleryLanguage(language);
  const bool spanish = language == GalleryLanguage::spanish;
  auto window = std::make_unique<GroundedWindow>();
  auto* column = new QVBoxLayout(window.get());
  column->setContentsMargins(0, 24, 0, 24);
  column->addWidget(
      new kit::PageHeader(galleryText(language, "Calculator button", "Botón de calculadora")));
  auto* card = new kit::GlassCard(kit::GlassTone::clear, 20);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(16);
  grid->setVerticalSpacing(14);
  // Column 1 holds the fields and gets a minimum width; the empty column 3 takes the spare width,
  // which keeps the buttons next to their fields.
  grid->setColumnMinimumWidth(1, 280);
  grid->setColumnStretch(3, 1);
  struct Row {
    const char* english;
    const char* spanish;
    QString text;
    Density density;
    bool enabled;
  };
  // The sample texts use the separators of the page's language, so the same amount is 1,234.56 in
  // English and 1.234,56 in Spanish.
  const Row rows[] = {
      {"Empty", "Vacío", QString(), Density::comfortable, true},
      {"Typed", "Escrito", spanish ? QStringLiteral("33,33") : QStringLiteral("33.33"),
       Density::comfortable, true},
      {"Compact", "Compacto", spanish ? QStringLiteral("1.234,56") : QStringLiteral("1,234.56"),
       Density::compact, true},
      {"Disabled", "Desactivado", spanish ? QStringLiteral("89,90") : QStringLiteral("89.90"),
       Density::comfortable, false},
  };
  int line = 0;
  for (const Row& row : rows) {
    grid->addWidget(new KitLabel(galleryText(language, row.english, row.spanish), Step::bodyStrong,
                                 ColorToken::ink),
                    line, 0);
    auto* field =
        new kit::NumberTextField(spanish ? QStringLiteral("0,00") : QStringLiteral("0.00"));
    field->setText(row.text);
    field->setEnabled(row.enabled);
    grid->addWidget(field, line, 1);
    // The button is tied to the field of its own row. It is a separate widget in the grid, so
    // disabling the field doesn't disable it and the next line has to.
    auto* button = new kit::AmountKeypadButton(field, CurrencyCode::eur(), row.density);
    button->setEnabled(row.enabled);
    grid->addWidget(button, line, 2);
    ++line;
  }
  card->setContentLayout(grid);
  auto* content = new QVBoxLayout;
  content->setContentsMargins(32, 0, 32, 0);
  content->addWidget(card);
  // Takes up the height left over, so the card isn't stretched down the window.
  content->addStretch(1);
  column->addLayout(content, 1);
  return window;
}

}  // namespace

std::vector<GalleryPage> keypadPages() {
  using Key = AmountKeypad::Key;
  // The keypad pages pair two states for comparison. Each entry builds its states when it is
  // called, so the language is known by then.
  return {
      {QStringLiteral("keypad-empty-and-sum"),
       [](GalleryLanguage l) {
         // The second state types 12.5 × 3 + 4. With multiplication first, that is 37.5 + 4 =
         // 41.5. Operators are written as escapes, since the faces use the typographic signs and
         // not an asterisk or a hyphen.
         return keypadPage(l, {{"Empty", "Vacío", QString(), {}},
                               {"A sum and its result", "Una suma y su resultado", QString(),
                                typedKeys({"1", "2", ",", "5", "\u00D7", "3", "+", "4"})}});
       }},
      {QStringLiteral("keypad-refused-and-split"),
       [](GalleryLanguage l) {
         // The first state ends in a closing bracket that was never opened, which makes the sum
         // unreadable. The second, 100 ÷ 3, doesn't divide evenly, so the result has to be rounded
         // to cents.
         return keypadPage(l, {{"An unreadable sum", "Una suma ilegible", QStringLiteral("48"),
                                typedKeys({"\u00F7", "2", ")"})},
                               {"Split between people", "Dividido entre personas",
                                QStringLiteral("100"), typedKeys({"\u00F7", "3"})}});
       }},
      {QStringLiteral("keypad-compact-and-hidden"),
       [](GalleryLanguage l) {
         // 10 ÷ 3 + 1 is 4.333..., another result that needs rounding. The hidden state builds its
         // keys by hand: insert() takes the face and the text it types separately, here a minus
         // sign with a space on either side.
         return keypadPage(l, {{"Compact, rounded", "Compacto, redondeado", QStringLiteral("10"),
                                typedKeys({"\u00F7", "3", "+", "1"}), Density::compact},
                               {"Amounts hidden: the result still shows",
                                "Importes ocultos: el resultado se ve igual",
                                QStringLiteral("250"),
                                {Key::insert("\u2212", " \u2212 "), Key::digit("1"),
                                 Key::digit("5"), Key::insert("%", "%")},
                                Density::comfortable,
                                true}});
       }},
      {QStringLiteral("keypad-calculator-button"),
       [](GalleryLanguage l) { return calculatorButtonPage(l); }},
  };
}

}  // namespace coffer::gallery
