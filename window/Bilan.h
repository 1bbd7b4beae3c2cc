#pragma once

#include <QDialog>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

#include "BilanReport.h"
#include "PupilField.h"
#include "record.h"

class History;
class ProgressChart;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QTreeWidget;
class SlipChart;

// The window behind «Bilan»: what the pupil did, for the teacher. It shows
// one sitting or the whole history given to it (the record as engine data,
// and the store's status line), and saves it as a PDF, prints it, exports
// what it shows as CSV or, once confirmed, clears it; «Bilan de la classe…»
// reads the pupils' CSV files into the class's bilan. It keeps no record of
// its own: clearing and the pupil's name go to the caller.
class BilanDialog : public QDialog {
  Q_OBJECT

public:
  explicit BilanDialog(QWidget *parent = nullptr);
  ~BilanDialog() override;

  // The sittings, oldest first (the current one last), and the store's status
  // line (empty when all is well). Shows the last sitting when it has
  // exercises, else the whole history.
  void setHistory(std::vector<Sitting> history, const QString &status);
  const std::vector<Sitting> &history() const { return history_; }

  // Its default size: every box whole in its font (the charts' names, bars
  // and scale unclipped), wide enough for the list, within the screen.
  void fitToScreen();

  // The séances' series kept on this computer, one line each
  // (SeriesPlay::KeptLines); none hides the «Séances» box.
  void setSeries(const QStringList &lines);

  // The bilan on show, as the PDF and the printer get it (on a long history,
  // the list's later lines are still being added for a moment).
  const BilanContent &content() const { return content_; }

  // Clears the history; true when done. Unset (when setHistory is called),
  // «Effacer l'historique…» is disabled. It gives the history again with
  // setHistory.
  std::function<bool()> clearHistory;
  // Told the pupil's name when it is edited (already kept in the settings).
  std::function<void(const QString &)> pupilChanged;
  // The history with what was typed, for «Exporter (CSV)…» (the bilan shows
  // the figures alone); unset, the export writes the history on show.
  std::function<std::vector<Sitting>()> fullHistory;

  // The dialogs it asks through; tests put their own here.
  using FileChooser =
      std::function<QString(const QString &title, const QString &suggested, const QString &filter)>;
  FileChooser chooseFile; // an empty answer cancels
  // The pupils' files for «Bilan de la classe…»; none cancels.
  std::function<QStringList()> chooseClassFiles;
  using PrinterChooser = std::function<bool(QPrinter &printer)>;
  PrinterChooser choosePrinter;
  using Question = std::function<bool(const QString &text)>;
  Question confirm; // true to go on
  using MessageSink = std::function<void(const QString &)>;
  MessageSink showMessage; // a failure
  MessageSink showSaved;   // where a file went
  // The clock, in seconds since 1970 UTC, and the local offset from UTC.
  std::function<std::int64_t()> now;
  std::function<std::int64_t()> utcOffset;

  // In the user's documents folder: for base «historique», the CSV of what
  // is on show (the sitting chosen, or the whole history with «Toutes les
  // séances»), «torvelle-Léa-D-3e-B-2026-12-31.csv» (HistoryFileName, with
  // the field's name, or a past sitting's own); for another base, e.g.
  // «bilan», the bilan on show,
  // «torvelle-bilan-Léa-D-2026-12-31.pdf» («torvelle-bilan-2026-12-31.pdf»
  // without a name).
  QString suggestedPath(const QString &base, const QString &extension) const;

  QLineEdit *pupil;
  QComboBox *scope; // the sittings, newest first, then «Toutes les séances»
  QLabel *date;
  QLabel *status;
  QLabel *summary;
  SlipChart *slips;
  ProgressChart *progress;
  QTreeWidget *exercises;
  QGroupBox *seancesBox;
  QLabel *seances; // the series' lines
  QPushButton *savePdf;
  QPushButton *print;
  QPushButton *exportCsv;
  QPushButton *clear;
  QPushButton *close;
  QPushButton *classBilan; // «Bilan de la classe…»

private slots:
  void savePdfClick();
  void printClick();
  void exportCsvClick();
  void clearClick();
  void classBilanClick();

private:
  void FillScopes();
  void Show();
  void PupilEdited();
  bool AllLines() const;
  int ChosenScope() const;
  void AddItems(std::size_t from);
  void MakeLines(std::size_t until);
  void ContinueLines(int generation);

  std::vector<Sitting> history_;
  QStringList series_;
  BilanContent content_;
  // The exercises of the scope on show, in history_; content_ holds the
  // lines of the first ones, the others follow.
  std::vector<const ExerciseRecord *> scopeExercises_;
  int linesGeneration_ = 0;
};

// Opens the bilan of the history over the window, at its zoom, until it
// closes: the name edited goes to `pupilChanged` (or else to the history),
// «Effacer l'historique…» clears it.
void ShowBilan(QWidget *window, History &history, int zoomPercent,
               const std::function<void(const QString &)> &pupilChanged = {});
