// The area is declared whole in its header; this file has moc read it.
#include "app/model/categories_area.h"
