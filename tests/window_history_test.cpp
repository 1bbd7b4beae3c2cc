// The history the window keeps: a sitting recorded as it is played, kept
// through a killed process, bad files that never stop the drill, and
// `torvelle --history`. Every test runs in a data folder of its own
// (XDG_DATA_HOME), so that the user's data is never touched.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <cstring>

#include "Application.h"
#include "History.h"
#include "PupilField.h"
#include "record.h"
#include "scripted_random.h"
#include "window_fixture.h"

namespace {

// (2x+3)(x+4) = 2x² + 8x + 3x + 12 = 2x²+11x+12.
std::vector<int> Draw() {
  // The draws that make the window choose this product. They are appended before the click that
  // asks for a new exercise.
  return DrawScript(1, 2, 3, 1, 4, true, true);
}
const QStringList kRowOne = {"2x²", "8x", "3x", "12"};
const QStringList kRowOneSlip = {"2x²", "8x", "3x", "7"}; // 3 + 4 for 3 × 4
const QStringList kRowTwo = {"2x²", "11x", "12"};
const QStringList kRowThree = {"2x²+11x+12"};

// Types the terms of one row and validates it with the mouse. Rows count from 1; `first` gives
// where each begins in EditFields, as they have four, three and one fields. The second term of row
// 2 thus goes to index 4 + 1 = 5.
void Fill(Tfm &fm, int row, const QStringList &terms) {
  const int first[] = {0, 4, 7};
  for (qsizetype k = 0; k < terms.size(); ++k)
    fm.EditFields[std::size_t(first[row - 1] + k)]->setText(terms[k]);
  QPushButton *valid[] = {fm.valid1, fm.valid2, fm.valid3};
  QTest::mouseClick(valid[row - 1], Qt::LeftButton);
}

// A fingerprint of the file's bytes, taken before and after a run to show that the file was not
// modified. A file that cannot be opened gives an empty result.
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
  // The kind of hint is given by hand, as the terms are not checked here. The validation comes 10
  // seconds after the exercise began, which is the 10 that historyCommand() finds at the end of
  // the CSV line.
  RecordValidation(sitting, 1, {"6x", "(-35x²)", "10", "(-21x)"}, false, HintKind::Sign,
                   1797360020);
  History history(sitting, path);
  // The History object is destroyed on return, before the test opens a window on the same file.
  QVERIFY(history.sync());
}

// Adds up the tries of all rows and exercises, right or wrong. One call of PlayExercise() counts
// for 4: two on row 1, one on row 2 and one on row 3.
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
  // Called after the validation has been handled, so a number read by the parent stands for a
  // validation that must be in the file. The flush matters: output to a pipe is buffered, and a
  // killed process would lose it.
  const auto say = [&] {
    ++validated;
    std::printf("validated %d\n", validated);
    std::fflush(stdout);
  };
  // The first exercise has four validations and the second stops after three, with row 3 left: 7
  // in all.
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
  // Keeps the process alive, without closing anything, until the parent kills it.
  return app.exec();
}

// The child process of killedWhileBravoIsOpen: the window with its own
// modal boxes and the program's handling of SIGTERM; it closes the boxes of
// rows 1 and 2, solves row 3 and says so once «Bravo !» is on screen.
int RunBoxChild(int argc, char **argv) {
  QApplication app(argc, argv);
  QuitOnTermination();
  ScriptedRandom random;
  Tfm fm(&random);
  fm.show();
  if (!QTest::qWaitForWindowExposed(&fm))
    return 1;
  bool rowThree = false, told = false;
  QTimer boxes;
  QObject::connect(&boxes, &QTimer::timeout, [&] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box)
      return;
    if (!rowThree) {
      box->accept();
    } else if (!told) {
      told = true;
      std::printf("open: %s\n", box->text().toUtf8().constData());
      std::fflush(stdout);
    }
  });
  boxes.start(20);
  random.Append(Draw());
  QTimer::singleShot(0, [&] {
    QTest::mouseClick(fm.Button1, Qt::LeftButton);
    Fill(fm, 1, kRowOne);
    Fill(fm, 2, kRowTwo);
    rowThree = true;
    Fill(fm, 3, kRowThree); // «Bravo !» stays open until the parent ends the child
    std::printf("box closed\n");
    std::fflush(stdout);
  });
  return app.exec();
}

// A store with the schema of the first version, as that version left it.
void StoreVersionOne(const QString &path) {
  QDir().mkpath(QFileInfo(path).path());
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "one");
  db.setDatabaseName(path);
  QVERIFY(db.open());
  QSqlQuery query(db);
  for (const char *statement : {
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
           "INSERT INTO sittings VALUES (1, 1797360000, 'Lou')",
           "INSERT INTO exercises VALUES (1, 1, 0, 2, 0, '(3x+5)(2-7x)', 1797360010,"
           " 1797360020, 0, 0)",
           "INSERT INTO validations VALUES (1, 1, 1, 0, 'Sign', 1797360020,"
           " '[\"6x\",\"(-35x²)\",\"10\",\"(-21x)\"]')",
           "PRAGMA user_version = 1",
       })
    QVERIFY2(query.exec(QString::fromUtf8(statement)), statement);
  db.close();
}

} // namespace

class WindowHistoryTest : public QObject {
  Q_OBJECT

private:
  // Replaced by init() before each test; the old folder is deleted along with its object.
  std::unique_ptr<QTemporaryDir> home;
  ScriptedRandom random;
  QStringList messages;

  // Where History::defaultPath() puts the file in this test's data folder.
  QString StorePath() const {
    // The folder carries the name of the running application. The torvelle program therefore has
    // another one, which historyCommand() spells out.
    return home->path() + QLatin1Char('/') + QCoreApplication::applicationName() +
           QStringLiteral("/historique.sqlite");
  }

  std::unique_ptr<Tfm> Open() {
    // Emptied before the window opens, so that the list holds the messages of this window alone.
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
    // A History puts its own sitting last, even when nothing has been played in it. Without this
    // the counts would be one too high.
    all.pop_back(); // the reader's own empty sitting
    return all;
  }

private slots:
  void init() {
    home = std::make_unique<QTemporaryDir>();
    QVERIFY(home->isValid());
    // Has to be set before a window opens, since the path of the store is worked out from it.
    qputenv("XDG_DATA_HOME", home->path().toLocal8Bit());
    // Drops any draws that a test stopped halfway has left, which would otherwise give the next
    // test the wrong product.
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
    // 8x + 3x is 11x, so 12x is wrong and row 2 is not passed. Showing the correction afterwards
    // does not finish the exercise: its outcome stays Unfinished.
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
    // The score worked out from the record must read exactly as the one on the window.
    QCOMPARE(ScoreText(ScoreOf(sitting)), fm->score->text().toStdString());

    QVERIFY(QFile::exists(StorePath()));
    QCOMPARE(fm->history()->statusLine(), QString());
    const std::vector<Sitting> stored = Reread();
    QCOMPARE(stored.size(), std::size_t(1));
    // The sittings are compared in their saved form, which covers every field that is saved in a
    // single comparison.
    QCOMPARE(SaveHistory(stored), SaveHistory({sitting}));

    fm->history()->setPupil(QStringLiteral("Zoé"));
    // Nothing is played after setPupil(), so the name must have been written by that call itself.
    QCOMPARE(Reread().at(0).Pupil, std::string("Zoé"));
  }

  void keepsEarlierSittingsAndClears() {
    // The file has to exist before the window opens, as if left by an earlier run.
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
    // One validation from before the clearing and one from after it, in the same exercise: the
    // record goes on and does not start afresh.
    QCOMPARE(CountValidations(stored[0]), 2);
  }

  void killedInTheMiddleOfASitting() {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home->path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    // Runs this same test program again; main() sees the argument and plays the sitting instead of
    // the tests.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("child")});
    QVERIFY(child.waitForStarted());
    int validated = 0;
    QByteArray line;
    while (!line.startsWith("waiting")) {
      // Output may arrive in pieces that do not make a whole line. The loop then waits again, so
      // that a number cut in two is not read.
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
    // CrashExit confirms that the child was killed and did not end by itself, so no orderly
    // closing can have saved the data.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QCOMPARE(validated, 7);

    const std::vector<Sitting> stored = Reread();
    QCOMPARE(stored.size(), std::size_t(1));
    // Everything the child reported is in the file, down to row 2 of the second exercise, the last
    // thing it did.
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

  // «Bravo !» on screen when the program is killed or the session ends: the
  // validation was written before the box opened, and SIGTERM ends the
  // program normally.
  void killedWhileBravoIsOpen_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGKILL") << int(SIGKILL);
    QTest::newRow("SIGTERM") << int(SIGTERM);
  }
  void killedWhileBravoIsOpen() {
    QFETCH(int, signal);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home->path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home->path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("box-child")});
    QVERIFY(child.waitForStarted());
    QByteArray line;
    while (!line.startsWith("open: ")) {
      if (!child.canReadLine())
        QVERIFY2(child.waitForReadyRead(60000), "the child said nothing");
      if (child.canReadLine())
        line = child.readLine();
    }
    QCOMPARE(line.trimmed(), QByteArray("open: Bravo !"));
    QCOMPARE(::kill(pid_t(child.processId()), signal), 0);
    QVERIFY(child.waitForFinished(30000));
    if (signal == SIGKILL) {
      QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    } else {
      QCOMPARE(child.exitStatus(), QProcess::NormalExit);
      QCOMPARE(child.exitCode(), 0);
    }
    const std::vector<Sitting> stored = Reread();
    QCOMPARE(stored.size(), std::size_t(1));
    QCOMPARE(stored[0].Exercises.size(), std::size_t(1));
    QCOMPARE(OutcomeOf(stored[0].Exercises[0]), Outcome::FirstTry);
    QCOMPARE(CountValidations(stored[0]), 3);
  }

  // The name typed after the first rows names them too; another name, or
  // «Changer d'élève», begins another pupil's sitting; each keeps its own
  // name and class in the store and the CSV.
  void pupilsOneAfterTheOther() {
    auto fm = Open();
    QVERIFY(fm->eleve->text().isEmpty());
    random.Append(Draw());
    QTest::mouseClick(fm->Button1, Qt::LeftButton);
    Fill(*fm, 1, kRowOneSlip);
    Fill(*fm, 1, kRowOne);
    const auto type = [&](const QString &text) {
      fm->eleve->setFocus();
      fm->eleve->setText(text);
      QTest::keyClick(fm->eleve, Qt::Key_Return);
    };
    type(QStringLiteral("Léa D. — 3e B"));
    Fill(*fm, 2, kRowTwo);
    Fill(*fm, 3, kRowThree);
    std::vector<Sitting> stored = Reread();
    QCOMPARE(stored.size(), std::size_t(1));
    QCOMPARE(stored[0].Pupil, std::string("Léa D."));
    QCOMPARE(stored[0].Class, std::string("3e B"));
    QCOMPARE(CountValidations(stored[0]), 4);
    QCOMPARE(RememberedPupil(), QString("Léa D. — 3e B"));

    // A class added later is the same pupil's.
    type(QStringLiteral("Léa D. — 3e C"));
    QCOMPARE(Reread().size(), std::size_t(1));
    QCOMPARE(Reread()[0].Class, std::string("3e C"));

    // Another name: Léa's sitting is closed, Noé's begins with a new score.
    type(QStringLiteral("Noé"));
    QVERIFY(fm->score->isHidden());
    QVERIFY(fm->Edit1->isHidden() && fm->valid1->isHidden());
    PlayExercise(*fm);
    QCOMPARE(fm->score->text(),
             QString("Réussis : 1 sur 1 · du premier coup : 0 · avec la correction : 0"));

    // «Changer d'élève»: the field emptied and ready for the next name.
    QTest::mouseClick(fm->changerEleve, Qt::LeftButton);
    QVERIFY(fm->eleve->text().isEmpty());
    QVERIFY(fm->eleve->hasFocus());
    QCOMPARE(RememberedPupil(), QString());
    PlayExercise(*fm);

    stored = Reread();
    QCOMPARE(stored.size(), std::size_t(3));
    QCOMPARE(stored[0].Pupil, std::string("Léa D."));
    QCOMPARE(stored[0].Class, std::string("3e C"));
    QCOMPARE(stored[1].Pupil, std::string("Noé"));
    QCOMPARE(stored[1].Class, std::string());
    QCOMPARE(stored[2].Pupil, std::string());
    for (const Sitting &sitting : stored)
      QCOMPARE(sitting.Exercises.size(), std::size_t(1));
    const std::vector<Sitting> shown = fm->history()->sittings();
    QCOMPARE(shown.size(), std::size_t(3)); // the current sitting from memory
    QCOMPARE(SaveHistory({shown.back()}), SaveHistory({stored.back()}));

    const QString csvPath = home->path() + QStringLiteral("/eleves.csv");
    QString error;
    QVERIFY2(WriteHistoryCsv(csvPath, stored, &error), qPrintable(error));
    QFile csv(csvPath);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    QCOMPARE(lines.size(), 5);
    QVERIFY(lines[0].startsWith("\xEF\xBB\xBF"
                                "Date;Élève;Classe;Niveau;"));
    QVERIFY2(lines[1].contains(";Léa D.;3e C;1;(2x+3)(x+4);"), lines[1].constData());
    QVERIFY2(lines[2].contains(";Noé;;1;(2x+3)(x+4);"), lines[2].constData());
    QVERIFY2(lines[3].contains(";;;1;(2x+3)(x+4);"), lines[3].constData());

    // The next run shows the name kept, and its sitting takes it.
    type(QStringLiteral("Zoé — 4e A"));
    fm.reset();
    fm = Open();
    QCOMPARE(fm->eleve->text(), QString("Zoé — 4e A"));
    QCOMPARE(fm->sitting().Pupil, std::string("Zoé"));
    QCOMPARE(fm->sitting().Class, std::string("4e A"));
    RememberPupil(QString());
  }

  // A settings file edited by hand gives at most the field's length, never
  // half a character, to the window and the store.
  void tamperedRememberedName() {
    RememberPupil(QString(1000000, QLatin1Char('a')));
    QCOMPARE(RememberedPupil().size(), kPupilFieldLength);
    RememberPupil(QString(kPupilFieldLength - 1, QLatin1Char('b')) + QStringLiteral("😀"));
    QCOMPARE(RememberedPupil(), QString(kPupilFieldLength - 1, QLatin1Char('b')));
    RememberPupil(QString(1000000, QLatin1Char('c')) + QStringLiteral(" — 3e B"));
    auto fm = Open();
    QCOMPARE(fm->eleve->text(), QString(kPupilFieldLength, QLatin1Char('c')));
    PlayExercise(*fm);
    const std::vector<Sitting> stored = Reread();
    QCOMPARE(stored.size(), std::size_t(1));
    QCOMPARE(stored[0].Pupil, std::string(kPupilFieldLength, 'c'));
    QCOMPARE(stored[0].Class, std::string());
    RememberPupil(QString());
  }

  // Another window clears the history: this one's later work goes into a new
  // sitting that every reader sees, and the typed texts leave the file.
  void clearedInAnotherWindow() {
    auto fm = Open();
    PlayExercise(*fm);
    random.Append(Draw());
    QTest::mouseClick(fm->Button1, Qt::LeftButton);
    Fill(*fm, 1, {"2x²", "8x", "3x", "secret-typed-text"});
    {
      Sitting other;
      other.Started = 1797360000;
      History otherWindow(other, StorePath());
      QCOMPARE(otherWindow.sittings().size(), std::size_t(2));
      QVERIFY(otherWindow.clear());
    }
    QCOMPARE(Reread().size(), std::size_t(0));
    QFile file(StorePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("secret-typed-text"));
    file.close();

    // The exercise in progress goes on, and new ones follow.
    Fill(*fm, 1, kRowOne);
    Fill(*fm, 2, kRowTwo);
    Fill(*fm, 3, kRowThree);
    PlayExercise(*fm);
    PlayExercise(*fm);
    const std::vector<Sitting> stored = Reread();
    QCOMPARE(stored.size(), std::size_t(1));
    QCOMPARE(stored[0].Exercises.size(), std::size_t(3));
    QCOMPARE(SaveHistory(stored), SaveHistory({fm->sitting()}));
    QCOMPARE(CountValidations(stored[0]), 2 + 2 + 4 + 4);
    QCOMPARE(fm->history()->sittings().size(), std::size_t(1));

    // Its own clear leaves no typed text either.
    QVERIFY(fm->history()->clear());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("11x"));
  }

  // Bad files: the drill goes on, the file is kept as it was, the status
  // line says what happened.
  void corruptFileIsSetAside() {
    // The home folder is new, so the application's folder must be made before a file can be put in
    // it.
    QDir().mkpath(QFileInfo(StorePath()).path());
    QFile file(StorePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Starts like a SQLite file but holds no valid database after that.
    const QByteArray garbage = QByteArray("SQLite format 3") + QByteArray(4000, '\x5A');
    file.write(garbage);
    file.close();

    auto fm = Open();
    PlayExercise(*fm);
    QCOMPARE(fm->score->text(),
             QString("Réussis : 1 sur 1 · du premier coup : 0 · avec la correction : 0"));
    // A pattern is needed because part of the name given to the file set aside varies.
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
    // Done after the earlier sitting is stored, and before the window opens and finds the file
    // read-only.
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
    // Makes the file writable again before its folder is deleted.
    QFile::setPermissions(StorePath(), QFile::ReadOwner | QFile::WriteOwner);
  }

  void newerFileIsLeftAlone() {
    QDir().mkpath(QFileInfo(StorePath()).path());
    {
      // The block ends the life of the connection and its query before removeDatabase(), which
      // requires that neither is still in use.
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "newer");
      db.setDatabaseName(StorePath());
      QVERIFY(db.open());
      QSqlQuery query(db);
      QVERIFY(query.exec("CREATE TABLE future (anything TEXT)"));
      QVERIFY(query.exec("INSERT INTO future VALUES ('kept')"));
      // Far above History::kSchemaVersion, which marks the file as written by a later version.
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
    // Nothing is read from the newer file: the list holds only the sitting kept in memory.
    // Clearing is refused too, and the file keeps its bytes.
    QCOMPARE(all.size(), std::size_t(1));
    QCOMPARE(CountValidations(all[0]), 4);
    QVERIFY(!fm->history()->clear());
    QCOMPARE(Digest(StorePath()), before);
  }

  // Versions this program never wrote: set aside as they are, a new history
  // started, the drill going on.
  void unknownVersionIsSetAside_data() {
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("tables");
    QTest::newRow("-1, no table") << -1 << "none";
    QTest::newRow("-2^31, no table") << int(-2147483647 - 1) << "none";
    QTest::newRow("-1, this program's tables") << -1 << "ours";
    QTest::newRow("0, another program's table") << 0 << "foreign";
  }
  void unknownVersionIsSetAside() {
    QFETCH(int, version);
    QFETCH(QString, tables);
    if (tables == "ours")
      StoreEarlierSitting(StorePath(), "Lou");
    QDir().mkpath(QFileInfo(StorePath()).path());
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "odd");
      db.setDatabaseName(StorePath());
      QVERIFY(db.open());
      QSqlQuery query(db);
      if (tables == "foreign")
        QVERIFY(query.exec("CREATE TABLE notes (text TEXT)"));
      QVERIFY(query.exec(QStringLiteral("PRAGMA user_version = %1").arg(version)));
      db.close();
    }
    QSqlDatabase::removeDatabase("odd");
    const QByteArray before = Digest(StorePath());

    auto fm = Open();
    PlayExercise(*fm);
    QCOMPARE(fm->score->text(),
             QString("Réussis : 1 sur 1 · du premier coup : 0 · avec la correction : 0"));
    QVERIFY2(fm->history()->statusLine().startsWith(QStringLiteral("L'historique était illisible")),
             qPrintable(fm->history()->statusLine()));
    const QStringList aside =
        QFileInfo(StorePath()).dir().entryList({QStringLiteral("historique-illisible-*.sqlite")});
    QCOMPARE(aside.size(), 1);
    QCOMPARE(Digest(QFileInfo(StorePath()).dir().filePath(aside[0])), before);
    const std::vector<Sitting> stored = Reread();
    QCOMPARE(stored.size(), std::size_t(1));
    QCOMPARE(CountValidations(stored[0]), 4);
  }

  // What the bilan and the CSV read is what the validations say: from each
  // exercise's summary, from the validations of an exercise written before
  // summaries were kept, and from them again when a summary was tampered with.
  void figuresReadAsTheValidations() {
    StoreVersionOne(StorePath());
    QSqlDatabase::removeDatabase("one");
    auto fm = Open();
    PlayExercise(*fm);
    random.Append(Draw());
    QTest::mouseClick(fm->Button1, Qt::LeftButton);
    Fill(*fm, 1, kRowOneSlip);
    QTest::mouseClick(fm->correction, Qt::LeftButton);
    Fill(*fm, 1, kRowOne);
    fm.reset();
    const auto csvOf = [&](History::Detail detail) {
      Sitting none;
      const History reader(none, StorePath());
      return HistoryCsv(reader.sittings(detail), 3600);
    };
    const std::string full = csvOf(History::Detail::Full);
    QVERIFY(full.find(";Lou;;2;(3x+5)(2-7x);1;0;0;0;1;") != std::string::npos);
    QVERIFY(full.find(";réussi après des essais;") != std::string::npos);
    QVERIFY(full.find(";1.1 NumbersAdded : 2x² | 8x | 3x | 7") != std::string::npos);
    QCOMPARE(csvOf(History::Detail::Slips), full);
    // The figures alone keep neither what was typed nor the times: the CSV
    // from them is the full one without the typed texts.
    const auto withoutTyped = [&] {
      Sitting none;
      std::vector<Sitting> sittings = History(none, StorePath()).sittings(History::Detail::Full);
      for (Sitting &sitting : sittings)
        for (ExerciseRecord &exercise : sitting.Exercises)
          for (auto &row : exercise.Rows)
            for (Validation &validation : row)
              validation.Fields.clear();
      return HistoryCsv(sittings, 3600);
    };
    const std::string figures = withoutTyped();
    QCOMPARE(csvOf(History::Detail::Figures), figures);

    for (const char *tampered : {"P/P/P/P", "Q", "F:NoSuchHint/P/P", ""}) {
      {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "tamper");
        db.setDatabaseName(StorePath());
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("UPDATE exercises SET figures = '%1' WHERE id ="
                                          " (SELECT max(id) FROM exercises)")
                               .arg(QLatin1String(tampered))));
        db.close();
      }
      QSqlDatabase::removeDatabase("tamper");
      QVERIFY2(csvOf(History::Detail::Figures) == figures, tampered);
      QVERIFY2(csvOf(History::Detail::Slips) == full, tampered);
    }
    // What was typed at the slips comes from the validations: a summary with
    // fewer or more failed validations in a row than they have gives way to
    // them.
    for (const char *unlike : {"P,P/P/P", "F,F,P/P/P", "P/F/P"}) {
      {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "tamper");
        db.setDatabaseName(StorePath());
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("UPDATE exercises SET figures = '%1' WHERE id ="
                                          " (SELECT max(id) FROM exercises)")
                               .arg(QLatin1String(unlike))));
        db.close();
      }
      QSqlDatabase::removeDatabase("tamper");
      QVERIFY2(csvOf(History::Detail::Slips) == full, unlike);
    }
  }

  // What was typed is read back byte for byte, whatever its characters; and
  // a typed text another writer stored in its own JSON reads as Qt reads it.
  void typedTextsReadBack() {
    const std::vector<std::string> typed[] = {
        {"6x²", "", "(-35x²)"},
        {"a\"b\\c/", "\\u00e9", "[\"x\",\"y\"]"},
        {std::string("\t\n\r\x01\x7f\0z", 8)},
        {"\xF0\x9F\x98\x80 \xE2\x80\xA8 \xEF\xBF\xBD \xEF\xBF\xBE \xEF\xB7\x90"},
    };
    {
      Sitting sitting;
      sitting.Started = 1797360000;
      Exercise exercise;
      exercise.Level = 1;
      exercise.Product = "(x+1)(x+2)";
      RecordExercise(sitting, exercise, 1797360010);
      for (const std::vector<std::string> &fields : typed)
        RecordValidation(sitting, 1, fields, false, HintKind::Sign, 1797360020);
      History history(sitting, StorePath());
      QVERIFY(history.sync());
    }
    const struct {
      const char *json;
      std::vector<std::string> fields;
    } written[] = {
        {R"([ "a" , "b" ])", {"a", "b"}},
        {R"(["\u00e9\/\b\f","\ud83d\ude00"])", {"é/\b\f", "\xF0\x9F\x98\x80"}},
        {R"([])", {}},
        {R"(not JSON)", {}},
    };
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "writer");
      db.setDatabaseName(StorePath());
      QVERIFY(db.open());
      QSqlQuery query(db);
      for (const auto &w : written) {
        query.prepare(QStringLiteral("INSERT INTO validations (exercise, row, passed, hint, at,"
                                     " fields) VALUES (1, 2, 0, NULL, 1797360030, ?)"));
        query.addBindValue(QString::fromUtf8(w.json));
        QVERIFY2(query.exec(), w.json);
      }
      db.close();
    }
    QSqlDatabase::removeDatabase("writer");
    const std::vector<Sitting> stored = Reread();
    QCOMPARE(stored.size(), std::size_t(1));
    const ExerciseRecord &exercise = stored[0].Exercises.at(0);
    QCOMPARE(exercise.Rows[0].size(), std::size_t(std::size(typed)));
    for (std::size_t k = 0; k < std::size(typed); ++k)
      QVERIFY2(exercise.Rows[0][k].Fields == typed[k], typed[k][0].c_str());
    QCOMPARE(exercise.Rows[1].size(), std::size_t(std::size(written)));
    for (std::size_t k = 0; k < std::size(written); ++k)
      QVERIFY2(exercise.Rows[1][k].Fields == written[k].fields, written[k].json);
  }

  // A store of the first version gains the class and keeps what it held.
  void versionOneIsMigrated() {
    StoreVersionOne(StorePath());
    QSqlDatabase::removeDatabase("one");
    auto fm = Open();
    fm->eleve->setText(QStringLiteral("Léa D. — 3e B"));
    emit fm->eleve->editingFinished();
    PlayExercise(*fm);
    QCOMPARE(fm->history()->statusLine(), QString());
    const std::vector<Sitting> stored = Reread();
    QCOMPARE(stored.size(), std::size_t(2));
    QCOMPARE(stored[0].Pupil, std::string("Lou"));
    QCOMPARE(stored[0].Class, std::string());
    QCOMPARE(stored[0].Exercises.at(0).Product, std::string("(3x+5)(2-7x)"));
    QVERIFY(stored[0].Exercises[0].Rows[0].at(0).Hint == std::optional(HintKind::Sign));
    QVERIFY(stored[0].Exercises[0].Rows[0][0].Fields ==
            (std::vector<std::string>{"6x", "(-35x²)", "10", "(-21x)"}));
    QCOMPARE(stored[1].Pupil, std::string("Léa D."));
    QCOMPARE(stored[1].Class, std::string("3e B"));
    QCOMPARE(CountValidations(stored[1]), 4);
    RememberPupil(QString());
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
      // Holds the lock until the COMMIT below, so the window cannot write the exercise or its
      // first validation in the meantime. The score goes on regardless.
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
    // Both validations are there: the slip made while the file was locked and the right answer
    // given after it was freed.
    QCOMPARE(CountValidations(stored[1]), 2);
  }

  // A pupil change while another program holds the file: the previous
  // pupil's sitting waits in memory, shown in the bilan, and is written
  // before the next one once the file is free.
  void pupilChangedWhileLocked() {
    auto fm = Open();
    fm->eleve->setText(QStringLiteral("Léa"));
    emit fm->eleve->editingFinished();
    random.Append(Draw());
    QTest::mouseClick(fm->Button1, Qt::LeftButton);
    Fill(*fm, 1, kRowOne);
    QCOMPARE(Reread().size(), std::size_t(1));
    {
      QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "other");
      other.setDatabaseName(StorePath());
      QVERIFY(other.open());
      QSqlQuery lock(other);
      QVERIFY(lock.exec("BEGIN EXCLUSIVE"));
      Fill(*fm, 2, kRowTwo);
      fm->eleve->setText(QStringLiteral("Noé"));
      emit fm->eleve->editingFinished();
      random.Append(Draw());
      QTest::mouseClick(fm->Button1, Qt::LeftButton);
      Fill(*fm, 1, kRowOneSlip);
      const std::vector<Sitting> shown = fm->history()->sittings();
      QCOMPARE(shown.size(), std::size_t(2));
      QCOMPARE(shown[0].Pupil, std::string("Léa"));
      QCOMPARE(CountValidations(shown[0]), 2);
      QVERIFY(lock.exec("COMMIT"));
      other.close();
    }
    QSqlDatabase::removeDatabase("other");
    Fill(*fm, 1, kRowOne);
    QCOMPARE(fm->history()->statusLine(), QString());
    const std::vector<Sitting> stored = Reread();
    QCOMPARE(stored.size(), std::size_t(2));
    QCOMPARE(stored[0].Pupil, std::string("Léa"));
    QCOMPARE(CountValidations(stored[0]), 2);
    QCOMPARE(stored[1].Pupil, std::string("Noé"));
    QCOMPARE(CountValidations(stored[1]), 2);
    QCOMPARE(fm->history()->sittings().size(), std::size_t(2));
    RememberPupil(QString());
  }

  void olderSchemaIsMigrated() {
    // An empty file (version 0) gets the tables and the current version.
    QDir().mkpath(QFileInfo(StorePath()).path());
    // Leaves a file of zero bytes, which SQLite takes as an empty database with user_version 0.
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
    QVERIFY(lines[1].contains(";non terminé;10;"));
    QVERIFY(lines[1].contains(";\"Lou; \"\"B\"\"\";;2;(3x+5)(2-7x);1;0;0;0;1;"));
    // The slip with what was typed, read from the validations kept.
    QVERIFY2(lines[1].contains(";1.1 Sign : 6x | (-35x²) | 10 | (-21x)"), lines[1].constData());

    QVERIFY(run({"--help"}).first == 0);

    // Held by another program beyond the wait: a French message, exit 2, no file.
    {
      QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "holder");
      other.setDatabaseName(programStore);
      QVERIFY(other.open());
      QSqlQuery lock(other);
      QVERIFY(lock.exec("BEGIN EXCLUSIVE"));
      const auto [lockedStatus, lockedError] = run({"--history", "verrou.csv"});
      QCOMPARE(lockedStatus, 2);
      QVERIFY2(lockedError.startsWith("torvelle : l'historique est verrouillé par un autre "
                                      "programme") &&
                   lockedError.contains("Aucun fichier n'est écrit."),
               qPrintable(lockedError));
      QVERIFY(!QFile::exists(home->path() + "/verrou.csv"));
      QVERIFY(lock.exec("COMMIT"));
      other.close();
    }
    QSqlDatabase::removeDatabase("holder");
    QCOMPARE(run({"--history", "verrou.csv"}).first, 0);
    QVERIFY(QFile::exists(home->path() + "/verrou.csv"));
  }
};

int main(int argc, char **argv) {
  if (argc > 1 && std::strcmp(argv[1], "child") == 0)
    return RunChild(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "box-child") == 0)
    return RunBoxChild(argc, argv);
  // The remembered name goes to a settings folder of the test's own.
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  QApplication app(argc, argv);
  WindowHistoryTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "window_history_test.moc"
