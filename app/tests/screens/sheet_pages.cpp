// The gallery's sheet pages: a sheet of each kind over a window, a failed
// write's alert over a sheet, a locked window with a sheet open and a form
// in the form style. A sheet is its own window on the desktop; here it is
// drawn inside the picture of the window it lies over.
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <filesystem>
#include <fstream>
#include <memory>
#include <tuple>

#include "app/kit/design_tokens.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/page_header.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/theme.h"
#include "app/shell/lock_cover.h"
#include "app/shell/lock_gate.h"
#include "app/shell/write_failure_alert.h"
#include "core/support/app_language.h"
#include "gallery_scenes.h"
#include "platform/device_authenticator.h"
#include "platform/user_defaults.h"
#include "screen_gallery.h"
#include "services/settings/app_lock.h"

namespace coffer::gallery {

namespace {

using kit::ColorToken;
using kit::KitLabel;
using kit::PillButton;
using Step = kit::TypeRamp::Step;

// Some texts, such as the alert's message from interfaceText, take no language argument and follow
// the published one. It has to be set before the widgets that ask for such texts are built.
void publishGalleryLanguage(GalleryLanguage language) {
  publishLanguage(language == GalleryLanguage::spanish ? AppLanguage::spanish
                                                       : AppLanguage::english);
}

// A row of a form: a label and, on the trailing side, its value.
QWidget* formRow(const QString& title, const QString& value) {
  // The row has no parent yet; the section or layout it is added to takes it over.
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(24, 12, 24, 12);
  line->addWidget(new KitLabel(title, Step::body, ColorToken::ink));
  line->addStretch(1);
  // An empty value adds no second label, which formWindow uses for its list of categories.
  if (!value.isEmpty()) line->addWidget(new KitLabel(value, Step::body, ColorToken::inkSecondary));
  return row;
}

// A row without a label: the placeholder names the field, and it isn't visible once there is text.
QWidget* fieldRow(const QString& placeholder, const QString& text) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(20, 8, 20, 8);
  auto* field = new QLineEdit(text);
  field->setPlaceholderText(placeholder);
  // Gives assistive technology a name for the field even while the placeholder is hidden behind
  // its text.
  field->setAccessibleName(placeholder);
  line->addWidget(field);
  return row;
}

// A sheet of one kind: its stack with a title and Done, a form in the form
// style, the minimum frame of its screen.
QWidget* sheetScreen(GalleryLanguage language, kit::SheetSize size) {
  // Works in two passes over the size: the first fills the form, the second sets the title and
  // frame of the stack, which exists only once the form is there to be put into it. A new kind of
  // sheet needs a case in both.
  auto* form = new kit::Form;
  switch (size) {
    case kit::SheetSize::valueEntry: {
      kit::FormSection* amount =
          form->addSection(galleryText(language, "Amount to assign", "Importe que asignar"));
      amount->addRow(fieldRow(galleryText(language, "Amount", "Importe"),
                              galleryText(language, "250.00", "250,00")));
      // This section has no title, only the note that goes with it. The amounts are written out
      // per language, because the decimal sign and the place of the euro sign differ.
      form->addSection(QString(), galleryText(language, "Groceries has €120.00 available in March.",
                                              "Supermercado tiene 120,00 € disponibles en marzo."))
          ->addRow(formRow(galleryText(language, "Category", "Categoría"),
                           galleryText(language, "Groceries", "Supermercado")));
      break;
    }
    case kit::SheetSize::picker: {
      kit::FormSection* currencies =
          form->addSection(galleryText(language, "Common currencies", "Monedas habituales"));
      currencies->addRow(formRow(galleryText(language, "Euro", "Euro"), QStringLiteral("EUR")));
      currencies->addRow(formRow(galleryText(language, "US dollar", "Dólar estadounidense"),
                                 QStringLiteral("USD")));
      currencies->addRow(formRow(galleryText(language, "Pound sterling", "Libra esterlina"),
                                 QStringLiteral("GBP")));
      currencies->addRow(
          formRow(galleryText(language, "Mexican peso", "Peso mexicano"), QStringLiteral("MXN")));
      form->addSection(galleryText(language, "All currencies", "Todas las monedas"))
          ->addRow(
              formRow(galleryText(language, "Swiss franc", "Franco suizo"), QStringLiteral("CHF")));
      break;
    }
    case kit::SheetSize::managing: {
      kit::FormSection* tags =
          form->addSection(galleryText(language, "Tags", "Etiquetas"),
                           galleryText(language, "A tag can be on many transactions.",
                                       "Una etiqueta puede estar en muchos movimientos."));
      tags->addRow(formRow(galleryText(language, "Holidays", "Vacaciones"),
                           galleryText(language, "12 uses", "12 usos")));
      tags->addRow(formRow(galleryText(language, "Work trips", "Viajes de trabajo"),
                           galleryText(language, "4 uses", "4 usos")));
      tags->addRow(formRow(galleryText(language, "Gifts", "Regalos"),
                           galleryText(language, "1 use", "1 uso")));
      break;
    }
  }
  // Applied once the sections are in, in the same order as in formWindow.
  kit::formChrome(form);
  auto* stack = new kit::SheetStack(form);
  kit::setSheetSize(stack, size);
  switch (size) {
    case kit::SheetSize::valueEntry:
      stack->setTitle(galleryText(language, "Assign", "Asignar"));
      // The least width and height of this kind of sheet; the picker's list gets more height, 520
      // against 280 here.
      kit::sheetFrame(stack, 440, 280);
      break;
    case kit::SheetSize::picker:
      stack->setTitle(galleryText(language, "Currency", "Moneda"));
      kit::sheetFrame(stack, 440, 520);
      break;
    case kit::SheetSize::managing:
      stack->setTitle(galleryText(language, "Tags", "Etiquetas"));
      kit::sheetFrame(stack, 400, 480);
      break;
  }
  // The button closes the stack it sits in, so the captured pointer is used while the stack is
  // alive.
  stack->addToolbarItem(kit::SheetDoneButton::make(kit::ScreenPresentation::sheet,
                                                   [stack] { kit::dismissSheet(stack); }),
                        kit::ToolbarPlacement::confirmation);
  return stack;
}

// The window behind: a page of figures on the ground.
QWidget* backdrop(GalleryLanguage language, QWidget* parent) {
  // Made with its parent from the start, so the scene owns it.
  auto* window = new QWidget(parent);
  kit::sheetBackground(window);
  auto* column = new QVBoxLayout(window);
  column->setContentsMargins(0, 24, 0, 24);
  column->addWidget(new kit::PageHeader(
      galleryText(language, "Budget", "Presupuesto"),
      new PillButton(galleryText(language, "Assign", "Asignar"), PillButton::Kind::ink)));
  auto* cards = new QHBoxLayout;
  cards->setContentsMargins(32, 0, 32, 0);
  cards->setSpacing(20);
  // Each entry carries both languages for the name and for the amount, and galleryText picks one
  // of each. std::tuple turns the literals into plain character pointers, so entries with texts of
  // different lengths still have one type and fit in one list.
  for (const auto& [en, es, amount, importe] :
       {std::tuple{"Groceries", "Supermercado", "€120.00", "120,00 €"},
        std::tuple{"Rent", "Alquiler", "€0.00", "0,00 €"},
        std::tuple{"Transport", "Transporte", "€46.30", "46,30 €"}}) {
    auto* card = new kit::GlassCard(kit::GlassTone::clear, 20);
    auto* inside = new QVBoxLayout;
    inside->addWidget(new KitLabel(galleryText(language, en, es), Step::title3, ColorToken::ink));
    inside->addWidget(
        new KitLabel(galleryText(language, amount, importe), Step::amountLarge, ColorToken::ink));
    card->setContentLayout(inside);
    // Fixed cards give the row a least width: three of 320, two gaps of 20 and margins of 32 on
    // both sides make 1064.
    card->setFixedSize(320, 140);
    cards->addWidget(card);
  }
  // Takes the width left over, so the cards stay together on the leading side.
  cards->addStretch(1);
  column->addLayout(cards);
  column->addStretch(1);
  return window;
}

// The window with a sheet centred over it, the window dimmed behind.
class SheetScene : public QWidget {
 public:
  // The sheet's content is built by the caller before this body runs. Publishing here is in time
  // for the backdrop but too late for the sheet, so callers publish the language themselves
  // beforehand.
  SheetScene(GalleryLanguage language, QWidget* sheetContent) : layers_(this) {
    publishGalleryLanguage(language);
    layers_.setPage(backdrop(language, this));
    layers_.setSheet(sheetContent, GallerySheetLayers::Chrome::forwarding,
                     GallerySheetLayers::hinted({480, 320}), 72);
  }

  // Lets the scenes built on this one reach the sheet and the page behind it, to place an alert or
  // lay a lock cover over them.
  kit::SheetHost* sheet() const noexcept { return layers_.sheet(); }
  QWidget* window() const noexcept { return layers_.page(); }

 protected:
  // The page and sheet are in no Qt layout, so their places are worked out again on each resize.
  void resizeEvent(QResizeEvent*) override { layers_.layOut(); }
  void keepAbove(QWidget* widget) { layers_.keepAbove(widget); }

 private:
  GallerySheetLayers layers_;
};

// A sheet with a failed write's alert over it.
class AlertScene : public SheetScene {
 public:
  // The base class's argument, the sheet, is built before anything else here, so the language must
  // have been published by whoever creates the scene.
  explicit AlertScene(GalleryLanguage language)
      : SheetScene(language, sheetScreen(language, kit::SheetSize::valueEntry)) {
    alert_ = new WriteFailureAlertBox(this);
    // Turns the alert from a window of its own into a plain child, which is then drawn inside the
    // scene's picture.
    alert_->setWindowFlags(Qt::Widget);
    alert_->setMessage(kit::interfaceText("Nothing was changed. Try again."));
    // Keeps the alert on top of the sheet and the dimmed page, which share the same parent.
    keepAbove(alert_);
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    // The base lays out the sheet first, because the alert is placed by the sheet's geometry. In
    // the other order it would follow the size from before.
    SheetScene::resizeEvent(event);
    placeAlert(*alert_, sheet()->geometry());
  }

 private:
  WriteFailureAlertBox* alert_;
};

// A window and the sheet open over it, both under the lock screen.
class LockedSheetScene : public SheetScene {
 public:
  // Builds a real lock on settings of its own: a file in a temporary folder, the defaults read
  // from it, the lock over those and the gate over the lock. Each step needs the one before.
  explicit LockedSheetScene(GalleryLanguage language)
      : SheetScene(language, sheetScreen(language, kit::SheetSize::managing)) {
    const std::filesystem::path file =
        std::filesystem::path(folder_.path().toStdString()) / "defaults.json";
    // The stream is a temporary, so the file is written out and closed by the end of this
    // statement, before UserDefaults opens it. The lock is switched on with a timeout of five
    // minutes.
    std::ofstream(file) << R"({"lock.enabled":true,"lock.timeoutMinutes":5})";
    defaults_ = std::make_unique<UserDefaults>(file);
    lock_ = std::make_unique<AppLock>(*defaults_);
    gate_ = std::make_unique<LockGate>(*lock_, std::make_shared<PamAuthenticator>());
    // Covered, the sheet keeps the size it had.
    sheet()->setMinimumSize(sheet()->sizeHint().expandedTo(QSize(480, 320)));
    // The window and the sheet each get a cover, since on the desktop they are separate windows
    // and one cover wouldn't hide both.
    gate_->coverOf(window());
    gate_->coverOf(sheet());
  }
  // The covers belong to the widget tree, which QWidget takes down only after gate_ and lock_ are
  // gone. Deleting them in this body removes them while the gate still exists.
  ~LockedSheetScene() override { qDeleteAll(findChildren<LockCover*>()); }

 private:
  // Declared first and so destroyed last: the gate, the lock and the defaults go before the folder
  // and its file are removed.
  QTemporaryDir folder_;
  std::unique_ptr<UserDefaults> defaults_;
  std::unique_ptr<AppLock> lock_;
  std::unique_ptr<LockGate> gate_;
};

// A whole window holding a form in the form style.
std::unique_ptr<QWidget> formWindow(GalleryLanguage language) {
  publishGalleryLanguage(language);
  auto window = std::make_unique<QWidget>();
  kit::sheetBackground(window.get());
  auto* column = new QVBoxLayout(window.get());
  column->setContentsMargins(0, 24, 0, 0);
  column->addWidget(new kit::PageHeader(galleryText(language, "First account", "Primera cuenta")));
  auto* form = new kit::Form;
  form->addSection(galleryText(language, "Your currency", "Tu moneda"),
                   galleryText(language, "Amounts in other currencies are converted to this one.",
                               "Los importes en otras monedas se convierten a esta."))
      ->addRow(formRow(galleryText(language, "Currency", "Moneda"),
                       galleryText(language, "Euro (EUR)", "Euro (EUR)")));
  kit::FormSection* categories =
      form->addSection(galleryText(language, "Categories", "Categorías"));
  // The empty value leaves each category as a name alone. As in the backdrop, std::pair gives the
  // entries one common type.
  for (const auto& [en, es] :
       {std::pair{"Groceries", "Supermercado"}, std::pair{"Rent", "Alquiler"},
        std::pair{"Eating out", "Comer fuera"}, std::pair{"Transport", "Transporte"}})
    categories->addRow(formRow(galleryText(language, en, es), QString()));
  kit::FormSection* account = form->addSection(
      galleryText(language, "First account — Name and Type", "Primera cuenta — Nombre y tipo"));
  account->addRow(fieldRow(galleryText(language, "Name", "Nombre"),
                           galleryText(language, "Everyday", "Día a día")));
  account->addRow(formRow(galleryText(language, "Type", "Tipo"),
                          galleryText(language, "Checking", "Cuenta corriente")));
  kit::formChrome(form);
  // The stretch gives the form all the height left under the header.
  column->addWidget(form, 1);
  return window;
}

// The language is published before sheetScreen runs; the SheetScene constructor would do it only
// after the sheet is built.
std::unique_ptr<QWidget> sheetOfSize(GalleryLanguage language, kit::SheetSize size) {
  publishGalleryLanguage(language);
  return std::make_unique<SheetScene>(language, sheetScreen(language, size));
}

}  // namespace

std::vector<GalleryPage> sheetPages() {
  return {
      {QStringLiteral("sheet-value-entry"),
       [](GalleryLanguage l) { return sheetOfSize(l, kit::SheetSize::valueEntry); }},
      {QStringLiteral("sheet-picker"),
       [](GalleryLanguage l) { return sheetOfSize(l, kit::SheetSize::picker); }},
      {QStringLiteral("sheet-managing"),
       [](GalleryLanguage l) { return sheetOfSize(l, kit::SheetSize::managing); }},
      {QStringLiteral("sheet-write-failure-alert"),
       [](GalleryLanguage l) {
         // Has to come before the scene is created, because its sheet is built ahead of the
         // constructor's body.
         publishGalleryLanguage(l);
         return std::unique_ptr<QWidget>(new AlertScene(l));
       }},
      {QStringLiteral("sheet-locked-window"),
       [](GalleryLanguage l) {
         publishGalleryLanguage(l);
         // Written out as a pointer to QWidget so that the lambda returns the type the page list
         // expects; QWidget's virtual destructor still runs the scene's own, which removes the
         // covers.
         return std::unique_ptr<QWidget>(new LockedSheetScene(l));
       }},
      {QStringLiteral("sheet-form-style"), [](GalleryLanguage l) { return formWindow(l); }},
  };
}

}  // namespace coffer::gallery
