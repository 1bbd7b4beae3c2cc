#pragma once

#include <QEvent>
#include <QWidget>

// Tells when a top-level widget has been painted for the first time.
class FirstPaint : public QObject {
public:
  explicit FirstPaint(QWidget *widget) { widget->installEventFilter(this); }
  bool painted = false;

protected:
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Paint)
      painted = true;
    return false;
  }
};
