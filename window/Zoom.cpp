/*
 * Scales a window's controls and fonts by a percentage, moves that percentage by steps from the
 * keyboard and the wheel, and keeps it in the user's settings. A ZoomedLayout is first filled with
 * controls at their 100 % places; Apply() can then run at any later zoom, since it starts again
 * from those places. In ZoomControl the shortcuts and Ctrl+wheel both end in setPercent(), which
 * hands a changed value to the callback. The settings functions, the layout and the control don't
 * call one another: their user links them.
 */
#include "Zoom.h"

#include <QAction>
#include <QLabel>
#include <QSettings>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <iterator>

namespace {

// The program's settings file, torvelle/torvelle.conf in the configuration
// folder, whatever the executable's name.
constexpr char kSettingsName[] = "torvelle";
const QString kZoomKey = QStringLiteral("window/zoom");

} // namespace

int RememberedZoom() {
  const QSettings settings{QLatin1String(kSettingsName), QLatin1String(kSettingsName)};
  bool ok = false;
  // A missing key or a text that is no number leaves ok false; a stored 130 parses but is not a
  // step. Both cases end at 100 below.
  const int percent = settings.value(kZoomKey).toInt(&ok);
  if (ok &&
      std::find(std::begin(kZoomSteps), std::end(kZoomSteps), percent) != std::end(kZoomSteps))
    return percent;
  return kZoomSteps[0];
}

void RememberZoom(int percent) {
  QSettings settings{QLatin1String(kSettingsName), QLatin1String(kSettingsName)};
  settings.setValue(kZoomKey, percent);
}

// The value need not be a step itself: 130 gives 150, and 300 or more stays at 300.
int NextZoomStep(int percent) {
  for (int step : kZoomSteps) {
    if (step > percent)
      return step;
  }
  return std::end(kZoomSteps)[-1];
}

// Walks the steps from the largest down, so the first smaller one is the nearest: 130 gives 125,
// and 100 gives 100.
int PreviousZoomStep(int percent) {
  for (auto step = std::rbegin(kZoomSteps); step != std::rend(kZoomSteps); ++step) {
    if (*step < percent)
      return *step;
  }
  return kZoomSteps[0];
}

QPoint Zoomed(const QPoint &designed, int percent) {
  // Dividing by 100.0 keeps the fraction for qRound: 15 at 125 % is 18.75, hence 19, where
  // whole-number division would give 18.
  return {qRound(designed.x() * percent / 100.0), qRound(designed.y() * percent / 100.0)};
}

QRect Zoomed(const QRect &designed, int percent) {
  // The size is rounded apart from the position, so controls designed equally wide stay equally
  // wide wherever they stand.
  return {Zoomed(designed.topLeft(), percent), QSize(qRound(designed.width() * percent / 100.0),
                                                     qRound(designed.height() * percent / 100.0))};
}

QFont Zoomed(QFont font, int percent) {
  // The font must have its size in points: Qt reports -1 for one set in pixels.
  font.setPointSizeF(font.pointSizeF() * percent / 100.0);
  return font;
}

void ZoomedLayout::AddItem(QWidget *widget, const QRect &designed, bool sizesItself) {
  // WA_SetFont tells a font set on the widget itself from an inherited one. The size is read here,
  // so such a font must be set, at its 100 % size, before the control is added.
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
      // Takes the present font for its family and weight but the recorded size, so that repeated
      // zooms don't multiply: 10 points at 150 % then 200 % gives 20, not 30.
      QFont font = item.widget->font();
      font.setPointSizeF(item.pointSize);
      item.widget->setFont(Zoomed(font, percent));
    }
    // The font is set before this point because adjustSize() measures the text with it.
    if (item.sizesItself) {
      item.widget->move(Zoomed(item.designed.topLeft(), percent));
      item.widget->adjustSize();
    } else {
      item.widget->setGeometry(Zoomed(item.designed, percent));
    }
  }
}

ZoomControl::ZoomControl(QWidget *window, QWidget *viewport, std::function<void(int)> apply)
    : QObject(window), apply_(std::move(apply)) {
  // Adding the action to the window is what makes its shortcuts work there. The step function is
  // captured by value, as it is called long after the constructor has returned.
  auto action = [&](const QString &text, const QList<QKeySequence> &keys, auto step) {
    auto *a = new QAction(text, this);
    a->setShortcuts(keys);
    a->setShortcutContext(Qt::WindowShortcut);
    connect(a, &QAction::triggered, this, [this, step] { setPercent(step(percent_)); });
    window->addAction(a);
    return a;
  };
  const auto ctrl = Qt::ControlModifier, pad = Qt::KeypadModifier, shift = Qt::ShiftModifier;
  auto key = [](Qt::KeyboardModifiers modifiers, Qt::Key k) {
    return QKeySequence(QKeyCombination(modifiers, k));
  };
  in_ = action(QStringLiteral("Agrandir"),
               {QKeySequence::ZoomIn, key(ctrl | shift, Qt::Key_Plus), key(ctrl, Qt::Key_Equal),
                key(ctrl | pad, Qt::Key_Plus)},
               NextZoomStep);
  out_ = action(QStringLiteral("Réduire"), {QKeySequence::ZoomOut, key(ctrl | pad, Qt::Key_Minus)},
                PreviousZoomStep);
  // This action is not kept in a member, since it stays enabled at every zoom.
  action(QStringLiteral("Taille normale"), {key(ctrl, Qt::Key_0), key(ctrl | pad, Qt::Key_0)},
         [](int) { return 100; });
  // The control starts at 100, the lowest step, so there is nothing to zoom out to. The callback
  // is not run for this first value.
  out_->setEnabled(false);
  viewport->installEventFilter(this);
}

void ZoomControl::setPercent(int percent) {
  // Clamps to the range without snapping to a step: 500 becomes 300, but 130 stays 130.
  percent = qBound(kZoomSteps[0], percent, std::end(kZoomSteps)[-1]);
  if (percent == percent_)
    return;
  // Stored before the callback runs, so that percent() already gives the new value inside it.
  percent_ = percent;
  in_->setEnabled(percent < std::end(kZoomSteps)[-1]);
  out_->setEnabled(percent > kZoomSteps[0]);
  apply_(percent);
}

bool ZoomControl::eventFilter(QObject *, QEvent *event) {
  if (event->type() != QEvent::Wheel)
    return false;
  auto *wheel = static_cast<QWheelEvent *>(event);
  if (!(wheel->modifiers() & Qt::ControlModifier))
    return false;
  // Fine wheels and touchpads send less than a notch (120) at a time, so the movement is added up:
  // three events of 50 make 150, which is one step with 30 left over.
  wheelDelta_ += wheel->angleDelta().y();
  for (; wheelDelta_ >= 120; wheelDelta_ -= 120)
    setPercent(NextZoomStep(percent_));
  for (; wheelDelta_ <= -120; wheelDelta_ += 120)
    setPercent(PreviousZoomStep(percent_));
  // Stops the event here, even when no full notch was reached, so the viewport does not scroll as
  // well.
  return true;
}
