// The gallery pages of the kit's controls: switches and check boxes, pop-up
// and choice menus (open menus drawn in place), pill buttons with the
// keyboard's focus, the floating bar chrome and money chart axes.
#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QMenu>
#include <QScatterSeries>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>
#include <string_view>

#include "app/kit/chart_axes.h"
#include "app/kit/chart_value_axis.h"
#include "app/kit/choice_menu.h"
#include "app/kit/glass.h"
#include "app/kit/glass_chrome.h"
#include "app/kit/kit_label.h"
#include "app/kit/page_header.h"
#include "app/kit/popup_menu.h"
#include "app/kit/segmented_choice.h"
#include "app/kit/switch_style.h"
#include "app/kit/theme.h"
#include "core/support/app_language.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

using kit::ColorToken;
using kit::GlassCard;
using kit::GlassTone;
using kit::KitLabel;
using Step = kit::TypeRamp::Step;

// Returns a label without a parent. The caller must add it to a layout, which hands it to a widget
// once that layout is installed. The same holds for the heading helper below.
KitLabel* controlsCaption(const QString& text) {
  return new KitLabel(text, Step::caption, ColorToken::inkSecondary);
}

KitLabel* controlsHeading(const QString& text) {
  return new KitLabel(text, Step::title3, ColorToken::ink);
}

// A window on the ground with a page header over its content; focuses
// `focused` (if any) once it is on screen, so the focus ring is drawn.
class ControlsWindow : public QWidget {
 public:
  // Takes a finished content layout, so the content's widgets exist before this body runs. Their
  // texts were therefore picked from the language argument of the page function, not from the
  // language published here.
  ControlsWindow(GalleryLanguage language, const QString& title, QLayout* content)
      : ground_(new kit::GlassGround(this)) {
    // Published before the page header is created, so a header that reads the app language finds
    // the page's own. Any gallery language other than Spanish counts as English.
    publishLanguage(language == GalleryLanguage::spanish ? AppLanguage::spanish
                                                         : AppLanguage::english);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 24, 0, 24);
    column->setSpacing(0);
    column->addWidget(new kit::PageHeader(title));
    // A layout's widgets get a parent only when the layout is installed on a widget. Setting it on
    // the body makes the window the owner of everything in the content, so destroying the window
    // frees the whole page. The stretch of 1 gives the body all the height the header leaves.
    auto* body = new QWidget;
    content->setContentsMargins(32, 0, 32, 0);
    body->setLayout(content);
    column->addWidget(body, 1);
  }
  // Keeps the plain pointer and acts on it only in the show event, so call this before the window
  // is shown. The widget must live as long as the window; the pages pass widgets from their own
  // content. Null means no focus is set.
  void focusOnShow(QWidget* focused) { focused_ = focused; }

 protected:
  // The ground is a child of the window but not part of its column, so no layout sizes it. It is
  // stretched over the window here and lowered beneath its siblings, or it would cover the header
  // and the content.
  void resizeEvent(QResizeEvent*) override {
    ground_->setGeometry(rect());
    ground_->lower();
  }
  // Focusing waits for the next turn of the event loop, when the show event has been dealt with.
  // Passing the window as the timer's context drops the call if the window is destroyed first.
  void showEvent(QShowEvent*) override {
    if (focused_ == nullptr) return;
    QTimer::singleShot(0, this, [this] {
      // Qt gives keyboard focus only inside the active window; elsewhere setFocus is merely
      // remembered. So the window is activated first. The Tab reason makes the focus count as
      // coming from the keyboard rather than from a click or from code.
      QApplication::setActiveWindow(this);
      focused_->setFocus(Qt::TabFocusReason);
    });
  }

 private:
  kit::GlassGround* ground_;
  QWidget* focused_ = nullptr;
};

// Puts a layout into a card of fixed width and leaves the height to the content. The card has no
// parent yet and belongs to whichever layout the caller adds it to.
GlassCard* cardOf(QLayout* inside, int width) {
  auto* card = new GlassCard(GlassTone::clear, 20);
  card->setContentLayout(inside);
  card->setFixedWidth(width);
  return card;
}

// `switchFocused`: the focused switch holds the focus, else the focused check box.
std::unique_ptr<QWidget> togglesPage(GalleryLanguage language, bool switchFocused) {
  auto* content = new QVBoxLayout;
  content->setSpacing(20);
  auto* cards = new QHBoxLayout;
  cards->setSpacing(24);

  struct State {
    const char* english;
    const char* spanish;
    bool on;
    bool enabled;
  };
  // All four pairings of on and enabled. One loop makes a switch and a check box from each entry,
  // so both cards list the same states in the same order.
  const State states[] = {{"On", "Activado", true, true},
                          {"Off", "Desactivado", false, true},
                          {"On, disabled", "Activado, no disponible", true, false},
                          {"Off, disabled", "Desactivado, no disponible", false, false}};
  auto* switches = new QVBoxLayout;
  switches->setSpacing(10);
  switches->addWidget(controlsHeading(galleryText(language, "Switches", "Interruptores")));
  auto* checks = new QVBoxLayout;
  checks->setSpacing(10);
  checks->addWidget(controlsHeading(galleryText(language, "Check boxes", "Casillas")));
  for (const State& state : states) {
    auto* toggle = new kit::TallyfernSwitch(galleryText(language, state.english, state.spanish));
    toggle->setChecked(state.on);
    toggle->setEnabled(state.enabled);
    switches->addWidget(toggle);
    auto* box = new kit::TallyfernCheckbox(galleryText(language, state.english, state.spanish));
    box->setChecked(state.on);
    box->setEnabled(state.enabled);
    checks->addWidget(box);
  }
  // The focusable switch and check box are made outside the loop so that their pointers can be
  // kept. Both appear in either variant of the page, which leaves the focus as the only difference
  // between the two.
  auto* focusedSwitch = new kit::TallyfernSwitch(galleryText(language, "Focused", "Con el foco"));
  focusedSwitch->setChecked(true);
  switches->addWidget(focusedSwitch);
  auto* focusedBox = new kit::TallyfernCheckbox(galleryText(language, "Focused", "Con el foco"));
  checks->addWidget(focusedBox);
  // In the text of a Qt button a single ampersand marks a shortcut letter and is not drawn as
  // such. A name typed by a user may contain one, and this box shows how the kit's label treats
  // it.
  auto* ampersand = new kit::TallyfernCheckbox(galleryText(language, "Food & drink (a user's name)",
                                                           "Comida & bebida (nombre del usuario)"));
  ampersand->setChecked(true);
  checks->addWidget(ampersand);
  checks->addStretch(1);
  cards->addWidget(cardOf(switches, 380), 0, Qt::AlignTop);
  cards->addWidget(cardOf(checks, 380), 0, Qt::AlignTop);
  cards->addStretch(1);
  content->addLayout(cards);

  content->addWidget(
      controlsHeading(galleryText(language, "A switch in a narrow row and in a wide one",
                                  "Un interruptor en una fila estrecha y en una ancha")));
  auto* narrow =
      new kit::TallyfernSwitch(galleryText(language, "Hide amounts", "Ocultar importes"));
  // Pins the switch to the smallest width it asks for, the tightest row it has to fit. The second
  // switch is added without an alignment and so spans the card.
  narrow->setFixedWidth(narrow->minimumSizeHint().width());
  auto* wide = new kit::TallyfernSwitch(galleryText(language, "Hide amounts", "Ocultar importes"));
  wide->setChecked(true);
  auto* rows = new QVBoxLayout;
  rows->setSpacing(8);
  rows->addWidget(narrow, 0, Qt::AlignLeft);
  rows->addWidget(wide);
  // The width matches the two cards above with their gap: 380 + 24 + 380 = 784.
  content->addWidget(cardOf(rows, 784));
  content->addStretch(1);

  auto window = std::make_unique<ControlsWindow>(
      language, galleryText(language, "Switches and check boxes", "Interruptores y casillas"),
      content);
  if (switchFocused) {
    window->focusOnShow(focusedSwitch);
  } else {
    window->focusOnShow(focusedBox);
  }
  return window;
}

// An open menu drawn in place as a plain child widget.
QWidget* openMenuPicture(const std::vector<kit::MenuEntry>& entries, QAction** positioning) {
  // The action that positions the menu is reported only if the caller passes somewhere to put it.
  // It belongs to the returned menu, so the pointer is good only while that menu lives.
  kit::BuiltMenu built = kit::buildMenu(entries);
  if (positioning != nullptr) *positioning = built.positioning;
  // From here nothing owns the menu until the caller gives it a parent, by adding it to a layout
  // or calling setParent.
  QMenu* menu = built.menu.release();
  // A QMenu is a pop-up window by default. Without this flag it would be a separate window on the
  // screen instead of part of the page.
  menu->setWindowFlags(Qt::Widget);
  // Fixed at its own size hint, so that no layout stretches or squeezes the picture of the menu.
  menu->setFixedSize(menu->sizeHint());
  return menu;
}

std::unique_ptr<QWidget> menusPage(GalleryLanguage language) {
  auto* content = new QVBoxLayout;
  content->setSpacing(16);
  auto* columns = new QHBoxLayout;
  columns->setSpacing(32);

  // A pop-up menu with every kind of entry, hanging below its button.
  auto* popup = new QVBoxLayout;
  popup->setSpacing(4);
  popup->addWidget(controlsHeading(galleryText(language, "Pop-up menu", "Menú emergente")));
  popup->addWidget(controlsCaption(galleryText(language, "No chosen entry: it hangs 4 points below",
                                               "Sin elección: cuelga 4 puntos por debajo")));
  popup->addSpacing(8);
  // No choice is marked as chosen, so the menu has no entry to line up with its button and is
  // drawn below it.
  const std::vector<kit::MenuEntry> sortEntries = {
      kit::MenuHeader{galleryText(language, "Sort by", "Ordenar por")},
      kit::MenuChoice{galleryText(language, "Date", "Fecha"), false, {}},
      kit::MenuChoice{galleryText(language, "Amount", "Importe"), false, {}},
      kit::MenuChoice{galleryText(language, "Payee", "Beneficiario"), false, {}},
      kit::MenuSeparator{},
      kit::MenuHeader{galleryText(language, "Actions", "Acciones")},
      kit::MenuCommand{galleryText(language, "Export…", "Exportar…"), "arrow.up.circle", {}},
      kit::MenuCommand{galleryText(language, "Food & drink", "Comida & bebida"), "fork.knife", {}},
      kit::MenuCommand{galleryText(language, "Delete", "Eliminar"), "trash", {}},
      kit::MenuCommand{
          galleryText(language, "Unknown symbol", "Símbolo desconocido"), "no.such", {}}};
  auto* button = new kit::MenuFieldLabel(galleryText(language, "Sort", "Ordenar"));
  popup->addWidget(button, 0, Qt::AlignLeft);
  popup->addSpacing(kit::PopUpMenuButton::kDropGap);
  // Null is passed because the layout places this menu and the positioning action is not needed.
  popup->addWidget(openMenuPicture(sortEntries, nullptr), 0, Qt::AlignLeft);
  popup->addStretch(1);
  columns->addLayout(popup);

  // A choice menu open with its chosen entry over the field.
  auto* choice = new QVBoxLayout;
  choice->setSpacing(4);
  choice->addWidget(controlsHeading(galleryText(language, "Choice menu", "Menú de opciones")));
  choice->addWidget(
      controlsCaption(galleryText(language, "Opened: the chosen entry lies over the field",
                                  "Abierto: la opción elegida queda sobre el campo")));
  choice->addSpacing(8);
  const QStringList currencies = {
      QStringLiteral("EUR — Euro"),
      galleryText(language, "USD — US dollar", "USD — Dólar estadounidense"),
      galleryText(language, "GBP — Pound sterling", "GBP — Libra esterlina"),
      galleryText(language, "JPY — Japanese yen", "JPY — Yen japonés")};
  std::vector<kit::MenuEntry> currencyEntries;
  for (int i = 0; i < currencies.size(); ++i) {
    // Index 1, the US dollar, is the chosen entry. It has to be the same index as the text of the
    // field below, or the field and the row beside it would show different currencies.
    currencyEntries.push_back(kit::MenuChoice{currencies[i], i == 1, {}});
  }
  // The closed field, and beside it the open menu whose chosen entry lies
  // where the field was.
  auto* stack = new QWidget;
  auto* field = new kit::MenuFieldLabel(currencies[1], stack);
  // The stack has no layout, so the field must be given its size by hand before its width and
  // height are used in the placement below.
  field->resize(field->sizeHint());
  QAction* chosen = nullptr;
  // The cast is sound because the helper returns the QMenu it built, only typed as a plain widget.
  // The call also fills in the chosen action, which the row's geometry is read from.
  auto* menu = static_cast<QMenu*>(openMenuPicture(currencyEntries, &chosen));
  menu->setParent(stack);
  const QRect row = menu->actionGeometry(chosen);
  // Centres the field on the chosen row. For a row at y 40 and 24 high the centre is 51, so a
  // field 28 high moves to y 51 - 14 = 37.
  field->move(0, row.center().y() - field->height() / 2);
  menu->move(field->width() + 16, 0);
  // With no layout to report a size, the stack is fixed around its two children: the field, a gap
  // of 16 and the menu. The 16 must stay the same as in the move above, or the menu is cut off or
  // followed by a gap.
  stack->setFixedSize(field->width() + 16 + menu->width(), menu->height());
  choice->addWidget(stack, 0, Qt::AlignLeft);
  choice->addStretch(1);
  columns->addLayout(choice);

  // Choice rows as a form shows them.
  auto* rows = new QVBoxLayout;
  rows->setSpacing(12);
  rows->addWidget(controlsHeading(galleryText(language, "Choice rows", "Filas de opciones")));
  // Static because the bindings are used by the menus after this function has returned. The values
  // are shared by every page built in the process, so a choice made on one is still there when the
  // next is built. Both currency rows write the same index, and so do both repeat rows.
  static int currencyIndex = 1;
  static int repeatIndex = 0;
  const kit::Binding<int> currency{[] { return currencyIndex; }, [](int i) { currencyIndex = i; }};
  const kit::Binding<int> repeat{[] { return repeatIndex; }, [](int i) { repeatIndex = i; }};
  // Turns a list of names into a function from index to text. The list is captured by value, so
  // the function does not depend on this scope. An index outside the list gives an empty string:
  // with the two repeat names, 0 and 1 have a text and 2 or -1 has none.
  const auto named = [](QStringList names) {
    return std::function<QString(const int&)>(
        [names](const int& i) { return i >= 0 && i < names.size() ? names[i] : QString(); });
  };
  const QStringList repeats = {galleryText(language, "Every month", "Cada mes"),
                               galleryText(language, "Every week", "Cada semana")};
  // The last argument decides whether the row shows its title; the rows further down pass false.
  // The options are indices into the currency list, so the two must be changed together.
  rows->addWidget(kit::choiceMenu<int>(QStringLiteral("Currency"), currency, {0, 1, 2, 3},
                                       named(currencies), {}, true));
  auto* repeatRow =
      kit::choiceMenu<int>(QStringLiteral("Repeats"), repeat, {0, 1}, named(repeats), {}, true);
  rows->addWidget(repeatRow);
  rows->addWidget(controlsCaption(galleryText(language, "Without its title:", "Sin su título:")));
  rows->addWidget(
      kit::choiceMenu<int>(QStringLiteral("Repeats"), repeat, {0, 1}, named(repeats), {}, false));
  rows->addWidget(controlsCaption(galleryText(language, "Focused:", "Con el foco:")));
  auto* focused = kit::choiceMenu<int>(QStringLiteral("Currency"), currency, {0, 1, 2, 3},
                                       named(currencies), {}, false);
  rows->addWidget(focused);
  rows->addStretch(1);
  auto* form = cardOf(rows, 400);
  columns->addWidget(form, 0, Qt::AlignTop);
  columns->addStretch(1);
  content->addLayout(columns);
  content->addSpacing(8);
  content->addWidget(controlsCaption(
      galleryText(language, "A long name is shown whole:", "Un nombre largo se muestra entero:")));
  // Aligned left so that the field takes the width its text asks for and is not stretched across
  // the page.
  content->addWidget(new kit::MenuFieldLabel(galleryText(
                         language, "Groceries, household and personal care — shared with Ana",
                         "Supermercado, hogar y cuidado personal — compartido con Ana")),
                     0, Qt::AlignLeft);
  content->addStretch(1);

  auto window =
      std::make_unique<ControlsWindow>(language, galleryText(language, "Menus", "Menús"), content);
  // The focus goes to the picker inside the row, not to the row itself.
  window->focusOnShow(focused->picker());
  return window;
}

// A row of pills of each kind, one of them focused from the keyboard.
std::unique_ptr<QWidget> focusedPillsPage(GalleryLanguage language) {
  auto* rows = new QVBoxLayout;
  rows->setSpacing(12);
  const std::pair<kit::PillButton::Kind, const char*> kinds[] = {
      {kit::PillButton::Kind::ink, "ink"},
      {kit::PillButton::Kind::gold, "gold"},
      {kit::PillButton::Kind::glass, "glass"},
      {kit::PillButton::Kind::plain, "plain"}};
  kit::PillButton* focused = nullptr;
  for (const auto& [kind, name] : kinds) {
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    // The caption is the name of the kind as written in the table and is the same in both
    // languages.
    row->addWidget(controlsCaption(QString::fromUtf8(name)));
    row->addStretch(1);
    for (const auto& [english, spanish] : {std::pair{"Done", "Hecho"}, {"Cancel", "Cancelar"}}) {
      auto* pill = new kit::PillButton(galleryText(language, english, spanish), kind);
      row->addWidget(pill);
      // Compares the characters through string_view, since comparing the two char pointers would
      // test addresses. The English text serves as the key in both languages. One pill of the
      // eight matches; if none did, the pointer would stay null and the page would open without a
      // focus.
      if (kind == kit::PillButton::Kind::glass && std::string_view(english) == "Cancel")
        focused = pill;
    }
    rows->addLayout(row);
  }
  auto* content = new QVBoxLayout;
  content->setSpacing(12);
  content->addWidget(controlsCaption(galleryText(
      language, "The glass “Cancel” has the focus:", "El «Cancelar» de cristal tiene el foco:")));
  content->addWidget(cardOf(rows, 320), 0, Qt::AlignLeft);
  content->addStretch(1);
  auto window = std::make_unique<ControlsWindow>(
      language, galleryText(language, "Focused pills", "Píldoras con el foco"), content);
  window->focusOnShow(focused);
  return window;
}

// Rows of a ledger-like list for bars to float over.
QWidget* sampleRows(GalleryLanguage language, int count) {
  auto* list = new QWidget;
  auto* column = new QVBoxLayout(list);
  column->setContentsMargins(16, 0, 16, 0);
  column->setSpacing(0);
  const char* payees[][2] = {{"Bakery", "Panadería"},  {"Rent", "Alquiler"},
                             {"Salary", "Nómina"},     {"Electricity", "Electricidad"},
                             {"Cinema", "Cine"},       {"Train tickets", "Billetes de tren"},
                             {"Pharmacy", "Farmacia"}, {"Book shop", "Librería"},
                             {"Market", "Mercado"},    {"Gym", "Gimnasio"}};
  for (int i = 0; i < count; ++i) {
    auto* row = new QHBoxLayout;
    // The remainder repeats the table once it runs out: row 10 is the bakery again. The 10 must
    // equal the number of payees above, as a larger one would read past the table.
    row->addWidget(new KitLabel(galleryText(language, payees[i % 10][0], payees[i % 10][1]),
                                Step::body, ColorToken::ink));
    row->addStretch(1);
    row->addWidget(new KitLabel(galleryText(language, "−€12.40", "−12,40 €"), Step::body,
                                ColorToken::inkSecondary));
    auto* holder = new QWidget;
    // The fixed row height lets callers work out the list's size: two rows are 72 high, ten are
    // 360.
    holder->setFixedHeight(36);
    holder->setLayout(row);
    column->addWidget(holder);
  }
  return list;
}

// A list with a bar floating over its top and its bottom, and the fade.
QWidget* floatingSample(GalleryLanguage language, bool reduceTransparency, const QString& title) {
  // The frame has no layout, so each child is placed by hand. Siblings made later are drawn above
  // earlier ones, which is why the list comes first and the bars and the fade follow.
  auto* frame = new QWidget;
  frame->setFixedSize(540, 300);
  auto* rows = sampleRows(language, 10);
  rows->setParent(frame);
  // The list begins above the frame and ends at y 370, below the frame's 300. Rows therefore lie
  // under both bars and are cut off at the edges, as in a list scrolled partway.
  rows->setGeometry(1, -10, 538, 380);
  auto* top = new kit::FloatingChrome(kit::VerticalEdge::top, frame);
  top->setReduceTransparency(reduceTransparency);
  auto* topRow = new QHBoxLayout(top);
  topRow->setContentsMargins(16, 0, 16, 0);
  topRow->addWidget(new KitLabel(title, Step::bodyStrong, ColorToken::ink));
  topRow->addStretch(1);
  top->setGeometry(1, 1, 538, 44);
  auto* fade = new kit::EdgeFade(kit::VerticalEdge::bottom, frame);
  // The fade ends at y 300 - 56 = 244, exactly where the bottom bar begins. Its height comes from
  // the kit, so the two still meet if that height changes.
  fade->setGeometry(1, 300 - 56 - kit::EdgeFade::kHeight, 538, kit::EdgeFade::kHeight);
  auto* bottom = new kit::FloatingChrome(kit::VerticalEdge::bottom, frame);
  bottom->setReduceTransparency(reduceTransparency);
  auto* bottomRow = new QHBoxLayout(bottom);
  bottomRow->setContentsMargins(16, 0, 16, 0);
  bottomRow->addStretch(1);
  bottomRow->addWidget(
      new kit::PillButton(galleryText(language, "Save", "Guardar"), kit::PillButton::Kind::ink));
  // Runs from y 244 to 299 and so leaves one pixel free below. The top bar starts at 1 and the
  // width of 538 in a frame of 540 leaves the same margin at the sides.
  bottom->setGeometry(1, 300 - 56, 538, 55);
  return frame;
}

std::unique_ptr<QWidget> chromePage(GalleryLanguage language) {
  auto* content = new QVBoxLayout;
  content->setSpacing(12);
  auto* bars = new QHBoxLayout;
  bars->setSpacing(24);
  // The same sample twice, first translucent and then with reduced transparency. The setting is
  // passed in, so both looks stand side by side on one page.
  for (bool reduce : {false, true}) {
    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    column->addWidget(
        controlsCaption(reduce ? galleryText(language, "Reduced transparency: opaque surface",
                                             "Transparencia reducida: superficie opaca")
                               : galleryText(language, "Translucent bars, rule towards the list",
                                             "Barras translúcidas, línea hacia la lista")));
    column->addWidget(floatingSample(
        language, reduce, galleryText(language, "March transactions", "Movimientos de marzo")));
    bars->addLayout(column);
  }
  bars->addStretch(1);
  content->addLayout(bars);

  content->addWidget(controlsHeading(galleryText(language, "Arrival", "Llegada")));
  auto* arrivals = new QHBoxLayout;
  arrivals->setSpacing(24);
  for (bool present : {false, true}) {
    auto* inside = new QVBoxLayout;
    inside->addWidget(new KitLabel(present
                                       ? galleryText(language, "Present: sharp", "Presente: nítida")
                                       : galleryText(language, "Arriving: soft", "Llegando: suave"),
                                   Step::title3, ColorToken::ink));
    inside->addWidget(new KitLabel(galleryText(language, "€2,418.90", "2.418,90 €"),
                                   Step::amountLarge, ColorToken::ink));
    auto* card = new GlassCard(GlassTone::ink, 20);
    card->setContentLayout(inside);
    card->setFixedSize(260, 120);
    // The flag matches the heading chosen above: the first card is still arriving, the second is
    // present.
    new kit::GlassArrival(card, present);
    // The soft card is the arrival's first frame.
    card->setProperty("galleryMidway", !present);
    arrivals->addWidget(card);
  }
  auto* fades = new QVBoxLayout;
  fades->setSpacing(4);
  fades->addWidget(controlsCaption(
      galleryText(language, "Edge fades, top and bottom", "Fundidos de borde, arriba y abajo")));
  for (kit::VerticalEdge edge : {kit::VerticalEdge::top, kit::VerticalEdge::bottom}) {
    auto* rows = sampleRows(language, 2);
    // Exactly two rows of 36, so the lower fade lies over the end of the last row and not over
    // empty space.
    rows->setFixedSize(300, 72);
    auto* fade = new kit::EdgeFade(edge, rows);
    // The fade is a child of the list but not in its layout, so it is placed by hand: at y 0 for
    // the top edge, and for the bottom edge at 72 less its own height, which makes it end flush
    // with the list.
    fade->setGeometry(0, edge == kit::VerticalEdge::top ? 0 : 72 - kit::EdgeFade::kHeight, 300,
                      kit::EdgeFade::kHeight);
    fades->addWidget(rows);
  }
  arrivals->addLayout(fades);
  arrivals->addStretch(1);
  content->addLayout(arrivals);
  content->addStretch(1);
  // No widget is named for the focus, so the window's show event returns at once.
  return std::make_unique<ControlsWindow>(
      language, galleryText(language, "Floating chrome", "Cromo flotante"), content);
}

// Colours are looked up once, from the look current at this moment. The look must be in force
// before the page is built, since nothing here updates a chart afterwards.
QChartView* chartView(const QString& title, QChart* chart) {
  const kit::KitAppearance look = kit::currentLook().appearance;
  chart->setTitle(title);
  chart->setTitleFont(kit::TypeRamp::font(Step::bodyStrong));
  chart->setTitleBrush(kit::tokenColor(ColorToken::ink, look));
  chart->setBackgroundBrush(kit::tokenColor(ColorToken::surface, look));
  chart->setBackgroundRoundness(16);
  chart->legend()->hide();
  // Without animation the first paint already shows the finished chart, not a stage on the way to
  // it.
  chart->setAnimationOptions(QChart::NoAnimation);
  // The view takes ownership of the chart, and the chart already owns its series and axes, so the
  // returned view carries all of them. The view itself still needs a parent.
  auto* view = new QChartView(chart);
  view->setRenderHint(QPainter::Antialiasing);
  view->setFixedSize(560, 300);
  view->setStyleSheet(QStringLiteral("background: transparent"));
  return view;
}

// Months on the x axis, a plain value axis for them.
QValueAxis* monthsAxis(QChart* chart, QAbstractSeries* series, int months) {
  const kit::KitAppearance look = kit::currentLook().appearance;
  auto* axis = new QValueAxis;
  // Puts one tick on each point. Six months give the range 0 to 5 with six ticks, at 0, 1, 2, 3, 4
  // and 5, so the whole-number label format loses nothing. It takes at least two months: one would
  // make the range empty, and a Qt value axis has no fewer than two ticks.
  axis->setRange(0, months - 1);
  axis->setTickCount(months);
  axis->setLabelFormat(QStringLiteral("%d"));
  axis->setLabelsFont(kit::TypeRamp::font(Step::caption));
  axis->setLabelsColor(kit::tokenColor(ColorToken::inkSecondary, look));
  axis->setGridLineVisible(false);
  axis->setLinePenColor(kit::tokenColor(ColorToken::separator, look));
  // Order matters: the series must already be in the chart, and the axis must be added before the
  // series is attached to it. Qt refuses to attach across different charts. Adding the axis also
  // makes the chart its owner.
  chart->addAxis(axis, Qt::AlignBottom);
  series->attachAxis(axis);
  return axis;
}

QChartView* moneyChart(GalleryLanguage language, const QString& title, kit::MoneyChart kind,
                       bool hidesAmounts) {
  const kit::KitAppearance look = kit::currentLook().appearance;
  // Amounts in minor units of the euro, so 182050 stands for €1,820.50.
  const std::vector<std::int64_t> balances = {182050, 176420, 190310, 201975, 198200, 214630};
  auto* chart = new QChart;
  auto* series = new QLineSeries;
  const CurrencyCode euro("EUR");
  // This one scale both turns the amounts into plotted heights and goes to the value axis. With
  // two different scales the labels would not match the points beside them.
  const kit::ValueAxisScale scale = kit::ValueAxisScale::forAmounts(balances, euro);
  for (std::size_t i = 0; i < balances.size(); ++i) {
    series->append(static_cast<double>(i), scale.plotted(balances[i]));
  }
  series->setPen(QPen(kit::tokenColor(ColorToken::accent, look), 2));
  chart->addSeries(series);
  monthsAxis(chart, series, static_cast<int>(balances.size()));
  const std::string locale = language == GalleryLanguage::spanish ? "es_ES" : "en_US";
  // The kind of chart and the hiding of amounts act only through the marks chosen here; the
  // plotted line is the same either way. The label function holds copies of the currency and the
  // locale, so it can be called after this function has returned.
  kit::setValueAxis(
      *chart, {series}, scale, kit::valueAxisMarks(kind, hidesAmounts),
      [euro, locale](std::int64_t minor) {
        return QString::fromStdString(kit::amountTickLabel(minor, euro, locale));
      },
      look);
  return chartView(title, chart);
}

QChartView* rateChart(GalleryLanguage language) {
  const kit::KitAppearance look = kit::currentLook().appearance;
  // Each pair is a whole number and its count of decimals: 10856 with 4 is 1.0856, and 108 with 2
  // is 1.08. The mixed precision makes the axis settle on one number of decimals for rates that
  // differ in theirs.
  const std::vector<std::pair<std::int64_t, std::int64_t>> points = {
      {10856, 4}, {108, 2}, {10912, 4}, {109, 2}, {10874, 4}, {10931, 4}};
  std::vector<FXRate> rates;
  for (const auto& [minor, scale] : points) {
    rates.emplace_back(Uuid::timeOrdered(), CurrencyCode("EUR"), CurrencyCode("USD"), minor, scale,
                       CalendarDate{2025, 3, 1});
  }
  auto* chart = new QChart;
  auto* line = new QLineSeries;
  auto* dots = new QScatterSeries;
  // Both series get the same points, one drawn as a line and one as dots. The position along x is
  // the index, not the date, which is the same for all the rates.
  for (std::size_t i = 0; i < rates.size(); ++i) {
    line->append(static_cast<double>(i), kit::plottedValue(rates[i]));
    dots->append(static_cast<double>(i), kit::plottedValue(rates[i]));
  }
  line->setPen(QPen(kit::tokenColor(ColorToken::teal, look), 2));
  dots->setColor(kit::tokenColor(ColorToken::teal, look));
  dots->setBorderColor(kit::tokenColor(ColorToken::surface, look));
  dots->setMarkerSize(8);
  chart->addSeries(line);
  chart->addSeries(dots);
  QValueAxis* months = monthsAxis(chart, line, static_cast<int>(rates.size()));
  // The dots share the axis made for the line. Unattached, they would not follow its range and
  // could drift off the line's points.
  dots->attachAxis(months);
  const kit::ValueAxisScale scale = kit::ValueAxisScale::forRates(rates);
  const QLocale locale(language == GalleryLanguage::spanish ? QLocale::Spanish : QLocale::English);
  // Both series are passed so that they hang on the same value axis. The label function gets the
  // axis's integer value, turns it back into a rate with the scale, and writes it with the scale's
  // decimals and the language's decimal sign: a point in English, a comma in Spanish.
  kit::setValueAxis(
      *chart, {line, dots}, scale, kit::ValueAxisMarks::leading,
      [scale, locale](std::int64_t value) {
        return locale.toString(scale.plotted(value), 'f', scale.decimals());
      },
      look);
  return chartView(galleryText(language, "EUR → USD", "EUR → USD"), chart);
}

std::unique_ptr<QWidget> chartsPage(GalleryLanguage language) {
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(24);
  grid->setVerticalSpacing(16);
  // The three money charts plot the same balances, so the differences between them come from the
  // kind of chart and the hidden amounts alone.
  grid->addWidget(moneyChart(language, galleryText(language, "Net worth", "Patrimonio"),
                             kit::MoneyChart::netWorth, false),
                  0, 0);
  grid->addWidget(
      moneyChart(language,
                 galleryText(language, "Net worth, amounts hidden", "Patrimonio, importes ocultos"),
                 kit::MoneyChart::netWorth, true),
      0, 1);
  grid->addWidget(moneyChart(language, galleryText(language, "Forecast", "Previsión"),
                             kit::MoneyChart::forecast, false),
                  1, 0);
  grid->addWidget(rateChart(language), 1, 1);
  auto* content = new QVBoxLayout;
  content->addLayout(grid);
  content->addStretch(1);
  return std::make_unique<ControlsWindow>(
      language, galleryText(language, "Chart axes", "Ejes de gráficos"), content);
}

// Segmented choices of two to five segments, with symbols, disabled, with
// none chosen and one holding the focus.
std::unique_ptr<QWidget> segmentsPage(GalleryLanguage language) {
  auto* rows = new QVBoxLayout;
  rows->setSpacing(10);
  // Captures by reference, which is enough because it is used only while this function runs. The
  // left alignment keeps each control at the width it asks for.
  const auto add = [&](const char* english, const char* spanish, kit::SegmentedChoice* choice) {
    rows->addWidget(controlsCaption(galleryText(language, english, spanish)));
    rows->addWidget(choice, 0, Qt::AlignLeft);
  };
  const auto text = [language](const char* english, const char* spanish) {
    return galleryText(language, english, spanish);
  };
  auto* two = new kit::SegmentedChoice(
      text("How it is split", "Cómo se reparte"),
      QStringList{text("Equally", "A partes iguales"), text("By amounts", "Por importes")});
  two->setChosenIndex(1);
  add("Two segments", "Dos segmentos", two);
  auto* three = new kit::SegmentedChoice(
      text("Kind", "Tipo"),
      {{text("Expense", "Gasto"), QStringLiteral("arrow.down.right")},
       {text("Income", "Ingreso"), QStringLiteral("arrow.up.right")},
       {text("Transfer", "Transferencia"), QStringLiteral("arrow.left.arrow.right")}});
  three->setChosenIndex(0);
  add("Three segments with symbols", "Tres segmentos con símbolos", three);
  // Used by three of the controls below, which therefore differ in state and width and not in
  // their texts.
  const QStringList periods{text("This month", "Este mes"), text("Last month", "Mes pasado"),
                            text("This year", "Este año"), text("All time", "Todo")};
  auto* four = new kit::SegmentedChoice(text("Period", "Periodo"), periods);
  four->setChosenIndex(2);
  add("Four segments, the third holding the focus", "Cuatro segmentos, el foco en el tercero",
      four);
  auto* disabled = new kit::SegmentedChoice(text("Period", "Periodo"), periods);
  disabled->setChosenIndex(0);
  disabled->setEnabled(false);
  add("Disabled", "No disponible", disabled);
  // No index is set, so this control shows the state it has when new.
  auto* none = new kit::SegmentedChoice(
      text("Decimals", "Decimales"),
      QStringList{QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("3"),
                  QStringLiteral("6"), QStringLiteral("8")});
  add("None chosen", "Ninguno elegido", none);
  rows->addWidget(controlsCaption(text("Filling a wide row", "Ocupando una fila ancha")));
  auto* wide = new kit::SegmentedChoice(text("Period", "Periodo"), periods);
  wide->setChosenIndex(3);
  // Added directly and not through the helper, whose left alignment would keep it from filling the
  // row.
  rows->addWidget(wide);
  auto* content = new QVBoxLayout;
  content->addWidget(cardOf(rows, 784));
  content->addStretch(1);
  auto window = std::make_unique<ControlsWindow>(
      language, text("Segmented choices", "Selectores segmentados"), content);
  // Segments count from 0, so 2 is the third one, the same as the chosen index set above and the
  // one the caption names. The focus is given to the segment, not to the control around it.
  window->focusOnShow(four->segment(2));
  return window;
}

}  // namespace

// Pairs each page's name with the function that builds it. Nothing is built here: a page comes
// into being when its function is called with a language, and the caller then owns the window. The
// toggles page is listed twice through lambdas that fix its second argument; the other functions
// already have the right signature. A new page needs an entry here to be part of the list.
std::vector<GalleryPage> kitControlPages() {
  return {{QStringLiteral("kit-toggles"),
           [](GalleryLanguage language) { return togglesPage(language, true); }},
          {QStringLiteral("kit-toggles-checkbox-focused"),
           [](GalleryLanguage language) { return togglesPage(language, false); }},
          {QStringLiteral("kit-menus"), menusPage},
          {QStringLiteral("kit-pills-focused"), focusedPillsPage},
          {QStringLiteral("kit-floating-chrome"), chromePage},
          {QStringLiteral("kit-chart-axes"), chartsPage},
          {QStringLiteral("kit-segments"), segmentsPage}};
}

}  // namespace coffer::gallery
