#include "WorksheetDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "Fonts.h"
#include "random.h"

WorksheetDialog::WorksheetDialog(QWidget *parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Fiche d'exercices"));
  setFont(NoteFont());

  level = new QComboBox(this);
  level->addItem(QStringLiteral("Niveau 1 : nombres positifs"), 1);
  level->addItem(QStringLiteral("Niveau 2 : nombres positifs et négatifs"), 2);
  level->setCurrentIndex(1);
  level->setAccessibleName(QStringLiteral("Niveau"));

  count = new QSpinBox(this);
  count->setRange(1, kWorksheetMaxCount);
  count->setValue(WorksheetOptions().Count);
  count->setAccessibleName(QStringLiteral("Nombre d'exercices"));

  withAnswers = new QCheckBox(QStringLiteral("Avec le corrigé"), this);
  withAnswers->setChecked(true);
  withAnswers->setAccessibleName(withAnswers->text());

  auto *form = new QFormLayout;
  form->addRow(QStringLiteral("Niveau :"), level);
  form->addRow(QStringLiteral("Nombre d'exercices :"), count);
  form->addRow(withAnswers);

  save = new QPushButton(QStringLiteral("Enregistrer en PDF…"), this);
  print = new QPushButton(QStringLiteral("Imprimer…"), this);
  close = new QPushButton(QStringLiteral("Fermer"), this);
  auto *buttons = new QHBoxLayout;
  for (QPushButton *button : {save, print, close}) {
    button->setAccessibleName(button->text());
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  save->setDefault(true);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);

  chooseFile = [this](const QString &suggested) {
    return QFileDialog::getSaveFileName(this, QStringLiteral("Enregistrer la fiche"), suggested,
                                        QStringLiteral("Documents PDF (*.pdf)"));
  };
  showMessage = [this](const QString &text) {
    QMessageBox::warning(this, QStringLiteral("Fiche d'exercices"), text);
  };

  connect(save, &QPushButton::clicked, this, &WorksheetDialog::saveClick);
  connect(print, &QPushButton::clicked, this, &WorksheetDialog::printClick);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

WorksheetOptions WorksheetDialog::options() const {
  WorksheetOptions options;
  options.Level = level->currentData().toInt();
  options.Count = count->value();
  options.WithAnswers = withAnswers->isChecked();
  return options;
}

QString WorksheetDialog::suggestedPath() const {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return QDir(folder).filePath(QStringLiteral("fiche-niveau-%1.pdf").arg(options().Level));
}

void WorksheetDialog::saveClick() {
  const QString path = chooseFile(suggestedPath());
  if (path.isEmpty())
    return;
  ClockRandom random;
  const WorksheetOptions chosen = options();
  QString error;
  if (!WriteWorksheetPdf(path, chosen, DrawWorksheet(chosen, random), &error)) {
    showMessage(error);
    return;
  }
  accept();
}

void WorksheetDialog::printClick() {
  QPrinter printer(QPrinter::HighResolution);
  SetUpPrinter(printer, options());
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted)
    return;
  ClockRandom random;
  const WorksheetOptions chosen = options();
  if (!PaintWorksheet(printer, chosen, DrawWorksheet(chosen, random))) {
    showMessage(QStringLiteral("Impossible d'imprimer la fiche."));
    return;
  }
  accept();
}
