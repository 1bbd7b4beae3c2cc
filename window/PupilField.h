#pragma once

#include <QObject>
#include <QString>

#include <functional>

#include "record.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class ZoomedLayout;

// Who is working: the field «Élève» beside the score line and its button
// «Changer d'élève», for a shared computer. The text is the pupil's name and
// optionally the class («Léa D. — 3e B»), remembered for the next sitting on
// this computer. The field tells the window when the text is edited and when
// the button asks for another pupil; the window decides what the sitting
// becomes (SittingForPupil).
class PupilField final : public QObject {
  Q_OBJECT

public:
  // The label, field and button on `surface`, at their designed places in
  // `layout`; the field holds the remembered text.
  PupilField(QWidget *surface, ZoomedLayout &layout);

  QLabel *label;
  QLineEdit *field;
  QPushButton *change;

  // The text, edited by the pupil (each time it differs from the last told).
  std::function<void(const QString &text)> edited;
  // «Changer d'élève»: the field is emptied and has the focus.
  std::function<void()> changeAsked;

  // Shows `text` (given in the bilan) as if typed, without telling `edited`.
  void setText(const QString &text);

private:
  void Edited();
  QString told_;
};

// The text of the field kept between openings of the program (QSettings, key
// bilan/eleve), read back cut to the field's length, never inside a
// character, whatever a tampered settings file holds.
QString RememberedPupil();
void RememberPupil(const QString &text);
// The field's length, in UTF-16 units as QLineEdit counts.
inline constexpr int kPupilFieldLength = 60;
