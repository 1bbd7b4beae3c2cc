#include "PdfName.h"

#include <QFileInfo>

PdfName PdfFileName(const QString &path) {
  const QFileInfo info(path);
  const QString name = info.fileName();
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || info.isDir())
    return {path, {}};
  // A leading dot names a hidden file, not an extension.
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot <= 0)
    return {path + QStringLiteral(".pdf"), {}};
  if (name.mid(dot + 1).compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
    return {path, {}};
  return {{},
          QStringLiteral("La fiche est un PDF : le nom « %1 » doit finir par « .pdf » ou n'avoir "
                         "aucune extension.")
              .arg(path)};
}
