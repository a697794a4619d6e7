// The gallery's statement import sheet: fresh, a file that could not be
// read, a CSV file with its columns and plan (duplicates, unreadable lines)
// a QIF statement whose date order is left open, the undo of the last
// import, and a refused import; the readings a file allows two ways (its
// dates, before and after the other reading is chosen, the sign of its
// amounts, its money-out and money-in columns), the import refused until
// they are answered, and an import being written; a file whose amounts take
// their way from a column (one row without a direction), and one whose
// amounts do not add up to its own balance. Each page has an app
// model of its own over an in-memory ledger and a file of its own.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/importexport/import_undo_section.h"
#include "app/importexport/import_view.h"
#include "app/importexport/statement_import_model.h"
#include "app/kit/form_style.h"
#include "app/kit/sheet_frame.h"
#include "app/model/coffer_store.h"
#include "app/tests/support/pool_hold.h"
#include "core/dates/clock.h"
#include "gallery_scenes.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

// Each state yields one picture of the import sheet. The constructor saves a sample account,
// category and payees, waits for the store to reload, builds the sheet and, for most states,
// writes a small file and hands it to the view's model. Reading and planning may still be running
// then, so showEvent waits for them before it answers a doubt or presses import. It then registers
// a scroll to the section the picture is about. The destructor releases held work, deletes the
// widgets and drains the pool, in that order.
enum class ImportState {
  fresh,
  failed,
  csv,
  payees,
  statement,
  undo,
  refused,
  // The states from here to doubtRefused must stay together: showEvent tests them as a range to
  // scroll to the doubts.
  doubtDates,
  doubtDatesAnswered,
  doubtSign,
  doubtColumns,
  doubtRefused,
  committing,
  direction,
  balance
};

// Dates that read day first and month first alike well, in order and within
// two months either way.
std::string bothWaysText() {
  std::string text = "Date,Description,Amount\n";
  const char* payees[] = {"Mercado Central", "Café Luna", "Nómina", "Farmacia 24h"};
  for (int i = 0; i < 4; ++i) {
    // Dates run 01/02, 01/02, 02/02, 02/02, which read as 1 and 2 February or as 2 January and 2
    // February. Amounts are -12.40, -13.40, 1850.00 and -15.40, the third being the one income.
    text += "0" + std::to_string(1 + i / 2) + "/02/2026," + payees[i % 4] + "," +
            (i % 4 == 2 ? "1850.00" : "-" + std::to_string(12 + i) + ".40") + "\n";
  }
  return text;
}

class ImportScene : public QWidget {
 public:
  ImportScene(GalleryLanguage language, ImportState state)
      : environment_(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store_(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr),
        layers_(this),
        state_(state) {
    kit::sheetBackground(this);
    // Opens before every valid date in the sample files, even 01/02/2026 read as 2 January.
    const Account everyday{.id = Uuid::timeOrdered(),
                           .name = galleryText(language, "Everyday", "Día a día").toStdString(),
                           .type = AccountType::checking,
                           .currency = CurrencyCode::eur(),
                           .openingBalance = Money(0, CurrencyCode::eur()),
                           .openingDate = CalendarDate{2026, 1, 1}};
    environment_.accounts->save(everyday);
    const Category groceries{
        .id = Uuid::timeOrdered(),
        .name = galleryText(language, "Groceries", "Supermercado").toStdString(),
        .kind = CategoryKind::expense};
    environment_.categories->save(groceries);
    // The payees file writes CAFE LUNA SL and Mercado Central, close to these two names but equal
    // to neither; its Ferreteria Sol resembles no saved payee.
    environment_.payees->save(Payee{Uuid::timeOrdered(), "Café Luna", std::nullopt});
    environment_.payees->save(Payee{Uuid::timeOrdered(), "Mercado Central Norte", std::nullopt});
    if (state == ImportState::undo) {
      std::vector<LedgerTransaction> imported;
      for (int i = 0; i < 3; ++i) {
        LedgerTransaction t{.id = Uuid::timeOrdered(), .date = CalendarDate{2026, 3, 2 + i}};
        // Minor units, so the three amounts are -12.50, -13.50 and -14.50 €, dated 2, 3 and 4
        // March.
        const Money amount(-1250 - 100 * i, CurrencyCode::eur());
        t.status = TransactionStatus::cleared;
        // The two entries cancel out, -1250 and +1250 in the first transaction. Both name the
        // account; the category marks the second.
        t.entries = {Entry{.id = Uuid::timeOrdered(), .accountID = everyday.id, .amount = amount},
                     Entry{.id = Uuid::timeOrdered(),
                           .accountID = everyday.id,
                           .categoryID = groceries.id,
                           .amount = Money(-amount.minorUnits, CurrencyCode::eur())}};
        imported.push_back(std::move(t));
      }
      // Goes through the import record rather than a plain save, so that there is a last import to
      // undo.
      environment_.imports.recordImport(imported, {}, {}, everyday.id,
                                        Timestamp{std::chrono::seconds(1772715600)});
    }
    store_.setEnvironment(environment_);
    store_.accountsArea().setAccounts(environment_.accounts->accounts(false));
    // The space is read before the sheet opens, as in the program: a plan
    // made before the payees land proposes none of them.
    reloading_ = store_.reload();
    // The lambda holds a copy of the future; copies share one state, so it sees the reload finish.
    settleGalleryWork({[reloading = reloading_] { return reloading.isFinished(); }});
    layers_.setHeadedPage(galleryText(language, "Transactions", "Movimientos"));
    layers_.addScrim();
    view_ = new ImportView(store_);
    layers_.setSheet(view_, GallerySheetLayers::Chrome::full,
                     GallerySheetLayers::hinted({520, 640}, 760), 40);
    // There is no default, so a compiler that checks enum switches can point out a state left
    // unhandled. Steps that need a finished plan belong in showEvent.
    switch (state) {
      case ImportState::fresh:
      case ImportState::undo:
        break;
      case ImportState::refused:
        // Pressed while no file has been given, so there is nothing to import.
        view_->model().press();
        break;
      case ImportState::failed:
        // The name says CSV but the content is the start of a PDF, so it holds no statement rows.
        view_->model().readFile(file("statement.csv", "%PDF-1.7"));
        break;
      case ImportState::csv: {
        std::string text = "Fecha;Concepto;Importe\n";
        const char* payees[] = {"Mercado Central", "Café Luna", "Nómina", "Farmacia 24h"};
        // The first row is 10/03/2026;Mercado Central;-12,40 and every fourth, from i = 2, is an
        // income of 1.850,00. Days run from 10 to 14, and 13 and 14 cannot be months, so only the
        // day-first reading fits.
        for (int i = 0; i < 16; ++i) {
          text += std::to_string(10 + i % 5) + "/03/2026;" + payees[i % 4] + ";" +
                  (i % 4 == 2 ? "1.850,00" : "-" + std::to_string(12 + i) + ",40") + "\n";
        }
        // Two lines that cannot become transactions: 31 February does not exist, and the other has
        // no date.
        text += "31/02/2026;Error;-3,00\n;Sin fecha;-1,00\n";
        view_->model().readFile(file("extracto.csv", text));
        view_->model().chooseCategory(groceries.id);
        break;
      }
      case ImportState::payees:
        // Two of the four records share a payee, so the file has three distinct names.
        view_->model().readFile(file("account.qif",
                                     "!Type:Bank\nD01/02/2026\nT-42.10\nPCAFE LUNA SL\n^\n"
                                     "D02/02/2026\nT-18.30\nPMercado Central\n^\n"
                                     "D03/02/2026\nT-7.20\nPCAFE LUNA SL\n^\n"
                                     "D04/02/2026\nT-64.00\nPFerreteria Sol\n^\n"));
        break;
      case ImportState::statement:
        // 01/02 and 03/02 are valid either way, as 1 and 3 February or as 2 January and 2 March,
        // so the file cannot settle its own date order.
        view_->model().readFile(file("account.qif",
                                     "!Type:Bank\nD01/02/2026\nT-42.10\nPCorner Shop\n^\n"
                                     "D03/02/2026\nT1250.00\nPSalary\n^\n"));
        break;
      case ImportState::doubtDates:
      case ImportState::doubtDatesAnswered:
      case ImportState::doubtRefused:
        // The three states share one file and part ways in showEvent: left open, answered, or
        // pressed unanswered.
        view_->model().readFile(file("extracto.csv", bothWaysText()));
        view_->model().chooseCategory(groceries.id);
        break;
      case ImportState::doubtSign:
        // All amounts are unsigned and no column gives a direction, so the file does not say
        // whether they are spending or income.
        view_->model().readFile(file("card.csv",
                                     "Date,Card,Merchant,Amount\n"
                                     "2026-03-02,**** 4821,Café Luna,4.80\n"
                                     "2026-03-03,**** 4821,Mercado Central,36.15\n"
                                     "2026-03-05,**** 4821,Farmacia 24h,12.00\n"));
        view_->model().chooseCategory(groceries.id);
        break;
      case ImportState::doubtColumns:
        // No header line: the third and fourth columns each hold amounts where the other is empty,
        // and nothing names which is money out.
        view_->model().readFile(file("movements.csv",
                                     "2026-03-02,Café Luna,4.80,\n2026-03-04,Nómina,,1850.00\n"
                                     "2026-03-05,Mercado Central,36.15,\n"));
        view_->model().chooseCategory(groceries.id);
        break;
      case ImportState::direction:
        // The Mercado Central row ends in a comma, leaving its Dr/Cr cell empty.
        view_->model().readFile(file("movements.csv",
                                     "Date,Narrative,Amount,Dr/Cr\n2026-03-02,Café Luna,4.80,DR\n"
                                     "2026-03-04,Nómina,1850.00,CR\n2026-03-05,Mercado Central,"
                                     "36.15,\n2026-03-09,Farmacia 24h,12.00,DR\n"));
        view_->model().chooseCategory(groceries.id);
        break;
      case ImportState::balance:
        // After 2845.20, a payment of 36.15 should leave 2809.05, but the file says 2779.05, which
        // is 30.00 less. The rows on either side agree with their balances, so there is a single
        // break.
        view_->model().readFile(file("movements.csv",
                                     "Date,Description,Amount,Balance\n2026-03-02,Café Luna,-4.80,"
                                     "995.20\n2026-03-04,Nómina,1850.00,2845.20\n2026-03-09,"
                                     "Mercado Central,-36.15,2779.05\n2026-03-11,Farmacia 24h,"
                                     "-12.00,2767.05\n"));
        view_->model().chooseCategory(groceries.id);
        break;
      case ImportState::committing: {
        std::string text = "Date,Description,Amount\n";
        // Days run 01 to 28 and start again at i = 28; the zero is added while i % 28 is below 9.
        // Amounts keep rising, so row 28 repeats 1 March with -38.50 instead of -10.50 and no two
        // rows are equal.
        for (int i = 0; i < 40; ++i)
          text += "2026-03-" + std::string(i % 28 < 9 ? "0" : "") + std::to_string(1 + i % 28) +
                  ",Mercado Central,-" + std::to_string(10 + i) + ".50\n";
        view_->model().readFile(file("extracto.csv", text));
        view_->model().chooseCategory(groceries.id);
        break;
      }
    }
  }
  ~ImportScene() override {
    // First, because waiting for a pool that is still held would not end. In states without a hold
    // this does nothing.
    hold_.reset();
    // Deleted here because the base destructor would do it only after store_ is gone. Direct
    // children only: each takes its descendants along, and a full list would delete those twice.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    // Work still in the pool ends while the store, the environment and the folder exist.
    store_.pool().waitForDone();
  }

 protected:
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    StatementImportModel* model = &view_->model();
    ImportUndoSection* undo = &view_->undo();
    QFuture<void> reloading = reloading_;
    // The answer and the press below act on the plan, so reading and planning must be over first.
    settleGalleryWork({[model] { return !model->isReading() && !model->isPlanning(); },
                       [undo] { return !undo->isLoading(); },
                       [reloading] { return reloading.isFinished(); }});
    switch (state_) {
      case ImportState::doubtDatesAnswered:
        model->answerDoubt(CSVMapping::Choice::dateOrder, true);
        // An answer can start a new plan, so the wait is repeated before the page is drawn.
        settleGalleryWork({[model] { return !model->isPlanning(); }});
        break;
      case ImportState::doubtRefused:
        model->press();
        break;
      case ImportState::committing:
        // The write waits while the page is drawn.
        hold_ = std::make_unique<testing::PoolHold>(store_.pool());
        // Pressed only after the hold is in place; the other way round, the write could finish
        // before the picture.
        model->press();
        break;
      default:
        break;
    }
    ImportView* view = view_;
    const ImportState state = state_;
    // View and state are copied in, so the callback does not depend on this method's locals.
    beforeGalleryDraw(view, [view, state] {
      if (state == ImportState::payees)
        view->form()->ensureWidgetVisible(view->payeeSection(), 0, 0);
      if (state >= ImportState::doubtDates && state <= ImportState::doubtRefused)
        view->form()->ensureWidgetVisible(view->doubtsSection(), 0, 160);
      if (state == ImportState::committing || state == ImportState::balance)
        view->form()->ensureWidgetVisible(view->countsSection(), 0, 0);
      if (state == ImportState::direction)
        view->form()->ensureWidgetVisible(view->directionSection(), 0, 160);
    });
  }
  // The layers are placed by hand, so each resize has to lay them out again.
  void resizeEvent(QResizeEvent*) override { layers_.layOut(); }

 private:
  std::filesystem::path file(const std::string& name, const std::string& text) {
    const std::filesystem::path path = std::filesystem::path(folder_.path().toStdString()) / name;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is returned. Binary mode keeps each line ending as written.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // Declared first and so destroyed last: the files stay until the members below are gone.
  QTemporaryDir folder_;
  AppEnvironment environment_;
  CofferStore store_;
  GallerySheetLayers layers_;
  ImportView* view_ = nullptr;
  ImportState state_;
  // Kept so that showEvent can wait on the same reload as the constructor.
  QFuture<void> reloading_;
  std::unique_ptr<testing::PoolHold> hold_;
};

GalleryPage importPage(const char* name, ImportState state) {
  return {QString::fromLatin1(name), [state](GalleryLanguage language) -> std::unique_ptr<QWidget> {
            return std::make_unique<ImportScene>(language, state);
          }};
}

}  // namespace

// Every ImportState has one entry; a new state appears in no picture until it is added here.
std::vector<GalleryPage> statementImportPages() {
  return {importPage("statement-import-fresh", ImportState::fresh),
          importPage("statement-import-failed", ImportState::failed),
          importPage("statement-import-csv", ImportState::csv),
          importPage("statement-import-payees", ImportState::payees),
          importPage("statement-import-statement", ImportState::statement),
          importPage("statement-import-undo", ImportState::undo),
          importPage("statement-import-refused", ImportState::refused),
          importPage("statement-import-doubt-dates", ImportState::doubtDates),
          importPage("statement-import-doubt-dates-answered", ImportState::doubtDatesAnswered),
          importPage("statement-import-doubt-sign", ImportState::doubtSign),
          importPage("statement-import-doubt-columns", ImportState::doubtColumns),
          importPage("statement-import-doubt-refused", ImportState::doubtRefused),
          importPage("statement-import-committing", ImportState::committing),
          importPage("statement-import-direction", ImportState::direction),
          importPage("statement-import-balance", ImportState::balance)};
}

}  // namespace coffer::gallery
