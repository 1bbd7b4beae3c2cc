#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QSize>
#include <QWidget>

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
