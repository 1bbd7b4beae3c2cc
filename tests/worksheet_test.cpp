// Worksheets through the real `torvelle` binary (no display), the functions
// behind it and the window's dialog. The PDFs are read back with poppler's
// pdftotext and pdfinfo; the answers come from the tests' own solver.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <set>

#include "CommandLine.h"
#include "Worksheet.h"
#include "WorksheetDialog.h"
#include "answers.h"
#include "scripted_random.h"

namespace {

struct Run {
  int status = -1;
  QString out, err;
};

// Runs a program with no display, as on a server or in a terminal over ssh.
Run Execute(const QString &program, const QStringList &arguments) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    environment.remove(QLatin1String(name));
  process.setProcessEnvironment(environment);
  process.start(program, arguments);
  Run run;
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
    return run;
  run.status = process.exitCode();
  run.out = QString::fromUtf8(process.readAllStandardOutput());
  run.err = QString::fromUtf8(process.readAllStandardError());
  return run;
}

Run Torvelle(const QStringList &arguments) {
  return Execute(QStringLiteral(TORVELLE_BINARY), arguments);
}

// A poppler tool; the suite needs poppler-utils.
QString Poppler(const char *name) {
  const QString path = QStandardPaths::findExecutable(QLatin1String(name));
  if (path.isEmpty())
    qFatal("%s not found: install poppler-utils", name);
  return path;
}

// The text of each page, in reading layout, with all white space removed so
// that a line can be looked up whatever the spacing.
QStringList PageTexts(const QString &pdf) {
  const Run run =
      Execute(Poppler("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  QStringList pages = run.out.split(QLatin1Char('\f'));
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
    pages.removeLast();
  for (QString &page : pages)
    page.remove(QRegularExpression(QStringLiteral("\\s")));
  return pages;
}

QString Info(const QString &pdf, const QString &field) {
  const Run run = Execute(Poppler("pdfinfo"), {pdf});
  const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(field),
                                QRegularExpression::MultilineOption);
  return line.match(run.out).captured(1).trimmed();
}

QString Q(const std::string &s) {
  return QString::fromStdString(s);
}

// Row 1 of the key in any order of its four terms, «=a+b+c+d».
bool HasExpansion(const QString &text, std::array<std::string, 4> terms) {
  std::sort(terms.begin(), terms.end());
  do {
    if (text.contains(Q("=" + terms[0] + "+" + terms[1] + "+" + terms[2] + "+" + terms[3])))
      return true;
  } while (std::next_permutation(terms.begin(), terms.end()));
  return false;
}

int PageOf(const QStringList &pages, const QString &text) {
  for (int k = 0; k < pages.size(); ++k) {
    if (pages[k].contains(text))
      return k;
  }
  return -1;
}

} // namespace

class WorksheetTest : public QObject {
  Q_OBJECT

private slots:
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
    if (level != 2)
      arguments << QStringLiteral("--level") << QString::number(level);
    if (count != 12)
      arguments << QStringLiteral("--count") << QString::number(count);
    if (!withAnswers)
      arguments << QStringLiteral("--no-answers");
    const Run run = Torvelle(arguments);
    QCOMPARE(run.status, 0);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("fiche.pdf")});

    QVERIFY2(Info(pdf, QStringLiteral("Page size")).endsWith(QStringLiteral("(A4)")),
             qPrintable(Info(pdf, QStringLiteral("Page size"))));
    QCOMPARE(Info(pdf, QStringLiteral("Title")),
             QStringLiteral("Développer et réduire — niveau %1").arg(level));
    QCOMPARE(Info(pdf, QStringLiteral("Creator")), QStringLiteral("Torvelle"));
    const QStringList pages = PageTexts(pdf);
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
    const std::vector<Exercise> drawn = DrawWorksheet({level, count, withAnswers}, random);
    QCOMPARE(static_cast<int>(drawn.size()), count);

    const int firstKeyPage = PageOf(pages, QStringLiteral("Corrigé"));
    QCOMPARE(firstKeyPage == -1, !withAnswers);
    const int exercisePages = withAnswers ? firstKeyPage : static_cast<int>(pages.size());
    const QStringList sheet = pages.mid(0, exercisePages);
    const QStringList key = pages.mid(exercisePages);
    for (int k = 0; k < count; ++k) {
      const Exercise &e = drawn[k];
      const answers::Answers a = answers::Solve(e);
      const QString numbered = QStringLiteral("%1)").arg(k + 1) + Q(answers::Product(e));
      QVERIFY2(PageOf(sheet, numbered) >= 0, qPrintable(numbered));
      QVERIFY2(!sheet.join(QString()).contains(Q(a.final)), qPrintable(numbered));
      if (!withAnswers)
        continue;
      const QString keyText = key.join(QString());
      QVERIFY2(keyText.contains(numbered), qPrintable(numbered));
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

  void badInput_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    const QString f = QStringLiteral("F");
    const QString w = QStringLiteral("--worksheet");
    QTest::newRow("count 0") << QStringList{w, f, QStringLiteral("--count"), QStringLiteral("0")}
                             << QStringLiteral("de 1 à 40, pas « 0 »");
    QTest::newRow("count 41") << QStringList{w, f, QStringLiteral("--count=41")}
                              << QStringLiteral("de 1 à 40, pas « 41 »");
    QTest::newRow("count not a number")
        << QStringList{w, f, QStringLiteral("--count"), QStringLiteral("douze")}
        << QStringLiteral("de 1 à 40, pas « douze »");
    QTest::newRow("count huge") << QStringList{w, f, QStringLiteral("--count"),
                                               QStringLiteral("99999999999999999999")}
                                << QStringLiteral("de 1 à 40");
    QTest::newRow("level 3") << QStringList{w, f, QStringLiteral("--level"), QStringLiteral("3")}
                             << QStringLiteral("Le niveau doit être 1 ou 2, pas « 3 »");
    QTest::newRow("level not a number")
        << QStringList{w, f, QStringLiteral("--level"), QStringLiteral("deux")}
        << QStringLiteral("Le niveau doit être 1 ou 2, pas « deux »");
    QTest::newRow("seed negative")
        << QStringList{w, f, QStringLiteral("--seed"), QStringLiteral("-1")}
        << QStringLiteral("La graine doit être un entier");
    QTest::newRow("unknown option") << QStringList{w, f, QStringLiteral("--colour")}
                                    << QStringLiteral("Option inconnue : « --colour »");
    QTest::newRow("unknown short option")
        << QStringList{QStringLiteral("-x")} << QStringLiteral("Option inconnue : « -x »");
    QTest::newRow("FILE missing") << QStringList{w} << QStringLiteral("--worksheet");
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
      if (argument == QLatin1String("F") || argument.startsWith(QLatin1String("absent/")) ||
          argument == QLatin1String("."))
        argument = dir.filePath(argument);
    }
    const Run run = Torvelle(arguments);
    QCOMPARE(run.status, kExitBadInput);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
  }

  void helpAndVersion() {
    const Run help = Torvelle({QStringLiteral("--help")});
    QCOMPARE(help.status, 0);
    for (const char *text :
         {"Utilisation :", "Options :", "--worksheet <FICHIER.pdf>", "--level <1|2>", "--count <N>",
          "--no-answers", "--seed <N>", "Affiche cette aide.", "Affiche la version."})
      QVERIFY2(help.out.contains(QString::fromUtf8(text)), text);
    for (const char *english : {"Usage", "Displays", "Display", "help information"})
      QVERIFY2(!help.out.contains(QLatin1String(english)), english);
    QCOMPARE(Torvelle({QStringLiteral("-h")}).out, help.out);

    const Run version = Torvelle({QStringLiteral("--version")});
    QCOMPARE(version.status, 0);
    QCOMPARE(version.out, QStringLiteral("Torvelle " TORVELLE_VERSION "\n"));
  }

  // The parsing on its own: defaults, and the last of a repeated option.
  void parse() {
    const QString program = QStringLiteral("torvelle");
    const CommandLine defaults =
        ParseCommandLine({program, QStringLiteral("--worksheet"), QStringLiteral("f.pdf")});
    QCOMPARE(defaults.What, CommandLine::Action::Worksheet);
    QCOMPARE(defaults.File, QStringLiteral("f.pdf"));
    QCOMPARE(defaults.Options.Level, 2);
    QCOMPARE(defaults.Options.Count, 12);
    QVERIFY(defaults.Options.WithAnswers);
    QVERIFY(!defaults.Seed);

    const CommandLine all = ParseCommandLine(
        {program, QStringLiteral("--worksheet=g.pdf"), QStringLiteral("--level"),
         QStringLiteral("1"), QStringLiteral("--count"), QStringLiteral("40"),
         QStringLiteral("--count"), QStringLiteral("5"), QStringLiteral("--no-answers"),
         QStringLiteral("--seed"), QStringLiteral("4294967295")});
    QCOMPARE(all.What, CommandLine::Action::Worksheet);
    QCOMPARE(all.File, QStringLiteral("g.pdf"));
    QCOMPARE(all.Options.Level, 1);
    QCOMPARE(all.Options.Count, 5);
    QVERIFY(!all.Options.WithAnswers);
    QCOMPARE(all.Seed.value_or(0), 4294967295u);
  }

  void drawNeverRepeats() {
    for (int level : {1, 2}) {
      for (unsigned seed = 0; seed < 50; ++seed) {
        SeededRandom random(seed);
        const std::vector<Exercise> sheet = DrawWorksheet({level, 40, true}, random);
        QCOMPARE(sheet.size(), std::size_t{40});
        std::set<std::string> products;
        for (const Exercise &e : sheet) {
          QCOMPARE(int{e.Level}, level);
          QCOMPARE(Q(e.Product), Q(answers::Product(e)));
          QVERIFY(level == 2 || (e.A > 0 && e.B > 0 && e.C > 0 && e.D > 0));
          products.insert(e.Product);
        }
        QCOMPARE(products.size(), std::size_t{40});
      }
    }
  }

  // A source that always gives the same product cannot fill a sheet: the
  // draw ends with the one exercise it has.
  void drawEndsWithARepeatingSource() {
    class Constant final : public RandomSource {
    public:
      int Below(int) override { return 0; }
    } random;
    const std::vector<Exercise> sheet = DrawWorksheet({1, 40, true}, random);
    QCOMPARE(sheet.size(), std::size_t{1});
    QCOMPARE(Q(sheet[0].Product), QStringLiteral("(x+1)(x+1)"));
  }

  // Whole blocks inside the page, none overlapping, the key after the sheet.
  void layoutKeepsBlocksWhole() {
    const double unitsPerMm = 1200 / 25.4;
    const QSizeF area(180 * unitsPerMm, 273 * unitsPerMm); // A4 within the margins
    const QRectF page(QPointF(0, 0), area);
    for (int columns : {1, 2}) {
      for (bool withAnswers : {true, false}) {
        for (int count = 0; count <= kWorksheetMaxCount; ++count) {
          const QString context = QStringLiteral("%1 exercises, %2 column(s), key %3")
                                      .arg(count)
                                      .arg(columns)
                                      .arg(withAnswers);
          const WorksheetLayout layout =
              LayOutWorksheet(area, unitsPerMm, count, withAnswers, columns);
          QCOMPARE(layout.Blocks.size(), std::size_t(withAnswers ? 2 * count : count));
          int lastPage = 0;
          for (std::size_t k = 0; k < layout.Blocks.size(); ++k) {
            const WorksheetBlock &b = layout.Blocks[k];
            QVERIFY2(page.contains(b.Rect), qPrintable(context));
            QVERIFY2(b.Key ? b.Page >= layout.FirstKeyPage
                           : layout.FirstKeyPage < 0 || b.Page < layout.FirstKeyPage,
                     qPrintable(context));
            QVERIFY2(b.Page > 0 || b.Key || b.Rect.top() >= layout.Header.bottom(),
                     qPrintable(context));
            QVERIFY2(b.Page >= lastPage, qPrintable(context));
            lastPage = b.Page;
            for (std::size_t j = 0; j < k; ++j) {
              const WorksheetBlock &o = layout.Blocks[j];
              QVERIFY2(o.Page != b.Page || !o.Rect.intersected(b.Rect).isValid(),
                       qPrintable(context));
            }
          }
          QCOMPARE(layout.Pages, lastPage + 1);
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
    const WorksheetOptions options{1, 8, true};
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    SetUpPrinter(printer, options);
    SeededRandom random(5);
    const std::vector<Exercise> sheet = DrawWorksheet(options, random);
    QVERIFY(PaintWorksheet(printer, options, sheet));

    QVERIFY(Info(pdf, QStringLiteral("Page size")).endsWith(QStringLiteral("(A4)")));
    QCOMPARE(Info(pdf, QStringLiteral("Title")),
             QStringLiteral("Développer et réduire — niveau 1"));
    const QStringList pages = PageTexts(pdf);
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
    WorksheetDialog dialog;
    QCOMPARE(dialog.level->currentData().toInt(), 2);
    QCOMPARE(dialog.count->value(), 12);
    QCOMPARE(dialog.count->minimum(), 1);
    QCOMPARE(dialog.count->maximum(), 40);
    QVERIFY(dialog.withAnswers->isChecked());
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QCOMPARE(dialog.suggestedPath(),
             QDir(documents).filePath(QStringLiteral("fiche-niveau-2.pdf")));
    dialog.level->setCurrentIndex(0);
    QCOMPARE(dialog.suggestedPath(),
             QDir(documents).filePath(QStringLiteral("fiche-niveau-1.pdf")));
    for (QWidget *w :
         std::initializer_list<QWidget *>{dialog.level, dialog.count, dialog.withAnswers,
                                          dialog.save, dialog.print, dialog.close})
      QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    QCOMPARE(dialog.save->accessibleName(), QStringLiteral("Enregistrer en PDF…"));
    QCOMPARE(dialog.print->accessibleName(), QStringLiteral("Imprimer…"));
  }

  // Saving through an injected chooser: cancelled, failed (the dialog stays
  // with a message), then saved (the dialog closes).
  void dialogSaves() {
    QTemporaryDir dir;
    WorksheetDialog dialog;
    dialog.show();
    QString answer, suggested;
    QStringList messages;
    dialog.chooseFile = [&](const QString &s) {
      suggested = s;
      return answer;
    };
    dialog.showMessage = [&](const QString &m) { messages << m; };
    dialog.level->setCurrentIndex(0);
    dialog.count->setValue(5);
    dialog.withAnswers->setChecked(false);

    QTest::mouseClick(dialog.save, Qt::LeftButton);
    QVERIFY(suggested.endsWith(QStringLiteral("/fiche-niveau-1.pdf")));
    QVERIFY(dialog.isVisible());
    QVERIFY(messages.isEmpty());

    answer = dir.filePath(QStringLiteral("absent/fiche.pdf"));
    QTest::mouseClick(dialog.save, Qt::LeftButton);
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages[0].contains(QStringLiteral("n'existe pas")));
    QVERIFY(dialog.isVisible());

    answer = dir.filePath(QStringLiteral("fiche.pdf"));
    QTest::mouseClick(dialog.save, Qt::LeftButton);
    QCOMPARE(messages.size(), 1);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int{QDialog::Accepted});
    const QStringList pages = PageTexts(answer);
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages[0].contains(QStringLiteral("Niveau1")));
    // Five exercises of three rows, each led by «=».
    QCOMPARE(pages[0].count(QLatin1Char('=')), 15);
    QVERIFY(pages[0].contains(QStringLiteral("=5)(")));
    QVERIFY(!pages[0].contains(QStringLiteral("Corrigé")));
  }
};

QTEST_MAIN(WorksheetTest)
#include "worksheet_test.moc"
