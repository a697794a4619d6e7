// A time of day typed as hours and minutes ("09:00", 24-hour) in the kit's
// field look: no stepping arrows; the arrow keys and the wheel still step
// the part under the caret. The stylesheet of the theme draws it.
#pragma once

#include <QTime>
#include <QTimeEdit>

namespace coffer::kit {

class TimeField : public QTimeEdit {
  Q_OBJECT

 public:
  explicit TimeField(QWidget* parent = nullptr);
};

}  // namespace coffer::kit
