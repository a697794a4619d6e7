/*
 * Shows the store's payees and the pairs that look alike, and sends merges, refusals and edits
 * back to the store or to a sheet. Data flows one way: the store signals a change, the pairs are
 * searched again if they depend on it, and the rows are rebuilt from the store. Writes therefore
 * do not touch the lists themselves. The view's own state is the set of ticks, the merge waiting
 * for confirmation and the one sheet it holds open. The toolbar buttons are made early but placed
 * only at the first show.
 */
#include "app/lists/payee_list_view.h"

#include <QVBoxLayout>
#include <unordered_map>
#include <utility>

#include "app/categories/payee_browser.h"
#include "app/categories/payee_editor.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/lists/list_screen.h"
#include "app/lists/merge_payees_sheet.h"
#include "app/lists/payee_pair_rows.h"
#include "app/model/coffer_store.h"
#include "app/model/receipt_intake_reads.h"
#include "app/support/late_answer.h"
#include "app/support/while_alive.h"

namespace coffer {

namespace {

// Returns the untranslated text; refreshPairs() passes it through interfaceText(). The return
// after the switch covers a value outside the listed tiers with the most cautious wording.
const char* tierReason(PayeeMatchTier tier) {
  switch (tier) {
    case PayeeMatchTier::alias:
      return "You confirmed this name before";
    case PayeeMatchTier::normalized:
      return "The same name, ignoring company suffixes";
    case PayeeMatchTier::similar:
      return "Some words in common, so check it";
  }
  return "Some words in common, so check it";
}

constexpr const char* kMergeMessage =
    "All transactions and saved names move to the payee you keep. This cannot be undone.";

// Records the keys one after the other; a failed one is reported by the
// app model and the next is still tried.
QFuture<void> declineEach(CofferStore& store, std::vector<SuggestionKey> keys, std::size_t from) {
  // Ends the chain, and also answers an empty list at once. With two keys the calls run with from
  // at 0, 1 and 2, and the last one returns here.
  if (from >= keys.size()) return QtFuture::makeReadyFuture();
  // Copied out, because the whole vector moves on to the next step.
  SuggestionKey key = keys[from];
  // Each step returns a future of its own, so unwrap() flattens the nesting and the caller's
  // future finishes only after the last key.
  return declineSuggestion(store, std::move(key))
      .then(uiThread(), whileAlive(&store,
                                   [&store, keys = std::move(keys), from]() mutable {
                                     return declineEach(store, std::move(keys), from + 1);
                                   }))
      .unwrap();
}

}  // namespace

PayeeListView::PayeeListView(CofferStore& store, QWidget* parent) : QWidget(parent), store_(store) {
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  QWidget* placeRow = list_screens::actionRow();
  column->addWidget(placeRow);
  page_ = new list_screens::ListPage;
  column->addWidget(page_, 1);

  intro_ = list_screens::noteLabel(
      kit::interfaceText("Payees appear here as you add transactions and import statements. You "
                         "can also add one yourself."));
  page_->addWidget(intro_);
  duplicates_ = page_->addSection(kit::interfaceText("Possible duplicates"));
  pairRows_ =
      new PayeePairRows([this](const PayeeDuplicatePair& pair, PayeePairRows::Action action) {
        switch (action) {
          case PayeePairRows::Action::keepFirst:
            // The first id is the payee to keep, the second the one merged away; the next case
            // swaps them.
            askToJoin({pair.first, pair.second});
            break;
          case PayeePairRows::Action::keepSecond:
            askToJoin({pair.second, pair.first});
            break;
          case PayeePairRows::Action::decline:
            decline(pair);
            break;
        }
      });
  pairRows_->setAccessibleName(kit::interfaceText("Possible duplicates"));
  duplicates_->addRow(pairRows_);
  duplicates_->addRow(list_screens::noteLabel(kit::interfaceText(kMergeMessage)));
  all_ = page_->addSection(kit::interfaceText("All payees"));
  rows_ = new PayeeRows([this](const Uuid& id) {
    // The payee is looked up at the click, so the editor gets the store's current record; an id
    // that is gone opens nothing.
    for (const Payee& payee : store_.payees()) {
      if (payee.id == id) {
        edit(payee);
        return;
      }
    }
  });
  rows_->setTicking([this](const Uuid& id) { toggle(id); });
  rows_->setFitsRows(true);
  rows_->setAccessibleName(kit::interfaceText("All payees"));
  all_->addRow(rows_);

  stack_ = new kit::SheetStack(content, this);
  stack_->setTitle(kit::interfaceText("Payees"));
  actions_ = std::make_unique<list_screens::ScreenActions>(*stack_, *placeRow);
  // These three buttons have no parent until the actions are placed, which is why the destructor
  // may have to delete them.
  done_ = kit::SheetDoneButton::make(kit::ScreenPresentation::sheet,
                                     [this] { kit::dismissSheet(this); });
  merge_ = new kit::PillButton(kit::interfaceText("Merge"), kit::PillButton::Kind::glass);
  merge_->setAccessibleName(merge_->text());
  new_ = new kit::PillButton(kit::interfaceText("New payee"), kit::PillButton::Kind::glass);
  new_->setAccessibleName(new_->text());
  connect(merge_, &QAbstractButton::clicked, this, [this] { mergeSelection(); });
  connect(new_, &QAbstractButton::clicked, this, [this] { createPayee(); });
  kit::setSheetSize(this, kit::SheetSize::managing);
  kit::sheetFrame(this, kMinimumWidth, kMinimumHeight);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);

  // The confirmation keeps no copy of its own here: it reads and clears the pending merge through
  // this binding, and calls join() once the user agrees.
  confirmation_ = std::make_unique<ConfirmsRemoval<PendingMerge>>(
      this,
      kit::Binding<std::optional<PendingMerge>>{
          [this] { return joining_; },
          [this](std::optional<PendingMerge> merge) { joining_ = std::move(merge); }},
      "Merge these payees?", "Merge", kMergeMessage, [this](PendingMerge merge) { join(merge); });

  connect(
      &store_.categoriesArea(), &CategoriesArea::changed, this, [this](CategoriesChange change) {
        // Pairs depend on the payees and on the refused suggestions. A change of category names
        // alone skips this search and only redraws the notes in the rows.
        if (change == CategoriesChange::payees || change == CategoriesChange::declinedSuggestions) {
          findPairs();
          refreshPairs();
        }
        if (change == CategoriesChange::payees || change == CategoriesChange::categoryNames)
          refreshRows();
      });
  // The signal reports later changes only, so the first fill is done by hand, with the search
  // before the rows that show its result.
  findPairs();
  refreshPairs();
  refreshRows();
}

PayeeListView::~PayeeListView() {
  // Goes first, while the members its callbacks reach through this view still exist.
  confirmation_.reset();
  // The pointer is a QPointer, so a sheet already destroyed reads as null and is skipped.
  if (sheet_) sheet_->reject();
  // Never shown: no toolbar took the actions.
  if (!actions_->isPlaced()) {
    delete done_;
    delete merge_;
    delete new_;
  }
}

void PayeeListView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A widget can be shown many times, but its actions may be handed over only once.
  if (actions_->isPlaced()) return;
  // Done is needed only where the view has a stack of its own. Otherwise the button is deleted and
  // its pointer cleared, so doneButton() then returns null.
  if (stack_->hasOwnStack()) {
    actions_->add(done_, kit::ToolbarPlacement::confirmation);
  } else {
    delete done_;
    done_ = nullptr;
  }
  actions_->add(merge_, kit::ToolbarPlacement::confirmation);
  actions_->add(new_, kit::ToolbarPlacement::primary);
  actions_->place();
}

// Only stores the result; refreshPairs() must follow for the page to show it.
void PayeeListView::findPairs() {
  const auto& declined = store_.declinedSuggestions();
  pairs_ = PayeeDuplicates::find(store_.payees(), {declined.begin(), declined.end()});
}

// Gives an empty string for an id the store does not hold.
QString PayeeListView::nameOf(const Uuid& id) const {
  for (const Payee& payee : store_.payees()) {
    if (payee.id == id) return QString::fromStdString(payee.name);
  }
  return {};
}

void PayeeListView::refreshPairs() {
  std::vector<PayeePairRows::Row> shown;
  shown.reserve(pairs_.size());
  for (const PayeeDuplicatePair& pair : pairs_) {
    const std::string first = nameOf(pair.first).toStdString();
    const std::string second = nameOf(pair.second).toStdString();
    auto keep = [](const std::string& kept, const std::string& other) {
      return kit::interfaceText("Keep {keep}, merge {other}", {{"keep", kept}, {"other", other}});
    };
    // The texts follow the order of the pair: for "Bakery" and "Bakery Ltd" the first offers to
    // keep "Bakery", the second to keep "Bakery Ltd".
    shown.push_back({pair, kit::interfaceText(tierReason(pair.tier)), keep(first, second),
                     keep(second, first), kit::interfaceText("Not the same payee")});
  }
  pairRows_->setRows(std::move(shown));
  // The title and the note on merging go with the rows, so no empty section is left.
  duplicates_->setVisible(!pairs_.empty());
}

void PayeeListView::refreshRows() {
  std::vector<PayeeRows::Row> shown;
  shown.reserve(store_.payees().size());
  for (const Payee& payee : store_.payees()) {
    PayeeRows::Row row{payee.id, QString::fromStdString(payee.name)};
    // No note is set when the store gives no name for the payee's usual category.
    if (const std::optional<std::string> category = store_.categoryName(payee.defaultCategoryID))
      row.note = kit::interfaceText("Usually {category}", {{"category", *category}});
    // The rows are made anew each time, so the tick is restored from the selection, which outlives
    // them.
    row.isTicked = selection_.contains(payee.id);
    shown.push_back(std::move(row));
  }
  rows_->setRows(std::move(shown));
  refreshActions();
}

// A merge needs one payee to keep and at least one to give up.
void PayeeListView::refreshActions() { merge_->setEnabled(selection_.size() >= 2); }

void PayeeListView::toggle(const Uuid& id) {
  // erase() returns 0 when the id was not ticked, and only then is it inserted.
  if (!selection_.erase(id)) selection_.insert(id);
  refreshRows();
}

void PayeeListView::askToJoin(PendingMerge merge) {
  // Set before update(), since the confirmation reads the pending merge back through its binding.
  joining_ = merge;
  confirmation_->update();
}

QFuture<void> PayeeListView::join(PendingMerge merge) {
  // The store reports a failure; the pair stays listed.
  return store_.mergePayees({merge.other}, merge.keep).then([](bool) {});
}

QFuture<void> PayeeListView::decline(const PayeeDuplicatePair& pair) {
  std::unordered_map<Uuid, std::string> names;
  // Names are collected by id because the keys are worked out from the pair and these names.
  for (const Payee& payee : store_.payees()) names.try_emplace(payee.id, payee.name);
  return declineEach(store_, PayeeDuplicates::declineKeys(pair, names), 0);
}

kit::SheetHost* PayeeListView::hold(kit::SheetHost* sheet) {
  // By the time this runs the new sheet has been presented, as it is the argument; the earlier one
  // is then rejected, so the view tracks one at a time.
  if (sheet_) sheet_->reject();
  sheet_ = sheet;
  return sheet;
}

kit::SheetHost* PayeeListView::edit(const Payee& payee) {
  return hold(presentPayeeEditor(this, store_, payee, nullptr));
}

kit::SheetHost* PayeeListView::createPayee() {
  return hold(
      presentPayeeEditor(this, store_, Payee{Uuid::timeOrdered(), "", std::nullopt}, nullptr));
}

kit::SheetHost* PayeeListView::mergeSelection() {
  // Guards direct calls; the button is already disabled below two ticks.
  if (selection_.size() < 2) return nullptr;
  // The sheet gets its own copy of the selection, so later ticks do not alter a merge under way.
  // The ticks are cleared only when the sheet reports that it finished, so cancelling keeps them,
  // and the QPointer covers a view destroyed before that.
  return hold(presentMergePayees(this, store_, selection_, [self = QPointer(this)] {
    if (!self) return;
    self->selection_.clear();
    self->refreshRows();
  }));
}

}  // namespace coffer
