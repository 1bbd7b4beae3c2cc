// Torvelle: expand and reduce the product of two binomials.
#include <QApplication>

#include "Developper.h"

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  PrepareApplication();

  Tfm fm;
  fm.showMaximized();
  return app.exec();
}
