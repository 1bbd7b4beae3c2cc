#pragma once

#include <QString>

class QLabel;

// The multiplication sign "×" reads much like the letter x in the window's
// fonts («x × x = x²», «8x×6»). Drawn as rich text, each sign stands out: a
// bold sans-serif sign, set off from what it touches by narrow spaces. Only
// the picture changes; what is read aloud or checked stays the plain text.

// The plain text as rich text with its signs drawn so, its line breaks and
// runs of spaces kept; an empty string when the text has no sign.
QString TimesSignRichText(const QString &plain);

// Shows `plain` on the label, its signs drawn so; the label's accessible
// name is the plain text, whatever it shows.
void SetTextWithTimesSign(QLabel *label, const QString &plain);
