// Torvelle: expand and reduce the product of two binomials.
#include <QApplication>

#include "Application.h"
#include "CommandLine.h"
#include "Developper.h"
#include "Zoom.h"

int main(int argc, char *argv[]) {
  // Names the data folder (~/.local/share/torvelle), whatever the binary is called.
  QCoreApplication::setApplicationName(QStringLiteral("torvelle"));
  QStringList arguments;
  for (int k = 0; k < argc; ++k)
    arguments << QString::fromLocal8Bit(argv[k]);

  // Any argument but Qt's own options is a command (a worksheet, the help,
  // the version or a mistake), carried out without a display; Qt's options,
  // which are the window's, are left aside.
  if (!OpensTheWindow(arguments)) {
    int commandArgc = 1;
    CommandLine command;
    {
      // Reading the arguments and writing the help need no platform, which
      // would look for the session's folders and warn when they are unset.
      QCoreApplication core(commandArgc, argv);
      LoadFrenchTranslations();
      command = ParseCommandLine(arguments);
      if (command.What != CommandLine::Action::Worksheet)
        return RunCommandLine(command);
    }
    // The sheet is drawn with fonts, on a platform that needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(commandArgc, argv);
    return RunCommandLine(command);
  }

  // Qt reads its own options here, as in any Qt program.
  const auto app = StartWindowApplication(argc, argv);
  PrepareApplication();
  QuitOnTermination();

  Tfm fm;
  fm.setZoomPercent(RememberedZoom());
  QObject::connect(app.get(), &QCoreApplication::aboutToQuit,
                   [&fm] { RememberZoom(fm.zoomPercent()); });
  fm.showMaximized();
  return app->exec();
}
