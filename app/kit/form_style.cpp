#include "app/kit/form_style.h"

#include <QCoreApplication>
#include <QEvent>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

#include "app/kit/design_tokens.h"
#include "app/kit/glass.h"
#include "app/kit/keyboard_dismissal.h"
#include "app/kit/kit_label.h"
#include "app/kit/theme.h"
#include "app/kit/tiled_rows.h"

namespace coffer::kit {

namespace {

constexpr const char* kGlassRowProperty = "kitGlassRow";
constexpr const char* kFormNoteProperty = "kitFormNote";
// A note's text lines up with the header's and the rows' content.
constexpr int kNoteSideInset = kGlassRowSideInset + 8;
constexpr int kNoteVerticalInset = 6;
constexpr const char* kTileName = "glassRowTile";
// The most translucent fill the kit has: the surface at a little over half
// its opacity, what lies behind showing through.
constexpr double kTileOpacity = 0.55;

// The tile, painted on the row itself before the row's own painting, so it
// stands under everything the row draws: under its children and under the
// text of a row that paints itself (a label as a row). A child widget would
// be drawn over that text.
class GlassRowTile final : public QObject {
 public:
  explicit GlassRowTile(QWidget* row) : QObject(row) {
    setObjectName(QLatin1String(kTileName));
    row->installEventFilter(this);
    row->update();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && watched == parent()) {
      auto* row = static_cast<QWidget*>(watched);
      QPainter painter(row);
      painter.setRenderHint(QPainter::Antialiasing);
      paintGlassRowTile(painter, row->rect(), appearanceFor(row));
    }
    return false;
  }
};

}  // namespace

QRectF glassRowTileRect(const QRect& rowRect) {
  return QRectF(rowRect).adjusted(kGlassRowSideInset, kGlassRowVerticalInset, -kGlassRowSideInset,
                                  -kGlassRowVerticalInset);
}

void paintGlassRowTile(QPainter& painter, const QRect& rowRect, const KitAppearance& appearance) {
  QColor fill = tokenColor(ColorToken::surface, appearance);
  fill.setAlphaF(static_cast<float>(fill.alphaF() * kTileOpacity));
  QPainterPath tile;
  tile.setFillRule(Qt::WindingFill);
  tile.addRoundedRect(glassRowTileRect(rowRect), kGlassRowRadius, kGlassRowRadius);
  painter.fillPath(tile, fill);
}

void glassRow(QWidget* row) {
  if (auto* form = qobject_cast<Form*>(row)) {
    for (FormSection* section : form->sections()) glassRow(section);
    return;
  }
  if (auto* section = qobject_cast<FormSection*>(row)) {
    for (QWidget* each : section->rows()) glassRow(each);
    return;
  }
  if (hasGlassRow(row) || isFormNote(row)) return;
  row->setProperty(kGlassRowProperty, true);
  new GlassRowTile(row);
}

bool hasGlassRow(const QWidget* row) { return row->property(kGlassRowProperty).toBool(); }

namespace {

// Keeps a note's insets: a label's frame sets its contents margins again
// on a change of style (when it is moved under another parent), to none
// while it is smaller than its insets.
class NoteInsets final : public QObject {
 public:
  NoteInsets(KitLabel* note, QMargins insets) : QObject(note), insets_(insets) {
    note->setContentsMargins(insets_);
    note->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ContentsRectChange) {
      auto* note = static_cast<QWidget*>(watched);
      if (note->contentsMargins() != insets_) note->setContentsMargins(insets_);
    }
    return false;
  }

 private:
  QMargins insets_;
};

KitLabel* noteLabel(const QString& text, ColorToken token, QMargins insets) {
  auto* note = new KitLabel(text, TypeRamp::Step::caption, token);
  note->setTextFormat(Qt::PlainText);
  note->setWordWrap(true);
  note->setProperty(kFormNoteProperty, true);
  new NoteInsets(note, insets);
  return note;
}

}  // namespace

KitLabel* formNote(const QString& text, ColorToken token) {
  return noteLabel(text, token,
                   {kNoteSideInset, kNoteVerticalInset, kNoteSideInset, kNoteVerticalInset});
}

bool isFormNote(const QWidget* row) { return row->property(kFormNoteProperty).toBool(); }

void paintsOwnRowTiles(QListView& view) { view.setProperty(kGlassRowProperty, true); }

Form::Form(QWidget* parent) : QScrollArea(parent), body_(new QWidget) {
  setObjectName(QStringLiteral("form"));
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  column_ = new QVBoxLayout(body_);
  column_->setContentsMargins(0, 16, 0, 16);
  column_->setSpacing(24);
  column_->addStretch(1);
  setWidget(body_);
  body_->installEventFilter(this);
}

bool Form::eventFilter(QObject* watched, QEvent* event) {
  // The scroll area sizes the body when the body asks its parent again, which
  // a change that lands between two layout passes does not always do: the
  // body would keep an older height and squeeze its rows. Once the body has
  // laid out, the area sizes it again.
  if (watched == body_ && event->type() == QEvent::LayoutRequest)
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
  return QScrollArea::eventFilter(watched, event);
}

FormSection* Form::addSection(const QString& header, const QString& footer) {
  auto* section = new FormSection(header, footer, body_);
  column_->insertWidget(column_->count() - 1, section);
  sections_.push_back(section);
  if (styled_) glassRow(section);
  return section;
}

FormSection::FormSection(const QString& header, const QString& footer, QWidget* parent)
    : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  header_ = new KitLabel(header, TypeRamp::Step::caption, ColorToken::inkSecondary, this);
  header_->setContentsMargins(kNoteSideInset, 0, kNoteSideInset, 0);
  header_->setVisible(!header.isEmpty());
  // A note whose space above is the column's spacing.
  footer_ = noteLabel(footer, ColorToken::inkSecondary, {kNoteSideInset, 0, kNoteSideInset, 0});
  footer_->setParent(this);
  footer_->setVisible(!footer.isEmpty());
  rowColumn_ = new QVBoxLayout;
  rowColumn_->setContentsMargins(0, 0, 0, 0);
  rowColumn_->setSpacing(0);
  column->addWidget(header_);
  column->addLayout(rowColumn_);
  column->addWidget(footer_);
}

void FormSection::addRow(QWidget* row) { insertRow(static_cast<int>(rows_.size()), row); }

void FormSection::insertRow(int index, QWidget* row) {
  if (index < 0 || index > static_cast<int>(rows_.size())) index = static_cast<int>(rows_.size());
  if (row->parentWidget() != this) row->setParent(this);
  rowColumn_->insertWidget(index, row);
  rows_.insert(rows_.begin() + index, row);
  for (const QWidget* at = parentWidget(); at != nullptr; at = at->parentWidget()) {
    if (const auto* form = qobject_cast<const Form*>(at)) {
      if (form->isStyled()) glassRow(row);
      break;
    }
  }
}

void FormSection::takeRow(QWidget* row) {
  const auto found = std::find(rows_.begin(), rows_.end(), row);
  if (found == rows_.end()) return;
  rows_.erase(found);
  rowColumn_->removeWidget(row);
}

void CofferFormStyle::apply(Form& form) {
  form.styled_ = true;
  glassRow(&form);
}

void formChrome(QScrollArea* root) {
  if (auto* form = qobject_cast<Form*>(root)) CofferFormStyle::apply(*form);
  root->setFrameShape(QFrame::NoFrame);
  // No style sheet of its own: one would polish everything inside again.
  root->setAutoFillBackground(false);
  root->viewport()->setAutoFillBackground(false);
  root->viewport()->setBackgroundRole(QPalette::NoRole);
  setScrollDismissesKeyboard(root, true);
  if (QWidget* scrolled = root->widget()) {
    const QMargins margins = scrolled->contentsMargins();
    scrolled->setContentsMargins(kFormContentMargin, margins.top(), kFormContentMargin,
                                 margins.bottom());
    scrolled->setAutoFillBackground(false);
  }
}

}  // namespace coffer::kit
