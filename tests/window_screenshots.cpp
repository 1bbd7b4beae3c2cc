// Pictures of the real window for the README, in scripted states:
//   window_screenshots OUTDIR [SUFFIX]
// writes OUTDIR/screenshot<SUFFIX>.png (the window in the middle of an
// exercise, after one solved), screenshot-level3-hint<SUFFIX>.png (an identity
// expanded as a² + b², with its hint),
// screenshot-hint<SUFFIX>.png (a failed row with its hint),
// screenshot-correction<SUFFIX>.png (the correction box),
// screenshot-zoom200<SUFFIX>.png (the whole window at 200 %) and
// screenshot-zoom300-hint<SUFFIX>.png (a failed row at 300 % in a window
// maximised on a 1366 × 768 screen, scrolled to the hint and its field) and
// screenshot-bilan<SUFFIX>.png (the bilan of a fortnight of sittings) and
// screenshot-classe<SUFFIX>.png (the class's bilan of three pupils). Run by
// scripts/screenshots.sh under Xvfb, once at 100 % and once at 200 % desktop
// scaling.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "Application.h"
#include "Bilan.h"
#include "ClassBilan.h"
#include "Developper.h"
#include "MessageBox.h"
#include "scripted_class.h"
#include "scripted_history.h"
#include "scripted_random.h"

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  PrepareApplication();
  // The pictures' history and settings are the program's own, not the user's.
  QStandardPaths::setTestModeEnabled(true);
  if (argc < 2) {
    std::fprintf(stderr, "usage: window_screenshots OUTDIR [SUFFIX]\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  const QString suffix = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
  auto save = [&](QWidget *w, const char *name) {
    const QString base = *name ? QString("screenshot-%1").arg(name) : QString("screenshot");
    const QString path = out.filePath(QString("%1%2.png").arg(base, suffix));
    if (!w->grab().save(path))
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  };

  auto fill = [](std::initializer_list<std::pair<QLineEdit *, const char *>> texts) {
    for (auto [field, text] : texts)
      field->setText(QString::fromUtf8(text));
  };

  ScriptedRandom random;
  Tfm fm(&random);
  fm.setMessageSink([](const QString &) {});
  fm.resize(790, 490);
  fm.show();
  (void)QTest::qWaitForWindowExposed(&fm);

  // One exercise solved, then (-6+8x)(7-3x) with row 1 passed and row 2 begun.
  random.Append(DrawScript(1, 3, 5, 2, 7, false, true));
  fm.Button1->click();
  fill({{fm.Edit1, "10x²"}, {fm.Edit2, "6x"}, {fm.Edit3, "35x"}, {fm.Edit4, "21"}});
  fm.valid1->click();
  fill({{fm.Edit5, "10x²"}, {fm.Edit6, "41x"}, {fm.Edit7, "21"}});
  fm.valid2->click();
  fill({{fm.Edit8, "10x²+41x+21"}});
  fm.valid3->click();
  random.Append(DrawScript(2, -6, 8, 7, -3, false, false));
  fm.Button2->click();
  fill({{fm.Edit1, "(-24x²)"}, {fm.Edit2, "18x"}, {fm.Edit3, "56x"}, {fm.Edit4, "(-42)"}});
  fm.valid1->click();
  fill({{fm.Edit5, "(-24x²)"}, {fm.Edit6, "74x"}});
  fm.Edit7->setFocus();
  QTest::qWait(50);
  save(&fm, "");

  // (3x+2)² expanded as a² + b²: row 1 with the two squares only.
  random.Append(IdentityScript(0, 3, 2, true));
  fm.niveau3->click();
  fill({{fm.Edit1, "9x²"}, {fm.Edit2, "4"}});
  fm.valid1->click();
  QTest::qWait(50);
  save(&fm, "level3-hint");

  random.Append(DrawScript(2, -3, 2, 5, -1, true, false));

  // (-3x+2)(5-x): row 1 passed, row 2 with row 1's x-terms.
  fm.Button2->click();
  for (auto [field, text] :
       {std::pair{fm.Edit1, "3x²"}, {fm.Edit2, "(-15x)"}, {fm.Edit3, "(-2x)"}, {fm.Edit4, "10"}})
    field->setText(QString::fromUtf8(text));
  fm.valid1->click();
  for (auto [field, text] : {std::pair{fm.Edit5, "3x²"}, {fm.Edit6, "(-15x)"}, {fm.Edit7, "10"}})
    field->setText(QString::fromUtf8(text));
  fm.valid2->click();
  QTest::qWait(50);
  save(&fm, "hint");

  // The correction in the real message box.
  fm.setMessageSink([&](const QString &text) {
    QTimer::singleShot(100, [&] {
      if (QWidget *box = QApplication::activeModalWidget()) {
        save(box, "correction");
        box->close();
      }
    });
    ShowMessageBox(&fm, text, fm.zoomPercent());
  });
  fm.correction->click();

  fm.setMessageSink([](const QString &) {});
  fm.resize(1600, 1000);
  fm.setZoomPercent(200);
  QTest::qWait(50);
  save(&fm, "zoom200");

  // (-3x+2)(5-x) again: row 1 with «3x» for «3x²», whose hint has the sign «×».
  random.Append(DrawScript(2, -3, 2, 5, -1, true, false));
  fm.resize(1366, 738);
  fm.setZoomPercent(300);
  fm.Button2->click();
  for (auto [field, text] :
       {std::pair{fm.Edit1, "3x"}, {fm.Edit2, "(-15x)"}, {fm.Edit3, "(-2x)"}, {fm.Edit4, "10"}})
    field->setText(QString::fromUtf8(text));
  fm.valid1->click();
  QTest::qWait(50);
  save(&fm, "zoom300-hint");

  // The bilan of a fortnight of sittings, all of them chosen.
  fm.setZoomPercent(100);
  BilanDialog bilan(&fm);
  bilan.now = [] { return kMonday + 3 * 3600; };
  bilan.utcOffset = [] { return kParis; };
  bilan.pupil->setText(QStringLiteral("Léa Martin"));
  bilan.setHistory(FortnightOfSittings(), QString());
  bilan.scope->setCurrentIndex(bilan.scope->count() - 1);
  bilan.fitToScreen(); // as the teacher first sees it
  bilan.show();
  (void)QTest::qWaitForWindowExposed(&bilan);
  QTest::qWait(50);
  save(&bilan, "bilan");

  // The class's bilan of three pupils' files, and a file that is not one.
  {
    QTemporaryDir folder;
    QStringList files;
    for (const PupilFile &pupil : ClassOfThree()) {
      QFile file(folder.filePath(QString::fromStdString(pupil.Name)));
      if (file.open(QIODevice::WriteOnly))
        file.write(pupil.Csv.data(), qint64(pupil.Csv.size()));
      files << file.fileName();
    }
    QFile notes(folder.filePath(QStringLiteral("notes.txt")));
    if (notes.open(QIODevice::WriteOnly))
      notes.write("Penser à rendre les copies.\n");
    files << notes.fileName();
    ClassBilanDialog classe(&fm);
    classe.now = [] { return kMonday + 3 * 3600; };
    classe.utcOffset = [] { return kParis; };
    classe.addFiles(files);
    classe.resize(1180, 760);
    classe.show();
    (void)QTest::qWaitForWindowExposed(&classe);
    QTest::qWait(50);
    save(&classe, "classe");
  }
  return 0;
}
