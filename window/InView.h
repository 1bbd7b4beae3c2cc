#pragma once

#include <QObject>

class QLabel;
class QRect;
class QScrollArea;
class QWidget;

// A zoomed surface larger than its window, scrolled in a QScrollArea: what of
// it the window shows.

// Scrolls `area` the least that shows `rect`, given in the coordinates of the
// area's widget, with a small margin; of a rectangle larger than the view,
// its top-left part shows.
void ScrollIntoView(QScrollArea *area, const QRect &rect);
// The same for a control on the area's widget.
void ScrollIntoView(QScrollArea *area, QWidget *control);

// Keeps the control that has the keyboard focus in view: whenever the focus
// comes to a control on the area's widget other than by a click (Tab, a field
// the program gives it to, the window activated again), and whenever the view
// or the widget changes size (a zoom step, the window resized), the area
// scrolls to show the whole control. A clicked control is left where it is:
// scrolling between the press and the release would take it from under the
// pointer.
class FocusInView final : public QObject {
public:
  explicit FocusInView(QScrollArea *area);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void RevealLater();

  QScrollArea *area_;
  bool pending_ = false;
};

// A word-wrapped label on the area's widget, wider than the view: its lines
// wrap at the view's width instead, so that scrolled to its start (as
// ScrollIntoView does) the whole text reads without scrolling sideways. It
// keeps its place and size; only its right margin grows, and never so much
// that the text would need more lines than its height holds. Refitted when
// the label or the view changes size; Fit() after a new text.
class WrapToView final : public QObject {
public:
  WrapToView(QScrollArea *area, QLabel *label);
  void Fit();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QScrollArea *area_;
  QLabel *label_;
};
