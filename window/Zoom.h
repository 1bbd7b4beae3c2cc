#pragma once

#include <QRect>

#include <vector>

class QLabel;
class QWidget;

// The zoom steps of the whole window, in percent.
inline constexpr int kZoomSteps[] = {100, 125, 150, 175, 200, 250, 300};

// The next step up or down from a step, clamped at the ends.
int NextZoomStep(int percent);
int PreviousZoomStep(int percent);

// A designed rectangle or point at a zoom, rounded to whole pixels.
QRect Zoomed(const QRect &designed, int percent);
QPoint Zoomed(const QPoint &designed, int percent);

// The designed places of a set of controls, kept in one table, and their
// placing at a zoom: each control's rectangle and each font it sets itself
// are scaled from the designed ones; a label that sizes itself to its text
// keeps only its designed top-left corner.
class ZoomedLayout {
public:
  void Add(QWidget *widget, const QRect &designed);
  void AddLabel(QLabel *label, const QPoint &designed);
  void Apply(int percent) const;

private:
  struct Item {
    QWidget *widget;
    QRect designed;
    qreal pointSize; // 0: the control takes its parent's font
    bool sizesItself;
  };
  void AddItem(QWidget *widget, const QRect &designed, bool sizesItself);
  std::vector<Item> items_;
};
