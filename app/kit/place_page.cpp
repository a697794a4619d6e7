/*
 * Builds the scrolling page that fills its owner, and puts a state card at the top of its column
 * or removes it. placePage installs a layout on the owner, so the owner must not have one already.
 */
#include "app/kit/place_page.h"

#include <QApplication>
#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

#include "app/kit/card.h"

namespace coffer::kit {

PlacePage placePage(QWidget& owner, const QString& pageName) {
  auto* scroll = new QScrollArea(&owner);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A page whose content fits shows no scroll bar.
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  auto* page = new QWidget;
  page->setObjectName(pageName);
  page->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(32, 8, 32, 32);
  column->setSpacing(24);
  // The scroll area takes ownership of the page here, after the page has its layout, so that its
  // size can follow the content.
  scroll->setWidget(page);
  scroll->viewport()->setAutoFillBackground(false);
  auto* outer = new QVBoxLayout(&owner);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll);
  return {scroll, column};
}

// Focus is read before the delete, since afterwards there is no card to ask; with no focused
// widget the answer is false and `home` is left alone.
void dropStateCard(Card*& card, QWidget* home) {
  if (card == nullptr) return;
  // Its button may hold the focus it is about to lose.
  const bool focused = card->isAncestorOf(QApplication::focusWidget());
  delete card;
  card = nullptr;
  if (focused && home != nullptr) home->setFocus();
}

Card* placeStateCard(QBoxLayout* column, QWidget* content, const QString& name) {
  auto* card = new Card(content);
  card->setObjectName(name);
  column->insertWidget(0, card);
  return card;
}

}  // namespace coffer::kit
