/*
 * Lets a transaction's item lines be edited in a sheet: a ReceiptItemsModel holds the lines, and
 * the view redraws its form sections from that model whenever it reports a change. Construction
 * builds the form and adopts an empty model; the first show starts the load, whose answer arrives
 * later. Receipts scanned here wait as stacks beside the model until its save takes them along,
 * while removing a saved receipt goes to the store at once and starts again with a fresh model.
 * Answers that may arrive after such a change of model compare the model they began with against
 * the current one and stop if they differ.
 */
#include "app/receipts/receipt_items_view.h"

#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "app/kit/alert_box.h"
#include "app/kit/amount_format.h"
#include "app/kit/amount_text.h"
#include "app/kit/design_tokens.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/progress_bar.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/transaction_row_item.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/model/receipt_items_reads.h"
#include "app/receipts/receipt_intake_model.h"
#include "app/receipts/receipt_intake_view.h"
#include "app/receipts/receipt_line_detail_view.h"
#include "app/receipts/receipt_line_group_row.h"
#include "app/receipts/receipt_new_category_button.h"
#include "app/receipts/receipt_remainder.h"
#include "app/support/late_answer.h"
#include "core/money/amount_text.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"

namespace coffer {

namespace {

using kit::ColorToken;
using kit::KitLabel;
using ItemsSheetStep = kit::TypeRamp::Step;
using SheetLine = ReceiptItemsModel::Line;

// Gives the paths that stop before any asynchronous work a finished future, so callers get the
// same kind of result either way.
QFuture<void> itemsViewDone() { return QtFuture::makeReadyFuture(); }

KitLabel* itemsViewNote(const QString& text, ColorToken token) {
  auto* note = new KitLabel(text, ItemsSheetStep::caption, token);
  note->setWordWrap(true);
  return note;
}

// A note as a row, inset like the rows' own texts.
QWidget* itemsViewInset(QWidget* inner) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(16, 8, 16, 8);
  line->addWidget(inner);
  return row;
}

// A row whose title stands at the leading edge and content at the trailing.
QWidget* itemsViewRow(KitLabel* title, std::vector<QWidget*> content, int spacing = 12) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(16, 8, 16, 8);
  line->setSpacing(spacing);
  title->setWordWrap(true);
  // Only the title has a stretch factor, so a long name wraps in the space left over while the
  // trailing pieces keep their own width.
  line->addWidget(title, 1, Qt::AlignVCenter);
  for (QWidget* piece : content) line->addWidget(piece, 0, Qt::AlignVCenter);
  return row;
}

// An empty symbol leaves the mark out altogether, so the text then begins at the row's margin; the
// buttons that accept a difference use this.
kit::RowButton* itemsViewButton(const QString& text, const std::string& symbol, ColorToken token) {
  auto* button = new kit::RowButton;
  auto* line = new QHBoxLayout(button);
  line->setContentsMargins(16, 10, 16, 10);
  line->setSpacing(8);
  if (!symbol.empty()) line->addWidget(new kit::SymbolMark(symbol, 14, token), 0, Qt::AlignVCenter);
  line->addWidget(new KitLabel(text, ItemsSheetStep::body, token), 1, Qt::AlignVCenter);
  button->setAccessibleName(text);
  return button;
}

// The button shows nothing but a mark, so the accessible name is what tells a screen reader its
// purpose. The minimum size keeps a 44 by 44 area clickable around the smaller mark.
kit::RowButton* itemsViewRemoveButton() {
  auto* button = new kit::RowButton;
  button->setMinimumSize(44, 44);
  auto* line = new QHBoxLayout(button);
  line->setContentsMargins(12, 12, 12, 12);
  line->addWidget(new kit::SymbolMark("minus.circle", 18, ColorToken::negative), 0,
                  Qt::AlignCenter);
  button->setAccessibleName(kit::interfaceText("Remove this receipt"));
  return button;
}

// Empties a section of rows that are about to be drawn again. Deletion is deferred because this
// can run inside a click on one of these very rows: a stack's remove button leads through
// removeStack() and refresh() back to here, and deleting the button at once would destroy it in
// the middle of its own signal. Hiding keeps the row out of sight until the event loop deletes it.
void itemsViewDrop(std::vector<QWidget*>& widgets, kit::FormSection* section) {
  for (QWidget* widget : widgets) {
    section->takeRow(widget);
    widget->hide();
    widget->deleteLater();
  }
  widgets.clear();
}

}  // namespace

// The groups as a list.

void ReceiptItemGroupsModel::setGroups(std::vector<Group> groups) {
  // Groups are matched by id, the same key under which showLines() keeps their row widgets, so a
  // group has to keep its id for its row to survive an edit.
  replaceRows(groups_, std::move(groups), [](const Group& group) { return group.id; });
}

// The list is flat: a valid parent asks for the children of a row, and there are none.
int ReceiptItemGroupsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(groups_.size());
}

QVariant ReceiptItemGroupsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Group& group = groups_[static_cast<std::size_t>(index.row())];
  if (role == kit::kRowKeyRole) return QString::fromStdString(group.id);
  // The first line's raw text stands for the whole group. A group without lines has no display
  // text, and the test also keeps front() from being called on an empty vector.
  if (role == Qt::DisplayRole && !group.lines.empty())
    return QString::fromStdString(group.lines.front().rawText);
  return {};
}

// The sheet.

ReceiptItemsView::ReceiptItemsView(CofferStore& store, ItemsSubject subject, CurrencyCode currency,
                                   OnStage onStage, OnSaved onSaved,
                                   std::shared_ptr<ReceiptTextRecognizer> recognizer,
                                   QWidget* parent)
    : QWidget(parent),
      store_(store),
      subject_(std::move(subject)),
      currency_(std::move(currency)),
      onStage_(std::move(onStage)),
      onSaved_(std::move(onSaved)),
      recognizer_(std::move(recognizer)) {
  // The form has to exist before a model is adopted, because adopt() ends in refresh(), which uses
  // the sections and the Save button without testing them for null.
  build();
  adopt(std::make_unique<ReceiptItemsModel>(currency_, recognizer_));
}

// Closes whatever is still open above the view, so that no dialog stays on screen whose buttons
// act on a view that is gone. The confirmation is opened on window() rather than on this view, so
// it can't be relied on to disappear with it.
ReceiptItemsView::~ReceiptItemsView() {
  for (QWidget* open :
       {static_cast<QWidget*>(failureAlert_.data()), static_cast<QWidget*>(confirmation_.data()),
        static_cast<QWidget*>(scanSheet_.data())})
    if (open != nullptr) open->close();
}

// Swaps in a new model. The order matters: assigning model_ destroys the old model, so the open
// page and the rows that refer to it must go first. On the first call, from the constructor, there
// is no page and no row to remove.
void ReceiptItemsView::adopt(std::unique_ptr<ReceiptItemsModel> model) {
  // The line's page holds the old model too.
  closeLine();
  // Rows hold the old model by reference: they go with it.
  for (auto& [id, row] : rowsByGroup_) {
    linesSection_->takeRow(row);
    // Deleted at once rather than with deleteLater(), since a row waiting for the event loop would
    // still refer to the model destroyed a few steps below.
    delete row;
  }
  rowsByGroup_.clear();
  groupRows_.clear();
  model_ = std::move(model);
  // Set before the first refresh(), which emits feedback when this goes from false to true. A
  // model that can already be saved when it is adopted therefore causes no feedback.
  couldSave_ = model_->canSave() && !model_->lines().empty();
  // The model is the sender, so this connection ends when the model is destroyed, and an old model
  // needs no explicit disconnect.
  connect(model_.get(), &ReceiptItemsModel::changed, this,
          [this](ReceiptItemsModel::Observed field) {
            if (field == ReceiptItemsModel::Observed::failure) showFailure();
            refresh();
          });
  refresh();
}

void ReceiptItemsView::build() {
  form_ = new kit::Form;
  progressSection_ = form_->addSection();
  auto* busy = new QWidget;
  auto* busyLine = new QHBoxLayout(busy);
  busyLine->addStretch(1);
  progress_ = new kit::BusyIndicator(kit::interfaceText("Loading"));
  busyLine->addWidget(progress_);
  busyLine->addStretch(1);
  progressSection_->addRow(busy);
  proposedSection_ = form_->addSection();
  proposedNote_ =
      itemsViewNote(kit::interfaceText(
                        "Read from your photo. Check each item against the receipt before saving."),
                    ColorToken::inkSecondary);
  proposedSection_->addRow(itemsViewInset(proposedNote_));
  linesSection_ = form_->addSection(kit::interfaceText("Lines"));
  addItem_ = itemsViewButton(kit::interfaceText("Add an item"), "plus", ColorToken::accent);
  connect(addItem_, &QAbstractButton::clicked, this, [this] { addItem(); });
  // Added first yet shown last: showLines() inserts the group rows from index 0 upwards, which
  // pushes this button down. The scan button in the receipts section works the same way.
  linesSection_->addRow(addItem_);
  receiptsSection_ = form_->addSection(kit::interfaceText("Receipts"));
  scan_ = itemsViewButton(kit::interfaceText("Add another receipt"), "doc.badge.plus",
                          ColorToken::accent);
  connect(scan_, &QAbstractButton::clicked, this, [this] { scanAnother(); });
  receiptsSection_->addRow(scan_);
  categorySection_ = form_->addSection(kit::interfaceText("By category"));
  kit::formChrome(form_);

  stack_ = new kit::SheetStack(form_, this);
  stack_->setTitle(kit::interfaceText("Items"));
  cancel_ = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  cancel_->setAccessibleName(cancel_->text());
  cancel_->setShortcut(QKeySequence::Cancel);
  connect(cancel_, &QAbstractButton::clicked, this, [this] { cancel(); });
  save_ = new kit::PillButton(kit::interfaceText("Save"), kit::PillButton::Kind::ink);
  save_->setAccessibleName(save_->text());
  save_->setShortcut(QKeySequence::Save);
  connect(save_, &QAbstractButton::clicked, this, [this] { save(); });
  stack_->addToolbarItem(cancel_, kit::ToolbarPlacement::cancellation);
  stack_->addToolbarItem(save_, kit::ToolbarPlacement::confirmation);
  // Leaving the line's page through the stack itself needs the same clean-up as leaving it through
  // closeLine(). When closeLine() does the popping it has already cleared detail_, so the
  // comparison fails here and it isn't entered a second time.
  connect(stack_, &kit::SheetStack::popped, this, [this](QWidget* page) {
    if (page == detail_.data()) closeLine();
  });
  kit::setSheetSize(this, kit::SheetSize::managing);
  kit::sheetFrame(this, kMinimumWidth, kMinimumHeight);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);
}

// A sheet can be hidden and shown again. Only the first show loads, because a second load would
// run over edits that are not saved yet.
void ReceiptItemsView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (started_) return;
  started_ = true;
  load();
}

// An unsaved movement is loaded from its own value and has no saved receipts to fetch. A stored
// transaction is loaded by id, and its receipts are asked for once the lines are in; that second
// request is started inside the callback and its future is not passed on, so a caller should not
// take the returned future as a sign that the receipts are there.
QFuture<void> ReceiptItemsView::load() {
  if (!store_.environment()) return itemsViewDone();
  ReceiptItemsModel* model = model_.get();
  if (const auto* movement = std::get_if<UnsavedMovement>(&subject_.subject))
    return deliverTo(this, model->load(store_, *movement), [] {});
  const Uuid id = subject_.id();
  return deliverTo(this, model->load(store_, id), [this, id, model] {
    // removePaper() may have replaced the model in the meantime; an answer meant for the old one
    // must not fill savedPapers_ for the new one.
    if (model != model_.get()) return;
    deliverTo(this, savedReceipts(store_, id), [this, model](std::vector<Receipt> papers) {
      if (model != model_.get()) return;
      savedPapers_ = std::move(papers);
      refresh();
    });
  });
}

// Has two outcomes. With onStage_ set, the pending itemization is handed to the callback and the
// sheet closes without a write to the store from here. Otherwise the model writes the items, and
// the sheet closes once the write has succeeded. isSaving_ turns away a second call while the
// first is under way, and refresh() shows this by disabling Save.
QFuture<void> ReceiptItemsView::save() {
  if (!store_.environment() || isSaving_ || !model_->canSave()) return itemsViewDone();
  isSaving_ = true;
  refresh();
  const Uuid id = subject_.id();
  if (onStage_) {
    const OnStage stage = onStage_;
    stage(model_->pendingItemization(id));
    isSaving_ = false;
    close();
    return itemsViewDone();
  }
  ReceiptItemsModel* model = model_.get();
  // The scanned papers go in the items' own write: saved together or not at
  // all.
  std::vector<PaperClaim> claims;
  // Flattens the stacks into one list: a stack of two papers and a stack of one give three claims,
  // each still naming its own lines.
  for (const AddedStack& stack : addedStacks_)
    claims.insert(claims.end(), stack.papers.begin(), stack.papers.end());
  return deliverTo(
      this, model->save(store_, id, std::move(claims)), [this, id, model](bool stored) {
        if (model != model_.get()) return;
        // After a failed write the sheet stays open with its lines and stacks untouched, and
        // refresh() enables Save again if the model still allows it.
        if (!stored) {
          isSaving_ = false;
          refresh();
          return;
        }
        // Declined suggestions are recorded only after the write succeeded, so cancelling the
        // sheet or removing a stack leaves no trace of them in the store.
        std::vector<SuggestionKey> declines;
        for (const AddedStack& stack : addedStacks_)
          declines.insert(declines.end(), stack.declines.begin(), stack.declines.end());
        if (!declines.empty()) store_.recordDeclinedSuggestions(std::move(declines));
        if (onSaved_) {
          const OnSaved told = onSaved_;
          told(model->savedItems(id));
        }
        isSaving_ = false;
        close();
      });
}

void ReceiptItemsView::cancel() { close(); }

// When dismissSheet() reports that it dismissed nothing, the view hides itself, so that Cancel and
// a finished save always take it off the screen.
void ReceiptItemsView::close() {
  if (!kit::dismissSheet(this)) hide();
}

void ReceiptItemsView::askToRemove(const Receipt& paper) {
  if (confirmation_) return;
  confirmation_ = new kit::DestructiveConfirmation(
      window(), kit::interfaceText("Remove this receipt?"),
      kit::interfaceText("The items printed on it are removed with it, and changes not yet saved "
                         "here are undone. This cannot be undone."),
      kit::interfaceText("Remove receipt"));
  // The receipt is captured by value: a refresh while the question is open rebuilds the receipt
  // rows, and the reference passed in may belong to one of them.
  connect(confirmation_, &QDialog::accepted, this, [this, paper] { removePaper(paper); });
  confirmation_->open();
}

// Once the store has removed the receipt, the lines held here no longer match it, so all local
// state is thrown away and loaded again, including scanned stacks and unsaved edits, as the
// confirmation warned. If the removal did not happen, nothing here changes.
QFuture<void> ReceiptItemsView::removePaper(Receipt paper) {
  if (!store_.environment()) return itemsViewDone();
  return deliverTo(this, removeSavedReceipt(store_, std::move(paper)), [this](bool removed) {
    if (!removed) return;
    addedStacks_.clear();
    // Cleared before adopt(), whose refresh() could otherwise draw the removed receipt once more
    // before the new answer arrives.
    savedPapers_.clear();
    openLine_.reset();
    adopt(std::make_unique<ReceiptItemsModel>(currency_, recognizer_));
    load();
  });
}

// Opens a second intake whose result comes back through the callback to addScannedReceipt(). The
// QPointer covers the case that this view is gone by then. One scan sheet can be open at a time,
// and a locked transaction takes none.
void ReceiptItemsView::scanAnother() {
  if (scanSheet_ || isLocked()) return;
  auto* intake =
      new ReceiptIntakeView(store_, nullptr, new ReceiptIntakeModel(currency_),
                            [self = QPointer(this)](const StagedReceipt& staged,
                                                    const std::vector<SuggestionKey>& declines) {
                              if (self) self->addScannedReceipt(staged, declines);
                            });
  scanSheet_ = new kit::SheetHost(intake, this);
  scanSheet_->setAttribute(Qt::WA_DeleteOnClose);
  scanSheet_->sheetChromeForwarding(kit::hidesAmounts(this));
  scanSheet_->present();
}

// Picks the most familiar name there is. A single paper is named by its known payee, then by the
// printed merchant, and failing both by the plain word; three papers become "3 receipts". A payee
// name counts only if the paper really has a payee id.
std::string ReceiptItemsView::stackLabel(const StagedReceipt& staged) const {
  if (staged.papers.empty()) return localizedInAppLanguage("Receipt");
  if (staged.papers.size() == 1) {
    const StagedPaper& paper = staged.papers.front();
    if (const std::optional<std::string> payee = store_.payeeName(paper.payeeID);
        paper.payeeID && payee)
      return *payee;
    if (paper.printedMerchant) return *paper.printedMerchant;
    return localizedInAppLanguage("Receipt");
  }
  return kit::interfaceText("{count} receipts", {{"count", std::to_string(staged.papers.size())}})
      .toStdString();
}

// Turns a staged receipt into lines of this sheet. Each part becomes a line of its own in the main
// category, so a staged line with two parts adds two lines. Without a main category there is
// nowhere to put them and nothing is added.
void ReceiptItemsView::addScannedReceipt(const StagedReceipt& staged,
                                         const std::vector<SuggestionKey>& declines) {
  const std::optional<Uuid> target = model_->mainCategory();
  if (!target) return;
  std::optional<Uuid> payee;
  const Uuid id = subject_.id();
  // The payee in the store's list comes first; the model's transaction fills in when the list has
  // no such row or the row has no payee.
  for (const TransactionRowItem& row : store_.allRows()) {
    if (row.id == id) payee = row.payeeID;
  }
  if (!payee && model_->transaction()) payee = model_->transaction()->payeeID;
  std::set<Uuid> added;
  std::map<Uuid, std::vector<Uuid>> byPaper;
  const std::string locale = kit::amountLocaleID();
  for (const StagedPaper& paper : staged.papers) {
    // Both payees must be known and equal. Lines from another shop are still added, but they get
    // no product link.
    const bool atShop = paper.payeeID && payee && *paper.payeeID == *payee;
    for (const StagedReceiptLine& stagedLine : paper.lines) {
      for (const StagedReceiptLine::Part& part : stagedLine.parts) {
        SheetLine line{.id = Uuid::random(),
                       .rawText = part.rawText,
                       .quantityMilli = part.quantityMilli,
                       .amountText = plainAmountText(part.lineTotal, locale),
                       .categoryID = *target,
                       .kind = stagedLine.kind,
                       .unitPrice = part.unitPrice,
                       .quantityUnit = part.quantityUnit};
        // The line is put into the model before the product calls below, which are given that same
        // line to work on.
        std::vector<SheetLine> lines = model_->lines();
        lines.push_back(line);
        model_->setLines(std::move(lines));
        added.insert(line.id);
        byPaper[paper.id].push_back(line.id);
        if (line.kind != ReceiptLineKind::product || !atShop || !stagedLine.productID) continue;
        // A product made during this scan is listed in newProducts, and its staged id is not used
        // here: the link is made from the printed text instead. A product that existed before is
        // chosen by its id.
        const bool made = std::any_of(
            staged.newProducts.begin(), staged.newProducts.end(),
            [&](const Product& product) { return product.id == *stagedLine.productID; });
        if (made)
          model_->linkProduct(part.rawText, line);
        else
          model_->chooseProduct(stagedLine.productID, line);
      }
    }
  }
  // No line was added, so no stack is kept either, and the papers of such a scan are not claimed
  // by a later save.
  if (added.empty()) return;
  // Remembers what the scan brought in, so that removeStack() can take it out again as a whole.
  // The total is worked out now and kept, so later edits to the lines do not change the sum shown
  // beside the stack.
  AddedStack stack{.id = Uuid::random(),
                   .lineIDs = std::move(added),
                   .label = stackLabel(staged),
                   .total = staged.itemsTotal(currency_),
                   .declines = declines};
  for (const Receipt& paper : staged.receipts(id)) {
    // Lines are matched to their receipt by the paper's id. A paper that gave no lines still gets
    // a claim, with an empty list, so it is saved along with the others.
    const auto found = byPaper.find(paper.id);
    stack.papers.push_back(
        PaperClaim{paper, found == byPaper.end() ? std::vector<Uuid>{} : found->second});
  }
  addedStacks_.push_back(std::move(stack));
  refresh();
}

// Lines are found by id, not by remembered position, because they may have moved or been deleted
// since the scan. If a stack brought lines A, B and C and B is already gone, the offsets where A
// and C now stand are removed.
void ReceiptItemsView::removeStack(const AddedStack& stack) {
  std::set<std::size_t> offsets;
  for (std::size_t i = 0; i < model_->lines().size(); ++i) {
    if (stack.lineIDs.contains(model_->lines()[i].id)) offsets.insert(i);
  }
  // The id is copied so the comparison does not depend on the reference while erase_if moves
  // elements. The stack is dropped before its lines because a change reported by the model redraws
  // the receipts, and the stack should be gone by then.
  const Uuid id = stack.id;
  std::erase_if(addedStacks_, [&](const AddedStack& each) { return each.id == id; });
  if (!offsets.empty()) model_->removeLines(offsets);
  refresh();
}

void ReceiptItemsView::addItem() {
  model_->addLine();
  if (model_->lines().empty()) return;
  // The new line is taken to be the last one, and its page opens ready for editing.
  open(model_->lines().back(), true);
}

// Shows one line on a page of its own. Any page already open is closed first, so there is never
// more than one, and the new page is given the line's id to find it in the model.
void ReceiptItemsView::open(const SheetLine& line, bool editing) {
  closeLine();
  openLine_ = LineDestination{line.id, editing};
  auto* page =
      new ReceiptLineDetailView(store_, *model_, line.id, categoryChoices(), currency_, editing);
  detail_ = page;
  connect(page, &ReceiptLineDetailView::lineGone, this, [this] { closeLine(); });
  connect(page, &ReceiptLineDetailView::titleChanged, this, [this, page](const QString& title) {
    // A title change counts only while this page is the current one and lies on top; otherwise it
    // would rename another page.
    if (detail_ == page && stack_->top() == page) stack_->setTopTitle(title);
  });
  stack_->push(page, page->title());
  // If the push did not bring the page to the top, Save and Cancel must stay visible, or the sheet
  // would be left without its own buttons.
  if (stack_->top() != page) return;
  stack_->addToolbarItem(page->editButton(), kit::ToolbarPlacement::primary);
  save_->hide();
  cancel_->hide();
}

// Undoes open() and may be called when no page is open. detail_ is cleared before the pop because
// popping signals back to the handler in build(). The test of top() avoids a second pop when the
// stack has already removed the page itself.
void ReceiptItemsView::closeLine() {
  openLine_.reset();
  if (!detail_) return;
  ReceiptLineDetailView* page = detail_;
  detail_ = nullptr;
  if (page->editButton() != nullptr) page->editButton()->hide();
  save_->show();
  cancel_->show();
  if (stack_->top() == page) stack_->pop();
}

void ReceiptItemsView::deleteLine(const SheetLine& line) {
  const std::vector<SheetLine>& lines = model_->lines();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Returns straight after the removal, since the vector being walked belongs to the model and
    // has just changed.
    if (lines[i].id == line.id) return model_->removeLines(std::set<std::size_t>{i});
  }
}

// Lists the categories a line may be moved to. When the categories follow the lines, these are the
// store's options in their order, then those in use that the store does not offer: options Food
// and Home with amounts in Home and Pets give Food, Home, Pets. Otherwise only categories with an
// amount are listed, sorted by name, and one without a name sorts first.
std::vector<Uuid> ReceiptItemsView::categoryChoices() const {
  const Amounts amounts = model_->categoryAmounts();
  std::vector<Uuid> choices;
  if (model_->followsLines()) {
    for (const Category& option : store_.receipts().receiptCategoryOptions())
      choices.push_back(option.id);
    for (const auto& [id, amount] : amounts) {
      if (std::find(choices.begin(), choices.end(), id) == choices.end()) choices.push_back(id);
    }
    return choices;
  }
  for (const auto& [id, amount] : amounts) choices.push_back(id);
  std::stable_sort(choices.begin(), choices.end(), [this](const Uuid& a, const Uuid& b) {
    return store_.categoryName(a).value_or("") < store_.categoryName(b).value_or("");
  });
  return choices;
}

std::vector<Uuid> ReceiptItemsView::categoryRows() const {
  return model_->followsLines() ? model_->categories() : categoryChoices();
}

// The store's list decides whenever it holds the transaction, and the model's copy is asked only
// when it does not. A transaction marked as confirmed again is therefore unlocked even if the copy
// loaded earlier still says reconciled.
bool ReceiptItemsView::isLocked() const {
  const Uuid id = subject_.id();
  for (const TransactionRowItem& row : store_.allRows()) {
    if (row.id == id) return row.status == TransactionStatus::reconciled;
  }
  return model_->transaction() && model_->transaction()->status == TransactionStatus::reconciled;
}

// No value from the model becomes an empty map, so callers can loop and search without a separate
// case.
ReceiptItemsView::Amounts ReceiptItemsView::remainders() const {
  return model_->differences().value_or(Amounts{});
}

bool ReceiptItemsView::itemsExceedTransaction() const {
  const Amounts found = remainders();
  // One category below zero is enough: remainders of +400 and -250 minor units count as exceeding,
  // because the categories are not offset against each other.
  return std::any_of(found.begin(), found.end(),
                     [](const auto& entry) { return entry.second.minorUnits < 0; });
}

void ReceiptItemsView::refresh() {
  const bool loading = model_->isLoading();
  progressSection_->setVisible(loading);
  proposedSection_->setVisible(!loading && model_->isProposed());
  linesSection_->setVisible(!loading);
  // Receipts are offered only for a transaction that has an id in the store and whose categories
  // have amounts.
  receiptsSection_->setVisible(!loading && std::holds_alternative<Uuid>(subject_.subject) &&
                               !model_->categoryAmounts().empty());
  categorySection_->setVisible(!loading);
  if (categorySection_->header() != nullptr)
    categorySection_->header()->setText(
        model_->followsLines() ? kit::interfaceText("By category")
                               : kit::interfaceText("Checked against the transaction"));
  const bool canSave = model_->canSave();
  save_->setEnabled(canSave && !isSaving_ && !loading);
  // Stricter than the test for the button: an empty list may enable Save if the model allows it,
  // but it causes no feedback. Feedback comes on the change to savable, not on each redraw.
  const bool couldSave = canSave && !model_->lines().empty();
  if (couldSave && !couldSave_) emit feedback(true);
  couldSave_ = couldSave;
  // While loading, the sections keep their old rows; the refresh after the load draws them.
  if (loading) return;
  showLines();
  showReceipts();
  showCategories();
}

// Brings the rows in line with the model's groups while reusing the widgets of groups that remain.
// Each reused row is moved out of rowsByGroup_, so whatever is left there at the end belongs to
// vanished groups and is removed.
void ReceiptItemsView::showLines() {
  groups_.setGroups(model_->groups());
  std::map<std::string, ReceiptLineGroupRow*> kept;
  groupRows_.clear();
  int at = 0;
  // Alike for every row: worked out once, not once a row.
  const ReceiptLineRow::CategoryOffer offer = ReceiptLineRow::categoryOffer(store_, *model_);
  const QPointer self(this);
  for (const ReceiptItemsModel::Group& group : groups_.groups()) {
    ReceiptLineGroupRow* row = nullptr;
    if (const auto found = rowsByGroup_.find(group.id); found != rowsByGroup_.end()) {
      row = found->second;
      rowsByGroup_.erase(found);
      // An unchanged group still passes its lines on again, because the categories on offer can
      // change without the lines doing so.
      if (row->group() != group)
        row->setGroup(group);
      else
        for (ReceiptLineRow* line : row->lineRows()) line->setLine(line->line(), &offer);
    } else {
      row = new ReceiptLineGroupRow(
          store_, *model_, group, currency_,
          [self](const SheetLine& line, bool editing) {
            if (self) self->open(line, editing);
          },
          [self](const SheetLine& line) {
            if (self) self->deleteLine(line);
          });
      // The sheet's margin, as its other rows have.
      row->setContentsMargins(16, 4, 16, 4);
    }
    // A row is moved only if it is not already in place. When groups A, B, C become A, C, row A
    // stays, C is taken out and inserted at 1, and B slides to 2, where the clean-up below removes
    // it.
    const auto& rows = linesSection_->rows();
    if (at >= static_cast<int>(rows.size()) || rows[static_cast<std::size_t>(at)] != row) {
      if (std::find(rows.begin(), rows.end(), row) != rows.end()) linesSection_->takeRow(row);
      linesSection_->insertRow(at, row);
    }
    ++at;
    // Needs distinct group ids: a second row under the same id would not enter the map and would
    // be missed by later clean-ups.
    kept.emplace(group.id, row);
    groupRows_.push_back(row);
  }
  for (auto& [id, row] : rowsByGroup_) {
    linesSection_->takeRow(row);
    row->hide();
    row->deleteLater();
  }
  rowsByGroup_ = std::move(kept);
}

void ReceiptItemsView::showReceipts() {
  itemsViewDrop(receiptWidgets_, receiptsSection_);
  paperRows_.clear();
  stackRows_.clear();
  receiptsNote_ = nullptr;
  // Counts up from the top, so saved papers come first, then scanned stacks, with the scan button
  // below them. The note is appended and ends up under the button.
  int at = 0;
  for (const Receipt& paper : savedPapers_) {
    auto* title = new KitLabel(paper.merchantText ? QString::fromStdString(*paper.merchantText)
                                                  : kit::interfaceText("Receipt"),
                               ItemsSheetStep::body, ColorToken::ink);
    kit::RowButton* remove = itemsViewRemoveButton();
    connect(remove, &QAbstractButton::clicked, this, [this, paper] { askToRemove(paper); });
    QWidget* row = itemsViewRow(title, {remove});
    receiptsSection_->insertRow(at++, row);
    receiptWidgets_.push_back(row);
    paperRows_.push_back({title, remove});
  }
  for (const AddedStack& stack : addedStacks_) {
    auto* title =
        new KitLabel(QString::fromStdString(stack.label), ItemsSheetStep::body, ColorToken::ink);
    kit::RowButton* remove = itemsViewRemoveButton();
    connect(remove, &QAbstractButton::clicked, this, [this, stack] { removeStack(stack); });
    QWidget* row = itemsViewRow(
        title, {new kit::AmountText(stack.total, kit::AmountText::Size::small), remove});
    receiptsSection_->insertRow(at++, row);
    receiptWidgets_.push_back(row);
    stackRows_.push_back({title, remove});
  }
  const bool locked = isLocked();
  scan_->setEnabled(!locked);
  // The lock is explained first: advice to raise the amount or remove a receipt is of no use while
  // the transaction can't be changed.
  if (locked) {
    receiptsNote_ = itemsViewNote(
        kit::interfaceText("This transaction is reconciled, so it is locked. Mark it as "
                           "Confirmed again to change it."),
        ColorToken::inkSecondary);
  } else if (itemsExceedTransaction()) {
    receiptsNote_ =
        itemsViewNote(kit::interfaceText("The items add up to more than this transaction. "
                                         "Raise the transaction’s amount, or remove a "
                                         "receipt."),
                      ColorToken::caution);
  }
  if (receiptsNote_ != nullptr) {
    QWidget* row = itemsViewInset(receiptsNote_);
    receiptsSection_->addRow(row);
    receiptWidgets_.push_back(row);
  }
}

void ReceiptItemsView::showCategories() {
  itemsViewDrop(categoryWidgets_, categorySection_);
  categoryRows_.clear();
  acceptButtons_.clear();
  // These widgets were just scheduled for deletion, so the pointers are reset; those whose
  // condition no longer holds stay null.
  unreadableNote_ = namelessNote_ = followsNote_ = nullptr;
  newCategory_ = nullptr;
  const Amounts amounts = model_->categoryAmounts();
  const Amounts found = remainders();
  const bool hidden = kit::hidesAmounts(this);
  const auto add = [this](QWidget* widget) {
    categorySection_->addRow(widget);
    categoryWidgets_.push_back(widget);
  };
  for (const Uuid& id : categoryRows()) {
    const std::optional<std::string> name = store_.categoryName(id);
    auto* title =
        new KitLabel(name ? QString::fromStdString(*name) : kit::interfaceText("Uncategorized"),
                     ItemsSheetStep::body, ColorToken::ink);
    // Chooses what stands beside the name: the remainder if the category has a difference,
    // otherwise its amount. A category without an amount is shown as a place to move items to when
    // categories follow the lines, and has no row otherwise.
    QWidget* value = nullptr;
    if (const auto amount = amounts.find(id); amount != amounts.end()) {
      if (const auto remainder = found.find(id); remainder != found.end())
        value = new ReceiptRemainder(remainder->second, hidden);
      else
        value = new kit::AmountText(amount->second, kit::AmountText::Size::small);
    } else if (model_->followsLines()) {
      value = new KitLabel(kit::interfaceText("Move items here"), ItemsSheetStep::caption,
                           ColorToken::inkTertiary);
    } else {
      delete title;
      continue;
    }
    add(itemsViewRow(title, {value}));
    categoryRows_.push_back({id, title, value});
  }
  std::vector<Uuid> differing;
  for (const auto& [id, money] : found) differing.push_back(id);
  // Sorted by the id's text, so the buttons keep the same order from one redraw to the next.
  std::sort(differing.begin(), differing.end(),
            [](const Uuid& a, const Uuid& b) { return a.uuidString() < b.uuidString(); });
  for (const Uuid& id : differing) {
    const std::optional<std::string> name = store_.categoryName(id);
    auto* accept = itemsViewButton(
        kit::interfaceText(
            "Accept the difference in {category}",
            {{"category", name ? *name : kit::interfaceText("this category").toStdString()}}),
        "", ColorToken::accent);
    ReceiptItemsModel* model = model_.get();
    connect(accept, &QAbstractButton::clicked, this, [model, id] { model->acceptDifference(id); });
    add(accept);
    acceptButtons_.push_back(accept);
  }
  if (const SheetLine* unreadable = model_->firstUnreadableAmount()) {
    unreadableNote_ = itemsViewNote(kit::interfaceText("“{amount}” isn’t a valid amount.",
                                                       {{"amount", unreadable->amountText}}),
                                    ColorToken::caution);
    add(itemsViewInset(unreadableNote_));
  }
  if (model_->firstNamelessLine() != nullptr) {
    namelessNote_ = itemsViewNote(
        kit::interfaceText("An item needs a name before it can be saved."), ColorToken::caution);
    add(itemsViewInset(namelessNote_));
  }
  if (model_->followsLines()) {
    followsNote_ =
        itemsViewNote(kit::interfaceText("Each category spends what its items add up to. "
                                         "Move an item to another category and the money "
                                         "moves with it."),
                      ColorToken::inkSecondary);
    add(itemsViewInset(followsNote_));
    ReceiptItemsModel* model = model_.get();
    newCategory_ =
        new ReceiptNewCategoryButton(store_, [model](const Uuid& id) { model->addCategory(id); });
    add(newCategory_);
  }
}

// Shows the model's failure in one alert at a time; a failure reported while an alert is open adds
// no second one.
void ReceiptItemsView::showFailure() {
  const std::optional<std::string>& failure = model_->failure();
  if (!failure || failureAlert_) return;
  emit feedback(false);
  auto* box = new kit::AlertBox(this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  const QString heading = kit::interfaceText("Those items were not saved");
  box->setWindowTitle(heading);
  auto* title = new KitLabel(heading, ItemsSheetStep::title3, ColorToken::ink, box);
  title->setHeading(true);
  title->setWordWrap(true);
  title->setMinimumWidth(320);
  box->column()->addWidget(title);
  auto* message = new KitLabel(QString::fromStdString(*failure), ItemsSheetStep::body,
                               ColorToken::inkSecondary, box);
  message->setWordWrap(true);
  box->column()->addWidget(message);
  box->column()->addSpacing(12);
  auto* ok = new kit::PillButton(kit::interfaceText("OK"), kit::PillButton::Kind::ink, box);
  ok->setAccessibleName(ok->text());
  box->column()->addWidget(ok);
  connect(ok, &QAbstractButton::clicked, box, &QDialog::reject);
  ReceiptItemsModel* model = model_.get();
  // Closing the alert by any route clears the failure, unless the model has been replaced since.
  // If the clearing is reported as a change, showFailure() finds no failure and returns.
  connect(box, &QDialog::finished, this, [this, model] {
    if (model == model_.get()) model->setFailure(std::nullopt);
  });
  failureAlert_ = box;
  box->open();
}

// Wraps a new view in a sheet above the given widget and takes over whether that widget hides its
// amounts. The sheet deletes itself when closed, so the returned pointer must not be used after
// that.
kit::SheetHost* presentReceiptItems(CofferStore& store, ItemsSubject subject, CurrencyCode currency,
                                    QWidget* over, ReceiptItemsView::OnStage onStage,
                                    ReceiptItemsView::OnSaved onSaved) {
  auto* view = new ReceiptItemsView(store, std::move(subject), std::move(currency),
                                    std::move(onStage), std::move(onSaved));
  auto* sheet = new kit::SheetHost(view, over);
  sheet->setAttribute(Qt::WA_DeleteOnClose);
  sheet->sheetChromeForwarding(kit::hidesAmounts(over));
  sheet->present();
  return sheet;
}

}  // namespace coffer
