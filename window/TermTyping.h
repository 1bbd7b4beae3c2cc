#pragma once

#include <QString>

class QLineEdit;

// What a pupil may type for what a keyboard often lacks: "^2" stands for
// "²", and the typographic minus "−" (U+2212) or dash "–" (U+2013) for "-".
// Returns where the first such text starts in `text` and how long it is,
// with its replacement; a length of 0 when there is none.
struct TypingReplacement {
  qsizetype Position = 0;
  qsizetype Length = 0;
  QString Replacement;
};
TypingReplacement FirstTypingReplacement(const QString &text);

// Rewrites the field's text as the pupil types, pastes or drops it, as one
// edit of the field so that Undo takes it back with the keystroke. Nothing
// else is changed: the checks stay exact.
void AcceptEasyTyping(QLineEdit *field);
