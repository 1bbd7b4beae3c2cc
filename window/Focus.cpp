#include "Focus.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace {

// Room left around a control scrolled into view, so that it does not stand
// against the edge of the window.
constexpr int kMargin = 16;

// One direction of ScrollIntoView: the span [start, start + length) on a
// bar whose view is `view` long. The margin narrows for a span that barely
// fits; a span longer than the view shows its start.
void ScrollSpanIntoView(QScrollBar *bar, int start, int length, int view) {
  const int margin = qBound(0, (view - length) / 2, kMargin);
  if (length > view)
    bar->setValue(start - kMargin);
  else if (start - margin < bar->value())
    bar->setValue(start - margin);
  else if (start + length + margin > bar->value() + view)
    bar->setValue(start + length + margin - view);
}

class ReturnClicks final : public QObject {
public:
  explicit ReturnClicks(QAbstractButton *button) : QObject(button), button_(button) {
    button->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() != QEvent::KeyPress)
      return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
      return false;
    if (!key->isAutoRepeat())
      button_->click();
    return true;
  }

private:
  QAbstractButton *button_;
};

} // namespace

void ScrollIntoView(QScrollArea *area, const QRect &rect) {
  const QSize view = area->viewport()->size();
  ScrollSpanIntoView(area->horizontalScrollBar(), rect.x(), rect.width(), view.width());
  ScrollSpanIntoView(area->verticalScrollBar(), rect.y(), rect.height(), view.height());
}

void ScrollIntoView(QScrollArea *area, QWidget *control) {
  QWidget *widget = area->widget();
  if (widget && widget->isAncestorOf(control))
    ScrollIntoView(area, QRect(control->mapTo(widget, QPoint()), control->size()));
}

FocusInView::FocusInView(QScrollArea *area) : QObject(area), area_(area) {
  // The focus comes to the control itself: only the application sees it
  // come to any control of the area, those added later included.
  qApp->installEventFilter(this);
}

bool FocusInView::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::FocusIn) {
    if (static_cast<QFocusEvent *>(event)->reason() != Qt::MouseFocusReason &&
        watched->isWidgetType())
      ScrollIntoView(area_, static_cast<QWidget *>(watched));
  } else if (event->type() == QEvent::Resize) {
    if (watched == area_->viewport() || watched == area_->widget())
      RevealLater();
  }
  return false;
}

// After a resize, once the controls have their new places.
void FocusInView::RevealLater() {
  if (pending_)
    return;
  pending_ = true;
  QTimer::singleShot(0, this, [this] {
    pending_ = false;
    if (QWidget *focus = area_->window()->focusWidget())
      ScrollIntoView(area_, focus);
  });
}

LastFocus::LastFocus(QObject *parent, const QList<QWidget *> &controls) : QObject(parent) {
  for (QWidget *control : controls)
    control->installEventFilter(this);
}

bool LastFocus::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::FocusIn)
    last_ = static_cast<QWidget *>(watched);
  return false;
}

void ClickOnReturn(QAbstractButton *button) {
  new ReturnClicks(button);
}
