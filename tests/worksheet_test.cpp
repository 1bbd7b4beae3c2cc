// Worksheets through the real `torvelle` binary (no display), the functions
// behind it and the window's dialog. The PDFs are read back with poppler's
// pdftotext and pdfinfo; the answers come from the tests' own solver.
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <set>

#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "Application.h"
#include "CommandLine.h"
#include "PdfName.h"
#include "Worksheet.h"
#include "WorksheetDialog.h"
#include "answers.h"
#include "scripted_random.h"

// The main sheet cases draw the same exercises twice from one seed, in the program under test and
// again in the test process, then look for the second draw's products and answers in the PDF's
// text. Execute() starts a child with a controlled environment and returns a Run; PageTexts() and
// Info() turn a PDF into strings to compare. Qt Test calls a slot's _data twin for its rows and
// init() before each row, so remembered choices do not leak between cases. Dialog cases replace
// the chooser and message callbacks with lambdas. The metatype lets a data column carry
// WorksheetOptions.
Q_DECLARE_METATYPE(WorksheetOptions)

namespace {

// Who a case holds for: root may write any file and make device nodes.
enum { kAnyone, kRootOnly, kOthersOnly };

// What a finished child left behind. The status stays -1 unless the child ended normally, so a
// crash, a timeout or a failed start cannot be taken for 0 or for one of the program's own exit
// codes.
struct Run {
  int status = -1;
  QString out, err;
};

// Environment variables set for one run ("NAME=value"), or unset ("NAME").
using Environment = QStringList;

// Runs a program with no display, as on a server or in a terminal over ssh.
Run Execute(const QString &program, const QStringList &arguments, const Environment &changes = {}) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The display variables go first and the changes are applied after, so a case can put one back:
  // noDisplay sets QT_QPA_PLATFORM=xcb and DISPLAY=:64999 this way.
  for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    environment.remove(QLatin1String(name));
  for (const QString &change : changes) {
    // The split is at the first «=», so a value may itself hold one. "QT_QPA_PLATFORM=xcb" gives
    // index 15, hence the name left(15) and the value mid(16); "XDG_RUNTIME_DIR" gives -1 and the
    // variable is removed.
    const int equals = change.indexOf(QLatin1Char('='));
    if (equals < 0)
      environment.remove(change);
    else
      environment.insert(change.left(equals), change.mid(equals + 1));
  }
  process.setProcessEnvironment(environment);
  process.start(program, arguments);
  Run run;
  // waitForFinished() returns false after 60 seconds and also when the program could not start. In
  // these cases, as after a crash, the Run goes back with status -1 and both texts empty, so a
  // caller that prints run.err shows nothing.
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
    return run;
  run.status = process.exitCode();
  run.out = QString::fromUtf8(process.readAllStandardOutput());
  run.err = QString::fromUtf8(process.readAllStandardError());
  return run;
}

Run Torvelle(const QStringList &arguments, const Environment &changes = {}) {
  return Execute(QStringLiteral(TORVELLE_BINARY), arguments, changes);
}

// A poppler tool; the suite needs poppler-utils.
QString Poppler(const char *name) {
  // The tool is looked up on the PATH at each call. When it is not there, qFatal() ends the whole
  // test program, not just the current case, since no PDF could be read back by the later ones
  // either.
  const QString path = QStandardPaths::findExecutable(QLatin1String(name));
  if (path.isEmpty())
    qFatal("%s not found: install poppler-utils", name);
  return path;
}

// The text of each page, in reading layout, with all white space removed so
// that a line can be looked up whatever the spacing.
QStringList PageTexts(const QString &pdf) {
  // The last argument, "-", makes pdftotext write to standard output, which Execute() captures.
  // The status is not looked at here: a failed run has no text and comes out as an empty list of
  // pages.
  const Run run =
      Execute(Poppler("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  // pdftotext ends each page with a form feed, so a PDF of three pages splits into four pieces,
  // the last one empty. Just that one piece is dropped: a blank last page, which has its own form
  // feed, still counts as a page.
  QStringList pages = run.out.split(QLatin1Char('\f'));
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
    pages.removeLast();
  for (QString &page : pages)
    page.remove(QRegularExpression(QStringLiteral("\\s")));
  return pages;
}

// Reads one line of pdfinfo's report, such as "Title" or "Pages", and returns an empty string when
// no line matches. The field name goes into the pattern as it stands, so it must hold no character
// with a meaning in regular expressions.
QString Info(const QString &pdf, const QString &field) {
  const Run run = Execute(Poppler("pdfinfo"), {pdf});
  // With MultilineOption, ^ and $ match at each line of the report. The anchor and the colon after
  // the name keep "Pages" from matching the "Page size" line.
  const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(field),
                                QRegularExpression::MultilineOption);
  return line.match(run.out).captured(1).trimmed();
}

QString Q(const std::string &s) {
  return QString::fromStdString(s);
}

// Row 1 of the key, «=a+b+c+d», in the order of the distributive law (the
// solver's order), as the window's correction lists it.
bool HasExpansion(const QString &text, const std::array<std::string, 4> &terms) {
  return text.contains(Q("=" + terms[0] + "+" + terms[1] + "+" + terms[2] + "+" + terms[3]));
}

// Gives the 0-based index of the first page that holds the text, or -1. Callers also use the index
// as a number of pages: a key found on page 2 means that pages 0 and 1 are the sheet.
int PageOf(const QStringList &pages, const QString &text) {
  for (int k = 0; k < pages.size(); ++k) {
    if (pages[k].contains(text))
      return k;
  }
  return -1;
}

// HOME, and the XDG configuration that names the documents folder, in a
// scratch folder for the life of the object.
class ScratchHome {
public:
  // The old values are saved before either variable is changed, so the destructor can put them
  // back. The change is made in the process's own environment, so QStandardPaths sees it, and so
  // does a child started with systemEnvironment() while the object lives.
  ScratchHome() {
    // Whether the variable was set is kept beside its value, because qgetenv() returns an empty
    // array both for an unset variable and for an empty one. The names are string literals, so the
    // stored pointers stay valid.
    for (const char *name : {"HOME", "XDG_CONFIG_HOME"})
      saved_.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
    qputenv("HOME", dir_.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", path(QStringLiteral(".config")).toUtf8());
  }
  ~ScratchHome() {
    // The variables are restored here, before the members are destroyed. The scratch folder is
    // deleted afterwards, with dir_, so HOME does not point at a deleted folder in between.
    for (const Saved &s : saved_) {
      if (s.set)
        qputenv(s.name, s.value);
      else
        qunsetenv(s.name);
    }
  }
  QString path(const QString &name) const { return dir_.filePath(name); }
  void makeFolder(const QString &name) const { QDir(dir_.path()).mkpath(name); }
  // Names the documents folder as xdg-user-dirs does.
  void setDocumentsDir(const QString &name) const {
    // QFile creates a file but not its folder, so .config has to be there first. It is the folder
    // that the constructor gave to XDG_CONFIG_HOME, where QStandardPaths looks for user-dirs.dirs.
    makeFolder(QStringLiteral(".config"));
    QFile file(path(QStringLiteral(".config/user-dirs.dirs")));
    if (file.open(QIODevice::WriteOnly))
      file.write("XDG_DOCUMENTS_DIR=\"$HOME/" + name.toUtf8() + "\"\n");
  }

private:
  struct Saved {
    const char *name;
    bool set;
    QByteArray value;
  };
  // Declared without a name of its own, so Qt picks a fresh folder for each object, and removes it
  // with its contents at the end.
  QTemporaryDir dir_;
  std::vector<Saved> saved_;
};

// Looks at the first five bytes only. A missing file or a shorter one gives false, and so does the
// text "not a sheet" that existingTargets() writes beforehand, which is how that test knows the
// old content is gone.
bool IsPdf(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-";
}

// A sheet of one level, with the drill's numbers.
WorksheetOptions Sheet(int level, int count, bool withAnswers) {
  WorksheetOptions options;
  options.Level = level;
  options.Count = count;
  options.WithAnswers = withAnswers;
  return options;
}

// Checks the one level given among the dialog's level boxes.
void ChooseLevel(WorksheetDialog &dialog, int level) {
  // The wanted box is checked before the others are cleared, because the dialog puts back the last
  // level left checked. For level 3 from the default 2, the loop alone would clear box 2 while it
  // was the only one, get it back, and end with 2 and 3 both checked.
  dialog.levels[level - 1]->setChecked(true);
  for (int k = 0; k < 3; ++k)
    dialog.levels[k]->setChecked(k == level - 1);
}

// The dialog's remembered choices, forgotten.
void ForgetChoices() {
  // Removing the "worksheet" group drops every key under it, worksheet/max included. The
  // organisation and application names must be those the dialog stores under, or the old choices
  // would survive into the next case.
  QSettings(QStringLiteral("torvelle"), QStringLiteral("torvelle"))
      .remove(QStringLiteral("worksheet"));
}

} // namespace

// Qt Test runs the private slots as test functions in the order they are declared. The names
// initTestCase and init are reserved for preparation, and a slot whose name ends in _data supplies
// the rows of the slot it is named after.
class WorksheetTest : public QObject {
  Q_OBJECT

  QTemporaryDir settings_;

private slots:
  // The dialog's settings go to a scratch folder, and start empty each time.
  void initTestCase() {
    QVERIFY(settings_.isValid());
    // QSettings::setPath() does not affect QSettings objects that already exist, so it has to run
    // before the first ForgetChoices(). initTestCase() comes before the first init(), which gives
    // that order. It holds for this process only, not for the programs the tests start.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
  }
  void init() { ForgetChoices(); }

  // The rows take in both ends of what the options allow: counts of 1 and 40, seeds 0 and
  // 4294967295, the last being the largest 32-bit number. Level 3 and a sheet without its key have
  // rows of their own.
  void seededSheet_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("withAnswers");
    QTest::addColumn<uint>("seed");
    QTest::newRow("level 2, the default 12, key") << 2 << 12 << true << 7u;
    QTest::newRow("level 1, 40, key") << 1 << 40 << true << 2024u;
    QTest::newRow("level 2, 40, key") << 2 << 40 << true << 4294967295u;
    QTest::newRow("level 2, 1, key") << 2 << 1 << true << 0u;
    QTest::newRow("level 1, 25, no key") << 1 << 25 << false << 99u;
    QTest::newRow("level 3, identities, 30, key") << 3 << 30 << true << 3u;
  }

  // Every product numbered on the exercise pages and, from a new page, every
  // answer of the solver in the key.
  void seededSheet() {
    QFETCH(int, level);
    QFETCH(int, count);
    QFETCH(bool, withAnswers);
    QFETCH(uint, seed);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("fiche.pdf"));
    QStringList arguments = {QStringLiteral("--worksheet"), pdf, QStringLiteral("--seed"),
                             QString::number(seed)};
    // Values equal to the defaults are left off the command line, so the first row, level 2 and 12
    // exercises with the key, also proves the program's own defaults: its arguments are only the
    // file and the seed.
    if (level != 2)
      arguments << QStringLiteral("--level") << QString::number(level);
    if (count != 12)
      arguments << QStringLiteral("--count") << QString::number(count);
    if (!withAnswers)
      arguments << QStringLiteral("--no-answers");
    const Run run = Torvelle(arguments);
    QCOMPARE(run.status, 0);
    // The folder was empty before the run, so this also shows that no other file was left beside
    // the sheet.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("fiche.pdf")});

    QVERIFY2(Info(pdf, QStringLiteral("Page size")).endsWith(QStringLiteral("(A4)")),
             qPrintable(Info(pdf, QStringLiteral("Page size"))));
    QCOMPARE(Info(pdf, QStringLiteral("Title")),
             QStringLiteral("Développer et réduire — niveau %1").arg(level));
    QCOMPARE(Info(pdf, QStringLiteral("Creator")), QStringLiteral("Torvelle"));
    const QStringList pages = PageTexts(pdf);
    // Two independent counts have to agree: the form feeds of the extracted text and the page
    // total pdfinfo reads from the document. The page lookups below index into the first.
    QCOMPARE(QString::number(pages.size()), Info(pdf, QStringLiteral("Pages")));
    for (int k = 0; k < pages.size(); ++k)
      QVERIFY(pages[k].endsWith(QStringLiteral("Page%1/%2").arg(k + 1).arg(pages.size())));
    QVERIFY(pages[0].startsWith(QStringLiteral("Développeretréduire")));
    QVERIFY(pages[0].contains(QStringLiteral("Niveau%1").arg(level)));
    QVERIFY(pages[0].contains(QStringLiteral("Nom:")) &&
            pages[0].contains(QStringLiteral("Classe:")) &&
            pages[0].contains(QStringLiteral("Date:")));

    // The same seed draws the same sheet here.
    SeededRandom random(seed);
    // The options must match the command line's as well as the seed, since they decide what is
    // drawn. A source of random numbers used for something else first would give another sheet, so
    // it is made just before.
    const std::vector<Exercise> drawn = DrawWorksheet(Sheet(level, count, withAnswers), random);
    QCOMPARE(static_cast<int>(drawn.size()), count);

    // The heading's page index serves as the number of exercise pages. If «Corrigé» is first seen
    // on pages[2], then sheet is pages 0 and 1 and key starts at 2. With no key the index is -1,
    // and the page total takes its place, which leaves key empty.
    const int firstKeyPage = PageOf(pages, QStringLiteral("Corrigé"));
    QCOMPARE(firstKeyPage == -1, !withAnswers);
    const int exercisePages = withAnswers ? firstKeyPage : static_cast<int>(pages.size());
    const QStringList sheet = pages.mid(0, exercisePages);
    const QStringList key = pages.mid(exercisePages);
    for (int k = 0; k < count; ++k) {
      const Exercise &e = drawn[k];
      const answers::Answers a = answers::Solve(e);
      // The number and the product are looked up as one string, such as "1)(x+1)(x+1)", so a
      // product printed under another number does not pass. The spaces are absent because
      // PageTexts() removed them.
      const QString numbered = QStringLiteral("%1)").arg(k + 1) + Q(answers::Product(e));
      QVERIFY2(PageOf(sheet, numbered) >= 0, qPrintable(numbered));
      // The final answer must not be readable on the exercise pages, whether or not the sheet has
      // a key.
      QVERIFY2(!sheet.join(QString()).contains(Q(a.final)), qPrintable(numbered));
      if (!withAnswers)
        continue;
      const QString keyText = key.join(QString());
      QVERIFY2(keyText.contains(numbered), qPrintable(numbered));
      // The correction is checked step by step: the expansion into four terms, the reduction to
      // three with the like terms grouped, then the final form. The pages are joined first, so it
      // does not matter which key page holds an exercise.
      QVERIFY2(HasExpansion(keyText, a.expansion), qPrintable(numbered));
      QVERIFY2(
          keyText.contains(Q("=" + a.reduction[0] + "+" + a.reduction[1] + "+" + a.reduction[2])),
          qPrintable(numbered));
      QVERIFY2(keyText.contains(Q("=" + a.final)), qPrintable(numbered));
    }
    // The key starts a page of its own and never comes back to the sheet.
    for (const QString &page : key) {
      QVERIFY(page.startsWith(QStringLiteral("Corrigé")));
      QVERIFY(!page.contains(QStringLiteral("Nom:")));
    }
    for (const QString &page : sheet)
      QVERIFY(!page.contains(QStringLiteral("Corrigé")));
  }

  // Compares the extracted text rather than the bytes, because a PDF also carries data that
  // differs from run to run, such as its creation date. The form feed used to join the pages makes
  // a change in the page breaks count as a difference.
  void sameSeedSameSheet() {
    QTemporaryDir dir;
    QStringList texts;
    for (const char *name : {"a.pdf", "b.pdf"}) {
      const QString pdf = dir.filePath(QLatin1String(name));
      QCOMPARE(Torvelle({QStringLiteral("--worksheet"), pdf, QStringLiteral("--seed"),
                         QStringLiteral("31")})
                   .status,
               0);
      texts << PageTexts(pdf).join(QLatin1Char('\f'));
    }
    QCOMPARE(texts[0], texts[1]);
  }

  // Each row gives the arguments and a part of the expected message, long enough to tell which
  // rule refused them. The first mistake in the program's own order of checks is the one reported,
  // so a row should hold one mistake, unless it is there to settle which comes first.
  void badInput_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // badInput() moves arguments that begin with a capital F into its scratch folder, so F, F2 and
    // F.txt here become paths there. Options begin with a dash and pass through unchanged.
    const QString f = QStringLiteral("F");
    const QString w = QStringLiteral("--worksheet");
    QTest::newRow("count 0") << QStringList{w, f, QStringLiteral("--count"), QStringLiteral("0")}
                             << QStringLiteral("de 1 à 40, pas « 0 »");
    QTest::newRow("count 41") << QStringList{w, f, QStringLiteral("--count=41")}
                              << QStringLiteral("de 1 à 40, pas « 41 »");
    QTest::newRow("count not a number")
        << QStringList{w, f, QStringLiteral("--count"), QStringLiteral("douze")}
        << QStringLiteral("de 1 à 40, pas « douze »");
    // Twenty digits do not fit in 64 bits either, so the value has to be refused as out of range
    // and not wrapped round to something that might lie between 1 and 40.
    QTest::newRow("count huge") << QStringList{w, f, QStringLiteral("--count"),
                                               QStringLiteral("99999999999999999999")}
                                << QStringLiteral("de 1 à 40");
    QTest::newRow("level 4") << QStringList{w, f, QStringLiteral("--level"), QStringLiteral("4")}
                             << QStringLiteral("Le niveau doit être 1, 2 ou 3, pas « 4 »");
    QTest::newRow("level 0") << QStringList{w, f, QStringLiteral("--level"), QStringLiteral("0")}
                             << QStringLiteral("Le niveau doit être 1, 2 ou 3, pas « 0 »");
    QTest::newRow("level not a number")
        << QStringList{w, f, QStringLiteral("--level"), QStringLiteral("deux")}
        << QStringLiteral("Le niveau doit être 1, 2 ou 3, pas « deux »");
    QTest::newRow("seed negative")
        << QStringList{w, f, QStringLiteral("--seed"), QStringLiteral("-1")}
        << QStringLiteral("La graine doit être un entier");
    // Numbers are read as the page reads them: no spaces, no sign; any
    // number of leading zeros; nothing wraps round.
    QTest::newRow("seed with a space before")
        << QStringList{w, f, QStringLiteral("--seed"), QStringLiteral(" 5")}
        << QStringLiteral("La graine doit être un entier de 0 à 4294967295, pas «  5 ».");
    QTest::newRow("seed with a space after")
        << QStringList{w, f, QStringLiteral("--seed=5 ")}
        << QStringLiteral("La graine doit être un entier de 0 à 4294967295, pas « 5  ».");
    QTest::newRow("seed with a plus")
        << QStringList{w, f, QStringLiteral("--seed=+5")} << QStringLiteral("pas « +5 »");
    // A parser that wrapped at 64 bits would read this number as 1 and accept it. The message must
    // quote it in full, as it is shorter than the length at which quoted values are cut.
    QTest::newRow("seed 2^64 + 1")
        << QStringList{w, f, QStringLiteral("--seed=18446744073709551617")}
        << QStringLiteral("pas « 18446744073709551617 »");
    // Only the first 40 of the 20,000 digits may appear, followed by «…», so a very long argument
    // does not flood the terminal.
    QTest::newRow("seed of 20,000 digits, cut as the page cuts it")
        << QStringList{w, f, QStringLiteral("--seed=") + QString(20000, QLatin1Char('9'))}
        << QStringLiteral("pas « %1… ».").arg(QString(40, QLatin1Char('9')));
    QTest::newRow("count with a plus") << QStringList{w, f, QStringLiteral("--count=+5")}
                                       << QStringLiteral("de 1 à 40, pas « +5 »");
    QTest::newRow("levels twice in the list")
        << QStringList{w, f, QStringLiteral("--level"), QStringLiteral("1,1")}
        << QStringLiteral("Le niveau doit être 1, 2 ou 3, pas « 1,1 » ; plusieurs niveaux");
    QTest::newRow("forms unknown") << QStringList{w, f, QStringLiteral("--forms=carré")}
                                   << QStringLiteral("Les identités (forms) se choisissent "
                                                     "parmi sum");
    QTest::newRow("max 11") << QStringList{w, f, QStringLiteral("--max"), QStringLiteral("11")}
                            << QStringLiteral("Le plus grand nombre (max) doit être un entier "
                                              "de 2 à 10, pas « 11 ».");
    QTest::newRow("max 1") << QStringList{w, f, QStringLiteral("--max=1")}
                           << QStringLiteral("de 2 à 10, pas « 1 »");
    QTest::newRow("versions 3") << QStringList{w, f, QStringLiteral("--versions=3")}
                                << QStringLiteral("Le nombre de versions (versions) doit être "
                                                  "1 ou 2");
    // Each option is valid alone; it is the combination that fails. Level 3 with the one identity
    // and numbers up to 2 has 4 different exercises, so a count of 5 is refused.
    // dialogCountFollowsTheChoices() meets the same limit of 4.
    QTest::newRow("more exercises than the choices hold")
        << QStringList{w,
                       f,
                       QStringLiteral("--level=3"),
                       QStringLiteral("--forms=sum"),
                       QStringLiteral("--max=2"),
                       QStringLiteral("--count=5")}
        << QStringLiteral("une fiche a au plus 4 exercices tous différents");
    // An empty value after «=» is reported as missing, not as a number out of range. The FILE is
    // treated differently: an empty name has a message of its own in the row "FILE empty".
    QTest::newRow("max empty") << QStringList{w, f, QStringLiteral("--max=")}
                               << QStringLiteral("Valeur manquante après « --max ».");
    QTest::newRow("max without --worksheet")
        << QStringList{QStringLiteral("--max"), QStringLiteral("5")}
        << QStringLiteral("vont avec --worksheet");
    QTest::newRow("unknown option") << QStringList{w, f, QStringLiteral("--colour")}
                                    << QStringLiteral("Option inconnue : « --colour »");
    QTest::newRow("unknown short option")
        << QStringList{QStringLiteral("-x")} << QStringLiteral("Option inconnue : « -x »");
    QTest::newRow("FILE missing") << QStringList{w}
                                  << QStringLiteral("Valeur manquante après « --worksheet ».");
    // An option is not swallowed as the file's name: after --worksheet, "--level" means that FILE
    // was forgotten. Otherwise a sheet called --level.pdf could be written.
    QTest::newRow("FILE missing before an option")
        << QStringList{w, QStringLiteral("--level"), QStringLiteral("1")}
        << QStringLiteral("Valeur manquante après « --worksheet ».");
    QTest::newRow("count missing") << QStringList{w, f, QStringLiteral("--count")}
                                   << QStringLiteral("Valeur manquante après « --count ».");
    QTest::newRow("value given to a flag")
        << QStringList{w, f, QStringLiteral("--no-answers=oui")}
        << QStringLiteral("L'option « --no-answers » ne prend pas de valeur.");
    QTest::newRow("FILE.txt") << QStringList{w, QStringLiteral("F.txt")}
                              << QStringLiteral("« .pdf » ou n'avoir aucune extension");
    QTest::newRow("FILE ending with a dot")
        << QStringList{w, QStringLiteral("F.")} << QStringLiteral("doit finir par « .pdf »");
    QTest::newRow("--level twice") << QStringList{w,
                                                  f,
                                                  QStringLiteral("--level"),
                                                  QStringLiteral("1"),
                                                  QStringLiteral("--level"),
                                                  QStringLiteral("2")}
                                   << QStringLiteral("L'option « --level » est donnée deux fois.");
    // This line has two mistakes, a repeated option and no --worksheet. The repetition is the one
    // that must be reported. The two spellings, "--level 1" and "--level=1", count as the same
    // option.
    QTest::newRow("--level twice, without --worksheet")
        << QStringList{QStringLiteral("--level"), QStringLiteral("1"), QStringLiteral("--level=1")}
        << QStringLiteral("L'option « --level » est donnée deux fois.");
    QTest::newRow("--count twice") << QStringList{w, f, QStringLiteral("--count=40"),
                                                  QStringLiteral("--count"), QStringLiteral("5")}
                                   << QStringLiteral("L'option « --count » est donnée deux fois.");
    // Both values are the same here and the option is still refused, so the rule is about
    // repetition and not about values that disagree.
    QTest::newRow("--seed twice") << QStringList{w,
                                                 f,
                                                 QStringLiteral("--seed"),
                                                 QStringLiteral("1"),
                                                 QStringLiteral("--seed"),
                                                 QStringLiteral("1")}
                                  << QStringLiteral("L'option « --seed » est donnée deux fois.");
    QTest::newRow("--worksheet twice") << QStringList{w, f, w, QStringLiteral("F2")}
                                       << QStringLiteral("L'option « --worksheet » est donnée "
                                                         "deux fois.");
    QTest::newRow("--no-answers twice")
        << QStringList{w, f, QStringLiteral("--no-answers"), QStringLiteral("--no-answers")}
        << QStringLiteral("L'option « --no-answers » est donnée deux fois.");
    QTest::newRow("FILE empty") << QStringList{w, QString()}
                                << QStringLiteral("Il manque le nom du fichier PDF");
    QTest::newRow("option without --worksheet")
        << QStringList{QStringLiteral("--count"), QStringLiteral("3")}
        << QStringLiteral("vont avec --worksheet");
    QTest::newRow("stray argument") << QStringList{QStringLiteral("fiche.pdf")}
                                    << QStringLiteral("Argument inattendu : « fiche.pdf »");
    QTest::newRow("folder missing")
        << QStringList{w, QStringLiteral("absent/F")} << QStringLiteral("n'existe pas");
    QTest::newRow("FILE is a folder")
        << QStringList{w, QStringLiteral(".")} << QStringLiteral("est un dossier");
    QTest::newRow("unknown option with one dash")
        << QStringList{QStringLiteral("-colour")}
        << QStringLiteral("Option inconnue : « -colour »");
    // -h alone prints the help, but one unknown letter after it makes the whole argument an error,
    // quoted as it was typed.
    QTest::newRow("unknown letter among flags")
        << QStringList{QStringLiteral("-hx")} << QStringLiteral("Option inconnue : « -hx »");
    QTest::newRow("Qt's option without its value")
        << QStringList{QStringLiteral("-platform")}
        << QStringLiteral("Valeur manquante après « -platform ».");
    // The name has 301 characters, more than the 255 bytes that common Linux file systems allow
    // for one name. existingTargets() covers the other limit, the one on the whole path.
    QTest::newRow("name too long for the system")
        << QStringList{w, QStringLiteral("F") + QString(300, QLatin1Char('a'))}
        << QStringLiteral("est trop long pour le système.");
    // Not writable even for root.
    QTest::newRow("folder not writable")
        << QStringList{w, QStringLiteral("/proc/torvelle-fiche.pdf")}
        << QStringLiteral("Impossible d'écrire dans le dossier « /proc »");
  }

  // Each mistake: its message on standard error, status 2, and nothing written.
  void badInput() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // Relative names land in the test's own folder.
    for (QString &argument : arguments) {
      if (argument.startsWith(QLatin1Char('F')) || argument.startsWith(QLatin1String("absent/")) ||
          argument == QLatin1String("."))
        argument = dir.filePath(argument);
    }
    const Run run = Torvelle(arguments);
    QCOMPARE(run.status, kExitBadInput);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // Every message is the program's own, with « » (Qt's parser writes "…").
    QVERIFY2(!run.err.contains(QLatin1Char('"')), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
    // Hidden files and folders are listed too, so a temporary file with a leading dot would also
    // fail the case.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
  }

  // What the sheet's name already is: a file written over, keeping its
  // permissions, or anything else refused with its own cause (status 2) and
  // left as it was. Some cases hold only for root, who may write anything.
  void existingTargets_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message"); // empty: the sheet is written
    QTest::addColumn<int>("who");         // kAnyone, kRootOnly or kOthersOnly
    // A null string, used as the message of the rows where the sheet is written. existingTargets()
    // chooses between its two halves by whether the message is empty.
    const QString written;
    const auto row = [](const char *name, const char *setup, const QString &message, int who) {
      QTest::newRow(name) << QString::fromUtf8(setup) << message << who;
    };
    row("file in 0640: replaced, still 0640", "file0640", written, kAnyone);
    row("read-only file", "readonly", QStringLiteral("est en lecture seule."), kOthersOnly);
    row("read-only file, as root: replaced, still read-only", "readonly", written, kRootOnly);
    row("link to a file: the file replaced, the link kept", "linktofile", written, kAnyone);
    row("dangling link into a folder: the sheet where it leads", "danglinginfolder", written,
        kAnyone);
    // The two places for paths stay open here, because the scratch folder is not known until the
    // row runs. existingTargets() fills them with the link's target and the folder that target
    // would need.
    row("dangling link, its target's folder missing", "dangling",
        QStringLiteral("mène à « %1 », dont le dossier « %2 » n'existe pas."), kAnyone);
    row("named pipe", "fifo", QStringLiteral("n'est pas un fichier ordinaire"), kAnyone);
    row("link to a named pipe", "linktofifo", QStringLiteral("n'est pas un fichier ordinaire"),
        kAnyone);
    row("device node", "device", QStringLiteral("n'est pas un fichier ordinaire"), kRootOnly);
    row("folder path longer than the system's limit", "deepfolder",
        QStringLiteral("est trop long pour le système."), kAnyone);
  }

  void existingTargets() {
    QFETCH(QString, setup);
    QFETCH(QString, message);
    QFETCH(int, who);
    // The effective user is the one the system checks for access, so it decides which rows can be
    // made. Run as root, the rows for others are handed to another user; run as anyone else, the
    // rows for root are skipped.
    const bool root = ::geteuid() == 0;
    if (who == kRootOnly && !root)
      QSKIP("only root makes this case");
    // Root plays another user through setpriv, as "nobody".
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    const bool asNobody = who == kOthersOnly && root;
    if (asNobody && setpriv.isEmpty())
      QSKIP("root may write any file, and setpriv is missing");
    QTemporaryDir dir;
    // Qt's permission flags use one hexadecimal digit each for owner, user, group and others, so
    // 0x7777 opens the folder to all. QTemporaryDir makes it private to its owner, and "nobody"
    // could not enter. It also means that a refusal comes from the file being read-only, not from
    // the folder.
    if (asNobody) // a folder anyone may write in
      QVERIFY(QFile::setPermissions(dir.path(), QFile::Permissions(0x7777)));
    // The name is what the program is given, while file is what that name finally leads to. They
    // are the same path except where a row makes a link or the deep folder, and the checks after
    // the run look at file.
    const QString name = dir.filePath(QStringLiteral("fiche.pdf"));
    QString file = name; // what the name leads to
    const QByteArray old = "not a sheet";
    // The content is written and the file closed before the permissions are set, since a file
    // already in 0444 could not be opened for writing by an ordinary user.
    const auto makeFile = [&old](const QString &path, QFile::Permissions permissions) {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly) && f.write(old) == old.size());
      f.close();
      QVERIFY(f.setPermissions(permissions));
    };
    const QFile::Permissions mode0640 = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                        QFile::WriteUser | QFile::ReadGroup;
    const QFile::Permissions mode0444 =
        QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther;
    QString deepRoot;
    if (setup == QLatin1String("file0640")) {
      makeFile(name, mode0640);
    } else if (setup == QLatin1String("readonly")) {
      makeFile(name, mode0444);
    } else if (setup == QLatin1String("linktofile")) {
      file = dir.filePath(QStringLiteral("other.pdf"));
      makeFile(file, mode0640);
      QVERIFY(QFile::link(file, name));
    } else if (setup == QLatin1String("danglinginfolder")) {
      QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("there")));
      file = dir.filePath(QStringLiteral("there/sheet.pdf"));
      QVERIFY(QFile::link(file, name));
    } else if (setup == QLatin1String("dangling")) {
      // The folder "absent" is not made, so the link leads nowhere and cannot be completed either.
      // Compare the row before, where the target's folder exists and the sheet is created through
      // the link.
      file = dir.filePath(QStringLiteral("absent/sheet.pdf"));
      QVERIFY(QFile::link(file, name));
      message = message.arg(file, dir.filePath(QStringLiteral("absent")));
    } else if (setup == QLatin1String("fifo") || setup == QLatin1String("linktofifo")) {
      if (setup == QLatin1String("linktofifo")) {
        file = dir.filePath(QStringLiteral("pipe"));
        QVERIFY(QFile::link(file, name));
      }
      // When the row is a link, file is the pipe and name leads to it; otherwise both are the pipe
      // itself. The program has to refuse it before opening it, as opening a pipe for writing
      // waits for a reader.
      QVERIFY(::mkfifo(QFile::encodeName(file).constData(), 0644) == 0);
    } else if (setup == QLatin1String("device")) {
      // A copy of /dev/null's node.
      if (::mknod(QFile::encodeName(name).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        QSKIP("no device nodes here");
    } else if (setup == QLatin1String("deepfolder")) {
      // Folders made one inside the other, each by its short name, until the
      // whole path is longer than the system takes.
      deepRoot = dir.filePath(QStringLiteral("deep"));
      QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("deep")));
      // The limit on a path's length applies to the text passed in one call, not to the depth of
      // the tree. Working from an open folder with mkdirat() and openat(), each call names just
      // one short part, so the tree can grow past the limit.
      int folder = ::open(QFile::encodeName(deepRoot).constData(), O_DIRECTORY);
      QVERIFY(folder >= 0);
      // 200 characters keep each part under the usual limit of 255 for one name, so only the
      // length of the whole path can be at fault.
      const QByteArray part(200, 'd');
      QString path = deepRoot;
      // Each turn adds 201 characters, the slash and the part. With Linux's PATH_MAX of 4096 and a
      // start of 40 characters, 21 turns are needed: 20 give 4060, still within the limit, and the
      // next gives 4261.
      while (path.size() <= PATH_MAX) {
        QVERIFY(::mkdirat(folder, part.constData(), 0755) == 0);
        const int inner = ::openat(folder, part.constData(), O_DIRECTORY);
        ::close(folder);
        // The outer folder is closed before its descriptor is replaced by the inner one, so just
        // one descriptor is carried from turn to turn. The last one is closed after the loop.
        folder = inner;
        QVERIFY(folder >= 0);
        path += QLatin1Char('/') + QString::fromLatin1(part);
      }
      ::close(folder);
      file = path + QStringLiteral("/fiche.pdf");
    }
    // stat() follows links, so this describes the target and not the link. It fails for a dangling
    // link and for the path that is too long, which leaves existed false; before is read further
    // on only when existed is true.
    struct stat before;
    const bool existed = ::stat(QFile::encodeName(file).constData(), &before) == 0;

    // No link or file called name is made for the deep folder, so the program gets the long path
    // itself. One exercise is enough, as these rows are about the target and not the sheet's
    // content.
    const QStringList arguments = {QStringLiteral("--worksheet"),
                                   setup == QLatin1String("deepfolder") ? file : name,
                                   QStringLiteral("--count"), QStringLiteral("1")};
    // setpriv changes the user and the group and drops the extra groups before it starts the
    // program, since one of root's groups might still give access. 65534 is the usual number of
    // "nobody". The options of setpriv come first, then the program, then the program's arguments.
    const Run run = asNobody ? Execute(setpriv, QStringList{QStringLiteral("--reuid=65534"),
                                                            QStringLiteral("--regid=65534"),
                                                            QStringLiteral("--clear-groups"),
                                                            QStringLiteral(TORVELLE_BINARY)} +
                                                    arguments)
                             : Torvelle(arguments);
    // The tree is removed before any check, because a failed QVERIFY or QCOMPARE returns at once
    // and would leave it behind.
    if (!deepRoot.isEmpty()) // too deep for QTemporaryDir
      QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), deepRoot});
    if (message.isEmpty()) {
      QVERIFY2(run.status == 0, qPrintable(run.err));
      QVERIFY(IsPdf(file));
      struct stat after;
      QCOMPARE(::stat(QFile::encodeName(file).constData(), &after), 0);
      // Only a file that was there before has permissions and an owner to keep. Through the
      // dangling link the sheet is a new file, and before holds nothing to compare with.
      if (existed) {
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
      }
      // A link stays a link, to the sheet.
      QCOMPARE(QFileInfo(name).isSymLink(), file != name);
    } else {
      QCOMPARE(run.status, kExitBadInput);
      QVERIFY2(run.err.contains(message), qPrintable(run.err));
      struct stat after;
      const bool exists = ::stat(QFile::encodeName(file).constData(), &after) == 0;
      // A refusal neither creates nor removes the target: a dangling link still leads nowhere, and
      // a pipe, a device or a read-only file is still there.
      QCOMPARE(exists, existed);
      if (exists) {
        // The mode includes the file's type, so a pipe or a device replaced by an ordinary file
        // would be caught here. st_rdev adds that a device node still stands for the same device.
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_rdev, before.st_rdev);
        // The content is compared for ordinary files only. Opening a named pipe to read it would
        // wait for a writer that does not come, and the test would hang.
        if (S_ISREG(after.st_mode)) {
          QFile f(file);
          QVERIFY(f.open(QIODevice::ReadOnly));
          QCOMPARE(f.readAll(), old);
        }
      }
      // No temporary sheet left beside it.
      QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("fiche.pdf.*")}, QDir::AllEntries),
               QStringList());
    }
  }

  // An extension already there keeps its case, so fiche.PDF does not become fiche.PDF.pdf or
  // fiche.pdf. A dot in a folder's name is not the start of an extension.
  void pdfNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written");
    QTest::newRow("no extension") << QStringLiteral("fiche") << QStringLiteral("fiche.pdf");
    QTest::newRow(".pdf") << QStringLiteral("fiche.pdf") << QStringLiteral("fiche.pdf");
    QTest::newRow(".PDF") << QStringLiteral("fiche.PDF") << QStringLiteral("fiche.PDF");
    QTest::newRow("dots before the name")
        << QStringLiteral("2024.03/fiche") << QStringLiteral("2024.03/fiche.pdf");
  }

  // The name written, through the program: «.pdf» added to a bare name.
  void pdfNames() {
    QFETCH(QString, name);
    QFETCH(QString, written);
    QTemporaryDir dir;
    // The folder is made for each row, though just one uses it, because the program refuses a
    // missing folder and does not create it. The listing below takes in files only, so an empty
    // folder does not disturb it.
    QDir(dir.path()).mkpath(QStringLiteral("2024.03"));
    const Run run = Torvelle({QStringLiteral("--worksheet"), dir.filePath(name),
                              QStringLiteral("--count"), QStringLiteral("1")});
    QCOMPARE(run.status, 0);
    QVERIFY(IsPdf(dir.filePath(written)));
    // The search goes into subfolders and includes hidden files. Paths are made relative to the
    // scratch folder so that the list can be compared with the row's short name: exactly one file,
    // and at the right place.
    QDirIterator files(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList all;
    while (files.hasNext())
      all << QDir(dir.path()).relativeFilePath(files.next());
    QCOMPARE(all, QStringList{written});
  }

  // Path and refusal exclude each other in these rows: an accepted name has a path and no refusal,
  // a refused one has an empty path and part of a message.
  void pdfFileName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");    // empty when refused
    QTest::addColumn<QString>("refusal"); // part of the message
    const QString none;
    QTest::newRow("bare") << QStringLiteral("fiche") << QStringLiteral("fiche.pdf") << none;
    QTest::newRow("pdf") << QStringLiteral("a/fiche.pdf") << QStringLiteral("a/fiche.pdf") << none;
    QTest::newRow("Pdf") << QStringLiteral("fiche.Pdf") << QStringLiteral("fiche.Pdf") << none;
    QTest::newRow("two extensions")
        << QStringLiteral("fiche.v2.pdf") << QStringLiteral("fiche.v2.pdf") << none;
    // A leading dot marks a hidden file and does not start an extension, so .fiche is a bare name
    // and gets .pdf added.
    QTest::newRow("hidden file") << QStringLiteral("d/.fiche") << QStringLiteral("d/.fiche.pdf")
                                 << none;
    QTest::newRow("dot in a folder")
        << QStringLiteral("a.b/fiche") << QStringLiteral("a.b/fiche.pdf") << none;
    QTest::newRow("txt") << QStringLiteral("fiche.txt") << none
                         << QStringLiteral("le nom « fiche.txt » doit finir par « .pdf »");
    // The last extension is the one that counts. A name with .pdf in the middle is refused as it
    // is, and not completed to fiche.pdf.bak.pdf.
    QTest::newRow("pdf then more")
        << QStringLiteral("fiche.pdf.bak") << none << QStringLiteral("« fiche.pdf.bak »");
    QTest::newRow("trailing dot") << QStringLiteral("fiche.") << none
                                  << QStringLiteral("« fiche. »");
    // Not file names: left for the writer to explain.
    QTest::newRow("folder with a slash") << QStringLiteral("d/") << QStringLiteral("d/") << none;
    QTest::newRow("dot") << QStringLiteral(".") << QStringLiteral(".") << none;
    QTest::newRow("dot dot") << QStringLiteral("d/..") << QStringLiteral("d/..") << none;
  }

  void pdfFileName() {
    QFETCH(QString, name);
    QFETCH(QString, path);
    QFETCH(QString, refusal);
    const PdfName result = PdfFileName(name);
    QCOMPARE(result.Path, path);
    // This is what proves that an accepted name has no error. The check after it cannot, since
    // every string contains the empty refusal of those rows.
    QCOMPARE(result.Error.isEmpty(), refusal.isEmpty());
    QVERIFY2(result.Error.contains(refusal), qPrintable(result.Error));
  }

  // An existing folder keeps its name, so that the writer says it is one.
  void pdfFileNameOfAFolder() {
    // The result depends on the disk: the bare name "fiche" gets .pdf in pdfFileName(), but here a
    // folder of that name exists and the path comes back unchanged. With .pdf added, the sheet
    // would be written beside the folder and the user not told of it.
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("fiche"));
    const QString folder = dir.filePath(QStringLiteral("fiche"));
    QCOMPARE(PdfFileName(folder).Path, folder);
    const Run run = Torvelle({QStringLiteral("--worksheet"), folder});
    QCOMPARE(run.status, kExitBadInput);
    QVERIFY2(run.err.contains(QStringLiteral("est un dossier")), qPrintable(run.err));
  }

  // Outside a desktop session (no XDG_RUNTIME_DIR: cron, su, some ssh), the
  // help, the version and a mistake print their text and nothing else.
  void helpAndVersion() {
    // A name without «=» tells Execute() to remove the variable.
    const Environment noSession = {QStringLiteral("XDG_RUNTIME_DIR")};
    const Run help = Torvelle({QStringLiteral("--help")}, noSession);
    QCOMPARE(help.status, 0);
    // Qt can warn on standard error when XDG_RUNTIME_DIR is not set, once an application object
    // for the window exists. An empty error text shows that the help is printed without such a
    // warning.
    QVERIFY2(help.err.isEmpty(), qPrintable(help.err));
    for (const char *text : {"Utilisation :",
                             "Options :",
                             "--worksheet <FICHIER.pdf>",
                             "--level <1|2|3>",
                             "--count <N>",
                             "--no-answers",
                             "--seed <N>",
                             "--forms <LISTE>",
                             "--max <N>",
                             "--versions <1|2>",
                             "« 1,2,3 »",
                             "sum ((a+b)²)",
                             "difference ((a-b)²)",
                             "conjugates ((a+b)(a-b))",
                             "de 2 à 10",
                             "Par défaut : 1.",
                             "Affiche cette aide.",
                             "Affiche la version.",
                             "« .pdf » est ajouté",
                             "au plus une fois",
                             "Les options de Qt (-platform, -display, "})
      QVERIFY2(help.out.contains(QString::fromUtf8(text)), text);
    // These words belong to the help that Qt's own parser would write, so finding one would mean
    // that part of the text is not the program's French.
    for (const char *english : {"Usage", "Displays", "Display", "help information"})
      QVERIFY2(!help.out.contains(QLatin1String(english)), english);
    // Run in the ordinary environment, without noSession, so it also shows that the help's text
    // does not depend on the session.
    QCOMPARE(Torvelle({QStringLiteral("-h")}).out, help.out);

    const Run version = Torvelle({QStringLiteral("--version")}, noSession);
    QCOMPARE(version.status, 0);
    // TORVELLE_VERSION is a string literal given by the build, and the compiler joins it with its
    // neighbours. The program and the tests must be built with the same value for this to pass.
    QCOMPARE(version.out, QStringLiteral("Torvelle " TORVELLE_VERSION "\n"));
    QVERIFY2(version.err.isEmpty(), qPrintable(version.err));

    const Run mistake = Torvelle({QStringLiteral("--colour")}, noSession);
    QCOMPARE(mistake.status, kExitBadInput);
    // The whole of standard error is compared, so the message may have these two lines and nothing
    // before or after them.
    QCOMPARE(
        mistake.err,
        QStringLiteral("torvelle : Option inconnue : « --colour ».\nVoir « torvelle --help ».\n"));
  }

  // Qt's own options, with one dash or two, are the window's: alone they open
  // it (Qt reads them then); beside a command they are left aside.
  void qtOptions_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("window");
    QTest::addColumn<int>("action"); // CommandLine::Action
    const int window = int(CommandLine::Action::Window);
    const auto row = [](const char *name, const char *arguments, bool opens, int action) {
      // The row's text is cut at the spaces, so an argument that itself holds a space cannot be
      // written this way. Skipping empty parts makes "" an empty list, where a plain split would
      // give one empty argument.
      QTest::newRow(name) << QString::fromUtf8(arguments).split(QLatin1Char(' '),
                                                                Qt::SkipEmptyParts)
                          << opens << action;
    };
    row("none", "", true, window);
    row("-platform offscreen", "-platform offscreen", true, window);
    row("--platform offscreen", "--platform offscreen", true, window);
    row("-platform xcb -display :1", "-platform xcb -display :1", true, window);
    row("-reverse", "-reverse", true, window);
    row("-style fusion", "-style fusion", true, window);
    row("-style=fusion", "-style=fusion", true, window);
    row("-stylesheet=s.qss -widgetcount", "-stylesheet=s.qss -widgetcount", true, window);
    row("window's geometry, title and icon",
        "-qwindowgeometry 800x600+0+0 -qwindowtitle Torvelle -qwindowicon i.png", true, window);
    row("X11's -geometry -name -nograb", "-geometry 800x600 -name t -nograb", true, window);
    // An option that takes a value takes the next argument whatever it looks like. Here --help
    // becomes the window's title, so the window opens; in "-reverse --help", -reverse takes no
    // value and the help is printed.
    row("a value that looks like an option is Qt's", "-qwindowtitle --help", true, window);
    row("-- alone", "--", true, window);
    row("Qt's option and --help: the help", "-reverse --help", false,
        int(CommandLine::Action::Help));
    row("a sheet, Qt's option left aside", "--worksheet f.pdf -style fusion", false,
        int(CommandLine::Action::Worksheet));
    row("Qt's option without its value", "-platform", false, int(CommandLine::Action::Error));
    // "-style=fusion" is accepted above with its value attached, but this option wants its value
    // as a separate argument. The name has to match exactly, so the form with «=» is an unknown
    // option.
    row("-style= takes a value, -platform= does not", "-platform=xcb", false,
        int(CommandLine::Action::Error));
    row("a longer name is no Qt option", "-platformx xcb", false, int(CommandLine::Action::Error));
    row("-- then an argument", "-- fiche", false, int(CommandLine::Action::Error));
  }

  void qtOptions() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, window);
    QFETCH(int, action);
    // Both functions read the first argument as the program's name and skip it. Without it, the
    // row's first option would be passed over.
    arguments.prepend(QStringLiteral("torvelle"));
    // OpensTheWindow() and ParseCommandLine() judge the same arguments separately and have to
    // agree, in that the first is true just where the second gives the action Window.
    QCOMPARE(OpensTheWindow(arguments), window);
    const CommandLine command = ParseCommandLine(arguments);
    QCOMPARE(int(command.What), action);
    if (window) {
      // What is left for Qt is the arguments in their order, without the program's name and
      // without «--», which ends the options and is not one of them.
      QStringList given = arguments.mid(1);
      given.removeAll(QStringLiteral("--"));
      QCOMPARE(command.QtOptions, given);
    }
  }

  // With no display, the window cannot open: a French message and status 1,
  // not Qt's English message and an abort.
  void noDisplay_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Environment>("environment");
    QTest::newRow("no DISPLAY, the default platform") << QStringList() << Environment();
    // Here a display is named, so it is not enough for the program to see that DISPLAY is set. It
    // has to find out that nothing answers there before Qt gives up with its own message.
    QTest::newRow("QT_QPA_PLATFORM=xcb, a display that does not answer")
        << QStringList()
        << Environment{QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("DISPLAY=:64999")};
    QTest::newRow("-platform xcb")
        << QStringList{QStringLiteral("-platform"), QStringLiteral("xcb")} << Environment();
    QTest::newRow("Qt's options, no DISPLAY")
        << QStringList{QStringLiteral("-style"), QStringLiteral("fusion"),
                       QStringLiteral("-reverse")}
        << Environment();
  }

  void noDisplay() {
    QFETCH(QStringList, arguments);
    QFETCH(Environment, environment);
    // XDG_RUNTIME_DIR is unset as well. Wayland clients look in that folder for their default
    // socket even without WAYLAND_DISPLAY, so a tester's own session could otherwise supply a
    // display. The variable is added after the row's changes.
    const Run run = Torvelle(arguments, environment << QStringLiteral("XDG_RUNTIME_DIR"));
    QCOMPARE(run.status, kExitNoDisplay); // an abort would have no status
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.startsWith(QStringLiteral(
                 "torvelle : aucun affichage n'a été trouvé, la fenêtre ne peut pas s'ouvrir")),
             qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("« torvelle --worksheet FICHIER.pdf »")),
             qPrintable(run.err));
    for (const char *english : {"qt.qpa", "This application failed", "could not connect"})
      QVERIFY2(!run.err.contains(QLatin1String(english)), qPrintable(run.err));
  }

  // «-platform offscreen -style …» opens the window with both in force: Qt
  // names the style it does not know, and the window stays until closed.
  void qtOptionsOpenTheWindow() {
    // The object must come before systemEnvironment() is read below, so that the child gets the
    // scratch HOME and configuration. The window it opens then does not touch the tester's own
    // settings.
    const ScratchHome home;
    // Execute() is not used here, as it waits for the program to end and this window stays open.
    // DISPLAY and QT_QPA_PLATFORM are removed by hand, so only the -platform option can give the
    // program a platform.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TORVELLE_BINARY),
                  {QStringLiteral("-platform"), QStringLiteral("offscreen"),
                   QStringLiteral("-style"), QStringLiteral("no-such-style"),
                   QStringLiteral("-reverse")});
    // waitForReadyRead() waits for data on the current read channel, which is standard output
    // unless changed. Without this line, text on standard error would not end the wait in the loop
    // below.
    process.setReadChannel(QProcess::StandardError);
    QVERIFY(process.waitForStarted());
    QByteArray err;
    // The output may arrive in several pieces, so it is gathered until the style's name has come.
    // The loop also ends if 60 seconds pass without new text or if the program ends; the check
    // after it then fails and shows what was read.
    while (!err.contains("no-such-style") && process.waitForReadyRead(60000))
      err += process.readAllStandardError();
    QVERIFY2(err.contains("invalid style override 'no-such-style'"), err.constData());
    // Still running means that the program neither refused the options nor stopped after the
    // warning.
    QCOMPARE(process.state(), QProcess::Running);
    // Nobody will close this window, so the program is killed, and waited for so that it has ended
    // before the QProcess is destroyed.
    process.kill();
    process.waitForFinished();
  }

  // The parsing on its own: defaults, and every option given.
  void parse() {
    const QString program = QStringLiteral("torvelle");
    const CommandLine defaults =
        ParseCommandLine({program, QStringLiteral("--worksheet"), QStringLiteral("f.pdf")});
    QCOMPARE(defaults.What, CommandLine::Action::Worksheet);
    QCOMPARE(defaults.File, QStringLiteral("f.pdf"));
    QCOMPARE(defaults.Options.Level, 2);
    QCOMPARE(defaults.Options.Count, 12);
    QVERIFY(defaults.Options.WithAnswers);
    // With no --seed the field is empty, not 0, because 0 is a seed like another. The value_or(0)
    // calls further down expect other numbers, so a missing seed would fail there too.
    QVERIFY(!defaults.Seed);

    const CommandLine all = ParseCommandLine(
        {program, QStringLiteral("--worksheet=g.pdf"), QStringLiteral("--level"),
         QStringLiteral("1"), QStringLiteral("--count"), QStringLiteral("5"),
         QStringLiteral("--no-answers"), QStringLiteral("--seed"), QStringLiteral("4294967295")});
    QCOMPARE(all.What, CommandLine::Action::Worksheet);
    QCOMPARE(all.File, QStringLiteral("g.pdf"));
    QCOMPARE(all.Options.Level, 1);
    QCOMPARE(all.Options.Count, 5);
    QVERIFY(!all.Options.WithAnswers);
    QCOMPARE(all.Seed.value_or(0), 4294967295u);
    QCOMPARE(all.Options.Versions, 1);
    QCOMPARE(all.Options.Max, 10);

    // The lists keep the order they were typed in, not sorted: levels 3 then 1, conjugates then
    // sum. Level takes the first of the list, 3. Leading zeros are dropped from max, count and
    // seed, so 05 is 5, 07 is 7 and the long seed is 7.
    const CommandLine series = ParseCommandLine(
        {program, QStringLiteral("--worksheet=s.pdf"), QStringLiteral("--level=3,1"),
         QStringLiteral("--forms"), QStringLiteral("conjugates,sum"), QStringLiteral("--max=05"),
         QStringLiteral("--versions"), QStringLiteral("2"), QStringLiteral("--count=07"),
         QStringLiteral("--seed"), QStringLiteral("0000000000000000000007")});
    QCOMPARE(series.What, CommandLine::Action::Worksheet);
    QCOMPARE(series.Options.Levels, (std::vector<int>{3, 1}));
    QCOMPARE(series.Options.Level, 3);
    QCOMPARE(series.Options.Forms,
             (std::vector<Identity>{Identity::Conjugates, Identity::SquareOfSum}));
    QCOMPARE(series.Options.Max, 5);
    QCOMPARE(series.Options.Versions, 2);
    QCOMPARE(series.Options.Count, 7);
    QCOMPARE(series.Seed.value_or(0), 7u);
  }

  // Each row says the same thing twice: as options for the program and as WorksheetOptions for the
  // draw made here. Changing one side without the other makes the two draws differ.
  void seriesSheet_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<WorksheetOptions>("expected");
    QTest::addColumn<uint>("seed");
    WorksheetOptions graded;
    graded.Levels = {1, 2, 3};
    graded.Count = 10;
    graded.Versions = 2;
    QTest::newRow("graded, two versions")
        << QStringList{QStringLiteral("--level=1,2,3"), QStringLiteral("--count=10"),
                       QStringLiteral("--versions=2")}
        << graded << 10u;
    WorksheetOptions identities;
    identities.Levels = {3};
    identities.Level = 3;
    // The identities are an enumeration here and a word on the command line, where "difference"
    // stands for SquareOfDifference, and "sum" and "conjugates" for the two others.
    identities.Forms = {Identity::SquareOfDifference};
    identities.Max = 5;
    identities.Count = 25;
    identities.Versions = 2;
    identities.WithAnswers = true;
    QTest::newRow("(a-b)² up to 5, two versions of 25")
        << QStringList{QStringLiteral("--level=3"), QStringLiteral("--forms=difference"),
                       QStringLiteral("--max=5"), QStringLiteral("--count=25"),
                       QStringLiteral("--versions=2")}
        << identities << 2718281828u;
    WorksheetOptions small;
    // The levels are given in the order 2, 1 on both sides. Without a key, seriesSheet() expects
    // no «Corrigé» page in either version.
    small.Levels = {2, 1};
    small.Level = 2;
    small.Max = 3;
    small.Count = 40;
    small.Versions = 2;
    small.WithAnswers = false;
    QTest::newRow("small numbers, no key")
        << QStringList{QStringLiteral("--level=2,1"), QStringLiteral("--max=3"),
                       QStringLiteral("--count=40"), QStringLiteral("--versions=2"),
                       QStringLiteral("--no-answers")}
        << small << 0u;
  }

  // Sheet A with its key, then sheet B with its own: each titled with its
  // version, numbered on its own, every product the engine draws from the
  // seed, and no key page holding the other version's answers.
  void seriesSheet() {
    QFETCH(QStringList, options);
    QFETCH(WorksheetOptions, expected);
    QFETCH(uint, seed);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("series.pdf"));
    const Run run = Torvelle(QStringList{QStringLiteral("--worksheet"), pdf,
                                         QStringLiteral("--seed"), QString::number(seed)} +
                             options);
    QCOMPARE(run.status, 0);
    const QString levels = Q(SeriesLevelsText(expected.Levels));
    QCOMPARE(Info(pdf, QStringLiteral("Title")),
             QStringLiteral("Développer et réduire — %1, versions A et B").arg(levels.toLower()));
    // Both versions come from one source and one call, so version B depends on what was drawn for
    // A. Drawing B alone from the same seed would not be the same test.
    SeededRandom random(seed);
    const std::vector<std::vector<Exercise>> versions = DrawWorksheetVersions(expected, random);
    QCOMPARE(versions.size(), std::size_t{2});

    const QStringList pages = PageTexts(pdf);
    // The title from pdfinfo keeps its spaces, but the pages come from PageTexts() without them,
    // so the same text is needed in both forms.
    const QString compactLevels = QString(levels).remove(QLatin1Char(' '));
    // The first page of the current version. It moves to the next version's first page at the end
    // of each turn, and after the second it must equal the number of pages, which shows that no
    // page belongs to neither version.
    int start = 0;
    for (int v = 0; v < 2; ++v) {
      const QChar letter(u'A' + v);
      // The version's pages: from its header to the next version's.
      int end = start + 1;
      // The pupil's line, «Nom:», marks the first page of a version. If it is on pages 0 and 3 of
      // six, version A is pages 0 to 2 and version B pages 3 to 5. The search starts one page
      // further on, so a version does not end at its own header.
      while (end < pages.size() && !pages[end].contains(QStringLiteral("Nom:")))
        ++end;
      const QStringList own = pages.mid(start, end - start);
      QVERIFY(own[0].startsWith(QStringLiteral("Développeretréduire")));
      QVERIFY2(own[0].contains(compactLevels + QStringLiteral("—version") + letter),
               qPrintable(own[0].left(120)));
      // The numbering and the total start again for each version, so the first page of B says 1
      // even though it stands in the middle of the file.
      for (int k = 0; k < own.size(); ++k)
        QVERIFY(own[k].endsWith(QStringLiteral("Page%1/%2").arg(k + 1).arg(own.size())));
      // Searched in the version's own pages, so the index counts from its first page and can be
      // used directly to cut own into sheet and key.
      const int firstKey = PageOf(own, QStringLiteral("Corrigé"));
      QCOMPARE(firstKey == -1, !expected.WithAnswers);
      const QStringList sheet = own.mid(0, expected.WithAnswers ? firstKey : own.size());
      const QStringList key = expected.WithAnswers ? own.mid(firstKey) : QStringList();
      for (const QString &page : key) {
        QVERIFY(page.startsWith(QStringLiteral("Corrigé—Développeretréduire,") +
                                compactLevels.toLower() + QStringLiteral(",version") + letter));
      }
      const std::vector<Exercise> &drawn = versions[v];
      QCOMPARE(static_cast<int>(drawn.size()), expected.Count);
      for (int k = 0; k < expected.Count; ++k) {
        const QString numbered = QStringLiteral("%1)").arg(k + 1) + Q(answers::Product(drawn[k]));
        QVERIFY2(PageOf(sheet, numbered) >= 0, qPrintable(numbered));
        if (expected.WithAnswers) {
          QVERIFY2(PageOf(key, numbered) >= 0, qPrintable(numbered));
          QVERIFY2(key.join(QString()).contains(Q("=" + answers::Solve(drawn[k]).final)),
                   qPrintable(numbered));
        }
        // The other version's exercise at this place is not on these pages.
        const QString other =
            QStringLiteral("%1)").arg(k + 1) + Q(answers::Product(versions[1 - v][k]));
        // The number must not follow another digit. Without that condition, "1)" and its product
        // would be found inside an "11)" or "21)" with the same product. escape() is needed
        // because the product is full of parentheses and plus signs.
        const QRegularExpression alone(QStringLiteral("(?<![0-9])") +
                                       QRegularExpression::escape(other));
        // Both versions may hold the same product at the same place, and then there is nothing to
        // tell them apart. Pages are joined with a space, since a page ends with its number and
        // the next could start with the digit searched for, which the condition on digits would
        // then reject.
        if (other != numbered)
          QVERIFY2(!own.join(QLatin1Char(' ')).contains(alone), qPrintable(other));
      }
      start = end;
    }
    QCOMPARE(start, static_cast<int>(pages.size()));
  }

  void drawNeverRepeats() {
    for (int level : {1, 2}) {
      // Forty is the largest sheet, so it is where repeats are most likely. Fifty seeds on two
      // levels make 100 sheets.
      for (unsigned seed = 0; seed < 50; ++seed) {
        SeededRandom random(seed);
        const std::vector<Exercise> sheet = DrawWorksheet(Sheet(level, 40, true), random);
        QCOMPARE(sheet.size(), std::size_t{40});
        std::set<std::string> products;
        for (const Exercise &e : sheet) {
          QCOMPARE(int{e.Level}, level);
          // The engine's own text for the exercise and the one the tests' solver builds from its
          // numbers have to agree, as the other tests look for the solver's text in the PDF.
          QCOMPARE(Q(e.Product), Q(answers::Product(e)));
          // Level 1 has only numbers above zero, while level 2 is not held to that.
          QVERIFY(level == 2 || (e.A > 0 && e.B > 0 && e.C > 0 && e.D > 0));
          products.insert(e.Product);
        }
        // A set keeps one copy of each text, so 40 entries mean that no product came twice.
        QCOMPARE(products.size(), std::size_t{40});
      }
    }
  }

  // A source that always gives the same product still fills a sheet, each
  // exercise with an expansion of its own.
  void drawFillsWithARepeatingSource() {
    // The bound is ignored and each draw takes the first choice, 0. A drawing loop that only tried
    // again after a repeat would never end with this source, so the engine needs another way to
    // find a new exercise.
    class Constant final : public RandomSource {
    public:
      int Below(int) override { return 0; }
    } random;
    const std::vector<Exercise> sheet = DrawWorksheet(Sheet(1, 40, true), random);
    QCOMPARE(sheet.size(), std::size_t{40});
    QCOMPARE(Q(sheet[0].Product), QStringLiteral("(x+1)(x+1)"));
    std::set<std::string> expansions;
    // This asks for more than different products: (x+1)(x+2) and (x+2)(x+1) are written
    // differently but both give x²+3x+2, and would count once here.
    for (const Exercise &e : sheet)
      expansions.insert(answers::Solve(e).final);
    QCOMPARE(expansions.size(), std::size_t{40});
  }

  // Whole blocks inside the page, none overlapping, the key after the sheet.
  void layoutKeepsBlocksWhole() {
    // A resolution of 1200 units per inch, which gives about 47.24 units per millimetre. The area
    // is then about 8504 by 12898 units, and the 180 by 273 millimetres leave 30 of A4's width and
    // 24 of its height for the margins.
    const double unitsPerMm = 1200 / 25.4;
    const QSizeF area(180 * unitsPerMm, 273 * unitsPerMm); // A4 within the margins
    const QRectF page(QPointF(0, 0), area);
    for (int columns : {1, 2}) {
      for (bool withAnswers : {true, false}) {
        // Counts start at 0, though the command line and the dialog start at 1, so an empty sheet
        // must also have a layout.
        for (int count = 0; count <= kWorksheetMaxCount; ++count) {
          const QString context = QStringLiteral("%1 exercises, %2 column(s), key %3")
                                      .arg(count)
                                      .arg(columns)
                                      .arg(withAnswers);
          const WorksheetLayout layout =
              LayOutWorksheet(area, unitsPerMm, count, withAnswers, columns);
          // With a key each exercise has two blocks, one on the sheet and one in the key: 12
          // exercises make 24 blocks.
          QCOMPARE(layout.Blocks.size(), std::size_t(withAnswers ? 2 * count : count));
          int lastPage = 0;
          for (std::size_t k = 0; k < layout.Blocks.size(); ++k) {
            const WorksheetBlock &b = layout.Blocks[k];
            QVERIFY2(page.contains(b.Rect), qPrintable(context));
            // A block of the key must be on the first key page or after it, and a block of the
            // sheet before it. A negative FirstKeyPage means that there is no key, so any page
            // will do for the sheet.
            QVERIFY2(b.Key ? b.Page >= layout.FirstKeyPage
                           : layout.FirstKeyPage < 0 || b.Page < layout.FirstKeyPage,
                     qPrintable(context));
            // The header takes room only at the top of page 0, so blocks on later pages and those
            // of the key may start higher.
            QVERIFY2(b.Page > 0 || b.Key || b.Rect.top() >= layout.Header.bottom(),
                     qPrintable(context));
            // The blocks are listed in page order, which is what lets lastPage, once the loop is
            // over, stand for the last page used.
            QVERIFY2(b.Page >= lastPage, qPrintable(context));
            lastPage = b.Page;
            for (std::size_t j = 0; j < k; ++j) {
              const WorksheetBlock &o = layout.Blocks[j];
              // Each block is compared with those before it on the same page. Two blocks that only
              // touch along an edge share a rectangle with no width or no height, which is not
              // valid, so neighbours may be set edge to edge.
              QVERIFY2(o.Page != b.Page || !o.Rect.intersected(b.Rect).isValid(),
                       qPrintable(context));
            }
          }
          // The total is the last page plus one, since pages count from 0. With no exercise
          // lastPage is still 0, so an empty sheet has one page.
          QCOMPARE(layout.Pages, lastPage + 1);
          // A key that was asked for but has no exercise to correct gets no page.
          QCOMPARE(layout.FirstKeyPage == -1, !withAnswers || count == 0);
        }
      }
    }
    // A full A4 page takes more than a handful of exercises.
    const WorksheetLayout twelve = LayOutWorksheet(area, unitsPerMm, 12, false, 1);
    QCOMPARE(twelve.Pages, 2);
  }

  // The same painting on a printer, here one that prints to a file.
  void printsOnAPrinter() {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
    const WorksheetOptions options = Sheet(1, 8, true);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // The printer is set up before the painting starts, as the page size and the document's title
    // have to be in place when the painter opens the file. Both are read back below.
    SetUpPrinter(printer, options);
    SeededRandom random(5);
    const std::vector<Exercise> sheet = DrawWorksheet(options, random);
    QVERIFY(PaintWorksheet(printer, options, sheet));

    QVERIFY(Info(pdf, QStringLiteral("Page size")).endsWith(QStringLiteral("(A4)")));
    QCOMPARE(Info(pdf, QStringLiteral("Title")),
             QStringLiteral("Développer et réduire — niveau 1"));
    const QStringList pages = PageTexts(pdf);
    // Eight exercises of level 1 take two pages and their key one. This check has to come before
    // the lookups in pages[1] and pages[2], which would be out of range in a shorter document.
    QCOMPARE(pages.size(), 3);
    QVERIFY(pages[0].startsWith(QStringLiteral("Développeretréduire")));
    QVERIFY(pages[2].startsWith(QStringLiteral("Corrigé")));
    for (const Exercise &e : sheet) {
      const QString product = Q(answers::Product(e));
      QVERIFY2(pages[0].contains(product) || pages[1].contains(product), qPrintable(product));
      QVERIFY2(pages[2].contains(Q("=" + answers::Solve(e).final)), qPrintable(product));
    }
  }

  void dialogDefaults() {
    const ScratchHome home;
    // The documents folder has to exist before the path is asked for, otherwise the dialog
    // proposes the home folder, as dialogStartFolder() checks.
    home.makeFolder(QStringLiteral("Documents"));
    WorksheetDialog dialog;
    QVERIFY(!dialog.levels[0]->isChecked() && dialog.levels[1]->isChecked() &&
            !dialog.levels[2]->isChecked());
    // The identities belong to level 3, so their boxes are checked but greyed out while only level
    // 2 is chosen. dialogChoicesReachTheSheet() sees them enabled once level 3 is.
    for (QCheckBox *form : dialog.forms) {
      QVERIFY(form->isChecked());
      QVERIFY(!form->isEnabled());
    }
    QCOMPARE(dialog.max->value(), 10);
    QVERIFY(!dialog.twoVersions->isChecked());
    QVERIFY(dialog.seedValue().has_value());
    QCOMPARE(dialog.count->value(), 12);
    QCOMPARE(dialog.count->minimum(), 1);
    QCOMPARE(dialog.count->maximum(), 40);
    QVERIFY(dialog.withAnswers->isChecked());
    const QString documents = home.path(QStringLiteral("Documents"));
    // Makes sure that Qt itself finds the scratch folder. If this failed, the paths checked next
    // would be about the tester's own folders.
    QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), documents);
    QCOMPARE(dialog.suggestedPath(),
             QDir(documents).filePath(QStringLiteral("fiche-niveau-2.pdf")));
    // The proposed name follows the level chosen at the moment it is asked for, not the one the
    // dialog opened with.
    ChooseLevel(dialog, 1);
    QCOMPARE(dialog.suggestedPath(),
             QDir(documents).filePath(QStringLiteral("fiche-niveau-1.pdf")));
    // Screen readers announce a control by its accessible name, so none may be empty. The object's
    // name is printed on failure to tell which one it is.
    for (QWidget *w : std::initializer_list<QWidget *>{
             dialog.levels[0], dialog.levels[1], dialog.levels[2], dialog.forms[0], dialog.forms[1],
             dialog.forms[2], dialog.max, dialog.count, dialog.twoVersions, dialog.withAnswers,
             dialog.seed, dialog.newSeed, dialog.save, dialog.print, dialog.close})
      QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    QCOMPARE(dialog.save->accessibleName(), QStringLiteral("Enregistrer en PDF…"));
    QCOMPARE(dialog.print->accessibleName(), QStringLiteral("Imprimer…"));
    QVERIFY(dialog.countNote->isHidden());
  }

  void dialogStartFolder_data() {
    QTest::addColumn<QString>("documentsDir"); // named in user-dirs.dirs, if not empty
    QTest::addColumn<QString>("made");         // the folder that exists, if not empty
    QTest::addColumn<bool>("documentsIsAFile");
    QTest::addColumn<QString>("folder"); // where the save dialog opens, home if empty
    const QString none;
    const QString documents = QStringLiteral("Documents");
    const QString dokumente = QStringLiteral("Dokumente");
    QTest::newRow("Documents") << none << documents << false << documents;
    QTest::newRow("no Documents: home") << none << none << false << none;
    QTest::newRow("Documents is a file: home") << none << none << true << none;
    QTest::newRow("named by xdg-user-dirs") << dokumente << dokumente << false << dokumente;
    // A folder called Documents exists here, but the configuration names another that does not.
    // The dialog has to go to the home folder and not fall back on the Documents it happens to
    // find.
    QTest::newRow("named by xdg-user-dirs, missing: home")
        << dokumente << documents << false << none;
  }

  // The save dialog opens in the documents folder, or at home, never in the
  // folder the program was started from.
  void dialogStartFolder() {
    QFETCH(QString, documentsDir);
    QFETCH(QString, made);
    QFETCH(bool, documentsIsAFile);
    QFETCH(QString, folder);
    const ScratchHome home;
    if (!documentsDir.isEmpty())
      home.setDocumentsDir(documentsDir);
    if (!made.isEmpty())
      home.makeFolder(made);
    if (documentsIsAFile) {
      QFile file(home.path(QStringLiteral("Documents")));
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    WorksheetDialog dialog;
    QString suggested;
    // The lambda notes the proposed path and returns an empty name, which the dialog takes as a
    // cancelled choice. Nothing is written, and no real file dialog opens.
    dialog.chooseFile = [&](const QString &s) {
      suggested = s;
      return QString();
    };
    QTest::mouseClick(dialog.save, Qt::LeftButton);
    const QString expected = folder.isEmpty() ? home.path(QString()) : home.path(folder);
    // Both sides are compared as cleaned absolute paths, so a trailing slash makes no difference.
    QCOMPARE(QFileInfo(suggested).absolutePath(), QDir::cleanPath(expected));
    QCOMPARE(QFileInfo(suggested).fileName(), QStringLiteral("fiche-niveau-2.pdf"));
    QVERIFY(QFileInfo(suggested).isAbsolute());
  }

  // «99» typed into the count (a plain spin box stops at 9) becomes 40 with a
  // note, however the typing ends; a smaller number takes the note away.
  void dialogCountClamp() {
    WorksheetDialog dialog;
    dialog.show();
    // The fields need a shown window to receive the focus and the typing, and isVisible() is false
    // for any widget of a window that is not shown.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QList<int> counts;
    dialog.chooseFile = [&](const QString &) {
      // Records the count at the moment the chooser is asked, which is the one the sheet would
      // have. The empty answer cancels the save, so the dialog stays open for the next step.
      counts << dialog.options().Count;
      return QString();
    };
    const auto type = [&](const char *text) {
      dialog.count->setFocus();
      // The old number is selected so that the typing replaces it. Without this, "99" would be
      // added to the number already in the box.
      dialog.count->selectAll();
      QTest::keyClicks(dialog.count, QLatin1String(text));
    };

    type("99");
    // While the typing goes on, the box keeps what was typed and the note already shows. The value
    // comes down to 40 only when the typing ends, here with the click on the save button.
    QCOMPARE(dialog.count->text(), QStringLiteral("99"));
    QVERIFY(dialog.countNote->isVisible());
    QCOMPARE(dialog.countNote->text(), QStringLiteral("Au plus 40 exercices par fiche."));
    QTest::mouseClick(dialog.save, Qt::LeftButton);
    QCOMPARE(counts, QList<int>{40});
    QCOMPARE(dialog.count->value(), 40);
    QCOMPARE(dialog.count->text(), QStringLiteral("40"));
    QVERIFY(dialog.countNote->isVisible());

    type("7");
    // The note goes as soon as the text is in range, without waiting for the end of the typing.
    QVERIFY(dialog.countNote->isHidden());
    QCOMPARE(dialog.count->value(), 7);

    // Enter in the box ends the typing, then saves (the default button).
    type("12345678901234567890");
    QVERIFY(dialog.countNote->isVisible());
    QTest::keyClick(dialog.count, Qt::Key_Return);
    QCOMPARE(counts, (QList<int>{40, 40}));
    QCOMPARE(dialog.count->value(), 40);
    QVERIFY(dialog.countNote->isVisible());

    // Leaving the box ends the typing too.
    type("3");
    type("41");
    dialog.count->interpretText();
    QCOMPARE(dialog.count->value(), 40);
    QVERIFY(dialog.countNote->isVisible());

    // Numbers in range, 40 included, never show it.
    for (const char *text : {"1", "40", "12"}) {
      // Each number starts from 5, in range and without a note. The text is compared at the end to
      // show that the number was left as typed.
      type("5");
      type(text);
      dialog.count->interpretText();
      QVERIFY2(dialog.countNote->isHidden(), text);
      QCOMPARE(dialog.count->text(), QLatin1String(text));
    }
  }

  // Saving through an injected chooser: cancelled, failed (the dialog stays
  // with a message), then saved (the dialog closes).
  void dialogSaves() {
    QTemporaryDir dir;
    WorksheetDialog dialog;
    dialog.show();
    QString answer, suggested;
    QStringList messages;
    // The lambda reads answer when it is called, so the steps below choose the result of the next
    // click by setting it beforehand. It is still empty for the first click, which is the
    // cancelled one.
    dialog.chooseFile = [&](const QString &s) {
      suggested = s;
      return answer;
    };
    dialog.showMessage = [&](const QString &m) { messages << m; };
    QStringList saved;
    dialog.showSaved = [&](const QString &m) { saved << m; };
    ChooseLevel(dialog, 1);
    dialog.count->setValue(5);
    dialog.withAnswers->setChecked(false);

    QTest::mouseClick(dialog.save, Qt::LeftButton);
    QVERIFY(suggested.endsWith(QStringLiteral("/fiche-niveau-1.pdf")));
    QVERIFY(dialog.isVisible());
    QVERIFY(messages.isEmpty());

    // The chooser names a folder that does not exist, so the writing fails. The dialog must show
    // the reason and stay open, with the choices still there for another try.
    answer = dir.filePath(QStringLiteral("absent/fiche.pdf"));
    QTest::mouseClick(dialog.save, Qt::LeftButton);
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages[0].contains(QStringLiteral("n'existe pas")));
    QVERIFY(dialog.isVisible());

    QVERIFY(saved.isEmpty());

    answer = dir.filePath(QStringLiteral("fiche.pdf"));
    QTest::mouseClick(dialog.save, Qt::LeftButton);
    // Still the one message from the failed attempt: a success is announced through showSaved and
    // not through showMessage.
    QCOMPARE(messages.size(), 1);
    // Where the sheet went, in full.
    QCOMPARE(saved, QStringList{QStringLiteral("La fiche est enregistrée dans « %1 ».")
                                    .arg(QDir::toNativeSeparators(answer))});
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int{QDialog::Accepted});
    const QStringList pages = PageTexts(answer);
    // Without the key there is no second part, and five exercises of level 1 fit on one page.
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages[0].contains(QStringLiteral("Niveau1")));
    // Five exercises of three rows, each led by «=».
    QCOMPARE(pages[0].count(QLatin1Char('=')), 15);
    // With the spaces gone, the last «=» of exercise 4 runs straight into the number of exercise
    // 5. The leading «=» also keeps a number such as 15 from being taken for 5.
    QVERIFY(pages[0].contains(QStringLiteral("=5)(")));
    QVERIFY(!pages[0].contains(QStringLiteral("Corrigé")));
  }

  // The names are a short choice from pdfFileName_data(): one completed, one kept with its
  // capitals, one refused.
  void dialogNamesThePdf_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("written"); // empty when refused
    QTest::newRow("no extension") << QStringLiteral("fiche") << QStringLiteral("fiche.pdf");
    QTest::newRow(".PDF") << QStringLiteral("fiche.PDF") << QStringLiteral("fiche.PDF");
    QTest::newRow(".txt refused") << QStringLiteral("fiche.txt") << QString();
  }

  // The chooser's answer follows the command line's rule for names.
  void dialogNamesThePdf() {
    QFETCH(QString, answer);
    QFETCH(QString, written);
    QTemporaryDir dir;
    WorksheetDialog dialog;
    dialog.show();
    QStringList messages, saved;
    dialog.chooseFile = [&](const QString &) { return dir.filePath(answer); };
    dialog.showMessage = [&](const QString &m) { messages << m; };
    dialog.showSaved = [&](const QString &m) { saved << m; };
    dialog.count->setValue(1);
    QTest::mouseClick(dialog.save, Qt::LeftButton);
    // A refused name must leave things as they were: one message, no file, not even a hidden one,
    // and the dialog still open. The return keeps these rows from the checks for a saved sheet.
    if (written.isEmpty()) {
      QCOMPARE(messages.size(), 1);
      QVERIFY2(messages[0].contains(QStringLiteral("doit finir par « .pdf »")),
               qPrintable(messages[0]));
      QVERIFY(saved.isEmpty());
      QVERIFY(dialog.isVisible());
      QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
      return;
    }
    QVERIFY(messages.isEmpty());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{written});
    QVERIFY(IsPdf(dir.filePath(written)));
    QCOMPARE(saved, QStringList{QStringLiteral("La fiche est enregistrée dans « %1 ».")
                                    .arg(QDir::toNativeSeparators(dir.filePath(written)))});
    QVERIFY(!dialog.isVisible());
  }

  // «Imprimer…» gives the printer the name «Enregistrer en PDF…» proposes
  // (the print dialog's print to a file proposes it), then prints the sheet;
  // cancelling prints nothing and keeps the dialog.
  void dialogPrints() {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
    for (int index : {0, 1}) {
      // A new dialog for each level, since a successful print closes it.
      WorksheetDialog dialog;
      dialog.show();
      ChooseLevel(dialog, index + 1);
      dialog.count->setValue(3);
      QString proposed, docName;
      bool accept = false;
      dialog.chooseFile = [&](const QString &suggested) {
        proposed = QFileInfo(suggested).fileName();
        return QString();
      };
      // Stands in place of the system's print dialog. It notes the document's name as the dialog
      // set it, then sends the output to a file; a name ending in .pdf makes QPrinter write a PDF.
      // Returning false cancels the printing.
      dialog.choosePrinter = [&](QPrinter &printer) {
        docName = printer.docName();
        printer.setOutputFileName(pdf);
        return accept;
      };
      QStringList messages;
      dialog.showMessage = [&](const QString &m) { messages << m; };
      const QString name = QStringLiteral("fiche-niveau-%1.pdf").arg(index + 1);

      QTest::mouseClick(dialog.save, Qt::LeftButton);
      QCOMPARE(proposed, name);
      QTest::mouseClick(dialog.print, Qt::LeftButton);
      QCOMPARE(docName, name);
      QVERIFY(dialog.isVisible());
      // The printer had its file name set even though the choice was cancelled, so a painting
      // started anyway would have left a file here.
      QVERIFY(!QFile::exists(pdf));

      accept = true;
      QTest::mouseClick(dialog.print, Qt::LeftButton);
      QVERIFY(messages.isEmpty());
      QVERIFY(!dialog.isVisible());
      QCOMPARE(dialog.result(), int{QDialog::Accepted});
      const QStringList pages = PageTexts(pdf);
      // The key is on by default and starts a page of its own, so there are at least two pages
      // even with three exercises.
      QVERIFY(pages.size() >= 2);
      QVERIFY(pages[0].contains(QStringLiteral("Niveau%1").arg(index + 1)));
      // Exercise 3 is there and exercise 4 is not, so the count typed in the dialog reached the
      // printer. The «=» is the end of the blank row before the number.
      QVERIFY(pages[0].contains(QStringLiteral("=3)(")));
      QVERIFY(!pages[0].contains(QStringLiteral("=4)(")));
      // The next turn prints to the same path and first checks that cancelling leaves no file, so
      // this one has to go.
      QVERIFY(QFile::remove(pdf));
    }
  }

  // The dialog's choices reach the sheet: levels, identities, the largest
  // number, the count, two versions and the seed shown give the very sheet
  // the command line gives for them.
  void dialogChoicesReachTheSheet() {
    QTemporaryDir dir;
    WorksheetDialog dialog;
    dialog.show();
    // Levels 1 and 3 are checked before 2 is cleared, because the dialog does not let the last
    // checked level go.
    dialog.levels[0]->setChecked(true);
    dialog.levels[2]->setChecked(true);
    dialog.levels[1]->setChecked(false);
    for (QCheckBox *form : dialog.forms)
      QVERIFY(form->isEnabled());
    // The second identity box is the square of a difference. Clearing it leaves the two that the
    // command line below names as sum and conjugates.
    dialog.forms[1]->setChecked(false);
    dialog.max->setValue(4);
    dialog.count->setValue(9);
    dialog.twoVersions->setChecked(true);
    dialog.seed->setText(QStringLiteral("4242"));
    const QString saved = dir.filePath(QStringLiteral("dialog.pdf"));
    QString suggested;
    dialog.chooseFile = [&](const QString &s) {
      suggested = QFileInfo(s).fileName();
      return saved;
    };
    dialog.showSaved = [](const QString &) {};
    QTest::mouseClick(dialog.save, Qt::LeftButton);
    // With several levels the proposed name lists them and uses the plural, where one level gives
    // fiche-niveau-2.pdf.
    QCOMPARE(suggested, QStringLiteral("fiche-niveaux-1-3.pdf"));
    QVERIFY(QFile::exists(saved));

    const QString pdf = dir.filePath(QStringLiteral("command.pdf"));
    QCOMPARE(Torvelle({QStringLiteral("--worksheet"), pdf, QStringLiteral("--level=1,3"),
                       QStringLiteral("--forms=sum,conjugates"), QStringLiteral("--max=4"),
                       QStringLiteral("--count=9"), QStringLiteral("--versions=2"),
                       QStringLiteral("--seed=4242")})
                 .status,
             0);
    // The texts are compared page by page, both versions and their keys included, so a choice lost
    // on the way to either sheet would show.
    QCOMPARE(PageTexts(saved), PageTexts(pdf));
    QVERIFY(PageTexts(saved)[0].contains(QStringLiteral("Niveaux1et3—versionA")));
  }

  // «Nouveau tirage» draws another seed; a seed that is not one is refused
  // with the command line's message, and nothing is asked or written.
  void dialogSeed() {
    WorksheetDialog dialog;
    dialog.show();
    const std::optional<std::uint32_t> first = dialog.seedValue();
    QVERIFY(first.has_value());
    QCOMPARE(dialog.seed->text(), QString::number(*first));
    QTest::mouseClick(dialog.newSeed, Qt::LeftButton);
    QVERIFY(dialog.seedValue().has_value());
    // The new seed must differ from the one shown before, otherwise the button would seem to do
    // nothing.
    QVERIFY(dialog.seedValue() != first);

    QStringList messages;
    // Counts the file and print choosers together. It must stay at 0, since a bad seed is found
    // before the user is asked for a file or a printer.
    int asked = 0;
    dialog.showMessage = [&](const QString &m) { messages << m; };
    dialog.chooseFile = [&](const QString &) {
      ++asked;
      return QString();
    };
    dialog.choosePrinter = [&](QPrinter &) {
      ++asked;
      return false;
    };
    // An empty seed, then 4294967296, which is 2^32 and the first number too large. With two
    // buttons for each, four messages are expected, the two for the empty text first.
    for (const char *text : {"", "4294967296"}) {
      dialog.seed->setText(QLatin1String(text));
      QTest::mouseClick(dialog.save, Qt::LeftButton);
      QTest::mouseClick(dialog.print, Qt::LeftButton);
    }
    QCOMPARE(asked, 0);
    const QString empty =
        QStringLiteral("La graine doit être un entier de 0 à 4294967295, pas «  ».");
    const QString large =
        QStringLiteral("La graine doit être un entier de 0 à 4294967295, pas « 4294967296 ».");
    QCOMPARE(messages, (QStringList{empty, empty, large, large}));
    // Only digits can be typed.
    dialog.seed->clear();
    // The plus sign, the space and the letter are rejected one by one as they are typed, and the
    // two digits remain. No error is shown for them, as the field just does not take them.
    QTest::keyClicks(dialog.seed, QStringLiteral("+1 2a"));
    QCOMPARE(dialog.seed->text(), QStringLiteral("12"));
    QVERIFY(dialog.isVisible());
  }

  // The séance's code of the choices and seed, as the drill's «Séance…»
  // reads it; none for a seed above those a code carries. Fresh seeds all
  // have one.
  void dialogShowsTheSeanceCode() {
    WorksheetDialog dialog;
    dialog.show();
    // The button draws at random, so the check is repeated 20 times. A seed too large for a code
    // would show «—», one character, instead of a code of full length.
    for (int k = 0; k < 20; ++k) {
      QTest::mouseClick(dialog.newSeed, Qt::LeftButton);
      QCOMPARE(dialog.code->text().size(), kSeriesCodeLength);
    }
    dialog.seed->setText(QStringLiteral("12"));
    // The displayed code is decoded again and compared with the dialog, so the test does not
    // depend on how a code is written.
    const SeriesCodeCheck read = ReadSeriesCode(dialog.code->text().toStdString());
    QVERIFY(read.Passed);
    QCOMPARE(read.Content.Request.Seed, 12u);
    // The options hold either a list in Levels or, when that is empty, one level in Level, while
    // the decoded request has a list. A single level is therefore turned into a list of one before
    // the comparison.
    QCOMPARE(read.Content.Request.Levels, dialog.options().Levels.empty()
                                              ? std::vector<int>{dialog.options().Level}
                                              : dialog.options().Levels);
    QCOMPARE(read.Content.Request.Count, dialog.count->value());
    QCOMPARE(read.Content.Version, 'A');
    // With two versions a single code serves both, so it carries kPupilChoosesVersion in place of
    // a letter.
    dialog.twoVersions->setChecked(true);
    QCOMPARE(ReadSeriesCode(dialog.code->text().toStdString()).Content.Version,
             kPupilChoosesVersion);
    // This seed is within the 32 bits a sheet accepts, but above what a code can carry. The dialog
    // then shows a dash and no code.
    dialog.seed->setText(QStringLiteral("4000000000"));
    QCOMPARE(dialog.code->text(), QStringLiteral("—"));
  }

  // The last choices come back at the next opening; the seed is a new one.
  // Settings that make no sheet are left aside.
  void dialogRemembersChoices() {
    std::uint32_t seed = 0;
    {
      // The block ends the first dialog's life before the second is made, so the choices can pass
      // from one to the other only through the settings.
      WorksheetDialog dialog;
      dialog.show();
      dialog.levels[2]->setChecked(true);
      dialog.levels[1]->setChecked(false);
      dialog.forms[0]->setChecked(false);
      dialog.max->setValue(6);
      dialog.count->setValue(17);
      dialog.twoVersions->setChecked(true);
      dialog.withAnswers->setChecked(false);
      seed = dialog.seedValue().value_or(0);
      QTest::mouseClick(dialog.close, Qt::LeftButton);
    }
    {
      WorksheetDialog dialog;
      QVERIFY(!dialog.levels[0]->isChecked() && !dialog.levels[1]->isChecked() &&
              dialog.levels[2]->isChecked());
      QVERIFY(!dialog.forms[0]->isChecked() && dialog.forms[1]->isChecked() &&
              dialog.forms[2]->isChecked());
      QCOMPARE(dialog.max->value(), 6);
      QCOMPARE(dialog.count->value(), 17);
      QVERIFY(dialog.twoVersions->isChecked());
      QVERIFY(!dialog.withAnswers->isChecked());
      // The seed is left out of what is remembered, so reopening the dialog does not give the same
      // sheet again.
      QVERIFY(dialog.seedValue() != std::optional<std::uint32_t>(seed));
    }
    QSettings settings(QStringLiteral("torvelle"), QStringLiteral("torvelle"));
    // 99 is outside the 2 to 10 allowed, while the other stored choices are still valid. They are
    // dropped all the same: level 3 and the count of 17 give way to the defaults, level 2 and 12,
    // so the dialog takes the stored choices as a whole or not at all.
    settings.setValue(QStringLiteral("worksheet/max"), QStringLiteral("99"));
    // Writes the change out before the dialog below reads the settings.
    settings.sync();
    WorksheetDialog dialog;
    QVERIFY(dialog.levels[1]->isChecked() && !dialog.levels[2]->isChecked());
    QCOMPARE(dialog.max->value(), 10);
    QCOMPARE(dialog.count->value(), 12);
  }

  // Small numbers hold fewer different products: the count comes down to
  // what the choices hold, with a note, and goes back up with them. At least
  // one level and one identity stay checked.
  void dialogCountFollowsTheChoices() {
    WorksheetDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Leaves level 3 with just the first identity. Level 3 is checked before level 2 is cleared,
    // as one level has to stay checked at any time.
    dialog.levels[2]->setChecked(true);
    dialog.levels[1]->setChecked(false);
    dialog.forms[1]->setChecked(false);
    dialog.forms[2]->setChecked(false);
    QCOMPARE(dialog.count->value(), 12);
    dialog.max->setValue(2);
    // The same limit of 4 that the command line gives for these choices in badInput_data(). The
    // value, 12 until then, is pulled down with the maximum.
    QCOMPARE(dialog.count->maximum(), 4);
    QCOMPARE(dialog.count->value(), 4);
    QVERIFY(dialog.countNote->isVisible());
    QCOMPARE(dialog.countNote->text(),
             QStringLiteral("Au plus 4 exercices tous différents avec ces choix."));
    dialog.max->setValue(10);
    QCOMPARE(dialog.count->maximum(), 40);
    // Only the maximum goes back up. The count stays at 4, since the dialog does not bring back
    // the 12 that was there before.
    QCOMPARE(dialog.count->value(), 4);
    QVERIFY(dialog.countNote->isHidden());

    // Clearing the last identity is undone at once, and the same goes for the last level below. A
    // sheet thus has at least one kind of exercise to draw from.
    dialog.forms[0]->setChecked(false);
    QVERIFY(dialog.forms[0]->isChecked());
    dialog.levels[2]->setChecked(false);
    QVERIFY(dialog.levels[2]->isChecked());
  }

  // The note comes and goes without moving the buttons or the fields below.
  void dialogButtonsStayPut() {
    WorksheetDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Returns the place and size of the widgets around and below the note. The places are measured
    // from the dialog's own corner, so they do not change if the window manager moves the window.
    const auto places = [&] {
      QList<QRect> rects;
      for (QWidget *w : std::initializer_list<QWidget *>{dialog.twoVersions, dialog.withAnswers,
                                                         dialog.seed, dialog.newSeed, dialog.save,
                                                         dialog.print, dialog.close})
        rects << QRect(w->mapTo(&dialog, QPoint(0, 0)), w->size());
      return rects;
    };
    const QList<QRect> before = places();
    const QSize size = dialog.size();
    dialog.count->setFocus();
    dialog.count->selectAll();
    QTest::keyClicks(dialog.count, QStringLiteral("99"));
    // Qt rearranges a layout through a posted event. Without handling the events first, the places
    // would be read before any move had happened and the test would pass for nothing.
    QApplication::processEvents();
    QVERIFY(dialog.countNote->isVisible());
    QCOMPARE(places(), before);
    dialog.count->selectAll();
    QTest::keyClicks(dialog.count, QStringLiteral("7"));
    QApplication::processEvents();
    QVERIFY(dialog.countNote->isHidden());
    QCOMPARE(places(), before);
    // The longer note of small numbers too.
    dialog.levels[2]->setChecked(true);
    dialog.levels[1]->setChecked(false);
    dialog.forms[1]->setChecked(false);
    dialog.forms[2]->setChecked(false);
    dialog.max->setValue(2);
    // The note now has its longer wording, because these choices hold 4 exercises and the count
    // was 7. The dialog's size is checked too, as a longer text could widen the window without
    // shifting the widgets on the left.
    QApplication::processEvents();
    QVERIFY(dialog.countNote->isVisible());
    QCOMPARE(dialog.size(), size);
    QCOMPARE(places(), before);
  }
};

// Makes the main() that creates the application object and runs the slots. The class is declared
// in a .cpp file, so the code that moc generates for Q_OBJECT has to be included below it.
QTEST_MAIN(WorksheetTest)
#include "worksheet_test.moc"
