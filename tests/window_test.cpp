// The real window, driven as a pupil would: clicks, typing, Tab and Return.
#include <QAction>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "Application.h"
#include "Developper.h"
#include "MessageBox.h"
#include "scripted_random.h"
#include "window_fixture.h"

// Drives the real exercise window with simulated clicks and keys, one slot per scenario, and
// compares what the window shows with the expected texts. Each slot starts with an empty script of
// draws, an empty message list and a newly opened window, so no state passes between scenarios. A
// typical scenario queues its draws, presses a level button, fills and validates rows 1 to 3, then
// checks the messages, the visible controls and the focus. Draws must be queued before the button
// that consumes them. Messages pile up until they are taken, so an exact comparison covers
// everything shown since the last take.
class WindowTest : public QObject {
  Q_OBJECT

private:
  // The window keeps using this object through the pointer given in init(), so it is declared
  // before fm: members are destroyed in reverse order and the window goes first.
  ScriptedRandom random;
  std::unique_ptr<Tfm> fm;
  // Filled by the window's message sink while a scenario runs; read it through TakeMessages(),
  // which also empties it.
  QStringList messages;

  // Messages shown since the last call, in order.
  QStringList TakeMessages() { return std::exchange(messages, {}); }

  // Looked up afresh on each call, because Tab and a validated row move the focus. It is null when
  // no widget has the focus.
  QWidget *Focused() const { return QApplication::focusWidget(); }

  // Queues one exercise behind those already scripted. The four numbers are in written order, and
  // each flag tells whether the x-term comes first in its factor: (3, 5, 2, 7, false, true) gives
  // (3+5x)(2x+7), and (-3, 2, 5, -1, true, false) gives (-3x+2)(5-x).
  void Draw(int level, int a, int b, int c, int d, bool firstXFirst, bool secondXFirst) {
    random.Append(DrawScript(level, a, b, c, d, firstXFirst, secondXFirst));
  }

  // Types a row's terms, from the focused field on, with Tab between fields.
  void TypeRow(const QStringList &terms) {
    for (qsizetype k = 0; k < terms.size(); ++k) {
      // No Tab before the first term or after the last: typing begins where the focus already is
      // and ends in the row's last field, where Return can validate the row.
      if (k > 0)
        QTest::keyClick(Focused(), Qt::Key_Tab);
      QTest::keyClicks(Focused(), terms[k]);
    }
  }

  // Sets the texts directly, without keystrokes or focus changes. The loop runs over the fields,
  // so terms needs at least as many entries; fields left out of the list keep their text.
  void Fill(const QList<QLineEdit *> &fields, const QStringList &terms) {
    for (qsizetype k = 0; k < fields.size(); ++k)
      fields[k]->setText(terms[k]);
  }

  // Which controls of rows 2 and 3 show.
  QString RowsShown() const {
    // One digit per control, in the order of the list below: seven for row 2, then three for row
    // 3. "1111111000" is row 2 complete with its button and no row 3; "1111110111" is row 2
    // passed, its button gone, and row 3 open.
    QString shown;
    // The element type is spelled out because the list mixes fields, labels and buttons, which
    // have only a base class in common.
    for (QWidget *w : std::initializer_list<QWidget *>{fm->Edit5, fm->Label3, fm->Edit6, fm->Label7,
                                                       fm->Edit7, fm->Label8, fm->valid2, fm->Edit8,
                                                       fm->Label9, fm->valid3})
      shown += w->isVisible() ? '1' : '0';
    return shown;
  }

private slots:
  void init() {
    // Assigned in place, so leftover draws of the previous scenario disappear while the object
    // keeps its address. The window that used it is already gone, thanks to cleanup().
    random = ScriptedRandom();
    messages.clear();
    fm = OpenWindow(&random, messages);
    // Focused() and the simulated keys depend on a focus widget, which exists only once a window
    // is active.
    QVERIFY(QTest::qWaitForWindowActive(fm.get()));
  }

  // Destroys the window before the next init() resets the script it points to.
  void cleanup() { fm.reset(); }

  void layoutMatchesTheDesign() {
    struct Control {
      QWidget *widget;
      QRect geometry; // an empty size: a label that sizes itself to its text
      QString text;
      bool visible;
    };
    const QString plus = "+", equals = "=";
    // Positions are relative to each control's own parent: Button5 and voca are placed inside
    // Panel1, not inside the window. The rows describe the window before any exercise has started.
    const Control controls[] = {
        {fm->Label1, {40, 208, 0, 0}, "", true},
        {fm->Label2, {72, 260, 0, 0}, "", true},
        {fm->Label3, {216, 320, 0, 0}, equals, false},
        {fm->Label4, {326, 260, 0, 0}, plus, false},
        {fm->Label5, {422, 260, 0, 0}, plus, false},
        {fm->Label6, {518, 260, 0, 0}, plus, false},
        {fm->Label7, {326, 315, 0, 0}, plus, false},
        {fm->Label8, {423, 315, 0, 0}, plus, false},
        {fm->Label9, {216, 368, 0, 0}, equals, false},
        {fm->Label10,
         {40, 456, 0, 0},
         "Attention, si un terme est précédé d'un signe  - dans une des deux premières lignes, "
         "il faut impérativement l'écrire entre parenthèses.",
         true},
        {fm->Button1, {136, 24, 105, 25}, "Consigne niveau 1", true},
        {fm->Button2, {136, 72, 106, 25}, "Consigne niveau 2", true},
        {fm->Button3, {376, 24, 102, 25}, "Rappel", true},
        {fm->Edit1, {248, 256, 73, 31}, "", false},
        {fm->Edit2, {344, 256, 73, 31}, "", false},
        {fm->Edit3, {440, 256, 73, 31}, "", false},
        {fm->Edit4, {536, 256, 73, 31}, "", false},
        {fm->valid1, {656, 256, 65, 25}, "valider", false},
        {fm->Edit5, {248, 312, 73, 31}, "", false},
        {fm->Edit6, {344, 312, 73, 31}, "", false},
        {fm->Edit7, {440, 312, 73, 31}, "", false},
        {fm->valid2, {655, 312, 65, 25}, "valider", false},
        {fm->Edit8, {248, 368, 193, 31}, "", false},
        {fm->valid3, {655, 368, 65, 25}, "valider", false},
        {fm->quitter, {615, 24, 103, 25}, "Quitter", true},
        {fm->Button4, {376, 72, 105, 25}, "Vocabulaire", true},
        {fm->Panel1, {8, 112, 769, 57}, "", false},
        {fm->Button5, {720, 16, 33, 25}, "OK", true},
        {fm->voca, {16, 16, 689, 26}, "", true},
    };
    QList<QWidget *> tabOrder;
    for (const Control &c : controls) {
      const QString name = c.widget->objectName();
      // A 0 × 0 size in the table means that only the top-left corner is fixed; the width of such
      // a label is checked against its text below.
      if (c.geometry.isEmpty())
        QCOMPARE(c.widget->pos(), c.geometry.topLeft());
      else
        QCOMPARE(c.widget->geometry(), c.geometry);
      QString text;
      if (auto *label = qobject_cast<QLabel *>(c.widget)) {
        text = label->text();
        // A label narrower than its size hint would cut off its text.
        QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(name));
      } else if (auto *button = qobject_cast<QPushButton *>(c.widget)) {
        text = button->text();
      } else if (auto *field = qobject_cast<QLineEdit *>(c.widget)) {
        text = field->text();
      }
      QCOMPARE(text, c.text);
      // isHidden() rather than isVisible(): Button5 and voca sit in the hidden Panel1, so they are
      // not visible although they were not hidden themselves, and the table lists them as true.
      QVERIFY2(c.widget->isHidden() != c.visible, qPrintable(name));
      if (c.widget->focusPolicy() & Qt::TabFocus)
        tabOrder << c.widget;
    }
    QCOMPARE(fm->windowTitle(), QString("Torvelle"));
    QCOMPARE(fm->Button1->toolTip(), QString("Torvelle avec uniquement des nombres positifs"));
    QCOMPARE(fm->Button2->toolTip(), QString("Torvelle avec des nombres positifs et négatifs"));
    QVERIFY(fm->Button3->toolTip().isEmpty() && fm->valid1->toolTip().isEmpty());
    QCOMPARE(fm->Button5->parentWidget(), fm->Panel1);
    // value(0) gives an invalid size when the icon has none, so a missing icon fails the
    // comparison instead of reading past the list.
    QCOMPARE(fm->windowIcon().availableSizes().value(0), QSize(32, 32));

    // Tab order: the designer's order, which is not the order of creation.
    const QList<QWidget *> expectedOrder = {
        fm->Button1, fm->Button2, fm->Button3, fm->Edit1,   fm->Edit2,   fm->Edit3,
        fm->Edit4,   fm->valid1,  fm->Edit5,   fm->Edit6,   fm->Edit7,   fm->valid2,
        fm->Edit8,   fm->valid3,  fm->quitter, fm->Button4, fm->Button5, fm->voca};
    // Only the count is compared here, since the table above is not in Tab order. It catches a
    // control that gained or lost its Tab stop; the walk below checks the sequence.
    QCOMPARE(tabOrder.size(), expectedOrder.size());
    QWidget *w = fm->Button1;
    // Follows the focus chain from Button1 and skips widgets that are not in the list, such as
    // niveau3, which sits between Button2 and Button3. The chain is circular, so the search for
    // the next listed widget ends.
    for (QWidget *expected : expectedOrder) {
      while (!expectedOrder.contains(w))
        w = w->nextInFocusChain();
      // Names are compared rather than pointers, so that a failure says which control was out of
      // place.
      QCOMPARE(w->objectName(), expected->objectName());
      w = w->nextInFocusChain();
    }

    // Both arrays go row by row, and this order is part of what is checked: four, three and one
    // fields, then the three signs of row 1, the equals and two pluses of row 2, and the equals of
    // row 3.
    QCOMPARE(fm->EditFields,
             (std::array<QLineEdit *, 8>{fm->Edit1, fm->Edit2, fm->Edit3, fm->Edit4, fm->Edit5,
                                         fm->Edit6, fm->Edit7, fm->Edit8}));
    QCOMPARE(fm->SignLabels,
             (std::array<QLabel *, 7>{fm->Label4, fm->Label5, fm->Label6, fm->Label3, fm->Label7,
                                      fm->Label8, fm->Label9}));
  }

  // What a screen reader announces for the rows.
  void accessibleNames() {
    QCOMPARE(fm->Edit1->accessibleName(), QString("Ligne 1, terme 1"));
    QCOMPARE(fm->Edit4->accessibleName(), QString("Ligne 1, terme 4"));
    QCOMPARE(fm->Edit7->accessibleName(), QString("Ligne 2, terme 3"));
    QCOMPARE(fm->Edit8->accessibleName(), QString("Ligne 3, expression réduite"));
    QCOMPARE(fm->valid2->accessibleName(), QString("Valider la ligne 2"));
    // The description belongs to the row, so a field and its button share it, while rows 1 and 2
    // must differ.
    QCOMPARE(fm->Edit5->accessibleDescription(), fm->valid2->accessibleDescription());
    QVERIFY(!fm->Edit1->accessibleDescription().isEmpty());
    QVERIFY(fm->Edit1->accessibleDescription() != fm->Edit5->accessibleDescription());
  }

  void expressionFontIsAnItalicSerif() {
    for (QWidget *w : std::initializer_list<QWidget *>{fm->Label1, fm->Edit1, fm->Edit8}) {
      // QFontInfo reports the font really used after substitution, not the one requested, so one
      // of the two accepted families has to be installed where the test runs.
      const QFontInfo info(w->font());
      QVERIFY2(info.italic(), qPrintable(info.family()));
      QVERIFY2(info.family() == "Times New Roman" || info.family() == "Liberation Serif",
               qPrintable(info.family()));
      QCOMPARE(info.pointSize(), 16);
    }
    const QFontInfo note(fm->Label10->font());
    QVERIFY2(note.family() == "Comic Sans MS" || note.family() == "Comic Neue",
             qPrintable(note.family()));
    QVERIFY(!note.italic());
    QCOMPARE(QFontInfo(fm->voca->font()).pointSize(), 10);
  }

  // Level 1 with the mouse: (3+5x)(2x+7) = 10x² + 6x + 35x + 21 = 10x²+41x+21.
  void wholeExerciseWithTheMouse() {
    Draw(1, 3, 5, 2, 7, false, true);
    QTest::mouseClick(fm->Button1, Qt::LeftButton);
    QCOMPARE(fm->Label1->text(), QString("Développer et réduire (3+5x)(2x+7)"));
    QCOMPARE(fm->Label2->text(), QString("(3+5x)(2x+7) = "));
    // The expression must end before the first field begins, or the two would overlap.
    QVERIFY(fm->Label2->x() + fm->Label2->width() <= fm->Edit1->x());
    QVERIFY(fm->valid1->isVisible() && fm->Edit4->isVisible() && fm->Label6->isVisible());
    QCOMPARE(RowsShown(), QString("0000000000"));
    QCOMPARE(Focused(), fm->Edit1);

    // Three correct terms and one at fault: 21 is positive and is refused in parentheses. The
    // message names the fourth field and row 2 stays closed.
    Fill({fm->Edit1, fm->Edit2, fm->Edit3, fm->Edit4}, {"10x²", "6x", "35x", "(21)"});
    QTest::mouseClick(fm->valid1, Qt::LeftButton);
    QCOMPARE(TakeMessages(), QStringList{"Contenu de la quatrième fenêtre incorrect"});
    QCOMPARE(RowsShown(), QString("0000000000"));
    QCOMPARE(fm->Edit4->text(), QString("(21)")); // left for the pupil to correct

    fm->Edit4->setText("21");
    QTest::mouseClick(fm->valid1, Qt::LeftButton);
    QCOMPARE(TakeMessages(), QStringList{"Correct. Vous pouvez réduire."});
    QVERIFY(fm->valid1->isHidden());
    QCOMPARE(RowsShown(), QString("1111111000"));
    QCOMPARE(Focused(), fm->Edit5);

    // 5x·2x gives 10x², 3·2x + 5x·7 gives 6x + 35x = 41x, and 3·7 gives 21. «41» without its x is
    // refused.
    Fill({fm->Edit5, fm->Edit6, fm->Edit7}, {"10x²", "41", "21"});
    QTest::mouseClick(fm->valid2, Qt::LeftButton);
    QCOMPARE(TakeMessages(), QStringList{"Termes en x absent ou mal calculé"});
    QCOMPARE(RowsShown(), QString("1111111000"));
    fm->Edit6->setText("41x");
    QTest::mouseClick(fm->valid2, Qt::LeftButton);
    QCOMPARE(TakeMessages(),
             QStringList{"Correct. Ecrivez maintenant l'expression réduite et ordonnée en "
                         "commençant par le terme en x²."});
    QCOMPARE(RowsShown(), QString("1111110111"));
    QCOMPARE(Focused(), fm->Edit8);

    // The right terms with spaces around the signs are refused in row 3; the same expression
    // without spaces passes just below.
    fm->Edit8->setText("10x² + 41x + 21");
    QTest::mouseClick(fm->valid3, Qt::LeftButton);
    QCOMPARE(TakeMessages(), QStringList{"Erreur. Recommencez"});
    fm->Edit8->setText("10x²+41x+21");
    QTest::mouseClick(fm->valid3, Qt::LeftButton);
    QCOMPARE(TakeMessages(), QStringList{"Bravo !"});
    // Rows 2 and 3 stay on show once solved, but both of their buttons are gone.
    QCOMPARE(RowsShown(), QString("1111110110"));
    QCOMPARE(Focused(), fm->Button1); // Space starts the next exercise
    QCOMPARE(fm->Label1->text(), QString("Développer et réduire (3+5x)(2x+7)"));
    // The window has used up the scripted draws, so starting the exercise took no fewer numbers
    // than the script holds.
    QVERIFY(random.Exhausted());
  }

  // Level 2 with the keyboard alone: (-3x+2)(5-x) = 3x²-17x+10.
  void wholeExerciseWithTheKeyboard() {
    Draw(2, -3, 2, 5, -1, true, false);
    fm->Button2->setFocus();
    QTest::keyClick(Focused(), Qt::Key_Space);
    QCOMPARE(fm->Label1->text(), QString("Développer et réduire (-3x+2)(5-x)"));
    QCOMPARE(Focused(), fm->Edit1);

    // -3x·(-x) = 3x², -3x·5 = -15x, 2·(-x) = -2x and 2·5 = 10. The second term is right in value
    // but lacks the parentheses that a negative term needs in this row.
    TypeRow({"3x²", "-15x", "(-2x)", "10"});
    QTest::keyClick(Focused(), Qt::Key_Return);
    QCOMPARE(TakeMessages(), QStringList{"Contenu de la deuxième fenêtre incorrect"});
    QCOMPARE(Focused(), fm->Edit2); // the field at fault, with its hint
    // Selects whatever the field holds, so that the corrected term replaces it instead of being
    // added to it.
    QTest::keyClick(Focused(), Qt::Key_A, Qt::ControlModifier);
    TypeRow({"(-15x)"});
    // The keypad's Enter is a different key code from Return and carries the keypad modifier; both
    // must validate the row.
    QTest::keyClick(Focused(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(TakeMessages(), QStringList{"Correct. Vous pouvez réduire."});
    QCOMPARE(Focused(), fm->Edit5);

    // Return in row 1, whose button is gone, does nothing.
    fm->Edit1->setFocus();
    QTest::keyClick(Focused(), Qt::Key_Return);
    QVERIFY(TakeMessages().isEmpty());
    QVERIFY(fm->exercise().FirstLineValidated);

    fm->Edit5->setFocus();
    // Row 2 accepts its terms in any of the three fields: here the x-term comes first and the x²
    // term last.
    TypeRow({"(-17x)", "10", "3x²"});
    QTest::keyClick(Focused(), Qt::Key_Return);
    QCOMPARE(TakeMessages().size(), 1);
    QCOMPARE(Focused(), fm->Edit8);
    TypeRow({"3x²-17x+10"});
    QTest::keyClick(Focused(), Qt::Key_Return);
    QCOMPARE(TakeMessages(), QStringList{"Bravo !"});
    QVERIFY(fm->valid3->isHidden());
    QCOMPARE(Focused(), fm->Button2);
    // The same rule as for row 1 above: once row 3 is passed and its button hidden, Return in its
    // field gives no second «Bravo !».
    fm->Edit8->setFocus();
    QTest::keyClick(Focused(), Qt::Key_Return);
    QVERIFY(TakeMessages().isEmpty());
  }

  // Return or Enter on a focused level button starts an exercise, as Space
  // does; after «Bravo !» the focus is there, ready for the next one.
  void returnOnALevelButton() {
    // Three draws for three starts, taken in this order. A start too many, by Ctrl+Return for
    // instance, would use up the third draw early and the last label would not match.
    Draw(1, 1, 1, 1, 1, true, true); // (x+1)(x+1)
    Draw(2, 2, 3, 1, -4, true, true);
    Draw(1, 2, 3, 1, 4, true, true);
    fm->Button1->setFocus();
    QTest::keyClick(Focused(), Qt::Key_Return);
    QCOMPARE(fm->Label1->text(), QString("Développer et réduire (x+1)(x+1)"));
    QCOMPARE(Focused(), fm->Edit1);
    TypeRow({"x²", "x", "x", "1"});
    QTest::keyClick(Focused(), Qt::Key_Return);
    TypeRow({"x²", "2x", "1"});
    QTest::keyClick(Focused(), Qt::Key_Return);
    TypeRow({"x²+2x+1"});
    QTest::keyClick(Focused(), Qt::Key_Return);
    // Taking the list also drops the messages of rows 1 and 2, so the check at the end sees only
    // what the level buttons caused.
    QCOMPARE(TakeMessages().last(), QString("Bravo !"));
    QCOMPARE(Focused(), fm->Button1);

    fm->Button2->setFocus();
    QTest::keyClick(Focused(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(fm->exercise().Level, 2);
    QCOMPARE(fm->Label1->text(), QString("Développer et réduire (2x+3)(x-4)"));
    QCOMPARE(Focused(), fm->Edit1);
    fm->Button1->setFocus();
    QTest::keyClick(Focused(), Qt::Key_Return, Qt::ControlModifier); // not the plain key
    QCOMPARE(fm->exercise().Level, 2);
    QTest::keyClick(Focused(), Qt::Key_Return);
    QCOMPARE(fm->Label1->text(), QString("Développer et réduire (2x+3)(x+4)"));
    QVERIFY(random.Exhausted());
    QVERIFY(TakeMessages().isEmpty());
  }

  // The longest products: the row-1 lead stays whole, left of the first field.
  // The third level's button: its place, text and tooltip, right after
  // «Consigne niveau 2» for Tab, and clear of every other control, with the
  // definition strip, the hint and the score showing.
  void levelThreeButton() {
    QCOMPARE(fm->niveau3->geometry(), QRect(256, 72, 106, 25));
    QCOMPARE(fm->niveau3->size().height(), fm->Button2->size().height());
    QCOMPARE(fm->niveau3->text(), QString("Consigne niveau 3"));
    QCOMPARE(fm->niveau3->toolTip(),
             QString("Identités remarquables : (a+b)², (a-b)², (a+b)(a-b)"));
    QCOMPARE(fm->Button2->nextInFocusChain(), fm->niveau3);
    QCOMPARE(fm->niveau3->nextInFocusChain(), fm->Button3);

    random.Append(IdentityScript(0, 3, 2, true));
    QTest::mouseClick(fm->niveau3, Qt::LeftButton);
    // A wrong first term («9x» for «9x²») makes the hint appear, and the def7 action opens the
    // definition strip, so the overlap check runs with the window at its fullest.
    fm->Edit1->setText("9x");
    fm->valid1->click();
    fm->def7->trigger();
    QVERIFY(fm->Panel1->isVisible() && fm->indice->isVisible() && fm->score->isVisible());
    const QRect place = fm->niveau3->geometry();
    // Direct children only: geometry() is relative to the parent, so rectangles can be compared
    // only between siblings of the button.
    for (QWidget *w : fm->surface->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
      if (w != fm->niveau3 && w->isVisible())
        QVERIFY2(!w->geometry().intersects(place), qPrintable(w->objectName()));
    }
    QCOMPARE(TakeMessages(), QStringList({"Contenu de la première fenêtre incorrect"}));
  }

  // Level 3, (3x+2)², then the conjugates (3x+2)(3x-2), whose x-terms cancel:
  // row 2 takes «0» and row 3 the two terms left. After «Bravo !» the focus
  // is on the third level's button; «Rappel» adds the three identities.
  void levelThreeExercises() {
    // A first argument of 0 scripts the square of a sum, and 2, further down, the conjugates; 3
    // and 2 are the coefficients of 3x+2.
    random.Append(IdentityScript(0, 3, 2, true));
    QTest::mouseClick(fm->niveau3, Qt::LeftButton);
    QCOMPARE(fm->Label1->text(), QString("Développer et réduire (3x+2)²"));
    QCOMPARE(fm->Label2->text(), QString("(3x+2)² = "));
    QCOMPARE(Focused(), fm->Edit1);
    TypeRow({"9x²", "6x", "6x", "4"});
    QTest::keyClick(Focused(), Qt::Key_Return);
    TypeRow({"9x²", "12x", "4"});
    QTest::keyClick(Focused(), Qt::Key_Return);
    QTest::keyClicks(Focused(), "9x²+12x+4");
    QTest::keyClick(Focused(), Qt::Key_Return);
    QCOMPARE(TakeMessages(), QStringList({"Correct. Vous pouvez réduire.",
                                          "Correct. Ecrivez maintenant l'expression réduite et "
                                          "ordonnée en commençant par le terme en x².",
                                          "Bravo !"}));
    QCOMPARE(Focused(), fm->niveau3);

    fm->Button3->click();
    QCOMPARE(TakeMessages(), QStringList({"(a+b)(c+d) = ac + ad + bc + bd\n"
                                          "(a+b)² = a² + 2ab + b²\n"
                                          "(a-b)² = a² - 2ab + b²\n"
                                          "(a+b)(a-b) = a² - b²"}));

    random.Append(IdentityScript(2, 3, 2, true));
    QTest::keyClick(fm->niveau3, Qt::Key_Return);
    QCOMPARE(fm->Label1->text(), QString("Développer et réduire (3x+2)(3x-2)"));
    // 3x·3x = 9x², 3x·(-2) = -6x, 2·3x = 6x and 2·(-2) = -4. The x-terms add up to 0, which row 2
    // wants as «0»: «(0x)» is refused.
    TypeRow({"9x²", "(-6x)", "6x", "(-4)"});
    QTest::keyClick(Focused(), Qt::Key_Return);
    TypeRow({"9x²", "(0x)", "(-4)"});
    QTest::keyClick(Focused(), Qt::Key_Return);
    QCOMPARE(TakeMessages(),
             QStringList({"Correct. Vous pouvez réduire.", "Termes en x absent ou mal calculé"}));
    // Only the field at fault is rewritten; the other two keep their terms after the refusal.
    fm->Edit6->setText("0");
    fm->valid2->click();
    fm->Edit8->setText("9x²-4");
    fm->valid3->click();
    QCOMPARE(TakeMessages().last(), QString("Bravo !"));
    // The second exercise counts as solved although its row 2 was refused once. Only the start of
    // the score's text is compared.
    QVERIFY(fm->score->text().startsWith("Réussis : 2 sur 2"));

    // Back at level 1 the reminder is the double distributivity alone.
    Draw(1, 3, 5, 2, 7, false, true);
    // The reminder follows the level of the current exercise, so one at level 1 has to be started
    // before asking for it.
    fm->Button1->click();
    fm->Button3->click();
    QCOMPARE(TakeMessages(), QStringList({"(a+b)(c+d) = ac + ad + bc + bd"}));
  }

  void longestLeadStaysClearOfTheFirstField() {
    // Two-digit coefficients with signs in both factors give the widest expression of these
    // scenarios, too wide for the label's usual place.
    Draw(2, -10, 10, -10, 10, false, false); // (-10+10x)(-10+10x)
    Draw(1, 2, 3, 1, 4, true, true);
    QTest::mouseClick(fm->Button2, Qt::LeftButton);
    QCOMPARE(fm->Label2->text(), QString("(-10+10x)(-10+10x) = "));
    QVERIFY(fm->Label2->geometry().right() < fm->Edit1->x());
    // The label may move left to make room, but not beyond the window's edge.
    QVERIFY(fm->Label2->x() >= 0);
    // Starting a short exercise after the long one shows that the move is undone and not carried
    // over.
    QTest::mouseClick(fm->Button1, Qt::LeftButton);
    QCOMPARE(fm->Label2->pos(), QPoint(72, 260)); // a short one keeps its place
  }

  void newLevelInTheMiddleOfRowTwo() {
    Draw(1, 2, 3, 1, 4, true, true);  // (2x+3)(x+4)
    Draw(2, 2, 3, 1, -4, true, true); // (2x+3)(x-4)
    QTest::mouseClick(fm->Button1, Qt::LeftButton);
    Fill({fm->Edit1, fm->Edit2, fm->Edit3, fm->Edit4}, {"2x²", "8x", "3x", "12"});
    QTest::mouseClick(fm->valid1, Qt::LeftButton);
    QCOMPARE(TakeMessages(), QStringList{"Correct. Vous pouvez réduire."});
    // Row 2 is left half filled, its third field empty and its button not pressed, so the new
    // exercise has texts and visible rows to clear.
    Fill({fm->Edit5, fm->Edit6}, {"2x²", "11x"});

    QTest::mouseClick(fm->Button2, Qt::LeftButton);
    QCOMPARE(fm->exercise().Level, 2);
    QCOMPARE(fm->Label2->text(), QString("(2x+3)(x-4) = "));
    for (QLineEdit *field : fm->EditFields)
      QVERIFY(field->text().isEmpty());
    QCOMPARE(RowsShown(), QString("0000000000"));
    QVERIFY(fm->valid1->isVisible() && fm->Label4->isVisible());
    QCOMPARE(Focused(), fm->Edit1);
    QVERIFY(TakeMessages().isEmpty());
  }

  // A row button left by a solved exercise must not check the next one.
  void newExerciseHidesTheLaterRowButtons() {
    Draw(1, 1, 1, 1, 1, true, true);
    Draw(1, 2, 3, 1, 4, true, true);
    QTest::mouseClick(fm->Button1, Qt::LeftButton);
    Fill({fm->Edit1, fm->Edit2, fm->Edit3, fm->Edit4}, {"x²", "x", "x", "1"});
    QTest::mouseClick(fm->valid1, Qt::LeftButton);
    Fill({fm->Edit5, fm->Edit6, fm->Edit7}, {"x²", "2x", "1"});
    QTest::mouseClick(fm->valid2, Qt::LeftButton);
    // Makes sure that row 3's button really was showing; otherwise finding it hidden afterwards
    // would prove nothing.
    QVERIFY(fm->valid3->isVisible());
    TakeMessages();

    QTest::mouseClick(fm->Button1, Qt::LeftButton);
    QVERIFY(fm->valid2->isHidden() && fm->valid3->isHidden());
    fm->Edit8->setFocus();
    // The key goes to Edit8 itself and not to Focused(), because a field hidden by the new
    // exercise does not take the focus.
    QTest::keyClick(fm->Edit8, Qt::Key_Return);
    QVERIFY(TakeMessages().isEmpty());
  }

  void reminderChangesNothing() {
    Draw(2, -3, 2, 5, -1, true, false);
    QTest::mouseClick(fm->Button2, Qt::LeftButton);
    fm->Edit1->setText("3x²");
    // Asked twice, so that the second request is shown to give the same text as the first.
    for (int k = 0; k < 2; ++k) {
      QTest::mouseClick(fm->Button3, Qt::LeftButton);
      QCOMPARE(TakeMessages(), QStringList{"(a+b)(c+d) = ac + ad + bc + bd"});
    }
    QCOMPARE(fm->Edit1->text(), QString("3x²"));
    QCOMPARE(fm->Label1->text(), QString("Développer et réduire (-3x+2)(5-x)"));
    QVERIFY(fm->valid1->isVisible());
    QCOMPARE(RowsShown(), QString("0000000000"));
  }

  void vocabularyStrip() {
    fm->move(0, 0); // the menu fits on the small offscreen screen
    QTest::mouseClick(fm->Button4, Qt::LeftButton);
    QVERIFY(fm->definitions->isVisible());
    // The menu opens level with the top of its button and to the right of it: Button4 spans x from
    // 376 to 481, and the menu starts at 504.
    QCOMPARE(fm->definitions->pos(), fm->mapToGlobal(QPoint(504, 72)));
    QStringList captions;
    for (QAction *item : fm->definitions->actions())
      captions << item->text();
    QCOMPARE(captions, (QStringList{"Développer", "Réduire", "Ordonner", "Somme", "Produit",
                                    "Terme", "Degré", "Variable"}));

    // A real click on the entry's rectangle covers the whole path from menu to strip; the later
    // definitions use trigger(), which skips the menu.
    QTest::mouseClick(fm->definitions, Qt::LeftButton, {},
                      fm->definitions->actionGeometry(fm->def7).center());
    QVERIFY(!fm->definitions->isVisible());
    QVERIFY(fm->Panel1->isVisible());
    QCOMPARE(fm->voca->text(),
             QString("Le degré d'un terme est la puissance de sa variable (par exemple, 5x² est "
                     "de degré 2 et -11x est de degré 1)"));

    fm->def1->trigger();
    QCOMPARE(fm->voca->text(), QString("Développer, c'est transformer un produit en somme"));
    QTest::mouseClick(fm->Button5, Qt::LeftButton);
    QVERIFY(fm->Panel1->isHidden());

    // The strip was closed with OK just above, so choosing another definition must open it again
    // as well as change its text.
    fm->def8->trigger();
    QVERIFY(fm->Panel1->isVisible());
    QCOMPARE(fm->voca->text(), QString("Une variable est une lettre qui remplace un nombre"));
    Draw(1, 2, 3, 1, 4, true, true);
    QTest::mouseClick(fm->Button1, Qt::LeftButton);
    QVERIFY(fm->Panel1->isVisible()); // a new exercise leaves the strip open
    QVERIFY(TakeMessages().isEmpty());
  }

  void quitClosesTheWindow() {
    QTest::mouseClick(fm->quitter, Qt::LeftButton);
    QVERIFY(!fm->isVisible());
  }

  // The real message box, once: caption, text, no icon, a single "OK".
  void messageBoxIsPlainAndModal() {
    // Replaces the recording sink, so this text opens a real box and does not reach messages.
    fm->setMessageSink([this](const QString &text) { ShowMessageBox(fm.get(), text); });
    bool seen = false;
    // Set before the click, because the click does not return while the box is open: the timer
    // fires inside the box's own event loop.
    QTimer::singleShot(0, this, [&] {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      QVERIFY(box);
      // A failed check inside the lambda leaves only the lambda, so this flag tells the outer
      // function that the box was really found.
      seen = true;
      QCOMPARE(box->windowTitle(), QString("Torvelle"));
      QCOMPARE(box->text(), QString("(a+b)(c+d) = ac + ad + bc + bd"));
      QCOMPARE(box->icon(), QMessageBox::NoIcon);
      QCOMPARE(box->buttons().size(), 1);
      QCOMPARE(box->standardButtons(), QMessageBox::Ok);
      // Closes the box through its default button, which lets the click below return.
      QTest::keyClick(box, Qt::Key_Return);
    });
    QTest::mouseClick(fm->Button3, Qt::LeftButton);
    QVERIFY(seen);
    QVERIFY(!QApplication::activeModalWidget());
  }

  void frenchTranslationsAreLoaded() {
    QVERIFY(LoadFrenchTranslations());
    // The mnemonic mark is removed because a translation may put it before another letter. The
    // text is one of Qt's own, so this shows that Qt's catalogue is in use and not only that a
    // load call succeeded.
    const QString copy = QCoreApplication::translate("QLineEdit", "&Copy").remove('&');
    QCOMPARE(copy, QString("Copier"));
  }
};

// Supplies main() with a QApplication and runs the private slots. The .moc include after it is
// needed because a class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(WindowTest)
#include "window_test.moc"
