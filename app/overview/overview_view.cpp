/*
 * Puts the overview page together and keeps its grid of pieces in step with the panel model, the
 * figures task and the store. User actions change only the model; its signals then come back to
 * layoutChanged and editingChanged, which redraw. Arriving figures go to the strip and the grid.
 * Every route to the grid ends in rebuildGrid, which either refreshes the existing pieces or
 * replaces all the cells, depending on whether the visible pieces or the editing mode changed.
 * Customising swaps the heading and strip for an editing bar and adds the catalogue at the side.
 */
#include "app/overview/overview_view.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/layout_items.h"
#include "app/kit/sheet_host.h"
#include "app/kit/text_field_alert.h"
#include "app/kit/unconvertible_notice.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/navigation/place_pages.h"
#include "app/overview/example_notice.h"
#include "app/overview/indicator_editor.h"
#include "app/overview/overview_figures_task.h"
#include "app/overview/overview_piece.h"
#include "app/overview/overview_strip.h"
#include "app/overview/panel_grid_layout.h"
#include "app/overview/piece_card.h"
#include "app/overview/piece_catalogue.h"
#include "app/overview/piece_content.h"
#include "app/overview/piece_edit_chrome.h"
#include "core/dates/date_labels.h"
#include "core/support/app_language.h"
#include "platform/user_defaults.h"

namespace coffer {

namespace {

using kit::ColorToken;
using Step = kit::TypeRamp::Step;

// One cell of the grid: the piece, and over it the chrome while customising.
class PanelCell final : public QWidget {
 public:
  // The cell becomes the parent of both widgets. Raising the chrome keeps it above the piece, so
  // the pointer reaches the chrome first.
  PanelCell(OverviewPiece* piece, PieceEditChrome* chrome) : piece_(piece), chrome_(chrome) {
    piece_->setParent(this);
    if (chrome_ != nullptr) {
      chrome_->setParent(this);
      chrome_->raise();
    }
  }

 protected:
  // The two widgets overlap on the full cell, so they are sized by hand here instead of by a
  // layout.
  void resizeEvent(QResizeEvent*) override {
    piece_->setGeometry(rect());
    if (chrome_ != nullptr) chrome_->setGeometry(rect());
  }

 private:
  OverviewPiece* piece_;
  PieceEditChrome* chrome_;
};

}  // namespace

// The view holds references to the store and the navigator, so no page is made when either is
// null. The user defaults may be null.
void addOverviewPlace(PlacePages& pages) {
  pages.add(Destination::dashboard, [](const PageObjects& objects) -> QWidget* {
    if (objects.store == nullptr || objects.navigator == nullptr) return nullptr;
    return new OverviewView(*objects.store, *objects.navigator, objects.store->userDefaults());
  });
}

// Only the first letter is raised, as many languages write weekdays in lower case: "viernes"
// becomes "Viernes". The interface's locale does it because capitals can depend on the language. A
// date that yields no label falls back to its ISO form.
QString overviewTodayLine(const CalendarDate& today) {
  const std::string label = dateLabel(today, "EEEEdMMMM", interfaceLocale());
  if (label.empty()) return QString::fromStdString(today.isoString());
  const QString text = QString::fromStdString(label);
  const QLocale locale(QString::fromLatin1(interfaceLocale().getName()));
  return locale.toUpper(text.left(1)) + text.mid(1);
}

// Builds the widgets, then connects the signals, and only then fills the page, so a change
// signalled during that first filling finds each widget pointer set.
OverviewView::OverviewView(CofferStore& store, Navigator& navigator, UserDefaults* defaults,
                           QWidget* parent)
    : QWidget(parent),
      store_(store),
      navigator_(navigator),
      defaults_(defaults),
      model_(std::make_unique<PanelModel>(PanelPlace::overview, PanelLayout::standard(), store,
                                          defaults)),
      figures_(std::make_unique<OverviewFiguresTask>(store)) {
  setObjectName(QStringLiteral("overviewView"));
  row_ = new QHBoxLayout(this);
  row_->setContentsMargins(0, 0, 0, 0);
  row_->setSpacing(16);
  scroll_ = new QScrollArea;
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->viewport()->setAutoFillBackground(false);
  auto* page = new QWidget;
  page->setAutoFillBackground(false);
  column_ = new QVBoxLayout(page);
  column_->setContentsMargins(kMargin, 8, kMargin, kMargin);
  column_->setSpacing(20);

  head_ = new QWidget;
  auto* headRow = new QHBoxLayout(head_);
  headRow->setContentsMargins(0, 0, 0, 0);
  headRow->setSpacing(32);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(4);
  title_ = new kit::KitLabel(kit::interfaceText("Overview"), Step::hero, ColorToken::ink);
  title_->setHeading(true);
  today_ =
      new kit::KitLabel(overviewTodayLine(store_.today()), Step::callout, ColorToken::inkSecondary);
  titles->addWidget(title_);
  titles->addWidget(today_);
  headRow->addLayout(titles);
  headRow->addStretch(1);
  customize_ = new kit::PillButton(kit::interfaceText("Customize"), kit::PillButton::Kind::glass);
  customize_->setAccessibleName(customize_->text());
  headRow->addWidget(customize_, 0, Qt::AlignBottom);
  // The button only sets the mode in the model; editingChanged does the visible switch, whichever
  // way editing was started.
  connect(customize_, &QAbstractButton::clicked, this, [this] { model_->setEditing(true); });
  column_->addWidget(head_);

  strip_ = new OverviewStrip(store_, figures_->figures());
  column_->addWidget(strip_);

  auto* bar = new kit::GlassCard(kit::GlassTone::clear, 0);
  bar_ = bar;
  bar_->setObjectName(QStringLiteral("editingBar"));
  bar_->setFixedHeight(52);
  auto* barRow = new QHBoxLayout;
  barRow->setContentsMargins(16, 0, 10, 0);
  barRow->setSpacing(12);
  barRow->addWidget(new kit::KitLabel(kit::interfaceText("Editing the overview panel"),
                                      Step::bodyStrong, ColorToken::ink));
  auto* hint =
      new kit::KitLabel(kit::interfaceText("Drag to move · pull the corner to change the size"),
                        Step::caption, ColorToken::inkSecondary);
  hint->setElided(true);
  barRow->addWidget(hint, 1);
  restore_ = new kit::PillButton(kit::interfaceText("Restore"), kit::PillButton::Kind::glass);
  restore_->setAccessibleName(restore_->text());
  restore_->setToolTip(kit::interfaceText(
      "Go back to the pieces the panel started with, or to a template of yours"));
  // Opens the menu at the button's lower left corner, in screen coordinates as popup expects.
  connect(restore_, &QAbstractButton::clicked, this,
          [this] { restoreMenu()->popup(restore_->mapToGlobal(QPoint(0, restore_->height()))); });
  saveTemplate_ =
      new kit::PillButton(kit::interfaceText("Save as template"), kit::PillButton::Kind::glass);
  saveTemplate_->setAccessibleName(saveTemplate_->text());
  connect(saveTemplate_, &QAbstractButton::clicked, this, [this] { askForTemplateName(); });
  done_ = new kit::PillButton(kit::interfaceText("Done"), kit::PillButton::Kind::ink);
  done_->setAccessibleName(done_->text());
  connect(done_, &QAbstractButton::clicked, this, [this] { model_->setEditing(false); });
  barRow->addWidget(restore_);
  barRow->addWidget(saveTemplate_);
  barRow->addWidget(done_);
  bar->setContentLayout(barRow);
  bar_->hide();
  column_->addWidget(bar_);

  // Without user defaults there is no notice and example_ stays null, which refreshNotices allows
  // for.
  if (defaults_ != nullptr) {
    example_ = new ExampleNotice(store_, *defaults_);
    column_->addWidget(example_);
  }

  grid_ = new QWidget;
  grid_->setObjectName(QStringLiteral("overviewGrid"));
  // The layout installs itself on grid_ and is owned by it. rebuildGrid casts grid_->layout() to
  // this class without a check, so the grid must keep a layout of this type.
  new PanelGridLayout(kGridSpacing, kRowHeight, grid_);
  column_->addWidget(grid_);
  unconvertible_ = new kit::UnconvertibleNotice(store_.unconvertibleCurrencies());
  column_->addWidget(unconvertible_);
  column_->addStretch(1);
  scroll_->setWidget(page);
  row_->addWidget(scroll_, 1);

  connect(model_.get(), &PanelModel::layoutChanged, this, [this] { layoutChanged(); });
  connect(model_.get(), &PanelModel::editingChanged, this, [this] { editingChanged(); });
  // The sheet follows the draft in the model: a draft opens it, clearing the draft closes it. A
  // second draft that comes while a sheet is open does not open another.
  connect(model_.get(), &PanelModel::editingIndicatorChanged, this, [this] {
    const auto& draft = model_->editingIndicator();
    if (draft && indicatorSheet_ == nullptr) {
      indicatorSheet_ = presentIndicatorEditor(
          this, store_, *draft, [this](IndicatorDraft edited) { saveIndicator(edited); });
      connect(indicatorSheet_, &QDialog::finished, this, [this] {
        // The pointer is cleared before the draft, so when the model signals the change the
        // handler above finds no sheet and does not reject it a second time.
        indicatorSheet_ = nullptr;
        model_->setEditingIndicator(std::nullopt);
      });
    } else if (!draft && indicatorSheet_ != nullptr) {
      indicatorSheet_->reject();
    }
  });
  connect(figures_.get(), &OverviewFiguresTask::figuresChanged, this, [this] { figuresChanged(); });
  connect(&store_.sessionArea(), &SessionArea::changed, this, [this](SessionChange change) {
    // A new generation loads its layout before the grid below is rebuilt, so the grid is drawn
    // from the layout that belongs to it.
    if (change == SessionChange::generation || change == SessionChange::environment) loadLayout();
    if (change == SessionChange::revision || change == SessionChange::generation) {
      today_->setText(overviewTodayLine(store_.today()));
      refreshNotices();
      rebuildGrid();
    }
  });
  // What decides whether a piece shows can land after the revision: the
  // panel is laid out again when a piece's data arrives.
  connect(&store_.accountsArea(), &AccountsArea::changed, this, [this](AccountsChange change) {
    if (change == AccountsChange::unconvertibleCurrencies) refreshNotices();
    if (change == AccountsChange::balances || change == AccountsChange::netWorthTrend)
      relayoutIfShownChanged();
  });
  connect(&store_.budgetArea(), &BudgetArea::changed, this, [this](BudgetChange change) {
    if (change == BudgetChange::alerts) relayoutIfShownChanged();
  });
  connect(&store_.ledgerArea(), &LedgerArea::changed, this, [this](LedgerChange change) {
    if (change == LedgerChange::recent) relayoutIfShownChanged();
  });
  connect(&store_.commitmentsArea(), &CommitmentsArea::changed, this,
          [this](CommitmentsChange change) {
            if (change == CommitmentsChange::schedules) relayoutIfShownChanged();
          });
  connect(&navigator_, &Navigator::wantsArrangeOverviewChanged, this,
          [this] { takeArrangeRequest(); });

  // The model starts out with the standard layout, so the task and the grid are set up from that
  // before loadLayout runs. The arrange request comes last, once there is a panel to edit.
  figures_->setPieces(model_->layout().pieces());
  refreshNotices();
  rebuildGrid();
  loadLayout();
  takeArrangeRequest();
}

// Rejecting the sheet emits finished, whose handler would change the model and this view during
// destruction, so the connections to this view are cut first. The flush runs in the body because
// model_ still exists here; members are destroyed after it.
OverviewView::~OverviewView() {
  if (indicatorSheet_ != nullptr) {
    disconnect(indicatorSheet_, nullptr, this, nullptr);
    indicatorSheet_->reject();
  }
  model_->flush(store_.environment());
}

const OverviewPanelFigures& OverviewView::figures() const { return figures_->figures(); }

void OverviewView::loadLayout() {
  const std::int64_t generation = store_.generation();
  if (generation == loadedGeneration_) return;
  // Recorded before loading, so a call that comes back here during the load returns at once. The
  // layout and the templates are loaded once for each generation, however many session changes are
  // signalled.
  loadedGeneration_ = generation;
  model_->load(store_.environment());
  model_->loadTemplates();
}

// Called from the constructor, on show and on the navigator's signal, so a request is met whether
// it came before or after the view existed. It is withdrawn before editing starts: a nested call
// through that signal then finds nothing to do, and one request opens the editor once.
void OverviewView::takeArrangeRequest() {
  if (!navigator_.wantsArrangeOverview()) return;
  navigator_.setWantsArrangeOverview(false);
  model_->setEditing(true);
}

// Keeps the order of the layout. While editing, pieces without content stay in so that they can be
// moved or removed; kinds hidden on the overview are left out in both modes. Of six pieces with
// one hidden kind and one empty, four show normally and five while editing.
std::vector<PanelPiece> OverviewView::visiblePieces() const {
  std::vector<PanelPiece> shown;
  for (const PanelPiece& piece : model_->layout().pieces()) {
    if (isHiddenOnOverview(piece.kind)) continue;
    if (!model_->isEditing() && !pieceHasContent(piece.kind, store_, figures_->figures())) continue;
    shown.push_back(piece);
  }
  return shown;
}

// Like the other edits below, this hands the model a function that changes the layout and leaves
// the redraw to layoutChanged. The identifiers are captured by value, so the function does not
// depend on the caller's variables.
void OverviewView::movePiece(const Uuid& dragged, const Uuid& target) {
  model_->edit(store_.environment(), [dragged, target](PanelLayout& layout) {
    coffer::movePieceOnto(layout, dragged, target);
  });
}

void OverviewView::movePieceBy(const Uuid& piece, std::int64_t offset) {
  model_->edit(store_.environment(), [piece, offset](PanelLayout& layout) {
    // The namespace is needed: inside this member function the plain name would find the member,
    // which takes other arguments.
    coffer::movePieceBy(layout, piece, offset);
  });
}

void OverviewView::resizePiece(const Uuid& piece, PieceSize size) {
  model_->edit(store_.environment(), [piece, size](PanelLayout& layout) {
    layout.resize(piece, pieceSizeColumns(size), pieceSizeRows(size));
  });
}

void OverviewView::removePiece(const Uuid& piece) {
  model_->edit(store_.environment(), [piece](PanelLayout& layout) { layout.remove(piece); });
}

// The draft carries the piece's identifier as the one to replace, so saving it changes this piece
// instead of adding another. Pieces without an indicator are ignored.
void OverviewView::changeIndicator(const PanelPiece& piece) {
  if (!piece.indicator) return;
  model_->setEditingIndicator(IndicatorDraft{Uuid::random(), piece.id, *piece.indicator});
}

void OverviewView::saveIndicator(const IndicatorDraft& draft) {
  // A draft that replaces nothing has no piece to write to, so it is dropped.
  if (!draft.replacing) return;
  model_->edit(store_.environment(), [draft](PanelLayout& layout) {
    layout.setIndicator(draft.indicator, *draft.replacing);
  });
}

// Makes a new menu for each opening, so it lists the templates as they are at that moment. The
// previous menu is deleted first, which makes a pointer returned earlier invalid.
QMenu* OverviewView::restoreMenu() {
  delete restoreMenu_;
  restoreMenu_ = new QMenu(this);
  restoreMenu_->setAccessibleName(restore_->text());
  connect(restoreMenu_->addAction(kit::interfaceText("As it started")), &QAction::triggered, this,
          [this] {
            // The fallback is read when the entry is chosen, not when the menu is built.
            model_->edit(store_.environment(), [fallback = model_->fallback()](
                                                   PanelLayout& layout) { layout = fallback; });
          });
  const auto& templates = model_->templates();
  if (!templates.empty()) {
    restoreMenu_->addSection(kit::interfaceText("Your templates"));
    for (const PanelTemplate& t : templates) {
      // The layout is copied into the handler because the list of templates may change while the
      // menu is open. Choosing an entry replaces the whole layout, as an edit like the others.
      connect(restoreMenu_->addAction(QString::fromStdString(t.name)), &QAction::triggered, this,
              [this, layout = t.layout] {
                model_->edit(store_.environment(),
                             [layout](PanelLayout& current) { current = layout; });
              });
    }
    QMenu* deleting = restoreMenu_->addMenu(kit::interfaceText("Delete a template"));
    for (const PanelTemplate& t : templates) {
      connect(deleting->addAction(QString::fromStdString(t.name)), &QAction::triggered, this,
              [this, name = t.name] { model_->deleteTemplate(name); });
    }
  }
  return restoreMenu_;
}

kit::TextFieldAlert* OverviewView::askForTemplateName() {
  // Rejecting an open alert runs its finished handler, which clears namingAlert_ before the new
  // alert is stored in it, so one alert is asked at a time.
  if (namingAlert_ != nullptr) namingAlert_->reject();
  auto* alert = new kit::TextFieldAlert(
      this, kit::interfaceText("Save as template"), kit::interfaceText("Name"),
      kit::interfaceText("Save"), QString(),
      kit::interfaceText("The panel as it is now, to come back to from Restore."));
  namingAlert_ = alert;
  connect(alert, &QDialog::accepted, this,
          [this, alert] { model_->saveTemplate(alert->text().toStdString()); });
  connect(alert, &QDialog::finished, this, [this, alert] {
    // The comparison keeps an older alert that finishes late from clearing the pointer to a newer
    // one.
    if (namingAlert_ == alert) namingAlert_ = nullptr;
  });
  // open returns without waiting, so the name is saved from the accepted handler and the caller
  // receives an alert that is still on screen.
  alert->open();
  return alert;
}

void OverviewView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  takeArrangeRequest();
}

// A key arrives here only if the focused child did not take it. Return and Enter end the editing
// and stop here; all other keys go on to the base class.
void OverviewView::keyPressEvent(QKeyEvent* event) {
  if (model_->isEditing() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    model_->setEditing(false);
    return;
  }
  QWidget::keyPressEvent(event);
}

// The task learns of the new pieces before the grid is redrawn. Figures that come later for them
// arrive through figuresChanged.
void OverviewView::layoutChanged() {
  figures_->setPieces(model_->layout().pieces());
  rebuildGrid();
}

void OverviewView::editingChanged() {
  const bool editing = model_->isEditing();
  head_->setVisible(!editing);
  strip_->setVisible(!editing);
  bar_->setVisible(editing);
  // While editing, the right margin moves from the page to the outer row, so the space lies to the
  // right of the catalogue and not between it and the grid.
  column_->setContentsMargins(kMargin, 8, editing ? 0 : kMargin, kMargin);
  // The catalogue exists only while editing. Testing the pointer in both branches means a repeated
  // signal neither adds a second one nor deletes one twice.
  if (editing && catalogue_ == nullptr) {
    catalogue_ = new PieceCatalogue(*model_, store_);
    row_->setContentsMargins(0, 8, kMargin, 0);
    row_->addWidget(catalogue_);
  } else if (!editing && catalogue_ != nullptr) {
    delete catalogue_;
    catalogue_ = nullptr;
    row_->setContentsMargins(0, 0, 0, 0);
  }
  // The Customize button, which may have held the focus, has just been hidden with the heading, so
  // the focus is given a visible place.
  if (editing) done_->setFocus();
  rebuildGrid();
}

void OverviewView::figuresChanged() {
  strip_->setFigures(figures_->figures());
  rebuildGrid();
}

void OverviewView::refreshNotices() {
  unconvertible_->setCurrencies(store_.unconvertibleCurrencies());
  if (example_ != nullptr) example_->setVisible(store_.isShowingExample());
}

void OverviewView::relayoutIfShownChanged() {
  // Arriving data often leaves the same pieces visible, and their views then stay untouched; only
  // a piece that appears, disappears or changes leads to a rebuild.
  if (visiblePieces() != builtFor_) rebuildGrid();
}

void OverviewView::rebuildGrid() {
  const std::vector<PanelPiece> shown = visiblePieces();
  const bool editing = model_->isEditing();
  // With the same pieces in the same mode the views are kept and only handed new figures. A piece
  // resized from 2 to 3 columns compares as different and takes the full path. The test for empty
  // lets the first call through, when builtFor_ may already equal an empty list.
  if (shown == builtFor_ && editing == builtEditing_ && !pieces_.empty()) {
    for (OverviewPiece* piece : pieces_) piece->setFigures(figures_->figures());
    return;
  }
  builtFor_ = shown;
  builtEditing_ = editing;
  auto* layout = static_cast<PanelGridLayout*>(grid_->layout());
  // A rebuild can begin inside a callback of a chrome in this very layout, such as its remove, so
  // the old cells must not be destroyed on the spot.
  kit::clearLayoutLater(layout);
  // These lists do not own the widgets; they are emptied with the layout so that no pointer to an
  // old cell is used again.
  pieces_.clear();
  chromes_.clear();
  for (const PanelPiece& piece : shown) {
    auto* view = new OverviewPiece(piece, store_, navigator_, figures_->figures());
    // Disabling the piece keeps its view from taking clicks and keys during editing. The chrome is
    // its sibling in the cell, not its child, so it stays enabled.
    view->setEnabled(!editing);
    PieceEditChrome* chrome = nullptr;
    if (editing) {
      const Uuid id = piece.id;
      // The callbacks outlive this loop, so they copy the piece or its identifier. In drop, this
      // piece is the target and the argument is the one dragged onto it.
      chrome = new PieceEditChrome(
          piece, {.change = [this, piece] { changeIndicator(piece); },
                  .remove = [this, id] { removePiece(id); },
                  .moveBy = [this, id](std::int64_t offset) { movePieceBy(id, offset); },
                  .resize = [this, id](PieceSize size) { resizePiece(id, size); },
                  .drop = [this, id](Uuid dragged) { movePiece(dragged, id); }});
      chromes_.push_back(chrome);
    }
    auto* cell = new PanelCell(view, chrome);
    layout->addPiece(cell,
                     PanelSize{static_cast<int>(piece.columns), static_cast<int>(piece.rows)});
    pieces_.push_back(view);
  }
  setCustomizingPanel(grid_, editing);
  // Tells the surrounding column that the grid's size hint may have changed, so the page's
  // scrolling height follows the new set of cells.
  grid_->updateGeometry();
}

}  // namespace coffer
