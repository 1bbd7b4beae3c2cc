#include "WorksheetDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "Fonts.h"
#include "PdfName.h"
#include "random.h"

namespace {

// Whether the text is a whole number above `maximum` (too large for an int
// counts as above).
bool AboveMaximum(const QString &text, int maximum) {
  const QString digits = text.trimmed();
  if (digits.isEmpty())
    return false;
  for (const QChar c : digits) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
      return false;
  }
  bool ok = false;
  const qlonglong value = digits.toLongLong(&ok);
  return !ok || value > maximum;
}

// A spin box that lets a number above its maximum be typed, and brings it
// down to the maximum when the typing ends. A plain QSpinBox refuses the key
// that goes above: «99» typed into a box of 1 to 40 stops at 9.
class CountBox final : public QSpinBox {
public:
  // Called as soon as the text typed is a number above the maximum.
  explicit CountBox(QWidget *parent, std::function<void()> typedAbove) : QSpinBox(parent) {
    // QSpinBox::textChanged comes only with a new value, which such a text
    // is not (yet): the editor's own signal says what is typed.
    connect(lineEdit(), &QLineEdit::textChanged, this, [this, typedAbove](const QString &text) {
      if (AboveMaximum(text, maximum()))
        typedAbove();
    });
  }

protected:
  QValidator::State validate(QString &text, int &pos) const override {
    if (AboveMaximum(text, maximum()))
      return QValidator::Intermediate;
    return QSpinBox::validate(text, pos);
  }
  void fixup(QString &text) const override {
    if (AboveMaximum(text, maximum())) {
      text = QString::number(maximum());
      return;
    }
    QSpinBox::fixup(text);
  }
};

// The user's documents folder when there is one, the home folder otherwise
// (a save dialog given a folder that does not exist opens wherever the
// program was started).
QString StartFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir())
    return documents;
  return QDir::homePath();
}

} // namespace

WorksheetDialog::WorksheetDialog(QWidget *parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Fiche d'exercices"));
  setFont(NoteFont());

  level = new QComboBox(this);
  level->addItem(QStringLiteral("Niveau 1 : nombres positifs"), 1);
  level->addItem(QStringLiteral("Niveau 2 : nombres positifs et négatifs"), 2);
  level->addItem(QStringLiteral("Niveau 3 : identités remarquables"), 3);
  level->setCurrentIndex(1);
  level->setAccessibleName(QStringLiteral("Niveau"));

  countNote =
      new QLabel(QStringLiteral("Au plus %1 exercices par fiche.").arg(kWorksheetMaxCount), this);
  countNote->setAccessibleName(countNote->text());
  countNote->hide();

  // The note comes as soon as the typed number is too large and stays while
  // the count is at the maximum it was brought down to.
  count = new CountBox(this, [this] { countNote->show(); });
  count->setRange(1, kWorksheetMaxCount);
  count->setValue(WorksheetOptions().Count);
  count->setAccessibleName(QStringLiteral("Nombre d'exercices"));

  withAnswers = new QCheckBox(QStringLiteral("Avec le corrigé"), this);
  withAnswers->setChecked(true);
  withAnswers->setAccessibleName(withAnswers->text());

  auto *form = new QFormLayout;
  form->addRow(QStringLiteral("Niveau :"), level);
  form->addRow(QStringLiteral("Nombre d'exercices :"), count);
  form->addRow(QString(), countNote);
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
    QFileDialog dialog(this, QStringLiteral("Enregistrer la fiche"), suggested,
                       QStringLiteral("Documents PDF (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // «fiche» typed becomes «fiche.pdf» before the dialog asks about
    // replacing a file.
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
      return QString();
    return dialog.selectedFiles().first();
  };
  choosePrinter = [this](QPrinter &printer) {
    QPrintDialog dialog(&printer, this);
    return dialog.exec() == QDialog::Accepted;
  };
  showMessage = [this](const QString &text) {
    QMessageBox::warning(this, QStringLiteral("Fiche d'exercices"), text);
  };
  showSaved = [this](const QString &text) {
    QMessageBox box(QMessageBox::Information, QStringLiteral("Fiche d'exercices"), text,
                    QMessageBox::Ok, this);
    // The path can be copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
  };

  connect(count, &QSpinBox::valueChanged, this, [this](int value) {
    if (value < count->maximum())
      countNote->hide();
  });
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

QString WorksheetDialog::fileName() const {
  return QStringLiteral("fiche-niveau-%1.pdf").arg(options().Level);
}

QString WorksheetDialog::suggestedPath() const {
  return QDir(StartFolder()).filePath(fileName());
}

void WorksheetDialog::saveClick() {
  // A number still being typed counts as it will when the typing ends.
  count->interpretText();
  const QString chosenPath = chooseFile(suggestedPath());
  if (chosenPath.isEmpty())
    return;
  const PdfName file = PdfFileName(chosenPath);
  if (!file.Error.isEmpty()) {
    showMessage(file.Error);
    return;
  }
  ClockRandom random;
  const WorksheetOptions chosen = options();
  QString error;
  if (!WriteWorksheetPdf(file.Path, chosen, DrawWorksheet(chosen, random), &error)) {
    showMessage(error);
    return;
  }
  showSaved(QStringLiteral("La fiche est enregistrée dans « %1 ».")
                .arg(QDir::toNativeSeparators(QFileInfo(file.Path).absoluteFilePath())));
  accept();
}

void WorksheetDialog::printClick() {
  count->interpretText();
  const WorksheetOptions chosen = options();
  QPrinter printer(QPrinter::HighResolution);
  SetUpPrinter(printer, chosen);
  // The print dialog proposes this name when printing to a file, and it
  // names the job in the printer's queue.
  printer.setDocName(fileName());
  if (!choosePrinter(printer))
    return;
  ClockRandom random;
  if (!PaintWorksheet(printer, chosen, DrawWorksheet(chosen, random))) {
    showMessage(QStringLiteral("Impossible d'imprimer la fiche."));
    return;
  }
  accept();
}
