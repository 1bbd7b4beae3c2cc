#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QSize>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/resource.h>

// The size Torvelle's window opens at. The reference windows (an empty one
// and one with a label) are given it too: a window's cost grows with its area,
// since its backing store holds width × height × 4 bytes, and left alone Qt
// opens an empty QWidget at 640 × 480 and one with a label at the label's
// size. At one size they differ from Torvelle's window only by what they show.
inline constexpr QSize kWindowSize(790, 490);

// Tells when a top-level window has been painted for the first time: when any
// widget of it gets its first paint event. The painting pass that follows the
// window's exposure paints every widget and flushes before control comes back
// to the caller's event loop. The window itself may get no paint event at
// all when a child covers it whole, so the whole application is watched.
class FirstPaint : public QObject {
public:
  explicit FirstPaint(QWidget *window) : window_(window) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  bool painted = false;

protected:
  bool eventFilter(QObject *object, QEvent *event) override {
    if (event->type() == QEvent::Paint && object->isWidgetType() &&
        static_cast<QWidget *>(object)->window() == window_)
      painted = true;
    return false;
  }

private:
  QWidget *window_;
};

// A reference window at Torvelle's size: empty (MODE "bare") or showing one
// line of text (MODE "label"), the least a window with text costs.
inline std::unique_ptr<QWidget> ReferenceWindow(const char *mode) {
  auto widget = std::make_unique<QWidget>();
  widget->resize(kWindowSize);
  if (std::strcmp(mode, "label") == 0)
    new QLabel(QStringLiteral("Développer et réduire"), widget.get());
  return widget;
}

// Shows the window titled MODE, waits for its first paint and prints the
// process's peak resident memory in KiB; then quits, or with `stay` keeps
// the window open. Returns the exit status.
inline int ShowAndReportPeakMemory(QWidget &window, const char *mode, bool stay) {
  window.setWindowTitle(QString::fromLatin1(mode));
  FirstPaint paint(&window);
  window.show();
  while (!paint.painted)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%ld\n", usage.ru_maxrss);
  std::fflush(stdout);
  return stay ? QCoreApplication::exec() : 0;
}
