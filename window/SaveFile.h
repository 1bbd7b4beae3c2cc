#pragma once

#include <QString>

#include <functional>
#include <string>

class QSaveFile;

// What the program saves for the teacher (CSV, PDF) is written the safe way:
// the path is checked first, each refusal with its French message, then the
// file is written beside its target by QSaveFile and put in its place only
// once whole, so that a failure never leaves half a file.
//
// `missing` is the message for an empty path; `failed`, with %1 for the path,
// the one for a file that could not be finished. `write` fills the file and
// gives an empty text, or the message of what went wrong.
bool SaveFile(const QString &path, const QString &missing, const QString &failed,
              const std::function<QString(QSaveFile &)> &write, QString *error);

// The same for bytes made beforehand.
bool SaveBytes(const QString &path, const std::string &bytes, const QString &missing,
               const QString &failed, QString *error);
