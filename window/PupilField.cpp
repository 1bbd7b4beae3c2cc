/*
 * Builds the label, field and button, and passes the pupil's text on to the settings and to two
 * callbacks. told_ holds the text last set by the program or reported, and Edited() compares with
 * it before storing and reporting a change. The button empties told_, the field and the stored key
 * before its callback runs.
 */
#include "PupilField.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

#include "Zoom.h"

namespace {

const QString kPupilKey = QStringLiteral("bilan/eleve");

// QSettings cannot be copied: the unnamed object returned here is built directly in the caller's
// place.
QSettings Settings() {
  return QSettings(QStringLiteral("torvelle"), QStringLiteral("torvelle"));
}

// Beside the score line (at 40,180), clear of the instruction below it.
constexpr QPoint kLabelPlace(486, 182);
constexpr QRect kFieldPlace(530, 178, 146, 22);
constexpr QRect kButtonPlace(680, 177, 98, 24);

// At most `length` UTF-16 units, never half a surrogate pair.
QString Cut(QString text, int length) {
  if (text.size() <= length)
    return text;
  text.truncate(length);
  // With length 60, a pair on units 60 and 61 loses its second half to truncate(); the first half
  // is dropped too, leaving 59.
  if (text.back().isHighSurrogate())
    text.chop(1);
  return text;
}

} // namespace

PupilField::PupilField(QWidget *surface, ZoomedLayout &layout) : QObject(surface) {
  label = new QLabel(QStringLiteral("Élève :"), surface);
  label->setObjectName(QStringLiteral("eleveLabel"));
  label->move(kLabelPlace);
  label->adjustSize();
  layout.AddLabel(label, kLabelPlace);

  field = new QLineEdit(surface);
  field->setObjectName(QStringLiteral("eleve"));
  field->setGeometry(kFieldPlace);
  field->setMaxLength(kPupilFieldLength);
  field->setPlaceholderText(QStringLiteral("Nom — classe"));
  field->setAccessibleName(QStringLiteral("Élève"));
  field->setAccessibleDescription(
      QStringLiteral("Le nom de l'élève, et sa classe après un tiret : Léa D. — 3e B"));
  label->setBuddy(field);
  layout.Add(field, kFieldPlace);

  change = new QPushButton(QStringLiteral("Changer d'élève"), surface);
  change->setObjectName(QStringLiteral("changerEleve"));
  change->setGeometry(kButtonPlace);
  change->setAccessibleDescription(
      QStringLiteral("Termine la séance de cet élève et en commence une pour le suivant"));
  layout.Add(change, kButtonPlace);

  told_ = RememberedPupil();
  field->setText(told_);
  connect(field, &QLineEdit::editingFinished, this, &PupilField::Edited);
  connect(change, &QPushButton::clicked, this, [this] {
    // Emptied with the field, so that an editingFinished on the empty field finds nothing new to
    // tell.
    told_.clear();
    field->clear();
    RememberPupil(QString());
    if (changeAsked)
      changeAsked();
    field->setFocus();
  });
}

void PupilField::setText(const QString &text) {
  // The field emits no editingFinished for a text set by the program; with told_ updated, the next
  // one stays silent unless the pupil has typed.
  told_ = Cut(text.trimmed(), kPupilFieldLength);
  field->setText(told_);
}

void PupilField::Edited() {
  const QString text = field->text().trimmed();
  // editingFinished comes on Enter and again when the focus leaves: the second finds the same text
  // and stops here.
  if (text == told_)
    return;
  told_ = text;
  RememberPupil(text);
  if (edited)
    edited(text);
}

QString RememberedPupil() {
  return Cut(Settings().value(kPupilKey).toString(), kPupilFieldLength);
}

void RememberPupil(const QString &text) {
  QSettings settings = Settings();
  if (text.isEmpty())
    settings.remove(kPupilKey);
  else
    settings.setValue(kPupilKey, text);
}
