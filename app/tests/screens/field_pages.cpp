// The gallery pages of the form fields: forms refused for a missing name and
// for a missing or unreadable amount, the symbol picker row in its states
// and the icon browser sheet, whole, searched and searched in vain.
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "app/kit/design_tokens.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/missing_field.h"
#include "app/kit/number_field.h"
#include "app/kit/page_header.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/symbol_picker.h"
#include "app/kit/theme.h"
#include "core/support/app_language.h"
#include "core/support/missing_field.h"
#include "gallery_scenes.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

using kit::ColorToken;
using kit::KitLabel;
using Step = kit::TypeRamp::Step;

// Run first by both page functions and by IconBrowserScene, before any widget is made. galleryText
// is handed the language directly, but calls such as amountFieldMessage take no language, so they
// can only follow the published one. A value other than spanish publishes English.
void publishFieldLanguage(GalleryLanguage language) {
  publishLanguage(language == GalleryLanguage::spanish ? AppLanguage::spanish
                                                       : AppLanguage::english);
}

// A window on the ground: a page header over the content.

// One refused form: a titled column with a form in the form style whose
// field has been refused once, the way the form's save does it.
template <class Key>
class RefusedForm : public QWidget {
 public:
  // Builds the column, then plays one refusal through it. `key` ties three things together: the
  // note under the field, the row registered with goes_, and the missing value handed to both. All
  // three must use the same key for the sentence to appear at this field. `field` arrives without
  // a parent and is taken over by the row's layout.
  RefusedForm(const QString& title, const QString& header, QLineEdit* field, Key key,
              std::string sentence, const QString& otherRow)
      : form_(new kit::Form), goes_(*form_, nullptr) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new KitLabel(title, Step::title3, ColorToken::ink));
    kit::FormSection* section = form_->addSection(header);
    auto* row = new QWidget;
    auto* inside = new QVBoxLayout(row);
    inside->setContentsMargins(20, 10, 20, 10);
    inside->setSpacing(6);
    inside->addWidget(field);
    note_ = new kit::MissingNote<Key>(key);
    inside->addWidget(note_);
    section->addRow(row);
    // The extra row goes into a second section of its own, below the refused one, so the picture
    // also shows a row that was not refused. An empty `otherRow` leaves the form with just the
    // refused field.
    if (!otherRow.isEmpty()) {
      auto* other = new QWidget;
      auto* line = new QHBoxLayout(other);
      line->setContentsMargins(20, 12, 20, 12);
      line->addWidget(new KitLabel(otherRow, Step::body, ColorToken::ink));
      form_->addSection()->addRow(other);
    }
    kit::formChrome(form_);
    column->addWidget(form_, 1);
    // The field has to be registered before update() runs, since this is where goes_ learns which
    // row and field belong to `key`.
    goes_.setField(key, row, field);
    // The std::nullopt stands for the state before the refusal: nothing was missing yet, so this
    // is a first refusal and not a repeated one. The sentence is moved from here and must not be
    // read afterwards.
    const auto missing = MissingField<Key>::after(std::nullopt, key, std::move(sentence));
    goes_.update(missing);
    note_->follow(missing, key);
  }

 private:
  // Must stay declared before goes_: members are initialised in declaration order, and goes_ is
  // constructed from *form_.
  kit::Form* form_;
  kit::GoesToMissing<Key> goes_;
  kit::MissingNote<Key>* note_ = nullptr;
};

// Sets three refused forms side by side, sharing the window's width: a name left out, an amount
// left out and an amount that cannot be read. The name's sentence is written out here in both
// languages, while the two amount sentences come from amountFieldMessage.
std::unique_ptr<QWidget> missingFieldsPage(GalleryLanguage language) {
  publishFieldLanguage(language);
  const bool spanish = language == GalleryLanguage::spanish;
  auto* content = new QHBoxLayout;
  content->setSpacing(24);

  auto* name = new QLineEdit;
  name->setPlaceholderText(galleryText(language, "Name", "Nombre"));
  name->setAccessibleName(name->placeholderText());
  content->addWidget(new RefusedForm<NameField>(
      galleryText(language, "New tag — no name", "Etiqueta nueva — sin nombre"),
      galleryText(language, "Name", "Nombre"), name, NameField::name,
      spanish ? "Ponle un nombre a la etiqueta." : "Give the tag a name.",
      galleryText(language, "Colour: Teal", "Color: Verde azulado")));

  // The prompt follows the decimal separator of the language, a comma in Spanish and a point in
  // English. Both amount fields below use it.
  const QString prompt = spanish ? QStringLiteral("0,00") : QStringLiteral("0.00");
  auto* empty = new kit::NumberTextField(prompt);
  content->addWidget(new RefusedForm<AmountField>(
      galleryText(language, "Assign — no amount", "Asignar — sin importe"),
      galleryText(language, "Amount to assign", "Importe que asignar"), empty, AmountField::amount,
      amountFieldMessage(""),
      galleryText(language, "Category: Groceries", "Categoría: Supermercado")));

  auto* unreadable = new kit::NumberTextField(prompt);
  // The same text is given to amountFieldMessage below, so that the sentence answers what the
  // field shows. Change both together.
  unreadable->setText(QStringLiteral("12,3,4"));
  content->addWidget(new RefusedForm<AmountField>(
      galleryText(language, "Target — unreadable amount", "Objetivo — importe ilegible"),
      galleryText(language, "Monthly target", "Objetivo mensual"), unreadable, AmountField::amount,
      amountFieldMessage("12,3,4"),
      galleryText(language, "Category: Rent", "Categoría: Alquiler")));
  return headedWindow(galleryText(language, "Missing fields", "Campos que faltan"), content);
}

// Draws one picker for each entry of a table, each in a section whose header is the caption of
// that state. A new state needs just another entry in `rows`.
std::unique_ptr<QWidget> symbolPickerPage(GalleryLanguage language) {
  publishFieldLanguage(language);
  auto* form = new kit::Form;
  struct Row {
    const char* english;
    const char* spanish;
    const char* symbol;
    bool enabled;
  };
  // The entries are filled by position, so they must keep the order of Row's fields: English
  // caption, Spanish caption, symbol, enabled.
  const Row rows[] = {
      {"Chosen from the catalogue", "Elegido del catálogo", "cup.and.saucer", true},
      {"Another choice", "Otra elección", "banknote", true},
      {"A symbol outside the catalogue", "Un símbolo fuera del catálogo", "chevron.right", true},
      {"No symbol", "Sin símbolo", "", true},
      {"Disabled", "Desactivado", "house", false},
  };
  for (const Row& row : rows) {
    auto* line = new QWidget;
    auto* inside = new QHBoxLayout(line);
    inside->setContentsMargins(20, 8, 20, 8);
    auto* picker = new kit::SymbolPicker(row.symbol);
    picker->setEnabled(row.enabled);
    inside->addWidget(picker);
    form->addSection(galleryText(language, row.english, row.spanish))->addRow(line);
  }
  kit::formChrome(form);
  auto* content = new QVBoxLayout;
  auto* narrow = new QHBoxLayout;
  // The fixed width keeps the form narrow, and the stretch beside it takes the rest: in a row 900
  // wide, 380 is left empty, spacing aside.
  form->setFixedWidth(520);
  narrow->addWidget(form);
  narrow->addStretch(1);
  content->addLayout(narrow, 1);
  return headedWindow(galleryText(language, "Symbol picker", "Selector de símbolo"), content);
}

// The editor window behind the sheet, dimmed, and the icon browser open over
// it, drawn inside the picture as the desktop would show the sheet.
class IconBrowserScene : public QWidget {
 public:
  // layers_ gets `this` while the scene is still being built, which works because its constructor
  // just keeps the pointer and installs an event filter. The editor's picker and the browser are
  // both given "cart", so the sheet matches the row it appears to have been opened from.
  IconBrowserScene(GalleryLanguage language, const QString& query) : layers_(this) {
    publishFieldLanguage(language);
    auto* editor = new QWidget(this);
    kit::sheetBackground(editor);
    auto* column = new QVBoxLayout(editor);
    column->setContentsMargins(0, 24, 0, 24);
    column->addWidget(new kit::PageHeader(galleryText(language, "Category", "Categoría")));
    auto* form = new kit::Form;
    auto* nameRow = new QWidget;
    auto* nameLine = new QHBoxLayout(nameRow);
    nameLine->setContentsMargins(20, 8, 20, 8);
    nameLine->addWidget(new QLineEdit(galleryText(language, "Groceries", "Supermercado")));
    form->addSection(galleryText(language, "Name", "Nombre"))->addRow(nameRow);
    auto* iconRow = new QWidget;
    auto* iconLine = new QHBoxLayout(iconRow);
    iconLine->setContentsMargins(20, 8, 20, 8);
    iconLine->addWidget(new kit::SymbolPicker("cart"));
    form->addSection(galleryText(language, "Icon", "Icono"))->addRow(iconRow);
    kit::formChrome(form);
    form->setFixedWidth(560);
    auto* narrow = new QHBoxLayout;
    narrow->setContentsMargins(32, 0, 32, 0);
    narrow->addWidget(form);
    narrow->addStretch(1);
    column->addLayout(narrow, 1);
    // The editor is already a child of the scene. The layers just keep the pointer and stretch the
    // editor over the whole scene at each layout.
    layers_.setPage(editor);

    browser_ = new kit::IconBrowser("cart");
    // The sheet is 560 by 700 with its top at 60, so a scene must be at least 760 high to show all
    // of it. In a scene 1000 wide its left edge falls at 220.
    layers_.setSheet(browser_, GallerySheetLayers::Chrome::full,
                     GallerySheetLayers::fixed({560, 700}), 60);
    browser_->setQuery(query);
  }

 protected:
  void resizeEvent(QResizeEvent*) override { layers_.layOut(); }
  void showEvent(QShowEvent*) override {
    // The typed search with the cursor after it, as the user leaves it.
    QTimer::singleShot(0, this, [this] { browser_->searchField()->deselect(); });
  }

 private:
  // Destroyed before the QWidget base deletes the child widgets, so the layers' event filter is
  // already gone while those children are torn down.
  GallerySheetLayers layers_;
  kit::IconBrowser* browser_;
};

}  // namespace

// Pairs each page name with a function that builds the page, so no widget exists until that
// function is called with a language. The three icon browser pages are one scene with different
// queries: none, "car", which begins the chosen "cart", and a nonsense word meant to match
// nothing.
std::vector<GalleryPage> fieldPages() {
  return {
      {QStringLiteral("fields-missing"), [](GalleryLanguage l) { return missingFieldsPage(l); }},
      {QStringLiteral("fields-symbol-picker"),
       [](GalleryLanguage l) { return symbolPickerPage(l); }},
      {QStringLiteral("fields-icon-browser"),
       [](GalleryLanguage l) {
         return std::unique_ptr<QWidget>(new IconBrowserScene(l, QString()));
       }},
      {QStringLiteral("fields-icon-browser-searched"),
       [](GalleryLanguage l) {
         return std::unique_ptr<QWidget>(new IconBrowserScene(l, QStringLiteral("car")));
       }},
      {QStringLiteral("fields-icon-browser-no-match"),
       [](GalleryLanguage l) {
         return std::unique_ptr<QWidget>(new IconBrowserScene(l, QStringLiteral("zzqx")));
       }},
  };
}

}  // namespace coffer::gallery
