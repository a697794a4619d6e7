/*
 * Draws the page of shared balances and opens the sheets that change them. The constructor builds
 * a fixed frame with empty holders; signals of the app model then schedule `refresh`, which picks
 * the state and lets each block compare its data with a copy of what was last drawn, rebuilding
 * only on a difference. Groups take a second path: they are read asynchronously while the page
 * shows, kept in `groups_`, and drawn by another `refresh` when the answer arrives. The actions
 * share one sheet slot, `sheet_`, so a second sheet is refused while the first exists.
 */
#include "app/sharing/shared_expenses_view.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>

#include "app/kit/button_styles.h"
#include "app/kit/card.h"
#include "app/kit/design_tokens.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/layout_items.h"
#include "app/kit/place_page.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/model/failure_messages.h"
#include "app/navigation/place_pages.h"
#include "app/sharing/person_name_sheet.h"
#include "app/sharing/person_sheet.h"
#include "app/sharing/shared_balance_texts.h"
#include "app/sharing/shared_balances.h"
#include "app/sharing/shared_expense_editor.h"
#include "app/sharing/sharing_group_sheet.h"
#include "app/support/late_answer.h"
#include "core/support/interface_texts.h"

namespace coffer {

using kit::ColorToken;
using kit::KitLabel;
using RampStep = kit::TypeRamp::Step;

namespace {

// A button of the kit's two styles with a catalogue symbol before its label.
class SymbolButton final : public kit::StyledButton {
 public:
  // Both constants feed `sizeHint` and `paintEvent`; the width asked for matches the width drawn
  // only while the two use the same values.
  static constexpr int kSymbolSide = 16;
  static constexpr int kSymbolGap = 6;

  SymbolButton(const QString& text, std::string symbol, kit::ButtonStyle style)
      : kit::StyledButton(text, style), symbol_(std::move(symbol)) {}

  const std::string& symbol() const noexcept { return symbol_; }

  // Widens the plain button by symbol and gap, 16 + 6 = 22: a label that needs 100 pixels asks for
  // 122. The height stays that of the plain button.
  QSize sizeHint() const override {
    const QSize plain = kit::StyledButton::sizeHint();
    return {plain.width() + kSymbolSide + kSymbolGap, plain.height()};
  }
  // The minimum equals the hint, so a tight layout does not shrink the button below symbol plus
  // label.
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  // Replaces the base painting entirely, so opacity, fill, symbol, focus outline and label are all
  // drawn here; a state drawn by the base class would have to be added here to show.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(drawnOpacity());
    const kit::KitAppearance look = kit::appearanceFor(this);
    const kit::ButtonLook colors = kit::buttonLook(style());
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    painter.fillPath(shape, kit::tokenColor(colors.fill, look));
    const QColor ink = kit::tokenColor(colors.foreground, look);
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(text());
    // Centres symbol, gap and label as one group. At width 200 with a 100 pixel label, left is
    // (200 - 122) / 2 = 39: the symbol covers 39 to 55 and the label starts at 61.
    const int left = (width() - (kSymbolSide + kSymbolGap + textWidth)) / 2;
    const QIcon icon = kit::SymbolCatalog::icon(symbol_, QSize(kSymbolSide, kSymbolSide), ink);
    icon.paint(&painter, QRect(left, (height() - kSymbolSide) / 2, kSymbolSide, kSymbolSide));
    if (hasFocus()) {
      painter.setPen(QPen(kit::tokenColor(ColorToken::ink, look), 1.5));
      painter.drawPath(shape);
    }
    // Set after the focus outline, which leaves its own pen behind; without this a focused button
    // would draw its label in the outline's colour.
    painter.setPen(ink);
    painter.setFont(font());
    // `drawText` clips to its rectangle, so one pixel is kept beyond the measured advance.
    painter.drawText(QRect(left + kSymbolSide + kSymbolGap, 0, textWidth + 1, height()),
                     Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
  }

 private:
  std::string symbol_;
};

// The button has no parent yet; the layout it is added to gives it one. Strong focus lets both Tab
// and a click reach it.
kit::StyledButton* plainButton(const char* key, kit::ButtonStyle style) {
  auto* button = new kit::StyledButton(kit::interfaceText(key), style);
  button->setFocusPolicy(Qt::StrongFocus);
  return button;
}

kit::StyledButton* symbolButton(const char* key, std::string symbol, kit::ButtonStyle style) {
  auto* button = new SymbolButton(kit::interfaceText(key), std::move(symbol), style);
  button->setFocusPolicy(Qt::StrongFocus);
  return button;
}

// A column of the given spacing, left-aligned, inside a card.
QVBoxLayout* cardColumn(QWidget* content, int spacing) {
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(spacing);
  return column;
}

KitLabel* wrappedText(const QString& text, RampStep step) {
  auto* label = new KitLabel(text, step, ColorToken::inkSecondary);
  label->setWordWrap(true);
  return label;
}

}  // namespace

// `groupsLoad_` starts as a finished future, so waiting on it before the page was ever shown
// returns at once. `groupsTask_` only stores its callback here; the first read is asked for by
// `showEvent`. The closing `refresh` must stay last, since it fills holders and toggles widgets
// created above it.
SharedExpensesView::SharedExpensesView(CofferStore& store, Navigator* navigator, QWidget* parent)
    : QWidget(parent),
      store_(store),
      navigator_(navigator),
      groupsLoad_(QtFuture::makeReadyFuture()),
      groupsTask_([this](const std::int64_t&, RunTicket ticket) { loadGroups(ticket); }) {
  setObjectName(QStringLiteral("sharedExpensesView"));
  const kit::PlacePage place = kit::placePage(*this, QStringLiteral("sharedExpensesPage"));
  scroll_ = place.scroll;
  QVBoxLayout* column = place.column;

  auto* header = new QVBoxLayout;
  header->setSpacing(8);
  title_ = new KitLabel(kit::interfaceText("Shared expenses"), RampStep::hero, ColorToken::ink);
  title_->setHeading(true);
  subtitle_ = new KitLabel(kit::interfaceText("Who owes you and whom you owe"), RampStep::callout,
                           ColorToken::inkSecondary);
  header->addWidget(title_);
  header->addWidget(subtitle_);
  column->addLayout(header);
  // Holds the state card and `full_` side by side; `refresh` shows one or the other. `full_` is
  // hidden rather than deleted, so its blocks survive a spell in another state.
  body_ = new QVBoxLayout;
  body_->setSpacing(24);
  column->addLayout(body_);
  full_ = new QWidget;
  full_->setObjectName(QStringLiteral("sharedExpensesFull"));
  auto* blocks = new QVBoxLayout(full_);
  blocks->setContentsMargins(0, 0, 0, 0);
  blocks->setSpacing(24);
  // The totals, groups and archived people each get a holder layout of their own. Their cards can
  // then be thrown away and rebuilt without disturbing the order of the blocks: totals, people,
  // groups, archived, actions.
  totalsColumn_ = new QVBoxLayout;
  totalsColumn_->setSpacing(24);
  blocks->addLayout(totalsColumn_);
  auto* people = new QWidget;
  peopleList_ = new SharedPeopleList([this](const Uuid& id) { openPerson(id); });
  cardColumn(people, 12)->addWidget(peopleList_);
  peopleCard_ = new kit::Card(people);
  peopleCard_->setObjectName(QStringLiteral("sharedPeopleCard"));
  blocks->addWidget(peopleCard_);
  groupsHolder_ = new QVBoxLayout;
  blocks->addLayout(groupsHolder_);
  archivedHolder_ = new QVBoxLayout;
  blocks->addLayout(archivedHolder_);
  blocks->addWidget(buildActions());
  body_->addWidget(full_);
  column->addStretch(1);

  // A shortcut belongs to the page, not to a button, so it still fires when `full_` and its
  // buttons are hidden. Each handler therefore checks the state; adding a person is also allowed
  // when empty, where the state card offers the same action.
  auto* expenseKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_E), this);
  connect(expenseKey, &QShortcut::activated, this, [this] {
    if (state_ == State::full) addExpense();
  });
  auto* personKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this);
  connect(personKey, &QShortcut::activated, this, [this] {
    if (state_ == State::full || state_ == State::empty) addPerson();
  });
  auto* groupKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), this);
  connect(groupKey, &QShortcut::activated, this, [this] {
    if (state_ == State::full) newGroup();
  });

  // Only changes that can alter what is drawn lead to a refresh. It is scheduled rather than run,
  // so a burst of signals need not redraw the page each time.
  connect(&store_.accountsArea(), &AccountsArea::changed, this, [this](AccountsChange change) {
    if (change == AccountsChange::people || change == AccountsChange::archivedAccounts ||
        change == AccountsChange::accounts || change == AccountsChange::netWorth)
      scheduleRefresh();
  });
  // A new revision does two things: it asks for the groups again, if the page is visible, and
  // schedules a redraw of the rest without waiting for them. A revision that arrives while hidden
  // is caught up by `showEvent`.
  connect(&store_.sessionArea(), &SessionArea::changed, this, [this](SessionChange change) {
    if (change == SessionChange::revision && isVisible()) groupsTask_.update(store_.revision());
    if (change == SessionChange::didFailToLoad || change == SessionChange::isLoading ||
        change == SessionChange::revision)
      scheduleRefresh();
  });
  refresh();
}

// The sheet's parent is the window, so it would outlive this page if not closed here.
// Disconnecting first keeps `reject` from calling `sheetClosed` on a page that is being destroyed.
SharedExpensesView::~SharedExpensesView() {
  if (sheet_) {
    disconnect(sheet_, nullptr, this, nullptr);
    sheet_->reject();
  }
}

// Walks the members in the group's order and looks for the person holding a balance whose account
// has that id. Any of a person's balances may match, since one person can have several. For
// members B, A the names are collected as B, A, whatever the order of the people.
std::string SharedExpensesView::membersLine(const CofferStore& store, const SharingGroup& group,
                                            const icu::Locale& base) {
  std::vector<std::string> names;
  const std::vector<StoreSharing::SharedPerson> people = store.sharing().sharedPeople();
  for (const Uuid& member : group.members) {
    for (const StoreSharing::SharedPerson& person : people) {
      const bool found = std::any_of(
          person.balances.begin(), person.balances.end(),
          [&member](const AccountBalance& balance) { return balance.account.id == member; });
      if (!found) continue;
      names.push_back(person.name);
      break;
    }
  }
  return joinedNames(names, base);
}

kit::SheetHost* SharedExpensesView::sheet() const { return sheet_.data(); }

void SharedExpensesView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  groupsTask_.update(store_.revision());
}

// Cancels the groups task but keeps `groups_`, so the page shows the last groups read when it
// returns, until a new read answers.
void SharedExpensesView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  groupsTask_.cancel();
}

// The answer sets either the groups or the failure sentence and clears the other, so old groups
// never stand beside a message that they could not be read. It redraws directly, as no signal of
// the app model announces this answer.
void SharedExpensesView::loadGroups(RunTicket ticket) {
  ++groupReads_;
  groupsLoad_ = deliverTo(this, store_.sharing().sharingGroups(), ticket,
                          [this](ReadResult<std::vector<SharingGroup>> read) {
                            if (const auto* error = std::get_if<std::exception_ptr>(&read)) {
                              groups_.clear();
                              groupsFailure_ =
                                  localizedInAppLanguage("The groups could not be read.") + " " +
                                  readFailureMessage(*error);
                            } else {
                              groups_ = std::get<std::vector<SharingGroup>>(std::move(read));
                              groupsFailure_.reset();
                            }
                            refresh();
                          });
}

void SharedExpensesView::scheduleRefresh() { refreshCall_.schedule(); }

// The order of the tests decides. A failure wins over everything. Loading counts only before the
// first revision: loading at revision 0 shows the loading card, while loading at revision 4 with
// two people stays full, so a reload does not blank the page. Without people the groups and
// archived blocks are hidden too, as they sit inside `full_`.
void SharedExpensesView::refresh() {
  refreshCall_.done();
  if (store_.didFailToLoad()) {
    state_ = State::failed;
  } else if (store_.isLoading() && store_.revision() == 0) {
    state_ = State::loading;
  } else if (store_.people().empty()) {
    state_ = State::empty;
  } else {
    state_ = State::full;
  }
  showStateCard(state_);
  full_->setVisible(state_ == State::full);
  // Blocks are not updated while hidden. Each compares with what it last drew, so the next full
  // refresh brings it up to date.
  if (state_ != State::full) return;
  showTotals();
  showPeople();
  showGroups();
  showArchived();
}

// Does nothing when the state is the one already drawn. `drawnState_` starts without a value, so
// the first call always draws, even for the initial loading state.
void SharedExpensesView::showStateCard(State state) {
  if (drawnState_ == state) return;
  drawnState_ = state;
  kit::dropStateCard(stateCard_, scroll_->widget());
  // The text and the button lived in the card just dropped, so pointers to them must not stay
  // behind.
  stateText_ = nullptr;
  emptyAddPerson_ = nullptr;
  if (state == State::full) return;
  auto* content = new QWidget;
  QVBoxLayout* column = cardColumn(content, 8);
  if (state == State::empty) {
    column->addWidget(
        new KitLabel(kit::interfaceText("Nobody yet"), RampStep::title2, ColorToken::ink));
    stateText_ =
        wrappedText(kit::interfaceText("Add the people you share expenses with. What each one owes "
                                       "you, or you them, shows here, and settling up clears it."),
                    RampStep::body);
    column->addWidget(stateText_);
    emptyAddPerson_ = plainButton("Add a person", kit::ButtonStyle::primary);
    connect(emptyAddPerson_, &QAbstractButton::clicked, this, [this] { addPerson(); });
    column->addWidget(emptyAddPerson_, 0, Qt::AlignLeft);
  } else {
    stateText_ = wrappedText(
        kit::interfaceText(state == State::failed ? "Your shared expenses could not be read."
                                                  : "Loading…"),
        RampStep::body);
    column->addWidget(stateText_);
  }
  stateCard_ = kit::placeStateCard(body_, content, QStringLiteral("sharedStateCard"));
}

// `shownTotals_` holds no value before the first drawing and so differs from any list, an empty
// one included. The pointers to the cards are cleared together with the layout that held them.
void SharedExpensesView::showTotals() {
  std::vector<StoreSharing::SharedTotals> totals = store_.sharing().sharedTotals();
  if (shownTotals_ == totals) return;
  kit::clearLayout(totalsColumn_);
  totalsCards_.clear();
  for (const StoreSharing::SharedTotals& each : totals) {
    auto* card = new SharedTotalsCard(each);
    totalsCards_.push_back(card);
    totalsColumn_->addWidget(card);
  }
  shownTotals_ = std::move(totals);
}

// The list tells its view which rows came, went, moved or changed.
void SharedExpensesView::showPeople() { peopleList_->setPeople(store_.sharing().sharedPeople()); }

// Compares the member lines as well as the groups: when a person is renamed the group itself is
// unchanged, but its line differs and the card is rebuilt. The failure sentence is compared too,
// since a failed read and an empty list both give no rows.
void SharedExpensesView::showGroups() {
  std::vector<ShownGroup> shown;
  shown.reserve(groups_.size());
  for (const SharingGroup& group : groups_) shown.emplace_back(group, membersLine(store_, group));
  if (shownGroups_ == shown && shownGroupsFailure_ == groupsFailure_) return;
  kit::clearLayout(groupsHolder_);
  groupButtons_.clear();
  memberLines_.clear();
  groupsExplanation_ = nullptr;

  auto* content = new QWidget;
  QVBoxLayout* column = cardColumn(content, 8);
  column->addWidget(
      new KitLabel(kit::interfaceText("Groups"), RampStep::callout, ColorToken::inkSecondary));
  // A failure is tested first because it also leaves the list empty; otherwise the hint for a user
  // without groups would appear in its place. The button for a new group is added in every case.
  if (groupsFailure_) {
    groupsExplanation_ = wrappedText(QString::fromStdString(*groupsFailure_), RampStep::caption);
    column->addWidget(groupsExplanation_);
  } else if (shown.empty()) {
    groupsExplanation_ =
        wrappedText(kit::interfaceText("A flat, a trip or a team: people who often share, "
                                       "chosen at once when you split an expense."),
                    RampStep::caption);
    column->addWidget(groupsExplanation_);
  }
  for (const auto& [group, line] : shown) {
    auto* button = new kit::RowButton;
    button->setAccessibleName(QString::fromStdString(group.name));
    auto* lines = new QVBoxLayout(button);
    lines->setContentsMargins(4, 4, 4, 4);
    lines->setSpacing(4);
    auto* name =
        new KitLabel(QString::fromStdString(group.name), RampStep::bodyStrong, ColorToken::ink);
    auto* members =
        new KitLabel(QString::fromStdString(line), RampStep::caption, ColorToken::inkSecondary);
    members->setWordWrap(true);
    lines->addWidget(name);
    lines->addWidget(members);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The init capture gives the handler its own copy of the group as drawn. A reference into
    // `shown` would not do, as the list is moved away at the end while the button lives on.
    connect(button, &QAbstractButton::clicked, this, [this, group = group] { editGroup(group); });
    groupButtons_.push_back(button);
    memberLines_.push_back(members);
    column->addWidget(button);
  }
  // Recreated with the card, so a pointer obtained from `newGroupButton` is good only until the
  // groups are next rebuilt.
  newGroup_ = symbolButton("New group", "person.3", kit::ButtonStyle::secondary);
  connect(newGroup_, &QAbstractButton::clicked, this, [this] { newGroup(); });
  column->addWidget(newGroup_, 0, Qt::AlignLeft);
  groupsCard_ = new kit::Card(content);
  groupsCard_->setObjectName(QStringLiteral("sharedGroupsCard"));
  groupsHolder_->addWidget(groupsCard_);
  shownGroups_ = std::move(shown);
  shownGroupsFailure_ = groupsFailure_;
}

// The card exists only while someone is on the list. When the last person is brought back, the
// list goes from one entry to none, the old card is cleared and `archivedCard_` stays null.
void SharedExpensesView::showArchived() {
  std::vector<Account> archived = store_.sharing().archivedPeople();
  if (shownArchived_ == archived) return;
  kit::clearLayout(archivedHolder_);
  archivedCard_ = nullptr;
  archivedNames_.clear();
  bringBack_.clear();
  if (!archived.empty()) {
    auto* content = new QWidget;
    QVBoxLayout* column = cardColumn(content, 8);
    column->addWidget(new KitLabel(kit::interfaceText("Taken off the list"), RampStep::callout,
                                   ColorToken::inkSecondary));
    for (const Account& account : archived) {
      auto* row = new QHBoxLayout;
      auto* name =
          new KitLabel(QString::fromStdString(account.name), RampStep::body, ColorToken::ink);
      name->setElided(true);
      auto* back = plainButton("Bring back", kit::ButtonStyle::secondary);
      // Every row's button has the same label; the description tells a screen reader whose row it
      // belongs to.
      back->setAccessibleDescription(name->text());
      connect(back, &QAbstractButton::clicked, this, [this, account] { bringBack(account); });
      row->addWidget(name, 1);
      row->addWidget(back);
      column->addLayout(row);
      archivedNames_.push_back(name);
      bringBack_.push_back(back);
    }
    archivedCard_ = new kit::Card(content);
    archivedCard_->setObjectName(QStringLiteral("sharedArchivedCard"));
    archivedHolder_->addWidget(archivedCard_);
  }
  shownArchived_ = std::move(archived);
}

QWidget* SharedExpensesView::buildActions() {
  auto* actions = new QWidget;
  auto* row = new QHBoxLayout(actions);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(16);
  newExpense_ = symbolButton("New shared expense", "plus", kit::ButtonStyle::primary);
  addPerson_ = symbolButton("Add a person", "person.badge.plus", kit::ButtonStyle::secondary);
  connect(newExpense_, &QAbstractButton::clicked, this, [this] { addExpense(); });
  connect(addPerson_, &QAbstractButton::clicked, this, [this] { addPerson(); });
  row->addWidget(newExpense_);
  row->addWidget(addPerson_);
  row->addStretch(1);
  return actions;
}

// The check comes before the flag is set and the editor is created, so a refused press leaves no
// stray flag and no widget without an owner. The other openers follow the same order.
void SharedExpensesView::addExpense() {
  if (sheet_) return;
  isAdding_ = true;
  present(new SharedExpenseEditor(store_, std::nullopt, std::nullopt));
}

void SharedExpensesView::addPerson() {
  if (sheet_) return;
  isAddingPerson_ = true;
  present(new PersonNameSheet(store_, std::nullopt));
}

void SharedExpensesView::openPerson(const Uuid& accountID) {
  if (sheet_) return;
  open_ = accountID;
  present(new PersonSheet(store_, accountID, navigator_));
}

// A group counts as new when its id is not among the groups last read: one from `newGroup` has a
// fresh random id, one from a row is found. `editingGroup_` takes its copy before the group is
// moved into the sheet.
void SharedExpensesView::editGroup(SharingGroup group) {
  if (sheet_) return;
  const bool isNew =
      std::none_of(groups_.begin(), groups_.end(),
                   [&group](const SharingGroup& saved) { return saved.id == group.id; });
  editingGroup_ = group;
  present(new SharingGroupSheet(store_, std::move(group), isNew));
}

void SharedExpensesView::newGroup() { editGroup(SharingGroup{Uuid::random(), "", {}}); }

// Draws nothing itself; the row leaves the list through the refresh that follows the app model's
// change signals.
QFuture<void> SharedExpensesView::bringBack(const Account& account) {
  return store_.sharing().restorePerson(account);
}

// The sheet is parented to the window rather than to this page, which is why the destructor has to
// close it. Whether amounts are hidden is read from the page at this moment and handed on.
void SharedExpensesView::present(QWidget* content) {
  sheet_ = new kit::SheetHost(content, window());
  sheet_->sheetChromeForwarding(kit::hidesAmounts(this));
  connect(sheet_, &QDialog::finished, this, [this] { sheetClosed(); });
  sheet_->present();
}

// Clears every marker, whichever sheet was open. `sheet_` is left alone: it becomes null by itself
// once the host is destroyed, and until then the openers return early.
void SharedExpensesView::sheetClosed() {
  isAdding_ = false;
  isAddingPerson_ = false;
  open_.reset();
  editingGroup_.reset();
}

// Registers a function that makes the page on request. Without a store there is no page and it
// returns null; a null navigator is passed on, as the page accepts one.
void addSharingPlace(PlacePages& pages) {
  pages.add(Destination::shared, [](const PageObjects& objects) -> QWidget* {
    if (objects.store == nullptr) return nullptr;
    return new SharedExpensesView(*objects.store, objects.navigator);
  });
}

}  // namespace coffer
