// startup_driver MODE [--stay]: opens a window and, after its first paint,
// prints the process's peak resident memory in KiB and quits (or, with
// --stay, keeps the window open). MODE is
//   window  the Torvelle window, prepared as the program prepares it;
//   bare    an empty QWidget;
//   label   a QWidget showing one line of text, the least a window with
//           text costs (it loads the font system);
// both at the size of Torvelle's window.
#include <QApplication>

#include <cstring>

#include "Application.h"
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
    widget = ReferenceWindow(mode);
  }
  return ShowAndReportPeakMemory(*widget, mode, stay);
}
