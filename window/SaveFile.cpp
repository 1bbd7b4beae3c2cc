/*
 * Checks the path, lets a callback fill a QSaveFile, then commits it. Each refusal goes through
 * Fail(), which hands over the message, if the caller wants it, and returns false. SaveBytes()
 * takes the same route with a callback that writes one buffer.
 */
#include "SaveFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

bool Fail(QString *error, const QString &message) {
  if (error)
    *error = message;
  return false;
}

} // namespace

bool SaveFile(const QString &path, const QString &missing, const QString &failed,
              const std::function<QString(QSaveFile &)> &write, QString *error) {
  if (path.isEmpty())
    return Fail(error, missing);
  const QFileInfo target(path);
  const QString folder = QDir::toNativeSeparators(target.absolutePath());
  if (!target.absoluteDir().exists())
    return Fail(error, QStringLiteral("Le dossier « %1 » n'existe pas.").arg(folder));
  // Tested apart, because opening a folder fails too and would be reported as a folder that cannot
  // be written in.
  if (target.isDir())
    return Fail(error, QStringLiteral("« %1 » est un dossier, pas un fichier.").arg(path));
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return Fail(error, QStringLiteral("Impossible d'écrire dans le dossier « %1 ».").arg(folder));
  if (const QString problem = write(file); !problem.isEmpty()) {
    file.cancelWriting();
    return Fail(error, problem);
  }
  // commit() also fails when an earlier write did, even if the callback did not notice.
  if (!file.commit())
    return Fail(error, failed.arg(path));
  return true;
}

bool SaveBytes(const QString &path, const std::string &bytes, const QString &missing,
               const QString &failed, QString *error) {
  return SaveFile(
      path, missing, failed,
      [&](QSaveFile &file) {
        // A short count becomes a message, on which SaveFile() cancels the writing.
        const bool whole = file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
        return whole ? QString() : failed.arg(path);
      },
      error);
}
