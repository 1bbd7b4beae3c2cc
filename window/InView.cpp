#include "InView.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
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

WrapToView::WrapToView(QScrollArea *area, QLabel *label)
    : QObject(label), area_(area), label_(label) {
  label->installEventFilter(this);
  area->viewport()->installEventFilter(this);
}

bool WrapToView::eventFilter(QObject *, QEvent *event) {
  if (event->type() == QEvent::Resize)
    Fit();
  return false;
}

void WrapToView::Fit() {
  const int visible = area_->viewport()->width() - 2 * kMargin;
  int right = qMax(0, label_->width() - visible);
  for (;; right = right * 3 / 4) {
    label_->setContentsMargins(0, 0, right, 0);
    if (right == 0 || label_->heightForWidth(label_->width()) <= label_->height())
      return;
  }
}
