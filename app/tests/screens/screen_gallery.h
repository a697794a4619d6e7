// The screen gallery: every component of the kit (and, later, every screen)
// drawn offscreen at the default window size, for looking at.
#pragma once

#include <QLayout>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "app/kit/glass.h"

namespace coffer::gallery {

// The language of a gallery picture's sample texts.
enum class GalleryLanguage { english, spanish };

// A sample text in the picture's language.
inline QString galleryText(GalleryLanguage language, const char* english, const char* spanish) {
  return QString::fromUtf8(language == GalleryLanguage::spanish ? spanish : english);
}

// A window with the ground laid behind its content.
class GroundedWindow : public QWidget {
 public:
  GroundedWindow() { new kit::LaidGround(this); }
};

// The dimmed window under a sheet, with the sheet's edge as the desktop
// would draw it; passes the mouse through.
class GalleryScrim final : public QWidget {
 public:
  explicit GalleryScrim(QWidget* parent);
  void setSheet(const QRect& sheet) { sheet_ = sheet; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QRect sheet_;
};

// Whether `widget` dims what lies under it on purpose (a sheet's scrim, a
// floating bar, an edge's fade; a widget with the property "galleryScrim"):
// what it covers is not asked for contrast. A widget with the property
// "galleryMidway" is shown in the middle of a change on purpose.
bool isGalleryBackdrop(const QWidget& widget);

// A grounded window with a page header over the content, inset as a page.
std::unique_ptr<QWidget> headedWindow(const QString& title, QLayout* content);

struct GalleryPage {
  QString name;  // file-name part: lower case, dashes
  std::function<std::unique_ptr<QWidget>(GalleryLanguage)> build;
};

// The kit's pages.
std::vector<GalleryPage> kitPages();
// The shell's: the lock screen and the privacy cover.
std::vector<GalleryPage> shellPages();
// The search palette: empty, with a results pane of the gallery's own.
std::vector<GalleryPage> searchPalettePages();
// The search results in their states, and the palette with a question typed.
std::vector<GalleryPage> searchResultsPages();
// The undo banner for each kind of offer.
std::vector<GalleryPage> undoToastPages();
std::vector<GalleryPage> kitControlPages();
// Sheets of each kind, an alert over a sheet, a locked sheet, a form.
std::vector<GalleryPage> sheetPages();
// The amount figures and the plain amount field.
std::vector<GalleryPage> numberPages();
std::vector<GalleryPage> kitContentPages();
// The calculator keypad in its states and the calculator button.
std::vector<GalleryPage> keypadPages();
// The help: the topic list, topic pages, the topic sheet and its button.
std::vector<GalleryPage> helpPages();
// The Ask window empty, answered and refused; its exchanges and cards.
std::vector<GalleryPage> assistantPages();
std::vector<GalleryPage> currencyPages();
// The exchange rate screens'.
std::vector<GalleryPage> ratePages();
// The person sheet of shared expenses.
std::vector<GalleryPage> personSheetPages();
// The commitment screens' components (commitment_pages.cpp).
std::vector<GalleryPage> commitmentPages();
std::vector<GalleryPage> fieldPages();
// The library tabs of each tab group, several places selected in turn.
std::vector<GalleryPage> libraryTabPages();
// The top bar wide and narrow, the place tabs, the shell on a few places.
std::vector<GalleryPage> shellFramePages();
// The space switcher: one space, several with the menu, switching, failed.
std::vector<GalleryPage> spaceSwitcherPages();
// The colour index picker in each chosen state.
std::vector<GalleryPage> colorPickerPages();
// The account screens: the deletion sheet, the card terms, the type editor
// and the account editor in their states.
std::vector<GalleryPage> accountPages();
// The category pickers: the browser, the menu and the checklist.
std::vector<GalleryPage> categoryPages();
// The category editor in both scopes, new and editing, refused and saving.
std::vector<GalleryPage> categoryEditorPages();
// The ledger's join sheet, partner picker, filter sheet and filter chips.
std::vector<GalleryPage> ledgerPages();
// The ledger's day list grouped, flat, selected and with balances, and the
// delete confirmation for one and several transactions.
std::vector<GalleryPage> ledgerDayPages();
// The transactions screen: full, one account, searching, loading, failed.
std::vector<GalleryPage> transactionsViewPages();
// The ledger's balance header in its cases; the ledger header empty, with
// chips and narrow.
std::vector<GalleryPage> ledgerHeaderPages();
// The welcome screen's pages and steps.
std::vector<GalleryPage> welcomePages();
// The Library list and the tray summary in its states.
std::vector<GalleryPage> menusPages();
// The payee sheets: the shop browser, the delete sheet and the payee editor.
std::vector<GalleryPage> payeePages();
// The category, payee and tag lists with their sheets.
std::vector<GalleryPage> listPages();
std::vector<GalleryPage> categoriesPlacePages();
std::vector<GalleryPage> payeesPlacePages();
// The rules list full and empty; the rule editor refused and editing.
std::vector<GalleryPage> rulePages();
// The receipt screens' pieces: the quantity stepper, proposal rows and
// new-category button; the product browser and the product deletion sheet.
std::vector<GalleryPage> receiptPiecePages();
std::vector<GalleryPage> productScreenPages();
std::vector<GalleryPage> receiptItemsPages();
// The sharing group sheet: new, filled, a refused name, the delete
// confirmation.
std::vector<GalleryPage> sharingGroupPages();
// The export screen, its replace confirmation and the portable-copy sheets.
std::vector<GalleryPage> exportPages();
// The documents page, the document details sheet and the attachments card.
std::vector<GalleryPage> documentsPages();
// The transaction detail loading, full, for a transfer and for a valuation.
std::vector<GalleryPage> transactionDetailPages();
std::vector<GalleryPage> debtsPages();
// The shared-expense editor new, filled for each payer and split, refused.
std::vector<GalleryPage> sharedExpensePages();
// The investments page in its states, the summary cards narrow, and the
// trade and security editors new, filled, refused and editing.
std::vector<GalleryPage> investmentPages();
// The example notice and the settings window on each tab.
std::vector<GalleryPage> appObjectPages();
// The budget page: the month, filtered out, a past month, loading, failed and
// without a month.
std::vector<GalleryPage> budgetPages();
// The main window's faces: failure, blank, welcome and the shell.
std::vector<GalleryPage> rootViewPages();

// The shared balances: totals cards, person rows, the person name sheet and
// the shared expenses screen in its states.
std::vector<GalleryPage> sharedBalancePages();
// The overview's grid, piece cards and rows, and the alerts' wording.
std::vector<GalleryPage> panelFramePages();
// The transaction editor's sections: the split part rows, paid from one
// account and from several, and a transfer's two accounts.
std::vector<GalleryPage> editorPages();
// The empty ledger list: an empty ledger, no search results, filtered out
// with chips, and one account with its balance header.
std::vector<GalleryPage> ledgerEmptyPages();
// The latest-transactions piece's frame on the panel grid: empty, with rows,
// customising.
std::vector<GalleryPage> panelModelPages();
std::vector<GalleryPage> overviewPagePages();
std::vector<GalleryPage> accountsPlacePages();
// The transaction editor sheet: a new expense, an income, a transfer, a
// saved expense edited, and Save pressed without an amount.
std::vector<GalleryPage> editorSheetPages();
// The editor's payee section with recent and matching payees, the refund
// choice and the details rows.
std::vector<GalleryPage> editorPayeePages();
// The editor's tax section empty, with an invoice date and a VAT, with the
// category's rate alone, and the delete confirmation over a saved expense.
std::vector<GalleryPage> editorTaxPages();
// The ledger's actions: the row menu, the menu of several rows, the
// selection bar in each density and short of room, the category notice.
std::vector<GalleryPage> ledgerActionsPages();
// The receipt line correction sheet: a new item, a weighed part being
// corrected, a new item refused with its notes and the quantity hint.
std::vector<GalleryPage> receiptLineCorrectionPages();
// The receipt intake sheet's phases and steps.
std::vector<GalleryPage> receiptIntakePages();
// The reports' week comparison: a week against its usual one with a rise
// and a fall, one without a usual week yet, an empty week, amounts hidden.
std::vector<GalleryPage> reportPages();
// The report charts: cash flow and net worth drawn, scrubbed, empty and with
// amounts hidden; the spending donut; the net-worth piece on the grid.
std::vector<GalleryPage> reportChartPages();
// The report sections: the money-flow diagram, the spending breakdowns, the
// spending by product, the export button and the Analyze screen.
std::vector<GalleryPage> reportSectionPages();
std::vector<GalleryPage> reportsScreenPages();
// The overview's pieces: the shared chrome; what is left this month and the
// days until pay day loading, failed and shown; the month's commitments and
// the largest accounts, empty and full; amounts hidden.
std::vector<GalleryPage> overviewPiecePages();
// The reconcile sheet: loading, full with a difference and the history,
// balanced, refused, nothing left to tick, the undo confirmation, hidden.
std::vector<GalleryPage> reconcilePages();
// The bank application set-up sheet: e-mail, by hand, waiting, registering.
std::vector<GalleryPage> bankSetupPages();
std::vector<GalleryPage> bankPages();
// The overview's pieces of spending against the usual, the merchants, what
// wants attention, the calendar, the split and the day heat map: loading,
// failed, empty and full; amounts hidden.
std::vector<GalleryPage> overviewDetailPiecePages();
// The taxes screens: the year, period and rules cards, the rules editor and
// the tax profile editor in their states.
std::vector<GalleryPage> taxPages();

// The statement import sheet: fresh, failed, a CSV file, a statement.
std::vector<GalleryPage> statementImportPages();
std::vector<GalleryPage> appImportPages();

// The overview's indicator piece and editor, the strip of headline figures
// and the latest-transactions piece, in their states; amounts hidden.
std::vector<GalleryPage> overviewOwnFigurePages();

}  // namespace coffer::gallery
