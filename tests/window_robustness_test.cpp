// The real window under strange input: a long random walk of a pupil's events
// checked against a small model after each one, and hostile texts in every field.
#include <QAction>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include <algorithm>
#include <random>
#include <set>

#include "Developper.h"
#include "answers.h"
#include "scripted_random.h"
#include "window_fixture.h"

namespace {

// Strings from answers:: are decoded as UTF-8, so the two bytes of «²» become one character and
// compare equal to what a field holds.
QString Q(const std::string &text) {
  return QString::fromStdString(text);
}

// Validate() tells a pass from a failure by the presence of these texts in messages, so they must
// match the window's wording to the letter. The third row's «Bravo !» is written there.
const QString kRowOnePassed = "Correct. Vous pouvez réduire.";
const QString kRowTwoPassed = "Correct. Ecrivez maintenant l'expression réduite et ordonnée en "
                              "commençant par le terme en x².";

// What the pupil should see, kept by the test alone.
struct Model {
  // These flags nest: rowOne implies started, rowTwo implies rowOne and solved implies rowTwo,
  // because Validate() sets one only when that row's button was showing. CheckScreen() derives
  // what is visible from them.
  bool started = false, rowOne = false, rowTwo = false, solved = false;
  // The definition strip is open. It does not depend on the exercise, so a new one carries it
  // over.
  bool strip = false;
  // 0 before the first exercise, then 1 or 2. It decides which level button gets the focus after a
  // solved exercise.
  int level = 0;
  QString product;
  answers::Answers right;
  QWidget *focus = nullptr; // null: not predicted
};

} // namespace

// The random walk applies each event to the real window and to a Model, then CheckScreen()
// compares the two. The other tests set the fields directly and look at the messages and at the
// row that stays open. Each test calls Open() first, and cleanup() destroys the window after it.
class WindowRobustnessTest : public QObject {
  Q_OBJECT

private:
  // The window is given a raw pointer to this generator. Declared before fm, it is destroyed after
  // it.
  std::unique_ptr<SeededRandom> random;
  std::unique_ptr<Tfm> fm;
  // Filled by the window through the reference given to OpenWindow(). It outlives a window, hence
  // the clear() before a click whose messages are compared whole.
  QStringList messages;
  int passes[3] = {0, 0, 0};
  int solvedCount = 0;

  void Open(unsigned seed) {
    random = std::make_unique<SeededRandom>(seed);
    fm = OpenWindow(random.get(), messages);
    // Without an active window QApplication::focusWidget() is null and the focus checks could not
    // hold.
    QVERIFY(QTest::qWaitForWindowActive(fm.get()));
  }

  QList<QLineEdit *> Row(int row) const {
    if (row == 0)
      return {fm->Edit1, fm->Edit2, fm->Edit3, fm->Edit4};
    if (row == 1)
      return {fm->Edit5, fm->Edit6, fm->Edit7};
    return {fm->Edit8};
  }

  QStringList Texts(int row) const {
    QStringList texts;
    for (QLineEdit *field : Row(row))
      texts << field->text();
    return texts;
  }

  // Whether the model expects the open row to pass with what its fields hold.
  bool RowWouldPass(const Model &m, int row) const {
    const QStringList t = Texts(row);
    // Order is free in row 1 but repeats count, hence sorted lists and not sets. With 4x expected
    // twice, «x², 4x, 16, 16» fails although it has the same distinct terms.
    if (row == 0) {
      QStringList expected;
      for (const auto &term : m.right.expansion)
        expected << Q(term);
      QStringList typed = t;
      typed.sort();
      expected.sort();
      return typed == expected;
    }
    // As sets, order is free and repeats collapse. With three different terms expected, three
    // fields can match only by holding each of them once. An empty field counts as an empty text.
    if (row == 1) {
      const std::set<QString> typed(t.begin(), t.end());
      std::set<QString> expected;
      for (const auto &term : m.right.reduction)
        expected.insert(Q(term));
      return typed == expected;
    }
    return t[0] == Q(m.right.final);
  }

  // Runs one validation, by the button or by Return in a field, and updates the model.
  void Validate(Model &m, int row, bool byReturn, QString &log) {
    QPushButton *button = row == 0 ? fm->valid1 : row == 1 ? fm->valid2 : fm->valid3;
    // Both values are taken before the click or Return, since a row that passes hides its button
    // and moves the focus.
    const bool open = !button->isHidden();
    const bool pass = open && RowWouldPass(m, row);
    messages.clear();
    if (byReturn) {
      // Return goes to the row's last field. The fields of a passed row stay on screen while its
      // button is hidden, so this also reaches rows that are closed.
      QLineEdit *field = Row(row).back();
      if (field->isHidden())
        return; // nor type in a hidden field
      field->setFocus();
      m.focus = field;
      QTest::keyClick(field, Qt::Key_Return);
    } else {
      if (!open)
        return; // a pupil cannot press a hidden button
      QTest::mouseClick(button, Qt::LeftButton);
      m.focus = button;
    }
    log += QString("v%1%2 ").arg(row + 1).arg(byReturn ? "r" : "c");
    // Only Return gets here with the row closed. It must report nothing, and the focus stays in
    // the field it was typed in.
    if (!open) {
      QVERIFY2(messages.isEmpty(), qPrintable(log));
      return;
    }
    const QString passMessage = row == 0 ? kRowOnePassed : row == 1 ? kRowTwoPassed : "Bravo !";
    QVERIFY2(!messages.isEmpty(), qPrintable(log));
    // Checked both ways: a wrong row must not get the passing message, and a right one must.
    QCOMPARE(messages.contains(passMessage), pass);
    if (!pass) {
      // The hint puts the focus in the row's field at fault.
      QVERIFY2(Row(row).contains(QApplication::focusWidget()), qPrintable(log));
      // (the plain text: a hint with a sign «×» shows as rich text)
      QVERIFY2(fm->indice->isVisible() && fm->indice->accessibleName().startsWith("Indice : "),
               qPrintable(log));
      // The model does not work out which field is at fault. It takes over the window's choice,
      // already checked to be in this row, and later events are held to it.
      m.focus = QApplication::focusWidget();
      return;
    }
    QVERIFY2(fm->indice->isHidden(), qPrintable(log));
    // A pass opens the next row and puts the focus in its first field. After the last row the
    // focus goes to the button of the same level, ready for another exercise.
    if (row == 0)
      m.rowOne = true, m.focus = fm->Edit5;
    else if (row == 1)
      m.rowTwo = true, m.focus = fm->Edit8;
    else
      m.solved = true, ++solvedCount, m.focus = m.level == 2 ? fm->Button2 : fm->Button1;
    ++passes[row];
  }

  void CheckScreen(const Model &m, const QString &log) {
    const QByteArray last = log.right(80).toUtf8();
    // Points into last, which must therefore live until the end of the checks.
    const char *where = last.constData();
    // Fields stay visible once their row has opened, but only the open row has its button. After
    // row 1 passes, for instance, rows 1 and 2 show their fields and valid2 alone is visible.
    QVERIFY2(fm->Edit1->isVisible() == m.started && fm->Label6->isVisible() == m.started, where);
    for (QWidget *w : std::initializer_list<QWidget *>{fm->Edit5, fm->Edit6, fm->Edit7, fm->Label3,
                                                       fm->Label7, fm->Label8})
      QVERIFY2(w->isVisible() == m.rowOne, where);
    QVERIFY2(fm->Edit8->isVisible() == m.rowTwo && fm->Label9->isVisible() == m.rowTwo, where);
    QVERIFY2(fm->valid1->isVisible() == (m.started && !m.rowOne), where);
    QVERIFY2(fm->valid2->isVisible() == (m.rowOne && !m.rowTwo), where);
    QVERIFY2(fm->valid3->isVisible() == (m.rowTwo && !m.solved), where);
    QVERIFY2(fm->Panel1->isVisible() == m.strip, where);
    if (m.started) {
      QCOMPARE(fm->Label1->text(), "Développer et réduire " + m.product);
      QCOMPARE(fm->Label2->text(), m.product + " = ");
    }
    if (m.focus) {
      QWidget *focus = QApplication::focusWidget();
      QVERIFY2(focus == m.focus,
               qPrintable("focus on " + (focus ? focus->objectName() : "nothing") +
                          ", expected on " + m.focus->objectName()));
    }
  }

  QString RandomText(std::mt19937 &rng) {
    // Mostly the characters of real terms, plus a space and a capital X, so that many texts are
    // near misses. At 8 characters at most they stay under the field's bound, and Walk() can
    // expect to read them back unchanged.
    static const QString alphabet = "0123456789x²()-+ X2";
    QString text;
    const int length = std::uniform_int_distribution<int>(0, 8)(rng);
    for (int k = 0; k < length; ++k)
      text += alphabet[std::uniform_int_distribution<int>(0, alphabet.size() - 1)(rng)];
    return text;
  }

  void Walk(unsigned seed, int events) {
    Open(seed);
    // The same seed feeds the window's draws and the choice of events, through two separate
    // generators, so the seed alone replays a walk.
    std::mt19937 rng(seed);
    // A number from 0 to n - 1; n must be at least 1.
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    Model m;
    QString log = QString("seed %1: ").arg(seed);
    for (int event = 0; event < events; ++event) {
      // Kinds of event, weighted so that whole exercises happen between new levels.
      static const std::discrete_distribution<int>::param_type weights(
          {1, 1, 4, 2, 2, 1, 5, 0, 1, 1, 1, 1});
      // The weights add up to 20: a new exercise comes on 2 events in 20, a validation on 6 and
      // right answers on 5. That leaves about ten events per exercise.
      const int kind = std::discrete_distribution<int>(weights)(rng);
      switch (kind) {
      case 0:
      case 1: { // a level button
        QTest::mouseClick(kind == 0 ? fm->Button1 : fm->Button2, Qt::LeftButton);
        log += QString("L%1 ").arg(kind + 1);
        // Everything about the last exercise is dropped at once; only the strip is carried over.
        m = Model{true, false, false, false, m.strip, kind + 1, {}, {}, fm->Edit1};
        const Exercise &e = fm->exercise();
        QCOMPARE(int(e.Level), kind + 1);
        // The expected answers are solved from the exercise the window has just drawn, so the walk
        // need not foresee the draw.
        m.product = Q(answers::Product(e));
        m.right = answers::Solve(e);
        for (QLineEdit *field : fm->EditFields)
          QVERIFY(field->text().isEmpty());
        break;
      }
      case 2:
      case 3:
        // Any of the three rows, open or not: Validate() handles the closed ones.
        Validate(m, pick(3), kind == 3, log);
        break;
      case 4:
      case 5: { // random text in a visible field
        QList<QLineEdit *> visible;
        for (QLineEdit *field : fm->EditFields)
          if (field->isVisible())
            visible << field;
        // Before the first exercise no field is visible, and pick(0) would have an empty range.
        if (visible.isEmpty())
          break;
        QLineEdit *field = visible[pick(visible.size())];
        field->setFocus();
        field->clear();
        const QString text = RandomText(rng);
        QTest::keyClicks(field, text);
        QCOMPARE(field->text(), text);
        m.focus = field;
        log += QString("t%1'%2' ").arg(field->objectName(), text);
        break;
      }
      case 6:
      case 7: { // the right answers of a row, in a shuffled order
        // Before the first exercise there are no answers, and terms[k] would run past the end of
        // the list.
        if (!m.started)
          break;
        // Mostly the open row, sometimes another one.
        const int openRow = m.rowTwo ? 2 : m.rowOne ? 1 : 0;
        // The open row comes out 5 times in 6: 3/4 directly, and 1/3 of the remaining 1/4 by
        // chance.
        const int row = pick(4) == 0 ? pick(3) : openRow;
        QStringList terms;
        if (row == 0)
          for (const auto &t : m.right.expansion)
            terms << Q(t);
        else if (row == 1)
          for (const auto &t : m.right.reduction)
            terms << Q(t);
        else
          terms << Q(m.right.final);
        std::shuffle(terms.begin(), terms.end(), rng);
        const QList<QLineEdit *> fields = Row(row);
        // setText() moves no focus, so m.focus keeps its value. Each row has as many terms as
        // fields: 4, 3 or 1.
        for (qsizetype k = 0; k < fields.size(); ++k)
          fields[k]->setText(terms[k]);
        log += QString("R%1 ").arg(row + 1);
        break;
      }
      case 8:
        QTest::mouseClick(fm->Button3, Qt::LeftButton);
        m.focus = fm->Button3;
        QCOMPARE(messages.takeLast(), QString("(a+b)(c+d) = ac + ad + bc + bd"));
        log += "rap ";
        break;
      case 9: {
        const int k = pick(8);
        fm->definitions->actions()[k]->trigger();
        m.strip = true;
        log += QString("d%1 ").arg(k + 1);
        break;
      }
      case 10:
        if (m.strip) {
          QTest::mouseClick(fm->Button5, Qt::LeftButton);
          m.strip = false;
          m.focus = nullptr; // Qt moves the focus off the hidden strip
          log += "ok ";
        }
        break;
      case 11:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        m.focus = nullptr;
        log += "tab ";
        break;
      }
      CheckScreen(m, log);
      // A failed QVERIFY returns only from the function it stands in, so the walk has to ask
      // whether a check inside CheckScreen() failed.
      if (QTest::currentTestFailed()) {
        // The whole event list, to replay it: TORVELLE_WALK_SEED=<seed>.
        std::fprintf(stderr, "%s\n", qPrintable(log));
        return;
      }
    }
    // The walk must have gone through whole exercises, not only row 1.
    qInfo("seed %u: %d events, rows passed %d/%d/%d", seed, events, passes[0], passes[1],
          passes[2]);
    QVERIFY(solvedCount > 0);
  }

  void Start(int level) {
    QTest::mouseClick(level == 1 ? fm->Button1 : fm->Button2, Qt::LeftButton);
  }

private slots:
  // Seeds can be replayed one at a time: TORVELLE_WALK_SEED=17 window_robustness_tests
  void randomWalk_data() {
    QTest::addColumn<unsigned>("seed");
    // A seed given here replaces the whole list. A value that is not a number reads as seed 0.
    const QByteArray one = qgetenv("TORVELLE_WALK_SEED");
    if (!one.isEmpty()) {
      QTest::newRow(one.constData()) << one.toUInt();
      return;
    }
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u})
      QTest::newRow(qPrintable(QString::number(seed))) << seed;
  }

  void randomWalk() {
    QFETCH(unsigned, seed);
    // One test object serves all the seeds. Without this reset, an exercise solved under one seed
    // would satisfy the final check of the next.
    passes[0] = passes[1] = passes[2] = solvedCount = 0;
    Walk(seed, 2000);
  }

  void hostileTextsAreJustWrongAnswers() {
    Open(7);
    const QString hostile[] = {
        QString("3x²").repeated(1 << 18), // far beyond the field's bound
        QString("\x01\x02\t\r\x1b[2J"),   // control characters
        QString::fromUtf8("\u200f3x²"),   // a right-to-left mark before a term
        QString::fromUtf8("😀😀"),          // emoji
        QString::fromUtf8("²"),           // a lone square
        QString::fromUtf8("٣x² χ² 三x"),  // other scripts
        QString(QChar(0xd800)) + "x",     // a lone surrogate
        QString(QChar(0)) + "3x²",        // a NUL
        QString("%s%n%x{}\\"),
    };
    Start(2);
    // A reference, so the FirstLineValidated and SecondLineValidated read below are the window's
    // current ones. No other exercise is started in this test, so right stays valid throughout.
    const Exercise &e = fm->exercise();
    const answers::Answers right = answers::Solve(e);
    const QString ordinal[] = {"première", "deuxième", "troisième", "quatrième"};

    for (const QString &text : hostile) {
      // Row 1: the hostile field is the one reported, and the row stays open.
      for (int k = 0; k < 4; ++k) {
        // All four fields are made right again before one is spoilt, so the message can only
        // concern field k.
        for (int j = 0; j < 4; ++j)
          fm->EditFields[j]->setText(Q(right.expansion[j]));
        fm->EditFields[k]->setText(text);
        QVERIFY(fm->EditFields[k]->text().size() <= 64);
        messages.clear();
        QTest::mouseClick(fm->valid1, Qt::LeftButton);
        // The whole list is compared: one message, naming the spoilt field, and nothing else.
        QCOMPARE(messages, QStringList{"Contenu de la " + ordinal[k] + " fenêtre incorrect"});
        QVERIFY(fm->valid1->isVisible() && fm->Edit5->isHidden());
        QVERIFY(!e.FirstLineValidated);
      }
    }
    // Row 1 has to pass for row 2 and its button to appear.
    for (int j = 0; j < 4; ++j)
      fm->EditFields[j]->setText(Q(right.expansion[j]));
    QTest::mouseClick(fm->valid1, Qt::LeftButton);
    QVERIFY(e.FirstLineValidated);

    // In the order of right.reduction and of the row's fields, so that missing[k] is the message
    // for field k.
    const QString missing[] = {"Terme en x² absent ou mal calculé",
                               "Termes en x absent ou mal calculé",
                               "Terme numérique absent ou mal calculé"};
    for (const QString &text : hostile) {
      for (int k = 0; k < 3; ++k) {
        for (int j = 0; j < 3; ++j)
          fm->EditFields[4 + j]->setText(Q(right.reduction[j]));
        fm->EditFields[4 + k]->setText(text);
        messages.clear();
        QTest::mouseClick(fm->valid2, Qt::LeftButton);
        QCOMPARE(messages, QStringList{missing[k]});
        QVERIFY(fm->valid2->isVisible() && fm->Edit8->isHidden());
        QVERIFY(e.FirstLineValidated && !e.SecondLineValidated);
      }
    }
    for (int j = 0; j < 3; ++j)
      fm->EditFields[4 + j]->setText(Q(right.reduction[j]));
    QTest::mouseClick(fm->valid2, Qt::LeftButton);
    QVERIFY(e.SecondLineValidated);

    // A wrong answer leaves row 3 open, so the texts can follow one another with nothing to
    // restore.
    for (const QString &text : hostile) {
      fm->Edit8->setText(text);
      messages.clear();
      QTest::mouseClick(fm->valid3, Qt::LeftButton);
      QCOMPARE(messages, QStringList{"Erreur. Recommencez"});
      QVERIFY(fm->valid3->isVisible());
    }
    fm->Edit8->setText(Q(right.final));
    QTest::mouseClick(fm->valid3, Qt::LeftButton);
    // The messages of the loop's last failure are still in the list, hence last().
    QCOMPARE(messages.last(), QString("Bravo !"));
  }

  // A megabyte pasted into any field, the definition strip included, is cut to
  // the field's bound and checked as any other answer.
  void megabytePaste() {
    Open(8);
    Start(1);
    QTest::mouseClick(fm->valid1, Qt::LeftButton); // empty fields: row 1 stays
    // 174762 copies of 6 characters, 1048572 in all.
    const QString huge = QString("(-15x)").repeated((1 << 20) / 6);
    QApplication::clipboard()->setText(huge);
    // Opens the strip, so that voca is visible and can take the focus for the paste.
    fm->def1->trigger();
    for (QLineEdit *field : {fm->Edit1, fm->Edit2, fm->Edit3, fm->Edit4, fm->voca}) {
      field->setFocus();
      QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
      QVERIFY2(!field->text().isEmpty(), qPrintable(field->objectName()));
      QVERIFY(field->text().size() <= field->maxLength());
    }
    // Ten whole copies make 60 characters, and «(-15» fills the last four.
    QCOMPARE(fm->Edit1->text().size(), 64);
    messages.clear();
    QTest::mouseClick(fm->valid1, Qt::LeftButton);
    // All four fields hold the same wrong text; the first one is reported.
    QCOMPARE(messages, QStringList{"Contenu de la première fenêtre incorrect"});
  }

  // Runs after each test and each seed, so the window is gone before Open() replaces the generator
  // it draws from.
  void cleanup() { fm.reset(); }
};

QTEST_MAIN(WindowRobustnessTest)
#include "window_robustness_test.moc"
