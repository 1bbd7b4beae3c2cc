#pragma once

#include <QString>

#include <string>
#include <vector>

#include "exercise.h"

// A series played in the window, one exercise after another: what was done
// with each (solved without the correction, with it, or left), which were
// solved at the first try, and the texts of its line and its score line.
class SeriesPlay {
public:
  explicit SeriesPlay(std::vector<Exercise> exercises);

  int count() const { return static_cast<int>(exercises_.size()); }
  // The exercise on screen, from 1; 0 before the first.
  int shown() const { return shown_; }
  bool finished() const { return static_cast<int>(done_.size()) >= count(); }
  // The exercise on screen is solved (its «Bravo !» said).
  bool solvedShown() const { return solvedShown_; }

  // The next exercise; the one on screen, when unsolved, counts as left.
  // Nothing once the series is finished.
  const Exercise *next();
  void rowFailed() { failed_ = true; }
  void correctionShown() { corrected_ = true; }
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
  std::vector<Exercise> exercises_;
  std::string done_;   // r solved, c solved with the correction, n left
  std::string firsts_; // 1 solved at the first try, 0 otherwise
  int shown_ = 0;
  bool solvedShown_ = false;
  bool corrected_ = false;
  bool failed_ = false;
};
