#include "SeriesPlay.h"

#include <algorithm>
#include <cmath>
#include <utility>

SeriesPlay::SeriesPlay(std::vector<Exercise> exercises) : exercises_(std::move(exercises)) {}

const Exercise *SeriesPlay::next() {
  if (finished())
    return nullptr;
  if (shown_ > 0 && !solvedShown_) {
    done_ += 'n';
    firsts_ += '0';
    if (finished())
      return nullptr;
  }
  const std::size_t index = done_.size();
  shown_ = static_cast<int>(index) + 1;
  solvedShown_ = false;
  corrected_ = false;
  failed_ = false;
  return &exercises_[index];
}

void SeriesPlay::solved() {
  if (solvedShown_ || finished() || shown_ == 0)
    return;
  solvedShown_ = true;
  done_ += corrected_ ? 'c' : 'r';
  firsts_ += corrected_ || failed_ ? '0' : '1';
}

void SeriesPlay::restart() {
  done_.clear();
  firsts_.clear();
  shown_ = 0;
  solvedShown_ = false;
  corrected_ = false;
  failed_ = false;
}

QString SeriesPlay::lineText() const {
  if (!finished())
    return QStringLiteral("Exercice %1 sur %2").arg(shown_).arg(count());
  const auto solved = std::count(done_.begin(), done_.end(), 'r');
  const int score = count() > 0 ? static_cast<int>(std::lround(100.0 * solved / count())) : 0;
  return QStringLiteral("Fin de la série : %1 sur %2 réussis sans la correction (%3 %)")
      .arg(solved)
      .arg(count())
      .arg(score);
}

QString SeriesPlay::scoreText() const {
  return QStringLiteral("Exercice %1 sur %2 · réussis : %3 · du premier coup : %4")
      .arg(std::min(std::max<int>(shown_, static_cast<int>(done_.size())), count()))
      .arg(count())
      .arg(std::count(done_.begin(), done_.end(), 'r'))
      .arg(std::count(firsts_.begin(), firsts_.end(), '1'));
}
