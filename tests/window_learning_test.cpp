// The learning help on the real window: the hint after a failed row, the
// worked correction, the score line, and the worksheet button.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "Developper.h"
#include "MessageBox.h"
#include "WorksheetDialog.h"
#include "scripted_random.h"
#include "window_fixture.h"

class WindowLearningTest : public QObject {
  Q_OBJECT

private:
  ScriptedRandom random;
  std::unique_ptr<Tfm> fm;
  QStringList messages;

  QStringList TakeMessages() { return std::exchange(messages, {}); }
  // The messages with the correction's no-break spaces read as spaces.
  QStringList TakePlainMessages() {
    QStringList plain = TakeMessages();
    for (QString &message : plain)
      message.replace(QChar(0x00A0), QLatin1Char(' '));
    return plain;
  }
  QWidget *Focused() const { return QApplication::focusWidget(); }

  void Check(QPushButton *valid, const QList<QLineEdit *> &fields, const QStringList &terms) {
    for (qsizetype k = 0; k < fields.size(); ++k)
      fields[k]->setText(terms[k]);
    QTest::mouseClick(valid, Qt::LeftButton);
  }
  QList<QLineEdit *> RowOne() const { return {fm->Edit1, fm->Edit2, fm->Edit3, fm->Edit4}; }
  QList<QLineEdit *> RowTwo() const { return {fm->Edit5, fm->Edit6, fm->Edit7}; }

  // The hint as it reads: a «×» is drawn apart in rich text, the words are the same.
  void ExpectHint(const QString &hint, QLineEdit *field) {
    QVERIFY(fm->indice->isVisible());
    QCOMPARE(fm->indice->accessibleName(), "Indice : " + hint);
    if (fm->indice->textFormat() == Qt::PlainText)
      QCOMPARE(fm->indice->text(), "Indice : " + hint);
    QCOMPARE(Focused(), field);
    QCOMPARE(field->cursorPosition(), field->text().size());
  }

private slots:
  void init() {
    random = ScriptedRandom();
    messages.clear();
    fm = OpenWindow(&random, messages);
    QVERIFY(QTest::qWaitForWindowActive(fm.get()));
  }

  void cleanup() { fm.reset(); }

  void startsWithNothingToShow() {
    QVERIFY(fm->indice->isHidden());
    QVERIFY(fm->score->isHidden());
    QVERIFY(fm->correction->isVisible() && !fm->correction->isEnabled());
    QCOMPARE(fm->correction->geometry(), QRect(615, 72, 103, 25));
    QCOMPARE(fm->fiche->geometry(), QRect(496, 24, 103, 25));
    QCOMPARE(fm->fiche->text(), QString("Fiche…"));
    // After every control of the design in the keyboard order, the worksheet,
    // the bilan, who is working, then the séance's buttons.
    auto nextTab = [](QWidget *w) {
      do
        w = w->nextInFocusChain();
      while (!(w->focusPolicy() & Qt::TabFocus));
      return w;
    };
    QCOMPARE(nextTab(fm->voca), fm->correction);
    QCOMPARE(nextTab(fm->correction), fm->fiche);
    QCOMPARE(nextTab(fm->fiche), fm->bilan);
    QCOMPARE(nextTab(fm->bilan), fm->eleve);
    QCOMPARE(nextTab(fm->eleve), fm->changerEleve);
    QCOMPARE(nextTab(fm->changerEleve), fm->seance);
    QCOMPARE(nextTab(fm->seance), fm->suivant);
    QCOMPARE(nextTab(fm->suivant), fm->recommencer);
    QCOMPARE(nextTab(fm->recommencer), fm->Button1);
  }

  // (-3x+2)(5-x) = 3x² + (-15x) + (-2x) + 10 = 3x²-17x+10, with a slip at each row.
  void hintsCorrectionAndScoreThroughAnExercise() {
    random.Append(DrawScript(2, -3, 2, 5, -1, true, false));
    QTest::mouseClick(fm->Button2, Qt::LeftButton);
    QCOMPARE(fm->score->text(),
             QString("Réussis : 0 sur 1 · du premier coup : 0 · avec la correction : 0"));
    QVERIFY(fm->score->isVisible());

    Check(fm->valid1, RowOne(), {"3x²", "-15x", "(-2x)", "10"});
    QCOMPARE(TakeMessages(), QStringList{"Contenu de la deuxième fenêtre incorrect"});
    ExpectHint("La valeur est juste : un terme négatif s'écrit entre parenthèses, (-15x).",
               fm->Edit2);
    QVERIFY(fm->correction->isEnabled());
    Check(fm->valid1, RowOne(), {"3x²", "(-15x)", "(-2x)", "10"});
    QCOMPARE(TakeMessages(), QStringList{"Correct. Vous pouvez réduire."});
    QVERIFY(fm->indice->isHidden());
    QCOMPARE(Focused(), fm->Edit5); // as without the help

    Check(fm->valid2, RowTwo(), {"3x²", "(-15x)", "10"});
    QCOMPARE(TakeMessages(), QStringList{"Termes en x absent ou mal calculé"});
    ExpectHint("Additionnez les deux termes en x de la première ligne : (-15x) + (-2x).",
               fm->Edit6);
    Check(fm->valid2, RowTwo(), {"3x²", "(-17x)", "10"});
    TakeMessages();
    QVERIFY(fm->indice->isHidden());
    QCOMPARE(Focused(), fm->Edit8);

    Check(fm->valid3, {fm->Edit8}, {"10-17x+3x²"});
    QCOMPARE(TakeMessages(), QStringList{"Erreur. Recommencez"});
    ExpectHint("Ordonnez : d'abord le terme en x², puis le terme en x, puis le nombre.", fm->Edit8);

    // Each row that failed has what was typed beside the right line.
    QTest::mouseClick(fm->correction, Qt::LeftButton);
    QCOMPARE(TakePlainMessages(),
             QStringList{"(-3x+2)(5-x)\n"
                         "Ligne 1 : (-3x)×5 = (-15x) (vous aviez écrit -15x) ; (-3x)×(-x) = 3x² ; "
                         "2×5 = 10 ; 2×(-x) = (-2x)\n"
                         "          (-15x) + 3x² + 10 + (-2x)\n"
                         "Ligne 2 : (-15x) + (-2x) = (-17x) (vous aviez écrit (-15x)), donc 3x² + "
                         "(-17x) + 10\n"
                         "Ligne 3 : 3x²-17x+10 (vous aviez écrit 10-17x+3x²)"});
    QCOMPARE(fm->Edit8->text(), QString("10-17x+3x²")); // the correction changes no field
    Check(fm->valid3, {fm->Edit8}, {"3x²-17x+10"});
    QCOMPARE(TakeMessages(), QStringList{"Bravo !"});
    QVERIFY(fm->indice->isHidden());
    QCOMPARE(fm->score->text(),
             QString("Réussis : 1 sur 1 · du premier coup : 0 · avec la correction : 1"));

    // A second exercise, solved at the first try; the correction is off again.
    random.Append(DrawScript(1, 2, 3, 1, 4, true, true)); // (2x+3)(x+4)
    QTest::mouseClick(fm->Button1, Qt::LeftButton);
    QVERIFY(!fm->correction->isEnabled());
    QCOMPARE(fm->score->text(),
             QString("Réussis : 1 sur 2 · du premier coup : 0 · avec la correction : 1"));
    Check(fm->valid1, RowOne(), {"2x²", "8x", "3x", "12"});
    Check(fm->valid2, RowTwo(), {"2x²", "11x", "12"});
    Check(fm->valid3, {fm->Edit8}, {"2x²+11x+12"});
    QCOMPARE(TakeMessages().last(), QString("Bravo !"));
    QVERIFY(!fm->correction->isEnabled());
    QCOMPARE(fm->score->text(),
             QString("Réussis : 2 sur 2 · du premier coup : 1 · avec la correction : 1"));

    // A third, left half done: counted as started only; a new one hides the hint.
    random.Append(DrawScript(1, 2, 3, 1, 4, true, true));
    random.Append(DrawScript(1, 2, 3, 1, 4, true, true));
    QTest::mouseClick(fm->Button1, Qt::LeftButton);
    Check(fm->valid1, RowOne(), {"2X²", "8x", "3x", "12"});
    ExpectHint("La valeur est juste : la lettre est un x minuscule.", fm->Edit1);
    QTest::mouseClick(fm->Button1, Qt::LeftButton);
    QVERIFY(fm->indice->isHidden());
    QCOMPARE(fm->score->text(),
             QString("Réussis : 2 sur 4 · du premier coup : 1 · avec la correction : 1"));
  }

  // After the correction, the focus is back in the field the pupil came from:
  // typing and Return go on at once, whether «Correction» was clicked or
  // reached with Tab and pressed with Space.
  void focusBackInTheFieldAfterTheCorrection() {
    random.Append(DrawScript(2, -3, 2, 5, -1, true, false)); // (-3x+2)(5-x)
    QTest::mouseClick(fm->Button2, Qt::LeftButton);
    Check(fm->valid1, RowOne(), {"3x²", "-15x", "(-2x)", "10"});
    TakeMessages();
    QCOMPARE(Focused(), fm->Edit2);

    QTest::mouseClick(fm->correction, Qt::LeftButton);
    QCOMPARE(TakeMessages().size(), 1);
    QCOMPARE(Focused(), fm->Edit2);
    QTest::keyClick(Focused(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Focused(), "(-15x)");
    QCOMPARE(fm->Edit2->text(), QString("(-15x)"));
    QTest::keyClick(Focused(), Qt::Key_Return);
    QCOMPARE(TakeMessages(), QStringList{"Correct. Vous pouvez réduire."});
    QCOMPARE(Focused(), fm->Edit5);

    // From row 2's last field, Tab on to «Correction» and Space.
    fm->Edit7->setFocus();
    while (Focused() != fm->correction)
      QTest::keyClick(Focused(), Qt::Key_Tab);
    QTest::keyClick(fm->correction, Qt::Key_Space);
    QCOMPARE(TakeMessages().size(), 1);
    QCOMPARE(Focused(), fm->Edit7);
  }

  // The same through the real box, closed with its "OK".
  void focusBackAfterTheRealCorrectionBox() {
    random.Append(DrawScript(2, -3, 2, 5, -1, true, false));
    QTest::mouseClick(fm->Button2, Qt::LeftButton);
    Check(fm->valid1, RowOne(), {"3x²", "(-15x)", "(-2x)", "10x"});
    TakeMessages();
    QCOMPARE(Focused(), fm->Edit4);
    fm->setMessageSink([this](const QString &text) {
      QTimer::singleShot(0, this, [] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
      });
      ShowMessageBox(fm.get(), text);
    });
    QTest::mouseClick(fm->correction, Qt::LeftButton);
    QVERIFY(!QApplication::activeModalWidget());
    // The window is active again once the box has gone (the window manager's
    // part, done here by hand), with the focus in the field.
    QCOMPARE(fm->focusWidget(), fm->Edit4);
    QApplication::setActiveWindow(fm.get());
    QVERIFY(QTest::qWaitForWindowActive(fm.get()));
    QCOMPARE(Focused(), fm->Edit4);
    QTest::keyClicks(Focused(), "0");
    QCOMPARE(fm->Edit4->text(), QString("10x0"));
  }

  // The same wrong row validated again: the hint works the product out; the
  // correction shows what was typed; a new exercise starts the count again.
  void aSlipValidatedAgainIsWorkedOut() {
    random.Append(DrawScript(2, -3, 2, 5, -1, true, false)); // (-3x+2)(5-x)
    QTest::mouseClick(fm->Button2, Qt::LeftButton);
    const QStringList slip = {"15x", "3x²", "10", "(-2x)"};
    const QString rule = "(-3x) × 5 : règle des signes, (-3) × 5 est négatif.";
    Check(fm->valid1, RowOne(), slip);
    QCOMPARE(TakeMessages(), QStringList{"Contenu de la première fenêtre incorrect"});
    ExpectHint(rule, fm->Edit1);
    Check(fm->valid1, RowOne(), slip);
    TakeMessages();
    ExpectHint("(-3x) × 5 : (-3) × 5 = -15, donc le produit est (-15x), et non 15x.", fm->Edit1);

    QTest::mouseClick(fm->correction, Qt::LeftButton);
    const QStringList lines = TakePlainMessages().value(0).split(QLatin1Char('\n'));
    QCOMPARE(lines.value(1), QString("Ligne 1 : (-3x)×5 = (-15x) (vous aviez écrit 15x) ; "
                                     "(-3x)×(-x) = 3x² ; 2×5 = 10 ; 2×(-x) = (-2x)"));

    // Another slip in between: the first line again.
    Check(fm->valid1, RowOne(), {"(-15x)", "3x²", "10", "(-2x) "});
    TakeMessages();
    Check(fm->valid1, RowOne(), slip);
    TakeMessages();
    ExpectHint(rule, fm->Edit1);

    // The same product drawn again: nothing of the last exercise is kept.
    random.Append(DrawScript(2, -3, 2, 5, -1, true, false));
    QTest::mouseClick(fm->Button2, Qt::LeftButton);
    Check(fm->valid1, RowOne(), slip);
    TakeMessages();
    ExpectHint(rule, fm->Edit1);
    QTest::mouseClick(fm->correction, Qt::LeftButton);
    QVERIFY(TakeMessages().value(0).contains("(vous aviez écrit 15x)"));
  }

  // Level 3 by the identity: (3x+4)² with row 1 as a² + 2ab + b², one field
  // left empty; a slip of the identity first, named; the correction shows
  // both ways, each equation whole.
  void levelThreeByTheIdentity() {
    random.Append(IdentityScript(0, 3, 4, true));
    QTest::mouseClick(fm->niveau3, Qt::LeftButton);
    QCOMPARE(fm->Label1->text(), QString("Développer et réduire (3x+4)²"));
    Check(fm->valid1, RowOne(), {"9x²", "12x", "16", ""});
    QCOMPARE(TakeMessages(), QStringList{"Contenu de la quatrième fenêtre incorrect"});
    ExpectHint("(3x+4)² : le terme en x est le double produit, 12x + 12x.", fm->Edit2);

    QTest::mouseClick(fm->correction, Qt::LeftButton);
    const QString correction = TakeMessages().value(0);
    const QStringList lines = correction.split(QLatin1Char('\n'));
    QCOMPARE(lines.value(3), QString("          ou, avec l'identité : (3x)²\u00A0=\u00A09x² ; "
                                     "2\u00A0×\u00A03x\u00A0×\u00A04\u00A0=\u00A024x ; "
                                     "4²\u00A0=\u00A016"));
    QVERIFY(lines.value(1).startsWith("Ligne 1 : 3x×3x\u00A0=\u00A09x² ; "));

    Check(fm->valid1, RowOne(), {"24x", "", "16", "9x²"});
    QCOMPARE(TakeMessages(), QStringList{"Correct. Vous pouvez réduire."});
    QVERIFY(fm->indice->isHidden());
    QCOMPARE(Focused(), fm->Edit5);
    Check(fm->valid2, RowTwo(), {"9x²", "24x", "16"});
    TakeMessages();
    Check(fm->valid3, {fm->Edit8}, {"9x²+24x+16"});
    QCOMPARE(TakeMessages(), QStringList{"Bravo !"});
  }

  // Under «Correct. Vous pouvez réduire.», the second row's «Correct…» and
  // «Bravo !», the hint of the slip just mended is gone already: each message
  // is taken with whether the hint showed behind it.
  void aPassedRowClearsTheHintBeforeItsMessage() {
    QStringList shown;
    fm->setMessageSink(
        [&](const QString &text) { shown << (fm->indice->isVisible() ? "hint | " : "") + text; });
    random.Append(DrawScript(2, -3, 2, 5, -1, true, false)); // (-3x+2)(5-x)
    QTest::mouseClick(fm->Button2, Qt::LeftButton);
    const struct {
      const char *name;
      QPushButton *valid;
      QList<QLineEdit *> fields;
      QStringList slip, right;
      QString passed;
    } rows[] = {
        {"row 1",
         fm->valid1,
         RowOne(),
         {"3x²", "-15x", "(-2x)", "10"},
         {"3x²", "(-15x)", "(-2x)", "10"},
         "Correct. Vous pouvez réduire."},
        {"row 2",
         fm->valid2,
         RowTwo(),
         {"3x²", "(-15x)", "10"},
         {"3x²", "(-17x)", "10"},
         "Correct. Ecrivez maintenant l'expression réduite et ordonnée en commençant par le "
         "terme en x²."},
        {"row 3", fm->valid3, {fm->Edit8}, {"10-17x+3x²"}, {"3x²-17x+10"}, "Bravo !"},
    };
    for (const auto &row : rows) {
      qInfo() << row.name;
      Check(row.valid, row.fields, row.slip);
      QVERIFY(fm->indice->isVisible());
      shown.clear();
      Check(row.valid, row.fields, row.right);
      QCOMPARE(shown, QStringList{row.passed});
      QVERIFY(fm->indice->isHidden());
    }
  }

  // The worksheet dialog opens over the window and leaves the exercise alone.
  void worksheetButtonOpensItsDialog() {
    random.Append(DrawScript(2, -3, 2, 5, -1, true, false));
    QTest::mouseClick(fm->Button2, Qt::LeftButton);
    fm->Edit1->setText("3x²");
    bool seen = false;
    QTimer::singleShot(0, this, [&] {
      auto *dialog = qobject_cast<WorksheetDialog *>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      seen = true;
      dialog->reject();
    });
    QTest::mouseClick(fm->fiche, Qt::LeftButton);
    QVERIFY(seen);
    QCOMPARE(fm->Edit1->text(), QString("3x²"));
    QCOMPARE(fm->Label1->text(), QString("Développer et réduire (-3x+2)(5-x)"));
    QVERIFY(random.Exhausted());
  }
};

QTEST_MAIN(WindowLearningTest)
#include "window_learning_test.moc"
