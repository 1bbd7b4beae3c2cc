#include "TermTyping.h"

#include <QLineEdit>

TypingReplacement FirstTypingReplacement(const QString &text) {
  static const struct {
    QString from, to;
  } rules[] = {
      {QStringLiteral("^2"), QStringLiteral("²")},
      {QStringLiteral("−"), QStringLiteral("-")},
      {QStringLiteral("–"), QStringLiteral("-")},
  };
  TypingReplacement first;
  for (const auto &rule : rules) {
    const qsizetype at = text.indexOf(rule.from);
    if (at >= 0 && (first.Length == 0 || at < first.Position))
      first = {at, rule.from.size(), rule.to};
  }
  return first;
}

void AcceptEasyTyping(QLineEdit *field) {
  QObject::connect(field, &QLineEdit::textEdited, field, [field] {
    // The replacement is itself an edit of the field: it must not rewrite again.
    static bool replacing = false;
    if (replacing)
      return;
    replacing = true;
    for (TypingReplacement r = FirstTypingReplacement(field->text()); r.Length > 0;
         r = FirstTypingReplacement(field->text())) {
      // Where the cursor stands after the replacement: shifted back if it was
      // after the replaced text.
      const qsizetype cursor = field->cursorPosition();
      const qsizetype shift = r.Length - r.Replacement.size();
      const qsizetype end = r.Position + r.Length;
      field->setSelection(int(r.Position), int(r.Length));
      field->insert(r.Replacement);
      field->setCursorPosition(int(cursor >= end ? cursor - shift : qMin(cursor, r.Position)));
    }
    replacing = false;
  });
}
