/*
 * Builds the dialog that shows a pupil's sittings, one at a time or all together, and that saves,
 * prints, exports or erases them. Sittings come in through setHistory, which refills the list of
 * scopes and calls Show; Show derives content_ and scopeExercises_ from them. The widgets, the PDF
 * and the printer work from content_, while the CSV is written from the sittings themselves. The
 * list's later lines are made in batches by a timer, and saving or printing first completes them.
 * ShowBilan ties the dialog to a History through its std::function members, which have to be set
 * before setHistory, as Show reads clearHistory to enable the erase button.
 */
#include "Bilan.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "BilanCharts.h"
#include "ClassBilan.h"
#include "Fonts.h"
#include "History.h"
#include "PdfName.h"
#include "SeriesPlay.h"
#include "Zoom.h"

namespace {

const QString kTitle = QStringLiteral("Bilan");

// The list's lines made before the dialog shows, then in each batch after.
constexpr std::size_t kFirstLines = 300;
constexpr std::size_t kLinesBatch = 2000;

// The user's documents folder when there is one, the home folder otherwise.
QString StartFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // The standard location can be empty, or name a folder that does not exist on this computer;
  // both cases fall back to the home folder.
  if (!documents.isEmpty() && QFileInfo(documents).isDir())
    return documents;
  return QDir::homePath();
}

} // namespace

// The widgets come first, then the layouts, then the default choosers and clock, and the signals
// are connected last, so that no slot runs while a member it uses is still unset. The dialog has
// no sittings to show until setHistory is called.
BilanDialog::BilanDialog(QWidget *parent) : QDialog(parent) {
  setWindowTitle(kTitle);
  setFont(NoteFont());

  pupil = new QLineEdit(this);
  pupil->setObjectName(QStringLiteral("eleve"));
  pupil->setMaxLength(kPupilFieldLength);
  pupil->setPlaceholderText(QStringLiteral("facultatif"));
  pupil->setAccessibleName(QStringLiteral("Nom de l'élève"));
  pupil->setText(RememberedPupil());
  scope = new QComboBox(this);
  scope->setAccessibleName(QStringLiteral("Séance"));
  date = new QLabel(this);
  auto *form = new QFormLayout;
  form->addRow(QStringLiteral("Élève :"), pupil);
  form->addRow(QStringLiteral("Séance :"), scope);
  form->addRow(QStringLiteral("Date :"), date);

  status = new QLabel(this);
  status->setWordWrap(true);
  status->setStyleSheet(QStringLiteral("color: #a33;"));
  status->hide();

  summary = new QLabel(this);
  summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
  summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  summary->setAccessibleName(QStringLiteral("Résumé"));
  auto *summaryBox = new QGroupBox(QStringLiteral("Résumé"), this);
  (new QVBoxLayout(summaryBox))->addWidget(summary);

  slips = new SlipChart(this);
  auto *slipsBox = new QGroupBox(QStringLiteral("Fautes par famille"), this);
  (new QVBoxLayout(slipsBox))->addWidget(slips);

  progress = new ProgressChart(this);
  auto *progressBox =
      new QGroupBox(QStringLiteral("Réussis du premier coup, séance par séance"), this);
  (new QVBoxLayout(progressBox))->addWidget(progress);

  exercises = new QTreeWidget(this);
  exercises->setRootIsDecorated(false);
  exercises->setUniformRowHeights(true); // fast with a long history
  exercises->setAlternatingRowColors(true);
  exercises->setSelectionMode(QAbstractItemView::NoSelection);
  exercises->setHeaderLabels({QStringLiteral("Date"), QStringLiteral("Niveau"),
                              QStringLiteral("Produit"), QStringLiteral("Essais par ligne"),
                              QStringLiteral("Fin"), QStringLiteral("Fautes")});
  exercises->setAccessibleName(QStringLiteral("Exercices"));
  auto *exercisesBox = new QGroupBox(QStringLiteral("Exercices"), this);
  (new QVBoxLayout(exercisesBox))->addWidget(exercises);

  seances = new QLabel(this);
  seances->setObjectName(QStringLiteral("bilanSeances"));
  seances->setTextFormat(Qt::PlainText); // the codes as kept, never markup
  seances->setTextInteractionFlags(Qt::TextSelectableByMouse);
  seances->setAccessibleName(QStringLiteral("Séances"));
  seancesBox = new QGroupBox(QStringLiteral("Séances"), this);
  (new QVBoxLayout(seancesBox))->addWidget(seances);
  seancesBox->hide();

  savePdf = new QPushButton(QStringLiteral("Enregistrer en PDF…"), this);
  print = new QPushButton(QStringLiteral("Imprimer…"), this);
  exportCsv = new QPushButton(QStringLiteral("Exporter (CSV)…"), this);
  clear = new QPushButton(QStringLiteral("Effacer l'historique…"), this);
  close = new QPushButton(QStringLiteral("Fermer"), this);
  auto *buttons = new QHBoxLayout;
  for (QPushButton *button : {savePdf, print, exportCsv, clear}) {
    button->setAccessibleName(button->text());
    // Push buttons in a dialog are auto-default: one that has the focus, or comes first, would
    // answer the Enter key. Turning that off leaves Enter to «Fermer», so that validating the
    // name's field never starts a save or an erasure.
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  buttons->addStretch();
  buttons->addWidget(close);
  close->setAutoDefault(false);
  close->setDefault(true);
  // Stays disabled until Show finds at least one exercise and a clearHistory to call.
  clear->setEnabled(false);

  // The class's bilan reads other pupils' files: beside the pupil's own
  // choices, last in the keyboard order.
  classBilan = new QPushButton(QStringLiteral("Bilan de la classe…"), this);
  classBilan->setObjectName(QStringLiteral("classe"));
  classBilan->setAccessibleName(classBilan->text());
  classBilan->setToolTip(QStringLiteral("Les fichiers CSV de plusieurs élèves, lus ensemble : "
                                        "qui bloque sur quoi."));
  classBilan->setAutoDefault(false);
  auto *head = new QHBoxLayout;
  head->addLayout(form, 1);
  head->addWidget(classBilan, 0, Qt::AlignTop);

  auto *top = new QHBoxLayout;
  top->addWidget(summaryBox, 1);
  top->addWidget(slipsBox, 1);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(head);
  layout->addWidget(status);
  layout->addLayout(top);
  layout->addWidget(progressBox);
  layout->addWidget(seancesBox);
  layout->addWidget(exercisesBox, 1);
  layout->addLayout(buttons);

  chooseFile = [this](const QString &title, const QString &suggested, const QString &filter) {
    QFileDialog dialog(this, title, suggested, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The suffix is taken from the suggested name, so a path ending in «.csv» makes the dialog add
    // «csv» to a name typed without one.
    dialog.setDefaultSuffix(QFileInfo(suggested).suffix());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
      return QString();
    return dialog.selectedFiles().first();
  };
  chooseClassFiles = [this] {
    return QFileDialog::getOpenFileNames(
        this, QStringLiteral("Fichiers des élèves"), StartFolder(),
        QStringLiteral("Tableaux CSV (*.csv);;Tous les fichiers (*)"));
  };
  choosePrinter = [this](QPrinter &printer) {
    QPrintDialog dialog(&printer, this);
    return dialog.exec() == QDialog::Accepted;
  };
  // Cancel is both the default button and the one Escape stands for, so only a click on «Effacer»
  // itself gives true.
  confirm = [this](const QString &text) {
    QMessageBox box(QMessageBox::Warning, kTitle, text, QMessageBox::Cancel, this);
    QPushButton *erase = box.addButton(QStringLiteral("Effacer"), QMessageBox::DestructiveRole);
    box.setDefaultButton(QMessageBox::Cancel);
    box.exec();
    return box.clickedButton() == erase;
  };
  showMessage = [this](const QString &text) { QMessageBox::warning(this, kTitle, text); };
  showSaved = [this](const QString &text) {
    QMessageBox box(QMessageBox::Information, kTitle, text, QMessageBox::Ok, this);
    // The path can be copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
  };
  now = [] { return QDateTime::currentSecsSinceEpoch(); };
  utcOffset = [] { return std::int64_t(QDateTime::currentDateTime().offsetFromUtc()); };

  // The index sent is dropped: Show reads the scope again through ChosenScope, as row numbers
  // differ from positions in history_.
  connect(scope, &QComboBox::currentIndexChanged, this, [this] { Show(); });
  connect(pupil, &QLineEdit::editingFinished, this, &BilanDialog::PupilEdited);
  connect(savePdf, &QPushButton::clicked, this, &BilanDialog::savePdfClick);
  connect(print, &QPushButton::clicked, this, &BilanDialog::printClick);
  connect(exportCsv, &QPushButton::clicked, this, &BilanDialog::exportCsvClick);
  connect(clear, &QPushButton::clicked, this, &BilanDialog::clearClick);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(classBilan, &QPushButton::clicked, this, &BilanDialog::classBilanClick);
  // Tab order follows creation unless told otherwise, and this button is already made last; the
  // call fixes its place after «Fermer» whatever is added above.
  setTabOrder(close, classBilan);

  fitToScreen();
}

BilanDialog::~BilanDialog() {
  // QDialog's destructor hides the dialog, which takes the focus from the
  // name's field: its editingFinished must not reach this half-destroyed
  // dialog. A closed dialog has already kept the name.
  disconnect(pupil, nullptr, this, nullptr);
}

// Called at the end of the constructor, and again by ShowBilan once the zoomed font, the texts and
// the visible boxes have changed what the layouts ask for.
void BilanDialog::fitToScreen() {
  // The sizes as they will show: before the dialog first shows, a box whose
  // text or font has changed has not told the layouts yet.
  ensurePolished();
  // findChildren lists a parent before its own children, so walking it backwards refreshes the
  // inner widgets before the boxes that hold them. The layouts' cached sizes are dropped
  // afterwards, and only then is sizeHint asked.
  const QList<QWidget *> children = findChildren<QWidget *>();
  for (auto child = children.rbegin(); child != children.rend(); ++child)
    (*child)->updateGeometry();
  for (QLayout *inner : findChildren<QLayout *>())
    inner->invalidate();
  // The limits apply in this order: at least 110 average characters wide, then no larger than the
  // screen's free area, then no smaller than the minimum hint. On a very small screen the minimum
  // therefore wins over the screen.
  QSize size = sizeHint().expandedTo(QSize(fontMetrics().averageCharWidth() * 110, 0));
  if (const QScreen *shown = screen())
    size = size.boundedTo(shown->availableGeometry().size());
  resize(size.expandedTo(minimumSizeHint()));
}

// The lines are kept in series_ as well as in content_, because Show replaces content_ whole and
// has to put them back.
void BilanDialog::setSeries(const QStringList &lines) {
  series_ = lines;
  content_.Series = lines;
  seances->setText(lines.join(QLatin1Char('\n')));
  seancesBox->setVisible(!lines.isEmpty());
}

// scopeExercises_ points into history_, so replacing the sittings leaves its pointers dangling
// until FillScopes, through Show, collects them again. Nothing may read them in between. The
// parameter hides the label of the same name, hence `this->status`.
void BilanDialog::setHistory(std::vector<Sitting> history, const QString &status) {
  history_ = std::move(history);
  this->status->setText(status);
  this->status->setVisible(!status.isEmpty());
  FillScopes();
}

void BilanDialog::FillScopes() {
  // Clearing and filling the box changes its current index, and each change would run Show on a
  // half-filled list. With the signals blocked, Show is called once, by hand, at the end.
  const QSignalBlocker quiet(scope);
  scope->clear();
  const std::int64_t offset = utcOffset();
  // Newest first; the current sitting (the last) even while it is empty.
  for (std::size_t k = history_.size(); k-- > 0;) {
    // The index is lowered in the loop's test, so k goes from size - 1 down to 0 without an
    // unsigned wrap, and an empty history skips the loop: three sittings give 2, 1, 0.
    const Sitting &sitting = history_[k];
    if (sitting.Exercises.empty() && k + 1 != history_.size())
      continue;
    QString title = SittingTitle(sitting, offset);
    if (k + 1 == history_.size())
      title += QStringLiteral(" (en cours)");
    // The item carries the sitting's index in history_, not its row, since the empty sittings left
    // out shift the rows. With sittings 0, 1 (empty) and 2, rows 0 and 1 hold 2 and 0.
    scope->addItem(title, int(k));
  }
  scope->addItem(QStringLiteral("Toutes les séances"), kAllSittings);
  // The current sitting is added first, so it is row 0 whenever there is one; «Toutes les séances»
  // is the last row.
  const bool current = !history_.empty() && !history_.back().Exercises.empty();
  scope->setCurrentIndex(current ? 0 : scope->count() - 1);
  Show();
}

// Rebuilds everything on show from history_, the chosen scope and the name's field. It can be
// called at any time: it replaces content_ and the list, and the new generation number stops the
// batches begun for the previous scope.
void BilanDialog::Show() {
  const int chosen = ChosenScope();
  // A past sitting keeps the name it was done under, the current one takes
  // the field's. The whole history takes its pupil's name when all its named
  // sittings share one, none when they are several pupils', and the field's
  // when no sitting has a name.
  QString name = pupil->text();
  // The sign is tested before the cast, as a negative int would become a huge index. Adding 1 on
  // the left, rather than taking 1 from size(), keeps an empty history from wrapping.
  if (chosen != kAllSittings && chosen >= 0 && std::size_t(chosen) + 1 < history_.size()) {
    const Sitting &sitting = history_[std::size_t(chosen)];
    name = QString::fromStdString(PupilText({sitting.Pupil, sitting.Class}));
  } else if (chosen == kAllSittings) {
    // Collects the distinct names of the sittings that have exercises; an empty current sitting
    // does not count. If the past sittings are all Léa's and the field says Tom, two names are
    // found once Tom has an exercise, and the bilan of the whole history shows none.
    std::vector<std::string> names;
    for (std::size_t k = 0; k < history_.size(); ++k) {
      const Sitting &sitting = history_[k];
      const std::string text = k + 1 == history_.size() ? pupil->text().trimmed().toStdString()
                                                        : PupilText({sitting.Pupil, sitting.Class});
      if (!sitting.Exercises.empty() && !text.empty() &&
          std::find(names.begin(), names.end(), text) == names.end())
        names.push_back(text);
    }
    if (names.size() == 1)
      name = QString::fromStdString(names.front());
    else if (names.size() > 1)
      name.clear();
  }
  // kFirstLines limits the lines made now, while the number of exercises in scope may be greater;
  // AllLines compares the two. The result has no series, so they are set again just below.
  content_ = MakeBilan(history_, chosen, name, now(), utcOffset(), kFirstLines);
  content_.Series = series_;
  date->setText(content_.Date);
  summary->setText(content_.Summary.join(QLatin1Char('\n')));
  slips->setFamilies(content_.Families);
  progress->setPoints(content_.Progress);

  // The exercises of the scope, whose lines the list and the PDF show.
  scopeExercises_.clear();
  // These are pointers into history_, not copies, and hold until setHistory is next called. Their
  // order has to be that of the lines in content_, because MakeLines takes the number of lines
  // already made as the index of the next exercise.
  for (std::size_t k = 0; k < history_.size(); ++k) {
    if (chosen == kAllSittings || std::size_t(chosen) == k)
      for (const ExerciseRecord &exercise : history_[k].Exercises)
        scopeExercises_.push_back(&exercise);
  }
  exercises->clear();
  AddItems(0);
  // The widths are measured on the first batch only, which spares a long history a new measure at
  // each batch. The last column is left out, as the header stretches it over the remaining width.
  for (int column = 0; column < exercises->columnCount() - 1; ++column)
    exercises->resizeColumnToContents(column);
  // A long history's other lines follow from the event loop, a batch at a
  // time, so that the dialog shows at once.
  ++linesGeneration_;
  if (!AllLines())
    ContinueLines(linesGeneration_);

  bool any = false;
  for (const Sitting &sitting : history_)
    any = any || !sitting.Exercises.empty();
  // Both buttons look at the whole history, not at the scope: choosing an empty current sitting
  // leaves them enabled when an older one has exercises.
  exportCsv->setEnabled(any);
  clear->setEnabled(any && clearHistory != nullptr);
}

bool BilanDialog::AllLines() const {
  return content_.Exercises.size() >= scopeExercises_.size();
}

// Adds rows for the lines of content_ from index `from` on; the caller passes the count already in
// the list, so no line is added twice. Column 2, the product, is set in the expression font, 3
// points larger than the dialog's.
void BilanDialog::AddItems(std::size_t from) {
  const QFont product = ExpressionFont(font().pointSize() + 3);
  for (std::size_t k = from; k < content_.Exercises.size(); ++k) {
    const BilanLine &line = content_.Exercises[k];
    auto *item = new QTreeWidgetItem(
        exercises, {line.Date, line.Level, line.Product, line.Tries, line.Outcome, line.Slips});
    item->setFont(2, product);
  }
}

// Brings the lines up to `until`, or to the end of the scope if that comes first, and does nothing
// when they are already there. With 5000 exercises, the list grows from 300 to 2300, 4300 and then
// 5000 lines.
void BilanDialog::MakeLines(std::size_t until) {
  const std::size_t from = content_.Exercises.size();
  const std::int64_t offset = utcOffset();
  for (std::size_t k = from; k < std::min(until, scopeExercises_.size()); ++k)
    content_.Exercises.push_back(MakeBilanLine(*scopeExercises_[k], offset));
  AddItems(from);
}

// Each batch runs from a zero timer and plans the next, so clicks and repaints get through in
// between. Passing `this` as the context drops a pending call when the dialog is destroyed. The
// generation is captured by value: once Show has raised linesGeneration_, the older chain ends
// without touching the new list.
void BilanDialog::ContinueLines(int generation) {
  QTimer::singleShot(0, this, [this, generation] {
    if (generation != linesGeneration_)
      return;
    MakeLines(content_.Exercises.size() + kLinesBatch);
    if (!AllLines())
      ContinueLines(generation);
  });
}

// Runs when the field is left and also at the start of each save, print or export, since a button
// can be triggered while the field still has the focus. The comparison with the remembered name
// makes the second call do nothing.
void BilanDialog::PupilEdited() {
  const QString name = pupil->text().trimmed();
  if (name == RememberedPupil())
    return;
  RememberPupil(name);
  // The callback may call setHistory, as ShowBilan's does, which refills the scopes and rebuilds
  // content_; the scope is therefore read after it, not before.
  if (pupilChanged)
    pupilChanged(name);
  // A past sitting keeps the name it was done under.
  const int shown = ChosenScope();
  if (shown < 0 || std::size_t(shown) + 1 >= history_.size())
    content_.Pupil = name;
}

QString BilanDialog::suggestedPath(const QString &base, const QString &extension) const {
  // The CSV of the whole history or of the current sitting takes the
  // field's name; a bilan, and the CSV of a past sitting, take the name of
  // the sitting shown.
  const bool csv = base == QLatin1String("historique");
  const int shown = ChosenScope();
  const bool past = shown >= 0 && std::size_t(shown) + 1 < history_.size();
  const QString text = csv && !past ? pupil->text() : content_.Pupil;
  // HistoryFileName takes the name and the class apart, so the text is split here. The date in the
  // file name is today's by the dialog's clock, not the sitting's.
  const PupilName who = ReadPupil(text.toStdString());
  QString file =
      QString::fromStdString(HistoryFileName(who, now(), utcOffset(), extension.toStdString()));
  // «torvelle-Léa-D-2026-12-31.csv»; a bilan «torvelle-bilan-Léa-D-2026-12-31.pdf», and
  // without a name «torvelle-bilan-2026-12-31.pdf».
  const QString prefix = QStringLiteral("torvelle-");
  if (!csv) {
    const QString anonymous = prefix + QStringLiteral("historique-");
    // Without a name, «torvelle-historique-2026-12-31.pdf» loses its first 20 characters and
    // becomes «torvelle-bilan-2026-12-31.pdf»; with one, only the 9 of «torvelle-» are replaced.
    // The name and class are tested as well as the start of the file, so that a pupil who typed
    // «historique» as a name keeps it.
    file = who.Name.empty() && who.Class.empty() && file.startsWith(anonymous)
               ? prefix + base + QLatin1Char('-') + file.mid(anonymous.size())
               : prefix + base + QLatin1Char('-') + file.mid(prefix.size());
  }
  return QDir(StartFolder()).filePath(file);
}

// The order matters: PupilEdited may rebuild content_ with its first lines only, so the name is
// settled before MakeLines completes them. Otherwise the PDF could lack the end of a long list.
void BilanDialog::savePdfClick() {
  PupilEdited();
  MakeLines(scopeExercises_.size());
  const QString chosen = chooseFile(QStringLiteral("Enregistrer le bilan"),
                                    suggestedPath(QStringLiteral("bilan"), QStringLiteral("pdf")),
                                    QStringLiteral("Documents PDF (*.pdf)"));
  if (chosen.isEmpty())
    return;
  const PdfName file = PdfFileName(chosen);
  // A refused name ends the save before anything is written; the error is shown as PdfFileName
  // worded it.
  if (!file.Error.isEmpty()) {
    showMessage(file.Error);
    return;
  }
  QString error;
  if (!WriteBilanPdf(file.Path, content_, &error)) {
    showMessage(error);
    return;
  }
  showSaved(QStringLiteral("Le bilan est enregistré dans « %1 ».")
                .arg(QDir::toNativeSeparators(QFileInfo(file.Path).absoluteFilePath())));
}

// As for the PDF, the name is settled first and the lines are completed next.
void BilanDialog::printClick() {
  PupilEdited();
  MakeLines(scopeExercises_.size());
  QPrinter printer(QPrinter::HighResolution);
  // Set up before the print dialog opens, so that the user sees these settings and whatever is
  // changed there is not overwritten.
  SetUpBilanPrinter(printer, content_);
  if (!choosePrinter(printer))
    return;
  if (!PaintBilan(printer, content_))
    showMessage(QStringLiteral("Impossible d'imprimer le bilan."));
}

// An empty box has no current item and its data is invalid, as before the first setHistory; that
// counts as the whole history.
int BilanDialog::ChosenScope() const {
  return scope->currentData().isValid() ? scope->currentData().toInt() : kAllSittings;
}

void BilanDialog::exportCsvClick() {
  PupilEdited();
  // The sitting on show alone, or the whole history with «Toutes les
  // séances».
  const int chosenScope = ChosenScope();
  // Read after PupilEdited, which can refill the box and select another sitting.
  const bool one =
      chosenScope != kAllSittings && chosenScope >= 0 && std::size_t(chosenScope) < history_.size();
  const QString chosen = chooseFile(
      one ? QStringLiteral("Exporter la séance") : QStringLiteral("Exporter l'historique"),
      suggestedPath(QStringLiteral("historique"), QStringLiteral("csv")),
      QStringLiteral("Tableaux CSV (*.csv)"));
  if (chosen.isEmpty())
    return;
  QString error;
  // A refused name leaves its message in `error`; it is tested together with the writing below,
  // which is then skipped.
  const QString path = CsvFileName(chosen, &error);
  // With what was typed when the caller has it (the bilan shows the figures
  // alone), for the class's bilan; the same sittings in the same order.
  std::vector<Sitting> full = fullHistory ? fullHistory() : std::vector<Sitting>();
  // The sittings are matched by position, so a list of another length cannot be used; the history
  // on show, without what was typed, is exported instead. This is also the path taken when
  // fullHistory is unset.
  if (full.size() != history_.size())
    full = history_;
  std::vector<Sitting> exported;
  if (one) {
    const std::size_t k = std::size_t(chosenScope);
    // The same start time confirms that position k is the same sitting in both lists; if not, the
    // one on show is exported.
    exported.push_back(full[k].Started == history_[k].Started ? full[k] : history_[k]);
    // The current sitting goes under the field's name, as its bilan shows it.
    if (k + 1 == history_.size()) {
      const PupilName who = ReadPupil(pupil->text().toStdString());
      exported.back().Pupil = who.Name;
      exported.back().Class = who.Class;
    }
  }
  // When the whole history is exported, each sitting keeps the name stored with it; only a current
  // sitting exported alone takes the field's.
  if (!error.isEmpty() || !WriteHistoryCsv(path, one ? exported : full, &error)) {
    showMessage(error);
    return;
  }
  const QString where = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
  showSaved(one ? QStringLiteral("La séance est exportée dans « %1 ».").arg(where)
                : QStringLiteral("L'historique est exporté dans « %1 ».").arg(where));
}

void BilanDialog::clearClick() {
  if (!clearHistory)
    return;
  if (!confirm(QStringLiteral("Effacer tout l'historique de cet ordinateur ? Les exercices "
                              "enregistrés seront perdus. Pour les garder, exportez-les "
                              "d'abord (CSV) ou enregistrez le bilan en PDF.")))
    return;
  // clearHistory itself gives the dialog its new history, so nothing is refreshed here; only a
  // failure needs a word.
  if (!clearHistory())
    showMessage(QStringLiteral("L'historique n'a pas pu être effacé."));
}

void BilanDialog::classBilanClick() {
  const QStringList files = chooseClassFiles();
  if (!files.isEmpty())
    ShowClassBilan(this, files);
}

// The dialog lives on the stack and exec blocks until it closes, so the callbacks can capture
// `dialog`, `history` and `pupilChanged` by reference.
void ShowBilan(QWidget *window, History &history, int zoomPercent,
               const std::function<void(const QString &)> &pupilChanged) {
  BilanDialog dialog(window);
  dialog.setObjectName(QStringLiteral("bilanDialog"));
  // Done before setHistory, because AddItems derives the product's font from the dialog's font
  // when it makes the rows.
  if (zoomPercent != 100)
    dialog.setFont(Zoomed(dialog.font(), zoomPercent));
  // With a callback, passing the name on to the history is left to the caller; without one, it is
  // done here. Either way the sittings are read again afterwards.
  dialog.pupilChanged = [&](const QString &name) {
    if (pupilChanged)
      pupilChanged(name);
    else
      history.setPupil(name);
    // A new pupil may have begun a new sitting.
    dialog.setHistory(history.sittings(History::Detail::Figures), history.statusLine());
  };
  // The CSV carries what was typed with each slip, for the class's bilan.
  dialog.fullHistory = [&] { return history.sittings(History::Detail::Slips); };
  // The dialog is refilled even when clearing fails, so it shows what the history really holds,
  // with its status line.
  dialog.clearHistory = [&] {
    const bool cleared = history.clear();
    dialog.setHistory(history.sittings(History::Detail::Figures), history.statusLine());
    return cleared;
  };
  std::vector<Sitting> sittings = history.sittings(History::Detail::Figures);
  // The field shows the current sitting's name, as the window's does.
  const Sitting &current = sittings.back();
  // Name and class are compared once split, not as text, so a field that already means the same
  // pupil keeps its wording. setText does not emit editingFinished, so filling the field does not
  // call pupilChanged.
  const PupilName shown = ReadPupil(dialog.pupil->text().toStdString());
  if (shown.Name != current.Pupil || shown.Class != current.Class)
    dialog.pupil->setText(QString::fromStdString(PupilText({current.Pupil, current.Class})));
  dialog.setHistory(std::move(sittings), history.statusLine());
  dialog.setSeries(SeriesPlay::KeptLines());
  // Comes after setSeries, which may have shown the «Séances» box and so changed the height
  // needed.
  dialog.fitToScreen();
  dialog.exec();
}
