#include "AfterFirstPaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

// Watches the whole application, since a child that covers the window whole
// may be the only widget painted; goes away after the first paint.
class FirstPaintWatcher final : public QObject {
public:
  FirstPaintWatcher(QWidget *window, std::function<void()> action)
      : QObject(window), window_(window), action_(std::move(action)) {
    QCoreApplication::instance()->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *object, QEvent *event) override {
    if (event->type() == QEvent::Paint && object->isWidgetType() &&
        static_cast<QWidget *>(object)->window() == window_) {
      QCoreApplication::instance()->removeEventFilter(this);
      QTimer::singleShot(0, this, [this] {
        action_();
        deleteLater();
      });
    }
    return false;
  }

private:
  QWidget *window_;
  std::function<void()> action_;
};

} // namespace

void AfterFirstPaint(QWidget *window, std::function<void()> action) {
  new FirstPaintWatcher(window, std::move(action));
}
