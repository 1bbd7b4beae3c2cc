#pragma once

#include <QDialog>

#include <functional>

#include "Worksheet.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QSpinBox;

// The small dialog behind «Fiche…»: a sheet of fresh exercises with its key,
// saved as a PDF or printed. It draws from its own random source and never
// touches the window's exercise.
class WorksheetDialog : public QDialog {
  Q_OBJECT

public:
  explicit WorksheetDialog(QWidget *parent = nullptr);

  WorksheetOptions options() const;

  // Asks where to save, given the suggested path; an empty answer cancels.
  // By default a save-file dialog; tests put their own chooser here.
  using FileChooser = std::function<QString(const QString &suggested)>;
  FileChooser chooseFile;
  // Sets the printer up for printing, given one set up for the sheet; false
  // cancels. By default the print dialog; tests put their own here.
  using PrinterChooser = std::function<bool(QPrinter &printer)>;
  PrinterChooser choosePrinter;
  // Shows a failure; by default a warning box.
  using MessageSink = std::function<void(const QString &)>;
  MessageSink showMessage;
  // Says where a saved sheet went; by default an information box.
  MessageSink showSaved;

  // «fiche-niveau-2.pdf», following the chosen level: the one name of the
  // sheet, proposed by «Enregistrer en PDF…» and given to the printer.
  QString fileName() const;
  // fileName() in the user's documents folder, or in the home folder when
  // there is no documents folder.
  QString suggestedPath() const;

  QComboBox *level;
  QSpinBox *count;
  // «Au plus 40 exercices par fiche.», shown when a larger count was typed.
  QLabel *countNote;
  QCheckBox *withAnswers;
  QPushButton *save;
  QPushButton *print;
  QPushButton *close;

private slots:
  void saveClick();
  void printClick();
};
