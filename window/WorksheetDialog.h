#pragma once

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "Worksheet.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QSpinBox;

// The small dialog behind «Fiche…»: a series of fresh exercises with its key,
// saved as a PDF or printed. The teacher chooses the levels, the identities
// of level 3, the largest number, the count, one or two versions and the key;
// the seed is shown, so that the same sheet can be made again. The choices
// (not the seed) are remembered from one opening to the next. It never
// touches the window's exercise.
class WorksheetDialog : public QDialog {
  Q_OBJECT

public:
  explicit WorksheetDialog(QWidget *parent = nullptr);

  WorksheetOptions options() const;
  // Checks these levels and, when some are given, these identities, the
  // other choices kept: a series made for a group of pupils (the class
  // bilan's). Choices so set are not remembered for the next opening.
  void preset(const std::vector<int> &chosenLevels, const std::vector<Identity> &chosenForms);
  // The seed typed, when it is a whole number from 0 to 4294967295.
  std::optional<std::uint32_t> seedValue() const;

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

  // «fiche-niveau-2.pdf», «fiche-niveaux-1-2-3.pdf», following the chosen
  // levels: the one name of the sheet, proposed by «Enregistrer en PDF…» and
  // given to the printer.
  QString fileName() const;
  // fileName() in the user's documents folder, or in the home folder when
  // there is no documents folder.
  QString suggestedPath() const;

  // «Niveau 1 : …», «Niveau 2 : …», «Niveau 3 : …»: at least one stays checked.
  std::array<QCheckBox *, 3> levels{};
  // The identities of level 3, in the order sum, difference, conjugates:
  // at least one stays checked; enabled with level 3.
  std::array<QCheckBox *, 3> forms{};
  QSpinBox *max = nullptr;
  QSpinBox *count = nullptr;
  // «Au plus 40 exercices par fiche.», or how many the choices can hold, shown
  // when a larger count was typed or the choices brought it down. Its place
  // is kept when it is hidden, so that nothing below it moves.
  QLabel *countNote = nullptr;
  QCheckBox *twoVersions = nullptr;
  QCheckBox *withAnswers = nullptr;
  QLineEdit *seed = nullptr;
  QPushButton *newSeed = nullptr; // «Nouveau tirage»
  // The séance's code of the choices and seed, for the drill's «Séance…»
  // and the page's; «—» when the seed is above those a code carries.
  QLabel *code = nullptr;
  QPushButton *save = nullptr;
  QPushButton *print = nullptr;
  QPushButton *close = nullptr;

  void done(int result) override;

protected:
  void changeEvent(QEvent *event) override;

private slots:
  void saveClick();
  void printClick();
  void choicesChanged();
  void drawNewSeed();
  void showCode();

private:
  // The seed typed, or a message box saying what it takes.
  std::optional<std::uint32_t> checkedSeed();
  void fitNote();
  QWidget *notePlace_ = nullptr; // where the count's note stands
  void restoreChoices();
  void storeChoices() const;
  bool rememberChoices_ = true;
};
