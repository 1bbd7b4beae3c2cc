/*
 * Plays a drawn list of exercises in order and records one letter for each in done_ and one digit
 * in firsts_. The two strings grow together, so their length is also the position in the series.
 * Open builds a series from a séance's code and takes up the stored record when it fits. The
 * caller then asks next() for an exercise and reports rowFailed(), correctionShown() and solved()
 * on it. These calls write the state back through Save, and KeptLines reads the same entries as
 * text.
 */
#include "SeriesPlay.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSettings>

#include <algorithm>
#include <cmath>
#include <utility>

#include "random.h"
#include "sheet.h"

namespace {

// QSettings can be neither copied nor moved: the returned object is built directly in the caller's
// variable.
QSettings Settings() {
  return QSettings(QStringLiteral("torvelle"), QStringLiteral("torvelle"));
}

} // namespace

SeriesPlay::SeriesPlay(std::vector<Exercise> exercises) : exercises_(std::move(exercises)) {}

std::unique_ptr<SeriesPlay> SeriesPlay::Open(const SeriesCodeContent &content,
                                             const std::string &code, RandomSource &random) {
  // A version each: a pupil who chooses the other one keeps the first.
  const QString key = QStringLiteral("seances/") + QString::fromStdString(code) + QLatin1Char('-') +
                      QLatin1Char(content.Version);
  QSettings settings = Settings();
  SeriesRequest request = content.Request;
  // What was kept, when it reads as this series'.
  const QString done = settings.value(key + QStringLiteral("/done")).toString();
  const QString firsts = settings.value(key + QStringLiteral("/firsts")).toString();
  const QString version = settings.value(key + QStringLiteral("/version")).toString();
  bool seedRead = false;
  const std::uint32_t seed = settings.value(key + QStringLiteral("/seed")).toUInt(&seedRead);
  // A missing seed fails toUInt, so a code without an entry is not taken as kept. The version must
  // be checked before version.front(), which may not be called on an empty string. Unless each
  // pupil has their own draw, the stored seed must also be the code's.
  const bool kept =
      seedRead && (version == QStringLiteral("A") || version == QStringLiteral("B")) &&
      QRegularExpression(QStringLiteral("^[rcn]*$")).match(done).hasMatch() &&
      QRegularExpression(QStringLiteral("^[01]*$")).match(firsts).hasMatch() &&
      done.size() == firsts.size() && done.size() <= request.Count &&
      (content.OwnDraws || seed == request.Seed) && version.front().toLatin1() == content.Version;
  char played = content.Version == kPupilChoosesVersion ? 'A' : content.Version;
  if (kept) {
    request.Seed = seed;
    played = version.front().toLatin1();
  } else if (content.OwnDraws) {
    request.Seed = static_cast<std::uint32_t>(random.Below(1 << 30));
  }
  // The exercises themselves are not stored, only the seed and the version: resuming relies on the
  // same draw giving the same list, so that the letters of done_ still belong to the right
  // exercises.
  SeededRandom seeded(request.Seed);
  std::vector<Exercise> exercises = DrawSeries(request, played, seeded);
  if (exercises.empty())
    return nullptr;
  auto series = std::make_unique<SeriesPlay>(std::move(exercises));
  series->key_ = key.toStdString();
  series->seed_ = request.Seed;
  series->version_ = played;
  if (kept) {
    series->done_ = done.toStdString();
    series->firsts_ = firsts.toStdString();
    series->corrected_ = settings.value(key + QStringLiteral("/corrected")).toBool();
    series->failed_ = settings.value(key + QStringLiteral("/failed")).toBool();
    // The exercise on screen when it was left comes back as it was.
    series->resumed_ = true;
  }
  series->Save();
  return series;
}

QStringList SeriesPlay::KeptLines() {
  QSettings settings = Settings();
  settings.beginGroup(QStringLiteral("seances"));
  std::vector<std::pair<QDateTime, QString>> lines;
  for (const QString &group : settings.childGroups()) {
    // <code>-<version>, the code as the engine writes it.
    const qsizetype dash = group.lastIndexOf(QLatin1Char('-'));
    // Exactly one character must follow the last dash: «05WGGVS1B-A» has 11 characters and its
    // dash at 9, which is 11 - 2.
    if (dash <= 0 || dash != group.size() - 2)
      continue;
    const QString code = group.left(dash);
    const QChar version = group.back();
    const SeriesCodeCheck read = ReadSeriesCode(code.toStdString());
    if (!read.Passed || QString::fromStdString(read.Code) != code)
      continue;
    const QString done = settings.value(group + QStringLiteral("/done")).toString();
    const QString firsts = settings.value(group + QStringLiteral("/firsts")).toString();
    const int count = read.Content.Request.Count;
    if (settings.value(group + QStringLiteral("/version")).toString() != QString(version) ||
        (version != QLatin1Char('A') && version != QLatin1Char('B')) ||
        !QRegularExpression(QStringLiteral("^[rcn]*$")).match(done).hasMatch() ||
        !QRegularExpression(QStringLiteral("^[01]*$")).match(firsts).hasMatch() ||
        done.size() != firsts.size() || done.size() > count)
      continue;
    QString line = code;
    if (read.Content.Version == kPupilChoosesVersion)
      line += QStringLiteral(" (version ") + version + QLatin1Char(')');
    // With «rcr» done out of 10, the line says Exercice 4 sur 10 and réussis : 2, the 'c' being
    // left out of the solved ones.
    line += done.size() >= count
                ? QStringLiteral(" · terminée")
                : QStringLiteral(" · Exercice %1 sur %2").arg(done.size() + 1).arg(count);
    line += QStringLiteral(" · réussis : %1 · du premier coup : %2")
                .arg(done.count(QLatin1Char('r')))
                .arg(firsts.count(QLatin1Char('1')));
    const QDateTime saved = QDateTime::fromString(
        settings.value(group + QStringLiteral("/saved")).toString(), Qt::ISODate);
    if (saved.isValid())
      line += saved.toLocalTime().toString(QStringLiteral("' · le 'dd/MM/yyyy' à 'HH:mm"));
    lines.emplace_back(saved, line);
  }
  // An unreadable date is invalid and compares below every valid one, so its line comes last.
  // Dates are stored to the second; equal ones keep the order of the groups.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const auto &a, const auto &b) { return a.first > b.first; });
  QStringList result;
  for (const auto &[saved, line] : lines)
    result << line;
  return result;
}

void SeriesPlay::Save() const {
  if (key_.empty())
    return;
  QSettings settings = Settings();
  const QString key = QString::fromStdString(key_);
  settings.setValue(key + QStringLiteral("/seed"), seed_);
  settings.setValue(key + QStringLiteral("/version"), QString(QLatin1Char(version_)));
  settings.setValue(key + QStringLiteral("/done"), QString::fromStdString(done_));
  settings.setValue(key + QStringLiteral("/firsts"), QString::fromStdString(firsts_));
  settings.setValue(key + QStringLiteral("/corrected"), corrected_);
  settings.setValue(key + QStringLiteral("/failed"), failed_);
  settings.setValue(key + QStringLiteral("/saved"),
                    QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
  settings.sync();
}

void SeriesPlay::rowFailed() {
  if (failed_)
    return;
  failed_ = true;
  Save();
}

void SeriesPlay::correctionShown() {
  if (corrected_)
    return;
  corrected_ = true;
  Save();
}

const Exercise *SeriesPlay::next() {
  if (finished())
    return nullptr;
  // Leaving exercise 3 unsolved takes done_ from 2 letters to 3, so the index below is 3 and
  // shown_ becomes 4. When the last exercise is left, the series ends here.
  if (shown_ > 0 && !solvedShown_) {
    done_ += 'n';
    firsts_ += '0';
    if (finished()) {
      Save();
      return nullptr;
    }
  }
  const std::size_t index = done_.size();
  shown_ = static_cast<int>(index) + 1;
  solvedShown_ = false;
  if (!resumed_) {
    corrected_ = false;
    failed_ = false;
  }
  resumed_ = false;
  Save();
  return &exercises_[index];
}

void SeriesPlay::solved() {
  // A second call for the same exercise must add nothing, or the record would run ahead of the
  // exercise on screen.
  if (solvedShown_ || finished() || shown_ == 0)
    return;
  solvedShown_ = true;
  done_ += corrected_ ? 'c' : 'r';
  // A wrong row without the correction gives 'r' and '0': solved, but not at the first try.
  firsts_ += corrected_ || failed_ ? '0' : '1';
  Save();
}

void SeriesPlay::restart() {
  done_.clear();
  firsts_.clear();
  // Were shown_ left above 0, the following next() would count an exercise as left in the record
  // just emptied.
  shown_ = 0;
  solvedShown_ = false;
  corrected_ = false;
  failed_ = false;
  resumed_ = false;
  Save();
}

QString SeriesPlay::lineText() const {
  if (!finished())
    return QStringLiteral("Exercice %1 sur %2").arg(shown_).arg(count());
  const auto solved = std::count(done_.begin(), done_.end(), 'r');
  // An empty series counts as finished, hence the guard against a division by zero. 2 solved of 3
  // gives 66.67, shown as 67.
  const int score = count() > 0 ? static_cast<int>(std::lround(100.0 * solved / count())) : 0;
  return QStringLiteral("Fin de la série : %1 sur %2 réussis sans la correction (%3 %)")
      .arg(solved)
      .arg(count())
      .arg(score);
}

QString SeriesPlay::scoreText() const {
  // Just after a resume shown_ is still 0, so the length of done_ is used until next() is called.
  return QStringLiteral("Exercice %1 sur %2 · réussis : %3 · du premier coup : %4")
      .arg(std::min(std::max<int>(shown_, static_cast<int>(done_.size())), count()))
      .arg(count())
      .arg(std::count(done_.begin(), done_.end(), 'r'))
      .arg(std::count(firsts_.begin(), firsts_.end(), '1'));
}
