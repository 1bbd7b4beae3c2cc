// Torvelle: expand and reduce the product of two binomials.
#include <QApplication>

#include "Developper.h"
#include "torvelle.xpm"

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  QApplication::setWindowIcon(QIcon(QPixmap(torvelle_xpm)));
  LoadFrenchTranslations();

  Tfm fm;
  fm.showMaximized();
  return app.exec();
}
