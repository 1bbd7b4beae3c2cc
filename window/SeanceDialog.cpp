/*
 * Asks for a series code and accepts once the code is read and its version settled. Both buttons
 * are wired directly, and Start() decides what «Commencer» does: show the message for a bad code,
 * show the version choice when the code leaves it open, or accept. content_ and code_ are filled
 * before that choice is made, so they are final only after acceptance.
 */
#include "SeanceDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

SeanceDialog::SeanceDialog(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("seanceDialog"));
  setWindowTitle(QStringLiteral("Séance"));
  auto *layout = new QVBoxLayout(this);
  auto *label = new QLabel(QStringLiteral("Code de la séance :"), this);
  code = new QLineEdit(this);
  code->setObjectName(QStringLiteral("seanceCode"));
  // Long enough for any slip; the engine says what is wrong with it.
  code->setMaxLength(200);
  code->setAccessibleDescription(QStringLiteral("Le code écrit au tableau, par exemple 05WGGVS1B"));
  QFont large = code->font();
  large.setPointSizeF(large.pointSizeF() * 1.5);
  large.setStyleHint(QFont::Monospace);
  code->setFont(large);
  label->setBuddy(code);
  error = new QLabel(this);
  error->setObjectName(QStringLiteral("seanceError"));
  error->setWordWrap(true);
  error->setStyleSheet(QStringLiteral("color: #a00000"));
  error->hide();
  versionNote_ = new QLabel(
      QStringLiteral("Cette série a deux versions : choisissez celle que le professeur vous a "
                     "donnée."),
      this);
  versionNote_->setWordWrap(true);
  versionA = new QRadioButton(QStringLiteral("Version A"), this);
  versionA->setObjectName(QStringLiteral("versionA"));
  versionB = new QRadioButton(QStringLiteral("Version B"), this);
  versionB->setObjectName(QStringLiteral("versionB"));
  // The two buttons share a parent, so Qt keeps them exclusive; with A checked from the start,
  // Start() finds one of them checked.
  versionA->setChecked(true);
  auto *versions = new QHBoxLayout;
  versions->addWidget(versionA);
  versions->addWidget(versionB);
  versions->addStretch();
  // The casts give the list the single element type the loop needs. Hidden explicitly, the three
  // stay hidden when the dialog is shown.
  for (QWidget *w : {static_cast<QWidget *>(versionNote_), static_cast<QWidget *>(versionA),
                     static_cast<QWidget *>(versionB)})
    w->hide();

  auto *buttons = new QDialogButtonBox(this);
  // The role alone does not close the dialog, since the box's accepted() is not connected to
  // anything here.
  start = buttons->addButton(QStringLiteral("Commencer"), QDialogButtonBox::AcceptRole);
  start->setObjectName(QStringLiteral("seanceStart"));
  start->setDefault(true);
  QPushButton *cancel = buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("seanceCancel"));
  connect(start, &QPushButton::clicked, this, &SeanceDialog::Start);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  layout->addWidget(label);
  layout->addWidget(code);
  layout->addWidget(error);
  layout->addWidget(versionNote_);
  layout->addLayout(versions);
  layout->addWidget(buttons);
  code->setFocus();
}

void SeanceDialog::Start() {
  const SeriesCodeCheck read = ReadSeriesCode(code->text().toStdString());
  if (!read.Passed) {
    error->setText(QString::fromStdString(read.Message));
    error->show();
    // Hidden again, the choice is asked anew for the next code that needs it.
    versionNote_->hide();
    versionA->hide();
    versionB->hide();
    code->setFocus();
    // Selected whole, so that typing replaces the refused code.
    code->selectAll();
    return;
  }
  error->hide();
  content_ = read.Content;
  code_ = read.Code;
  // On the first «Commencer» the version buttons are still hidden: they are shown and the dialog
  // stays open. On the second the code is read again, and the checked button replaces the marker
  // with 'A' or 'B'. A code that fixes its own version skips this, even with the buttons showing.
  if (content_.Version == kPupilChoosesVersion) {
    // First the choice, then «Commencer» again.
    if (versionA->isHidden()) {
      versionNote_->show();
      versionA->show();
      versionB->show();
      versionA->setFocus();
      return;
    }
    content_.Version = versionB->isChecked() ? 'B' : 'A';
  }
  accept();
}
