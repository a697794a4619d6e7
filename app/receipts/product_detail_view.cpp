/*
 * Builds and runs the sheet for one product: its name, unit and size, what it has cost, where it
 * was bought and the names receipts print for it. The widgets are created once, and the refresh
 * methods then bring them in line with product_, history_ and printedNames_, rebuilding the cost
 * and shop rows each time. The first show starts an asynchronous load of the history and printed
 * names, and until it answers the loading row alone is visible. Edits to the fields change
 * product_ in memory and reach the store through save, while forgetting a printed name goes to the
 * store at once. Sheets opened from this one go through present, which keeps one of them at a
 * time.
 */
#include "app/receipts/product_detail_view.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLineSeries>
#include <QScatterSeries>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "app/accounts/account_screens_internal.h"
#include "app/kit/amount_text.h"
#include "app/kit/choice_menu.h"
#include "app/kit/design_tokens.h"
#include "app/kit/form_style.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/layout_items.h"
#include "app/kit/painted_accessibility.h"
#include "app/kit/progress_bar.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/theme.h"
#include "app/model/coffer_store.h"
#include "app/model/display_labels.h"
#include "app/model/product_screen_reads.h"
#include "app/navigation/navigator.h"
#include "app/receipts/delete_product_sheet.h"
#include "app/receipts/product_list_rows.h"
#include "app/receipts/product_printed_name_editor.h"
#include "app/receipts/product_texts.h"
#include "app/reports/analysis_model.h"
#include "app/reports/analysis_vocabulary.h"
#include "app/support/late_answer.h"
#include "core/dates/date_labels.h"
#include "core/money/amount_text.h"
#include "core/receipts/receipt_quantity_text.h"
#include "core/support/app_language.h"
#include "core/support/unicode_text.h"

namespace coffer {

using account_screens::ActionRow;
using account_screens::captionLabel;
using account_screens::paddedRow;
using kit::ColorToken;
using kit::KitLabel;
using Step = kit::TypeRamp::Step;

namespace {

QString plain(const std::string& text) { return QString::fromStdString(text); }

KitLabel* textLabel(const QString& text, Step step, ColorToken token) {
  auto* label = new KitLabel(text, step, token);
  // Product and shop names are free text, so a name that contains markup characters must be shown
  // as written and not read as rich text.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  return label;
}

// A row with a label at the leading edge and `value` at the trailing one.
QWidget* labelledRow(const QString& label, QWidget* value) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(20, 10, 20, 10);
  line->setSpacing(12);
  auto* name = textLabel(label, Step::body, ColorToken::ink);
  // The stretch gives the label all the spare width, which pushes the value to the trailing edge.
  line->addWidget(name, 1, Qt::AlignVCenter);
  line->addWidget(value, 0, Qt::AlignVCenter);
  return row;
}

// The container must already have a layout. The constructor builds both row containers with theirs
// before the first refresh clears them.
void clearRows(QWidget* container) { kit::clearLayoutLater(container->layout()); }

QString shopName(const CofferStore& store, const std::optional<Uuid>& payeeID) {
  // An id the store has no name for ends up the same as no id at all: both read as no payee
  // recorded.
  const std::optional<std::string> name = payeeID ? store.payeeName(payeeID) : std::nullopt;
  return name ? plain(*name) : kit::interfaceText("No payee recorded");
}

// The minor units as a decimal number of the currency's scale.
double chartValue(const Money& money) {
  // At a scale of 2, 1250 minor units become 12.5. The double only places a point in the chart;
  // the price read out for it is formatted from the Money itself.
  return static_cast<double>(money.minorUnits) /
         std::pow(10.0, static_cast<double>(money.currency.minorUnitScale()));
}

// The price chart; each point is read by its date and price.
class PriceChartView final : public QChartView, public kit::PaintedPieces {
 public:
  struct Mark {
    QPointF at;  // in the chart's values
    QString date;
    QString price;
  };
  PriceChartView(QChart* chart, std::vector<Mark> marks)
      : QChartView(chart), kit::PaintedPieces(QAccessible::Chart), marks_(std::move(marks)) {}

  // Positions are worked out on each call and not stored, so they follow the present size of the
  // chart and the range of its axes.
  std::vector<kit::PaintedPiece> accessiblePieces() const override {
    std::vector<kit::PaintedPiece> pieces;
    const QList<QAbstractSeries*> series = chart()->series();
    for (const Mark& mark : marks_) {
      QRect rect;
      if (!series.isEmpty()) {
        // Three steps lead from a purchase to a pixel: value to chart, chart to scene, scene to
        // viewport. The mapping needs a series to know which axes apply; all of them share the
        // same two, so the last one serves.
        const QPointF scene = chart()->mapToScene(chart()->mapToPosition(mark.at, series.back()));
        const QPoint centre = mapFromScene(scene);
        // A square of 16 by 16 centred on the point: a centre of (100, 50) gives a rectangle
        // starting at (92, 42).
        rect = QRect(centre - QPoint(8, 8), QSize(16, 16));
      }
      pieces.push_back(
          {.role = QAccessible::StaticText, .name = mark.date, .value = mark.price, .rect = rect});
    }
    return pieces;
  }

 private:
  std::vector<Mark> marks_;
};

// Plots each purchase three times at the same coordinates: as the upper edge of a shaded area, on
// a line and as a dot. The view is returned without a parent, and the layout it is added to takes
// it over.
QWidget* priceChart(const PriceHistory& history) {
  auto* area = new QLineSeries;
  auto* line = new QLineSeries;
  auto* points = new QScatterSeries;
  std::vector<PriceChartView::Mark> marks;
  const icu::Locale locale = interfaceLocale();
  for (const ProductPricePoint& point : history.points()) {
    Money price = point.lineTotal;
    // When the price of one unit can't be worked out, price keeps the line total set above, so the
    // purchase still gets its point.
    try {
      price = point.unitPrice();
    } catch (const MoneyError&) {
    }
    // The time is local. Noon keeps the point well inside its calendar day, while midnight may not
    // exist on a day when the clocks change.
    const QDateTime noon(
        QDate(static_cast<int>(point.date.year), static_cast<int>(point.date.month),
              static_cast<int>(point.date.day)),
        QTime(12, 0));
    // QDateTimeAxis reads its values as milliseconds since the epoch, so the x coordinate has to
    // be in that unit.
    const double x = static_cast<double>(noon.toMSecsSinceEpoch());
    area->append(x, chartValue(price));
    line->append(x, chartValue(price));
    points->append(x, chartValue(price));
    marks.push_back({{x, chartValue(price)},
                     QString::fromStdString(fullLabel(point.date)),
                     QString::fromStdString(formatted(price, locale.getName()))});
  }
  auto* chart = new QChart;
  chart->setLocale(kit::interfaceQLocale(publishedLanguage(), systemLocale()));
  chart->setLocalizeNumbers(true);
  chart->legend()->hide();
  chart->setBackgroundVisible(false);
  chart->setMargins(QMargins(0, 8, 0, 8));
  QColor accent = kit::tokenColor(ColorToken::accent, kit::appearanceFor(nullptr));
  auto* filled = new QAreaSeries(area);
  // QAreaSeries does not take ownership of the line that bounds it, and this line is never added
  // to the chart itself. Making it a child of the area ties the two lifetimes together.
  area->setParent(filled);
  QColor wash = accent;
  wash.setAlphaF(0.1);
  filled->setBrush(wash);
  filled->setPen(Qt::NoPen);
  line->setPen(QPen(accent, 2));
  points->setColor(accent);
  points->setBorderColor(accent);
  points->setMarkerSize(7);
  chart->addSeries(filled);
  chart->addSeries(line);
  chart->addSeries(points);
  auto* x = new QDateTimeAxis;
  x->setFormat(QStringLiteral("MMM yy"));
  x->setTickCount(3);
  auto* y = new QValueAxis;
  y->setTickCount(3);
  for (QAbstractAxis* axis : {static_cast<QAbstractAxis*>(x), static_cast<QAbstractAxis*>(y)}) {
    axis->setGridLineVisible(false);
    axis->setLabelsColor(kit::tokenColor(ColorToken::inkSecondary, kit::appearanceFor(nullptr)));
    axis->setLinePen(Qt::NoPen);
  }
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  // Series and axes must both belong to the chart before they can be attached to each other, so
  // this loop comes after the addSeries and addAxis calls. Sharing one pair of axes keeps the dots
  // on the line and the wash below it.
  for (QAbstractSeries* series : chart->series()) {
    series->attachAxis(x);
    series->attachAxis(y);
  }
  auto* view = new PriceChartView(chart, std::move(marks));
  view->setRenderHint(QPainter::Antialiasing);
  // The chart's margins of 8 above and 8 below make up the extra 16.
  view->setFixedHeight(140 + 16);
  view->setStyleSheet(QStringLiteral("background: transparent"));
  view->setObjectName(QStringLiteral("priceChart"));
  view->setAccessibleName(kit::interfaceText("Price"));
  return view;
}

}  // namespace

// Works on its own copy of the product, so edits don't touch the caller's. The widgets must exist
// before refresh writes to them, which fixes the order of the two calls. Nothing is loaded yet:
// that waits for the first show.
ProductDetailView::ProductDetailView(CofferStore& store, std::vector<Product> catalogue, bool isNew,
                                     Product product, Navigator* navigator, QWidget* parent)
    : QWidget(parent),
      store_(store),
      catalogue_(std::move(catalogue)),
      isNew_(isNew),
      product_(std::move(product)),
      navigator_(navigator) {
  build();
  refresh();
}

ProductDetailView::~ProductDetailView() {
  // An open child sheet is hosted on the window and not on this view, so it would not close along
  // with it. It has to go first, because the printed name editor holds a callback that uses this
  // view.
  if (sheet_) sheet_->reject();
}

// Runs once, from the constructor. Sections are added in the order they appear, and whether a
// section shows is left to refresh and refreshPrices, so a new section needs its visibility
// handled there.
void ProductDetailView::build() {
  form_ = new kit::Form;
  busySection_ = form_->addSection();
  busy_ = new kit::BusyIndicator(kit::interfaceText("Loading"));
  auto* busyRow = paddedRow(busy_, 12);
  busySection_->addRow(busyRow);

  productSection_ = form_->addSection(kit::interfaceText("Product"));
  auto* nameRow = new QWidget;
  auto* nameColumn = new QVBoxLayout(nameRow);
  nameColumn->setContentsMargins(20, 8, 20, 8);
  nameColumn->setSpacing(4);
  name_ = new QLineEdit(plain(product_.name));
  name_->setPlaceholderText(kit::interfaceText("Name"));
  name_->setAccessibleName(kit::interfaceText("Name"));
  nameColumn->addWidget(name_);
  nameNote_ = new kit::MissingNote<NameField>(NameField::name);
  nameColumn->addWidget(nameNote_);
  productSection_->addRow(nameRow);

  // The empty option is a choice of its own: it lets the user take a unit away again.
  const std::vector<std::optional<PackageUnit>> units = {PackageUnit::litre, PackageUnit::kilogram,
                                                         PackageUnit::unit, std::nullopt};
  unit_ = kit::menuPicker<std::optional<PackageUnit>>(
      kit::interfaceText("Priced by"),
      kit::Binding<std::optional<PackageUnit>>{
          [this] { return product_.packageUnit; },
          [this](std::optional<PackageUnit> unit) { setPackageUnit(unit); }},
      units, [](const std::optional<PackageUnit>& unit) {
        if (!unit) return kit::interfaceText("Not stated");
        switch (*unit) {
          case PackageUnit::litre:
            return kit::interfaceText("Liters");
          case PackageUnit::kilogram:
            return kit::interfaceText("Kilograms");
          case PackageUnit::unit:
            return kit::interfaceText("Units");
        }
        // Reached by a value that matches none of the cases; without it the lambda would run off
        // its end.
        return kit::interfaceText("Not stated");
      });
  productSection_->addRow(labelledRow(kit::interfaceText("Priced by"), unit_));

  sizeRow_ = new QWidget;
  auto* sizeColumn = new QVBoxLayout(sizeRow_);
  sizeColumn->setContentsMargins(20, 8, 20, 8);
  sizeColumn->setSpacing(4);
  size_ = new QLineEdit;
  size_->setPlaceholderText(kit::interfaceText("Size"));
  size_->setAccessibleName(kit::interfaceText("Size"));
  // The field and its label sit in a widget of their own, so that refreshSize can hide them while
  // the caption below stays.
  sizeLine_ = new QWidget;
  auto* sizeLine = new QHBoxLayout(sizeLine_);
  sizeLine->setContentsMargins(0, 0, 0, 0);
  sizeLine->setSpacing(12);
  sizeLine->addWidget(textLabel(kit::interfaceText("Size"), Step::body, ColorToken::ink), 0,
                      Qt::AlignVCenter);
  sizeLine->addWidget(size_, 1);
  sizeColumn->addWidget(sizeLine_);
  sizeCaption_ = textLabel(QString(), Step::caption, ColorToken::inkSecondary);
  sizeColumn->addWidget(sizeCaption_);
  productSection_->addRow(sizeRow_);
  size_->setText(plain(sizeText()));
  // textEdited is sent for the user's typing and not for setText, so writing the filtered text
  // back does not run this handler again. Typing "1.5kg" leaves "1.5" in the field.
  connect(size_, &QLineEdit::textEdited, this, [this](const QString& typed) {
    // Only digits, separators, minus, apostrophe and spaces are kept.
    QString kept;
    for (const QChar c : typed) {
      // isDigit accepts the decimal digits of other scripts too. The last two characters are the
      // no-break space and the narrow no-break space, which some locales put between groups of
      // digits.
      if (c.isDigit() || c == u',' || c == u'.' || c == u'-' || c == u'\'' || c == u' ' ||
          c == QChar(0x00A0) || c == QChar(0x202F))
        kept += c;
    }
    // setText moves the cursor to the end, so the field is rewritten only when a character was
    // dropped; otherwise editing in the middle of the number would lose its place.
    if (kept != typed) size_->setText(kept);
    setSizeText(kept.toStdString());
  });

  cost_ = form_->addSection(kit::interfaceText("What it has cost"));
  // This container stays in its section for good. refreshPrices replaces what is inside it, so the
  // form itself never has to be rearranged; shopRows_ below works the same way.
  costRows_ = new QWidget;
  (new QVBoxLayout(costRows_))->setContentsMargins(0, 0, 0, 0);
  costRows_->layout()->setSpacing(0);
  cost_->addRow(costRows_);
  shops_ = form_->addSection(kit::interfaceText("Where it was bought"));
  shopRows_ = new QWidget;
  (new QVBoxLayout(shopRows_))->setContentsMargins(0, 0, 0, 0);
  shopRows_->layout()->setSpacing(0);
  shops_->addRow(shopRows_);
  nothing_ = form_->addSection();
  nothing_->addRow(
      paddedRow(textLabel(kit::interfaceText("Nothing has been bought under this name yet."),
                          Step::body, ColorToken::inkSecondary),
                12));

  links_ = form_->addSection();
  analysis_ = new ActionRow(kit::interfaceText("See where it is cheapest in Analyze"),
                            "circle.grid.2x2", ColorToken::accent);
  QWidget* analysisRow = account_screens::rowFor(analysis_);
  // Decided once, here. Later refreshes switch the links section as a whole and leave this row's
  // own setting alone.
  analysisRow->setVisible(navigator_ != nullptr && navigator_->makesAnalysisScreens());
  links_->addRow(analysisRow);
  connect(analysis_, &QAbstractButton::clicked, this, [this] { openAnalysis(); });
  transactions_ = new ActionRow(kit::interfaceText("See the transactions it was bought in"),
                                "list.bullet", ColorToken::accent);
  links_->addRow(account_screens::rowFor(transactions_));
  connect(transactions_, &QAbstractButton::clicked, this, [this] { openTransactions(); });

  // The blank footer text is a placeholder: refreshNames chooses between two texts, depending on
  // whether there are any names.
  names_ = form_->addSection(kit::interfaceText("Names on receipts"), QStringLiteral(" "));
  namesFooter_ = names_->footer();
  // The rows hand back a key and not an alias, so both callbacks look it up in printedNames_ at
  // the moment of the click. A key that has left the list in the meantime does nothing.
  nameRows_ = new ProductListRows(
      [this](const std::string& key) {
        for (const ProductAlias& alias : printedNames_) {
          if (alias.id.uuidString() == key) {
            editName(alias);
            return;
          }
        }
      },
      [this](const std::string& key) {
        for (const ProductAlias& alias : printedNames_) {
          if (alias.id.uuidString() == key) {
            forgetName(alias);
            return;
          }
        }
      },
      true);
  nameRows_->setAccessibleName(kit::interfaceText("Names on receipts"));
  names_->addRow(nameRows_);
  addName_ = new ActionRow(kit::interfaceText("Add a name as printed"), "plus", ColorToken::accent);
  names_->addRow(account_screens::rowFor(addName_));
  // An empty alias asks the editor for a new name instead of a change to an existing one.
  connect(addName_, &QAbstractButton::clicked, this, [this] { editName(std::nullopt); });

  removal_ = form_->addSection();
  delete_ = new ActionRow(kit::interfaceText("Delete product"), "trash", ColorToken::negative);
  removal_->addRow(account_screens::rowFor(delete_));
  connect(delete_, &QAbstractButton::clicked, this, [this] { askToDelete(); });
  kit::formChrome(form_);

  stack_ = new kit::SheetStack(form_, this);
  cancel_ = new kit::PillButton(isNew_ ? kit::interfaceText("Cancel") : kit::interfaceText("Close"),
                                kit::PillButton::Kind::glass);
  cancel_->setAccessibleName(cancel_->text());
  cancel_->setShortcut(QKeySequence::Cancel);
  stack_->addToolbarItem(cancel_, kit::ToolbarPlacement::cancellation);
  save_ = new kit::PillButton(kit::interfaceText("Save"), kit::PillButton::Kind::ink);
  save_->setAccessibleName(save_->text());
  save_->setShortcut(QKeySequence::Save);
  stack_->addToolbarItem(save_, kit::ToolbarPlacement::confirmation);
  connect(cancel_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  connect(save_, &QAbstractButton::clicked, this, [this] { save(); });
  // Connected after the field got its first text, so filling it in does not call refresh on a
  // half-built form. The name is stored first because both calls after it read product_.name.
  connect(name_, &QLineEdit::textChanged, this, [this](const QString& text) {
    product_.name = text.toStdString();
    // Handing back the value already held counts as no change, so the note learns whether the name
    // is still blank but goesToMissing_ is not called on each keystroke.
    setMissing(missing_);
    refresh();
  });
  connect(name_, &QLineEdit::returnPressed, this, [this] { save(); });
  kit::setSheetSize(this, kit::SheetSize::managing);
  kit::sheetFrame(this, kMinimumWidth, kMinimumHeight);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);
  setFocusProxy(name_);

  // setMissing dereferences this pointer whenever its value changes, so it has to exist before any
  // input can arrive.
  goesToMissing_ = std::make_unique<kit::GoesToMissing<NameField>>(*form_, nullptr);
  goesToMissing_->setField(NameField::name, nameRow, name_);
  // Nothing is reported as missing at the start, even for a new product with a blank name. The
  // first attempt to save raises it.
  setMissing(std::nullopt);
}

void ProductDetailView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A widget gets a show event each time it is shown again, and the flag keeps those from loading
  // again. load sets it too, so a load started before the first show is not repeated.
  if (started_) return;
  started_ = true;
  load();
}

void ProductDetailView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The price rows are built with amounts either shown or hidden, and the chart is left out when
  // they are hidden, so a switch means building them anew.
  if (event->type() == kit::amountFiguresRefreshEvent()) refreshPrices();
}

// May be called again while an earlier reading is on its way, for instance by the printed name
// editor. Each call takes a new number, and an answer whose number is no longer the latest is
// dropped: with calls 1 and 2 both pending, answer 1 is ignored whichever comes first.
QFuture<void> ProductDetailView::load() {
  started_ = true;
  const int generation = ++loadGeneration_;
  return deliverTo(this, productDetail(store_, product_.id),
                   [this, generation](std::optional<ProductDetailReading> reading) {
                     if (generation != loadGeneration_) return;
                     // Without a reading the earlier names and history stay as they were. Loading
                     // still ends below, so the form can be used either way.
                     if (reading) {
                       printedNames_ = std::move(reading->printedNames);
                       history_ = PriceHistory(std::move(reading->points));
                     }
                     loading_ = false;
                     refresh();
                   });
}

// Two things are kept apart: missing_ is what was last reported, and stillMissing is whether the
// name is blank right now. The note is given both, so it can react as the user types.
void ProductDetailView::setMissing(std::optional<MissingField<NameField>> missing) {
  // Has to be compared before the next line overwrites missing_.
  const bool changed = missing != missing_;
  missing_ = std::move(missing);
  const bool stillMissing = text::trimmed(product_.name).empty();
  nameNote_->follow(missing_, stillMissing ? std::optional(NameField::name) : std::nullopt);
  if (changed) goesToMissing_->update(missing_);
}

// Ends early in two cases, a blank name and a save already under way. Both return a finished
// future, so a caller can wait on the result without telling the cases apart.
QFuture<void> ProductDetailView::save() {
  if (text::trimmed(product_.name).empty()) {
    setMissing(MissingField<NameField>::after(missing_, NameField::name,
                                              localizedInAppLanguage("Give it a name.")));
    return QtFuture::makeReadyFuture();
  }
  // The button and the Return key in the name field both lead here. Without this check a second
  // press before the answer would send the product again.
  if (saving_) return QtFuture::makeReadyFuture();
  saving_ = true;
  return deliverTo(this, store_.receipts().saveProduct(product_), [this](bool saved) {
    // Cleared whatever the answer, since after a refusal the user must be able to try again.
    saving_ = false;
    // A refusal is shown by the store's alert; the edits stay.
    if (saved) kit::dismissSheet(this);
  });
}

// Closes what the navigator has open, shows the list filtered to this product, and dismisses this
// sheet last.
void ProductDetailView::openTransactions() {
  if (!navigator_) return;
  navigator_->setCategorySheet(std::nullopt);
  navigator_->setTransactionDetail(std::nullopt);
  TransactionFilter filter;
  // The whole of time is asked for, so that older purchases of this product are not left out of
  // the list.
  filter.dates = DateWindow::allTime();
  filter.productIDs = {product_.id};
  navigator_->showTransactions(std::move(filter));
  kit::dismissSheet(this);
}

// Returns null both without a navigator and when the navigator makes no screen, so callers must
// check the result.
kit::SheetHost* ProductDetailView::openAnalysis() {
  if (!navigator_) return nullptr;
  QWidget* screen = navigator_->analysisScreen(AnalysisPreset::product(product_.id));
  return screen != nullptr ? present(screen) : nullptr;
}

QFuture<void> ProductDetailView::forgetName(const ProductAlias& alias) {
  // The id is copied because the alias may be a reference into printedNames_, which a load can
  // replace before the store answers. The entry is then removed by id and not by position for the
  // same reason.
  const Uuid id = alias.id;
  return deliverTo(this, forgetProductAlias(store_, id), [this, id](bool forgotten) {
    // The store goes first and the list follows: if the store refuses, the name stays on screen.
    if (!forgotten) return;
    std::erase_if(printedNames_, [&id](const ProductAlias& one) { return one.id == id; });
    refreshNames();
  });
}

// The way every child sheet of this view is opened. The one before it is rejected first, and the
// new one is remembered so that the destructor can close it. The host sits on the window, so
// whether amounts are hidden is passed on from this view explicitly.
kit::SheetHost* ProductDetailView::present(QWidget* content) {
  if (sheet_) sheet_->reject();
  auto* host = new kit::SheetHost(content, window());
  host->sheetChromeForwarding(kit::hidesAmounts(this));
  host->present();
  sheet_ = host;
  return host;
}

// The editor gets its own copy of the alias, so a later load can't pull it away. Its callback
// loads everything again, since a changed name may also change which purchases belong to the
// product.
kit::SheetHost* ProductDetailView::editName(std::optional<ProductAlias> alias) {
  auto* editor =
      new ProductPrintedNameEditor(store_, product_.id, std::move(alias), [this] { load(); });
  kit::SheetHost* host = present(editor);
  editor->nameField()->setFocus();
  return host;
}

kit::SheetHost* ProductDetailView::askToDelete() {
  // The sheet keeps this callback and may run it when the view is already gone. The QPointer turns
  // null in that case, where a plain this would dangle.
  QPointer<ProductDetailView> self(this);
  return present(new DeleteProductSheet(store_, product_, catalogue_, [self] {
    if (self) kit::dismissSheet(self);
  }));
}

std::string ProductDetailView::sizeText() const {
  return product_texts::sizeText(product_.packageSizeMilli);
}

void ProductDetailView::setSizeText(const std::string& text) {
  // Only the stored size changes. The field is not rewritten from it, so what the user typed keeps
  // its own spelling.
  product_.packageSizeMilli = product_texts::sizeFromText(text, product_.packageSizeMilli);
}

// The new unit is stored first because all three refreshes read it: the picker's text, the size
// row and the latest price per unit depend on it.
void ProductDetailView::setPackageUnit(std::optional<PackageUnit> unit) {
  product_.packageUnit = unit;
  unit_->refresh();
  refreshSize();
  refreshPrices();
}

// Brings the title and all sections in line with the present state. It runs after a load and on
// each change of the name, so it must not start a load or alter product_.
void ProductDetailView::refresh() {
  // The product's own name, not a text of the catalogue.
  stack_->setTitle(isNew_ ? kit::interfaceText("New product") : plain(product_.name));
  busySection_->setVisible(loading_);
  productSection_->setVisible(!loading_);
  refreshSize();
  refreshPrices();
  refreshNames();
  // True once the reading is in, for a product that is not new. A new product has no purchases to
  // link to, no printed names to list and nothing to delete.
  const bool saved = !loading_ && !isNew_;
  links_->setVisible(saved && navigator_);
  names_->setVisible(saved);
  removal_->setVisible(saved);
}

// Chooses between three layouts. Purchases already measured in the product's own unit need no
// size, so only the caption shows; without a unit the whole row goes; in the remaining case the
// size is asked for. A product priced by the liter whose purchases share no unit falls in the last
// one.
void ProductDetailView::refreshSize() {
  const std::optional<PackageUnit> common = history_.commonUnit();
  const std::optional<PackageUnit> unit = product_.packageUnit;
  // Two empty optionals compare equal, so the first test is needed: without it, a product with no
  // unit and no common unit would come in here and dereference an empty value.
  if (common && common == unit) {
    sizeLine_->hide();
    sizeRow_->show();
    sizeCaption_->setText(
        *unit == PackageUnit::litre
            ? kit::interfaceText(
                  "Sold by volume, so each price is per liter, with what you paid beside it.")
            : kit::interfaceText(
                  "Sold by weight, so each price is per kilo, with what you paid beside it."));
  } else if (!unit) {
    sizeRow_->hide();
  } else {
    sizeRow_->show();
    sizeLine_->show();
    sizeCaption_->setText(kit::interfaceText("Add the size to compare prices per {unit}.",
                                             {{"unit", product_texts::unitWord(*unit)}}));
  }
}

// Rebuilds the cost and shop rows from history_. For a saved product exactly one of nothing_ and
// cost_ is visible, and while loading or for a new product neither is. The old rows are cleared
// before the early return, so none are left behind from an earlier state.
void ProductDetailView::refreshPrices() {
  const bool saved = !loading_ && !isNew_;
  const bool bought = !history_.points().empty();
  nothing_->setVisible(saved && !bought);
  clearRows(costRows_);
  clearRows(shopRows_);
  std::vector<MerchantPrice> merchants;
  if (saved && bought) {
    // A failed calculation leaves the list empty, which hides the shops section below while the
    // cost section stays.
    try {
      merchants = history_.merchantPrices();
    } catch (const MoneyError&) {
      merchants.clear();
    }
  }
  cost_->setVisible(saved && bought);
  shops_->setVisible(saved && bought && !merchants.empty());
  if (!saved || !bought) return;
  const bool hidden = kit::hidesAmounts(this);
  // The cast holds because build gave this container a QVBoxLayout; the one for the shops further
  // down relies on the same.
  auto* cost = static_cast<QVBoxLayout*>(costRows_->layout());

  // The trend since the first purchase.
  if (const std::optional<std::int64_t> change = history_.changeBasisPoints()) {
    // Cheaper is good news here, so the colours are turned round: a change of -1000 basis points,
    // a tenth less, gets the positive colour, as does no change at all, and +1000 gets the
    // negative one.
    auto* value = new KitLabel(plain(product_texts::changeText(*change)), Step::amountSmall,
                               *change <= 0 ? ColorToken::positive : ColorToken::negative);
    value->setObjectName(QStringLiteral("trend"));
    cost->addWidget(labelledRow(kit::interfaceText("Since the first purchase"), value));
  } else if (history_.points().size() > 1) {
    if (history_.currencies().size() >= 2) {
      cost->addWidget(paddedRow(
          captionLabel(kit::interfaceText(
              "Bought in more than one currency. Comparing needs each day’s exchange rate, "
              "which Tallyfern doesn’t estimate.")),
          10));
    }
  } else {
    cost->addWidget(paddedRow(captionLabel(kit::interfaceText(
                                  "Bought once, so no trend yet. One more purchase will show it.")),
                              10));
  }

  // The latest price per package unit.
  std::optional<Money> perUnit;
  // Works with product_ as edited so far, not as saved, so a unit just picked shows its price
  // straight away. A failed calculation drops this one row and leaves the others.
  try {
    perUnit = history_.latestUnitPrice(product_);
  } catch (const MoneyError&) {
    perUnit.reset();
  }
  if (perUnit && product_.packageUnit) {
    auto* amount = new kit::AmountText(*perUnit, kit::AmountText::Size::small);
    cost->addWidget(
        labelledRow(kit::interfaceText("Latest per {unit}",
                                       {{"unit", product_texts::unitWord(*product_.packageUnit)}}),
                    amount));
  }
  // A line needs at least two points. The chart is also left out while amounts are hidden, because
  // its axis labels and its pieces for accessibility would give the prices away.
  if (history_.points().size() >= 2 && !hidden) cost->addWidget(priceChart(history_));

  // The shops.
  shops_->header()->setText(history_.hasSeveralShops()
                                ? kit::interfaceText("Where it is usually cheapest")
                                : kit::interfaceText("Where it was bought"));
  auto* shops = static_cast<QVBoxLayout*>(shopRows_->layout());
  const icu::Locale locale = interfaceLocale();
  for (const MerchantPrice& merchant : merchants) {
    auto* value = new QWidget;
    auto* column = new QVBoxLayout(value);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // Without a unit the median is an amount and stands alone. With one it is a price per unit,
    // which nobody paid as such, so the last amount paid and its quantity go beneath it.
    if (!merchant.unit) {
      auto* amount = new kit::AmountText(merchant.median.value, kit::AmountText::Size::small);
      column->addWidget(amount, 0, Qt::AlignRight);
    } else {
      auto* typical =
          new KitLabel(plain(perUnitPriceText(merchant.median.value, *merchant.unit, hidden)),
                       Step::amountSmall, ColorToken::ink);
      typical->setAlignment(Qt::AlignRight);
      column->addWidget(typical, 0, Qt::AlignRight);
      auto* last = captionLabel(kit::interfaceText(
          "Last paid {amount} for {quantity}",
          {{"amount", product_texts::amountText(merchant.latestPaid, hidden)},
           {"quantity", quantityText(merchant.latestQuantityMilli, merchant.unit, locale)}}));
      last->setAlignment(Qt::AlignRight);
      column->addWidget(last, 0, Qt::AlignRight);
    }
    auto* count = captionLabel(product_texts::timesText(merchant.median.n));
    count->setAlignment(Qt::AlignRight);
    column->addWidget(count, 0, Qt::AlignRight);
    // The lowest price is worth a line only when it says something new. Prices of 200, 250 and 300
    // have a median of 250, so 200 is shown; three purchases at 250 would merely repeat the
    // median.
    if (merchant.median.n >= 2 && merchant.cheapest.amount != merchant.median.value) {
      std::string lowest = product_texts::amountText(merchant.cheapest.amount, hidden);
      // The lowest price is per unit whenever the median is, so it carries the unit's suffix to be
      // comparable.
      if (merchant.unit) lowest += "/" + std::string(unitSuffix(*merchant.unit));
      auto* low = captionLabel(kit::interfaceText(
          "Lowest {amount} on {date}",
          {{"amount", lowest},
           {"date", shortLabel(merchant.cheapest.date, locale, store_.today().year)}}));
      low->setAlignment(Qt::AlignRight);
      column->addWidget(low, 0, Qt::AlignRight);
    }
    shops->addWidget(labelledRow(shopName(store_, merchant.payeeID), value));
  }
  // This may also run when merchants is empty; the section is hidden then, so the line is not
  // seen.
  if (!history_.hasSeveralShops()) {
    shops->addWidget(paddedRow(captionLabel(kit::interfaceText(
                                   "Only one shop so far. Buy it elsewhere to compare prices.")),
                               10));
  }
}

void ProductDetailView::refreshNames() {
  std::vector<ProductListRows::Row> rows;
  rows.reserve(printedNames_.size());
  for (const ProductAlias& alias : printedNames_) {
    // The key must be the id in the same text form that the callbacks in build compare against.
    // Being an id, it also keeps apart two shops that print the same name.
    rows.push_back({.key = alias.id.uuidString(),
                    .title = plain(alias.rawText),
                    .caption = shopName(store_, alias.payeeID),
                    .forgettable = true});
  }
  nameRows_->setRows(std::move(rows));
  // With no names the empty list is hidden, and the footer explains where names come from instead.
  nameRows_->setVisible(!printedNames_.empty());
  namesFooter_->setText(
      printedNames_.empty()
          ? kit::interfaceText(
                "Learned from the receipts you scan, or added here. A receipt from that shop that "
                "prints one of these names files the item under this product.")
          : kit::interfaceText(
                "The next receipt that prints one of these names files the item under this "
                "product."));
}

// Opens the sheet from any screen. The presenter may be null: the host then gets no parent window,
// and amounts are not treated as hidden.
kit::SheetHost* presentProductDetail(QWidget* presenter, CofferStore& store,
                                     std::vector<Product> catalogue, bool isNew, Product product,
                                     Navigator* navigator) {
  auto* detail =
      new ProductDetailView(store, std::move(catalogue), isNew, std::move(product), navigator);
  auto* host = new kit::SheetHost(detail, presenter != nullptr ? presenter->window() : nullptr);
  host->sheetChromeForwarding(presenter != nullptr && kit::hidesAmounts(presenter));
  host->present();
  detail->nameField()->setFocus();
  return host;
}

}  // namespace coffer
