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
