// qt_baseline MODE [--stay]: startup_driver's reference windows (MODE bare or
// label), in a program that links Qt Widgets alone. startup_driver links
// Torvelle's window and its libraries (Qt Print Support among them) even for
// its reference windows; the difference between the two shows what loading
// those libraries costs. Prints the peak resident memory in KiB after the
// first paint and quits, or with --stay keeps the window open.
#include <QApplication>
#include <QLabel>

#include <cstdio>
#include <cstring>
#include <sys/resource.h>

#include "first_paint.h"

int main(int argc, char **argv) {
  const char *mode = argc > 1 ? argv[1] : "label";
  const bool stay = argc > 2 && std::strcmp(argv[2], "--stay") == 0;
  QApplication app(argc, argv);
  QWidget widget;
  widget.resize(kWindowSize);
  if (std::strcmp(mode, "label") == 0)
    new QLabel(QStringLiteral("Développer et réduire"), &widget);
  widget.setWindowTitle(QString::fromLatin1(mode));
  FirstPaint paint(&widget);
  widget.show();
  while (!paint.painted)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%ld\n", usage.ru_maxrss);
  std::fflush(stdout);
  return stay ? app.exec() : 0;
}
