// The screen the sheet benchmarks open: a managing stack with its title and
// Done button, the minimum frame, a form of three sections of eight rows in
// the form style.
#pragma once

#include <QHBoxLayout>
#include <QLabel>
#include <QWidget>

#include "app/kit/form_style.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"

namespace coffer::bench_support {

inline QWidget* managingSheetScreen() {
  auto* form = new kit::Form;
  for (int s = 0; s < 3; ++s) {
    kit::FormSection* section = form->addSection(QStringLiteral("Section %1").arg(s));
    for (int r = 0; r < 8; ++r) {
      auto* row = new QWidget;
      auto* line = new QHBoxLayout(row);
      line->addWidget(new QLabel(QStringLiteral("Row %1").arg(r)));
      line->addStretch(1);
      line->addWidget(new QLabel(QStringLiteral("12 uses")));
      section->addRow(row);
    }
  }
  kit::formChrome(form);
  auto* stack = new kit::SheetStack(form);
  stack->setTitle(QStringLiteral("Tags"));
  kit::sheetFrame(stack, 400, 480);
  stack->addToolbarItem(kit::SheetDoneButton::make(kit::ScreenPresentation::sheet,
                                                   [stack] { kit::dismissSheet(stack); }),
                        kit::ToolbarPlacement::confirmation);
  return stack;
}

}  // namespace coffer::bench_support
