// A row of mutually exclusive segments drawn as one capsule, the chosen
// segment filled with the accent. Each segment is a tab stop; Left and Right
// move the choice, Space and Return choose the focused segment. `chosen` is
// emitted only when the user changes the choice, never by `setChosenIndex`.
#pragma once

#include <QAbstractButton>
#include <QString>
#include <QWidget>
#include <vector>

namespace coffer::kit {

class SegmentedChoice : public QWidget {
  Q_OBJECT

 public:
  struct Segment {
    QString text;
    // A symbol of the catalogue drawn before the text; empty for none.
    QString symbol;
  };

  // `name` is the accessible name of the whole choice. Nothing is chosen
  // until `setChosenIndex`.
  SegmentedChoice(const QString& name, const std::vector<Segment>& segments,
                  QWidget* parent = nullptr);
  SegmentedChoice(const QString& name, const QStringList& texts, QWidget* parent = nullptr);

  int count() const noexcept { return static_cast<int>(segments_.size()); }
  // The chosen index, or -1 when none is.
  int chosenIndex() const noexcept { return chosen_; }
  // Shows `index` chosen (-1 or out of range: none) without emitting `chosen`.
  void setChosenIndex(int index);
  QAbstractButton* segment(int index) const;
  const std::vector<QAbstractButton*>& segments() const noexcept { return segments_; }
  // Replaces a segment's text (after a change of language).
  void setSegmentText(int index, const QString& text);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  static constexpr int kPadding = 2;
  static constexpr int kSpacing = 2;

  // Called by a segment when the user picks it.
  void choose(int index);
  // Called by a segment for Left (-1) and Right (+1).
  void step(int from, int direction);

 signals:
  void chosen(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  std::vector<QAbstractButton*> segments_;
  int chosen_ = -1;
};

}  // namespace coffer::kit
