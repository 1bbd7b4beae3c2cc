#include "Fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

// The first of the families that is installed, else the first one, which
// the font system then replaces by its own fallback. Naming one family that
// exists spares Qt a costly fallback search for each missing one.
QString InstalledFamily(const QStringList &families) {
  const QStringList installed = QFontDatabase::families();
  for (const QString &family : families) {
    if (installed.contains(family))
      return family;
  }
  return families.first();
}

} // namespace

QFont NoteFont(int pointSize) {
  static const QString family =
      InstalledFamily({QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue")});
  QFont font(family);
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(pointSize);
  return font;
}

QFont ExpressionFont(int pointSize) {
  static const QString family =
      InstalledFamily({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")});
  QFont font(family);
  font.setStyleHint(QFont::Serif);
  font.setPointSize(pointSize);
  font.setItalic(true);
  return font;
}
