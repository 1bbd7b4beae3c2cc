#pragma once

#include <QDialog>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

#include "ClassBilanReport.h"
#include "classbilan.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPrinter;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

// «Bilan de la classe»: the pupils' CSV files, given through the file
// dialog or dropped on the view, read and counted by the engine, and shown
// as the teacher reads them: a sortable table of the pupils with a total
// line, each row's share passed at the first try, the most frequent slips,
// the groups with a series for each, for a period and levels; printed, saved
// as a PDF, or exported as one CSV. It keeps nothing: the files are read
// into memory, and forgotten when the view closes.
class ClassBilanDialog : public QDialog {
  Q_OBJECT

public:
  explicit ClassBilanDialog(QWidget *parent = nullptr);

  // Reads the files and adds them to those already given (the same file
  // twice counts once); a file that cannot be used gets its line.
  void addFiles(const QStringList &paths);
  // The same with the files' names and contents, as a drop or a test gives them.
  void addContents(std::vector<ClassFile> files);

  // Its size for its font, within the screen.
  void fitToFont();

  // What is on show, as the PDF and the printer get it.
  const ClassBilanContent &content() const { return content_; }
  const ClassSummary &summary() const { return summary_; }
  // The exercises read, merged, before the period and levels.
  const std::vector<ClassExercise> &exercises() const { return read_.Exercises; }

  // The dialogs it asks through; tests put their own here.
  using FilesChooser = std::function<QStringList()>; // none cancels
  FilesChooser chooseFiles;
  using FileChooser =
      std::function<QString(const QString &title, const QString &suggested, const QString &filter)>;
  FileChooser chooseFile; // an empty answer cancels
  using PrinterChooser = std::function<bool(QPrinter &printer)>;
  PrinterChooser choosePrinter;
  using MessageSink = std::function<void(const QString &)>;
  MessageSink showMessage; // a failure
  MessageSink showSaved;   // where a file went
  // Opens «Fiche…» set for a group's series; by default the worksheet
  // dialog over this one.
  std::function<void(const SeriesRequest &series)> openWorksheet;
  // The clock, in seconds since 1970 UTC, and the local offset from UTC.
  std::function<std::int64_t()> now;
  std::function<std::int64_t()> utcOffset;

  // «torvelle-classe-3e-B-2026-12-31.csv», «torvelle-bilan-classe-….pdf»
  // in the user's documents folder (the class when all pupils share one).
  QString suggestedPath(const QString &base, const QString &extension) const;

  QComboBox *period; // «Aujourd'hui», «Cette semaine», «Tout»
  QComboBox *level;  // «Tous les niveaux», «Niveau 1»…
  QLabel *scope;     // «Tout · tous les niveaux · 3 élèves»
  QLabel *problems;  // one line per file refused; hidden when none
  QLabel *empty;     // what to do when no exercise is shown
  QTableWidget *pupils;
  QLabel *legend;
  QLabel *shares; // per row of the exercise
  QLabel *slips;  // the most frequent slips, as plain text
  QGroupBox *groupsBox;
  std::vector<QLabel *> groupLines;
  std::vector<QPushButton *> groupButtons; // «Fiche…», one a group
  QPushButton *addFilesButton;             // «Ajouter des fichiers…»
  QPushButton *savePdf;
  QPushButton *print;
  QPushButton *exportCsv;
  QPushButton *close;

protected:
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dropEvent(QDropEvent *event) override;

private slots:
  void addFilesClick();
  void savePdfClick();
  void printClick();
  void exportCsvClick();

private:
  void Read();
  void Show();
  void FillTable();
  void FillGroups();
  ClassPeriod ChosenPeriod() const;
  std::array<bool, 3> ChosenLevels() const;

  std::vector<ClassFile> files_;
  std::vector<std::string> ownProblems_; // files that could not be read at all
  ClassRead read_;
  ClassSummary summary_;
  ClassBilanContent content_;
  QVBoxLayout *groupsLayout_ = nullptr;
};

// Opens the class view over `parent` with the files given (none: it opens
// empty, for files to be dropped or added), at the parent's font, until it
// closes.
void ShowClassBilan(QWidget *parent, const QStringList &files);
