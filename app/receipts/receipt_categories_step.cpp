/*
 * Shows one ordered selection twice, as a list of chosen rows and as ticks in a category tree, and
 * keeps both in step. Changes are written to the binding first and the views are then redrawn from
 * it, so the binding stays the only record of what is chosen. The offered categories and the
 * unfiltered tree are cached here and reloaded by refresh() when the categories change. The search
 * filters what the tree shows without touching the selection or the cached tree. The tree never
 * scrolls by itself: each change in its rows leads to fitTree(), which resizes it within the
 * scrolling form.
 */
#include "app/receipts/receipt_categories_step.h"

#include <QAbstractItemModel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "app/categories/category_picking.h"
#include "app/categories/category_tree_rows.h"
#include "app/kit/category_icon_circle.h"
#include "app/kit/form_style.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "app/kit/theme.h"
#include "app/kit/transaction_row_item.h"
#include "app/kit/type_ramp.h"
#include "app/model/categories_area.h"
#include "app/model/coffer_store.h"
#include "app/receipts/receipt_intake_model.h"
#include "app/receipts/receipt_new_category_button.h"

namespace coffer {

namespace {

constexpr int kChosenRowSpacing = 16;
constexpr int kChosenRowMinGap = 8;

// The result points into `offered`, so it is valid only until that vector is next assigned. Null
// means the category isn't offered.
const Category* offeredCategory(const std::vector<Category>& offered, const Uuid& id) {
  const auto found =
      std::find_if(offered.begin(), offered.end(), [&](const Category& c) { return c.id == id; });
  return found == offered.end() ? nullptr : &*found;
}

}  // namespace

ReceiptCategoriesStep::ReceiptCategoriesStep(CofferStore& store, const ReceiptIntakeModel& model,
                                             kit::Binding<std::vector<Uuid>> chosenList,
                                             kit::FeedbackSink* feedback, QWidget* parent)
    : QWidget(parent), store_(store), selection_(std::move(chosenList)) {
  using Step = kit::TypeRamp::Step;
  using kit::ColorToken;
  // Has to run before the chosen ids are read below, or the branches of a seeded selection would
  // start closed. A selection that already has entries is left alone.
  if (selection_.get().empty()) selection_.set(model.chosenCategories());
  offered_ = store_.receipts().receiptCategoryOptions();
  wholeTree_ = CategoryTree::fromCategories(offered_);
  const std::vector<Uuid> chosen = selection_.get();
  // Worked out once, at construction. Later picks and refresh() leave the open groups as the user
  // has them.
  open_ = openingChosenBranches(wholeTree_, {}, [&chosen](const Uuid& id) {
    return std::find(chosen.begin(), chosen.end(), id) != chosen.end();
  });

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  search_ = addBrowserSearch(*column, kit::interfaceText("Search categories"));

  form_ = new kit::Form;
  chosenSection_ = form_->addSection(kit::interfaceText("Categories for this receipt"));
  // One form row holds the message and all the chosen rows, so showChosen() can replace them
  // without changing the form's own rows.
  chosenBox_ = new QWidget;
  auto* chosenColumn = new QVBoxLayout(chosenBox_);
  chosenColumn->setContentsMargins(0, 0, 0, 0);
  chosenColumn->setSpacing(0);
  empty_ = new kit::KitLabel(kit::interfaceText("Choose the categories this receipt covers."),
                             Step::caption, ColorToken::inkSecondary);
  empty_->setWordWrap(true);
  empty_->setContentsMargins(20, 12, 20, 12);
  chosenColumn->addWidget(empty_);
  chosenSection_->addRow(chosenBox_);

  kit::FormSection* all = form_->addSection(
      kit::interfaceText("All categories"),
      kit::interfaceText("Choose one or more. Every item starts in the first; you can move items "
                         "on the next screen, and each category’s amount follows."));
  tree_ = new CategoryTreeRows(
      wholeTree_, false,
      kit::Binding<std::set<Uuid>>{[this] { return open_; },
                                   [this](std::set<Uuid> open) {
                                     // Stored before fitting; the set belongs to this step, and
                                     // the tree reaches it only through this binding.
                                     open_ = std::move(open);
                                     fitTree();
                                   }},
      [this](const Uuid& id) {
        // Reads the binding on every question and holds no copy, so after a change the tree only
        // has to be told to ask again.
        const std::vector<Uuid> now = selection_.get();
        return std::find(now.begin(), now.end(), id) != now.end();
      },
      [this](const Uuid& id) { toggle(id); });
  tree_->setAccessibleName(kit::interfaceText("All categories"));
  // The tree always gets the full height of its rows, so it has nothing to scroll; bars here would
  // compete with the form's.
  tree_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  tree_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  all->addRow(tree_);
  newCategory_ = new ReceiptNewCategoryButton(store_, [this](const Uuid& id) { addCreated(id); });
  all->addRow(newCategory_);
  kit::formChrome(form_);
  column->addWidget(form_, 1);

  goesToMissing_ = std::make_unique<kit::GoesToMissing<Field>>(*form_, feedback);
  goesToMissing_->setField(Field::chosen, chosenSection_->header(), chosenSection_);
  chosenSection_->setFocusPolicy(Qt::StrongFocus);

  QAbstractItemModel* rows = tree_->model();
  // These two signals share one signature and so fit in one list. modelReset takes other arguments
  // and is connected separately.
  for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
    connect(rows, signal, this, [this] { fitTree(); });
  }
  connect(rows, &QAbstractItemModel::modelReset, this, [this] { fitTree(); });
  connect(search_, &QLineEdit::textChanged, this, [this] { showTree(); });
  connect(&store_.categoriesArea(), &CategoriesArea::changed, this, [this] { refresh(); });
  // Focus given to the step as a whole goes to the search field.
  setFocusProxy(search_);
  showChosen();
  // The tree was built from the whole tree above, so it only needs its height, not showTree().
  fitTree();
}

ReceiptCategoriesStep::~ReceiptCategoriesStep() = default;

QString ReceiptCategoriesStep::query() const { return search_->text(); }

void ReceiptCategoriesStep::setMissing(const std::optional<MissingField<Field>>& missing) {
  missing_ = missing;
  goesToMissing_->update(missing_);
}

void ReceiptCategoriesStep::toggle(const Uuid& id) {
  // Works on a copy and writes the whole list back. Order matters: with A and B chosen, removing A
  // makes B the first entry and therefore the default, and picking A again puts it after B.
  std::vector<Uuid> chosen = selection();
  toggleChoice(chosen, id);
  selection_.set(std::move(chosen));
  showChosen();
  tree_->refreshChosen();
}

void ReceiptCategoriesStep::addCreated(const Uuid& id) {
  std::vector<Uuid> chosen = selection();
  // Returns instead of toggling, so a category that is already chosen isn't removed by being
  // reported as created.
  if (std::find(chosen.begin(), chosen.end(), id) != chosen.end()) return;
  chosen.push_back(id);
  selection_.set(std::move(chosen));
  // A full refresh, because the new category may not be in the cached offer yet, and showChosen()
  // draws no row for an id it can't find there.
  refresh();
}

void ReceiptCategoriesStep::refresh() {
  // Both caches are renewed before either section is drawn, since the rows take their icons from
  // one and their names from the other. The selection itself isn't pruned, so a category that
  // comes back into the offer gets its row again.
  offered_ = store_.receipts().receiptCategoryOptions();
  wholeTree_ = CategoryTree::fromCategories(offered_);
  showChosen();
  showTree();
}

// Builds every row anew instead of patching the list, because a change at the front also moves the
// default mark.
void ReceiptCategoriesStep::showChosen() {
  using Step = kit::TypeRamp::Step;
  using kit::ColorToken;
  for (const ChosenRow& row : chosenRows_) delete row.button;
  chosenRows_.clear();
  const std::vector<Uuid> chosen = selection();
  // Follows the selection, not the rows drawn: if none of the chosen ids is offered, both the
  // message and the rows are absent.
  empty_->setVisible(chosen.empty());
  auto* column = static_cast<QVBoxLayout*>(chosenBox_->layout());
  const kit::KitAppearance appearance = kit::appearanceFor(this);
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    const Category* category = offeredCategory(offered_, chosen[i]);
    // Skips the row but not the position. If the first id isn't offered, the second gets a row
    // without the default mark, since `i` counts the selection and not the rows.
    if (category == nullptr) continue;
    ChosenRow row{.id = chosen[i]};
    row.button = new kit::RowButton;
    auto* line = new QHBoxLayout(row.button);
    line->setContentsMargins(20, 8, 20, 8);
    line->setSpacing(kChosenRowSpacing);
    auto* circle = new kit::CategoryIconCircle(
        category->symbolName, resolvedKitColor(KitColor::palette(category->colorIndex), appearance),
        true, kit::Density::compact);
    line->addWidget(circle, 0, Qt::AlignVCenter);
    // The name comes from the whole tree, so a search doesn't alter it; the category's own name
    // stands in when the tree has none.
    const std::string name = wholeTree_.displayName(category->id).value_or(category->name);
    row.name = new kit::KitLabel(QString::fromStdString(name), Step::body, ColorToken::ink);
    line->addWidget(row.name, 1, Qt::AlignVCenter);
    line->addSpacing(kChosenRowMinGap);
    // Gathers the row's parts into one spoken name, such as "Groceries, Default, Selected" for the
    // first entry and "Groceries, Selected" for a later one.
    QString accessible = row.name->text();
    if (i == 0) {
      row.defaultMark =
          new kit::KitLabel(kit::interfaceText("Default"), Step::caption, ColorToken::inkSecondary);
      line->addWidget(row.defaultMark, 0, Qt::AlignVCenter);
      accessible += QStringLiteral(", ") + row.defaultMark->text();
    }
    auto* check = new kit::SymbolMark("checkmark.circle.fill", 18, ColorToken::accent);
    check->setAccessibleName(kit::interfaceText("Selected"));
    line->addWidget(check, 0, Qt::AlignVCenter);
    row.button->setAccessibleName(accessible + QStringLiteral(", ") +
                                  kit::interfaceText("Selected"));
    const Uuid id = chosen[i];
    connect(row.button, &QAbstractButton::clicked, this, [this, id] { toggle(id); });
    column->addWidget(row.button);
    chosenRows_.push_back(row);
  }
}

void ReceiptCategoriesStep::showTree() {
  const std::string query = search_->text().toStdString();
  // Always filters the whole tree, never the last result, so deleting a letter brings rows back.
  // The second argument is true while the field holds any text.
  tree_->setTree(wholeTree_.filtered(query), !query.empty());
  fitTree();
}

void ReceiptCategoriesStep::fitTree() {
  // The list grows with its rows; the form scrolls.
  const int rows = tree_->model() != nullptr ? tree_->model()->rowCount() : 0;
  // Takes every row to be kHeight tall, plus the frame above and below. A row look of another
  // height would leave a gap or cut off the last rows.
  const int height = rows * CategoryPickRowLook::kHeight + 2 * tree_->frameWidth();
  tree_->setFixedHeight(std::max(height, 0));
  // With no rows, as when a search matches nothing, the height is only the frame, so the tree is
  // hidden instead of leaving an empty strip.
  tree_->setVisible(rows > 0);
}

}  // namespace coffer
