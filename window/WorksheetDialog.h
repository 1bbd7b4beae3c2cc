#pragma once

#include <QDialog>

#include <functional>

#include "Worksheet.h"

class QCheckBox;
class QComboBox;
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
  // Shows a failure; by default a warning box.
  using MessageSink = std::function<void(const QString &)>;
  MessageSink showMessage;

  // «fiche-niveau-2.pdf» in the documents folder, following the chosen level.
  QString suggestedPath() const;

  QComboBox *level;
  QSpinBox *count;
  QCheckBox *withAnswers;
  QPushButton *save;
  QPushButton *print;
  QPushButton *close;

private slots:
  void saveClick();
  void printClick();
};
