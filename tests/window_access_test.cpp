// The window for every pupil: what a screen reader announces, «x²» without a
// "²" key, and the whole layout zoomed, on the real Tfm.
#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

#include "Developper.h"
#include "MessageBox.h"
#include "TimesSign.h"
#include "TorvelleIcon.h"
#include "Zoom.h"
#include "checks.h"
#include "diagnosis.h"
#include "drawn.h"
#include "score.h"
#include "scripted_random.h"
#include "window_fixture.h"

class WindowAccessTest : public QObject {
  Q_OBJECT

private:
  ScriptedRandom random;
  std::unique_ptr<Tfm> fm;
  QStringList messages;

  QWidget *Focused() const { return QApplication::focusWidget(); }

  // Types any text, one key event a character, as a keyboard or an input
  // method sends it (QTest::keyClicks takes Latin-1 only).
  static void Type(QWidget *widget, const QString &text) {
    for (QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(widget, &press);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(widget, &release);
    }
  }

  // The worked exercise (-3x+2)(5-x), drawn at level 2.
  void StartWorkedExercise() {
    random.Append(DrawScript(2, -3, 2, 5, -1, true, false));
    QTest::mouseClick(fm->Button2, Qt::LeftButton);
  }

  void PassRow(QPushButton *valid, const QList<QLineEdit *> &fields, const QStringList &terms) {
    for (qsizetype k = 0; k < fields.size(); ++k)
      fields[k]->setText(terms[k]);
    QTest::mouseClick(valid, Qt::LeftButton);
  }

  // Every control on the surface, the strip's two included.
  QList<QWidget *> Controls() const {
    QList<QWidget *> controls;
    for (QWidget *w : fm->surface->findChildren<QWidget *>()) {
      if (qobject_cast<QLabel *>(w) || qobject_cast<QPushButton *>(w) ||
          qobject_cast<QLineEdit *>(w) || qobject_cast<QFrame *>(w))
        controls << w;
    }
    return controls;
  }

  // The text a label shows, read from its rich text when it has some, the
  // narrow spaces that only set signs apart left out.
  static QString ShownText(const QLabel *label) {
    if (label->textFormat() != Qt::RichText)
      return label->text();
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText().remove(QChar(0x202F));
  }

  // Each visible control's accessible name contains the text it shows.
  void CheckNamesAgainstTexts(const char *state) {
    for (QWidget *w : Controls()) {
      if (!w->isVisible())
        continue;
      QString shown;
      if (auto *label = qobject_cast<QLabel *>(w))
        shown = ShownText(label);
      else if (auto *button = qobject_cast<QPushButton *>(w))
        shown = button->text().remove('&');
      QAccessibleInterface *face = QAccessible::queryAccessibleInterface(w);
      QVERIFY(face);
      const QString name = face->text(QAccessible::Name);
      const QString what =
          QString("%1 in state %2: name «%3», shows «%4»").arg(w->objectName(), state, name, shown);
      QVERIFY2(name.contains(shown, Qt::CaseInsensitive), qPrintable(what));
      if (qobject_cast<QLineEdit *>(w) || qobject_cast<QPushButton *>(w))
        QVERIFY2(!name.isEmpty(), qPrintable(what));
    }
  }

private slots:
  void init() {
    random = ScriptedRandom();
    messages.clear();
    fm = OpenWindow(&random, messages);
    QVERIFY(QTest::qWaitForWindowActive(fm.get()));
  }

  void cleanup() { fm.reset(); }

  // Who is working: beside the score line, clear of the longest score line
  // and of the longest instructions of levels 2 and 3 at every zoom step,
  // zoomed with the layout, and last for Tab, after the bilan.
  void pupilFieldBesideTheScore() {
    QCOMPARE(fm->eleve->objectName(), QString("eleve"));
    QCOMPARE(fm->changerEleve->objectName(), QString("changerEleve"));
    QCOMPARE(fm->eleveLabel->text(), QString("Élève :"));
    QCOMPARE(fm->eleveLabel->buddy(), fm->eleve);
    QCOMPARE(fm->changerEleve->text(), QString("Changer d'élève"));
    QCOMPARE(fm->eleve->maxLength(), 60);
    const QList<QWidget *> pupil = {fm->eleveLabel, fm->eleve, fm->changerEleve};
    for (QWidget *w : pupil) {
      QVERIFY2(w->isVisible() && w->x() >= 470 && w->y() >= 176 && w->geometry().bottom() <= 204,
               qPrintable(w->objectName()));
    }
    const auto nextTab = [](QWidget *w) {
      do
        w = w->nextInFocusChain();
      while (!(w->focusPolicy() & Qt::TabFocus));
      return w;
    };
    QCOMPARE(nextTab(fm->bilan), fm->eleve);
    QCOMPARE(nextTab(fm->eleve), fm->changerEleve);
    QCOMPARE(nextTab(fm->changerEleve), fm->seance);

    const struct {
      const char *name;
      std::vector<int> script;
      QPushButton *level;
    } longest[] = {
        {"level 2", DrawScript(2, -9, -9, -9, -9, false, false), fm->Button2},
        {"level 3", IdentityScript(1, 10, 10, false), fm->niveau3},
    };
    Score big;
    big.Started = big.Solved = big.FirstTry = big.WithCorrection = 999;
    const QString scoreLine = QString::fromStdString(ScoreText(big));
    QHash<QWidget *, QRect> designed;
    for (QWidget *w : pupil)
      designed[w] = w->geometry();
    for (const auto &c : longest) {
      random.Append(c.script);
      QTest::mouseClick(c.level, Qt::LeftButton);
      for (const int percent : kZoomSteps) {
        fm->setZoomPercent(percent);
        fm->score->setText(scoreLine);
        fm->score->adjustSize();
        const qreal z = percent / 100.0;
        for (QWidget *w : pupil) {
          const QString what =
              QString("%1 at %2 %, %3").arg(w->objectName()).arg(percent).arg(c.name);
          QVERIFY2(qAbs(w->x() - designed[w].x() * z) <= 1 &&
                       qAbs(w->y() - designed[w].y() * z) <= 1,
                   qPrintable(what));
          for (QWidget *other :
               {static_cast<QWidget *>(fm->score), static_cast<QWidget *>(fm->Label1)})
            QVERIFY2(!w->geometry().intersects(other->geometry()),
                     qPrintable(what + " overlaps " + other->objectName()));
          if (auto *button = qobject_cast<QPushButton *>(w))
            QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) + 4 <= button->width(),
                     qPrintable(what));
          if (auto *label = qobject_cast<QLabel *>(w))
            QVERIFY2(label->geometry().right() < fm->eleve->x(), qPrintable(what));
          QVERIFY2(QRect(QPoint(), fm->surface->size()).contains(w->geometry()), qPrintable(what));
        }
      }
      fm->setZoomPercent(100);
    }
  }

  void accessibleNamesContainTheVisibleTexts() {
    CheckNamesAgainstTexts("start");
    StartWorkedExercise();
    CheckNamesAgainstTexts("row 1");
    QCOMPARE(QAccessible::queryAccessibleInterface(fm->Label1)->text(QAccessible::Name),
             QString("Développer et réduire (-3x+2)(5-x)"));
    PassRow(fm->valid1, {fm->Edit1, fm->Edit2, fm->Edit3, fm->Edit4},
            {"3x²", "(-15x)", "(-2x)", "10"});
    CheckNamesAgainstTexts("row 2");
    PassRow(fm->valid2, {fm->Edit5, fm->Edit6, fm->Edit7}, {"3x²", "(-17x)", "10"});
    CheckNamesAgainstTexts("row 3");
    PassRow(fm->valid3, {fm->Edit8}, {"3x2-17x+10"});
    QVERIFY(fm->indice->isVisible());
    CheckNamesAgainstTexts("hint");
    fm->def7->trigger();
    CheckNamesAgainstTexts("strip");
    QCOMPARE(QAccessible::queryAccessibleInterface(fm->Button5)->text(QAccessible::Name),
             QString("OK"));
    QCOMPARE(fm->Button5->accessibleDescription(), QString("Fermer la définition"));

    // The instruction's name follows a new exercise.
    random.Append(DrawScript(1, 2, 3, 1, 4, true, true));
    QTest::mouseClick(fm->Button1, Qt::LeftButton);
    QCOMPARE(QAccessible::queryAccessibleInterface(fm->Label1)->text(QAccessible::Name),
             QString("Développer et réduire (2x+3)(x+4)"));
    QCOMPARE(QAccessible::queryAccessibleInterface(fm->Label2)->text(QAccessible::Name),
             QString("(2x+3)(x+4) = "));
  }

  void caretTwoBecomesSquare_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("caret two") << "3x^2"
                               << "3x²";
    QTest::newRow("in the middle") << "(-x^2)"
                                   << "(-x²)";
    QTest::newRow("twice") << "x^2+x^2"
                           << "x²+x²";
    QTest::newRow("typographic minus") << "(−15x)"
                                       << "(-15x)";
    QTest::newRow("en dash") << "(–2x)"
                             << "(-2x)";
    QTest::newRow("digit two stays") << "3x2"
                                     << "3x2";
    QTest::newRow("capital stays") << "3X²"
                                   << "3X²";
    QTest::newRow("spaces stay") << "3 x ^ 2"
                                 << "3 x ^ 2";
    QTest::newRow("caret alone stays") << "3x^"
                                       << "3x^";
    QTest::newRow("caret three stays") << "x^3"
                                       << "x^3";
  }

  void caretTwoBecomesSquare() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    StartWorkedExercise();
    for (QLineEdit *field : {fm->Edit1, fm->Edit4}) {
      field->setFocus();
      Type(field, typed);
      QCOMPARE(field->text(), shown);
      QCOMPARE(field->cursorPosition(), shown.size());
      QCOMPARE(field->toolTip(), QString("Pour écrire x², tapez x^2 (ou la touche ²)"));
    }
  }

  // A paste, a dead "^" key that sends "^" with the next key, and Undo.
  void squareFromPasteDeadKeyAndUndo() {
    StartWorkedExercise();
    QApplication::clipboard()->setText("3x^2");
    fm->Edit1->setFocus();
    QTest::keyClick(fm->Edit1, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(fm->Edit1->text(), QString("3x²"));

    fm->Edit2->setFocus();
    QTest::keyClicks(fm->Edit2, "(-15x)");
    QCOMPARE(fm->Edit2->text(), QString("(-15x)"));
    fm->Edit3->setFocus();
    QTest::keyClicks(fm->Edit3, "5x");
    QKeyEvent dead(QEvent::KeyPress, Qt::Key_2, Qt::NoModifier, "^2");
    QApplication::sendEvent(fm->Edit3, &dead);
    QCOMPARE(fm->Edit3->text(), QString("5x²"));

    // Undo never leaves the "^2" that was replaced.
    QTest::keyClick(fm->Edit1, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY2(!fm->Edit1->text().contains("^2"), qPrintable(fm->Edit1->text()));
    fm->Edit4->setFocus();
    QTest::keyClicks(fm->Edit4, "x^2");
    QTest::keyClick(fm->Edit4, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY2(!fm->Edit4->text().contains("^2"), qPrintable(fm->Edit4->text()));
    QVERIFY2(fm->Edit4->text() != "x²", "Undo took nothing back");
    QTest::keyClick(fm->Edit4, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(fm->Edit4->text(), QString("x²"));

    // The bound still holds.
    fm->Edit1->setText(QString(64, 'x'));
    fm->Edit1->setFocus();
    fm->Edit1->end(false);
    QTest::keyClicks(fm->Edit1, "^2");
    QCOMPARE(fm->Edit1->text().size(), 64);
  }

  // Ctrl+Z after a replacement gives back the text before the key that made
  // it, and no more; Ctrl+Shift+Z brings the replacement back. Typed at once,
  // and key by key with the events processed in between.
  void undoTakesBackTheReplacementAlone_data() {
    QTest::addColumn<bool>("slowly");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("undone"); // the text after each Ctrl+Z, in turn
    for (bool slowly : {false, true}) {
      auto row = [&](const char *name) -> QTestData & {
        return QTest::newRow(qPrintable(QString("%1, %2").arg(name, slowly ? "slowly" : "fast")))
               << slowly;
      };
      row("caret two") << "3x^2" << QStringList{"3x^"};
      row("typed on after") << "3x^2+1" << QStringList{"3x²", "3x^"};
      row("in parentheses") << "(-15x^2)" << QStringList{"(-15x²", "(-15x^"};
      row("twice") << "x^2+x^2" << QStringList{"x²+x^", "x²", "x^"};
      row("typographic minus") << "(−15x)" << QStringList{"(-", "("};
    }
  }

  void undoTakesBackTheReplacementAlone() {
    QFETCH(bool, slowly);
    QFETCH(QString, typed);
    QFETCH(QStringList, undone);
    StartWorkedExercise();
    QLineEdit *field = fm->Edit2;
    field->setFocus();
    if (slowly) {
      for (QChar c : typed) {
        Type(field, c);
        QTest::qWait(20);
      }
    } else if (typed.toLatin1() == typed.toUtf8()) {
      QTest::keyClicks(field, typed);
    } else {
      Type(field, typed);
    }
    const QString shown = field->text();
    QVERIFY2(!shown.contains("^2") && !shown.contains(QChar(0x2212)), qPrintable(shown));

    QStringList texts{shown};
    for (const QString &expected : undone) {
      QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
      if (slowly)
        QTest::qWait(20);
      QCOMPARE(field->text(), expected);
      QCOMPARE(field->cursorPosition(), expected.size());
      texts.prepend(expected);
    }
    for (qsizetype k = 1; k < texts.size(); ++k) {
      QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
      QCOMPARE(field->text(), texts[k]);
    }
    // Typing goes on from the text given back, and is replaced again.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClicks(field, "^2");
    QVERIFY2(!field->text().contains("^2"), qPrintable(field->text()));
  }

  // The key that completes «^2» in the middle of a term, and the field's menu.
  void undoInTheMiddleAndFromTheMenu() {
    StartWorkedExercise();
    QLineEdit *field = fm->Edit1;
    field->setFocus();
    QTest::keyClicks(field, "3x2");
    QTest::keyClick(field, Qt::Key_Left);
    QTest::keyClicks(field, "^");
    QCOMPARE(field->text(), QString("3x²"));
    QCOMPARE(field->cursorPosition(), 2);
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(field->text(), QString("3x2"));
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(field->text(), QString("3x²"));

    // The context menu's Undo and Redo, its first two entries, go the same way.
    field->clear();
    QTest::keyClicks(field, "5x^2");
    auto fromMenu = [&](int entry) {
      QTimer::singleShot(0, this, [entry] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QAction *action = menu->actions().value(entry);
        QVERIFY(action && action->isEnabled());
        action->trigger();
        menu->close();
      });
      QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                              field->mapToGlobal(QPoint(5, 5)));
      QApplication::sendEvent(field, &event);
    };
    fromMenu(0);
    QCOMPARE(field->text(), QString("5x^"));
    fromMenu(1);
    QCOMPARE(field->text(), QString("5x²"));
  }

  // The sign «×» is drawn bold in a sans-serif face of its own, apart from
  // the letter x, in the hint and in the correction's box; what a screen
  // reader reads, and what the pupil copies, stays the plain text.
  void timesSignStandsApart() {
    const QString plain = "Indice : (-3x) × (-x) : x × x = x², et non x.";
    StartWorkedExercise();
    PassRow(fm->valid1, {fm->Edit1, fm->Edit2, fm->Edit3, fm->Edit4},
            {"3x", "(-15x)", "(-2x)", "10"});
    QVERIFY(fm->indice->isVisible());
    QCOMPARE(fm->indice->textFormat(), Qt::RichText);
    QCOMPARE(ShownText(fm->indice), plain);
    QCOMPARE(QAccessible::queryAccessibleInterface(fm->indice)->text(QAccessible::Name), plain);
    CheckNamesAgainstTexts("sign");
    // Each sign, and nothing else, in its own bold face.
    QTextDocument drawn;
    drawn.setDefaultFont(fm->indice->font());
    drawn.setHtml(fm->indice->text());
    int signs = 0;
    for (QTextBlock block = drawn.begin(); block.isValid(); block = block.next())
      for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QFont font = fragment.charFormat().font();
        const bool sign = fragment.text() == "×";
        signs += sign;
        QVERIFY2(sign == font.bold() &&
                     sign != (QFontInfo(font).family() == QFontInfo(fm->indice->font()).family()),
                 qPrintable(fragment.text()));
      }
    QCOMPARE(signs, 2);

    // A hint with no sign stays plain text.
    PassRow(fm->valid1, {fm->Edit1, fm->Edit2, fm->Edit3, fm->Edit4},
            {"3x²", "-15x", "(-2x)", "10"});
    QCOMPARE(fm->indice->textFormat(), Qt::PlainText);
    QCOMPARE(fm->indice->text(),
             QString("Indice : La valeur est juste : un terme négatif s'écrit entre parenthèses, "
                     "(-15x)."));

    // The correction's real box: its lines and their leading spaces kept, its
    // text read aloud as the plain text, and none of it cut.
    QString correction;
    fm->setMessageSink([&](const QString &text) {
      correction = text;
      QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        auto *label = box->findChild<QLabel *>("qt_msgbox_label");
        QVERIFY(label);
        QCOMPARE(label->textFormat(), Qt::RichText);
        // Shown as plain text the no-break spaces read as spaces; the
        // document keeps every one of them, so that no equation breaks.
        QCOMPARE(ShownText(label), QString(correction).replace(QChar(0x00A0), QLatin1Char(' ')));
        QTextDocument shown;
        shown.setHtml(label->text());
        QVERIFY(correction.count(QChar(0x00A0)) >= 10);
        QCOMPARE(shown.toRawText().count(QChar(0x00A0)), correction.count(QChar(0x00A0)));
        QCOMPARE(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name), correction);
        QCOMPARE(box->accessibleDescription(), correction);
        QVERIFY(label->heightForWidth(label->width()) <= label->height());
        QTest::keyClick(box, Qt::Key_Return);
      });
      ShowMessageBox(fm.get(), text);
    });
    QTest::mouseClick(fm->correction, Qt::LeftButton);
    QVERIFY(correction.contains("(-3x)×5") && correction.contains("\n          (-15x) + "));
    QVERIFY(!QApplication::activeModalWidget());
  }

  void zoomScalesEveryPlaceAndFont_data() {
    QTest::addColumn<int>("percent");
    for (int step : kZoomSteps)
      QTest::newRow(qPrintable(QString("%1 %").arg(step))) << step;
  }

  void zoomScalesEveryPlaceAndFont() {
    QFETCH(int, percent);
    StartWorkedExercise();
    PassRow(fm->valid1, {fm->Edit1, fm->Edit2, fm->Edit3, fm->Edit4},
            {"3x²", "(-15x)", "(-2x)", "10"});
    PassRow(fm->valid2, {fm->Edit5, fm->Edit6, fm->Edit7}, {"3x²", "(-17x)", "10"});
    PassRow(fm->valid3, {fm->Edit8}, {"3x² - 17x + 10"}); // a hint shows
    QVERIFY(fm->indice->isVisible() && fm->score->isVisible());
    fm->valid3->show(); // every row's control at once
    fm->valid1->show();
    fm->valid2->show();
    fm->def1->trigger();

    // Designed rectangles and point sizes, read at 100 %.
    QHash<QWidget *, QRect> designed;
    QHash<QWidget *, qreal> points;
    for (QWidget *w : Controls()) {
      designed[w] = w->geometry();
      points[w] = w->font().pointSizeF();
    }
    fm->setZoomPercent(percent);
    QCOMPARE(fm->zoomPercent(), percent);
    const qreal z = percent / 100.0;
    for (QWidget *w : Controls()) {
      const QRect want = designed[w];
      const QRect got = w->geometry();
      const QString what = QString("%1: %2,%3 %4x%5")
                               .arg(w->objectName())
                               .arg(got.x())
                               .arg(got.y())
                               .arg(got.width())
                               .arg(got.height());
      QVERIFY2(qAbs(got.x() - want.x() * z) <= 1 && qAbs(got.y() - want.y() * z) <= 1,
               qPrintable(what));
      if (!qobject_cast<QLabel *>(w)) // labels size themselves to their scaled text
        QVERIFY2(qAbs(got.width() - want.width() * z) <= 1 &&
                     qAbs(got.height() - want.height() * z) <= 1,
                 qPrintable(what));
      QVERIFY2(qAbs(w->font().pointSizeF() - points[w] * z) < 0.6, qPrintable(what));
      // No text is clipped: labels are as wide as their text, buttons fit theirs.
      if (auto *label = qobject_cast<QLabel *>(w))
        QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(what));
      if (auto *button = qobject_cast<QPushButton *>(w))
        QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) + 4 <= button->width(),
                 qPrintable(what));
      if (auto *field = qobject_cast<QLineEdit *>(w))
        QVERIFY2(field->fontMetrics().height() <= field->height(), qPrintable(what));
    }
    // No two visible controls on the surface overlap (the strip holds its own two).
    const QList<QWidget *> controls = Controls();
    for (QWidget *a : controls)
      for (QWidget *b : controls) {
        if (a >= b || !a->isVisible() || !b->isVisible() || a->parentWidget() != b->parentWidget())
          continue;
        QVERIFY2(!a->geometry().intersects(b->geometry()),
                 qPrintable(a->objectName() + " overlaps " + b->objectName()));
      }
    QCOMPARE(fm->surface->size(), QSize(qRound(790 * z), qRound(490 * z)));

    // The menu opens at the zoomed point of the surface.
    fm->move(0, 0);
    QTest::mouseClick(fm->Button4, Qt::LeftButton);
    // (where the small offscreen screen has room for it)
    const QPoint point = fm->surface->mapToGlobal(QPoint(qRound(504 * z), qRound(72 * z)));
    const QRect screen = fm->screen()->availableGeometry();
    QCOMPARE(fm->definitions->pos(),
             QPoint(qMin(point.x(), screen.right() + 1 - fm->definitions->width()),
                    qMin(point.y(), screen.bottom() + 1 - fm->definitions->height())));
    fm->definitions->hide();
  }

  // The zoom kept for the next run: each step comes back; nothing kept, or
  // anything but a step (an edited or damaged file), opens at 100 %.
  void zoomIsRemembered_data() {
    QTest::addColumn<QVariant>("kept"); // invalid: nothing kept
    QTest::addColumn<int>("opens");
    for (int step : kZoomSteps)
      QTest::addRow("%d %%", step) << QVariant(step) << step;
    QTest::newRow("nothing kept") << QVariant() << 100;
    QTest::newRow("not a step") << QVariant(110) << 100;
    QTest::newRow("beyond the steps") << QVariant(400) << 100;
    QTest::newRow("negative") << QVariant(-150) << 100;
    QTest::newRow("not a number") << QVariant(QStringLiteral("grand")) << 100;
  }

  void zoomIsRemembered() {
    QFETCH(QVariant, kept);
    QFETCH(int, opens);
    QTemporaryDir config;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
    if (kept.toInt() != 0 && kept.typeId() == QMetaType::Int) {
      RememberZoom(kept.toInt());
    } else if (kept.isValid()) {
      QSettings settings{QStringLiteral("torvelle"), QStringLiteral("torvelle")};
      settings.setValue(QStringLiteral("window/zoom"), kept);
    }
    QCOMPARE(RememberedZoom(), opens);
    QVERIFY(QFile::exists(config.filePath(QStringLiteral("torvelle/torvelle.conf"))) ||
            !kept.isValid());
  }

  // The keys a user's keyboard sends, and Ctrl with the wheel.
  void zoomKeysAndWheel() {
    struct Step {
      Qt::Key key;
      Qt::KeyboardModifiers modifiers;
      int expected;
    };
    const Step steps[] = {
        {Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, 125}, // "+" made with Shift
        {Qt::Key_Equal, Qt::ControlModifier, 150},
        {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, 175},
        {Qt::Key_Plus, Qt::ControlModifier, 200},
        {Qt::Key_Minus, Qt::ControlModifier, 175},
        {Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier, 150},
        {Qt::Key_0, Qt::ControlModifier, 100},
        {Qt::Key_Minus, Qt::ControlModifier, 100}, // clamped
    };
    StartWorkedExercise();
    QCOMPARE(fm->zoomPercent(), 100);
    for (const Step &step : steps) {
      QTest::keyClick(Focused(), step.key, step.modifiers);
      QCOMPARE(fm->zoomPercent(), step.expected);
    }
    QVERIFY(fm->Edit1->text().isEmpty()); // the keys typed nothing
    for (int k = 0; k < 10; ++k)
      QTest::keyClick(Focused(), Qt::Key_Equal, Qt::ControlModifier);
    QCOMPARE(fm->zoomPercent(), 300);

    auto wheel = [this](int delta, Qt::KeyboardModifiers modifiers) {
      QWidget *viewport = fm->scroller->viewport();
      const QPointF at(20, 20);
      QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                        modifiers, Qt::NoScrollPhase, false);
      QApplication::sendEvent(viewport, &event);
    };
    wheel(-120, Qt::ControlModifier);
    QCOMPARE(fm->zoomPercent(), 250);
    wheel(60, Qt::ControlModifier);
    wheel(60, Qt::ControlModifier);
    QCOMPARE(fm->zoomPercent(), 300);
    wheel(-120, Qt::NoModifier); // scrolls, does not zoom
    QCOMPARE(fm->zoomPercent(), 300);
  }

  // At every zoom step, in windows maximised on a 1366 × 768 and a 1920 × 1080
  // screen (less a title bar): the whole surface can be scrolled to, nothing
  // stands beyond its right edge, and wherever the focus goes (a new exercise,
  // a hint, Tab, a new row, another zoom step) the focused control shows.
  void focusedControlStaysInView_data() {
    QTest::addColumn<QSize>("window");
    QTest::addColumn<int>("percent");
    for (QSize window : {QSize(1366, 738), QSize(1920, 1050)})
      for (int step : kZoomSteps)
        QTest::newRow(
            qPrintable(QString("%1x%2 at %3 %").arg(window.width()).arg(window.height()).arg(step)))
            << window << step;
  }

  void focusedControlStaysInView() {
    QFETCH(QSize, window);
    QFETCH(int, percent);
    fm->resize(window);
    fm->setZoomPercent(percent);
    QTRY_COMPARE(fm->scroller->size(), window);
    QCoreApplication::processEvents(); // the scroll bars show or hide
    QWidget *viewport = fm->scroller->viewport();
    auto where = [&](QWidget *w) {
      return QString("%1 at %2,%3 in a view of %4x%5 scrolled to %6,%7")
          .arg(w->objectName())
          .arg(w->mapTo(fm->surface, QPoint()).x())
          .arg(w->mapTo(fm->surface, QPoint()).y())
          .arg(viewport->width())
          .arg(viewport->height())
          .arg(fm->scroller->horizontalScrollBar()->value())
          .arg(fm->scroller->verticalScrollBar()->value());
    };
    auto inView = [&](QWidget *w) {
      return viewport->rect().contains(QRect(w->mapTo(viewport, QPoint()), w->size()));
    };
    auto checkFocus = [&](QWidget *expected, const char *after) {
      QWidget *focus = Focused();
      QVERIFY2(focus, after);
      if (expected)
        QCOMPARE(focus, expected);
      QVERIFY2(inView(focus), qPrintable(QString(after) + ": " + where(focus)));
    };

    // The whole surface can be reached, and nothing stands beyond its right edge.
    StartWorkedExercise();
    fm->valid2->show();
    fm->valid3->show();
    fm->def3->trigger();
    const QRect surface = fm->surface->rect();
    for (QWidget *w : Controls())
      if (w->isVisible())
        QVERIFY2(surface.contains(QRect(w->mapTo(fm->surface, QPoint()), w->size())),
                 qPrintable(where(w)));
    QCOMPARE(fm->scroller->horizontalScrollBar()->isVisible(), surface.width() > viewport->width());
    QCOMPARE(fm->scroller->verticalScrollBar()->isVisible(), surface.height() > viewport->height());
    QCOMPARE(fm->scroller->horizontalScrollBar()->maximum(),
             qMax(0, surface.width() - viewport->width()));
    QCOMPARE(fm->scroller->verticalScrollBar()->maximum(),
             qMax(0, surface.height() - viewport->height()));
    fm->valid2->hide();
    fm->valid3->hide();
    fm->Button5->click();

    // A new exercise, then a failed row whose hint is for the field at the far right.
    random.Append(DrawScript(2, -3, 2, 5, -1, true, false));
    fm->Button2->setFocus();
    QTest::keyClick(fm->Button2, Qt::Key_Space);
    checkFocus(fm->Edit1, "a new exercise");
    const QStringList rowOne = {"3x²", "(-15x)", "(-2x)", "10x"};
    for (int k = 0; k < 4; ++k)
      fm->EditFields[k]->setText(rowOne[k]);
    QTest::keyClick(fm->Edit1, Qt::Key_Return);
    QVERIFY(fm->indice->isVisible());
    checkFocus(fm->Edit4, "the hint");
    // The hint's start shows too wherever the view has room for it and the field.
    const QRect hint(fm->indice->pos(), QSize(1, fm->indice->height()));
    const QRect both = hint.united(fm->Edit4->geometry());
    if (both.width() <= viewport->width() && both.height() <= viewport->height())
      QVERIFY2(viewport->rect().contains(QRect(fm->indice->mapTo(viewport, QPoint()), hint.size())),
               qPrintable(where(fm->indice)));

    // Tab round the whole window, back to the first field.
    for (int k = 0; k < 30 && (k == 0 || Focused() != fm->Edit1); ++k) {
      QTest::keyClick(Focused(), Qt::Key_Tab);
      checkFocus(nullptr, "Tab");
    }
    QCOMPARE(Focused(), fm->Edit1);

    // The rows open one after the other; row 3 fails.
    fm->Edit4->setText("10");
    QTest::keyClick(fm->Edit1, Qt::Key_Return);
    checkFocus(fm->Edit5, "row 2 opens");
    fm->Edit5->setText("3x²");
    fm->Edit6->setText("(-17x)");
    fm->Edit7->setText("10");
    QTest::keyClick(fm->Edit5, Qt::Key_Return);
    checkFocus(fm->Edit8, "row 3 opens");
    fm->scroller->horizontalScrollBar()->setValue(0); // the pupil scrolls away
    fm->scroller->verticalScrollBar()->setValue(0);
    fm->Edit8->setText("10-17x+3x²");
    QTest::keyClick(fm->Edit8, Qt::Key_Return);
    checkFocus(fm->Edit8, "the hint in the focused field");

    // Another zoom step, and back: the focused field moves and stays in view.
    for (int step : {NextZoomStep(percent), PreviousZoomStep(percent), percent}) {
      fm->setZoomPercent(step);
      QTRY_VERIFY2(inView(fm->Edit8), qPrintable(where(fm->Edit8)));
    }
  }

  // Where the surface is wider than the window, a hint wraps at the view's
  // width: shown with its field, the view scrolled to its start, the whole
  // text reads without scrolling sideways, and no line is cut at the bottom.
  void hintReadsWithoutScrollingSideways_data() { focusedControlStaysInView_data(); }

  void hintReadsWithoutScrollingSideways() {
    QFETCH(QSize, window);
    QFETCH(int, percent);
    fm->resize(window);
    fm->setZoomPercent(percent);
    QTRY_COMPARE(fm->scroller->size(), window);
    QCoreApplication::processEvents();
    QWidget *viewport = fm->scroller->viewport();
    auto checkHint = [&](const QString &input) {
      QVERIFY(fm->indice->isVisible());
      const QString what = QString("%1: «%2», wraps at %3 of %4 in a view of %5")
                               .arg(input, ShownText(fm->indice))
                               .arg(fm->indice->contentsRect().width())
                               .arg(fm->indice->width())
                               .arg(viewport->width());
      QVERIFY2(fm->indice->heightForWidth(fm->indice->width()) <= fm->indice->height(),
               qPrintable(what));
      const int view = viewport->width() - 2 * 16;
      if (fm->indice->width() > view)
        QVERIFY2(fm->indice->contentsRect().width() <= view, qPrintable(what));
      else
        QVERIFY2(fm->indice->contentsRect() == fm->indice->rect(), qPrintable(what));
    };
    const QList<QLineEdit *> rowOne = {fm->Edit1, fm->Edit2, fm->Edit3, fm->Edit4};
    StartWorkedExercise();
    for (const char *slip : {"3x", "7", "-15x"}) {
      PassRow(fm->valid1, rowOne, {slip, "(-15x)", "(-2x)", "10"});
      checkHint(slip);
    }
    PassRow(fm->valid1, rowOne, {"3x²", "(-15x)", "(-2x)", "10"});
    PassRow(fm->valid2, {fm->Edit5, fm->Edit6, fm->Edit7}, {"3x²", "(-17x)", "10"});
    for (const char *slip : {"3x²-15x-2x+10", "3x²-17x+11", "10-17x+3x²"}) {
      PassRow(fm->valid3, {fm->Edit8}, {slip});
      checkHint(slip);
    }
    // The window made smaller and larger again: the hint wraps anew.
    fm->resize(window / 2);
    QTRY_COMPARE(fm->scroller->size(), window / 2);
    QCoreApplication::processEvents();
    checkHint("a window half as large");
    fm->resize(window);
    QTRY_COMPARE(fm->scroller->size(), window);
    QCoreApplication::processEvents();
    checkHint("the window as large again");
  }

  // Every hint the program can give fits its line under row 3, at every step.
  void everyHintFitsItsLine_data() { zoomScalesEveryPlaceAndFont_data(); }

  void everyHintFitsItsLine() {
    QFETCH(int, percent);
    fm->setZoomPercent(percent);
    const QRect surface = fm->surface->rect();
    QVERIFY(surface.contains(fm->indice->geometry()));
    QStringList texts;
    for (int kind = 0; kind <= int(HintKind::CopyRowTwo); ++kind) {
      QString text = QString::fromStdString(std::string(HintTemplate(HintKind(kind))));
      texts << text.replace("{}", "(-100x)");
    }
    // The longest hints of the largest numbers, first try and again.
    auto hintsFor = [&texts](Exercise e, int row, const std::vector<std::string_view> &fields) {
      Attempts attempts;
      for (int time = 0; time < 2; ++time) {
        NoteFailedRow(attempts, e, row, fields);
        if (const std::optional<Hint> hint = Diagnose(e, row, fields, attempts))
          texts << QString::fromStdString(hint->Text);
      }
    };
    Exercise large = Drawn(-10, -10, -10, -10, true, true); // (-10x-10)(-10x-10)
    hintsFor(large, 1, {"", "", "", ""});
    hintsFor(large, 1, {"(-100x²)", "100x", "100x", "100"});
    CheckExpansion(large, "100x²", "100x", "100x", "100");
    hintsFor(large, 2, {"100x²", "0", "100"});
    Exercise square;
    square.Level = 3;
    ScriptedRandom draw(IdentityScript(1, 10, 10, true)); // (10x-10)²
    DrawCoefficients(square, draw);
    CheckExpansion(square, "100x²", "(-100x)", "(-100x)", "100");
    CheckReduction(square, "100x²", "(-200x)", "100");
    hintsFor(square, 3, {"100x²-100"});
    QVERIFY(texts.size() > int(HintKind::CopyRowTwo) + 6);
    for (const QString &text : texts) {
      SetTextWithTimesSign(fm->indice, "Indice : " + text);
      QVERIFY2(fm->indice->heightForWidth(fm->indice->width()) <= fm->indice->height(),
               qPrintable(text));
    }
  }

  // Larger than the surface: centred across the top; smaller: scrolled.
  void surfaceCentredOrScrolled() {
    // Every control stands on the surface, so that all move together.
    for (QWidget *w : fm->findChildren<QWidget *>()) {
      if (qobject_cast<QLabel *>(w) || qobject_cast<QPushButton *>(w) ||
          qobject_cast<QLineEdit *>(w))
        QVERIFY2(fm->surface->isAncestorOf(w), qPrintable(w->objectName()));
    }
    fm->resize(1600, 900);
    QTRY_VERIFY(
        qAbs(fm->surface->geometry().center().x() - fm->scroller->viewport()->width() / 2) <= 1);
    QCOMPARE(fm->surface->y(), 0);
    QVERIFY(!fm->scroller->horizontalScrollBar()->isVisible());

    fm->setZoomPercent(300);
    QTRY_VERIFY(fm->scroller->horizontalScrollBar()->isVisible());
    QVERIFY(fm->scroller->verticalScrollBar()->maximum() > 0);
    fm->resize(790, 490);
    fm->setZoomPercent(100);
    QTRY_COMPARE(fm->surface->pos(), QPoint(0, 0));
  }

  void messageBoxFollowsTheZoom() {
    fm->setMessageSink([this](const QString &text) { ShowMessageBox(fm.get(), text, 200); });
    qreal zoomed = 0;
    QTimer::singleShot(0, this, [&] {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      QVERIFY(box);
      zoomed = box->font().pointSizeF();
      QTest::keyClick(box, Qt::Key_Return);
    });
    QTest::mouseClick(fm->Button3, Qt::LeftButton);
    QCOMPARE(zoomed, QMessageBox().font().pointSizeF() * 2);
  }

  // The icon is the designed picture at 32 × 32, and sharp, not blurred, when
  // drawn larger: every pixel of the designed picture becomes a block.
  void iconIsSharpAtEverySize() {
    const QIcon icon = TorvelleIcon();
    const QImage designed = icon.pixmap(QSize(32, 32), 1.0).toImage();
    QCOMPARE(designed.size(), QSize(32, 32));
    for (int size : {64, 128, 96}) {
      const QImage big =
          icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(designed.format());
      QCOMPARE(big.size(), QSize(size, size));
      const int f = size / 32;
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
          QVERIFY(big.pixel(x, y) == designed.pixel(x / f, y / f));
    }
    const QPixmap dense = icon.pixmap(QSize(32, 32), 2.0);
    QCOMPARE(dense.size(), QSize(64, 64));
    QCOMPARE(dense.devicePixelRatio(), 2.0);
  }
};

QTEST_MAIN(WindowAccessTest)
#include "window_access_test.moc"
