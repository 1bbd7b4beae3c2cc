/*
 * Two event filters on the controls: one remembers which control last took the keyboard focus, the
 * other turns Return or Enter on a button into a click.
 */
#include "Focus.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>

namespace {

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
    // The keypad's Enter carries KeypadModifier, so that one is masked out; Ctrl+Return and the
    // like pass through.
    if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
      return false;
    // A held key clicks once; its repeats are swallowed.
    if (!key->isAutoRepeat())
      button_->click();
    return true;
  }

private:
  QAbstractButton *button_;
};

} // namespace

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
  // The button is its parent and deletes it.
  new ReturnClicks(button);
}
