#include "History.h"
#include "SaveFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

#include <algorithm>
#include <iterator>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace {

const QString kDriver = QStringLiteral("QSQLITE");
const QString kNotKept = QStringLiteral("cette séance n'y est pas enregistrée.");
// A named constant because sync() compares status_ with it to know that a successful write may
// clear it.
const QString kBusyStatus = QStringLiteral(
    "L'historique est occupé par un autre programme : cette séance n'y est pas encore "
    "enregistrée.");

// Tables of this program's schema; any other in a file at version 0 means the
// file is not one of ours.
bool OwnTable(const QString &name) {
  return name == QLatin1String("sittings") || name == QLatin1String("exercises") ||
         name == QLatin1String("validations") || name.startsWith(QLatin1String("sqlite_"));
}

// The schema, one step per version: step k brings user_version k to k + 1.
// Steps are only ever added at the end.
const std::vector<const char *> kMigrations[] = {
    {
        "CREATE TABLE sittings (id INTEGER PRIMARY KEY, started INTEGER NOT NULL,"
        " pupil TEXT NOT NULL DEFAULT '')",
        "CREATE TABLE exercises (id INTEGER PRIMARY KEY,"
        " sitting INTEGER NOT NULL REFERENCES sittings(id), position INTEGER NOT NULL,"
        " level INTEGER NOT NULL, form INTEGER NOT NULL, product TEXT NOT NULL,"
        " started INTEGER NOT NULL, ended INTEGER NOT NULL,"
        " correction_shown INTEGER NOT NULL, solved INTEGER NOT NULL)",
        "CREATE TABLE validations (id INTEGER PRIMARY KEY,"
        " exercise INTEGER NOT NULL REFERENCES exercises(id), row INTEGER NOT NULL,"
        " passed INTEGER NOT NULL, hint TEXT, at INTEGER NOT NULL, fields TEXT NOT NULL)",
        "CREATE INDEX exercises_by_sitting ON exercises(sitting, position)",
        "CREATE INDEX validations_by_exercise ON validations(exercise, row, id)",
    },
    {
        // The pupil's class beside the name.
        "ALTER TABLE sittings ADD COLUMN class TEXT NOT NULL DEFAULT ''",
        // What each row's validations counted (FiguresText), so that the
        // bilan reads one line an exercise; empty for exercises written
        // before, read from their validations.
        "ALTER TABLE exercises ADD COLUMN figures TEXT",
    },
};
// If a step were added without raising kSchemaVersion, inspect() would find a file migrated by
// this very program to be newer than it.
static_assert(std::size(kMigrations) == History::kSchemaVersion, "one step per version");

// SQLite's primary result codes, from the extended code Qt reports.
enum SqliteCode { kBusy = 5, kLocked = 6, kReadOnly = 8, kCorrupt = 11, kFull = 13, kNotADb = 26 };

// The low byte of an extended code is the primary one: 261 & 0xFF gives 5, kBusy. An error without
// a native code gives 0, so callers for whom 0 means success raise it with std::max(1, ...).
int Code(const QSqlError &error) {
  return error.nativeErrorCode().toInt() & 0xFF;
}

// Stores a row's fields as one JSON array, such as ["x","3"], so that empty fields, quotes and
// commas come back intact through FieldsFrom().
QString FieldsText(const std::vector<std::string> &fields) {
  QJsonArray array;
  for (const std::string &field : fields)
    array.append(QString::fromStdString(field));
  return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// The length of the well-formed UTF-8 character at the start of `text`, or 0
// for a malformed one (overlong, a surrogate, beyond U+10FFFF).
std::size_t Utf8Length(std::string_view text) {
  const unsigned char c = static_cast<unsigned char>(text[0]);
  const std::size_t length = c < 0x80                 ? 1
                             : c >= 0xC2 && c <= 0xDF ? 2
                             : c >= 0xE0 && c <= 0xEF ? 3
                             : c >= 0xF0 && c <= 0xF4 ? 4
                                                      : 0;
  if (length <= 1 || text.size() < length)
    return length == 1 ? 1 : 0;
  char32_t code = c & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    const unsigned char next = static_cast<unsigned char>(text[k]);
    if ((next & 0xC0) != 0x80)
      return 0;
    code = code << 6 | (next & 0x3F);
  }
  const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
    return 0;
  return length;
}

// FieldsText's array read straight from its UTF-8 bytes; false for anything
// but an array of strings with no spaces, no escapes (a typed quote,
// backslash or control character) and well-formed characters, which Qt's
// parser then reads. A long history holds a hundred thousand of them.
bool ReadFields(std::string_view text, std::vector<std::string> &fields) {
  if (text.size() < 2 || text.front() != '[' || text.back() != ']')
    return false;
  text = text.substr(1, text.size() - 2);
  fields.reserve(4);
  while (!text.empty()) {
    if (text[0] != '"')
      return false;
    std::size_t k = 1;
    while (k < text.size() && text[k] != '"') {
      const unsigned char c = static_cast<unsigned char>(text[k]);
      const std::size_t length = c < 0x80 ? c >= 0x20 && c != '\\' : Utf8Length(text.substr(k));
      if (length == 0)
        return false;
      k += length;
    }
    if (k == text.size())
      return false;
    fields.emplace_back(text.substr(1, k - 1));
    text.remove_prefix(k + 1);
    if (!text.empty() && (text[0] != ',' || text.size() == 1))
      return false;
    if (!text.empty())
      text.remove_prefix(1);
  }
  return true;
}

std::vector<std::string> FieldsFrom(const QByteArray &text) {
  std::vector<std::string> fields;
  if (ReadFields(std::string_view(text.constData(), std::size_t(text.size())), fields))
    return fields;
  fields.clear();
  // Bytes that are not UTF-8 read as Qt reads them into a text.
  for (const QJsonValue &value : QJsonDocument::fromJson(QString::fromUtf8(text).toUtf8()).array())
    fields.push_back(value.toString().toStdString());
  return fields;
}

// What the bilan and the CSV count of an exercise's validations, kept
// beside it: the rows in order, separated by «/», each its validations
// separated by «,»: «P» passed, «F» failed, «F:Sign» failed with that hint.
// E.g. "F:Sign,P/P/F,P".
std::string FiguresText(const ExerciseRecord &exercise) {
  std::string text;
  for (std::size_t r = 0; r < 3; ++r) {
    if (r > 0)
      text += '/';
    for (std::size_t v = 0; v < exercise.Rows[r].size(); ++v) {
      const Validation &validation = exercise.Rows[r][v];
      if (v > 0)
        text += ',';
      text += validation.Passed ? 'P' : 'F';
      if (validation.Hint && !validation.Passed) {
        text += ':';
        text += HintKindName(*validation.Hint);
      }
    }
  }
  return text;
}

// The rows back from FiguresText, or false for a text it did not write.
bool FiguresFrom(std::string_view text, std::array<std::vector<Validation>, 3> &rows) {
  std::size_t r = 0;
  for (std::size_t k = 0; k < text.size();) {
    const char c = text[k];
    if (c == '/') {
      if (++r > 2)
        return false;
      ++k;
      continue;
    }
    if (c == ',' && !rows[r].empty()) {
      ++k;
      continue;
    }
    if (c != 'P' && c != 'F')
      return false;
    Validation validation;
    validation.Passed = c == 'P';
    ++k;
    if (!validation.Passed && k < text.size() && text[k] == ':') {
      const std::size_t end = std::min(text.find_first_of(",/", k), text.size());
      validation.Hint = HintKindNamed(text.substr(k + 1, end - k - 1));
      if (!validation.Hint)
        return false;
      k = end;
    }
    if (k < text.size() && text[k] != ',' && text[k] != '/')
      return false;
    rows[r].push_back(std::move(validation));
  }
  return r == 2;
}

// Qt SQL finds connections by name across the whole program, so two History objects need distinct
// ones: torvelle-history-1, then torvelle-history-2.
int ConnectionCount = 0;

} // namespace

History::History(Sitting &current, const QString &path, int busyTimeout, bool quickCheck)
    : current_(current), path_(path),
      connection_(QStringLiteral("torvelle-history-%1").arg(++ConnectionCount)),
      busyTimeout_(busyTimeout), quickCheck_(quickCheck) {}

// The connection exists only if open() got that far and no failure has removed it since. Passing
// false keeps database() from opening it just to close it, and that temporary handle is gone
// before removeDatabase(), which expects none in use.
History::~History() {
  if (QSqlDatabase::contains(connection_)) {
    QSqlDatabase::database(connection_, false).close();
    QSqlDatabase::removeDatabase(connection_);
  }
}

QString History::defaultPath() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
         QStringLiteral("/historique.sqlite");
}

// Const, like open(), because reads trigger the opening too; hence the mutable members. ReadOnly
// keeps the connection for stored(). The other states drop it, so a caller must not hold a
// QSqlDatabase or QSqlQuery on it at this point.
void History::fail(State state, const QString &status) const {
  state_ = state;
  status_ = status;
  if (state != State::ReadOnly && QSqlDatabase::contains(connection_)) {
    QSqlDatabase::database(connection_, false).close();
    QSqlDatabase::removeDatabase(connection_);
  }
}

bool History::openConnection(bool readOnly) const {
  if (QSqlDatabase::contains(connection_)) {
    QSqlDatabase::database(connection_, false).close();
    QSqlDatabase::removeDatabase(connection_);
  }
  QSqlDatabase db = QSqlDatabase::addDatabase(kDriver, connection_);
  db.setDatabaseName(path_);
  const QString wait = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeout_);
  db.setConnectOptions(readOnly ? wait + QStringLiteral(";QSQLITE_OPEN_READONLY") : wait);
  if (!db.open())
    return false;
  // Deleted rows are overwritten with zeros, so that a cleared history leaves
  // no typed text in the file's free pages.
  if (!readOnly)
    QSqlQuery(db).exec(QStringLiteral("PRAGMA secure_delete = ON"));
  return true;
}

// Sets the unreadable file aside under a dated name, with its journal.
bool History::setAside() const {
  // Expects the connection to be closed already, so that the file is not renamed while SQLite has
  // it open.
  const QFileInfo info(path_);
  const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
  QString aside;
  // For historique.sqlite the names tried are historique-illisible-STAMP.sqlite, then the same
  // with -2, -3 and so on, as the stamp only counts whole seconds. One arg() call fills in all
  // four texts, so a percent sign in the file's own name is not taken for a placeholder.
  for (int k = 1; aside.isEmpty() || QFileInfo::exists(aside); ++k)
    aside = info.dir().filePath(QStringLiteral("%1-illisible-%2%3.%4")
                                    .arg(info.completeBaseName(), stamp,
                                         k == 1 ? QString() : QStringLiteral("-%1").arg(k),
                                         info.suffix()));
  if (!QFile::rename(path_, aside))
    return false;
  // Left under its old name, the journal would lie beside the new database, and SQLite could take
  // it for that one's.
  const QString journal = path_ + QStringLiteral("-journal");
  if (QFileInfo::exists(journal))
    QFile::rename(journal, aside + QStringLiteral("-journal"));
  status_ = QStringLiteral("L'historique était illisible : il est gardé sous le nom « %1 » et un "
                           "nouvel historique est commencé.")
                .arg(QFileInfo(aside).fileName());
  return true;
}

// What the file holds, read before anything is written.
History::Found History::inspect() const {
  QSqlDatabase db = QSqlDatabase::database(connection_, false);
  QSqlQuery query(db);
  if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
    const int code = Code(query.lastError());
    return code == kBusy || code == kLocked      ? Found::Busy
           : code == kCorrupt || code == kNotADb ? Found::Corrupt
                                                 : Found::Unreadable;
  }
  const int version = query.value(0).toInt();
  query.finish();
  if (version > kSchemaVersion)
    return Found::Newer;
  // A version this program never wrote (negative), or tables of another
  // program in a file that has none of ours.
  if (version < 0)
    return Found::Corrupt;
  if (version == 0) {
    QSqlQuery tables(db);
    if (!tables.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
      const int code = Code(tables.lastError());
      return code == kBusy || code == kLocked ? Found::Busy : Found::Corrupt;
    }
    while (tables.next()) {
      if (!OwnTable(tables.value(0).toString()))
        return Found::Corrupt;
    }
  }
  if (version > 0 && quickCheck_) {
    QSqlQuery check(db);
    if (!check.exec(QStringLiteral("PRAGMA quick_check")) || !check.next()) {
      const int code = Code(check.lastError());
      return code == kBusy || code == kLocked ? Found::Busy : Found::Corrupt;
    }
    if (check.value(0).toString() != QLatin1String("ok"))
      return Found::Corrupt;
  }
  return Found::Fine;
}

void History::open() const {
  // Only Closed lets an attempt through. A busy file stays in that state and is retried, whereas
  // Off lasts as long as the object.
  if (state_ != State::Closed)
    return;
  if (path_.isEmpty()) // looked up here, off the window's start-up
    path_ = defaultPath();
  if (!QSqlDatabase::isDriverAvailable(kDriver))
    return fail(State::Off, QStringLiteral("Le pilote SQLite de Qt manque (paquet "
                                           "libqt6sql6-sqlite) : ") +
                                kNotKept);
  // Only the folder is made here; SQLite creates the file itself.
  const QFileInfo info(path_);
  if (!info.exists() && !QDir().mkpath(info.absolutePath()))
    return fail(State::Off, QStringLiteral("L'historique ne peut pas être créé dans « %1 » : ")
                                    .arg(QDir::toNativeSeparators(info.absolutePath())) +
                                kNotKept);
  if (info.exists() && (!info.isFile() || !info.isReadable()))
    return fail(State::Off, QStringLiteral("L'historique « %1 » ne peut pas être lu : ")
                                    .arg(QDir::toNativeSeparators(path_)) +
                                kNotKept);
  // A file marked read-only is left alone even by a user the system would
  // let write it (root).
  const bool readOnly =
      info.exists() &&
      (!info.isWritable() || !QFileInfo(info.absolutePath()).isWritable() ||
       !(info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)));
  // A folder that cannot be written also makes the file read-only, since SQLite has to create its
  // journal there.
  if (!openConnection(readOnly))
    return fail(State::Off, QStringLiteral("L'historique ne peut pas être ouvert : ") + kNotKept);

  switch (inspect()) {
  case Found::Fine:
    break;
  case Found::Busy:
    // Tried again at the next event.
    return fail(State::Closed, kBusyStatus);
  case Found::Newer:
    return fail(State::Off, QStringLiteral("L'historique vient d'une version plus récente de "
                                           "Torvelle : il est laissé tel quel, et ") +
                                kNotKept);
  case Found::Unreadable:
    return fail(State::Off, QStringLiteral("L'historique ne peut pas être lu : ") + kNotKept);
  case Found::Corrupt: {
    // Closes the connection so that the file can be renamed, and returns to Closed so that the
    // nested open() gets past its first test.
    fail(State::Closed, QString());
    if (readOnly || !setAside())
      return fail(State::Off, QStringLiteral("L'historique est illisible et n'a pas pu être mis "
                                             "de côté : ") +
                                  kNotKept);
    // A nested open() that succeeds clears status_, so setAside()'s note is saved and put back. If
    // it fails, its own message is the one kept.
    const QString note = status_;
    open(); // a new file
    if (status_.isEmpty())
      status_ = note;
    return;
  }
  }
  // Stops before migrate(), which would have to write.
  if (readOnly)
    return fail(State::ReadOnly, QStringLiteral("L'historique est en lecture seule : ") + kNotKept);
  if (const int code = migrate())
    return fail(State::Off,
                code == kReadOnly
                    ? QStringLiteral("L'historique est en lecture seule : ") + kNotKept
                    : QStringLiteral("L'historique ne peut pas être préparé : ") + kNotKept);
  // Reached after an earlier busy attempt too, whose message is cleared here.
  state_ = State::Ready;
  status_.clear();
}

// Returns 0, or the SQLite code of the failure.
int History::migrate() const {
  QSqlDatabase db = QSqlDatabase::database(connection_, false);
  QSqlQuery query(db);
  if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
    return std::max(1, Code(query.lastError()));
  const int version = query.value(0).toInt();
  query.finish();
  if (version < 0 || version > kSchemaVersion)
    return 1; // refused by inspect() before
  for (int step = version; step < int(std::size(kMigrations)); ++step) {
    // Each step and its new version number in one transaction.
    if (!db.transaction())
      return std::max(1, Code(db.lastError()));
    bool ok = true;
    for (const char *statement : kMigrations[std::size_t(step)])
      ok = ok && query.exec(QString::fromUtf8(statement));
    ok = ok && query.exec(QStringLiteral("PRAGMA user_version = %1").arg(step + 1));
    const int code = ok ? 0 : std::max(1, Code(query.lastError()));
    query.finish();
    if (!ok || !db.commit()) {
      db.rollback();
      return code ? code : std::max(1, Code(db.lastError()));
    }
  }
  return 0;
}

bool History::sync() {
  open();
  if (state_ != State::Ready)
    return false;
  int code = 0;
  while (code == 0 && !unwritten_.empty()) {
    code = write(unwritten_.front().sitting, unwritten_.front().tracked);
    if (code == 0)
      unwritten_.erase(unwritten_.begin());
  }
  if (code == 0)
    code = write(current_, stored_);
  if (code == 0) {
    if (status_ == kBusyStatus || status_.startsWith(QStringLiteral("L'historique n'a pas pu")))
      status_.clear();
    return true;
  }
  if (code == kBusy || code == kLocked)
    status_ = kBusyStatus;
  else if (code == kReadOnly)
    fail(State::ReadOnly, QStringLiteral("L'historique est en lecture seule : ") + kNotKept);
  else if (code == kFull)
    status_ = QStringLiteral("L'historique n'a pas pu être écrit (disque plein) : la séance est "
                             "gardée en mémoire.");
  else
    status_ = QStringLiteral("L'historique n'a pas pu être écrit : la séance est gardée en "
                             "mémoire.");
  return false;
}

void History::flush() {
  if (state_ == State::Ready || (state_ == State::Closed && status_ == kBusyStatus))
    sync();
}

// Writes the difference between the current sitting and what the file holds,
// in one transaction; what the file holds is updated only once it commits.
// Returns 0, or the SQLite code of the failure.
int History::write(Sitting &sitting, Tracked &tracked) {
  if (tracked.Id == 0 && sitting.Exercises.empty() && sitting.Pupil.empty() &&
      sitting.Class.empty())
    return 0;
  QSqlDatabase db = QSqlDatabase::database(connection_, false);
  std::int64_t sittingId = tracked.Id;
  std::vector<StoredExercise> exercises = tracked.Exercises;
  QSqlQuery query(db);
  const auto failed = [&] {
    const int code = std::max(1, Code(query.lastError()));
    query.finish();
    db.rollback();
    return code;
  };
  if (!db.transaction())
    return std::max(1, Code(db.lastError()));
  if (sittingId != 0) {
    // Another window may have cleared the history since the last write: this
    // window then starts a new sitting, as its own clear would.
    query.prepare(QStringLiteral("SELECT 1 FROM sittings WHERE id = ?"));
    query.addBindValue(qint64(sittingId));
    if (!query.exec())
      return failed();
    if (!query.next()) {
      query.finish();
      StartOverAfterClear(sitting, exercises);
      sittingId = 0;
      exercises.clear();
    }
    query.finish();
  }
  if (sittingId == 0) {
    query.prepare(QStringLiteral("INSERT INTO sittings (started, pupil, class) VALUES (?, ?, ?)"));
    query.addBindValue(qint64(sitting.Started));
    query.addBindValue(QString::fromStdString(sitting.Pupil));
    query.addBindValue(QString::fromStdString(sitting.Class));
    if (!query.exec())
      return failed();
    sittingId = query.lastInsertId().toLongLong();
  } else if (tracked.Pupil != sitting.Pupil || tracked.Class != sitting.Class) {
    query.prepare(QStringLiteral("UPDATE sittings SET pupil = ?, class = ? WHERE id = ?"));
    query.addBindValue(QString::fromStdString(sitting.Pupil));
    query.addBindValue(QString::fromStdString(sitting.Class));
    query.addBindValue(qint64(sittingId));
    if (!query.exec())
      return failed();
  }
  for (std::size_t e = 0; e < sitting.Exercises.size(); ++e) {
    const ExerciseRecord &exercise = sitting.Exercises[e];
    if (e >= exercises.size()) {
      query.prepare(QStringLiteral(
          "INSERT INTO exercises (sitting, position, level, form, product, started, ended,"
          " correction_shown, solved, figures) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
      for (const QVariant &value :
           {QVariant(qint64(sittingId)), QVariant(qint64(e)), QVariant(int(exercise.Level)),
            QVariant(int(exercise.Form)), QVariant(QString::fromStdString(exercise.Product)),
            QVariant(qint64(exercise.Started)), QVariant(qint64(exercise.Ended)),
            QVariant(exercise.CorrectionShown), QVariant(exercise.Solved),
            QVariant(QString::fromStdString(FiguresText(exercise)))})
        query.addBindValue(value);
      if (!query.exec())
        return failed();
      StoredExercise stored;
      stored.Id = query.lastInsertId().toLongLong();
      stored.Ended = exercise.Ended;
      stored.CorrectionShown = exercise.CorrectionShown;
      stored.Solved = exercise.Solved;
      exercises.push_back(stored);
    }
    StoredExercise &stored = exercises[e];
    bool added = false;
    for (std::size_t r = 0; r < 3; ++r) {
      for (std::size_t v = stored.Validations[r]; v < exercise.Rows[r].size(); ++v) {
        added = true;
        const Validation &validation = exercise.Rows[r][v];
        query.prepare(QStringLiteral("INSERT INTO validations (exercise, row, passed, hint, at,"
                                     " fields) VALUES (?, ?, ?, ?, ?, ?)"));
        query.addBindValue(qint64(stored.Id));
        query.addBindValue(int(r + 1));
        query.addBindValue(validation.Passed);
        const std::string_view hint = validation.Hint ? HintKindName(*validation.Hint) : "";
        query.addBindValue(validation.Hint
                               ? QVariant(QString::fromUtf8(hint.data(), qsizetype(hint.size())))
                               : QVariant(QMetaType::fromType<QString>()));
        query.addBindValue(qint64(validation.At));
        query.addBindValue(FieldsText(validation.Fields));
        if (!query.exec())
          return failed();
      }
      stored.Validations[r] = exercise.Rows[r].size();
    }
    if (added || stored.Ended != exercise.Ended ||
        stored.CorrectionShown != exercise.CorrectionShown || stored.Solved != exercise.Solved) {
      query.prepare(QStringLiteral("UPDATE exercises SET ended = ?, correction_shown = ?,"
                                   " solved = ?, figures = ? WHERE id = ?"));
      query.addBindValue(qint64(exercise.Ended));
      query.addBindValue(exercise.CorrectionShown);
      query.addBindValue(exercise.Solved);
      query.addBindValue(QString::fromStdString(FiguresText(exercise)));
      query.addBindValue(qint64(stored.Id));
      if (!query.exec())
        return failed();
      stored.Ended = exercise.Ended;
      stored.CorrectionShown = exercise.CorrectionShown;
      stored.Solved = exercise.Solved;
    }
  }
  query.finish();
  if (!db.commit()) {
    const int code = std::max(1, Code(db.lastError()));
    db.rollback();
    return code;
  }
  tracked.Id = sittingId;
  tracked.Pupil = sitting.Pupil;
  tracked.Class = sitting.Class;
  tracked.Exercises = std::move(exercises);
  return 0;
}

// What a clear keeps of the current sitting: the last exercise, when it is
// still in progress or holds what the file has not seen yet (the event being
// written), the rest having been cleared with the history.
void History::StartOverAfterClear(Sitting &sitting, const std::vector<StoredExercise> &stored) {
  std::vector<ExerciseRecord> kept;
  if (!sitting.Exercises.empty()) {
    const std::size_t last = sitting.Exercises.size() - 1;
    const ExerciseRecord &exercise = sitting.Exercises[last];
    bool unseen = last >= stored.size();
    if (!unseen) {
      const StoredExercise &was = stored[last];
      unseen = was.Solved != exercise.Solved || was.CorrectionShown != exercise.CorrectionShown;
      for (std::size_t r = 0; r < 3; ++r)
        unseen = unseen || was.Validations[r] != exercise.Rows[r].size();
    }
    if (!exercise.Solved || unseen)
      kept.push_back(exercise);
  }
  sitting.Exercises = std::move(kept);
  sitting.Started = sitting.Exercises.empty()
                        ? QDateTime::currentSecsSinceEpoch()
                        : std::min(sitting.Exercises.front().Started,
                                   std::int64_t(QDateTime::currentSecsSinceEpoch()));
}

std::vector<Sitting> History::stored(Detail detail) const {
  std::vector<Sitting> sittings;
  if (state_ != State::Ready && state_ != State::ReadOnly)
    return sittings;
  QSqlDatabase db = QSqlDatabase::database(connection_, false);
  // One read transaction, so that another program's writes do not fall in
  // between the three queries.
  const bool transaction = db.transaction();
  readFailed_ = false;
  const auto failed = [this](const QSqlQuery &q) {
    readFailed_ = true;
    const int code = Code(q.lastError());
    if (code == kBusy || code == kLocked)
      status_ = kBusyStatus;
  };
  std::map<qint64, std::size_t> sittingAt;
  std::unordered_map<qint64, std::pair<std::size_t, std::size_t>> exerciseAt;
  QSqlQuery query(db);
  query.setForwardOnly(true);
  // Texts as their bytes, which Qt hands over as they are, when those are
  // UTF-8 (the file's encoding, which another program may have made
  // UTF-16): as text, each would be converted twice.
  const bool utf8 = query.exec(QStringLiteral("PRAGMA encoding")) && query.next() &&
                    query.value(0).toString() == QLatin1String("UTF-8");
  const auto bytes = [utf8](const char *column) {
    return utf8 ? QStringLiteral("CAST(%1 AS BLOB)").arg(QLatin1String(column))
                : QString::fromLatin1(column);
  };
  if (query.exec(
          QStringLiteral("SELECT id, started, pupil, class FROM sittings ORDER BY started, id"))) {
    while (query.next()) {
      // Those held in memory are read from there.
      const qint64 id = query.value(0).toLongLong();
      if (id == stored_.Id || std::any_of(unwritten_.begin(), unwritten_.end(),
                                          [id](const Ended &e) { return e.tracked.Id == id; }))
        continue;
      Sitting sitting;
      sitting.Started = query.value(1).toLongLong();
      sitting.Pupil = query.value(2).toString().toStdString();
      sitting.Class = query.value(3).toString().toStdString();
      sittingAt[query.value(0).toLongLong()] = sittings.size();
      sittings.push_back(std::move(sitting));
    }
  } else {
    failed(query);
  }
  // In the order they were written, which is each sitting's order. Short of
  // the whole detail, an exercise's own summary of its validations stands
  // for them, when it has one.
  const bool all = detail == Detail::Full;
  std::unordered_set<qint64> unsummed;
  bool damaged = false; // a summary this program did not write
  if (query.exec(QStringLiteral("SELECT id, sitting, level, form, %1, started, ended,"
                                " correction_shown, solved, %2 FROM exercises ORDER BY id")
                     .arg(bytes("product"), all ? QStringLiteral("NULL") : bytes("figures")))) {
    while (query.next()) {
      const auto s = sittingAt.find(query.value(1).toLongLong());
      if (s == sittingAt.end())
        continue;
      ExerciseRecord exercise;
      exercise.Level = std::int8_t(std::clamp(query.value(2).toInt(), 0, 3));
      const int form = query.value(3).toInt();
      exercise.Form =
          form >= 0 && form <= int(Identity::Conjugates) ? Identity(form) : Identity::None;
      exercise.Product = query.value(4).toByteArray().toStdString();
      exercise.Started = query.value(5).toLongLong();
      exercise.Ended = query.value(6).toLongLong();
      exercise.CorrectionShown = query.value(7).toBool();
      exercise.Solved = query.value(8).toBool();
      const qint64 id = query.value(0).toLongLong();
      if (!all) {
        const QVariant figures = query.value(9);
        if (figures.isNull() || !FiguresFrom(figures.toByteArray().toStdString(), exercise.Rows)) {
          damaged = damaged || !figures.isNull();
          exercise.Rows = {};
          unsummed.insert(id);
        }
      }
      std::vector<ExerciseRecord> &list = sittings[s->second].Exercises;
      exerciseAt[id] = {s->second, list.size()};
      list.push_back(std::move(exercise));
    }
  } else {
    failed(query);
  }
  // What was typed at each failed validation, in the order they were
  // written (each row's order), given to its row's next failed validation in
  // the summary. An exercise whose summary has fewer or more of them is read
  // from its validations below, as one without a summary.
  const bool slips = detail == Detail::Slips;
  if (slips && query.exec(QStringLiteral("SELECT exercise, row, %1 FROM validations"
                                         " WHERE NOT passed ORDER BY id")
                              .arg(bytes("fields")))) {
    std::unordered_map<qint64, std::array<std::size_t, 3>> next; // in each row
    std::unordered_set<qint64> unlike;                           // their summary
    while (query.next()) {
      const qint64 id = query.value(0).toLongLong();
      const int row = query.value(1).toInt();
      const auto e = exerciseAt.find(id);
      if (e == exerciseAt.end() || unsummed.count(id) || row < 1 || row > 3)
        continue;
      std::vector<Validation> &made =
          sittings[e->second.first].Exercises[e->second.second].Rows[std::size_t(row - 1)];
      std::size_t &k = next[id][std::size_t(row - 1)];
      while (k < made.size() && made[k].Passed)
        ++k;
      if (k == made.size())
        unlike.insert(id);
      else
        made[k++].Fields = FieldsFrom(query.value(2).toByteArray());
    }
    for (const auto &[id, at] : exerciseAt) {
      const auto &rows = sittings[at.first].Exercises[at.second].Rows;
      const auto typed = next.find(id);
      for (std::size_t r = 0; r < 3; ++r) {
        const std::size_t from = typed == next.end() ? 0 : typed->second[r];
        if (std::any_of(rows[r].begin() + std::ptrdiff_t(from), rows[r].end(),
                        [](const Validation &v) { return !v.Passed; }))
          unlike.insert(id);
      }
    }
    for (const qint64 id : unlike) {
      const auto at = exerciseAt.find(id);
      sittings[at->second.first].Exercises[at->second.second].Rows = {};
      unsummed.insert(id);
      damaged = true;
    }
  } else if (slips) {
    failed(query);
  }
  // In the order they were written, which is each row's order; an exercise's
  // validations follow one another, so the last one found is tried first.
  if ((all || !unsummed.empty()) &&
      query.exec(QStringLiteral("SELECT v.exercise, v.row, v.passed, %1, v.at, %2"
                                " FROM validations v%3 ORDER BY v.id")
                     .arg(bytes("v.hint"), bytes("v.fields"),
                          all || damaged ? QString()
                                         : QStringLiteral(" JOIN exercises e ON e.id = v.exercise"
                                                          " WHERE e.figures IS NULL")))) {
    qint64 lastId = 0;
    ExerciseRecord *last = nullptr;
    QByteArray lastHint;
    std::optional<HintKind> lastKind;
    while (query.next()) {
      const qint64 id = query.value(0).toLongLong();
      if (!last || id != lastId) {
        const auto e = exerciseAt.find(id);
        last = e == exerciseAt.end() || (!all && !unsummed.count(id))
                   ? nullptr
                   : &sittings[e->second.first].Exercises[e->second.second];
        lastId = id;
      }
      const int row = query.value(1).toInt();
      if (!last || row < 1 || row > 3)
        continue;
      Validation validation;
      validation.Passed = query.value(2).toBool();
      if (const QVariant hint = query.value(3); !hint.isNull()) {
        if (QByteArray name = hint.toByteArray(); name != lastHint) {
          lastKind = HintKindNamed(std::string_view(name.constData(), std::size_t(name.size())));
          lastHint = std::move(name);
        }
        validation.Hint = lastKind;
      }
      if (all)
        validation.At = query.value(4).toLongLong();
      if (all || (slips && !validation.Passed))
        validation.Fields = FieldsFrom(query.value(5).toByteArray());
      last->Rows[std::size_t(row - 1)].push_back(std::move(validation));
    }
  } else if (all || !unsummed.empty()) {
    failed(query);
  }
  query.finish();
  if (transaction)
    db.commit();
  return sittings;
}

std::vector<Sitting> History::sittings(Detail detail) const {
  open();
  std::vector<Sitting> all = stored(detail);
  for (const Ended &ended : unwritten_)
    all.push_back(ended.sitting);
  all.push_back(current_);
  return all;
}

QString History::statusLine() const {
  open();
  return status_;
}

bool History::clear() {
  // The exercise in progress stays, so that what follows of it is recorded.
  std::vector<ExerciseRecord> kept;
  if (!current_.Exercises.empty() && !current_.Exercises.back().Solved)
    kept.push_back(current_.Exercises.back());
  current_.Exercises = std::move(kept);

  open();
  if (state_ != State::Ready)
    return false;
  QSqlDatabase db = QSqlDatabase::database(connection_, false);
  QSqlQuery query(db);
  if (!db.transaction())
    return false;
  if (!query.exec(QStringLiteral("DELETE FROM validations")) ||
      !query.exec(QStringLiteral("DELETE FROM exercises")) ||
      !query.exec(QStringLiteral("DELETE FROM sittings")) || !db.commit()) {
    query.finish();
    db.rollback();
    return false;
  }
  // Leaves no trace of the deleted rows in the file's free pages.
  query.exec(QStringLiteral("VACUUM"));
  stored_ = Tracked();
  unwritten_.clear(); // cleared with the rest
  return sync();
}

void History::setPupil(const QString &text) {
  const PupilName pupil = ReadPupil(text.toStdString());
  current_.Pupil = pupil.Name;
  current_.Class = pupil.Class;
  sync();
}

void History::startSitting(std::int64_t now) {
  // What the file has not taken yet stays in memory, read with the rest.
  if (!sync() &&
      (!current_.Exercises.empty() || !current_.Pupil.empty() || !current_.Class.empty()))
    unwritten_.push_back({current_, stored_});
  current_ = Sitting();
  current_.Started = now;
  stored_ = Tracked();
}

bool History::readable() const {
  return state_ != State::Closed && !readFailed_;
}

bool History::busy() const {
  return status_ == kBusyStatus;
}

QString CsvFileName(const QString &path, QString *error) {
  const QFileInfo info(path);
  const QString name = info.fileName();
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || info.isDir())
    return path; // the writer says what is wrong
  // A leading dot names a hidden file, not an extension.
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  // A name without a dot gives -1 and one whose only dot leads gives 0, so «notes» becomes
  // «notes.csv» and «.notes» becomes «.notes.csv».
  if (dot <= 0)
    return path + QStringLiteral(".csv");
  // Only what follows the last dot counts: «a.b.CSV» is kept, while «a.txt» and a name ending in a
  // dot are refused.
  if (name.mid(dot + 1).compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0)
    return path;
  if (error)
    *error = QStringLiteral("L'historique s'exporte en CSV : le nom « %1 » doit finir par « .csv » "
                            "ou n'avoir aucune extension.")
                 .arg(path);
  return QString();
}

bool WriteHistoryCsv(const QString &path, const std::vector<Sitting> &history, QString *error) {
  return SaveBytes(path, HistoryCsv(history, QDateTime::currentDateTime().offsetFromUtc()),
                   QStringLiteral("Il manque le nom du fichier CSV."),
                   QStringLiteral("Impossible d'enregistrer l'historique « %1 »."), error);
}
