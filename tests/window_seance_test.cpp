// A séance's series in the real window: «Séance…», its code typed, the
// series' exercises (the same products as the engine's draw, so as the
// page's), «Exercice suivant», the series' score line, its end, and the level
// buttons' question.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTimer>
#include <QtTest>

#include "Bilan.h"
#include "Developper.h"
#include "SeanceDialog.h"
#include "answers.h"
#include "random.h"
#include "scripted_random.h"
#include "sheet.h"
#include "window_fixture.h"

namespace {

// A test that leaves `versions` at 1 gets a series with a single version; only the version B test
// passes 2.
SeriesRequest Request(std::vector<int> levels, int count, std::uint32_t seed, int versions = 1) {
  SeriesRequest request;
  request.Levels = std::move(levels);
  request.Count = count;
  request.Seed = seed;
  request.Versions = versions;
  return request;
}

// Draws the expected products straight from the engine, without the window. The generator is
// seeded afresh from the request on each call, so the same request and version give the same list,
// and index k holds exercise k + 1.
std::vector<QString> Products(const SeriesRequest &request, char version) {
  SeededRandom random(request.Seed);
  std::vector<QString> products;
  for (const Exercise &e : DrawSeries(request, version, random))
    products.push_back(QString::fromStdString(e.Product));
  return products;
}

} // namespace

class WindowSeanceTest : public QObject {
  Q_OBJECT

private:
  // The window gets this object's address and draws from it later, so a script appended after the
  // window opens still counts. Declared before `fm`, it also outlives it.
  ScriptedRandom random;
  std::unique_ptr<Tfm> fm;
  QStringList messages;

  // Cuts the label by the length of the instruction: "Développer et réduire (2x+3)(4x+5)" gives
  // "(2x+3)(4x+5)". The instruction itself is not checked.
  QString Product() const {
    return fm->Label1->text().mid(QString("Développer et réduire ").size());
  }

  // «Séance…», the code typed, «Commencer»; the dialog's message when it
  // stays open (it is then cancelled). `version` answers a choice of version.
  QString TypeCode(const QString &code, char version = 'A') {
    // Stays empty when the dialog accepts the code, which is why callers compare a success with
    // QString().
    QString error;
    bool choiceShown = false, focused = false, opened = false;
    // Must be queued before the click on «Séance…»: the modal dialog holds that click until it
    // closes, and this timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, this, [&] {
      auto *dialog = qobject_cast<SeanceDialog *>(QApplication::activeModalWidget());
      if (!dialog)
        return;
      opened = true;
      // The offscreen platform activates no window by itself.
      QApplication::setActiveWindow(dialog);
      // keyClicks sends to the field whether or not it has the focus, so a wrong initial focus has
      // to be noted here, before any typing.
      focused = QApplication::focusWidget() == dialog->code;
      QTest::keyClicks(dialog->code, code);
      QTest::keyClick(dialog->code, Qt::Key_Return);
      // A code that names its version has closed the dialog by now, and the children of a hidden
      // dialog are not visible. The buttons therefore show only when the choice is left to the
      // pupil.
      if (dialog->versionA->isVisible()) {
        choiceShown = true;
        (version == 'B' ? dialog->versionB : dialog->versionA)->setChecked(true);
        dialog->start->click();
      }
      // Still open means the code was refused. The message is read before reject(), which hides
      // the label along with the dialog; reject() then lets the blocked click return.
      if (dialog->isVisible()) {
        error = dialog->error->isVisible() ? dialog->error->text() : QString("(no message)");
        dialog->reject();
      }
    });
    QTest::mouseClick(fm->seance, Qt::LeftButton);
    // The main window needs activating again after the dialog, or later checks of focusWidget()
    // would find nothing.
    QApplication::setActiveWindow(fm.get());
    // Tested first because without a dialog `focused` is false too. These bracketed texts turn up
    // in the caller's failed comparison and tell which step went wrong.
    if (!opened)
      return "(no dialog)";
    if (!focused)
      return "(the focus is not in the code's field)";
    if (version == 'B' && !choiceShown)
      return "(no choice of version)";
    return error;
  }

  // Fills the three rows with the right answers for the exercise on screen. With `slip`, row 1 is
  // first submitted with a wrong "x", so the exercise still counts as solved but not «du premier
  // coup».
  void Solve(bool slip = false) {
    const answers::Answers a = answers::Solve(fm->exercise());
    if (slip) {
      fm->Edit1->setText("x");
      fm->valid1->click();
    }
    for (int k = 0; k < 4; ++k)
      fm->EditFields[std::size_t(k)]->setText(QString::fromStdString(a.expansion[std::size_t(k)]));
    fm->valid1->click();
    // Row 2 follows the four fields of row 1, so its three terms go to indices 4 to 6.
    for (int k = 0; k < 3; ++k)
      fm->EditFields[std::size_t(4 + k)]->setText(
          QString::fromStdString(a.reduction[std::size_t(k)]));
    fm->valid2->click();
    fm->Edit8->setText(QString::fromStdString(a.final));
    fm->valid3->click();
    // A failure here returns from Solve only; the calling test is marked failed but runs on.
    QCOMPARE(messages.last(), QString("Bravo !"));
  }

private slots:
  // Runs before each test. Kept series are removed before the window opens, and draws left unused
  // by an earlier test are dropped with the old script.
  void init() {
    // No séance kept from an earlier test.
    QSettings(QStringLiteral("torvelle"), QStringLiteral("torvelle")).remove("seances");
    random = ScriptedRandom();
    messages.clear();
    fm = OpenWindow(&random, messages);
    QVERIFY(QTest::qWaitForWindowActive(fm.get()));
  }

  void cleanup() { fm.reset(); }

  void placesAndKeyboardOrder() {
    QCOMPARE(fm->seance->geometry(), QRect(256, 24, 106, 25));
    QCOMPARE(fm->seance->text(), QString("Séance…"));
    QVERIFY(fm->seance->isVisible());
    QVERIFY(fm->suivant->isHidden() && fm->recommencer->isHidden() && fm->serie->isHidden());
    // After the bilan and who is working, last.
    auto nextTab = [](QWidget *w) {
      // Steps past widgets that Tab does not stop at, such as labels. It moves before testing, so
      // the starting widget is not its own answer.
      do
        w = w->nextInFocusChain();
      while (!(w->focusPolicy() & Qt::TabFocus));
      return w;
    };
    QCOMPARE(nextTab(fm->changerEleve), fm->seance);
  }

  // The same code, the same products as the engine's draw of its series,
  // through the whole series to its end, with the series' own score line.
  void sameCodeSameProductsToTheEnd() {
    const SeriesRequest request = Request({1, 2}, 4, 4242);
    const QString code = QString::fromStdString(SeriesCode(request, 'A'));
    const std::vector<QString> expected = Products(request, 'A');
    // Typed in lower case to show that the case of the letters does not matter.
    QCOMPARE(TypeCode(code.toLower()), QString());
    for (int k = 0; k < 4; ++k) {
      QCOMPARE(fm->serie->text(), QString("Exercice %1 sur 4").arg(k + 1));
      QCOMPARE(Product(), expected[std::size_t(k)]);
      QVERIFY(fm->suivant->isHidden());
      // Only the second exercise gets a slip, hence 4 réussis but 3 du premier coup at the end.
      Solve(k == 1);
      if (k < 3) {
        QVERIFY(fm->suivant->isVisible());
        QCOMPARE(QApplication::focusWidget(), fm->suivant);
        QTest::keyClick(fm->suivant, Qt::Key_Return);
      }
    }
    QCOMPARE(fm->serie->text(),
             QString("Fin de la série : 4 sur 4 réussis sans la correction (100 %)"));
    QCOMPARE(fm->score->text(), QString("Exercice 4 sur 4 · réussis : 4 · du premier coup : 3"));
    QVERIFY(fm->suivant->isHidden());
    QVERIFY(fm->recommencer->isVisible());
    QCOMPARE(QApplication::focusWidget(), fm->recommencer);
    fm->recommencer->click();
    QCOMPARE(fm->serie->text(), QString("Exercice 1 sur 4"));
    QCOMPARE(Product(), expected[0]);
    QCOMPARE(fm->score->text(), QString("Exercice 1 sur 4 · réussis : 0 · du premier coup : 0"));
  }

  void versionBChosenByThePupil() {
    const SeriesRequest request = Request({3}, 3, 77, 2);
    // This code leaves the version open, so the dialog must offer the choice; TypeCode reports an
    // error for 'B' if it does not.
    const QString code = QString::fromStdString(SeriesCode(request, kPupilChoosesVersion));
    QCOMPARE(TypeCode(code, 'B'), QString());
    QCOMPARE(Product(), Products(request, 'B')[0]);
  }

  // The correction lets the pupil go on; the exercise left counts so.
  void correctionThenNext() {
    const SeriesRequest request = Request({2}, 2, 9);
    QCOMPARE(TypeCode(QString::fromStdString(SeriesCode(request, 'A'))), QString());
    fm->Edit1->setText("x");
    fm->valid1->click();
    // A wrong answer alone does not open the way to the next exercise; the correction does.
    QVERIFY(fm->suivant->isHidden());
    fm->correction->click();
    QVERIFY(fm->suivant->isVisible());
    fm->suivant->click();
    QCOMPARE(Product(), Products(request, 'A')[1]);
    QCOMPARE(fm->score->text(), QString("Exercice 2 sur 2 · réussis : 0 · du premier coup : 0"));
  }

  void levelButtonsAskFirst() {
    const SeriesRequest request = Request({2}, 5, 11);
    QCOMPARE(TypeCode(QString::fromStdString(SeriesCode(request, 'A'))), QString());
    int asked = 0;
    bool leave = false;
    // Stands in for the question to the pupil. `leave` is captured by reference, so changing it
    // below changes the next answer.
    fm->setLeaveQuestion([&] {
      ++asked;
      return leave;
    });
    const QString product = Product();
    fm->Button1->click();
    QCOMPARE(asked, 1);
    QCOMPARE(Product(), product);
    QCOMPARE(fm->serie->text(), QString("Exercice 1 sur 5"));
    leave = true;
    // The four numbers are in written order and each flag says whether its factor begins with x:
    // 2, 3, 4, 5 with true, true gives (2x+3)(4x+5).
    random.Append(DrawScript(1, 2, 3, 4, 5, true, true));
    fm->Button1->click();
    QCOMPARE(asked, 2);
    QVERIFY(fm->serie->isHidden());
    QCOMPARE(Product(), QString("(2x+3)(4x+5)"));
    QVERIFY(fm->score->text().startsWith("Réussis : "));
    // Outside the series, no question.
    random.Append(DrawScript(1, 2, 3, 4, 5, true, true));
    fm->Button1->click();
    QCOMPARE(asked, 2);
  }

  // Left by a level button, the series comes back where it was when its
  // code is typed again, even in a new window.
  void theSameCodeResumes() {
    const SeriesRequest request = Request({2}, 4, 21);
    const QString code = QString::fromStdString(SeriesCode(request, 'A'));
    const std::vector<QString> expected = Products(request, 'A');
    QCOMPARE(TypeCode(code), QString());
    Solve();
    fm->suivant->click();
    // The second exercise is left through its correction, so the third begins with 1 réussi, the
    // first exercise's.
    fm->Edit1->setText("x");
    fm->valid1->click();
    fm->correction->click();
    fm->suivant->click();
    QCOMPARE(Product(), expected[2]);
    fm->setLeaveQuestion([] { return true; });
    random.Append(DrawScript(1, 2, 3, 4, 5, true, true));
    fm->Button1->click();
    QVERIFY(fm->serie->isHidden());
    QCOMPARE(TypeCode(code), QString());
    QCOMPARE(fm->serie->text(), QString("Exercice 3 sur 4"));
    QCOMPARE(Product(), expected[2]);
    QCOMPARE(fm->score->text(), QString("Exercice 3 sur 4 · réussis : 1 · du premier coup : 1"));
    // A new window: the same.
    fm = OpenWindow(&random, messages);
    QVERIFY(QTest::qWaitForWindowActive(fm.get()));
    QCOMPARE(TypeCode(code.toLower()), QString());
    QCOMPARE(Product(), expected[2]);
    QCOMPARE(fm->score->text(), QString("Exercice 3 sur 4 · réussis : 1 · du premier coup : 1"));
  }

  // «Bilan»: the «Séances» box, or "(hidden)" without a series kept.
  QString BilanSeries() {
    // As in TypeCode, the timer is set before the click that opens the modal dialog.
    QString shown = "(no bilan)";
    QTimer::singleShot(0, this, [&] {
      auto *dialog = qobject_cast<BilanDialog *>(QApplication::activeModalWidget());
      if (!dialog)
        return;
      shown = dialog->seancesBox->isHidden() ? QString("(hidden)") : dialog->seances->text();
      QCOMPARE(dialog->seancesBox->title(), QString("Séances"));
      dialog->reject();
    });
    fm->bilan->click();
    return shown;
  }

  // The bilan shows each series kept as one line: its code, how far it got,
  // its own figures; what does not read as a series is left out.
  void bilanShowsEachSeries() {
    QCOMPARE(BilanSeries(), QString("(hidden)"));
    const SeriesRequest request = Request({2}, 4, 33);
    const QString code = QString::fromStdString(SeriesCode(request, 'A'));
    QCOMPARE(TypeCode(code), QString());
    Solve(true);
    fm->suivant->click();
    Solve();
    fm->suivant->click();
    QCOMPARE(fm->serie->text(), QString("Exercice 3 sur 4"));
    QSettings settings(QStringLiteral("torvelle"), QStringLiteral("torvelle"));
    // An ended series, kept earlier; then values that are not series.
    const QString ended = QString::fromStdString(SeriesCode(Request({1}, 2, 5), 'A'));
    // Two exercises with two letters in `done` make an ended series; "rc" and "10" are expected to
    // read as one réussi and one du premier coup.
    settings.setValue("seances/" + ended + "-A/version", "A");
    settings.setValue("seances/" + ended + "-A/done", "rc");
    settings.setValue("seances/" + ended + "-A/firsts", "10");
    settings.setValue("seances/" + ended + "-A/saved", "2020-05-04T10:00:00Z");
    // Z is not in the codes' alphabet, so this entry must give no line; nor must the markup in
    // `done` below.
    settings.setValue("seances/ZZZ-A/version", "A");
    settings.setValue("seances/" + ended + "-B/version", "B");
    settings.setValue("seances/" + ended + "-B/done", "<b>x</b>");
    settings.setValue("seances/" + ended + "-B/firsts", "1");
    settings.sync();
    const QStringList lines = BilanSeries().split('\n');
    // Four entries are kept but only two read as series: the one in progress first, then the older
    // ended one.
    QCOMPARE(lines.size(), 2);
    QVERIFY2(
        lines[0].startsWith(code + " · Exercice 3 sur 4 · réussis : 2 · du premier coup : 1 · le "),
        qPrintable(lines[0]));
    QVERIFY2(lines[1].startsWith(ended + " · terminée · réussis : 1 · du premier coup : 1 · le "),
             qPrintable(lines[1]));
  }

  void badCodesSayWhatIsWrong() {
    random.Append(DrawScript(1, 2, 3, 4, 5, true, true));
    fm->Button1->click();
    const QString code = QString::fromStdString(SeriesCode(Request({2}, 5, 11), 'A'));
    QString swapped = code;
    // Swapping two equal characters would leave a valid code; the last of the nine is then changed
    // instead.
    std::swap(swapped[2], swapped[3]);
    if (swapped == code)
      swapped[8] = swapped[8] == '0' ? '1' : '0';
    QCOMPARE(TypeCode(swapped),
             QString("Ce code n'est pas celui d'une séance : un caractère est mal recopié ou "
                     "deux sont inversés. Vérifiez-le au tableau."));
    QCOMPARE(TypeCode(code.left(8)), QString("Ce code est trop court : un code de séance a 9 "
                                             "lettres ou chiffres, celui-ci 8. Vérifiez-le au "
                                             "tableau."));
    // "ZZ" is also too short, yet the message expected is the one about the letter: characters are
    // judged before length.
    QCOMPARE(TypeCode("ZZ"), QString("Un code de séance n'a que des chiffres et des lettres "
                                     "(sans U ni Z) : « Z » n'en fait pas partie."));
    // Nothing started: the drill as it was.
    QVERIFY(fm->serie->isHidden());
    QCOMPARE(Product(), QString("(2x+3)(4x+5)"));
  }
};

QTEST_MAIN(WindowSeanceTest)
#include "window_seance_test.moc"
