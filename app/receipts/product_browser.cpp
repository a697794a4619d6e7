/*
 * Narrows an ordered catalogue while the user types and hands back a single answer. A change in
 * the search field runs refresh, which asks choices_ for the matching positions, turns them into
 * rows and passes those to ProductRows. That list keeps them in a keyed model, paints them through
 * a delegate and reports a click or key press through its callback. Picking and creating share
 * answered_, so one browser calls back at most once before it closes.
 */
#include "app/receipts/product_browser.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <utility>

#include "app/categories/category_tree_rows.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/keyed_list_model.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/theme.h"
#include "app/kit/tiled_rows.h"
#include "core/support/app_language.h"

namespace coffer {

using ProductLook = CategoryPickRowLook;

namespace product_rows {

// Serves the rows to the view and to assistive technology by role. Roles it does not handle get an
// invalid QVariant, which Qt treats as no data.
class Model final : public kit::KeyedRowsModel<ProductRows::Row, &ProductRows::Row::id> {
 public:
  using KeyedRowsModel::KeyedRowsModel;

 private:
  QVariant rowData(const ProductRows::Row& row, int role) const override {
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return row.name;
    // Only the chosen row has a description; for the others the test falls through to the empty
    // result.
    if (role == Qt::AccessibleDescriptionRole && row.isChosen) {
      return kit::interfaceText("Selected");
    }
    if (role == Qt::SizeHintRole) return QSize(0, ProductLook::kHeight);
    if (role == kit::kRowKeyRole) return QString::fromStdString(row.id.uuidString());
    return {};
  }
};

// Paints rows in the category picker's look. It takes the row straight from the view instead of
// asking the model role by role, so an index's row number must match its position in rows().
class Delegate final : public QStyledItemDelegate {
 public:
  explicit Delegate(ProductRows* view) : QStyledItemDelegate(view), view_(view) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const ProductRows::Row& row = view_->rows()[static_cast<std::size_t>(index.row())];
    const ProductLook::Content content{.title = row.name, .isChosen = row.isChosen};
    // The current row is marked only while the list itself has the keyboard focus, not while the
    // user types in the search field.
    const bool focused = view_->hasFocus() && view_->currentIndex() == index;
    // Spans the whole viewport width, whatever width the item was laid out with; sizeHint gives a
    // width of 0.
    const QRect rect(0, option.rect.top(), view_->viewport()->width(), option.rect.height());
    ProductLook::paint(*painter, rect, content, 0, focused, kit::appearanceFor(view_));
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return {0, ProductLook::kHeight};
  }

 private:
  ProductRows* view_;
};

}  // namespace product_rows

ProductRows::ProductRows(std::function<void(const Uuid&)> pick, QWidget* parent)
    : QListView(parent), model_(new product_rows::Model(this)), pick_(std::move(pick)) {
  setModel(model_);
  setItemDelegate(new product_rows::Delegate(this));
  // Lets Qt measure one item for all, which holds because the size hint is the same fixed height
  // for every row.
  setUniformItemSizes(true);
  kit::setUpTiledRows(*this, {.scrollStep = ProductLook::kHeight / 2});
}

void ProductRows::setRows(std::vector<Row> rows) {
  model_->setRows(std::move(rows));
  // Gives the keyboard a row to act on: when no current index is left after the change, the first
  // row becomes current. A still valid one is left alone.
  if (!currentIndex().isValid() && model_->rowCount(QModelIndex()) > 0) {
    setCurrentIndex(model_->index(0));
  }
}

const std::vector<ProductRows::Row>& ProductRows::rows() const { return model_->rows(); }

QAbstractItemModel* ProductRows::rowModel() const { return model_; }

void ProductRows::mouseReleaseEvent(QMouseEvent* event) {
  // The row under the pointer at release counts, so a press on one row released over another picks
  // the second. A release below the last row picks nothing.
  const QModelIndex index = indexAt(event->position().toPoint());
  event->accept();
  if (!index.isValid() || event->button() != Qt::LeftButton) return;
  if (pick_) pick_(rows()[static_cast<std::size_t>(index.row())].id);
}

void ProductRows::keyPressEvent(QKeyEvent* event) {
  const QModelIndex current = currentIndex();
  // Enter on the keypad carries KeypadModifier, so that one is masked out. Return with Ctrl or
  // Shift is not plain and goes to QListView, as do the arrow keys.
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (plain && current.isValid() &&
      (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
       event->key() == Qt::Key_Space)) {
    if (pick_) pick_(rows()[static_cast<std::size_t>(current.row())].id);
    return;
  }
  QListView::keyPressEvent(event);
}

ProductBrowser::ProductBrowser(std::vector<Product> catalogue, std::optional<Uuid> selected,
                               std::function<void(const Uuid&)> onPick,
                               std::function<void(const std::string&)> onCreate, QWidget* parent)
    : QWidget(parent),
      choices_(std::move(catalogue), interfaceLocale()),
      selected_(std::move(selected)),
      onPick_(std::move(onPick)),
      onCreate_(std::move(onCreate)) {
  // Reads the names back from choices_, since the catalogue argument has been moved from.
  // names_[i] belongs to choices_.catalogue()[i], and refresh relies on that pairing.
  names_.reserve(choices_.catalogue().size());
  for (const Product& product : choices_.catalogue()) {
    names_.push_back(QString::fromStdString(product.name));
  }
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  search_ = addBrowserSearch(*column, kit::interfaceText("Search products"));

  auto* list = new QVBoxLayout;
  list->setContentsMargins(kit::kFormContentMargin, 0, kit::kFormContentMargin, 0);
  list->setSpacing(0);
  create_ = CategoryPickRow::command(QString(), "plus", [this] { create(); });
  list->addWidget(create_);
  list->addSpacing(8);
  rows_ = new ProductRows([this](const Uuid& id) { pick(id); });
  rows_->setAccessibleName(kit::interfaceText("Products"));
  list->addWidget(rows_, 1);
  footer_ = new kit::KitLabel(kit::interfaceText("Search by name, or type a new one."),
                              kit::TypeRamp::Step::caption, kit::ColorToken::inkSecondary);
  footer_->setTextFormat(Qt::PlainText);
  footer_->setWordWrap(true);
  footer_->setContentsMargins(kit::kGlassRowSideInset + 8, 4, kit::kGlassRowSideInset, 8);
  list->addWidget(footer_);
  // Takes the room of an empty list, so the footer stays under the rows.
  list->addStretch(0);
  column->addLayout(list, 1);

  stack_ = new kit::SheetStack(page, this);
  stack_->setTitle(kit::interfaceText("Products"));
  cancel_ = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  cancel_->setAccessibleName(cancel_->text());
  stack_->addToolbarItem(cancel_, kit::ToolbarPlacement::cancellation);
  kit::setSheetSize(this, kit::SheetSize::picker);
  kit::sheetFrame(this, kMinimumWidth, kMinimumHeight);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);
  // Focus given to the browser lands in the search field, so typing can start at once.
  setFocusProxy(search_);
  // Tab goes from search to the create row, the products and then Cancel. Qt wants both widgets of
  // a pair in the same window, so this comes after the layouts are filled.
  QWidget::setTabOrder(search_, create_);
  QWidget::setTabOrder(create_, rows_);
  QWidget::setTabOrder(rows_, cancel_);

  connect(cancel_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  connect(search_, &QLineEdit::textChanged, this, [this] { refresh(); });
  // Nothing has changed the search text yet, so the first fill has to be asked for.
  refresh();
}

std::string ProductBrowser::query() const { return search_->text().toStdString(); }

std::optional<std::string> ProductBrowser::newName() const { return choices_.newName(query()); }

// Rebuilds what the sheet shows from the typed text. The matches are positions in the catalogue,
// not copies: a result of 0 and 3 takes products 0 and 3 with names_[0] and names_[3].
void ProductBrowser::refresh() {
  const std::string typed = query();
  const std::vector<Product>& catalogue = choices_.catalogue();
  std::vector<ProductRows::Row> shown;
  const std::vector<std::size_t> found = choices_.matches(typed);
  shown.reserve(found.size());
  for (std::size_t i : found) {
    const Product& product = catalogue[i];
    shown.push_back({product.id, names_[i], selected_.has_value() && *selected_ == product.id});
  }
  // Must come before setRows, because shown is moved from there.
  rows_->setVisible(!shown.empty());
  rows_->setRows(std::move(shown));
  const std::optional<std::string> name = choices_.newName(typed);
  create_->setVisible(name.has_value());
  // The title changes only when there is a name to offer; the hidden row keeps its old one.
  if (name) create_->setTitle(kit::interfaceText("Create \u201c{name}\u201d", {{"name", *name}}));
  // Tests the text as typed, so even a single space hides the hint.
  footer_->setVisible(typed.empty());
}

void ProductBrowser::pick(const Uuid& id) {
  if (answered_) return;
  // Set before the callback runs, so a second click, or a call made from within the callback,
  // finds the browser already answered.
  answered_ = true;
  if (onPick_) onPick_(id);
  kit::dismissSheet(this);
}

void ProductBrowser::create() {
  // Asks again for the name at the moment of the press. With none to offer, it returns before
  // setting answered_, so the sheet can still be used.
  const std::optional<std::string> name = newName();
  if (answered_ || !name) return;
  answered_ = true;
  if (onCreate_) onCreate_(*name);
  kit::dismissSheet(this);
}

kit::SheetHost* presentProductBrowser(ProductBrowser* browser, QWidget* over) {
  // The host is attached to the window that contains `over`, not to `over` itself; a null `over`
  // gives a host without a parent.
  auto* sheet = new kit::SheetHost(browser, over != nullptr ? over->window() : nullptr);
  sheet->sheetChrome();
  sheet->present();
  // Comes after present and reaches the search field through the focus proxy.
  browser->setFocus();
  return sheet;
}

}  // namespace coffer
