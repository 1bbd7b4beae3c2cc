#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

#include "record.h"

// The learner's history, kept in an SQLite file through Qt SQL: every
// sitting, its exercises and each validation, written as it happens, each
// event in its own short transaction, so that a closed window, a crash or a
// power cut loses nothing validated.
//
// The file is historique.sqlite in QStandardPaths::AppDataLocation, its
// schema numbered by PRAGMA user_version and migrated forward in order. It
// is opened at the first sync() or read, not when the window is built. A
// file that cannot be used never stops the drill and is never overwritten
// or deleted:
//   - corrupt, or numbered with a version this program never wrote
//     (negative), or holding another program's tables: set aside under a
//     dated name, and a new one started;
//   - from a newer version, read-only, unreadable: left alone, nothing
//     written, the sitting kept in memory only;
//   - locked by another program: tried again at the next event.
// statusLine() says what happened in one French line.
class History {
public:
  // Keeps `current`, the sitting the window records into, which must outlive
  // the history. With no path, the file in the user's data folder.
  // `busyTimeout`: how long, in milliseconds, a file another program holds is
  // waited for (longer would freeze the window). `quickCheck`: whether the
  // whole file is checked when it opens (PRAGMA quick_check), which takes a
  // while on a long history; without it, damage shows as a failed read.
  explicit History(Sitting &current, const QString &path = QString(), int busyTimeout = 250,
                   bool quickCheck = true);
  ~History();
  History(const History &) = delete;
  History &operator=(const History &) = delete;

  // historique.sqlite in QStandardPaths::AppDataLocation.
  static QString defaultPath();
  QString path() const { return path_.isEmpty() ? defaultPath() : path_; }

  // Writes what the current sitting holds that the file does not yet have:
  // a new exercise, a validation, the correction shown. Called after each
  // Record* call. Returns whether the file now holds the whole sitting.
  bool sync();
  // sync() when the file has been opened (or was found busy), so that
  // closing a window that never opened it does not open it now.
  void flush();

  // Every stored sitting, oldest first, the current one last (from memory,
  // so that it is complete even when the file failed). With Figures, the
  // stored validations keep neither their Fields nor their time: only what
  // the bilan and the CSV count, read faster from a long history. With
  // Slips, the failed ones keep their Fields too: all that HistoryCsv
  // writes, the typed texts of the detail included.
  enum class Detail { Full, Figures, Slips };
  std::vector<Sitting> sittings(Detail detail = Detail::Full) const;

  // Empty when all is well; otherwise what happened to the file.
  QString statusLine() const;

  // Deletes every stored sitting; the current one keeps only its exercise in
  // progress, if any. Returns false when the file could not be changed (the
  // sitting in memory is cleared all the same).
  bool clear();

  // Names the current sitting, with all it holds already: the «Élève»
  // field's text, read as a name and a class (ReadPupil).
  void setPupil(const QString &text);

  // Whether the last sittings() read the whole file: false while another
  // program holds it locked beyond the busy timeout.
  bool readable() const;
  // Whether that is because another program holds the file locked.
  bool busy() const;

  // Ends the current sitting and starts an empty one at `now`, for another
  // pupil. A sitting the file cannot take now stays among sittings().
  void startSitting(std::int64_t now);

  // The schema version this program writes.
  static constexpr int kSchemaVersion = 2;

private:
  enum class State {
    Closed,   // not opened yet
    Ready,    // open, written as events happen
    ReadOnly, // the stored sittings can be read, nothing is written
    Off,      // nothing read nor written
  };
  enum class Found { Fine, Busy, Corrupt, Newer, Unreadable };
  void open() const;
  bool openConnection(bool readOnly) const;
  Found inspect() const;
  int migrate() const;
  bool setAside() const;
  void fail(State state, const QString &status) const;
  struct Tracked;
  int write(Sitting &sitting, Tracked &tracked);
  std::vector<Sitting> stored(Detail detail) const;
  struct StoredExercise;
  static void StartOverAfterClear(Sitting &sitting, const std::vector<StoredExercise> &stored);

  Sitting &current_;
  mutable QString path_; // empty until opened: the default one
  QString connection_;
  mutable State state_ = State::Closed;
  mutable QString status_;
  int busyTimeout_;
  bool quickCheck_;
  mutable bool readFailed_ = false;

  // What the file holds of a sitting.
  struct StoredExercise {
    std::int64_t Id = 0;
    std::array<std::size_t, 3> Validations{};
    std::int64_t Ended = 0;
    bool CorrectionShown = false, Solved = false;
  };
  struct Tracked {
    std::int64_t Id = 0; // 0 until the sitting has a row
    std::string Pupil, Class;
    std::vector<StoredExercise> Exercises;
  };
  Tracked stored_; // of the current sitting
  // Earlier sittings (another pupil's) the file has not taken whole yet,
  // written before the current one at each sync.
  struct Ended {
    Sitting sitting;
    Tracked tracked;
  };
  std::vector<Ended> unwritten_;
};

// The name a CSV export is written under: «.csv» added to a name with no
// extension, «.csv» in any case kept, any other extension refused with a
// French message in `error` (and an empty result).
QString CsvFileName(const QString &path, QString *error);

// Writes the history as HistoryCsv, with the local UTC offset of now,
// through QSaveFile: the file is whole or not written at all. On failure,
// `error` says why in French.
bool WriteHistoryCsv(const QString &path, const std::vector<Sitting> &history, QString *error);
