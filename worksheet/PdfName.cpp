/*
 * Settles the name a PDF is written under and finds out, before anything is written, whether the
 * path can take it. PdfFileName() completes or refuses the extension; CheckPdfTarget() questions
 * the system and returns either an error text or a record of the file to be replaced. That record
 * has to be taken before the write, because KeepPermissions() compares the new file with it
 * afterwards. The checks use POSIX calls, on paths encoded by QFile::encodeName().
 */
#include "PdfName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

PdfName PdfFileName(const QString &path) {
  const QFileInfo info(path);
  const QString name = info.fileName();
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || info.isDir())
    return {path, {}};
  // A leading dot names a hidden file, not an extension.
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  // No dot gives -1 and a leading dot gives 0, so «.fiche» becomes «.fiche.pdf».
  if (dot <= 0)
    return {path + QStringLiteral(".pdf"), {}};
  // Just the part after the last dot counts: «a.txt.pdf» passes, while «fiche.» has an empty
  // extension and is refused.
  if (name.mid(dot + 1).compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
    return {path, {}};
  return {{},
          QStringLiteral("La fiche est un PDF : le nom « %1 » doit finir par « .pdf » ou n'avoir "
                         "aucune extension.")
              .arg(path)};
}

namespace {

// The system's answer about a path: 0, or the errno of lstat or stat.
int StatOf(const QByteArray &path, struct stat *info, bool followLink) {
  // lstat describes a symbolic link itself, stat the file it leads to. errno has a meaning only
  // after a failure, hence the test that follows.
  const int result = followLink ? ::stat(path.constData(), info) : ::lstat(path.constData(), info);
  return result == 0 ? 0 : errno;
}

QString Native(const QString &path) {
  return QDir::toNativeSeparators(path);
}

QString TooLong(const QString &path) {
  return QStringLiteral("Le nom « %1 » est trop long pour le système.").arg(Native(path));
}

// Why the folder that is to hold a new file or a replaced one cannot, or an
// empty text.
QString FolderError(const QString &folder) {
  struct stat info;
  const QByteArray bytes = QFile::encodeName(folder);
  // Links are followed, so a link to a folder serves as a folder.
  switch (StatOf(bytes, &info, true)) {
  case 0:
    break;
  case ENAMETOOLONG:
    return TooLong(folder);
  case EACCES:
    return QStringLiteral("Impossible d'accéder au dossier « %1 ».").arg(Native(folder));
  case ENOTDIR:
    return QStringLiteral("Le chemin « %1 » passe par un fichier, pas par un dossier.")
        .arg(Native(folder));
  default:
    return QStringLiteral("Le dossier « %1 » n'existe pas.").arg(Native(folder));
  }
  if (!S_ISDIR(info.st_mode))
    return QStringLiteral("« %1 » n'est pas un dossier.").arg(Native(folder));
  // A replaced file is renamed over, so the folder is written in either way.
  if (::access(bytes.constData(), W_OK) != 0) {
    // access() sets errno too: EROFS separates a read-only disk from missing rights.
    if (errno == EROFS)
      return QStringLiteral("Le dossier « %1 » est sur un disque en lecture seule.")
          .arg(Native(folder));
    return QStringLiteral("Impossible d'écrire dans le dossier « %1 ».").arg(Native(folder));
  }
  return {};
}

} // namespace

// Looks at the path itself first, then through a link if it is one, then at the kind of file, its
// rights and its folder. Each early return leaves Replaces false; a new file that can be written
// has an empty Error as well.
PdfTarget CheckPdfTarget(const QString &path) {
  PdfTarget target;
  const auto refuse = [&target](const QString &error) {
    target.Error = error;
    return target;
  };
  if (path.isEmpty())
    return refuse(QStringLiteral("Il manque le nom du fichier PDF."));
  const QFileInfo given(path);
  const QByteArray bytes = QFile::encodeName(given.absoluteFilePath());
  struct stat info;
  // Asked without following links, so that a link whose target is missing is still seen as a link.
  int error = StatOf(bytes, &info, false);
  if (error == ENAMETOOLONG)
    return refuse(TooLong(path));
  if (error == 0 && S_ISLNK(info.st_mode)) {
    // The sheet goes where the link leads.
    const QString linked = given.symLinkTarget();
    // Asks again through the link, overwriting info: the type, mode and owner used further down
    // are then those of the target.
    error = StatOf(bytes, &info, true);
    if (error == ENOENT && !linked.isEmpty() && !QFileInfo(linked).absoluteDir().exists())
      return refuse(QStringLiteral("Le lien « %1 » mène à « %2 », dont le dossier « %3 » "
                                   "n'existe pas.")
                        .arg(path, Native(linked), Native(QFileInfo(linked).absolutePath())));
    // The link's target does not exist yet but its folder may take it, so this counts as a new
    // file.
    if (error == ENOENT) {
      // A new file where the link leads.
      target.Error = FolderError(QFileInfo(linked).absolutePath());
      return target;
    }
    if (error == ELOOP)
      return refuse(
          QStringLiteral("Le lien « %1 » ne mène à aucun fichier (boucle de liens).").arg(path));
    // Past this test a link has error 0, so the error cases below concern plain paths.
    if (error != 0)
      return refuse(QStringLiteral("Le lien « %1 » ne mène à aucun fichier utilisable.").arg(path));
    target.File = linked;
  } else {
    target.File = given.absoluteFilePath();
  }

  // FolderError() finds the exact cause: for «notes.txt/fiche.pdf», where notes.txt is a file,
  // stat succeeds on the folder part, which then proves not to be a folder.
  if (error == ENOENT || error == ENOTDIR) {
    // A new file.
    target.Error = FolderError(given.absolutePath());
    return target;
  }
  if (error != 0) {
    if (error == EACCES)
      return refuse(QStringLiteral("Impossible d'accéder au dossier « %1 ».")
                        .arg(Native(given.absolutePath())));
    return refuse(QStringLiteral("Impossible d'écrire la fiche « %1 ».").arg(path));
  }
  if (S_ISDIR(info.st_mode))
    return refuse(QStringLiteral("« %1 » est un dossier, pas un fichier.").arg(path));
  if (!S_ISREG(info.st_mode))
    return refuse(QStringLiteral("« %1 » n'est pas un fichier ordinaire (c'est un périphérique, un "
                                 "tube ou une prise) : la fiche ne le remplace pas.")
                      .arg(path));
  // Replacing by renaming needs rights on the folder, not on the file, so without this test a
  // read-only file would be replaced all the same.
  if (::access(QFile::encodeName(target.File).constData(), W_OK) != 0)
    return refuse(QStringLiteral("Le fichier « %1 » est en lecture seule.").arg(path));
  // For a link this is the target's folder, not the one the link stands in.
  const QString folderError = FolderError(QFileInfo(target.File).absolutePath());
  if (!folderError.isEmpty())
    return refuse(folderError);
  // Set after every check has passed, so Replaces being true means that Error is empty.
  target.Replaces = true;
  // The mask drops the file type and keeps the permission bits with the set-user-ID, set-group-ID
  // and sticky bits.
  target.Mode = info.st_mode & 07777;
  target.Owner = info.st_uid;
  target.Group = info.st_gid;
  return target;
}

// Must run once the new file stands under the target's name. A sheet that replaced nothing keeps
// the rights it was created with.
bool KeepPermissions(const PdfTarget &target) {
  if (!target.Replaces)
    return true;
  const QByteArray file = QFile::encodeName(target.File);
  struct stat info;
  if (::stat(file.constData(), &info) != 0)
    return false;
  // Only root may give a file to another owner; anyone else already owns it.
  if ((info.st_uid != target.Owner || info.st_gid != target.Group) &&
      ::chown(file.constData(), target.Owner, target.Group) != 0)
    return false;
  // chmod is called when the bits differ, for example 0600 on the new file against 0644 recorded.
  return (info.st_mode & 07777) == target.Mode || ::chmod(file.constData(), target.Mode) == 0;
}
