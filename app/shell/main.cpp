#include <QApplication>
#include <cstdio>

#include "app/shell/application_identity.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  coffer::ApplicationIdentity::apply(application);
  std::fputs(
      "Tallyfern has no window yet: the ledger model is built and tested, the program comes "
      "later.\n",
      stdout);
  return 0;
}
