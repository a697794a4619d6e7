/*
 * Builds the welcome's pages once, puts them all in one stacked widget, and from then on only
 * changes what they show. Clicks and typed text go to the WelcomeFlow, which answers with its
 * change signals; follow then reads the flow and picks the page, the texts and the enabled buttons
 * from it. The widgets therefore hold no decisions of their own. The pages must be built before
 * the first follow, because it touches widgets from several of them.
 */
#include "app/welcome/welcome_view.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QShortcut>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/currencies/currency_picker.h"
#include "app/kit/choice_menu.h"
#include "app/kit/design_tokens.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "app/kit/progress_bar.h"
#include "app/kit/sheet_host.h"
#include "app/kit/switch_style.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "app/model/coffer_store.h"
#include "app/model/display_labels.h"
#include "app/welcome/sync_server_form.h"
#include "core/support/app_language.h"

namespace coffer {

namespace {

using WelcomeStep = WelcomeFlow::Step;
using kit::ColorToken;
using Ramp = kit::TypeRamp::Step;

constexpr int kColumnSpacing = 24;
constexpr int kColumnPadding = 24;
constexpr int kMaximumWidth = 920;
// The least height of the root pages' buttons; a taller label can still make a button grow.
constexpr int kButtonMinimumHeight = 44;
constexpr int kButtonSpacing = 12;
constexpr int kTopSpace = 32;

// The page ground behind a root page, resolved at each paint.
class WelcomeGround final : public QWidget {
 public:
  explicit WelcomeGround(QWidget* parent = nullptr) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), kit::tokenColor(ColorToken::ground, kit::appearanceFor(this)));
  }
};

// Paints one symbol of the catalogue into a fixed square, with the colour looked up at each paint
// so that it follows a change of appearance.
class WelcomeSymbol final : public QWidget {
 public:
  WelcomeSymbol(std::string_view symbol, int side, QWidget* parent)
      : QWidget(parent), symbol_(symbol) {
    setFixedSize(side, side);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    kit::SymbolCatalog::paint(painter, symbol_, QRectF(rect()),
                              kit::tokenColor(ColorToken::inkSecondary, kit::appearanceFor(this)));
  }

 private:
  // A view, not a copy: the name passed in must outlive the widget, as a string literal does.
  std::string_view symbol_;
};

// The button is made without a parent and gets one when it is added to a page's layout. It fills
// the column's width and keeps its height.
kit::PillButton* welcomeButton(const char* key, kit::PillButton::Kind kind) {
  auto* button = new kit::PillButton(kit::interfaceText(key), kind);
  button->setMinimumHeight(kButtonMinimumHeight);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return button;
}

// The column of a root page: at most 920 wide with its padding, centred.
QVBoxLayout* welcomeRootColumn(QWidget* page) {
  auto* outer = new QHBoxLayout(page);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* column = new QWidget;
  column->setMaximumWidth(kMaximumWidth);
  // The column takes the width up to its maximum; the sides share the rest.
  outer->addStretch(1);
  // The large stretch against 1 on each side gives the column nearly all the width until its
  // maximum stops it. In a window 1200 wide it stays at 920 and about 140 is left on each side; at
  // 600 it takes almost everything.
  outer->addWidget(column, 1000);
  outer->addStretch(1);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(kColumnPadding, kColumnPadding, kColumnPadding, kColumnPadding);
  layout->setSpacing(kColumnSpacing);
  // At least 32 above; what the window has to spare is shared above and
  // below the page's texts and buttons, which stay together.
  layout->addItem(new QSpacerItem(0, kTopSpace, QSizePolicy::Minimum, QSizePolicy::Expanding));
  return layout;
}

// The buttons under the texts, closing the column.
QVBoxLayout* welcomeButtonStack(QVBoxLayout* column) {
  // The lower spacer matches the one welcomeRootColumn put on top, and the two together keep the
  // content in the middle. Anything added to the column after this call would fall below the
  // spacer, so the texts must go in first.
  auto* buttons = new QVBoxLayout;
  buttons->setSpacing(kButtonSpacing);
  column->addLayout(buttons);
  column->addItem(new QSpacerItem(0, kTopSpace, QSizePolicy::Minimum, QSizePolicy::Expanding));
  return buttons;
}

QString welcomeAccountTypeName(const BuiltInAccountType& type) {
  return QString::fromStdString(accountTypeTitle(type));
}

}  // namespace

// Hands the same sync and server pointers to the flow that decide which pages exist here, so the
// flow and the pages agree on what can be done. The starting currency is worked out once, from the
// system's locale.
WelcomeView::WelcomeView(CofferStore& store, SyncController* sync, SyncServerSetting* server,
                         std::weak_ptr<SpaceBook> spaces, UserDefaults* defaults,
                         RestoreSheetBuilder restoreSheet, QWidget* parent)
    : QWidget(parent),
      store_(store),
      flowOwner_(std::make_unique<WelcomeFlow>(store, sync, server, std::move(spaces), defaults,
                                               WelcomeFlow::startingCurrency(systemLocale()))),
      flow_(flowOwner_.get()),
      restoreSheet_(std::move(restoreSheet)) {
  setObjectName(QStringLiteral("welcome"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pages_ = new QStackedWidget(this);
  layout->addWidget(pages_);
  // The page makers fill the member pointers that follow uses, so they run before the signals are
  // connected and before follow is called.
  first_ = makeFirstPage();
  bringing_ = makeBringingPage();
  steps_[WelcomeStep::currency] = makeCurrencyStep();
  steps_[WelcomeStep::categories] = makeCategoriesStep();
  steps_[WelcomeStep::account] = makeAccountStep();
  // Without a server setting this step has no page. The flow was given the same null pointer and
  // so does not push the step, which keeps the lookup in follow valid.
  if (server != nullptr) steps_[WelcomeStep::server] = makeServerStep(*server);
  for (QWidget* page : {first_, bringing_}) pages_->addWidget(page);
  for (const auto& [step, page] : steps_) pages_->addWidget(page);
  // Values and path have separate signals, but both lead to the same full refresh.
  connect(flow_, &WelcomeFlow::changed, this, &WelcomeView::follow);
  connect(flow_, &WelcomeFlow::pathChanged, this, &WelcomeView::follow);
  // Brings the pages in line with the flow's first state, as no signal has been sent yet.
  follow();
}

// The two notes are settled here, once, from what the flow and the restore builder can do; follow
// later changes the buttons' enabled state but not these texts.
QWidget* WelcomeView::makeFirstPage() {
  auto* page = new WelcomeGround;
  page->setObjectName(QStringLiteral("welcomeFirst"));
  QVBoxLayout* column = welcomeRootColumn(page);
  auto* name = new kit::KitLabel(QStringLiteral("Tallyfern"), Ramp::display, ColorToken::ink);
  name->setHeading(true);
  column->addWidget(name);
  auto* intro = new kit::KitLabel(
      kit::interfaceText(
          "Your money, on this computer. Start with your own accounts, bring your data from "
          "your sync server or a copy from another computer, or look at an example first."),
      Ramp::body, ColorToken::inkSecondary);
  intro->setWordWrap(true);
  column->addWidget(intro);
  QVBoxLayout* buttons = welcomeButtonStack(column);
  start_ = welcomeButton("Start", kit::PillButton::Kind::ink);
  start_->setObjectName(QStringLiteral("WelcomeStart"));
  bring_ = welcomeButton("Bring your data from your sync server", kit::PillButton::Kind::glass);
  bring_->setObjectName(QStringLiteral("WelcomeICloud"));
  restore_ = welcomeButton("Restore a copy", kit::PillButton::Kind::glass);
  example_ = welcomeButton("See an example", kit::PillButton::Kind::plain);
  example_->setObjectName(QStringLiteral("WelcomeExample"));
  // A choice that cannot be made here says so under its button.
  auto note = [](const QString& text) {
    auto* label = new kit::KitLabel(text, Ramp::callout, ColorToken::inkSecondary);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter);
    // An empty note is hidden so that it leaves no gap between the buttons.
    label->setVisible(!text.isEmpty());
    return label;
  };
  bringNote_ = note(QString::fromStdString(flow_->bringUnavailableNote()));
  restoreNote_ =
      note(restoreSheet_ ? QString()
                         : kit::interfaceText("Restoring a copy made on another computer is "
                                              "not possible in this version yet. Start with "
                                              "your own accounts instead."));
  // The reason is also tied to the button itself, so that a screen reader gives it with the button
  // and not just as a separate text below.
  if (!flow_->canBringFromSync()) bring_->setAccessibleDescription(bringNote_->text());
  if (!restoreSheet_) restore_->setAccessibleDescription(restoreNote_->text());
  // The casts give the list one element type. Its order is the order on the page, which puts each
  // note directly under its button.
  for (QWidget* item : {static_cast<QWidget*>(start_), static_cast<QWidget*>(bring_),
                        static_cast<QWidget*>(bringNote_), static_cast<QWidget*>(restore_),
                        static_cast<QWidget*>(restoreNote_), static_cast<QWidget*>(example_)})
    buttons->addWidget(item);
  connect(start_, &QAbstractButton::clicked, flow_, &WelcomeFlow::start);
  connect(bring_, &QAbstractButton::clicked, flow_, &WelcomeFlow::bringFromSync);
  connect(restore_, &QAbstractButton::clicked, this, &WelcomeView::openRestore);
  connect(example_, &QAbstractButton::clicked, flow_, &WelcomeFlow::seeExample);
  return page;
}

// Holds the widgets for both states of bringing, running and stopped. Follow shows the indicator
// or the crossed-out symbol, never both, and fills the message, which starts out empty.
QWidget* WelcomeView::makeBringingPage() {
  auto* page = new WelcomeGround;
  page->setObjectName(QStringLiteral("welcomeBringing"));
  QVBoxLayout* column = welcomeRootColumn(page);
  auto* spinner =
      new kit::BusyIndicator(kit::interfaceText("Bringing your data from your sync server…"));
  spinner->setFixedWidth(kit::BusyIndicator::kMaximumWidth);
  progress_ = spinner;
  offline_ = new WelcomeSymbol("icloud.slash", 28, nullptr);
  column->addWidget(progress_);
  column->addWidget(offline_);
  auto* title = new kit::KitLabel(kit::interfaceText("Bringing your data from your sync server…"),
                                  Ramp::title2, ColorToken::ink);
  title->setHeading(true);
  title->setWordWrap(true);
  column->addWidget(title);
  message_ = new kit::KitLabel(QString(), Ramp::body, ColorToken::inkSecondary);
  message_->setWordWrap(true);
  column->addWidget(message_);
  QVBoxLayout* buttons = welcomeButtonStack(column);
  startHere_ = welcomeButton("Start here instead", kit::PillButton::Kind::glass);
  tryAgain_ = welcomeButton("Try again", kit::PillButton::Kind::glass);
  cancel_ = welcomeButton("Cancel", kit::PillButton::Kind::glass);
  for (kit::PillButton* button : {startHere_, tryAgain_, cancel_}) buttons->addWidget(button);
  connect(startHere_, &QAbstractButton::clicked, flow_, &WelcomeFlow::startHereInstead);
  // Trying again is the same action as the first choice, so it goes through the same checks and
  // may lead to the server step.
  connect(tryAgain_, &QAbstractButton::clicked, flow_, &WelcomeFlow::bringFromSync);
  connect(cancel_, &QAbstractButton::clicked, flow_, &WelcomeFlow::cancelBringing);
  return page;
}

// Puts a step's form under a bar with "Back", an optional second button, the title and the
// confirming button. The buttons come from the caller with their clicks already connected or
// handled elsewhere; the frame places them and adds the keys. It also records the back and confirm
// buttons by step, which follow and the accessors look up later.
QWidget* WelcomeView::stepFrame(WelcomeStep step, const char* titleKey, QWidget* form,
                                kit::PillButton* confirm, kit::PillButton* cancel) {
  auto* page = new WelcomeGround;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* bar = new QWidget;
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(16, 10, 16, 10);
  auto* back = new kit::PillButton(kit::interfaceText("Back"), kit::PillButton::Kind::glass);
  backs_[step] = back;
  connect(back, &QAbstractButton::clicked, flow_, &WelcomeFlow::back);
  row->addWidget(back);
  if (cancel != nullptr) row->addWidget(cancel);
  // A stretch on either side of the title shares the free width; the title sits exactly in the
  // middle only when the buttons left and right are equally wide.
  row->addStretch(1);
  auto* title = new kit::KitLabel(kit::interfaceText(titleKey), Ramp::bodyStrong, ColorToken::ink);
  title->setHeading(true);
  row->addWidget(title);
  row->addStretch(1);
  row->addWidget(confirm);
  confirms_[step] = confirm;
  column->addWidget(bar);
  // The form in the root pages' column: at most 920 wide with its side
  // padding, centred.
  auto* formLine = new QHBoxLayout;
  formLine->setContentsMargins(0, 0, 0, 0);
  // The side padding lies outside the form here, so it is taken off the maximum: 920 less twice 24
  // leaves 872, the same text width as on the root pages.
  form->setMaximumWidth(kMaximumWidth - 2 * kColumnPadding);
  formLine->addSpacing(kColumnPadding);
  formLine->addStretch(1);
  formLine->addWidget(form, 1000);
  formLine->addStretch(1);
  formLine->addSpacing(kColumnPadding);
  column->addLayout(formLine, 1);
  // Return confirms the step and Escape goes back, from anywhere in it.
  for (const auto& binding :
       {std::pair{Qt::Key_Return, confirm}, {Qt::Key_Enter, confirm}, {Qt::Key_Escape, back}}) {
    // Return and Enter are separate keys in Qt, the second being the one on the number pad, so
    // both are bound to the confirming button.
    auto* const button = binding.second;
    auto* shortcut = new QShortcut(QKeySequence(binding.first), page);
    // The shortcut works while the focus is on the page or on a widget inside it, so the steps'
    // equal keys do not compete with one another.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, button, [button] {
      // The key obeys the same limits as the mouse: with a blank account name, for example,
      // "Start" is disabled and Return does nothing.
      if (button->isEnabled() && button->isVisible()) button->click();
    });
  }
  return page;
}

QWidget* WelcomeView::makeCurrencyStep() {
  auto* form = new kit::Form;
  kit::FormSection* section = form->addSection(
      QString(),
      kit::interfaceText("The one your accounts add up in. You can change it later in Settings."));
  // The row keeps no currency of its own: it reads and writes the flow through the binding, and
  // follow refreshes it after a change.
  currencyRow_ = new CurrencyPickerRow(
      "Currency", true,
      kit::Binding<std::string>{[this] { return flow_->currency(); },
                                [this](std::string code) { flow_->setCurrency(std::move(code)); }},
      store_);
  // The padding of the step's other rows.
  currencyRow_->setContentsMargins(20, 8, 20, 8);
  section->addRow(currencyRow_);
  kit::formChrome(form);
  auto* next = new kit::PillButton(kit::interfaceText("Next"), kit::PillButton::Kind::ink);
  connect(next, &QAbstractButton::clicked, flow_, &WelcomeFlow::next);
  return stepFrame(WelcomeStep::currency, "Your currency", form, next, nullptr);
}

// Makes one row for each starter category, in the order of the list, with its symbol and a
// checkbox that writes straight to the flow's kept set.
QWidget* WelcomeView::makeCategoriesStep() {
  auto* form = new kit::Form;
  kit::FormSection* section = form->addSection(
      QString(), kit::interfaceText(
                     "Keep the ones that fit. You can rename, add or remove categories whenever "
                     "you like."));
  for (StarterCategory starter : allStarterCategories()) {
    auto* toggle = new kit::TallyfernCheckbox(kit::interfaceText(starterTitleKey(starter)));
    toggle->setCheckable(true);
    // Set before the signal is connected, so that filling in the first state is not taken for a
    // choice by the user.
    toggle->setChecked(flow_->kept().contains(starter));
    toggle->setAccessibleName(toggle->label());
    connect(toggle, &QAbstractButton::toggled, flow_,
            [this, starter](bool on) { flow_->setKept(starter, on); });
    // Kept by category so that categoryToggle can find the checkbox again.
    toggles_[starter] = toggle;
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(20, 8, 20, 8);
    line->setSpacing(10);
    line->addWidget(new WelcomeSymbol(symbolName(starter), 18, row));
    line->addWidget(toggle, 1);
    section->addRow(row);
  }
  kit::formChrome(form);
  auto* next = new kit::PillButton(kit::interfaceText("Next"), kit::PillButton::Kind::ink);
  connect(next, &QAbstractButton::clicked, flow_, &WelcomeFlow::next);
  return stepFrame(WelcomeStep::categories, "Categories", form, next, nullptr);
}

QWidget* WelcomeView::makeAccountStep() {
  auto* form = new kit::Form;
  kit::FormSection* section = form->addSection(kit::interfaceText("Your first account"), QString());
  // The section is made with an empty footer because the sentence names the currency, which can
  // still change on an earlier step; follow writes it.
  footer_ = section->footer();
  auto labelled = [section](const char* key, QWidget* field) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(20, 8, 20, 8);
    line->addWidget(new kit::KitLabel(kit::interfaceText(key), Ramp::body, ColorToken::ink, row));
    line->addWidget(field, 1);
    section->addRow(row);
  };
  name_ = new QLineEdit;
  name_->setAccessibleName(kit::interfaceText("Name"));
  name_->setText(QString::fromStdString(flow_->accountName()));
  // textEdited reports typing but not setText, so a name put in by code would not reach the flow
  // through this connection.
  connect(name_, &QLineEdit::textEdited, flow_,
          [this](const QString& value) { flow_->setAccountName(value.toStdString()); });
  labelled("Name", name_);
  type_ = kit::menuPicker<BuiltInAccountType>(
      kit::interfaceText("Type"),
      kit::Binding<BuiltInAccountType>{
          [this] { return flow_->accountType(); },
          [this](BuiltInAccountType type) { flow_->setAccountType(type); }},
      WelcomeFlow::accountTypes(), welcomeAccountTypeName);
  auto* typeRow = new QWidget;
  auto* typeLine = new QHBoxLayout(typeRow);
  typeLine->setContentsMargins(20, 8, 20, 8);
  typeLine->addWidget(new kit::ChoiceMenu(kit::interfaceText("Type"), type_, true, typeRow));
  section->addRow(typeRow);
  balance_ = new kit::NumberTextField;
  balance_->setAccessibleName(kit::interfaceText("Balance today"));
  // textChanged, unlike textEdited, also reports text that is set by code, so the flow's balance
  // matches the field however it was filled. The text is passed on as typed and parsed in finish.
  connect(balance_, &QLineEdit::textChanged, flow_,
          [this](const QString& value) { flow_->setOpeningText(value.toStdString()); });
  labelled("Balance today", balance_);
  kit::formChrome(form);
  auto* start = new kit::PillButton(kit::interfaceText("Start"), kit::PillButton::Kind::ink);
  start->setObjectName(QStringLiteral("WelcomeFinish"));
  // The future is not needed here: the flow tells of progress through its change signal, which
  // disables both buttons while it works.
  connect(start, &QAbstractButton::clicked, flow_, [this] { flow_->finish(true); });
  skip_ = new kit::PillButton(kit::interfaceText("Skip"), kit::PillButton::Kind::glass);
  // Skipping starts the ledger with the currency and categories alone; the name and balance typed
  // so far are not used.
  connect(skip_, &QAbstractButton::clicked, flow_, [this] { flow_->finish(false); });
  return stepFrame(WelcomeStep::account, "First account", form, start, skip_);
}

// The rows are built first, since they make the check button that then serves as the step's
// confirming button in the bar. A saved server is reported to the flow, which closes this step and
// goes on to bring the data.
QWidget* WelcomeView::makeServerStep(SyncServerSetting& server) {
  auto* form = new kit::Form;
  kit::FormSection* section = form->addSection(
      QString(), kit::interfaceText("Tallyfern checks the server before it keeps it, then brings "
                                    "the spaces your other computers sync there."));
  serverForm_ = new SyncServerFormRows(*section, server, this);
  connect(serverForm_, &SyncServerFormRows::saved, flow_, &WelcomeFlow::serverSaved);
  kit::formChrome(form);
  QWidget* page =
      stepFrame(WelcomeStep::server, "Your sync server", form, serverForm_->checkButton(), nullptr);
  // Its button went to the bar: the rows lay themselves out again without it.
  serverForm_->setVisible(true);
  return page;
}

QWidget* WelcomeView::currentPage() const { return pages_->currentWidget(); }

// The server step is present only when the view was given a server setting; ask for its page or
// buttons only then.
QWidget* WelcomeView::stepPage(WelcomeStep step) const { return steps_.at(step); }

kit::TallyfernCheckbox* WelcomeView::categoryToggle(StarterCategory starter) const {
  return toggles_.at(starter);
}

kit::PillButton* WelcomeView::confirmButton(WelcomeStep step) const { return confirms_.at(step); }

kit::PillButton* WelcomeView::backButton(WelcomeStep step) const { return backs_.at(step); }

// Recomputes everything shown from the flow and keeps no memory of what changed, so it can be
// called at any time and any number of times after the pages are built.
void WelcomeView::follow() {
  const WelcomeFlow& flow = *flow_;
  QWidget* shown = nullptr;
  // The last step of the path covers the root pages; with an empty path the flow names the root
  // page itself.
  if (!flow.path().empty()) {
    shown = steps_.at(flow.path().back());
  } else {
    shown = flow.rootPage() == WelcomeFlow::RootPage::first ? first_ : bringing_;
  }
  // Runs on a real change of page only. Typing a name also leads here, through the flow's change
  // signal, and selecting the field's text again after each letter would make the next letter
  // replace the one before.
  if (pages_->currentWidget() != shown) {
    pages_->setCurrentWidget(shown);
    // The account's name is what is typed first on its step; typing
    // replaces the suggested one.
    if (shown == steps_.at(WelcomeStep::account)) {
      name_->setFocus(Qt::OtherFocusReason);
      name_->selectAll();
    }
  }
  // One state drives the whole bringing page: with sync on, the indicator and perhaps "Start here
  // instead"; with sync off, the symbol and "Try again".
  const bool on = flow.isSyncOn();
  progress_->setVisible(on);
  offline_->setVisible(!on);
  // Updated even while another page is in front, so the text is right as soon as the bringing page
  // appears.
  message_->setText(QString::fromStdString(flow.bringingMessage()));
  startHere_->setVisible(on && flow.offersStartHere());
  tryAgain_->setVisible(!on);
  footer_->setText(QString::fromStdString(flow.accountFooter()));
  footer_->setVisible(true);
  // Until the ledger is ready only the steps can be gone through.
  const bool ready = flow.isLedgerReady();
  // Two conditions must hold: the ledger has loaded, which may come later, and the choice is
  // possible here at all.
  bring_->setEnabled(ready && flow.canBringFromSync());
  restore_->setEnabled(ready && static_cast<bool>(restoreSheet_));
  example_->setEnabled(ready);
  // The flow's rule covers work in progress, the ledger and a blank name. "Skip" leaves the name
  // out, since it makes no account.
  confirms_.at(WelcomeStep::account)->setEnabled(flow.canFinishWithAccount());
  skip_->setEnabled(!flow.isWorking() && ready);
  currencyRow_->refresh();
}

// Asks the builder for new content each time; a missing builder or null content ends the call
// before the flow is told anything.
void WelcomeView::openRestore() {
  if (!restoreSheet_) return;
  QWidget* content = restoreSheet_();
  if (content == nullptr) return;
  // Marked before the sheet appears and taken back when the dialog finishes, whether it was
  // accepted or dismissed.
  flow_->setRestoring(true);
  auto* sheet = new kit::SheetHost(content, window());
  connect(sheet, &QDialog::finished, flow_, [this] { flow_->setRestoring(false); });
  sheet->sheetChrome();
  sheet->present();
}

}  // namespace coffer
