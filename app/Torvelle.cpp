// Torvelle: expand and reduce the product of two binomials.
#include <QApplication>

#include "Application.h"
#include "CommandLine.h"
#include "Developper.h"

int main(int argc, char *argv[]) {
  // Names the data folder (~/.local/share/torvelle), whatever the binary is called.
  QCoreApplication::setApplicationName(QStringLiteral("torvelle"));
  // Any argument is a command (a worksheet, the help, the version or a
  // mistake), carried out without a display.
  if (argc > 1) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    LoadFrenchTranslations();
    return RunCommandLine(ParseCommandLine(QCoreApplication::arguments()));
  }

  QApplication app(argc, argv);
  PrepareApplication();

  Tfm fm;
  fm.showMaximized();
  return app.exec();
}
