/*
 * Shows the documents of all transactions on one searchable page, in two lists, or a state card in
 * their place. A new store revision starts a read while the page is visible; the answer replaces
 * documents_, sets state_ and calls refresh(), which chooses between card and lists. Typing in the
 * search field does not read again: it only splits the held documents anew. The lists report
 * attachment ids, which are looked up in documents_ when a file is opened or edited. Edits go to
 * the store, and the page changes when a later read answers.
 */
#include "app/documents/documents_view.h"

#include <QDesktopServices>
#include <QLineEdit>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "app/documents/document_details_sheet.h"
#include "app/documents/document_rows.h"
#include "app/kit/card.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/place_page.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/navigation/place_pages.h"
#include "app/support/late_answer.h"

namespace coffer {

using kit::ColorToken;
using kit::KitLabel;
using DocumentStep = kit::TypeRamp::Step;

namespace {

QVBoxLayout* documentsColumn(QWidget* content, int spacing) {
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  return layout;
}

// A section: its label over a card holding the list.
QWidget* documentListSection(const char* titleKey, DocumentList* list) {
  auto* section = new QWidget;
  QVBoxLayout* layout = documentsColumn(section, 12);
  layout->addWidget(new kit::SectionLabel(kit::interfaceText(titleKey)));
  auto* content = new QWidget;
  documentsColumn(content, 0)->addWidget(list);
  list->setAccessibleName(kit::interfaceText(titleKey));
  layout->addWidget(new kit::Card(content));
  return section;
}

// The groups hold pointers into documents_, while a list takes entries of its own. The copies keep
// the order and let documents_ be replaced without touching what the lists hold. Pointers must not
// be null.
std::vector<DocumentEntry> documentCopies(const std::vector<const DocumentEntry*>& entries) {
  std::vector<DocumentEntry> copies;
  copies.reserve(entries.size());
  for (const DocumentEntry* entry : entries) copies.push_back(*entry);
  return copies;
}

}  // namespace

DocumentsView::DocumentsView(CofferStore& store, QWidget* parent)
    : QWidget(parent),
      store_(store),
      load_(QtFuture::makeReadyFuture()),
      task_([this](const std::int64_t&, RunTicket ticket) { read(ticket); }) {
  setObjectName(QStringLiteral("documentsView"));
  const kit::PlacePage place = kit::placePage(*this, QStringLiteral("documentsPage"));
  scroll_ = place.scroll;
  QVBoxLayout* blocks = place.column;

  auto* header = new QVBoxLayout;
  header->setSpacing(8);
  title_ = new KitLabel(kit::interfaceText("Documents"), DocumentStep::hero, ColorToken::ink);
  title_->setHeading(true);
  subtitle_ = new KitLabel(
      kit::interfaceText("Invoices, warranties and contracts kept with your transactions"),
      DocumentStep::callout, ColorToken::inkSecondary);
  subtitle_->setWordWrap(true);
  header->addWidget(title_);
  header->addWidget(subtitle_);
  blocks->addLayout(header);
  body_ = new QVBoxLayout;
  body_->setSpacing(24);
  blocks->addLayout(body_);

  full_ = new QWidget;
  full_->setObjectName(QStringLiteral("documentsFull"));
  QVBoxLayout* fullColumn = documentsColumn(full_, 24);
  search_ = new QLineEdit;
  search_->setPlaceholderText(kit::interfaceText("Search documents"));
  search_->setAccessibleName(search_->placeholderText());
  search_->setClearButtonEnabled(true);
  fullColumn->addWidget(search_);
  // A document belongs to a transaction: the page says where it is added.
  addHint_ =
      new KitLabel(kit::interfaceText(kAddHint), DocumentStep::caption, ColorToken::inkSecondary);
  addHint_->setWordWrap(true);
  fullColumn->addWidget(addHint_);
  // Both lists share these two handlers. They pass ids rather than rows, because a row number
  // means something different in each list and shifts with the search.
  auto open = [this](const Uuid& id) { openFile(id); };
  auto editing = [this](const Uuid& id) { edit(id); };
  soonList_ = new DocumentList(open, editing);
  allList_ = new DocumentList(open, editing);
  soonSection_ = documentListSection("Ending soon", soonList_);
  allSection_ = documentListSection("All documents", allList_);
  fullColumn->addWidget(soonSection_);
  fullColumn->addWidget(allSection_);
  body_->addWidget(full_);
  blocks->addStretch(1);
  setTabOrder(search_, soonList_);
  setTabOrder(soonList_, allList_);

  connect(search_, &QLineEdit::textChanged, this,
          [this](const QString& text) { setQuery(text.toStdString()); });
  connect(&store_.sessionArea(), &SessionArea::changed, this, [this](SessionChange change) {
    // A hidden page does not read. It misses the change here and catches up in showEvent(), which
    // hands over the current revision.
    if (change == SessionChange::revision && isVisible()) task_.update(store_.revision());
    // These changes affect what refresh() shows, not the documents held, so the page is redrawn
    // without a read.
    if (change == SessionChange::didFailToLoad || change == SessionChange::isLoading) refresh();
  });
  // Shows the right state from the start, before any read has been asked for.
  refresh();
}

DocumentsView::~DocumentsView() {
  if (sheet_) {
    // Must precede reject(), which emits finished: the handler resets editing_ and should not be
    // called on a view being destroyed.
    disconnect(sheet_, nullptr, this, nullptr);
    sheet_->reject();
  }
}

void DocumentsView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  task_.update(store_.revision());
}

// The counterpart of showEvent(): the task is cancelled when the page leaves the screen and is
// given the revision again when it returns.
void DocumentsView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  task_.cancel();
}

void DocumentsView::read(RunTicket ticket) {
  ++reads_;
  // The answer tells two cases apart that both leave the page without documents. An empty vector
  // is a successful read and gives State::empty; no value at all gives State::failed. Three
  // entries give State::full. Each way ends in refresh(), so the page never keeps the picture of
  // the read before.
  load_ = deliverTo(this, store_.attachments().documents(), ticket,
                    [this](std::optional<std::vector<DocumentEntry>> read) {
                      // A failed read was reported by the app model.
                      if (read) {
                        documents_ = std::move(*read);
                        state_ = documents_.empty() ? State::empty : State::full;
                      } else {
                        // Dropped so that entry() cannot find documents from an earlier read while
                        // the page reports a failure.
                        documents_.clear();
                        state_ = State::failed;
                      }
                      refresh();
                    });
}

// Reached both from typing and from code. When typing, the field already holds the text and is
// left alone, which keeps the cursor in place. When code sets "rent", the field differs and is
// filled here, with its signals blocked so that textChanged does not call back in. The lists are
// worked out once either way.
void DocumentsView::setQuery(const std::string& query) {
  if (query == query_) return;
  query_ = query;
  if (search_->text().toStdString() != query) {
    const QSignalBlocker quiet(search_);
    search_->setText(QString::fromStdString(query));
  }
  showLists();
}

void DocumentsView::refresh() {
  // Loading until the first read answered.
  const State shown = store_.didFailToLoad() ? State::failed : state_;
  showStateCard(shown);
  full_->setVisible(shown == State::full);
  if (shown == State::full) showLists();
}

void DocumentsView::showStateCard(State state) {
  // refresh() runs after each read and on store changes, so an unchanged state must not rebuild
  // its card.
  if (drawnState_ == state) return;
  drawnState_ = state;
  kit::dropStateCard(stateCard_, scroll_->widget());
  // The labels belonged to the card just dropped. The empty state alone sets a title, so without
  // this reset the pointer would outlive its label in the others.
  stateTitle_ = nullptr;
  stateText_ = nullptr;
  if (state == State::full) return;
  auto* content = new QWidget;
  QVBoxLayout* layout = documentsColumn(content, 8);
  auto wrapped = [](const QString& text) {
    auto* label = new KitLabel(text, DocumentStep::body, ColorToken::inkSecondary);
    label->setWordWrap(true);
    return label;
  };
  switch (state) {
    case State::empty:
      stateTitle_ = new KitLabel(kit::interfaceText("No documents yet"), DocumentStep::title2,
                                 ColorToken::ink);
      layout->addWidget(stateTitle_);
      stateText_ = wrapped(kit::interfaceText(
          "Open a transaction and add its invoice, warranty or contract. It stays on this "
          "device, with the transaction."));
      break;
    case State::failed:
      stateText_ = wrapped(kit::interfaceText("Your documents could not be read."));
      break;
    case State::loading:
    // `full` has already returned above and stands here just to complete the switch.
    case State::full:
      stateText_ = wrapped(kit::interfaceText("Loading…"));
      break;
  }
  layout->addWidget(stateText_);
  stateCard_ = kit::placeStateCard(body_, content, QStringLiteral("documentsStateCard"));
}

void DocumentsView::showLists() {
  // A search can be set in any state. Before the documents are there the text is only kept in
  // query_; refresh() calls this again once they are, and the text is applied then.
  if (state_ != State::full) return;
  const CalendarDate today = store_.today();
  // The groups point into documents_, so it must not change until both lists have their copies.
  const DocumentGroups groups = DocumentGroups::of(documents_, query_, today);
  soonList_->setEntries(documentCopies(groups.endingSoon), today);
  allList_->setEntries(documentCopies(groups.others), today);
  // A section without rows disappears along with its label. If a search matches two documents and
  // both are ending soon, just the first section stays; if it matches nothing, both go.
  soonSection_->setVisible(!groups.endingSoon.empty());
  allSection_->setVisible(!groups.others.empty());
}

// The pointer leads into documents_ and holds only until the next read answers, so copy whatever
// is needed longer. Null when the id is not among the documents.
const DocumentEntry* DocumentsView::entry(const Uuid& attachmentID) const {
  const auto found = std::find_if(documents_.begin(), documents_.end(),
                                  [&](const DocumentEntry& e) { return e.id() == attachmentID; });
  return found == documents_.end() ? nullptr : &*found;
}

void DocumentsView::openFile(const Uuid& attachmentID) {
  const DocumentEntry* found = entry(attachmentID);
  if (found == nullptr) return;
  // The app model says why when there is no file.
  const std::optional<std::filesystem::path> file = store_.attachments().fileURL(found->attachment);
  if (!file) return;
  preview_ = file;
  QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file->string())));
}

void DocumentsView::edit(const Uuid& attachmentID) {
  if (sheet_) return;
  const DocumentEntry* found = entry(attachmentID);
  if (found == nullptr) return;
  // Copied, as are the attachment and the details below: the sheet stays open while reads go on,
  // and a new answer would leave `found` pointing at a replaced entry.
  editing_ = *found;
  const TransactionAttachment attachment = found->attachment;
  const DocumentDetails initial = attachment.document.value_or(
      DocumentDetails{DocumentKind::other, std::nullopt, std::nullopt});
  CofferStore* store = &store_;
  auto* content = new DocumentDetailsSheet(
      store_.today(), initial,
      [store, id = attachment.id](DocumentDetails details) {
        return store->attachments().saveDocumentDetails(id, std::move(details));
      },
      [store, attachment] { return store->attachments().removeAttachment(attachment); });
  sheet_ = new kit::SheetHost(content, window());
  sheet_->sheetChromeForwarding(kit::hidesAmounts(this));
  // Accepted or rejected, the sheet's end clears the entry being edited. Connected before
  // present(), so that no finish can be missed.
  connect(sheet_, &QDialog::finished, this, [this] { editing_.reset(); });
  sheet_->present();
}

kit::SheetHost* DocumentsView::sheet() const { return sheet_.data(); }

// Null when no sheet exists or its content is not a details sheet.
DocumentDetailsSheet* DocumentsView::detailsSheet() const {
  return sheet_ ? qobject_cast<DocumentDetailsSheet*>(sheet_->content()) : nullptr;
}

// Registers a function that builds the page on request, not the page itself. Without a store it
// gives null, since the view holds the store by reference. The view is made without a parent, so
// the caller has to take it over.
void addDocumentsPlace(PlacePages& pages) {
  pages.add(Destination::documents, [](const PageObjects& objects) -> QWidget* {
    if (objects.store == nullptr) return nullptr;
    return new DocumentsView(*objects.store);
  });
}

}  // namespace coffer
