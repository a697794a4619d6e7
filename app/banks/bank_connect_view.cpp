/*
 * Runs the sheet that connects a bank or renews its access. A chosen bank goes from authorize() to
 * the browser, with a stop for activation if the bank needs one; the answer comes back through
 * checkAnswer() or as a pasted code, and finish() turns it into a connection. Each step on a bank
 * sets working_ while it waits, which keeps a second step from starting, and waiting_ holds the
 * request an answer must match. refresh() sets the widgets from these fields, so it has to follow
 * a change to them.
 */
#include "app/banks/bank_connect_view.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QShowEvent>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "app/banks/bank_link_form.h"
#include "app/kit/browser_opening.h"
#include "app/kit/choice_menu.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/progress_bar.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "app/model/bank_returns.h"
#include "app/model/coffer_store.h"
#include "app/support/late_answer.h"
#include "core/support/unicode_text.h"

namespace coffer {

namespace {

using Ramp = kit::TypeRamp::Step;

constexpr int kListRows = 6;
constexpr const char* kNotForThisRequest = "That answer was not for this request. Try again.";
constexpr const char* kNoAccess = "The bank did not give access. Try again.";
constexpr const char* kNotActivated =
    "{bank} has not activated it yet. Authorize it on its page first.";

// The row takes over the layout and its widgets, so the parentWidget() of a control is its row;
// refresh() relies on that to hide a whole row.
QWidget* connectRow(QLayout* layout) {
  auto* row = new QWidget;
  row->setLayout(layout);
  layout->setContentsMargins(12, 8, 12, 8);
  return row;
}

QWidget* connectRow(QWidget* content) {
  auto* column = new QVBoxLayout;
  column->addWidget(content);
  return connectRow(column);
}

kit::KitLabel* connectText(const QString& text, kit::ColorToken token = kit::ColorToken::ink) {
  auto* label = new kit::KitLabel(text, Ramp::body, token);
  label->setWordWrap(true);
  return label;
}

kit::PillButton* connectButton(const QString& text, kit::PillButton::Kind kind) {
  auto* pressed = new kit::PillButton(text, kind);
  pressed->setAccessibleName(text);
  return pressed;
}

QLineEdit* connectField(const QString& title) {
  auto* field = new QLineEdit;
  field->setPlaceholderText(title);
  field->setAccessibleName(title);
  field->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
  return field;
}

// Whitespace at either end goes, line breaks stay.
bool blankCode(const QString& text) {
  // An empty text or one of only spaces is blank, which keeps the Continue button off. A line
  // break counts as content, so a lone one gives false.
  for (QChar c : text) {
    const bool lineBreak = c == u'\n' || c == u'\r' || c == u'\u2028' || c == u'\u2029' ||
                           c == u'\u0085' || c == u'\v' || c == u'\f';
    if (!c.isSpace() || lineBreak) return false;
  }
  return true;
}

}  // namespace

// ---- The bank list ----

void BankListModel::setBanks(std::vector<BankAPI::Institution> banks) {
  // A full reset makes the view drop its selection and current row, so refresh() calls this only
  // when the banks differ.
  beginResetModel();
  banks_ = std::move(banks);
  endResetModel();
}

void BankListModel::setWorking(std::optional<std::string> name) {
  if (working_ == name) return;
  working_ = std::move(name);
  // A name being set disables all rows, so every row is announced as changed, not just the named
  // one. An empty list is skipped because rowCount() - 1 would be -1, which is no row.
  if (!banks_.empty()) emit dataChanged(index(0), index(rowCount() - 1), {kWorkingRole});
}

int BankListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(banks_.size());
}

QVariant BankListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const BankAPI::Institution& bank = banks_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
      return QString::fromStdString(bank.name);
    case kWorkingRole:
      return working_ == bank.name;
    default:
      return {};
  }
}

Qt::ItemFlags BankListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // Without ItemIsEnabled no row can be chosen while a step runs, and the delegate draws the names
  // at half strength.
  if (working_) return Qt::ItemNeverHasChildren;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void BankRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
  const kit::KitAppearance look = kit::appearanceFor(option.widget);
  // The view shares this painter between rows, so the font, pen and hint are put back at the end.
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(option.rect).adjusted(12, 0, -12, 0);
  if (option.state & (QStyle::State_Selected | QStyle::State_MouseOver)) {
    QColor fill = kit::tokenColor(kit::ColorToken::ink, look);
    fill.setAlphaF(0.06);
    painter->fillRect(option.rect, fill);
  }
  const bool working = index.data(BankListModel::kWorkingRole).toBool();
  const bool enabled = index.flags().testFlag(Qt::ItemIsEnabled);
  const QFont font = kit::TypeRamp::font(Ramp::body);
  painter->setFont(font);
  QColor pen = kit::tokenColor(kit::ColorToken::ink, look);
  if (!enabled) pen.setAlphaF(0.5);
  painter->setPen(pen);
  const QFontMetricsF metrics(font);
  // Room for the mark is taken from the name first, so a long name is elided before it. With a box
  // 300 wide and a mark 12 wide, the name gets 300 - 20 = 280.
  const double markWidth = working ? metrics.horizontalAdvance(QStringLiteral("…")) + 8 : 0;
  const QRectF name = box.adjusted(0, 0, -markWidth, 0);
  painter->drawText(name, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    metrics.elidedText(index.data().toString(), Qt::ElideRight, name.width()));
  if (working) {
    painter->setPen(kit::tokenColor(kit::ColorToken::inkSecondary, look));
    painter->drawText(box, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("…"));
  }
  painter->restore();
}

QSize BankRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  // The height is constant, as the list's uniform item sizes and its fixed height of six rows both
  // need.
  return {option.rect.width(), kRowHeight};
}

// ---- The sheet ----

BankConnectView::BankConnectView(CofferStore& store, std::optional<BankConnection> renewing,
                                 QWidget* parent)
    : QWidget(parent),
      store_(store),
      renewing_(std::move(renewing)),
      country_(defaultBankCountry()) {
  // One sheet serves both uses. When renewing, the country menu, the search field and the list are
  // never made, so code that touches them must first test renewing_ or the pointer. The
  // activation, code and failure sections exist either way, and refresh() decides whether they
  // show.
  auto* root = new QWidget;
  column_ = new QVBoxLayout(root);
  column_->setContentsMargins(0, 0, 0, 0);
  stack_ = new kit::SheetStack(root, this);
  stack_->setTitle(kit::interfaceText(renewing_ ? "Authorize again" : "Connect a bank"));
  close_ = connectButton(kit::interfaceText("Close"), kit::PillButton::Kind::glass);
  close_->setShortcut(QKeySequence::Cancel);
  stack_->addToolbarItem(close_, kit::ToolbarPlacement::cancellation);
  connect(close_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });

  form_ = new kit::Form;
  if (!renewing_) {
    chooseSection_ = form_->addSection();
    // The menu reads country_ and writes through setCountry(), so a new choice also loads that
    // country's banks.
    countryMenu_ = kit::choiceMenu<std::string>(
        "Country",
        kit::Binding<std::string>{[this] { return country_; },
                                  [this](std::string code) { setCountry(code); }},
        bankCountries(), [](const std::string& code) { return bankCountryName(code); }, {}, true);
    chooseSection_->addRow(connectRow(countryMenu_));
    search_ = connectField(kit::interfaceText("Search your bank"));
    chooseSection_->addRow(connectRow(search_));
    connect(search_, &QLineEdit::textChanged, this, [this] { refresh(); });

    listSection_ = form_->addSection(
        {}, kit::interfaceText("Your bank’s page opens in your browser, in your usual session, to "
                               "authorize reading your accounts. Then you come back here."));
    listSpinner_ = new kit::BusyIndicator(kit::interfaceText("Search your bank"));
    listSection_->addRow(connectRow(listSpinner_));
    noBank_ = connectText(kit::interfaceText("No bank by that name in this country."),
                          kit::ColorToken::inkSecondary);
    listSection_->addRow(connectRow(noBank_));
    model_ = new BankListModel(this);
    list_ = new QListView;
    list_->setModel(model_);
    list_->setItemDelegate(new BankRowDelegate(list_));
    list_->setUniformItemSizes(true);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setMouseTracking(true);
    list_->setAccessibleName(kit::interfaceText("Banks"));
    list_->setFixedHeight(BankRowDelegate::kRowHeight * kListRows);
    list_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    list_->viewport()->setAutoFillBackground(false);
    listSection_->addRow(list_);
    // activated comes from the keyboard, and from the mouse too in styles that activate on a
    // single click; in the others a click arrives only through the clicked signal below.
    // authorize() takes its own copy of the bank, which matters because refresh() may replace the
    // model's list.
    connect(list_, &QListView::activated, this, [this](const QModelIndex& index) {
      if (working_ || !index.isValid()) return;
      authorize(model_->banks()[static_cast<std::size_t>(index.row())], false);
    });
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
      if (working_ || !index.isValid()) return;
      // Where a single click already activates, the handler above deals with it, so this one steps
      // aside and the click is not handled twice.
      if (list_->style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick)) return;
      authorize(model_->banks()[static_cast<std::size_t>(index.row())], false);
    });
  } else {
    renewSection_ = form_->addSection();
    renewSection_->addRow(connectRow(connectText(kit::interfaceText(
        "Your bank will ask you to authorize Tallyfern again, for up to 180 days. Accounts, links "
        "and transactions stay as they are."))));
    renew_ = connectButton(kit::interfaceText("Authorize {bank}", {{"bank", renewing_->bankName}}),
                           kit::PillButton::Kind::ink);
    renewSection_->addRow(connectRow(renew_));
    connect(renew_, &QAbstractButton::clicked, this, [this] { authorizeAgain(); });
  }

  activationSection_ = form_->addSection(
      kit::interfaceText("1 of 2: activate"),
      kit::interfaceText(
          "Your bank’s page opens in the browser. When it says it is done, come back here."));
  activationText_ = connectText(QString());
  activationSection_->addRow(connectRow(activationText_));
  activate_ = connectButton(QString(), kit::PillButton::Kind::glass);
  activationSection_->addRow(connectRow(activate_));
  activated_ =
      connectButton(kit::interfaceText("I have authorized it"), kit::PillButton::Kind::glass);
  activationSection_->addRow(connectRow(activated_));
  connect(activate_, &QAbstractButton::clicked, this, [this] {
    if (activating_) openActivationPage(*activating_);
  });
  connect(activated_, &QAbstractButton::clicked, this, [this] {
    if (activating_) checkActivation(*activating_, false);
  });

  codeSection_ = form_->addSection(
      kit::interfaceText("Did it not bring you back?"),
      kit::interfaceText(
          "Copy the code the Tallyfern page shows after authorizing, and paste it here."));
  code_ = connectField(kit::interfaceText("Code"));
  codeSection_->addRow(connectRow(code_));
  continue_ = connectButton(kit::interfaceText("Continue"), kit::PillButton::Kind::ink);
  codeSection_->addRow(connectRow(continue_));
  connect(code_, &QLineEdit::textChanged, this, [this] { refresh(); });
  // Return gets here without the button, so the button's state is tested to hold the same rule.
  connect(code_, &QLineEdit::returnPressed, this, [this] {
    if (continue_->isEnabled()) finish(code_->text().toStdString());
  });
  connect(continue_, &QAbstractButton::clicked, this,
          [this] { finish(code_->text().toStdString()); });

  failureSection_ = form_->addSection();
  failureText_ = connectText(QString(), kit::ColorToken::negative);
  failureSection_->addRow(connectRow(failureText_));
  kit::formChrome(form_);
  column_->addWidget(form_);

  kit::setSheetSize(this, kit::SheetSize::managing);
  kit::sheetFrame(this, kMinimumWidth, kMinimumHeight);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);

  // BankReturns is one shared instance, so this sheet can hear answers it did not ask for;
  // checkAnswer() sorts them out.
  connect(&BankReturns::instance(), &BankReturns::returned, this,
          [this](const QUrl& answer) { checkAnswer(answer); });
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
          [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) applicationBecameActive();
          });
  refresh();
}

BankConnectView::~BankConnectView() = default;

void BankConnectView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shown_) return;
  shown_ = true;
  loadBanks();
}

// Closing the sheet leaves the bank list unread; steps under way go on.
void BankConnectView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Raising the counter makes a read under way outdated, so its answer is dropped. Hiding by the
  // window system, as when minimised, is spontaneous and leaves the read alone.
  if (!event->spontaneous()) ++loads_;
}

void BankConnectView::setCountry(const std::string& code) {
  if (code == country_) return;
  country_ = code;
  if (countryMenu_ != nullptr) countryMenu_->picker()->refresh();
  // Before the first show only the code is stored, and showEvent() reads the list for it.
  if (shown_) loadBanks();
}

void BankConnectView::loadBanks() {
  if (renewing_) return;
  // Each read carries its number. If the country changes during read 1, read 2 starts and loads_
  // is 2; the late answer of read 1 is then ignored, so it cannot put the former country's banks
  // in the list.
  const int load = ++loads_;
  banks_.reset();
  search_index_ = BankSearch();
  refresh();
  deliverTo(this, store_.banks().bankInstitutions(country_),
            [this, load](std::optional<std::vector<BankAPI::Institution>> banks) {
              if (load != loads_) return;
              banks_ = banks;
              search_index_ = BankSearch(banks.value_or(std::vector<BankAPI::Institution>()));
              refresh();
            });
}

QString BankConnectView::query() const { return search_ != nullptr ? search_->text() : QString(); }

std::vector<BankAPI::Institution> BankConnectView::filteredBanks() const {
  if (!banks_) return {};
  return search_index_.matching(query().toStdString());
}

// A fresh random value for each request, sent along with it and expected back in the answer, where
// checkAnswer() compares the two.
std::string BankConnectView::newState() { return "app." + Uuid::random().uuidString(); }

// Only stores the translated text; the caller must run refresh() to show it. The bank name fills
// {bank} in messages that have it.
void BankConnectView::setFailure(const char* key, const std::string& bank) {
  failure_ = QString::fromStdString(localizedInAppLanguage(key, {{"bank", bank}}));
}

void BankConnectView::openInBrowser(const QUrl& page) { kit::openInBrowser(page, window()); }

// Takes a bank to its authorization page. It returns at once while another step runs, so a caller
// that has set working_ must reset it first. The activation check is skipped for a renewal and
// when activationChecked says it has just been made.
QFuture<void> BankConnectView::authorize(BankAPI::Institution bank, bool activationChecked) {
  if (working_) return QtFuture::makeReadyFuture();
  working_ = bank.name;
  failure_.reset();
  refresh();
  // start may run only after the activation check has answered, so it holds the sheet through a
  // QPointer and keeps its own copy of the bank.
  QPointer<BankConnectView> self(this);
  auto start = [self, bank]() -> QFuture<void> {
    if (self.isNull()) return QtFuture::makeReadyFuture();
    const std::string state = newState();
    return deliverTo(self.data(), self->store_.banks().bankAuthorizationURL(bank, state),
                     [self, bank, state](std::optional<QUrl> page) {
                       if (!page) {
                         self->working_.reset();
                         self->refresh();
                         return;
                       }
                       // The request is recorded before the page opens, so an answer finds
                       // something to match. A new request replaces the old one, whose state is
                       // then no longer accepted.
                       self->waiting_ = Waiting{bank.name, bank.country, state};
                       self->openInBrowser(*page);
                       // The browser tells nothing of its session: the answer
                       // comes back, or the user pastes the code.
                       self->working_.reset();
                       self->refresh();
                     });
  };
  if (renewing_ || activationChecked) return start();
  return deliverTo(this, store_.banks().bankNeedsActivation(bank.name, bank.country),
                   [this, bank, start](std::optional<bool> needs) -> QFuture<void> {
                     // A check with no result counts as no activation needed and goes on to the
                     // bank's page.
                     if (needs.value_or(false)) {
                       activating_ = bank;
                       working_.reset();
                       refresh();
                       return QtFuture::makeReadyFuture();
                     }
                     return start();
                   });
}

QFuture<void> BankConnectView::authorizeAgain() {
  if (!renewing_ || working_) return QtFuture::makeReadyFuture();
  const std::string name = renewing_->bankName;
  const std::string country = renewing_->country;
  working_ = name;
  refresh();
  // The bank's own limit on how long access lasts holds for a renewal too.
  return deliverTo(this, store_.banks().bankInstitutions(country),
                   [this, name, country](
                       std::optional<std::vector<BankAPI::Institution>> banks) -> QFuture<void> {
                     // Must come before authorize(), which does nothing while working_ is set.
                     working_.reset();
                     if (!banks) {
                       refresh();
                       return QtFuture::makeReadyFuture();
                     }
                     // The name and country stay those of the existing connection; only the access
                     // limit is taken from the list. An exact name wins, and the folded comparison
                     // is tried only when there is none. With no match at all, the bank goes on
                     // with the limit it was built with here.
                     BankAPI::Institution bank{name, country, {}, {}, {}, {}};
                     auto same = std::find_if(banks->begin(), banks->end(),
                                              [&](const auto& b) { return b.name == name; });
                     if (same == banks->end()) {
                       same = std::find_if(banks->begin(), banks->end(), [&](const auto& b) {
                         return text::folded(b.name) == text::folded(name);
                       });
                     }
                     if (same != banks->end()) {
                       bank.maximumConsentValidity = same->maximumConsentValidity;
                     }
                     return authorize(bank, false);
                   });
}

// Handles the address the browser hands back. It counts only while a request is waiting, no step
// runs and the sheet has not moved on to linking; otherwise it is ignored without a message.
QFuture<void> BankConnectView::checkAnswer(const QUrl& answer) {
  if (!waiting_ || working_ || step_ != Step::choosing) return QtFuture::makeReadyFuture();
  const QUrlQuery items(answer.isValid() ? answer.query(QUrl::FullyEncoded) : QString());
  const auto all = items.queryItems(QUrl::FullyDecoded);
  auto first = [&all](const QString& name) -> std::optional<QString> {
    for (const auto& [key, value] : all) {
      if (key == name) return value;
    }
    return std::nullopt;
  };
  const std::optional<QString> state = first(QStringLiteral("state"));
  // The state is compared before the error and the code are read, so an answer to an earlier
  // request can neither report a refusal nor be exchanged. With app.1 waiting, state=app.2 only
  // shows the message, and waiting_ stays for the right answer.
  if (!state || state->isEmpty() || state->toStdString() != waiting_->state) {
    setFailure(kNotForThisRequest);
    refresh();
    return QtFuture::makeReadyFuture();
  }
  if (first(QStringLiteral("error"))) {
    setFailure(kNoAccess);
    refresh();
    return QtFuture::makeReadyFuture();
  }
  const std::optional<QString> code = first(QStringLiteral("code"));
  if (code && !code->isEmpty()) return finish(code->toStdString());
  return QtFuture::makeReadyFuture();
}

// Asks again whether the bank still needs activation, either from the button or on return to the
// application. quiet leaves out the message when it does, for a check the user did not ask for.
QFuture<void> BankConnectView::checkActivation(BankAPI::Institution bank, bool quiet) {
  if (working_) return QtFuture::makeReadyFuture();
  working_ = bank.name;
  refresh();
  return deliverTo(this, store_.banks().bankNeedsActivation(bank.name, bank.country),
                   [this, bank, quiet](std::optional<bool> needs) -> QFuture<void> {
                     working_.reset();
                     // No result changes nothing: the activation section stays, and the check can
                     // be repeated.
                     if (!needs) {
                       refresh();
                       return QtFuture::makeReadyFuture();
                     }
                     if (!*needs) {
                       // The bank is active, so its section goes; passing true below saves
                       // authorize() from asking the same question again.
                       activating_.reset();
                       failure_.reset();
                       return authorize(bank, true);
                     }
                     if (!quiet) setFailure(kNotActivated, bank.name);
                     refresh();
                     return QtFuture::makeReadyFuture();
                   });
}

QFuture<void> BankConnectView::openActivationPage(BankAPI::Institution bank) {
  if (working_) return QtFuture::makeReadyFuture();
  working_ = bank.name;
  refresh();
  return deliverTo(this, store_.banks().bankActivationURL(bank.name, bank.country),
                   [this](std::optional<QUrl> page) {
                     // activating_ stays set after the page opens, so the button and the return to
                     // the application can both check on it.
                     if (page) openInBrowser(*page);
                     working_.reset();
                     refresh();
                   });
}

// Exchanges a code for a connection, whether it came in the answer or was pasted. It needs
// waiting_, as the code is sent with the bank and country of that request.
QFuture<void> BankConnectView::finish(const std::string& code) {
  if (!waiting_ || working_) return QtFuture::makeReadyFuture();
  const Waiting waited = *waiting_;
  working_ = waited.bank;
  refresh();
  const std::string trimmedCode(text::trimmed(code));
  // The id tells connectBank() which connection is being renewed; it stays empty for a new one.
  std::optional<Uuid> renewal;
  if (renewing_) renewal = renewing_->id;
  return deliverTo(this,
                   store_.banks().connectBank(trimmedCode, waited.bank, waited.country, renewal),
                   [this](std::optional<BankConnection> connection) {
                     if (!connection) {
                       // waiting_ is kept, so another code can be tried for the same request.
                       working_.reset();
                       refresh();
                       return;
                     }
                     waiting_.reset();
                     working_.reset();
                     if (renewing_) {
                       refresh();
                       kit::dismissSheet(this);
                       return;
                     }
                     // From here on refresh() returns at once and later answers from the browser
                     // are ignored, as both paths test step_.
                     step_ = Step::linking;
                     QPointer<BankConnectView> self(this);
                     linkForm_ = new BankLinkForm(store_, *connection, true, [self] {
                       if (!self.isNull()) kit::dismissSheet(self.data());
                     });
                     column_->removeWidget(form_);
                     form_->hide();
                     column_->addWidget(linkForm_);
                     refresh();
                   });
}

void BankConnectView::applicationBecameActive() {
  // On return from the browser this spares the user the button: if the bank is active by now,
  // authorization goes on by itself.
  if (activating_ && !working_ && step_ == Step::choosing) checkActivation(*activating_, true);
}

void BankConnectView::refresh() {
  if (step_ == Step::linking) return;
  const bool idle = !working_.has_value();
  if (!renewing_) {
    const std::vector<BankAPI::Institution> shown = filteredBanks();
    // The rows holding them go too, so no empty row is left.
    listSpinner_->parentWidget()->setVisible(!banks_);
    noBank_->parentWidget()->setVisible(banks_ && shown.empty());
    list_->setVisible(banks_ && !shown.empty());
    if (model_->banks() != shown) model_->setBanks(shown);
    model_->setWorking(working_);
    list_->setEnabled(idle);
  } else {
    renew_->setEnabled(idle);
  }
  activationSection_->setVisible(activating_.has_value());
  if (activating_) {
    activationText_->setText(kit::interfaceText(
        "The first time, {bank} asks you to authorize twice: once to activate your application, "
        "once to let Tallyfern read your accounts.",
        {{"bank", activating_->name}}));
    activate_->setText(kit::interfaceText("Activate {bank}", {{"bank", activating_->name}}) +
                       QStringLiteral(" ↗"));
    activate_->setAccessibleName(activate_->text());
  }
  activate_->setEnabled(idle);
  activated_->setEnabled(idle);
  codeSection_->setVisible(waiting_.has_value());
  continue_->setEnabled(idle && !blankCode(code_->text()));
  failureSection_->setVisible(failure_.has_value());
  failureText_->setText(failure_.value_or(QString()));
}

kit::SheetHost* presentBankConnect(QWidget* presenter, CofferStore& store,
                                   std::optional<BankConnection> renewing) {
  auto* sheet = new BankConnectView(store, std::move(renewing));
  auto* host = new kit::SheetHost(sheet, presenter != nullptr ? presenter->window() : nullptr);
  host->sheetChrome();
  host->present();
  return host;
}

}  // namespace coffer
