// qt_baseline MODE [--stay]: startup_driver's reference windows (MODE bare or
// label), in a program that links Qt Widgets alone. startup_driver links
// Torvelle's window and its libraries (Qt Print Support among them) even for
// its reference windows; the difference between the two shows what loading
// those libraries costs. Prints the peak resident memory in KiB after the
// first paint and quits, or with --stay keeps the window open.
#include <QApplication>

#include <cstring>

#include "first_paint.h"

int main(int argc, char **argv) {
  const char *mode = argc > 1 ? argv[1] : "label";
  const bool stay = argc > 2 && std::strcmp(argv[2], "--stay") == 0;
  QApplication app(argc, argv);
  const std::unique_ptr<QWidget> widget = ReferenceWindow(mode);
  return ShowAndReportPeakMemory(*widget, mode, stay);
}
