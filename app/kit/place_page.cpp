#include "app/kit/place_page.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

namespace coffer::kit {

PlacePage placePage(QWidget& owner, const QString& pageName) {
  auto* scroll = new QScrollArea(&owner);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* page = new QWidget;
  page->setObjectName(pageName);
  page->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(32, 8, 32, 32);
  column->setSpacing(24);
  scroll->setWidget(page);
  scroll->viewport()->setAutoFillBackground(false);
  auto* outer = new QVBoxLayout(&owner);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll);
  return {scroll, column};
}

}  // namespace coffer::kit
