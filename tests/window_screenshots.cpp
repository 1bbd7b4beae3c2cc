// Pictures of the real window for the README, in scripted states:
//   window_screenshots OUTDIR [SUFFIX]
// writes OUTDIR/screenshot-hint<SUFFIX>.png (a failed row with its hint),
// screenshot-correction<SUFFIX>.png (the correction box),
// screenshot-zoom200<SUFFIX>.png (the whole window at 200 %) and
// screenshot-zoom300-hint<SUFFIX>.png (a failed row at 300 % in a window
// maximised on a 1366 × 768 screen, scrolled to the hint and its field). Run by
// scripts/screenshots.sh under Xvfb, once at 100 % and once at 200 % desktop
// scaling.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "Application.h"
#include "Developper.h"
#include "scripted_random.h"

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  PrepareApplication();
  if (argc < 2) {
    std::fprintf(stderr, "usage: window_screenshots OUTDIR [SUFFIX]\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  const QString suffix = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
  auto save = [&](QWidget *w, const char *name) {
    const QString path = out.filePath(QString("screenshot-%1%2.png").arg(name, suffix));
    if (!w->grab().save(path))
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  };

  ScriptedRandom random(DrawScript(2, -3, 2, 5, -1, true, false));
  Tfm fm(&random);
  fm.setMessageSink([](const QString &) {});
  fm.resize(790, 490);
  fm.show();
  (void)QTest::qWaitForWindowExposed(&fm);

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
    Tfm::ShowMessageBox(&fm, text, fm.zoomPercent());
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
  return 0;
}
