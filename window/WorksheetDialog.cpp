/*
 * Lets the user choose the contents of an exercise sheet, shows the séance code that goes with
 * them, and saves the sheet as a PDF or prints it. The widgets hold the state: options() and
 * seedValue() read them afresh whenever a code, a file name or a sheet is made. A change of level,
 * identity or largest number goes through choicesChanged, which limits the count and ends in
 * showCode; the other fields that matter to the code go straight to showCode. Every way of closing
 * passes through done(), which stores the choices unless preset() made them.
 */
#include "WorksheetDialog.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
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
#include <QRegularExpressionValidator>
#include <QSettings>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <string>

#include "Fonts.h"
#include "PdfName.h"
#include "random.h"
#include "sheet.h"

namespace {

// Whether the text is a whole number above `maximum` (too large for an int
// counts as above).
bool AboveMaximum(const QString &text, int maximum) {
  const QString digits = text.trimmed();
  if (digits.isEmpty())
    return false;
  // A sign or any other character makes the text not count as above; QSpinBox then judges it by
  // its own rules.
  for (const QChar c : digits) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
      return false;
  }
  bool ok = false;
  const qlonglong value = digits.toLongLong(&ok);
  // Only digits are left at this point, so the conversion fails just when the number overflows:
  // 99999999999999999999 counts as above.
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
    // Intermediate lets the text stay in the editor without becoming the value; Invalid would
    // refuse the key.
    if (AboveMaximum(text, maximum()))
      return QValidator::Intermediate;
    return QSpinBox::validate(text, pos);
  }
  // Called when the typing ends on a text that is not acceptable: with a maximum of 40, «99»
  // becomes «40».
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

// The largest value of 32 bits, so that a seed read within it fits std::uint32_t.
constexpr std::uint64_t kLargestSeed = 4294967295u;

// The program's own settings, shared by its parts.
QSettings Settings() {
  return QSettings(QStringLiteral("torvelle"), QStringLiteral("torvelle"));
}

// A seed from the clock, within those a séance's code carries.
std::uint32_t FreshSeed() {
  ClockRandom random;
  return static_cast<std::uint32_t>(random.Below(static_cast<int>(kSeriesCodeMaxSeed) + 1));
}

// {1, 3} gives «1,3», the form in which storeChoices keeps the levels.
QString Joined(const std::vector<int> &values) {
  QStringList texts;
  for (int value : values)
    texts << QString::number(value);
  return texts.join(QLatin1Char(','));
}

} // namespace

WorksheetDialog::WorksheetDialog(QWidget *parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Fiche d'exercices"));
  setFont(NoteFont());

  const QString levelNames[3] = {QStringLiteral("Niveau 1 : nombres positifs"),
                                 QStringLiteral("Niveau 2 : nombres positifs et négatifs"),
                                 QStringLiteral("Niveau 3 : identités remarquables")};
  auto *levelBoxes = new QVBoxLayout;
  for (int k = 0; k < 3; ++k) {
    levels[k] = new QCheckBox(levelNames[k], this);
    levels[k]->setAccessibleName(levelNames[k]);
    levelBoxes->addWidget(levels[k]);
  }
  // The starting choice when no settings are restored; choicesChanged needs at least one level
  // checked.
  levels[1]->setChecked(true);

  const QString formNames[3] = {QStringLiteral("(a+b)²"), QStringLiteral("(a-b)²"),
                                QStringLiteral("(a+b)(a-b)")};
  auto *formBoxes = new QHBoxLayout;
  for (int k = 0; k < 3; ++k) {
    forms[k] = new QCheckBox(formNames[k], this);
    forms[k]->setChecked(true);
    forms[k]->setAccessibleName(QStringLiteral("Identité %1").arg(formNames[k]));
    formBoxes->addWidget(forms[k]);
  }
  formBoxes->addStretch();

  max = new QSpinBox(this);
  max->setRange(kSeriesLowestMax, kSeriesHighestMax);
  max->setValue(kSeriesHighestMax);
  max->setAccessibleName(QStringLiteral("Plus grand nombre"));

  countNote =
      new QLabel(QStringLiteral("Au plus %1 exercices par fiche.").arg(kWorksheetMaxCount), this);
  countNote->setAccessibleName(countNote->text());
  countNote->hide();
  // The note stands in a place of its own that keeps its size when the note
  // goes, so that the fields and buttons below never move.
  notePlace_ = new QWidget(this);
  auto *noteLayout = new QVBoxLayout(notePlace_);
  noteLayout->setContentsMargins(0, 0, 0, 0);
  noteLayout->addWidget(countNote);
  fitNote();

  // The note comes as soon as the typed number is too large and stays while
  // the count is at the maximum it was brought down to.
  count = new CountBox(this, [this] { countNote->show(); });
  count->setRange(1, kWorksheetMaxCount);
  count->setValue(WorksheetOptions().Count);
  count->setAccessibleName(QStringLiteral("Nombre d'exercices"));

  twoVersions = new QCheckBox(QStringLiteral("Deux versions (A et B)"), this);
  twoVersions->setToolTip(QStringLiteral("Une fiche B des mêmes sortes d'exercices, dans le même "
                                         "ordre, avec d'autres nombres, pour des voisins."));
  twoVersions->setAccessibleName(twoVersions->text());

  withAnswers = new QCheckBox(QStringLiteral("Avec le corrigé"), this);
  withAnswers->setChecked(true);
  withAnswers->setAccessibleName(withAnswers->text());

  seed = new QLineEdit(this);
  // Ten digits are enough for 4294967295, but the pattern also accepts an empty field and
  // 9999999999, so the value still has to be checked by seedValue.
  seed->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), seed));
  seed->setAccessibleName(QStringLiteral("Graine du tirage"));
  seed->setToolTip(QStringLiteral("La même graine avec les mêmes choix donne la même fiche."));
  newSeed = new QPushButton(QStringLiteral("Nouveau tirage"), this);
  newSeed->setAccessibleName(newSeed->text());
  newSeed->setAutoDefault(false);
  auto *seedRow = new QHBoxLayout;
  seedRow->addWidget(seed, 1);
  seedRow->addWidget(newSeed);

  auto *form = new QFormLayout;
  form->addRow(QStringLiteral("Niveaux :"), levelBoxes);
  form->addRow(QStringLiteral("Identités :"), formBoxes);
  form->addRow(QStringLiteral("Plus grand nombre :"), max);
  form->addRow(QStringLiteral("Nombre d'exercices :"), count);
  form->addRow(QString(), notePlace_);
  form->addRow(twoVersions);
  form->addRow(withAnswers);
  form->addRow(QStringLiteral("Graine du tirage :"), seedRow);
  code = new QLabel(this);
  code->setObjectName(QStringLiteral("ficheCode"));
  code->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QFont large = code->font();
  large.setPointSizeF(large.pointSizeF() * 1.6);
  large.setBold(true);
  large.setStyleHint(QFont::Monospace);
  code->setFont(large);
  form->addRow(QStringLiteral("Code de la séance :"), code);

  save = new QPushButton(QStringLiteral("Enregistrer en PDF…"), this);
  print = new QPushButton(QStringLiteral("Imprimer…"), this);
  close = new QPushButton(QStringLiteral("Fermer"), this);
  auto *buttons = new QHBoxLayout;
  // Buttons in a dialog are autoDefault unless told otherwise, and one that has the focus would
  // then take Return. With this off, save stays the default button set below.
  for (QPushButton *button : {save, print, close}) {
    button->setAccessibleName(button->text());
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  save->setDefault(true);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);

  // saveClick and printClick reach the user through these four functions. An empty path means that
  // the choice was cancelled, and saveClick then stops without a message.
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
  // The dialog writes the user's settings into the caller's printer, the same one the sheet is
  // then painted on.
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

  // At the maximum the note is left as it is: typing 99 shows it, and the value then becomes 40,
  // which is not below the maximum.
  connect(count, &QSpinBox::valueChanged, this, [this](int value) {
    if (value < count->maximum())
      countNote->hide();
  });
  // These connections are direct, so choicesChanged can ask sender() which box was just unchecked.
  for (QCheckBox *box : levels)
    connect(box, &QCheckBox::toggled, this, &WorksheetDialog::choicesChanged);
  for (QCheckBox *box : forms)
    connect(box, &QCheckBox::toggled, this, &WorksheetDialog::choicesChanged);
  connect(max, &QSpinBox::valueChanged, this, &WorksheetDialog::choicesChanged);
  connect(count, &QSpinBox::valueChanged, this, &WorksheetDialog::showCode);
  connect(twoVersions, &QCheckBox::toggled, this, &WorksheetDialog::showCode);
  connect(seed, &QLineEdit::textChanged, this, &WorksheetDialog::showCode);
  connect(newSeed, &QPushButton::clicked, this, &WorksheetDialog::drawNewSeed);
  connect(save, &QPushButton::clicked, this, &WorksheetDialog::saveClick);
  connect(print, &QPushButton::clicked, this, &WorksheetDialog::printClick);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);

  // The boxes are restored with their signals blocked, so choicesChanged must run afterwards to
  // enable the identities, limit the count and show the code. It is also what sets these up when
  // nothing was stored.
  restoreChoices();
  drawNewSeed();
  choicesChanged();
}

WorksheetOptions WorksheetDialog::options() const {
  WorksheetOptions options;
  // The defaults of WorksheetOptions are cleared first, or the checked levels would be added to
  // them.
  options.Levels.clear();
  for (int k = 0; k < 3; ++k) {
    if (levels[k]->isChecked())
      options.Levels.push_back(k + 1);
  }
  // The levels were added in rising order, so this is the lowest one: 2 and 3 checked give Level
  // 2.
  if (!options.Levels.empty())
    options.Level = options.Levels.front();
  // In the order of the boxes made in the constructor. restoreChoices and preset hold the same
  // table, and all of them must change together. A disabled box still counts here when it is
  // checked.
  const Identity all[3] = {Identity::SquareOfSum, Identity::SquareOfDifference,
                           Identity::Conjugates};
  options.Forms.clear();
  for (int k = 0; k < 3; ++k) {
    if (forms[k]->isChecked())
      options.Forms.push_back(all[k]);
  }
  options.Max = max->value();
  options.Count = count->value();
  options.Versions = twoVersions->isChecked() ? 2 : 1;
  options.WithAnswers = withAnswers->isChecked();
  return options;
}

std::optional<std::uint32_t> WorksheetDialog::seedValue() const {
  const std::string text = seed->text().toStdString();
  // The limit makes the cast below lossless. An empty or too large text gives no value, and the
  // callers decide whether to say so.
  const std::optional<std::uint64_t> value = ReadWholeNumber(text, kLargestSeed);
  if (!value)
    return std::nullopt;
  return static_cast<std::uint32_t>(*value);
}

QString WorksheetDialog::fileName() const {
  const std::vector<int> chosen = options().Levels;
  // Level 2 alone gives «fiche-niveau-2.pdf»; levels 1 and 3 give «fiche-niveaux-1-3.pdf».
  if (chosen.size() == 1)
    return QStringLiteral("fiche-niveau-%1.pdf").arg(chosen.front());
  QString name = QStringLiteral("fiche-niveaux");
  for (int level : chosen)
    name += QLatin1Char('-') + QString::number(level);
  return name + QStringLiteral(".pdf");
}

QString WorksheetDialog::suggestedPath() const {
  return QDir(StartFolder()).filePath(fileName());
}

void WorksheetDialog::choicesChanged() {
  // At least one level and one identity: the box just unchecked comes back.
  for (std::array<QCheckBox *, 3> *boxes : {&levels, &forms}) {
    if (std::none_of(boxes->begin(), boxes->end(), [](QCheckBox *b) { return b->isChecked(); })) {
      // Checking the box again emits toggled, and that nested call does the rest of the work.
      // Without a box as sender, as when the constructor or preset calls directly, the first box
      // of the group is checked instead.
      if (auto *box = qobject_cast<QCheckBox *>(sender()))
        box->setChecked(true);
      else
        (*boxes)[0]->setChecked(true);
      return; // setChecked came back here
    }
  }
  // The identities can be changed only while level 3 is checked; disabling them keeps their checks
  // for when it returns.
  for (QCheckBox *box : forms)
    box->setEnabled(levels[2]->isChecked());

  // Small numbers leave fewer different products: the count follows.
  const int largest = std::max(1, SeriesLargestCount(WorksheetRequest(options())));
  const QString note = largest < kWorksheetMaxCount
                           ? QStringLiteral("Au plus %1 exercices tous différents avec ces "
                                            "choix.")
                                 .arg(largest)
                           : QStringLiteral("Au plus %1 exercices par fiche.").arg(largest);
  countNote->setText(note);
  countNote->setAccessibleName(note);
  // Read before setMaximum, which lowers the value itself. With a count of 40 and a largest of 25,
  // the value becomes 25 and the note explains why. A count already equal to the largest leaves
  // the note as it was.
  const bool above = count->value() > largest;
  count->setMaximum(largest);
  if (above)
    countNote->show();
  else if (count->value() < largest)
    countNote->hide();
  // The level and identity boxes have no connection of their own to showCode, and the count may
  // not have changed.
  showCode();
}

void WorksheetDialog::showCode() {
  // Runs at each key typed in the seed field, so an unreadable seed gives a dash here and no
  // message. A sheet of two versions has '?' in its code in place of a version letter.
  const std::optional<std::uint32_t> value = seedValue();
  const WorksheetOptions chosen = options();
  const std::string made =
      value ? SeriesCode(WorksheetRequest(chosen, *value), chosen.Versions == 2 ? '?' : 'A')
            : std::string();
  code->setText(made.empty() ? QStringLiteral("—") : QString::fromStdString(made));
  code->setToolTip(
      made.empty()
          ? QStringLiteral("Une séance prend une graine de 0 à %1.").arg(kSeriesCodeMaxSeed)
          : QStringLiteral("À écrire au tableau : les élèves le tapent "
                           "dans « Séance… »."));
}

void WorksheetDialog::fitNote() {
  if (!notePlace_) // the dialog's own font, set before the note is made
    return;
  // Its longest text on one line, so that the dialog never grows with it.
  const QFontMetrics metrics = countNote->fontMetrics();
  // This repeats the longer note of choicesChanged with a two-digit number filled in. A longer
  // wording there, or a maximum of three digits, needs the same change here.
  notePlace_->setMinimumSize(metrics.horizontalAdvance(QStringLiteral(
                                 "Au plus 40 exercices tous différents avec ces choix.")),
                             metrics.height());
}

void WorksheetDialog::changeEvent(QEvent *event) {
  // The reserved place is measured in pixels of the former font and must be measured again.
  if (event->type() == QEvent::FontChange)
    fitNote();
  QDialog::changeEvent(event);
}

void WorksheetDialog::drawNewSeed() {
  // The new text emits textChanged, which brings the code up to date through showCode.
  seed->setText(QString::number(FreshSeed()));
}

// The check made before saving or printing: unlike showCode, it tells the user what is wrong, and
// the caller stops on an empty result.
std::optional<std::uint32_t> WorksheetDialog::checkedSeed() {
  const std::optional<std::uint32_t> value = seedValue();
  if (!value)
    showMessage(QStringLiteral("La graine doit être un entier de 0 à %1, pas %2.")
                    .arg(kLargestSeed)
                    .arg(QString::fromStdString(QuotedValue(seed->text().toStdString()))));
  return value;
}

void WorksheetDialog::restoreChoices() {
  QSettings settings = Settings();
  settings.beginGroup(QStringLiteral("worksheet"));
  const auto text = [&](const char *key) {
    return settings.value(QLatin1String(key)).toString().toStdString();
  };
  // The texts go to ReadSeriesRequest by position, with «0» in the seed's place: the seed is not
  // among the stored choices, and the one read back is not used.
  const std::string level = text("levels"), chosenForms = text("forms"), largest = text("max"),
                    number = text("count"), versions = text("versions"), key = text("answers");
  if (level.empty())
    return;
  // Read as an address is: settings written by hand or by another version
  // are kept only when they make a sheet.
  const SeriesRequestCheck check =
      ReadSeriesRequest({level, chosenForms, largest, number, "0", versions, key});
  if (!check.Passed)
    return;
  const SeriesRequest &r = check.Request;
  // Box by box, a level would seem to be the last one unchecked.
  std::vector<std::unique_ptr<QSignalBlocker>> quiet;
  for (QCheckBox *box : levels)
    quiet.push_back(std::make_unique<QSignalBlocker>(box));
  for (QCheckBox *box : forms)
    quiet.push_back(std::make_unique<QSignalBlocker>(box));
  // With level 3 stored and level 2 checked by default, this loop unchecks 2 before it checks 3.
  // If signals were on, choicesChanged would find no level checked and put 2 back, leaving both.
  for (int k = 0; k < 3; ++k)
    levels[k]->setChecked(std::find(r.Levels.begin(), r.Levels.end(), k + 1) != r.Levels.end());
  const Identity all[3] = {Identity::SquareOfSum, Identity::SquareOfDifference,
                           Identity::Conjugates};
  for (int k = 0; k < 3; ++k)
    forms[k]->setChecked(std::find(r.Forms.begin(), r.Forms.end(), all[k]) != r.Forms.end());
  // The spin boxes are not blocked: a new value here runs choicesChanged, which sets the count's
  // maximum before the stored count is put in and, if need be, brought down to it.
  max->setValue(r.Max);
  count->setValue(r.Count);
  twoVersions->setChecked(r.Versions == 2);
  withAnswers->setChecked(r.WithAnswers);
}

void WorksheetDialog::preset(const std::vector<int> &chosenLevels,
                             const std::vector<Identity> &chosenForms) {
  // Without a level the whole call is ignored, and the choices are still remembered on closing.
  if (chosenLevels.empty())
    return;
  {
    // Box by box, a level would seem to be the last one unchecked.
    std::vector<std::unique_ptr<QSignalBlocker>> quiet;
    for (QCheckBox *box : levels)
      quiet.push_back(std::make_unique<QSignalBlocker>(box));
    for (QCheckBox *box : forms)
      quiet.push_back(std::make_unique<QSignalBlocker>(box));
    for (int k = 0; k < 3; ++k)
      levels[k]->setChecked(std::find(chosenLevels.begin(), chosenLevels.end(), k + 1) !=
                            chosenLevels.end());
    const Identity all[3] = {Identity::SquareOfSum, Identity::SquareOfDifference,
                             Identity::Conjugates};
    // An empty list leaves the identity boxes as they are, rather than unchecking them all.
    if (!chosenForms.empty()) {
      for (int k = 0; k < 3; ++k)
        forms[k]->setChecked(std::find(chosenForms.begin(), chosenForms.end(), all[k]) !=
                             chosenForms.end());
    }
  }
  // Choices made for the user must not replace the stored ones when the dialog closes.
  rememberChoices_ = false;
  // The blockers must be gone by now: if no box matched chosenLevels, choicesChanged checks the
  // first one and counts on its toggled signal to finish the work.
  choicesChanged();
}

// The keys and the text forms must stay those that restoreChoices reads. The seed is left out, so
// each opening draws a new one.
void WorksheetDialog::storeChoices() const {
  const WorksheetOptions chosen = options();
  QStringList formNames;
  for (Identity form : chosen.Forms)
    formNames << QString::fromUtf8(SeriesFormName(form).data(),
                                   static_cast<int>(SeriesFormName(form).size()));
  QSettings settings = Settings();
  settings.beginGroup(QStringLiteral("worksheet"));
  settings.setValue(QStringLiteral("levels"), Joined(chosen.Levels));
  settings.setValue(QStringLiteral("forms"), formNames.join(QLatin1Char(',')));
  settings.setValue(QStringLiteral("max"), QString::number(chosen.Max));
  settings.setValue(QStringLiteral("count"), QString::number(chosen.Count));
  settings.setValue(QStringLiteral("versions"), QString::number(chosen.Versions));
  settings.setValue(QStringLiteral("answers"),
                    chosen.WithAnswers ? QStringLiteral("1") : QStringLiteral("0"));
}

void WorksheetDialog::done(int result) {
  // accept() and reject() both end here, so the choices are stored after a mere «Fermer» too. A
  // number still being typed is settled first, or the former value would be stored.
  count->interpretText();
  if (rememberChoices_)
    storeChoices();
  QDialog::done(result);
}

void WorksheetDialog::saveClick() {
  // A number still being typed counts as it will when the typing ends.
  count->interpretText();
  const std::optional<std::uint32_t> chosenSeed = checkedSeed();
  // The seed is checked before a file is asked for, so that nobody picks a name in vain. Each
  // failure in this method returns without accept(), and the dialog stays open with its choices.
  if (!chosenSeed)
    return;
  const QString chosenPath = chooseFile(suggestedPath());
  if (chosenPath.isEmpty())
    return;
  const PdfName file = PdfFileName(chosenPath);
  if (!file.Error.isEmpty()) {
    showMessage(file.Error);
    return;
  }
  // A new generator at each click, started from the seed shown: saving and then printing with the
  // same choices draws the same exercises.
  SeededRandom random(*chosenSeed);
  const WorksheetOptions chosen = options();
  QString error;
  if (!WriteWorksheetPdf(file.Path, chosen, DrawWorksheetVersions(chosen, random), &error)) {
    showMessage(error);
    return;
  }
  showSaved(QStringLiteral("La fiche est enregistrée dans « %1 ».")
                .arg(QDir::toNativeSeparators(QFileInfo(file.Path).absoluteFilePath())));
  accept();
}

void WorksheetDialog::printClick() {
  count->interpretText();
  const std::optional<std::uint32_t> chosenSeed = checkedSeed();
  if (!chosenSeed)
    return;
  // One reading of the options serves both the printer's setup and the painting, so the two agree.
  const WorksheetOptions chosen = options();
  QPrinter printer(QPrinter::HighResolution);
  // The setup comes before the print dialog, which works on this same printer and may still change
  // it.
  SetUpPrinter(printer, chosen);
  // The print dialog proposes this name when printing to a file, and it
  // names the job in the printer's queue.
  printer.setDocName(fileName());
  if (!choosePrinter(printer))
    return;
  // Drawn only once the printer is accepted; cancelling leaves the dialog open with nothing drawn.
  SeededRandom random(*chosenSeed);
  if (!PaintWorksheet(printer, chosen, DrawWorksheetVersions(chosen, random))) {
    showMessage(QStringLiteral("Impossible d'imprimer la fiche."));
    return;
  }
  accept();
}
