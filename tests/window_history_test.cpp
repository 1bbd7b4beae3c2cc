// The history the window keeps: a sitting recorded as it is played, kept
// through a killed process, bad files that never stop the drill, and
// `torvelle --history`. Every test runs in a data folder of its own
// (XDG_DATA_HOME), so that the user's data is never touched.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <cstring>

#include "History.h"
#include "record.h"
#include "scripted_random.h"
#include "window_fixture.h"

namespace {

// (2x+3)(x+4) = 2x² + 8x + 3x + 12 = 2x²+11x+12.
std::vector<int> Draw() {
  return DrawScript(1, 2, 3, 1, 4, true, true);
}
const QStringList kRowOne = {"2x²", "8x", "3x", "12"};
const QStringList kRowOneSlip = {"2x²", "8x", "3x", "7"}; // 3 + 4 for 3 × 4
const QStringList kRowTwo = {"2x²", "11x", "12"};
const QStringList kRowThree = {"2x²+11x+12"};

void Fill(Tfm &fm, int row, const QStringList &terms) {
  const int first[] = {0, 4, 7};
  for (qsizetype k = 0; k < terms.size(); ++k)
    fm.EditFields[std::size_t(first[row - 1] + k)]->setText(terms[k]);
  QPushButton *valid[] = {fm.valid1, fm.valid2, fm.valid3};
  QTest::mouseClick(valid[row - 1], Qt::LeftButton);
}

QByteArray Digest(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// A sitting stored through a History of its own, as an earlier run left it.
void StoreEarlierSitting(const QString &path, const std::string &pupil) {
  Sitting sitting;
  sitting.Started = 1797360000;
  sitting.Pupil = pupil;
  Exercise exercise;
  exercise.Level = 2;
  exercise.Product = "(3x+5)(2-7x)";
  RecordExercise(sitting, exercise, 1797360010);
  RecordValidation(sitting, 1, {"6x", "(-35x²)", "10", "(-21x)"}, false, HintKind::Sign,
                   1797360020);
  History history(sitting, path);
  QVERIFY(history.sync());
}

int CountValidations(const Sitting &sitting) {
  int count = 0;
  for (const ExerciseRecord &exercise : sitting.Exercises)
    for (const auto &row : exercise.Rows)
      count += int(row.size());
  return count;
}

// The child process of killedInTheMiddleOfASitting: plays exercises, says
// on standard output each validation it has made, then waits to be killed.
int RunChild(int argc, char **argv) {
  QApplication app(argc, argv);
  ScriptedRandom random;
  QStringList messages;
  auto fm = OpenWindow(&random, messages);
  if (!QTest::qWaitForWindowExposed(fm.get()))
    return 1;
  int validated = 0;
  const auto say = [&] {
    ++validated;
    std::printf("validated %d\n", validated);
    std::fflush(stdout);
  };
  for (int exercise = 0; exercise < 2; ++exercise) {
    random.Append(Draw());
    QTest::mouseClick(fm->Button1, Qt::LeftButton);
    Fill(*fm, 1, kRowOneSlip);
    say();
    Fill(*fm, 1, kRowOne);
    say();
    Fill(*fm, 2, kRowTwo);
    say();
    if (exercise == 0) {
      Fill(*fm, 3, kRowThree);
      say();
    }
  }
  std::printf("waiting\n");
  std::fflush(stdout);
  return app.exec();
}

} // namespace

class WindowHistoryTest : public QObject {
  Q_OBJECT

private:
  std::unique_ptr<QTemporaryDir> home;
  ScriptedRandom random;
  QStringList messages;

  // Where History::defaultPath() puts the file in this test's data folder.
  QString StorePath() const {
    return home->path() + QLatin1Char('/') + QCoreApplication::applicationName() +
           QStringLiteral("/historique.sqlite");
  }

  std::unique_ptr<Tfm> Open() {
    messages.clear();
    auto fm = OpenWindow(&random, messages);
    if (!QTest::qWaitForWindowActive(fm.get()))
      qWarning("the window did not become active");
    return fm;
  }

  // One whole exercise: a slip in row 1, then the three rows right.
  void PlayExercise(Tfm &fm) {
    random.Append(Draw());
    QTest::mouseClick(fm.Button1, Qt::LeftButton);
    Fill(fm, 1, kRowOneSlip);
    Fill(fm, 1, kRowOne);
    Fill(fm, 2, kRowTwo);
    Fill(fm, 3, kRowThree);
  }

  // What a new run of the program reads from the file.
  std::vector<Sitting> Reread() {
    Sitting none;
    History reader(none, StorePath());
    std::vector<Sitting> all = reader.sittings();
    all.pop_back(); // the reader's own empty sitting
    return all;
  }

private slots:
  void init() {
    home = std::make_unique<QTemporaryDir>();
    QVERIFY(home->isValid());
    qputenv("XDG_DATA_HOME", home->path().toLocal8Bit());
    random = ScriptedRandom();
  }

  void recordsAScriptedSitting() {
    auto fm = Open();
    QCOMPARE(fm->history()->path(), StorePath());
    PlayExercise(*fm);
    // A second exercise, corrected and left at row 2.
    random.Append(Draw());
    QTest::mouseClick(fm->Button1, Qt::LeftButton);
    Fill(*fm, 1, kRowOne);
    Fill(*fm, 2, {"2x²", "12x", "12"});
    QTest::mouseClick(fm->correction, Qt::LeftButton);

    const Sitting &sitting = fm->sitting();
    QCOMPARE(sitting.Exercises.size(), std::size_t(2));
    const ExerciseRecord &first = sitting.Exercises[0];
    QCOMPARE(first.Product, std::string("(2x+3)(x+4)"));
    QCOMPARE(int(first.Level), 1);
    QCOMPARE(OutcomeOf(first), Outcome::AfterTries);
    QCOMPARE(first.Rows[0].size(), std::size_t(2));
    QVERIFY(first.Rows[0][0].Fields == (std::vector<std::string>{"2x²", "8x", "3x", "7"}));
    QVERIFY(first.Rows[0][0].Hint.has_value());
    QCOMPARE(FamilyOf(*first.Rows[0][0].Hint), SlipFamily::MultiplyOrAdd);
    QVERIFY(first.Rows[0][1].Passed);
    QCOMPARE(OutcomeOf(sitting.Exercises[1]), Outcome::Unfinished);
    QVERIFY(sitting.Exercises[1].CorrectionShown);
    QCOMPARE(ScoreText(ScoreOf(sitting)), fm->score->text().toStdString());

    QVERIFY(QFile::exists(StorePath()));
    QCOMPARE(fm->history()->statusLine(), QString());
    const std::vector<Sitting> stored = Reread();
    QCOMPARE(stored.size(), std::size_t(1));
    QCOMPARE(SaveHistory(stored), SaveHistory({sitting}));

    fm->history()->setPupil(QStringLiteral("Zoé"));
    QCOMPARE(Reread().at(0).Pupil, std::string("Zoé"));
  }

  void keepsEarlierSittingsAndClears() {
    StoreEarlierSitting(StorePath(), "Lou");
    auto fm = Open();
    PlayExercise(*fm);
    random.Append(Draw());
    QTest::mouseClick(fm->Button1, Qt::LeftButton);
    Fill(*fm, 1, kRowOne);

    std::vector<Sitting> all = fm->history()->sittings();
    QCOMPARE(all.size(), std::size_t(2));
    QCOMPARE(all[0].Pupil, std::string("Lou"));
    QVERIFY(all[0].Exercises.at(0).Rows[0].at(0).Hint == std::optional(HintKind::Sign));
    QCOMPARE(SaveHistory({all[1]}), SaveHistory({fm->sitting()}));

    // Cleared: only the exercise in progress stays, and goes on being kept.
    QVERIFY(fm->history()->clear());
    all = fm->history()->sittings();
    QCOMPARE(all.size(), std::size_t(1));
    QCOMPARE(all[0].Exercises.size(), std::size_t(1));
    Fill(*fm, 2, kRowTwo);
    const std::vector<Sitting> stored = Reread();
    QCOMPARE(stored.size(), std::size_t(1));
    QCOMPARE(CountValidations(stored[0]), 2);
  }

  void killedInTheMiddleOfASitting() {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home->path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("child")});
    QVERIFY(child.waitForStarted());
    int validated = 0;
    QByteArray line;
    while (!line.startsWith("waiting")) {
      if (!child.canReadLine())
        QVERIFY2(child.waitForReadyRead(60000), "the child said nothing");
      if (!child.canReadLine())
        continue;
      line = child.readLine();
      if (line.startsWith("validated "))
        validated = line.mid(10).trimmed().toInt();
    }
    child.kill(); // SIGKILL: nothing runs after it
    QVERIFY(child.waitForFinished());
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QCOMPARE(validated, 7);

    const std::vector<Sitting> stored = Reread();
    QCOMPARE(stored.size(), std::size_t(1));
    QCOMPARE(CountValidations(stored[0]), validated);
    QCOMPARE(stored[0].Exercises.size(), std::size_t(2));
    QCOMPARE(OutcomeOf(stored[0].Exercises[0]), Outcome::AfterTries);
    QCOMPARE(OutcomeOf(stored[0].Exercises[1]), Outcome::Unfinished);
    QVERIFY(stored[0].Exercises[1].Rows[1].at(0).Fields ==
            (std::vector<std::string>{"2x²", "11x", "12"}));

    // The next run keeps it and adds its own sitting after it.
    auto fm = Open();
    PlayExercise(*fm);
    const std::vector<Sitting> all = fm->history()->sittings();
    QCOMPARE(all.size(), std::size_t(2));
    QCOMPARE(CountValidations(all[0]), validated);
  }

  // Bad files: the drill goes on, the file is kept as it was, the status
  // line says what happened.
  void corruptFileIsSetAside() {
    QDir().mkpath(QFileInfo(StorePath()).path());
    QFile file(StorePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray garbage = QByteArray("SQLite format 3") + QByteArray(4000, '\x5A');
    file.write(garbage);
    file.close();

    auto fm = Open();
    PlayExercise(*fm);
    QCOMPARE(fm->score->text(),
             QString("Réussis : 1 sur 1 · du premier coup : 0 · avec la correction : 0"));
    const QStringList aside =
        QFileInfo(StorePath()).dir().entryList({QStringLiteral("historique-illisible-*.sqlite")});
    QCOMPARE(aside.size(), 1);
    QFile kept(QFileInfo(StorePath()).dir().filePath(aside[0]));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), garbage);
    QVERIFY2(fm->history()->statusLine().contains(aside[0]),
             qPrintable(fm->history()->statusLine()));
    QVERIFY(fm->history()->statusLine().startsWith(QStringLiteral("L'historique était illisible")));
    // A new file holds this sitting.
    QCOMPARE(CountValidations(Reread().at(0)), 4);
  }

  void readOnlyFileIsLeftAlone() {
    StoreEarlierSitting(StorePath(), "Lou");
    QVERIFY(QFile::setPermissions(StorePath(), QFile::ReadOwner | QFile::ReadGroup));
    const QByteArray before = Digest(StorePath());

    auto fm = Open();
    PlayExercise(*fm);
    QCOMPARE(fm->score->text(),
             QString("Réussis : 1 sur 1 · du premier coup : 0 · avec la correction : 0"));
    QCOMPARE(Digest(StorePath()), before);
    QCOMPARE(fm->history()->statusLine(),
             QString("L'historique est en lecture seule : cette séance n'y est pas enregistrée."));
    // The earlier sittings are still read, this one is there from memory.
    const std::vector<Sitting> all = fm->history()->sittings();
    QCOMPARE(all.size(), std::size_t(2));
    QCOMPARE(all[0].Pupil, std::string("Lou"));
    QCOMPARE(CountValidations(all[1]), 4);
    QFile::setPermissions(StorePath(), QFile::ReadOwner | QFile::WriteOwner);
  }

  void newerFileIsLeftAlone() {
    QDir().mkpath(QFileInfo(StorePath()).path());
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "newer");
      db.setDatabaseName(StorePath());
      QVERIFY(db.open());
      QSqlQuery query(db);
      QVERIFY(query.exec("CREATE TABLE future (anything TEXT)"));
      QVERIFY(query.exec("INSERT INTO future VALUES ('kept')"));
      QVERIFY(query.exec("PRAGMA user_version = 99"));
      db.close();
    }
    QSqlDatabase::removeDatabase("newer");
    const QByteArray before = Digest(StorePath());

    auto fm = Open();
    PlayExercise(*fm);
    QCOMPARE(fm->score->text(),
             QString("Réussis : 1 sur 1 · du premier coup : 0 · avec la correction : 0"));
    QCOMPARE(Digest(StorePath()), before);
    QCOMPARE(fm->history()->statusLine(),
             QString("L'historique vient d'une version plus récente de Torvelle : il est laissé "
                     "tel quel, et cette séance n'y est pas enregistrée."));
    const std::vector<Sitting> all = fm->history()->sittings();
    QCOMPARE(all.size(), std::size_t(1));
    QCOMPARE(CountValidations(all[0]), 4);
    QVERIFY(!fm->history()->clear());
    QCOMPARE(Digest(StorePath()), before);
  }

  void lockedFileIsWrittenOnceFree() {
    StoreEarlierSitting(StorePath(), "Lou");
    auto fm = Open();
    QCOMPARE(fm->history()->statusLine(), QString());
    {
      // Another program holds the file for a while.
      QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "other");
      other.setDatabaseName(StorePath());
      QVERIFY(other.open());
      QSqlQuery lock(other);
      QVERIFY(lock.exec("BEGIN EXCLUSIVE"));
      random.Append(Draw());
      QTest::mouseClick(fm->Button1, Qt::LeftButton);
      Fill(*fm, 1, kRowOneSlip);
      QCOMPARE(fm->score->text(),
               QString("Réussis : 0 sur 1 · du premier coup : 0 · avec la correction : 0"));
      QCOMPARE(fm->history()->statusLine(),
               QString("L'historique est occupé par un autre programme : cette séance n'y est "
                       "pas encore enregistrée."));
      QVERIFY(lock.exec("COMMIT"));
      other.close();
    }
    QSqlDatabase::removeDatabase("other");
    // The next event writes all that waited.
    Fill(*fm, 1, kRowOne);
    QCOMPARE(fm->history()->statusLine(), QString());
    const std::vector<Sitting> stored = Reread();
    QCOMPARE(stored.size(), std::size_t(2));
    QCOMPARE(CountValidations(stored[1]), 2);
  }

  void olderSchemaIsMigrated() {
    // An empty file (version 0) gets the tables and the current version.
    QDir().mkpath(QFileInfo(StorePath()).path());
    QFile(StorePath()).open(QIODevice::WriteOnly);
    auto fm = Open();
    PlayExercise(*fm);
    QCOMPARE(fm->history()->statusLine(), QString());
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "check");
      db.setDatabaseName(StorePath());
      QVERIFY(db.open());
      QSqlQuery query(db);
      QVERIFY(query.exec("PRAGMA user_version") && query.next());
      QCOMPARE(query.value(0).toInt(), History::kSchemaVersion);
      db.close();
    }
    QSqlDatabase::removeDatabase("check");
  }

  // `torvelle --history`, with the program's own data folder.
  void historyCommand() {
    const QString programStore = home->path() + QStringLiteral("/torvelle/historique.sqlite");
    StoreEarlierSitting(programStore, "Lou; \"B\"");
    const auto run = [&](const QStringList &arguments) {
      QProcess process;
      QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
      environment.insert(QStringLiteral("XDG_DATA_HOME"), home->path());
      for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
      process.setProcessEnvironment(environment);
      process.setWorkingDirectory(home->path());
      process.start(QStringLiteral(TORVELLE_BINARY), arguments);
      process.waitForFinished(60000);
      // Qt's own notes (no XDG_RUNTIME_DIR in a bare environment) are not the program's.
      QStringList lines = QString::fromUtf8(process.readAllStandardError()).split('\n');
      lines.removeIf([](const QString &line) { return line.startsWith("QStandardPaths: "); });
      return std::make_pair(process.exitCode(), lines.join('\n'));
    };

    const struct {
      const char *name;
      QStringList arguments;
      QString error;
    } refused[] = {
        {"another extension", {"--history", "bilan.pdf"}, "doit finir par « .csv »"},
        {"no folder", {"--history", "nulle-part/bilan.csv"}, "n'existe pas"},
        {"a folder", {"--history", "."}, "est un dossier"},
        {"no name", {"--history"}, "Valeur manquante après « --history »"},
        {"empty name", {"--history="}, "Il manque le nom du fichier CSV"},
        {"with a worksheet", {"--history", "a.csv", "--worksheet", "b.pdf"}, "se donne seule"},
        {"twice", {"--history", "a.csv", "--history", "b.csv"}, "donnée deux fois"},
    };
    for (const auto &c : refused) {
      const auto [status, error] = run(c.arguments);
      QVERIFY2(status == 2, c.name);
      QVERIFY2(error.startsWith("torvelle : ") && error.contains(c.error),
               qPrintable(QString::fromUtf8(c.name) + ": " + error));
    }
    QCOMPARE(QDir(home->path()).entryList({"*.csv"}), QStringList());

    const auto [status, error] = run({"--history", "bilan"});
    QCOMPARE(status, 0);
    QCOMPARE(error, QString());
    QFile file(home->path() + "/bilan.csv");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray csv = file.readAll();
    QVERIFY(csv.startsWith("\xEF\xBB\xBF"
                           "Date;Élève;Classe;Niveau;Produit;"));
    const QList<QByteArray> lines = csv.split('\n');
    QCOMPARE(lines.size(), 3); // header, one exercise, the empty end
    QVERIFY(lines[1].endsWith(";non terminé;10\r"));
    QVERIFY(lines[1].contains(";\"Lou; \"\"B\"\"\";;2;(3x+5)(2-7x);1;0;0;0;1;"));

    QVERIFY(run({"--help"}).first == 0);
  }
};

int main(int argc, char **argv) {
  if (argc > 1 && std::strcmp(argv[1], "child") == 0)
    return RunChild(argc, argv);
  QApplication app(argc, argv);
  WindowHistoryTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "window_history_test.moc"
