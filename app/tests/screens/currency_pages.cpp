// The gallery's currency pages: the picker row labelled, bare, empty and
// disabled; the chooser full, searched, without a match; the custom
// currency editor new, in use with its usage loaded, deletable, with a
// refusal under its field, and its delete confirmation. Each page has an
// app model of its own over an in-memory ledger holding three currencies
// of the user's own and an account in one of them.
#include <QCoreApplication>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <vector>

#include "app/currencies/currency_editor_sheet.h"
#include "app/currencies/currency_picker.h"
#include "app/kit/design_tokens.h"
#include "app/kit/form_style.h"
#include "app/kit/page_header.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/theme.h"
#include "app/model/coffer_store.h"
#include "core/dates/clock.h"
#include "core/support/interface_texts.h"
#include "gallery_scenes.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

using kit::ColorToken;

// The app model over a ledger of its own, with the user's currencies loaded.
struct CurrencyGalleryModel {
  // Members are initialised in the order they are declared, so the three currencies exist by the
  // time the body saves them. The clock is fixed at 15 March 2026, so whatever a page works out
  // from today comes out the same on each run.
  explicit CurrencyGalleryModel(GalleryLanguage language)
      : environment(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr),
        mlc{Uuid::timeOrdered(), CurrencyCode("MLC"),
            galleryText(language, "Freely convertible currency", "Moneda libremente convertible")
                .toStdString(),
            2},
        usdt{Uuid::timeOrdered(), CurrencyCode("USDT"), "Tether", 2},
        points{Uuid::timeOrdered(), CurrencyCode("XPT1"),
               galleryText(language, "Store points", "Puntos del súper").toStdString(), 0} {
    // The list holds copies. The members stay as they were saved, identifiers included, which lets
    // editorPage open an editor on mlc or usdt and have it match the row in the ledger.
    for (const CustomCurrency& currency : {mlc, usdt, points})
      environment.currencies->save(currency);
    // An account in MLC puts it in use; USDT has only a rate.
    environment.accounts->save(Account{.id = Uuid::timeOrdered(),
                                       .name = "Card",
                                       .type = AccountType::checking,
                                       .currency = mlc.code,
                                       .openingBalance = Money(0, mlc.code),
                                       .openingDate = CalendarDate{2026, 1, 1}});
    // The rate is dated 1 March 2026, two weeks before the store's fixed today, so it is not a
    // rate from the future.
    environment.fx->save(FXRate(Uuid::timeOrdered(), usdt.code, CurrencyCode::eur(), 92, 2,
                                CalendarDate{2026, 3, 1}));
    // The store is given the environment once the ledger is filled.
    store.setEnvironment(environment);
    // No reload is run here, so the store's currency area is handed the list directly, read back
    // from the ledger.
    store.currenciesArea().setCustomCurrencies(environment.currencies->customCurrencies());
  }

  // Declared before the store, so it is built first and destroyed after it.
  AppEnvironment environment;
  CofferStore store;
  CustomCurrency mlc;
  CustomCurrency usdt;
  CustomCurrency points;
};

// A page that owns its app model and, once shown, lets the work its sheets
// started (a usage read, a refused save) finish before it is drawn.
class CurrencyPage : public QWidget {
 public:
  explicit CurrencyPage(GalleryLanguage language)
      : model_(std::make_unique<CurrencyGalleryModel>(language)) {
    kit::sheetBackground(this);
  }
  // Left to QWidget's own destructor, the children would be deleted after model_, because a
  // class's members are destroyed before its base. Only direct children are listed, since each
  // takes its own descendants with it and deleting those as well would free them twice.
  ~CurrencyPage() override {
    // The widgets go before the app model they read.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  }

  CofferStore& store() { return model_->store; }
  CurrencyGalleryModel& model() { return *model_; }
  // Adds a condition for showEvent to wait on, so it has to be called before the page is shown.
  // Conditions are waited for one after another, in the order they were added.
  void waitFor(std::function<bool()> done) { pending_.push_back(std::move(done)); }

 protected:
  // Polls each condition while handling events for up to 5 ms at a time, since the awaited work
  // may need the event loop to finish. There is no time limit, so a condition passed to waitFor
  // must come true in the end. The list is kept, and a later show passes straight through
  // conditions that already hold.
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    for (const auto& done : pending_) {
      while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
  }

 private:
  std::unique_ptr<CurrencyGalleryModel> model_;
  std::vector<std::function<bool()>> pending_;
};

// The window with a sheet laid over it, the window dimmed behind; what the
// sheet opened over itself (a confirmation) on top.
class CurrencySheetScene : public CurrencyPage {
 public:
  // The layers are given the page first and the scrim second; the sheet and any confirmation
  // follow through setSheet and setOver once the scene exists.
  explicit CurrencySheetScene(GalleryLanguage language) : CurrencyPage(language), layers_(this) {
    layers_.setHeadedPage(galleryText(language, "Exchange rates", "Tipos de cambio"));
    layers_.addScrim();
  }

  // The chooser and the editor both go in through here, so their pages share one chrome and one
  // set of size limits.
  void setSheet(QWidget* content) {
    layers_.setSheet(content, GallerySheetLayers::Chrome::forwarding,
                     GallerySheetLayers::hinted({480, 420}, 700), 72);
  }
  void setOver(kit::AlertBox* over) { layers_.setOver(over); }

 protected:
  // The scene installs no QLayout, so the layers are placed again at each resize. Qt also sends a
  // resize before a widget is first shown, which places a sheet or confirmation added before then.
  void resizeEvent(QResizeEvent*) override { layers_.layOut(); }

 private:
  GallerySheetLayers layers_;
};

std::unique_ptr<QWidget> pickerRows(GalleryLanguage language) {
  auto page = std::make_unique<CurrencyPage>(language);
  // Installing the layout on the page makes the header and the form its children, so ~CurrencyPage
  // deletes them ahead of the store the rows refer to.
  auto* column = new QVBoxLayout(page.get());
  column->setContentsMargins(0, 24, 0, 0);
  column->addWidget(new kit::PageHeader(galleryText(language, "New account", "Nueva cuenta")));
  auto* form = new kit::Form;
  // Bindings over codes the page keeps.
  auto codes =
      std::make_shared<std::vector<std::string>>(std::vector<std::string>{"EUR", "MLC", "", "USD"});
  // Each binding shares ownership of the codes, so they outlive this function for as long as a row
  // can read or write them. Index 1 reads "MLC", and a choice made in that row is written back to
  // the same slot. The index is not checked and must be 0 to 3.
  auto binding = [codes](std::size_t at) {
    return kit::Binding<std::string>{[codes, at] { return (*codes)[at]; },
                                     [codes, at](std::string code) { (*codes)[at] = code; }};
  };
  CofferStore& store = page->store();
  form->addSection(galleryText(language, "Labelled", "Con título"))
      ->addRow(new CurrencyPickerRow("Currency", true, binding(0), store));
  kit::FormSection* bare =
      form->addSection(galleryText(language, "Without a title: a custom code, none, disabled",
                                   "Sin título: un código propio, ninguno, desactivada"));
  bare->addRow(new CurrencyPickerRow("Currency", false, binding(1), store));
  bare->addRow(new CurrencyPickerRow("Currency", false, binding(2), store));
  auto* disabled = new CurrencyPickerRow("Currency", false, binding(3), store);
  disabled->setEnabled(false);
  bare->addRow(disabled);
  for (QWidget* row : bare->rows()) row->setContentsMargins(20, 10, 20, 10);
  // The front section is the labelled one, as it was added first. Its row gets the same margins as
  // the bare rows, so the two sections line up.
  for (QWidget* row : form->sections().front()->rows()) row->setContentsMargins(20, 10, 20, 10);
  kit::formChrome(form);
  // The stretch of 1 gives the form the height left over by the header.
  column->addWidget(form, 1);
  return page;
}

// The chooser opens with EUR as the current code, and its callback ignores the pick, so choosing a
// currency changes nothing in the ledger.
std::unique_ptr<QWidget> chooserPage(GalleryLanguage language, const char* query) {
  auto scene = std::make_unique<CurrencySheetScene>(language);
  auto* chooser = new CurrencyChooser(scene->store(), "EUR", [](const std::string&) {});
  chooser->searchField()->setText(QString::fromUtf8(query));
  scene->setSheet(chooser);
  return scene;
}

// The states fall into three groups by what the editor opens on: fresh and refused a new currency,
// inUse the MLC of the account, deletable and deleting the USDT that no account uses.
enum class EditorState { fresh, inUse, deletable, refused, deleting };

std::unique_ptr<QWidget> editorPage(GalleryLanguage language, EditorState state) {
  auto scene = std::make_unique<CurrencySheetScene>(language);
  CurrencyGalleryModel& model = scene->model();
  CurrencyEditorSheet* editor = nullptr;
  // Each state has a case, so editor is set before it is used below. A new state needs a case
  // here, or the null pointer would be dereferenced.
  switch (state) {
    case EditorState::fresh:
    case EditorState::refused:
      // The code passed in here does not last: both states write their own text over the code
      // field further down.
      editor = new CurrencyEditorSheet(scene->store(), "usd", [](const CustomCurrency&) {});
      break;
    case EditorState::inUse:
      editor = new CurrencyEditorSheet(scene->store(), model.mlc);
      break;
    case EditorState::deletable:
    case EditorState::deleting:
      editor = new CurrencyEditorSheet(scene->store(), model.usdt);
      break;
  }
  scene->setSheet(editor);
  // This registers the wait and does not run it; showEvent does. Each state waits for the usage
  // read, new currencies included. The bare pointer stays valid because the editor is deleted
  // along with the page.
  scene->waitFor([editor] { return editor->usageLoad().isFinished(); });
  if (state == EditorState::fresh) {
    editor->codeField()->setText(QStringLiteral("MLC"));
  } else if (state == EditorState::refused) {
    editor->codeField()->setText(QStringLiteral("ML"));
    editor->nameField()->setText(
        galleryText(language, "Freely convertible currency", "Moneda libremente convertible"));
    // The save starts before the page is shown, and showEvent then waits for it to end. The future
    // is captured by value; copies of a QFuture share one state, so the copy sees the save finish.
    QFuture<void> refused = editor->save();
    scene->waitFor([refused] { return refused.isFinished(); });
  } else if (state == EditorState::deleting) {
    scene->setOver(new DeleteCurrencyConfirmation(scene.get()));
  }
  return scene;
}

}  // namespace

// Each entry pairs a page's name with a function that builds it in a given language. No page or
// ledger is made until that function is called, and each call makes new ones. pickerRows already
// has the right signature; the others need a lambda to fix their query or state.
std::vector<GalleryPage> currencyPages() {
  return {
      {QStringLiteral("currency-picker-rows"), pickerRows},
      {QStringLiteral("currency-chooser"),
       [](GalleryLanguage language) { return chooserPage(language, ""); }},
      {QStringLiteral("currency-chooser-searched"),
       [](GalleryLanguage language) { return chooserPage(language, "pes"); }},
      {QStringLiteral("currency-chooser-no-match"),
       [](GalleryLanguage language) { return chooserPage(language, "qqq"); }},
      {QStringLiteral("currency-editor-new"),
       [](GalleryLanguage language) { return editorPage(language, EditorState::fresh); }},
      {QStringLiteral("currency-editor-in-use"),
       [](GalleryLanguage language) { return editorPage(language, EditorState::inUse); }},
      {QStringLiteral("currency-editor-deletable"),
       [](GalleryLanguage language) { return editorPage(language, EditorState::deletable); }},
      {QStringLiteral("currency-editor-refused"),
       [](GalleryLanguage language) { return editorPage(language, EditorState::refused); }},
      {QStringLiteral("currency-editor-delete-confirmation"),
       [](GalleryLanguage language) { return editorPage(language, EditorState::deleting); }},
  };
}

}  // namespace coffer::gallery
