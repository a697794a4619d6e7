// The scrolled page of a place: it fills its owner, scrolls up and down
// only, has no frame and lies on the window's ground. Its column holds the
// place's blocks 24 apart inside the place's margins; the caller adds them
// and the stretch under them.
#pragma once

#include <QString>

class QBoxLayout;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace coffer::kit {

class Card;

struct PlacePage {
  QScrollArea* scroll = nullptr;
  QVBoxLayout* column = nullptr;
};

PlacePage placePage(QWidget& owner, const QString& pageName);

// A place's state card (empty, loading, failed) goes; the keyboard it held
// moves to `home`. `card` is left null.
void dropStateCard(Card*& card, QWidget* home);

// Puts `content` in a card named `name` at the top of `column`.
Card* placeStateCard(QBoxLayout* column, QWidget* content, const QString& name);

}  // namespace coffer::kit
