// The class's bilan as the teacher sees it: three pupils' CSV files (made by
// the engine from scripted sittings), one of them given twice and a file
// that is not a CSV, opened from the bilan's «Bilan de la classe…» or
// dropped on the view: the table's lines against the engine's summary, its
// sorting and shading, the period and the levels, the groups' «Fiche…», the
// PDF on A4 read back and the class's CSV read back.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include "Bilan.h"
#include "ClassBilan.h"
#include "PupilField.h"
#include "WorksheetDialog.h"
#include "Zoom.h"
#include "classbilan.h"
#include "record.h"
#include "scripted_class.h"
#include "scripted_history.h"
#include "scripted_random.h"
#include "window_fixture.h"

namespace {

QString Poppler(const char *name) {
  const QString path = QStandardPaths::findExecutable(QLatin1String(name));
  if (path.isEmpty())
    qFatal("%s not found: install poppler-utils", name);
  return path;
}

QString Run(const QString &program, const QStringList &arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(60000))
    return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

QString PdfInfo(const QString &pdf, const QString &field) {
  const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(field),
                                QRegularExpression::MultilineOption);
  return line.match(Run(Poppler("pdfinfo"), {pdf})).captured(1).trimmed();
}

QByteArray Contents(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int Column(ClassColumn column) {
  return 2 + int(column);
}

int FamilyColumn(SlipFamily family) {
  return 2 + int(ClassColumn::FirstFamily) + int(family);
}

} // namespace

class WindowClassBilanTest : public QObject {
  Q_OBJECT

private:
  QTemporaryDir dir, settingsDir;
  QStringList files; // Léa, Noé, Sam, Léa again, the bad file
  std::vector<ClassFile> contents;
  std::unique_ptr<ClassBilanDialog> view;
  QStringList failures, saved;
  QString chosenPath, askedTitle, askedPath;

  std::unique_ptr<ClassBilanDialog> NewView() {
    auto v = std::make_unique<ClassBilanDialog>();
    v->now = [] { return kMonday + 3 * 3600; };
    v->utcOffset = [] { return kParis; };
    v->chooseFile = [this](const QString &title, const QString &suggested, const QString &) {
      askedTitle = title;
      askedPath = suggested;
      return chosenPath;
    };
    v->showMessage = [this](const QString &text) { failures << text; };
    v->showSaved = [this](const QString &text) { saved << text; };
    return v;
  }

  QString Cell(int row, int column) const {
    const QTableWidgetItem *item = view->pupils->item(row, column);
    return item ? item->text() : QString("<none>");
  }

  QStringList Names() const {
    QStringList names;
    for (int row = 0; row < view->pupils->rowCount(); ++row)
      names << Cell(row, 0);
    return names;
  }

  // The engine's own summary of the same files, for the same choices.
  ClassSummary Engine(ClassPeriod period, std::array<bool, 3> levels = {true, true, true}) const {
    const ClassRead read = ReadClassFiles(contents, kParis);
    ClassFilter filter = PeriodFilter(period, kMonday + 3 * 3600, kParis);
    filter.Levels = levels;
    return SummarizeClass(read.Exercises, filter);
  }

  // Every cell of the table against the engine's lines, in its order, the
  // total last.
  void CompareWithEngine(const ClassSummary &engine) {
    QCOMPARE(view->pupils->rowCount(), int(engine.Pupils.size()) + 1);
    for (std::size_t row = 0; row <= engine.Pupils.size(); ++row) {
      const bool total = row == engine.Pupils.size();
      const PupilLine &line = total ? engine.Total : engine.Pupils[row];
      if (!total) {
        QCOMPARE(Cell(int(row), 0), QString::fromStdString(line.Pupil));
        QCOMPARE(Cell(int(row), 1), QString::fromStdString(line.Class));
      } else {
        QCOMPARE(Cell(int(row), 0), QString("Classe entière"));
      }
      for (int column = 0; column < kClassColumns; ++column)
        QVERIFY2(Cell(int(row), 2 + column) == QString::number(ClassColumnValue(line, column)),
                 qPrintable(QString("line %1, column %2").arg(row).arg(column)));
    }
  }

  void ClickHeader(int column) {
    QHeaderView *header = view->pupils->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
  }

private slots:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir.isValid() && settingsDir.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    for (const PupilFile &pupil : ClassOfThree()) {
      const QString path = dir.filePath(QString::fromStdString(pupil.Name));
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(pupil.Csv.data(), qint64(pupil.Csv.size()));
      files << path;
      contents.push_back({pupil.Name, pupil.Csv});
    }
    // Léa's file given a second time, under another name, and a file that
    // is not a Torvelle CSV.
    QVERIFY(QFile::copy(files[0], dir.filePath("copie-de-lea.csv")));
    files << dir.filePath("copie-de-lea.csv");
    contents.push_back({"copie-de-lea.csv", contents[0].Text});
    QFile notes(dir.filePath("notes.txt"));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("Penser à rendre les copies lundi.\n");
    notes.close();
    files << notes.fileName();
    contents.push_back({"notes.txt", "Penser à rendre les copies lundi.\n"});
  }

  void init() {
    failures.clear();
    saved.clear();
    chosenPath.clear();
    view = NewView();
    view->addFiles(files);
  }

  void cleanup() { view.reset(); }

  // Three lines and the total, the same figures as the engine's, and the
  // counts a teacher would make by hand; Léa's copy counts once.
  void threePupils() {
    QCOMPARE(Names(), QStringList({"Sam", "Léa D.", "Noé", "Classe entière"}));
    CompareWithEngine(Engine(ClassPeriod::All));
    const struct {
      const char *name;
      int row;
      ClassColumn column;
      int value;
    } cases[] = {
        {"Léa started", 1, ClassColumn::Started, 2},
        {"Léa first try", 1, ClassColumn::FirstTry, 1},
        {"Noé with the correction", 2, ClassColumn::WithCorrection, 1},
        {"Noé unfinished", 2, ClassColumn::Unfinished, 1},
        {"Sam solved", 0, ClassColumn::Solved, 1},
        {"the class started", 3, ClassColumn::Started, 6},
        {"the class's sittings", 3, ClassColumn::Sittings, 3},
    };
    for (const auto &c : cases)
      QVERIFY2(Cell(c.row, Column(c.column)) == QString::number(c.value), c.name);
    QCOMPARE(Cell(1, FamilyColumn(SlipFamily::Signs)), QString("2"));
    QCOMPARE(Cell(2, FamilyColumn(SlipFamily::SquareOfX)), QString("1"));
    QCOMPARE(Cell(0, FamilyColumn(SlipFamily::Identities)), QString("1"));
    QCOMPARE(view->scope->text(), QString("Tout · tous les niveaux · 3 élèves"));
    QVERIFY(view->empty->isHidden());
  }

  // The file that is not a CSV is named on its own line; the others are read.
  void badFileNamed() {
    QVERIFY(!view->problems->isHidden());
    const QStringList lines = view->problems->text().split('\n');
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith("notes.txt"), qPrintable(lines[0]));
    // A folder and a file that is not there get their lines too.
    view->addFiles({dir.path(), dir.filePath("absent.csv")});
    QCOMPARE(view->problems->text().split('\n').size(), 3);
    QVERIFY(view->problems->text().contains(QDir(dir.path()).dirName()));
    QVERIFY(view->problems->text().contains("absent.csv"));
    QCOMPARE(view->pupils->rowCount(), 4);
    // Bytes of any kind, and a pupil's file cut in the middle of a line.
    std::string noise;
    for (int k = 0; k < 100000; ++k)
      noise += char((k * 7919) % 256);
    const std::string &lea = contents[0].Text;
    view->addContents({{"bruit.bin", noise}, {"coupe.csv", lea.substr(0, lea.size() * 2 / 3)}});
    QVERIFY(view->problems->text().contains("bruit.bin"));
    QVERIFY(view->problems->text().contains("coupe.csv"));
    QCOMPARE(view->pupils->rowCount(), 4);
  }

  // A click on a header sorts by it, a second the other way; the total stays last.
  void sorting() {
    ClickHeader(0);
    QCOMPARE(Names(), QStringList({"Léa D.", "Noé", "Sam", "Classe entière"}));
    ClickHeader(0);
    QCOMPARE(Names(), QStringList({"Sam", "Noé", "Léa D.", "Classe entière"}));
    const int signs = FamilyColumn(SlipFamily::Signs);
    ClickHeader(signs);
    ClickHeader(signs);
    QCOMPARE(view->pupils->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(Names().first(), QString("Léa D."));
    QCOMPARE(Names().last(), QString("Classe entière"));
    // Numbers sort as numbers: 6 (the total) is never among the pupils' own.
    ClickHeader(Column(ClassColumn::Started));
    QCOMPARE(Names().last(), QString("Classe entière"));
    // A new choice keeps the sorting.
    view->level->setCurrentIndex(0);
    view->addFiles({});
    QCOMPARE(view->pupils->horizontalHeader()->sortIndicatorSection(),
             Column(ClassColumn::Started));
  }

  // A cell far from the class's mean is shaded, the direction by the
  // column's sense; the total is never shaded.
  void shading() {
    const ClassSummary engine = Engine(ClassPeriod::All);
    QCOMPARE(engine.Pupils.size(), std::size_t(3));
    QCOMPARE(view->pupils->rowCount(), 4);
    for (int row = 0; row < 3; ++row) {
      for (int column = 0; column < kClassColumns; ++column) {
        const int shade = ClassShade(engine, engine.Pupils[std::size_t(row)], column);
        const QColor background = view->pupils->item(row, 2 + column)->background().color();
        const bool shaded =
            view->pupils->item(row, 2 + column)->background().style() != Qt::NoBrush;
        QVERIFY2(shaded == (shade != 0), qPrintable(QString("%1, %2").arg(row).arg(column)));
        if (shaded)
          QCOMPARE(background, ShadeColor(shade, column));
      }
    }
    for (int column = 2; column < view->pupils->columnCount(); ++column)
      QCOMPARE(view->pupils->item(3, column)->background().style(), Qt::NoBrush);
    // Léa's two sign slips against none for the others: above the mean on a
    // column of slips, orange.
    const QColor lea = view->pupils->item(1, FamilyColumn(SlipFamily::Signs))->background().color();
    QVERIFY2(lea.red() > lea.green() && lea.green() > lea.blue(), qPrintable(lea.name()));
  }

  // Today and this week leave Sam out (his sitting was the Sunday before);
  // level 3 leaves him alone.
  void periodAndLevels() {
    const struct {
      const char *name;
      int period, level;
      QStringList names;
      ClassPeriod engine;
      std::array<bool, 3> levels;
    } cases[] = {
        {"today",
         0,
         0,
         {"Léa D.", "Noé", "Classe entière"},
         ClassPeriod::Today,
         {true, true, true}},
        {"this week",
         1,
         0,
         {"Léa D.", "Noé", "Classe entière"},
         ClassPeriod::Week,
         {true, true, true}},
        {"all, level 3", 2, 3, {"Sam", "Classe entière"}, ClassPeriod::All, {false, false, true}},
        {"all",
         2,
         0,
         {"Sam", "Léa D.", "Noé", "Classe entière"},
         ClassPeriod::All,
         {true, true, true}},
    };
    for (const auto &c : cases) {
      view->period->setCurrentIndex(c.period);
      view->level->setCurrentIndex(c.level);
      QVERIFY2(Names() == c.names, c.name);
      CompareWithEngine(Engine(c.engine, c.levels));
    }
    view->level->setCurrentIndex(2); // level 2 today: Léa alone
    view->period->setCurrentIndex(0);
    QCOMPARE(view->scope->text(), QString("Aujourd'hui · niveau 2 · 1 élève"));
    view->level->setCurrentIndex(3); // level 3 today: nobody
    QVERIFY(view->pupils->isHidden());
    QCOMPARE(view->empty->text(), QString("Aucun exercice pour cette période et ces niveaux."));
    QVERIFY(!view->savePdf->isEnabled() && !view->exportCsv->isEnabled());
  }

  // The rows' shares, the slips with their pupils and an example as typed,
  // in plain text.
  void sharesAndSlips() {
    const ClassSummary engine = Engine(ClassPeriod::All);
    const QStringList shares = view->shares->text().split('\n');
    QCOMPARE(shares.size(), 3);
    QVERIFY2(shares[0].startsWith(QString("Ligne 1 (développement) : juste au premier essai %1 "
                                          "fois sur %2")
                                      .arg(engine.RowFirstTry[0])
                                      .arg(engine.RowReached[0])),
             qPrintable(shares[0]));
    QCOMPARE(view->slips->textFormat(), Qt::PlainText);
    const QStringList slips = view->slips->text().split('\n');
    QCOMPARE(slips.size(), qsizetype(engine.Slips.size()));
    QVERIFY(!slips.isEmpty());
    const QString signs = slips.filter("Règle des signes").value(0);
    QVERIFY2(signs.contains("1 élève (2 fois)") && signs.contains("3x²"), qPrintable(signs));
  }

  // A group per family that is some pupil's most frequent; its «Fiche…»
  // opens the worksheet dialog set for it, which does not remember it.
  void groupsOpenTheirSheet() {
    const ClassSummary engine = Engine(ClassPeriod::All);
    QCOMPARE(view->groupButtons.size(), engine.Groups.size());
    QCOMPARE(view->groupButtons.size(), std::size_t(3));
    QSettings(QStringLiteral("torvelle"), QStringLiteral("torvelle")).remove("worksheet");
    const struct {
      const char *name;
      SlipFamily family;
      std::array<bool, 3> levels;
      std::array<bool, 3> forms; // when level 3 is checked
    } cases[] = {
        {"signs", SlipFamily::Signs, {false, true, false}, {}},
        {"identities", SlipFamily::Identities, {false, false, true}, {true, false, false}},
    };
    for (const auto &c : cases) {
      std::size_t k = 0;
      while (k < engine.Groups.size() && engine.Groups[k].Family != c.family)
        ++k;
      QVERIFY2(k < engine.Groups.size(), c.name);
      QVERIFY2(view->groupLines[k]->text().startsWith(
                   QString::fromUtf8(FamilyName(c.family).data()) + " : "),
               qPrintable(view->groupLines[k]->text()));
      bool seen = false;
      QTimer::singleShot(0, this, [&] {
        auto *sheet = qobject_cast<WorksheetDialog *>(QApplication::activeModalWidget());
        QVERIFY(sheet);
        seen = true;
        const auto closeSheet = qScopeGuard([sheet] { sheet->reject(); });
        for (int level = 0; level < 3; ++level)
          QVERIFY2(sheet->levels[std::size_t(level)]->isChecked() == c.levels[std::size_t(level)],
                   c.name);
        if (c.levels[2]) {
          for (int form = 0; form < 3; ++form)
            QVERIFY2(sheet->forms[std::size_t(form)]->isChecked() == c.forms[std::size_t(form)],
                     c.name);
        }
        QVERIFY(sheet->code->text() != "—");
      });
      QTest::mouseClick(view->groupButtons[k], Qt::LeftButton);
      QVERIFY2(seen, c.name);
    }
    // The teacher's own choices are left as they were.
    QVERIFY(!QSettings(QStringLiteral("torvelle"), QStringLiteral("torvelle"))
                 .contains("worksheet/levels"));
  }

  // «Enregistrer en PDF…»: A4 on its side for the wide table, the names,
  // the bad file, read back.
  void pdfReadBack() {
    chosenPath = dir.filePath("classe"); // «.pdf» added
    view->savePdf->click();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    QVERIFY2(askedPath.endsWith("/torvelle-bilan-classe-2025-12-15.pdf"), qPrintable(askedPath));
    const QString pdf = chosenPath + ".pdf";
    QCOMPARE(saved, QStringList{QString("Le bilan de la classe est enregistré dans « %1 ».")
                                    .arg(QDir::toNativeSeparators(pdf))});
    const QString size = PdfInfo(pdf, "Page size");
    QVERIFY2(size.endsWith("(A4)"), qPrintable(size));
    const QStringList sides = size.split(' ');
    QVERIFY2(sides.size() > 2 && sides[0].toDouble() > sides[2].toDouble(),
             qPrintable(size)); // landscape
    const QString text = Run(Poppler("pdftotext"), {pdf, "-"}).simplified();
    for (const char *expected : {"Bilan de la classe", "Léa D.", "Noé", "Sam", "Classe entière",
                                 "Fautes les plus fréquentes", "Groupes", "notes.txt",
                                 "Tout · tous les niveaux · 3 élèves"})
      QVERIFY2(text.contains(expected), qPrintable(expected));
    QCOMPARE(PdfInfo(pdf, "Title"), QString("Bilan de la classe"));
  }

  // «Imprimer…» sets the printer up on A4 landscape and paints the same bilan.
  void printOnA4() {
    const QString pdf = dir.filePath("imprime.pdf");
    QPageLayout layout;
    QString job;
    view->choosePrinter = [&](QPrinter &printer) {
      layout = printer.pageLayout();
      job = printer.docName();
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf);
      return true;
    };
    view->print->click();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    QCOMPARE(layout.pageSize().id(), QPageSize::A4);
    QCOMPARE(layout.orientation(), QPageLayout::Landscape);
    QCOMPARE(job, QString("Bilan de la classe"));
    QVERIFY(Run(Poppler("pdftotext"), {pdf, "-"}).contains("Classe entière"));
  }

  // What a pupil typed, however long, is cut short in the example, and a
  // file's long name in its line, so that neither widens the view.
  void longTypedText() {
    std::vector<Sitting> history = PupilNoe();
    history[0].Exercises[0].Rows[0][0].Fields = {std::string(150, '7') + "x", "8x", "3x", "12"};
    auto wide = NewView();
    wide->addContents({{"long.csv", HistoryCsv(history, kParis)}});
    const QString slips = wide->slips->text();
    QVERIFY2(slips.contains("« 7777") && slips.contains("… »") && !slips.contains(QString(70, '7')),
             qPrintable(slips));
    QVERIFY2(wide->minimumSizeHint().width() <= view->minimumSizeHint().width() + 50,
             qPrintable(QString::number(wide->minimumSizeHint().width())));
    // The same for a file's long name in its line.
    const std::string name = std::string(200, 'n') + ".txt";
    wide->addContents({{name, "pas un CSV"}});
    QVERIFY2(wide->problems->text().startsWith(QString(28, 'n') + "…"),
             qPrintable(wide->problems->text()));
    QVERIFY2(wide->minimumSizeHint().width() <= view->minimumSizeHint().width() + 50,
             qPrintable(QString::number(wide->minimumSizeHint().width())));
  }

  // A class of forty pupils takes two pages, the table's header on each; a
  // name of any length stays within its cell.
  void longClassOnPages() {
    std::vector<ClassFile> many;
    for (int k = 0; k < 40; ++k) {
      std::vector<Sitting> history = PupilLea();
      history[0].Pupil = k == 0 ? std::string(60, 'W') : "Élève " + std::to_string(k + 1);
      many.push_back({"eleve-" + std::to_string(k) + ".csv", HistoryCsv(history, kParis)});
    }
    auto big = NewView();
    big->now = [] { return kMonday + 3 * 3600; };
    big->addContents(many);
    QCOMPARE(big->pupils->rowCount(), 41);
    const QString pdf = dir.filePath("quarante.pdf");
    QString error;
    QVERIFY2(WriteClassBilanPdf(pdf, big->content(), &error), qPrintable(error));
    QVERIFY(PdfInfo(pdf, "Pages").toInt() >= 2);
    const auto page = [&](int number) {
      const QString n = QString::number(number);
      return Run(Poppler("pdftotext"), {"-f", n, "-l", n, pdf, "-"});
    };
    // The table runs over two pages, each with its header.
    const QString first = page(1), second = page(2);
    QVERIFY(first.contains("Commencés") && first.contains("Élève 10"));
    QVERIFY(!first.contains("Classe entière"));
    QVERIFY(second.contains("Commencés") && second.contains("Classe entière"));
    QVERIFY(!first.contains(QString(60, 'W'))); // cut short in its cell
  }

  // «Exporter (CSV)…»: the engine's CSV of the whole class for the period
  // and levels chosen, which reads back to the same table; the class's name
  // in the file's when all share it.
  void csvReadBack() {
    chosenPath = dir.filePath("classe-export");
    view->exportCsv->click();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    QCOMPARE(askedTitle, QString("Exporter la classe"));
    QVERIFY2(askedPath.endsWith("/torvelle-classe-2025-12-15.csv"), qPrintable(askedPath));
    const QByteArray csv = Contents(chosenPath + ".csv");
    const ClassRead read = ReadClassFiles(contents, kParis);
    QCOMPARE(csv, QByteArray::fromStdString(ClassCsv(read.Exercises, kParis)));
    QCOMPARE(saved.size(), 1);

    auto again = NewView();
    again->addFiles({chosenPath + ".csv"});
    view = std::move(again);
    CompareWithEngine(Engine(ClassPeriod::All));
    QVERIFY(view->problems->isHidden());

    // Level 2 shows Léa's class alone: the file is named for it, and holds
    // what the table counts, her exercise of level 2.
    view->level->setCurrentIndex(2);
    QVERIFY2(view->suggestedPath("classe", "csv").endsWith("/torvelle-classe-3e-B-2025-12-15.csv"),
             qPrintable(view->suggestedPath("classe", "csv")));
    chosenPath = dir.filePath("niveau-2.csv");
    view->exportCsv->click();
    auto level2 = NewView();
    level2->addContents({{"niveau-2.csv", Contents(chosenPath).toStdString()}});
    QCOMPARE(level2->exercises().size(), std::size_t(1));
    QCOMPARE(level2->exercises()[0].Pupil, std::string("Léa D."));
    QCOMPARE(level2->exercises()[0].Level, std::int8_t(2));
    // Another extension is refused, and nothing is written.
    chosenPath = dir.filePath("classe.xlsx");
    view->exportCsv->click();
    QCOMPARE(failures.size(), 1);
    QVERIFY(!QFile::exists(chosenPath));
  }

  // Files dropped on the view are read as the chosen ones are.
  void dropFiles() {
    auto dropped = NewView();
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &file : files)
      urls << QUrl::fromLocalFile(file);
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dropped.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dropped.get(), &drop);
    view = std::move(dropped);
    CompareWithEngine(Engine(ClassPeriod::All));
    QVERIFY(view->problems->text().startsWith("notes.txt"));
  }

  // Nothing given: the view says what to do, and nothing can be printed.
  void emptyView() {
    auto none = NewView();
    QVERIFY(!none->empty->isHidden());
    QVERIFY(none->pupils->isHidden());
    QVERIFY(!none->savePdf->isEnabled() && !none->print->isEnabled() &&
            !none->exportCsv->isEnabled());
  }

  // A sitting played on the real window, closed, and exported from the
  // bilan the next day is a pupil's file the class's bilan reads whole,
  // with what was typed.
  void desktopFileIntoTheClass() {
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
    RememberPupil(QString());
    const auto forget = qScopeGuard([] { RememberPupil(QString()); });
    ScriptedRandom random;
    QStringList messages;
    auto fm = OpenWindow(&random, messages);
    QVERIFY(QTest::qWaitForWindowActive(fm.get()));
    fm->eleve->setText("Inès — 3e C");
    emit fm->eleve->editingFinished();
    // (-3x+2)(5-x): the sign of a product, then solved.
    random.Append(DrawScript(2, -3, 2, 5, -1, true, false));
    QTest::mouseClick(fm->Button2, Qt::LeftButton);
    const QList<QLineEdit *> one = {fm->Edit1, fm->Edit2, fm->Edit3, fm->Edit4};
    const auto type = [](QPushButton *valid, const QList<QLineEdit *> &fields,
                         const QStringList &terms) {
      for (qsizetype k = 0; k < fields.size(); ++k)
        fields[k]->setText(terms[k]);
      QTest::mouseClick(valid, Qt::LeftButton);
    };
    type(fm->valid1, one, {"15x", "3x²", "10", "(-2x)"});
    type(fm->valid1, one, {"3x²", "(-15x)", "(-2x)", "10"});
    type(fm->valid2, {fm->Edit5, fm->Edit6, fm->Edit7}, {"3x²", "(-17x)", "10"});
    type(fm->valid3, {fm->Edit8}, {"3x²-17x+10"});
    QCOMPARE(messages.last(), QString("Bravo !"));
    // Another day: the sitting is a past one, read back from the file.
    fm.reset();
    fm = OpenWindow(&random, messages);
    QVERIFY(QTest::qWaitForWindowActive(fm.get()));

    const QString path = dir.filePath("ines.csv");
    bool seen = false;
    QTimer::singleShot(0, this, [&] {
      auto *bilan = qobject_cast<BilanDialog *>(QApplication::activeModalWidget());
      QVERIFY(bilan);
      seen = true;
      const auto closeBilan = qScopeGuard([bilan] { bilan->reject(); });
      bilan->chooseFile = [&](const QString &, const QString &, const QString &) { return path; };
      bilan->showSaved = [](const QString &) {};
      bilan->scope->setCurrentIndex(bilan->scope->findData(kAllSittings));
      bilan->exportCsv->click();
    });
    QTest::mouseClick(fm->bilan, Qt::LeftButton);
    QVERIFY(seen);

    auto classe = NewView();
    classe->now = [] { return QDateTime::currentSecsSinceEpoch(); };
    classe->addFiles({path});
    QVERIFY2(classe->problems->isHidden(), qPrintable(classe->problems->text()));
    view = std::move(classe);
    QCOMPARE(Cell(0, 0), QString("Inès"));
    QCOMPARE(Cell(0, 1), QString("3e C"));
    QCOMPARE(Cell(0, FamilyColumn(SlipFamily::Signs)), QString("1"));
    QVERIFY2(view->slips->text().contains("15x"), qPrintable(view->slips->text()));
  }

  // The bilan's «Bilan de la classe…» asks for the files and opens the view
  // on them; a cancelled choice opens nothing.
  void fromTheBilan() {
    BilanDialog bilan;
    bilan.setHistory(ScriptedHistory(), QString());
    QCOMPARE(bilan.classBilan->text(), QString("Bilan de la classe…"));
    // Last in the keyboard order, after the bilan's own buttons.
    QList<QPushButton *> order;
    for (QWidget *w = bilan.pupil->nextInFocusChain(); w != bilan.pupil;
         w = w->nextInFocusChain()) {
      if (auto *button = qobject_cast<QPushButton *>(w))
        order << button;
    }
    QCOMPARE(order.indexOf(bilan.close), order.size() - 2);
    QCOMPARE(order.last(), bilan.classBilan);
    int asked = 0;
    bilan.chooseClassFiles = [&] {
      ++asked;
      return QStringList();
    };
    bilan.classBilan->click();
    QCOMPARE(asked, 1);
    QVERIFY(!QApplication::activeModalWidget());

    bilan.chooseClassFiles = [&] { return files; };
    bilan.setFont(Zoomed(bilan.font(), 200)); // the window's zoom, which the view follows
    bool seen = false;
    QTimer::singleShot(0, this, [&] {
      auto *shown = qobject_cast<ClassBilanDialog *>(QApplication::activeModalWidget());
      QVERIFY(shown);
      seen = true;
      const auto closeView = qScopeGuard([shown] { shown->reject(); });
      QCOMPARE(shown->pupils->rowCount(), 4);
      QCOMPARE(shown->exercises().size(), std::size_t(6));
      QCOMPARE(shown->font().pointSizeF(), bilan.font().pointSizeF());
    });
    bilan.classBilan->click();
    QVERIFY(seen);
  }
};

QTEST_MAIN(WindowClassBilanTest)
#include "window_classbilan_test.moc"
