#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAbstractButton;
class QWidget;

// Where the keyboard focus goes, and what its keys do there.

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
