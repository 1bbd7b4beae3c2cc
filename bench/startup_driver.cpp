// startup_driver MODE [--stay]: opens a window and, after its first paint,
// prints the process's peak resident memory in KiB and quits (or, with
// --stay, keeps the window open). MODE is
//   window  the Torvelle window, prepared as the program prepares it;
//   bare    an empty QWidget;
//   label   a QWidget showing one line of text, the least a window with
//           text costs (it loads the font system);
// both at the size of Torvelle's window.
#include <QApplication>
#include <QLabel>

#include <cstdio>
#include <cstring>
#include <sys/resource.h>

#include "Developper.h"
#include "first_paint.h"

int main(int argc, char **argv) {
  const char *mode = argc > 1 ? argv[1] : "window";
  const bool stay = argc > 2 && std::strcmp(argv[2], "--stay") == 0;
  QApplication app(argc, argv);
  std::unique_ptr<QWidget> widget;
  if (std::strcmp(mode, "window") == 0) {
    PrepareApplication();
    widget = std::make_unique<Tfm>();
  } else {
    widget = std::make_unique<QWidget>();
    widget->resize(kWindowSize);
    if (std::strcmp(mode, "label") == 0)
      new QLabel(QStringLiteral("Développer et réduire"), widget.get());
  }
  widget->setWindowTitle(QString::fromLatin1(mode));
  FirstPaint paint(widget.get());
  widget->show();
  while (!paint.painted)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%ld\n", usage.ru_maxrss);
  std::fflush(stdout);
  return stay ? app.exec() : 0;
}
