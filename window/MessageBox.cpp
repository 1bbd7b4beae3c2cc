/*
 * Shows one message and returns only once the box is dismissed, since exec() runs its own event
 * loop.
 */
#include "MessageBox.h"

#include <QLabel>
#include <QMessageBox>

#include "TimesSign.h"
#include "Zoom.h"

void ShowMessageBox(QWidget *parent, const QString &text, int zoomPercent) {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Torvelle"), text, QMessageBox::Ok, parent);
  const QString rich = TimesSignRichText(text);
  if (!rich.isEmpty()) {
    box.setTextFormat(Qt::RichText);
    box.setText(rich);
    // Read aloud as the plain text, not as its markup.
    box.setAccessibleDescription(text);
    // The label is looked up by the object name Qt gives it; if none is found, only the box's
    // description carries the plain text.
    if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
      label->setAccessibleName(text);
  }
  if (zoomPercent != 100)
    box.setFont(Zoomed(box.font(), zoomPercent));
  box.exec();
}
