// The bilan as the teacher sees it: the window's «Bilan» button, then the
// dialog given a scripted history: its figures, its families of slips, its
// list of exercises, the PDF read back with pdftotext, the CSV read back, and
// the confirmation before the history is cleared.
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include "Bilan.h"
#include "BilanCharts.h"
#include "Developper.h"
#include "Fonts.h"
#include "History.h"
#include "Zoom.h"
#include "exercise.h"
#include "record.h"
#include "scripted_history.h"
#include "scripted_random.h"
#include "window_fixture.h"

namespace {

// Looks the tool up on the PATH and ends the whole run through qFatal when it is absent, so the
// path returned is not empty.
QString Poppler(const char *name) {
  const QString path = QStandardPaths::findExecutable(QLatin1String(name));
  if (path.isEmpty())
    qFatal("%s not found: install poppler-utils", name);
  return path;
}

// Gives the program's standard output as UTF-8 text. A program that does not start, or is still
// running after 60 seconds, gives an empty string, which the callers' comparisons then reject. The
// exit code is not looked at.
QString Run(const QString &program, const QStringList &arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(60000))
    return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

// The PDF's text with its white space made single, so that a line reads as
// it is printed whatever the spacing.
QString PdfText(const QString &pdf) {
  return Run(Poppler("pdftotext"), {pdf, QStringLiteral("-")}).simplified();
}

// Reads one field of pdfinfo's listing. MultilineOption makes ^ and $ match at each line, so
// "Pages" finds the line "Pages: 3" and gives "3", without stopping at "Page size". The field goes
// into the pattern unescaped and must hold no special characters; a field that is absent gives an
// empty string.
QString PdfInfo(const QString &pdf, const QString &field) {
  const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(field),
                                QRegularExpression::MultilineOption);
  return line.match(Run(Poppler("pdfinfo"), {pdf})).captured(1).trimmed();
}

// A file that cannot be opened reads as empty, so a missing export shows up as a failed comparison
// of contents.
QByteArray Contents(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class WindowBilanTest : public QObject {
  Q_OBJECT

private:
  std::unique_ptr<BilanDialog> dialog;
  // The hooks set in NewDialog() fill the first two lists; the third is filled by the confirm hook
  // of clearAfterConfirmation(). init() empties all three, so the sizes checked count one test's
  // messages alone.
  QStringList failures, saved, questions;
  // Shared by the tests of this class, which therefore write under different names. A test that
  // checks the whole content of a folder makes its own.
  QTemporaryDir dir;
  QString chosenPath; // what the save dialog answers
  QString askedTitle, askedPath;

  // Builds a dialog cut off from the real clock and from blocking boxes. It reads the remembered
  // name as it is built, which is why pupilName() calls it again to play a later opening. The
  // confirm hook is left alone, so a test that does not set it gets the real box.
  std::unique_ptr<BilanDialog> NewDialog() {
    auto d = std::make_unique<BilanDialog>();
    // Three hours after the start of the current sitting: it began at 13:00 local time, so the
    // dialog's date reads 16:00.
    d->now = [] { return kMonday + 3 * 3600; };
    d->utcOffset = [] { return kParis; };
    // Notes what the dialog proposed, then answers with chosenPath. An empty answer stands for a
    // cancelled dialog.
    d->chooseFile = [this](const QString &title, const QString &suggested, const QString &) {
      askedTitle = title;
      askedPath = suggested;
      return chosenPath;
    };
    d->showMessage = [this](const QString &text) { failures << text; };
    d->showSaved = [this](const QString &text) { saved << text; };
    return d;
  }

  // The texts of one line of the list, column by column. An index past the end gives a null item
  // and so an empty list, and the comparison fails instead of the test crashing.
  QStringList Row(int k) const {
    QStringList texts;
    const QTreeWidgetItem *item = dialog->exercises->topLevelItem(k);
    for (int column = 0; item && column < item->columnCount(); ++column)
      texts << item->text(column);
    return texts;
  }

  // Looks a family up by the name shown to the teacher. The result -1 means that the chart does
  // not have it, which differs from 0, a family present without slips.
  int Family(const QString &name) const {
    for (const FamilyCount &family : dialog->slips->families()) {
      if (QString::fromUtf8(FamilyName(family.Family).data()) == name)
        return family.Count;
    }
    return -1;
  }

private slots:
  void initTestCase() {
    // Moves the QStandardPaths folders to test ones, so that nothing here reads or writes the
    // user's own.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir.isValid());
  }

  void init() {
    // Must come before NewDialog(), because a new dialog takes up the remembered name; a name left
    // by an earlier test would otherwise change the titles and the suggested file names.
    RememberPupil(QString());
    failures.clear();
    saved.clear();
    questions.clear();
    chosenPath.clear();
    dialog = NewDialog();
    dialog->setHistory(ScriptedHistory(), QString());
  }

  // Destroys the dialog together with the hooks a test put on it, so that none carries over to the
  // next test.
  void cleanup() { dialog.reset(); }

  // At its default size, at 100 and 200 % zoom, the bilan of two fortnights
  // (ten sittings charted, the most it shows) has its charts whole: each
  // family's name, each count, percentage, day and scale value as wide and
  // high as its text in the chart's font, inside the chart as it shows in the
  // dialog; a bar for each family with slips, and the dialog within the screen.
  void chartsWholeAtDefaultSize_data() {
    QTest::addColumn<int>("zoom");
    QTest::newRow("100 %") << 100;
    QTest::newRow("200 %") << 200;
  }
  void chartsWholeAtDefaultSize() {
    QFETCH(int, zoom);
    std::vector<Sitting> history = FortnightOfSittings();
    for (Sitting &sitting : history)
      sitting.Started -= 14 * kDay;
    for (const Sitting &sitting : FortnightOfSittings())
      history.push_back(sitting);
    auto d = NewDialog();
    d->setFont(Zoomed(d->font(), zoom));
    d->setHistory(history, QString());
    d->scope->setCurrentIndex(d->scope->count() - 1); // every sitting
    d->fitToScreen();
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.get()));
    // Within the screen, unless its least size is larger (200 % on this 800-pixel one);
    // that least size within a 1366 × 768 laptop's screen under its panel.
    const QSize screen = d->screen()->availableGeometry().size();
    QCOMPARE(d->size(), d->size().boundedTo(screen).expandedTo(d->minimumSizeHint()));
    QVERIFY2(QRect(0, 0, 1366, 728).contains(QRect(QPoint(), d->minimumSizeHint())),
             qPrintable(QStringLiteral("least size %1 × %2")
                            .arg(d->minimumSizeHint().width())
                            .arg(d->minimumSizeHint().height())));
    QCOMPARE(d->progress->points().size(), std::size_t(10));

    auto fits = [](QWidget *chart, const QString &text, const QRectF &place, const char *what) {
      const QFontMetricsF metrics(chart->font());
      const QRectF shown(chart->visibleRegion().boundingRect());
      const QString where = QStringLiteral("%1 «%2» in %3×%4 at (%5, %6), chart %7×%8")
                                .arg(what, text)
                                .arg(place.width())
                                .arg(place.height())
                                .arg(place.left())
                                .arg(place.top())
                                .arg(shown.width())
                                .arg(shown.height());
      QVERIFY2(metrics.horizontalAdvance(text) <= place.width() + 0.01, qPrintable(where));
      QVERIFY2(metrics.height() <= place.height() + 0.01, qPrintable(where));
      QVERIFY2(shown.adjusted(-0.5, -0.5, 0.5, 0.5).contains(place), qPrintable(where));
    };

    const QFontMetricsF slipMetrics(d->slips->font());
    const auto &families = d->slips->families();
    const std::vector<SlipRowPlaces> rows =
        SlipChartPlaces(slipMetrics, QRectF(d->slips->rect()), families);
    QCOMPARE(rows.size(), std::size_t(kSlipFamilies));
    int most = 0;
    for (const FamilyCount &family : families)
      most = std::max(most, family.Count);
    for (std::size_t k = 0; k < rows.size(); ++k) {
      fits(d->slips, rows[k].Name, rows[k].NamePlace, "name");
      fits(d->slips, QString::number(families[k].Count), rows[k].CountPlace, "count");
      // The longest bar at least six characters long, the others to scale.
      QVERIFY2(rows[k].Bar.width() >=
                   6 * slipMetrics.averageCharWidth() * families[k].Count / most - 0.01,
               qPrintable(rows[k].Name));
    }

    const ProgressChartLayout layout = ProgressChartPlaces(
        QFontMetricsF(d->progress->font()), QRectF(d->progress->rect()), d->progress->points());
    QVERIFY(layout.Plot.height() >= 2 * QFontMetricsF(d->progress->font()).height());
    for (std::size_t k = 0; k < layout.Scale.size(); ++k)
      fits(d->progress, layout.Scale[k], layout.ScalePlaces[k], "scale");
    for (std::size_t k = 0; k < layout.Points.size(); ++k) {
      fits(d->progress, layout.Points[k].Percent, layout.Points[k].PercentPlace, "percent");
      fits(d->progress, d->progress->points()[k].Label, layout.Points[k].LabelPlace, "day");
    }
  }

  // The current sitting's figures, as the dialog opens on it.
  void figuresOfTheSitting() {
    QCOMPARE(dialog->scope->currentText(), QString("Séance du 15/12/2025 13:00 — Léa (en cours)"));
    QCOMPARE(dialog->date->text(), QString("15/12/2025 16:00"));
    QCOMPARE(
        dialog->summary->text().split('\n'),
        QStringList({"Exercices commencés : 4",
                     "Réussis : 3 — du premier coup : 1, après des essais : 1, avec la "
                     "correction : 1",
                     "Non terminés : 1", "Niveau 1 : 2 commencés, 2 réussis dont 1 du premier coup",
                     "Niveau 2 : 1 commencé, 1 réussi dont 0 du premier coup",
                     "Niveau 3 : 1 commencé, 0 réussi dont 0 du premier coup",
                     "Ligne 1 (développement) : juste au premier essai 1 fois sur 4 (25 %)",
                     "Ligne 2 (regroupement) : juste au premier essai 2 fois sur 3 (67 %)",
                     "Ligne 3 (expression réduite) : juste au premier essai 3 fois sur 3 "
                     "(100 %)"}));
    // The dialog is not shown in this test, so isVisible() would be false whatever happened.
    // isHidden() tells that the label itself was hidden.
    QVERIFY(dialog->status->isHidden());
  }

  // Each family with its count, in the chart and in what a screen reader reads.
  void familiesOfSlips_data() {
    // The five slips agree with the wrong tries in the list of exercises: two in the first
    // exercise, two in the second, none in the third and one in the fourth.
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("count");
    QTest::newRow("products") << "Produits oubliés ou en trop" << 0;
    QTest::newRow("signs") << "Règle des signes" << 1;
    QTest::newRow("x times x") << "x × x" << 1;
    QTest::newRow("multiply or add") << "Multiplier ou additionner" << 0;
    QTest::newRow("like terms") << "Réduire : termes semblables" << 1;
    QTest::newRow("identities") << "Identités remarquables" << 1;
    QTest::newRow("notation") << "Écriture (notation)" << 1;
  }
  void familiesOfSlips() {
    QFETCH(QString, family);
    QFETCH(int, count);
    // Families without slips are present too, with a count of 0, so the size does not depend on
    // the history.
    QCOMPARE(dialog->slips->families().size(), std::size_t(kSlipFamilies));
    QCOMPARE(Family(family), count);
    QVERIFY(
        dialog->slips->accessibleDescription().contains(QString("%1 : %2").arg(family).arg(count)));
  }

  // Each exercise, how it ended and its slips named.
  void listOfExercises() {
    QCOMPARE(dialog->exercises->topLevelItemCount(), 4);
    QCOMPARE(Row(0),
             QStringList({"15/12/2025 13:00", "2", "(-3x+2)(5-x)", "3, 1, 1",
                          "réussi après des essais", "Règle des signes, Écriture (notation)"}));
    QCOMPARE(Row(1),
             QStringList({"15/12/2025 13:06", "1", "(2x+3)(x+4)", "2, 2, 1",
                          "réussi avec la correction", "x × x, Réduire : termes semblables"}));
    // mid(3) passes over the date, the level and the product, leaving the tries, the outcome and
    // an empty list of slips.
    QCOMPARE(Row(2).mid(3), QStringList({"1, 1, 1", "réussi du premier coup", ""}));
    QCOMPARE(Row(3), QStringList({"15/12/2025 13:16", "3", "(3x+2)²", "1, –, –", "non terminé",
                                  "Identités remarquables"}));
  }

  // The sittings to choose from, newest first, then the whole history; the
  // progress chart shows the last sittings whatever is chosen.
  void choiceOfSittings() {
    QStringList items;
    for (int k = 0; k < dialog->scope->count(); ++k)
      items << dialog->scope->itemText(k);
    QCOMPARE(items, QStringList({"Séance du 15/12/2025 13:00 — Léa (en cours)",
                                 "Séance du 14/12/2025 13:00 — Léa", "Toutes les séances"}));
    // Oldest first, unlike the choice of sittings. Each point is the share of started exercises
    // solved at the first go: 1 of 2 on 14/12 gives 50 %, and 1 of 4 on 15/12 gives 25 %.
    QCOMPARE(dialog->progress->accessibleDescription(), QString("14/12 : 50 % ; 15/12 : 25 %"));

    // Changing the index refreshes the figures, the list and the chart of slips before the call
    // returns, so they are read straight after it, without waiting for events.
    dialog->scope->setCurrentIndex(1);
    QCOMPARE(dialog->summary->text().section('\n', 0, 0), QString("Exercices commencés : 2"));
    QCOMPARE(dialog->exercises->topLevelItemCount(), 2);
    QCOMPARE(Family("Règle des signes"), 0);
    dialog->scope->setCurrentIndex(2);
    // The sums of both sittings: 4 + 2 exercises started, 3 + 1 solved, 1 + 1 of them at the first
    // go.
    QCOMPARE(dialog->summary->text().section('\n', 0, 1),
             QString("Exercices commencés : 6\nRéussis : 4 — du premier coup : 2, après des "
                     "essais : 1, avec la correction : 1"));
    QCOMPARE(dialog->exercises->topLevelItemCount(), 6);
    // The bilan's own heading adds the number of sittings, which the entry in the list of choices
    // does not show.
    QCOMPARE(dialog->content().Scope, QString("Toutes les séances (2)"));
    QCOMPARE(dialog->progress->points().size(), std::size_t(2));
  }

  // A new sitting with nothing done yet opens on the whole history; with no
  // history at all, nothing to export or clear.
  void emptySittingAndEmptyHistory() {
    std::vector<Sitting> history = ScriptedHistory();
    history.push_back({kMonday + kDay, "", "", {}});
    dialog->clearHistory = [] { return true; };
    dialog->setHistory(history, QString());
    QCOMPARE(dialog->scope->currentText(), QString("Toutes les séances"));
    QCOMPARE(dialog->scope->itemText(0), QString("Séance du 16/12/2025 13:00 (en cours)"));
    QVERIFY(dialog->exportCsv->isEnabled() && dialog->clear->isEnabled());

    dialog->setHistory({}, QString());
    QCOMPARE(dialog->scope->count(), 1);
    QCOMPARE(dialog->summary->text().section('\n', 0, 0), QString("Exercices commencés : 0"));
    QCOMPARE(dialog->exercises->topLevelItemCount(), 0);
    QVERIFY(dialog->progress->points().empty());
    QVERIFY(!dialog->exportCsv->isEnabled() && !dialog->clear->isEnabled());
    QVERIFY(dialog->savePdf->isEnabled() && dialog->print->isEnabled());
  }

  // The store's line on what happened to its file shows while there is one.
  void statusLine() {
    const QString line = "Le fichier de l'historique était abîmé : il a été mis de côté.";
    dialog->setHistory(ScriptedHistory(), line);
    // isVisible() is true for a label only if its window is shown as well, so the dialog has to be
    // shown before the check.
    dialog->show();
    QVERIFY(dialog->status->isVisible());
    QCOMPARE(dialog->status->text(), line);
    dialog->setHistory(ScriptedHistory(), QString());
    QVERIFY(dialog->status->isHidden());
  }

  // The name is kept between openings, told to the caller, and names the files.
  void pupilName() {
    QStringList told;
    dialog->pupilChanged = [&](const QString &name) { told << name; };
    QVERIFY(dialog->pupil->text().isEmpty());
    QCOMPARE(dialog->suggestedPath("bilan", "pdf").section('/', -1),
             QString("torvelle-bilan-2025-12-15.pdf"));
    QCOMPARE(dialog->suggestedPath("historique", "csv").section('/', -1),
             QString("torvelle-historique-2025-12-15.csv"));
    dialog->pupil->setText("  Léa Martin ");
    emit dialog->pupil->editingFinished();
    emit dialog->pupil->editingFinished(); // once only
    QCOMPARE(told, QStringList{"Léa Martin"});
    QCOMPARE(RememberedPupil(), QString("Léa Martin"));
    QCOMPARE(dialog->suggestedPath("bilan", "pdf").section('/', -1),
             QString("torvelle-bilan-Léa-Martin-2025-12-15.pdf"));
    // The CSV of the whole history takes the field's name and class.
    dialog->pupil->setText("Léa D. — 3e B");
    QCOMPARE(dialog->suggestedPath("historique", "csv").section('/', -1),
             QString("torvelle-Léa-D-3e-B-2025-12-15.csv"));
    dialog->pupil->setText("Léa Martin");
    QCOMPARE(NewDialog()->pupil->text(), QString("Léa Martin"));

    dialog->pupil->setText("");
    emit dialog->pupil->editingFinished();
    QCOMPARE(told, QStringList({"Léa Martin", ""}));
    QVERIFY(NewDialog()->pupil->text().isEmpty());
  }

  // Each sitting's bilan carries the name it was done under; the whole
  // history carries a name only when it is one pupil's.
  void namesOfTheScopes() {
    std::vector<Sitting> history = ScriptedHistory();
    history[0].Pupil = "Noé";
    history[0].Class = "3e A";
    dialog->setHistory(history, QString());
    dialog->pupil->setText("Léa");
    const struct {
      const char *name;
      int scope;
      QString pupil;
    } cases[] = {
        {"the first sitting, Noé's", 0, "Noé — 3e A"},
        {"the current sitting", 1, "Léa"},
        {"all, two pupils", kAllSittings, ""},
    };
    for (const auto &c : cases) {
      dialog->scope->setCurrentIndex(dialog->scope->findData(c.scope));
      QVERIFY2(dialog->content().Pupil == c.pupil, c.name);
    }
    history[0].Pupil = "Léa";
    history[0].Class.clear();
    dialog->setHistory(history, QString());
    dialog->scope->setCurrentIndex(dialog->scope->findData(kAllSittings));
    QCOMPARE(dialog->content().Pupil, QString("Léa"));
  }

  // The PDF: A4, the name, the figures, the families and every exercise.
  void pdfReadBack() {
    dialog->pupil->setText("Léa Martin");
    chosenPath = dir.filePath("bilan-lea"); // «.pdf» added
    dialog->savePdf->click();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    const QString pdf = chosenPath + ".pdf";
    QCOMPARE(saved, QStringList{QString("Le bilan est enregistré dans « %1 ».").arg(pdf)});
    QCOMPARE(askedTitle, QString("Enregistrer le bilan"));
    QVERIFY2(askedPath.endsWith("/torvelle-bilan-Léa-Martin-2025-12-15.pdf"),
             qPrintable(askedPath));
    QVERIFY(PdfInfo(pdf, "Page size").endsWith("(A4)"));
    QCOMPARE(PdfInfo(pdf, "Title"), QString("Bilan — Léa Martin"));
    const QString text = PdfText(pdf);
    for (const char *expected :
         {"Bilan",
          "Le 15/12/2025 16:00",
          "Élève : Léa Martin",
          "Séance du 15/12/2025 13:00 — Léa",
          "Exercices commencés : 4",
          "Non terminés : 1",
          "Ligne 2 (regroupement) : juste au premier essai 2 fois sur 3 (67 %)",
          "Fautes par famille",
          "Produits oubliés ou en trop",
          "Règle des signes",
          "Réduire : termes semblables",
          "Identités remarquables",
          "Écriture (notation)",
          "Réussis du premier coup, séance par séance",
          "50 %",
          "25 %",
          "14/12",
          "(-3x+2)(5-x)",
          "(3x+2)²",
          "réussi avec la correction",
          "non terminé",
          "Fautes : Règle des signes, Écriture (notation)",
          "Page 1 / 1"})
      QVERIFY2(text.contains(QString::fromUtf8(expected)),
               qPrintable(QString::fromUtf8(expected) + " not in: " + text));
  }

  // The séances' series kept: their own section, one line each; none: no
  // section at all.
  void pdfOfTheSeances() {
    chosenPath = dir.filePath("sans-seances.pdf");
    dialog->savePdf->click();
    QVERIFY(!PdfText(chosenPath).contains("Séances"));
    const QStringList lines{
        "05WGGVS1B · Exercice 3 sur 10 · réussis : 2 · du premier coup : 1 · le 14/12/2025 à 10:05",
        "0QX4M2K7C · terminée · réussis : 9 · du premier coup : 7"};
    dialog->setSeries(lines);
    QVERIFY(dialog->seancesBox->isVisibleTo(dialog.get()));
    QCOMPARE(dialog->seances->text(), lines.join('\n'));
    chosenPath = dir.filePath("seances.pdf");
    dialog->savePdf->click();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    const QString text = PdfText(chosenPath);
    for (const QString &expected : QStringList{"Séances"} + lines)
      QVERIFY2(text.contains(expected), qPrintable(expected + " not in: " + text));
    dialog->setSeries({});
    QVERIFY(dialog->seancesBox->isHidden());
  }

  // A long history runs over several numbered pages, every exercise whole.
  void pdfOfManyExercises() {
    std::vector<Sitting> history(1);
    std::int64_t clock = kMonday;
    // k % 9 and k / 9 give each pair of coefficients once, from 1 and 1 at k = 0 to 9 and 5 at k =
    // 44, so the 45 products all differ. Each exercise passes its three lines at the first try.
    for (int k = 0; k < 45; ++k)
      Play(history[0], Drawn(1, DrawScript(1, 1 + k % 9, 2, 3, 1 + k / 9, true, true)), clock,
           {{1, true, {}}, {2, true, {}}, {3, true, {}}});
    dialog->setHistory(history, QString());
    chosenPath = dir.filePath("long.pdf");
    dialog->savePdf->click();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    // toInt() gives 0 when the field is missing, so the check on the number of pages also fails
    // for a PDF that could not be read.
    const int pages = PdfInfo(chosenPath, "Pages").toInt();
    QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));
    const QString text = PdfText(chosenPath);
    // The foot of the last page, for instance "Page 3 / 3" in a document of three pages, shows
    // that the total printed agrees with the real one.
    QVERIFY(text.contains(QString("Page %1 / %1").arg(pages)));
    QVERIFY(text.contains("45)"));
    // Exactly 45 means that no outcome was lost or printed twice at a page break. The chart's
    // title does not add to the count: it has a capital and a plural, and the search is
    // case-sensitive.
    QCOMPARE(text.count("réussi du premier coup"), 45);
  }

  // Names and folders refused with a message, and no file left.
  void pdfAndCsvRefused_data() {
    // The messages are only the ends of those shown, because what comes before depends on the
    // temporary folder.
    QTest::addColumn<bool>("pdf");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("pdf, other extension") << true << "bilan.txt"
                                          << "doit finir par « .pdf » ou n'avoir aucune extension.";
    QTest::newRow("pdf, no folder") << true << "absent/bilan.pdf"
                                    << "n'existe pas.";
    QTest::newRow("csv, other extension") << false << "historique.xlsx"
                                          << "doit finir par « .csv » ou n'avoir aucune extension.";
    QTest::newRow("csv, no folder") << false << "absent/historique.csv"
                                    << "n'existe pas.";
    QTest::newRow("csv, a folder") << false << "dossier.csv"
                                   << "est un dossier, pas un fichier.";
  }
  void pdfAndCsvRefused() {
    QFETCH(bool, pdf);
    QFETCH(QString, name);
    QFETCH(QString, message);
    // A folder of its own for each row, so that its whole content can be compared at the end.
    QTemporaryDir scratch;
    // The obstacle for the last row: a folder whose name has a valid extension. It is made for
    // every row, so the expected content is the same throughout.
    QDir(scratch.path()).mkdir("dossier.csv");
    chosenPath = scratch.filePath(name);
    (pdf ? dialog->savePdf : dialog->exportCsv)->click();
    QCOMPARE(failures.size(), 1);
    QVERIFY2(failures[0].endsWith(message), qPrintable(failures[0]));
    QVERIFY(saved.isEmpty());
    // The folder made above must be the only entry; a file begun and then given up would show
    // here.
    QCOMPARE(QDir(scratch.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{"dossier.csv"});
  }

  // Cancelled save dialogs write nothing and say nothing.
  void cancelledSaves() {
    chosenPath.clear();
    dialog->savePdf->click();
    dialog->exportCsv->click();
    QVERIFY(failures.isEmpty() && saved.isEmpty());
  }

  // The CSV is the engine's, byte for byte, in the local time of now; «.csv» added.
  // «Toutes les séances» exports the whole history, a sitting itself alone.
  void csvReadBack() {
    chosenPath = dir.filePath("historique");
    dialog->scope->setCurrentIndex(dialog->scope->findData(kAllSittings));
    dialog->exportCsv->click();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    QCOMPARE(askedTitle, QString("Exporter l'historique"));
    QVERIFY2(askedPath.endsWith("/torvelle-historique-2025-12-15.csv"), qPrintable(askedPath));
    const QByteArray csv = Contents(chosenPath + ".csv");
    const std::int64_t local = QDateTime::currentDateTime().offsetFromUtc();
    QCOMPARE(csv, QByteArray::fromStdString(HistoryCsv(ScriptedHistory(), local)));
    QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
    const QList<QByteArray> lines = csv.split('\n');
    QCOMPARE(lines.size(), 1 + 6 + 1); // the header, six exercises, nothing after the last CRLF
    QVERIFY(lines[1].contains("14/12/2025") && lines[1].contains(';'));
    QVERIFY(lines[6].contains("non terminé"));
    QCOMPARE(saved.size(), 1);

    // Written again over the old file, as a whole.
    dialog->setHistory({ScriptedHistory()[0]}, QString());
    dialog->exportCsv->click();
    QCOMPARE(Contents(chosenPath + ".csv").split('\n').size(), 1 + 2 + 1);
  }

  // One sitting chosen: its exercises alone, under its own pupil's name, the
  // current one under the field's.
  void csvOfOneSitting() {
    struct Case {
      const char *name;
      int sitting;
      const char *field;
      const char *file;
      std::size_t lines;
    };
    const Case cases[] = {
        {"the day before", 0, "Noé", "torvelle-Léa-2025-12-15.csv", 2},
        {"the current one", 1, "Noé — 3e B", "torvelle-Noé-3e-B-2025-12-15.csv", 4},
    };
    for (const Case &c : cases) {
      failures.clear();
      saved.clear();
      dialog->pupil->setText(QString::fromUtf8(c.field));
      dialog->scope->setCurrentIndex(dialog->scope->findData(c.sitting));
      chosenPath = dir.filePath(QString("seance-%1.csv").arg(c.sitting));
      dialog->exportCsv->click();
      QVERIFY2(failures.isEmpty(), c.name);
      QVERIFY2(askedTitle == "Exporter la séance", c.name);
      QVERIFY2(askedPath.section('/', -1) == QString::fromUtf8(c.file), qPrintable(askedPath));
      std::vector<Sitting> one = {ScriptedHistory()[std::size_t(c.sitting)]};
      if (c.sitting == 1) {
        one[0].Pupil = "Noé";
        one[0].Class = "3e B";
      }
      const std::int64_t local = QDateTime::currentDateTime().offsetFromUtc();
      const QByteArray csv = Contents(chosenPath);
      QVERIFY2(csv == QByteArray::fromStdString(HistoryCsv(one, local)), c.name);
      QVERIFY2(std::size_t(csv.split('\n').size()) == 1 + c.lines + 1, c.name);
      QVERIFY2(saved.size() == 1 && saved[0].startsWith("La séance est exportée dans « "), c.name);
    }
  }

  // Printing paints the same bilan on the printer the dialog gives back.
  void printToAFile() {
    const QString pdf = dir.filePath("imprime.pdf");
    QString jobName;
    // Starts as another size, so that finding A4 afterwards proves that the dialog set it before
    // asking for a printer.
    QPageSize::PageSizeId paper = QPageSize::Letter;
    dialog->choosePrinter = [&](QPrinter &printer) {
      // The name and the paper are read before anything is changed, as the dialog prepared them.
      // The output then goes to a PDF file, so no real printer is needed.
      jobName = printer.docName();
      paper = printer.pageLayout().pageSize().id();
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf);
      return true;
    };
    dialog->pupil->setText("Léa");
    dialog->print->click();
    QVERIFY(failures.isEmpty());
    QCOMPARE(jobName, QString("Bilan — Léa"));
    QCOMPARE(paper, QPageSize::A4);
    QVERIFY(PdfText(pdf).contains("Exercices commencés : 4"));

    // False stands for a cancelled print dialog. The earlier file is removed first, so that a file
    // found afterwards could only come from this second click.
    dialog->choosePrinter = [](QPrinter &) { return false; };
    QFile::remove(pdf);
    dialog->print->click();
    QVERIFY(!QFile::exists(pdf));
  }

  // Nothing is cleared without a yes; then the caller's store clears it.
  void clearAfterConfirmation() {
    int cleared = 0;
    bool clears = true;
    // Plays the caller's store. On success it gives the dialog an empty history during the click
    // itself; on failure it leaves the dialog alone and returns false.
    dialog->clearHistory = [&] {
      ++cleared;
      if (clears)
        dialog->setHistory({}, QString());
      return clears;
    };
    dialog->setHistory(ScriptedHistory(), QString());
    QVERIFY(dialog->clear->isEnabled());
    bool answer = false;
    dialog->confirm = [&](const QString &question) {
      questions << question;
      return answer;
    };
    dialog->clear->click();
    QCOMPARE(questions.size(), 1);
    QVERIFY(questions[0].startsWith("Effacer tout l'historique de cet ordinateur ?"));
    // The answer was no, so the store was not even asked and the list is unchanged.
    QCOMPARE(cleared, 0);
    QCOMPARE(dialog->exercises->topLevelItemCount(), 4);

    clears = false; // the store could not
    answer = true;
    dialog->clear->click();
    QCOMPARE(cleared, 1);
    // The store was asked once and refused: the dialog says so and keeps showing the exercises.
    QCOMPARE(failures, QStringList{"L'historique n'a pas pu être effacé."});
    QCOMPARE(dialog->exercises->topLevelItemCount(), 4);

    clears = true;
    dialog->clear->click();
    QCOMPARE(cleared, 2);
    QCOMPARE(dialog->exercises->topLevelItemCount(), 0);
    QVERIFY(!dialog->clear->isEnabled());
  }

  // The real confirmation box: Cancel is its default, so Return keeps all.
  void confirmationBoxDefaultsToCancel() {
    int cleared = 0;
    // Counts the calls and reports success, since the count is above 0 once raised.
    dialog->clearHistory = [&] { return ++cleared > 0; };
    dialog->setHistory(ScriptedHistory(), QString());
    dialog->show();
    QString shown;
    // The click below blocks in the box's own event loop, so the answer must be queued before it.
    // The timer fires inside that loop, when the box is the active modal widget.
    QTimer::singleShot(0, this, [&] {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      QVERIFY(box);
      shown = box->text();
      QTest::keyClick(box, Qt::Key_Return);
    });
    dialog->clear->click();
    // A check that fails inside the timer's function leaves only that function. If the box was not
    // found, the text is still empty and the test fails here.
    QVERIFY(shown.startsWith("Effacer tout l'historique"));
    QCOMPARE(cleared, 0);

    QTimer::singleShot(0, this, [&] {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      QVERIFY(box);
      // The button is found by its label, so the test does not depend on its place in the box.
      for (QAbstractButton *button : box->buttons()) {
        if (button->text() == "Effacer")
          button->click();
      }
    });
    dialog->clear->click();
    QCOMPARE(cleared, 1);
  }
};

// The button on the real window, and the dialog it opens.
class WindowBilanButtonTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    // The test's own history (under ~/.qttest), from nothing.
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
    RememberPupil(QString());
  }

  // In a free place of the design, last for Tab, clear of every control with
  // the definition strip, the hint and the score showing.
  void placeAndKeyboardOrder() {
    ScriptedRandom random;
    QStringList messages;
    auto fm = OpenWindow(&random, messages);
    QVERIFY(QTest::qWaitForWindowActive(fm.get()));
    QCOMPARE(fm->bilan->objectName(), QString("bilan"));
    QCOMPARE(fm->bilan->geometry(), QRect(496, 72, 103, 25));
    QCOMPARE(fm->bilan->text(), QString("Bilan"));
    QCOMPARE(fm->bilan->height(), fm->fiche->height());
    auto nextTab = [](QWidget *w) {
      do
        w = w->nextInFocusChain();
      while (!(w->focusPolicy() & Qt::TabFocus));
      return w;
    };
    QCOMPARE(nextTab(fm->fiche), fm->bilan);
    QCOMPARE(nextTab(fm->bilan), fm->eleve);

    random.Append(IdentityScript(0, 3, 2, true));
    QTest::mouseClick(fm->niveau3, Qt::LeftButton);
    fm->Edit1->setText("9x");
    fm->valid1->click();
    fm->def7->trigger();
    QVERIFY(fm->Panel1->isVisible() && fm->indice->isVisible() && fm->score->isVisible());
    for (QWidget *w : fm->surface->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
      if (w != fm->bilan && w->isVisible())
        QVERIFY2(!w->geometry().intersects(fm->bilan->geometry()), qPrintable(w->objectName()));
    }
    fm->setZoomPercent(200);
    QCOMPARE(fm->bilan->geometry(), QRect(992, 144, 206, 50));
  }

  // A click opens the bilan over the window, at its zoom; Escape closes it.
  void opensAndEscapeCloses_data() {
    QTest::addColumn<int>("zoom");
    QTest::newRow("100 %") << 100;
    QTest::newRow("200 %") << 200;
  }
  void opensAndEscapeCloses() {
    QFETCH(int, zoom);
    ScriptedRandom random;
    QStringList messages;
    auto fm = OpenWindow(&random, messages);
    QVERIFY(QTest::qWaitForWindowActive(fm.get()));
    fm->setZoomPercent(zoom);
    bool seen = false;
    // Queued before the click, because mouseClick() returns only once the dialog is closed. The
    // flag proves that the dialog did open, which the test could not tell otherwise.
    QTimer::singleShot(0, this, [&] {
      auto *bilan = qobject_cast<BilanDialog *>(QApplication::activeModalWidget());
      QVERIFY(bilan);
      seen = true;
      // A failed check returns from this function at once; without the guard the dialog would stay
      // open and the click would not return. After Escape the pointer is still valid, since the
      // dialog's loop ends only when this function has returned.
      const auto closeBilan = qScopeGuard([bilan] { bilan->reject(); });
      QCOMPARE(bilan->windowTitle(), QString("Bilan"));
      QCOMPARE(bilan->parentWidget(), fm.get());
      QCOMPARE(bilan->font().pointSizeF(), NoteFont().pointSizeF() * zoom / 100);
      QTest::keyClick(bilan, Qt::Key_Escape);
    });
    QTest::mouseClick(fm->bilan, Qt::LeftButton);
    QVERIFY(seen);
    QVERIFY(!QApplication::activeModalWidget());
  }
};

// A sitting played on the real window, with slips of four families, then
// the bilan it opens on: the figures, the families and the exercises as the
// teacher sees them; the name goes to the sitting; the history cleared
// through the real confirmation box keeps the exercise in progress.
class WindowBilanSittingTest : public QObject {
  Q_OBJECT

private:
  ScriptedRandom random;
  QStringList messages;

  // Types one term in each field, in order, then validates with the mouse. There must be at least
  // as many terms as fields.
  static void Check(QPushButton *valid, const QList<QLineEdit *> &fields,
                    const QStringList &terms) {
    for (qsizetype k = 0; k < fields.size(); ++k)
      fields[k]->setText(terms[k]);
    QTest::mouseClick(valid, Qt::LeftButton);
  }

private slots:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
    RememberPupil(QString());
  }

  void scriptedSitting() {
    auto fm = OpenWindow(&random, messages);
    QVERIFY(QTest::qWaitForWindowActive(fm.get()));
    const QList<QLineEdit *> one = {fm->Edit1, fm->Edit2, fm->Edit3, fm->Edit4};
    const QList<QLineEdit *> two = {fm->Edit5, fm->Edit6, fm->Edit7};

    // (-3x+2)(5-x): the sign rule, the correction, one x-term kept, solved.
    random.Append(DrawScript(2, -3, 2, 5, -1, true, false));
    QTest::mouseClick(fm->Button2, Qt::LeftButton);
    // The product is 3x² - 15x - 2x + 10, so 15x has the wrong sign. The order of the terms is
    // free, and the negative ones are written in parentheses.
    Check(fm->valid1, one, {"15x", "3x²", "10", "(-2x)"});
    QTest::mouseClick(fm->correction, Qt::LeftButton);
    Check(fm->valid1, one, {"3x²", "(-15x)", "(-2x)", "10"});
    // -15x is copied without adding -2x, a slip on like terms. The next try has -17x, so the tries
    // for this exercise are 2, 2 and 1.
    Check(fm->valid2, two, {"3x²", "(-15x)", "10"});
    Check(fm->valid2, two, {"3x²", "(-17x)", "10"});
    Check(fm->valid3, {fm->Edit8}, {"3x²-17x+10"});
    QCOMPARE(messages.last(), QString("Bravo !"));
    // The same product: x × x written x, then a parenthesis missing; left there.
    random.Append(DrawScript(2, -3, 2, 5, -1, true, false));
    QTest::mouseClick(fm->Button2, Qt::LeftButton);
    Check(fm->valid1, one, {"3x", "(-15x)", "(-2x)", "10"});
    Check(fm->valid1, one, {"3x²", "-15x", "(-2x)", "10"});

    bool seen = false;
    QTimer::singleShot(0, this, [&] {
      auto *bilan = qobject_cast<BilanDialog *>(QApplication::activeModalWidget());
      QVERIFY(bilan);
      seen = true;
      // Closed whatever fails, so that the test goes on.
      const auto closeBilan = qScopeGuard([bilan] { bilan->reject(); });
      QVERIFY(bilan->scope->currentText().endsWith("(en cours)"));
      QCOMPARE(bilan->summary->text().section('\n', 0, 2),
               QString("Exercices commencés : 2\nRéussis : 1 — du premier coup : 0, après des "
                       "essais : 0, avec la correction : 1\nNon terminés : 1"));
      // Four slips, two from each exercise, and the other three families at 0.
      QCOMPARE(bilan->slips->accessibleDescription(),
               QString("Produits oubliés ou en trop : 0 ; Règle des signes : 1 ; x × x : 1 ; "
                       "Multiplier ou additionner : 0 ; Réduire : termes semblables : 1 ; "
                       "Identités remarquables : 0 ; Écriture (notation) : 1"));
      QCOMPARE(bilan->exercises->topLevelItemCount(), 2);
      const QTreeWidgetItem *solved = bilan->exercises->topLevelItem(0);
      const QTreeWidgetItem *left = bilan->exercises->topLevelItem(1);
      QCOMPARE(solved->text(2), QString("(-3x+2)(5-x)"));
      QCOMPARE(solved->text(3), QString("2, 2, 1"));
      QCOMPARE(solved->text(4), QString("réussi avec la correction"));
      QCOMPARE(solved->text(5), QString("Règle des signes, Réduire : termes semblables"));
      QCOMPARE(left->text(3), QString("2, –, –"));
      QCOMPARE(left->text(4), QString("non terminé"));
      QCOMPARE(left->text(5), QString("x × x, Écriture (notation)"));
      QVERIFY(bilan->status->isHidden());

      bilan->pupil->setText("Noé");
      emit bilan->pupil->editingFinished();
      // The name reaches the window's sitting as soon as the field reports it, while the dialog is
      // still open.
      QCOMPARE(fm->sitting().Pupil, std::string("Noé"));

      // Cleared through the real box: the exercise in progress stays.
      QTimer::singleShot(0, this, [] {
        // A second timer nested in the first: it fires in the loop of the confirmation box, which
        // is then the active modal widget, above the bilan.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        for (QAbstractButton *button : box->buttons()) {
          if (button->text() == "Effacer")
            button->click();
        }
      });
      bilan->clear->click();
      // The solved exercise has gone and the list has already been refreshed when the click
      // returns.
      QCOMPARE(bilan->exercises->topLevelItemCount(), 1);
      QCOMPARE(bilan->exercises->topLevelItem(0)->text(4), QString("non terminé"));
    });
    QTest::mouseClick(fm->bilan, Qt::LeftButton);
    QVERIFY(seen);
    // The window's own history agrees with what the dialog showed: one sitting, with the single
    // exercise still in progress.
    const std::vector<Sitting> kept = fm->history()->sittings();
    QCOMPARE(kept.size(), std::size_t(1));
    QCOMPARE(kept.back().Exercises.size(), std::size_t(1));
    QCOMPARE(RememberedPupil(), QString("Noé"));
    // Leaves no remembered name behind for a later run.
    RememberPupil(QString());
  }

  // The bilan's field and the window's are one: a name given in either shows
  // in the other; another pupil's name begins a new sitting, and the earlier
  // one keeps its own name in the list, its bilan and the file names.
  void nameSharedWithTheWindow() {
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
    auto fm = OpenWindow(&random, messages);
    QVERIFY(QTest::qWaitForWindowActive(fm.get()));
    random.Append(DrawScript(1, 2, 3, 1, 4, true, true));
    QTest::mouseClick(fm->Button1, Qt::LeftButton);
    Check(fm->valid1, {fm->Edit1, fm->Edit2, fm->Edit3, fm->Edit4}, {"2x²", "8x", "3x", "12"});
    fm->eleve->setText("Léa D. — 3e B");
    emit fm->eleve->editingFinished();

    bool seen = false;
    QTimer::singleShot(0, this, [&] {
      auto *bilan = qobject_cast<BilanDialog *>(QApplication::activeModalWidget());
      QVERIFY(bilan);
      seen = true;
      const auto closeBilan = qScopeGuard([bilan] { bilan->reject(); });
      QCOMPARE(bilan->pupil->text(), QString("Léa D. — 3e B"));
      QCOMPARE(bilan->content().Pupil, QString("Léa D. — 3e B"));
      bilan->pupil->setText("Noé");
      emit bilan->pupil->editingFinished();
      QCOMPARE(fm->eleve->text(), QString("Noé"));
      // Noé's new sitting first, then Léa's.
      QCOMPARE(bilan->scope->count(), 3);
      QVERIFY(bilan->scope->itemText(0).endsWith("(en cours)"));
      QVERIFY2(bilan->scope->itemText(1).endsWith(" — Léa D."),
               qPrintable(bilan->scope->itemText(1)));
      bilan->scope->setCurrentIndex(1);
      QCOMPARE(bilan->content().Pupil, QString("Léa D. — 3e B"));
      QVERIFY2(bilan->suggestedPath("bilan", "pdf")
                   .section('/', -1)
                   .startsWith("torvelle-bilan-Léa-D-3e-B-"),
               qPrintable(bilan->suggestedPath("bilan", "pdf")));
      // Léa's sitting exports under her name, the whole history under the field's.
      QVERIFY2(bilan->suggestedPath("historique", "csv")
                   .section('/', -1)
                   .startsWith("torvelle-Léa-D-3e-B-"),
               qPrintable(bilan->suggestedPath("historique", "csv")));
      // The whole history is Léa's alone while Noé has done nothing.
      bilan->scope->setCurrentIndex(bilan->scope->count() - 1);
      QCOMPARE(bilan->content().Pupil, QString("Léa D. — 3e B"));
      QVERIFY2(
          bilan->suggestedPath("historique", "csv").section('/', -1).startsWith("torvelle-Noé-"),
          qPrintable(bilan->suggestedPath("historique", "csv")));
    });
    QTest::mouseClick(fm->bilan, Qt::LeftButton);
    QVERIFY(seen);
    const std::vector<Sitting> all = fm->history()->sittings();
    QCOMPARE(all.size(), std::size_t(2));
    QCOMPARE(all[0].Pupil, std::string("Léa D."));
    QCOMPARE(all[0].Class, std::string("3e B"));
    QCOMPARE(all[0].Exercises.size(), std::size_t(1));
    QCOMPARE(all[1].Pupil, std::string("Noé"));
    QVERIFY(all[1].Exercises.empty());
    RememberPupil(QString());
  }
};

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  // The results are combined with a bitwise or: every class runs even after a failure, and the
  // status is 0 only if all three returned 0. The blocks destroy each test object before the next
  // is made.
  int status = 0;
  {
    WindowBilanTest dialog;
    status |= QTest::qExec(&dialog, argc, argv);
  }
  {
    WindowBilanButtonTest button;
    status |= QTest::qExec(&button, argc, argv);
  }
  {
    WindowBilanSittingTest sitting;
    status |= QTest::qExec(&sitting, argc, argv);
  }
  return status;
}

#include "window_bilan_test.moc"
