#pragma once

#include <QFont>
#include <QObject>
#include <QRect>

#include <functional>
#include <vector>

class QAction;
class QLabel;
class QWidget;

// The zoom steps of the whole window, in percent.
inline constexpr int kZoomSteps[] = {100, 125, 150, 175, 200, 250, 300};

// The next step up or down from a step, clamped at the ends.
int NextZoomStep(int percent);
int PreviousZoomStep(int percent);

// The zoom kept from one run of the program to the next, in the user's
// settings ($XDG_CONFIG_HOME/torvelle/torvelle.conf, key window/zoom): the
// step the window had when it last closed, or 100 when there is none or the
// kept value is not one of kZoomSteps.
int RememberedZoom();
void RememberZoom(int percent);

// A designed rectangle or point at a zoom, rounded to whole pixels.
QRect Zoomed(const QRect &designed, int percent);
QPoint Zoomed(const QPoint &designed, int percent);
// A font at a zoom: its point size scaled.
QFont Zoomed(QFont font, int percent);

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

// The zoom's keys and wheel on a window, and its current step. Ctrl with
// "+", "=" or the keypad's "+" zooms in (most keyboards make "+" with Shift,
// and Qt then reports Ctrl+Shift++, which the standard key misses); Ctrl
// with "-" or the keypad's "-" zooms out; Ctrl+0 goes back to 100 %; Ctrl
// and the wheel over `viewport` zoom one step a notch instead of scrolling.
// Each new step goes to `apply`; the keys are disabled at the limits.
class ZoomControl final : public QObject {
public:
  ZoomControl(QWidget *window, QWidget *viewport, std::function<void(int percent)> apply);

  int percent() const { return percent_; }
  // Clamped to the steps; `apply` runs only when the step changes.
  void setPercent(int percent);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  std::function<void(int)> apply_;
  int percent_ = 100;
  int wheelDelta_ = 0;
  QAction *in_ = nullptr, *out_ = nullptr;
};
