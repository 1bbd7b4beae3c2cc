#include "Zoom.h"

#include <QLabel>
#include <QWidget>

#include <algorithm>
#include <iterator>

int NextZoomStep(int percent) {
  for (int step : kZoomSteps) {
    if (step > percent)
      return step;
  }
  return std::end(kZoomSteps)[-1];
}

int PreviousZoomStep(int percent) {
  for (auto step = std::rbegin(kZoomSteps); step != std::rend(kZoomSteps); ++step) {
    if (*step < percent)
      return *step;
  }
  return kZoomSteps[0];
}

QPoint Zoomed(const QPoint &designed, int percent) {
  return {qRound(designed.x() * percent / 100.0), qRound(designed.y() * percent / 100.0)};
}

QRect Zoomed(const QRect &designed, int percent) {
  return {Zoomed(designed.topLeft(), percent), QSize(qRound(designed.width() * percent / 100.0),
                                                     qRound(designed.height() * percent / 100.0))};
}

void ZoomedLayout::AddItem(QWidget *widget, const QRect &designed, bool sizesItself) {
  const qreal pointSize = widget->testAttribute(Qt::WA_SetFont) ? widget->font().pointSizeF() : 0;
  items_.push_back({widget, designed, pointSize, sizesItself});
}

void ZoomedLayout::Add(QWidget *widget, const QRect &designed) {
  AddItem(widget, designed, false);
}

void ZoomedLayout::AddLabel(QLabel *label, const QPoint &designed) {
  AddItem(label, QRect(designed, QSize()), true);
}

void ZoomedLayout::Apply(int percent) const {
  for (const Item &item : items_) {
    if (item.pointSize > 0) {
      QFont font = item.widget->font();
      font.setPointSizeF(item.pointSize * percent / 100.0);
      item.widget->setFont(font);
    }
    if (item.sizesItself) {
      item.widget->move(Zoomed(item.designed.topLeft(), percent));
      item.widget->adjustSize();
    } else {
      item.widget->setGeometry(Zoomed(item.designed, percent));
    }
  }
}
