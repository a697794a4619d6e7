// The look of forms and record lists: a form's sections in a grouped column
// (header above, footer below), each row on a translucent tile of its own
// with corners of 16 points and no line between rows; the row tile for a
// list's own rows; and the chrome around a screen's root form or list.
#pragma once

#include <QScrollArea>
#include <QString>
#include <QWidget>
#include <vector>

#include "app/kit/design_tokens.h"

class QPainter;
class QVBoxLayout;

namespace coffer::kit {

class KitLabel;
struct KitAppearance;

// The tile behind one row: inside the row's background area it stands
// 2 points in from the top and bottom and 8 from the sides; the row's own
// content does not move.
inline constexpr double kGlassRowRadius = 16;
inline constexpr int kGlassRowVerticalInset = 2;
inline constexpr int kGlassRowSideInset = 8;
// The chrome's horizontal margins of the scrolled content.
inline constexpr int kFormContentMargin = 16;

QRectF glassRowTileRect(const QRect& rowRect);
// Paints the tile of a row drawn whole by its painter (a list's painted
// rows), as `glassRow` lays it under a row's widgets.
void paintGlassRowTile(QPainter& painter, const QRect& rowRect, const KitAppearance& appearance);

// Gives the row (or each row of a section or form) the tile as its
// background and hides its separators; headers, footers and notes are left
// alone.
void glassRow(QWidget* row);
bool hasGlassRow(const QWidget* row);

// A note of a section, in the one look of every footnote: a wrapped caption
// in plain text, on the page rather than on a tile, inset like the section's
// header, 6 points above and below. Added as a row it stands between the
// rows; a section's footer is one.
KitLabel* formNote(const QString& text, ColorToken token = ColorToken::inkSecondary);
bool isFormNote(const QWidget* row);

class FormSection;

// A form: sections in a column, scrolled. Rows are shown as the screen
// declares them until a style is set.
class Form : public QScrollArea {
  Q_OBJECT

 public:
  explicit Form(QWidget* parent = nullptr);

  // Header and footer texts are shown exactly as written.
  FormSection* addSection(const QString& header = {}, const QString& footer = {});
  const std::vector<FormSection*>& sections() const noexcept { return sections_; }
  QWidget* body() const noexcept { return body_; }
  bool isStyled() const noexcept { return styled_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend struct CofferFormStyle;
  QWidget* body_;
  QVBoxLayout* column_;
  std::vector<FormSection*> sections_;
  bool styled_ = false;
};

class FormSection : public QWidget {
  Q_OBJECT

 public:
  FormSection(const QString& header, const QString& footer, QWidget* parent = nullptr);

  // The row becomes the section's; a styled form gives it the tile.
  void addRow(QWidget* row);
  // The same at `index` among the rows (the end when out of range).
  void insertRow(int index, QWidget* row);
  // Takes the row out of the section's rows and layout; it stays a child
  // of the section until the caller deletes it or inserts it again.
  void takeRow(QWidget* row);
  const std::vector<QWidget*>& rows() const noexcept { return rows_; }
  KitLabel* header() const noexcept { return header_; }
  KitLabel* footer() const noexcept { return footer_; }

 private:
  QVBoxLayout* rowColumn_;
  KitLabel* header_;
  KitLabel* footer_;
  std::vector<QWidget*> rows_;
};

// The form style: every row of the form on its own tile, the sections in
// the grouped arrangement; nothing else is added.
struct CofferFormStyle {
  static void apply(Form& form);
};

// The chrome a screen puts directly around its root form or list: the form
// style for a form (a list is unaffected), no background of the scroll area
// of its own, scrolling that dismisses an on-screen keyboard, text shown as
// written, and 16 points either side of the scrolled content only (the
// scroll bar keeps the full width).
void formChrome(QScrollArea* root);

}  // namespace coffer::kit
