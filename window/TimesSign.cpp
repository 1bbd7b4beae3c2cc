/*
 * Turns plain text into HTML one character at a time, and puts either that HTML or the untouched
 * text on a label.
 */
#include "TimesSign.h"

#include <QLabel>

namespace {

const QChar kTimes(0x00D7);
// Narrow, and no place for a line break: «8x×6» stays on one line.
const QChar kNarrowSpace(0x202F);

} // namespace

QString TimesSignRichText(const QString &plain) {
  if (!plain.contains(kTimes))
    return QString();
  const QString sign = QStringLiteral("<span style=\"font-family: 'Liberation Sans', Arial, "
                                      "sans-serif; font-weight: bold\">×</span>");
  QString rich = QStringLiteral("<p style=\"white-space: pre-wrap\">");
  for (qsizetype k = 0; k < plain.size(); ++k) {
    const QChar c = plain[k];
    // A space is added only on a side where the sign touches something: «8x×6» gets two, «x × x»
    // none, and a sign at either end of the text none on its outer side.
    if (c == kTimes) {
      if (k > 0 && !plain[k - 1].isSpace())
        rich += kNarrowSpace;
      rich += sign;
      if (k + 1 < plain.size() && !plain[k + 1].isSpace())
        rich += kNarrowSpace;
    } else if (c == QLatin1Char('\n')) {
      rich += QStringLiteral("<br>");
    } else {
      // Escaped, so that a typed < shows as itself instead of opening a tag.
      rich += QString(c).toHtmlEscaped();
    }
  }
  return rich + QStringLiteral("</p>");
}

void SetTextWithTimesSign(QLabel *label, const QString &plain) {
  const QString rich = TimesSignRichText(plain);
  label->setTextFormat(rich.isEmpty() ? Qt::PlainText : Qt::RichText);
  label->setText(rich.isEmpty() ? plain : rich);
  label->setAccessibleName(plain);
}
