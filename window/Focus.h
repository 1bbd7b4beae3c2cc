#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAbstractButton;
class QRect;
class QScrollArea;
class QWidget;

// Where the keyboard focus goes on a window larger than its screen, and what
// the keys do there.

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

// The last of `controls` that had the keyboard focus, or null when none has.
class LastFocus final : public QObject {
public:
  LastFocus(QObject *parent, const QList<QWidget *> &controls);
  QWidget *control() const { return last_; }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QPointer<QWidget> last_;
};

// Return or Enter on the button, when it has the focus, clicks it as Space
// does (Qt's push buttons take Return only in dialogs).
void ClickOnReturn(QAbstractButton *button);
