#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "exercise.h"

class RandomSource;
struct SeriesCodeContent;

// A series played in the window, one exercise after another: what was done
// with each (solved without the correction, with it, or left), which were
// solved at the first try, and the texts of its line and its score line.
//
// A séance's series is kept in the program's settings under its code,
// written at each change, so that the same code typed again resumes it at
// the exercise on screen, with its results so far.
class SeriesPlay {
public:
  explicit SeriesPlay(std::vector<Exercise> exercises);

  // The series of a code as kept, or a new one drawn from the code's seed
  // (from `random` for each pupil's own draws), at content.Version ('A' or
  // 'B', the pupil's choice made); nothing when it cannot be drawn.
  static std::unique_ptr<SeriesPlay> Open(const SeriesCodeContent &content, const std::string &code,
                                          RandomSource &random);

  // The series kept in the settings, one line each as one unit, the last
  // played first: «05WGGVS1B · Exercice 3 sur 10 · réussis : 2 · du premier
  // coup : 1 · le 31/12/2026 à 08:10» («terminée» once finished; the version
  // named when the pupils choose theirs). What does not read as a kept
  // series is left out.
  static QStringList KeptLines();

  int count() const { return static_cast<int>(exercises_.size()); }
  // The exercise on screen, from 1; 0 before the first.
  int shown() const { return shown_; }
  bool finished() const { return static_cast<int>(done_.size()) >= count(); }
  // The exercise on screen is solved (its «Bravo !» said).
  bool solvedShown() const { return solvedShown_; }

  // The next exercise; the one on screen, when unsolved, counts as left.
  // Nothing once the series is finished.
  const Exercise *next();
  void rowFailed();
  void correctionShown();
  void solved();
  // The same exercises from the first.
  void restart();

  // «Exercice 3 sur 10», or «Fin de la série : 7 sur 10 réussis sans la
  // correction (70 %)» once finished.
  QString lineText() const;
  // «Exercice 4 sur 10 · réussis : 3 · du premier coup : 2»: solved without
  // the correction, and solved without a wrong row.
  QString scoreText() const;

private:
  void Save() const;

  std::string key_; // where it is kept; empty: not kept
  std::uint32_t seed_ = 0;
  char version_ = 'A';
  std::vector<Exercise> exercises_;
  std::string done_;   // r solved, c solved with the correction, n left
  std::string firsts_; // 1 solved at the first try, 0 otherwise
  int shown_ = 0;
  bool solvedShown_ = false;
  bool corrected_ = false;
  bool failed_ = false;
  bool resumed_ = false; // the next exercise is the one on screen when it was left
};
