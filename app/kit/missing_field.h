// How a form names the first missing or unreadable field of a refused save
// (the value and its rules are core/support/missing_field.h): the form's
// scroll area moves that field's row to its middle and gives the field the
// keyboard focus, the error feedback plays once per refusal, and a note in
// the problem colour stands under the field for as long as the form's own
// check still finds that field missing.
//
// A form keeps `std::optional<MissingField<Key>>`, none at first; on a
// refused save it sets `MissingField<Key>::after(missing, key, sentence)`
// and passes the new value to `GoesToMissing::update`; whenever its input
// changes (and after each update) it passes the value and the result of its
// check to every note's `follow`.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QScrollArea>
#include <QVariantAnimation>
#include <QWidget>
#include <optional>
#include <unordered_map>
#include <utility>

#include "app/kit/density_motion.h"
#include "app/kit/feedback.h"
#include "core/support/missing_field.h"

namespace coffer::kit {

class KitLabel;

// Scrolls a scroll area so that a widget inside it stands in the middle of
// its viewport, with the travel animation of the smooth spring.
class MissingFieldScroll : public QObject {
  Q_OBJECT

 public:
  // Lives as long as `area`, whose child it becomes.
  explicit MissingFieldScroll(QScrollArea& area);

  // The animation of the move: the smooth spring's travel (0.18 s ease with
  // reduced motion).
  static Motion::Animation animation(bool reduceMotion);
  // The scroll bar values that centre `row` in the viewport, kept within
  // the bars' ranges.
  QPoint centredOffset(const QWidget& row) const;

  // Starts the move to `row`, then gives `focus` (the row when null) the
  // keyboard focus.
  void goTo(QWidget& row, QWidget* focus);
  // The running move: its progress from 0 to 1, eased.
  const QVariantAnimation& motion() const noexcept { return motion_; }
  QVariantAnimation& motion() noexcept { return motion_; }

 private:
  void step(double progress);

  QScrollArea& area_;
  QVariantAnimation motion_;
  QPointer<QWidget> row_;
  QPoint from_;
};

// Acts on a form's `MissingField` value: a change to a present value moves
// the scroll area to that field and focuses it; a change of its press plays
// the error feedback. A change to none does neither.
template <class Key>
class GoesToMissing {
 public:
  // `feedback` outlives this (null: none is played).
  GoesToMissing(QScrollArea& area, FeedbackSink* feedback)
      : scroll_(new MissingFieldScroll(area)),
        feedback_(feedback != nullptr ? *feedback : silentFeedback(), FeedbackKind::error,
                  std::nullopt,
                  [](const std::optional<std::int64_t>&, const std::optional<std::int64_t>& now) {
                    return now.has_value();
                  }) {}

  // The row centred for `key` and the control that takes the focus (the row
  // itself when null).
  void setField(Key key, QWidget* row, QWidget* focus = nullptr) {
    fields_.insert_or_assign(std::move(key), Field{row, focus});
  }

  void update(const std::optional<MissingField<Key>>& missing) {
    const std::optional<Key> target = MissingFields::goesTo(missing_, missing);
    // Emplaced rather than assigned: gcc 12 at -O2 takes the assignment of
    // an empty value for a read of its unset field.
    if (missing) {
      missing_.emplace(*missing);
    } else {
      missing_.reset();
    }
    if (target) {
      const auto found = fields_.find(*target);
      if (found != fields_.end() && found->second.row != nullptr && scroll_ != nullptr) {
        scroll_->goTo(*found->second.row, found->second.focus);
      }
    }
    feedback_.update(MissingFields::press(missing_));
  }

  const std::optional<MissingField<Key>>& missing() const noexcept { return missing_; }
  MissingFieldScroll* scroll() const noexcept { return scroll_; }

 private:
  struct Field {
    QPointer<QWidget> row;
    QPointer<QWidget> focus;
  };
  static FeedbackSink& silentFeedback() {
    static NoFeedbackSink none;
    return none;
  }

  QPointer<MissingFieldScroll> scroll_;
  std::optional<MissingField<Key>> missing_;
  FeedbackTrigger<std::optional<std::int64_t>> feedback_;
  std::unordered_map<Key, Field> fields_;
};

// The note under a field: the exclamation-mark symbol and the sentence,
// as written, in the caption step and the problem colour. Hidden, it takes
// no space.
class MissingNoteLabel : public QWidget {
  Q_OBJECT

 public:
  explicit MissingNoteLabel(QWidget* parent = nullptr);

  QString message() const;
  KitLabel* label() const noexcept { return label_; }

 protected:
  // Shows `message` (or hides the note when none).
  void showMessage(const std::optional<QString>& message);

 private:
  KitLabel* label_;
};

template <class Key>
class MissingNote : public MissingNoteLabel {
 public:
  explicit MissingNote(Key field, QWidget* parent = nullptr)
      : MissingNoteLabel(parent), field_(std::move(field)) {}

  const Key& field() const noexcept { return field_; }

  // The form's value and what its check finds missing now.
  void follow(const std::optional<MissingField<Key>>& missing,
              const std::optional<Key>& stillMissing) {
    if (MissingFields::showsNote(field_, missing, stillMissing)) {
      showMessage(QString::fromStdString(missing->message));
    } else {
      showMessage(std::nullopt);
    }
  }

 private:
  Key field_;
};

}  // namespace coffer::kit
