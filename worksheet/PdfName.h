#pragma once

#include <QString>

// The name a sheet is written under, whether it comes from the command line
// or from the save dialog: the sheet is always a PDF, so its name says so.
//   «fiche»          -> «fiche.pdf»
//   «fiche.pdf», «fiche.PDF» -> unchanged
//   «fiche.txt», «fiche.» -> refused, with a French message
// A name that is not a file name at all (empty, ending with «/», «.», «..»,
// or an existing folder) is returned unchanged: the writer says what is wrong.
struct PdfName {
  QString Path;  // the name to write, when Error is empty
  QString Error; // why the name is refused
};
PdfName PdfFileName(const QString &path);

// The file a sheet is about to be written to, as the writer finds it: a new
// name in a folder it may write in, or an existing regular file (through a
// symbolic link too) that the sheet replaces, keeping the file's permissions
// and owner. Anything else is refused with the real cause, in French: the
// name too long for the system, a missing folder (a link's target folder
// too), a folder, a file that is not a regular one (a device, a pipe…), a
// read-only file, a folder that cannot be written in.
struct PdfTarget {
  QString Error;         // why nothing can be written; empty when it can
  bool Replaces = false; // an existing file is replaced
  QString File;          // the file replaced (a link's target), when Replaces
  unsigned Mode = 0;     // its permission bits
  unsigned Owner = 0, Group = 0;
};
PdfTarget CheckPdfTarget(const QString &path);

// Once the sheet has replaced the file: gives it back the permissions and
// owner it had. Returns whether it could.
bool KeepPermissions(const PdfTarget &target);
