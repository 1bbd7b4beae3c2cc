/*
 * Gathers pupils' CSV files, dropped or chosen, and shows the class's results for a period and a
 * choice of levels. Files go from addFiles to addContents, which keeps their bytes, then to Read,
 * which parses the whole set again, and to Show, which filters, summarizes and refills the
 * widgets. A change of period or level runs Show alone on what is already parsed. Show leaves its
 * results in summary_ and content_, and the PDF, the printing and the groups' buttons work from
 * these. Dialogs, messages and the clock are reached through callable members set in the
 * constructor, which must be done before the first Show.
 */
#include "ClassBilan.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

#include "Fonts.h"
#include "History.h"
#include "PdfName.h"
#include "WorksheetDialog.h"

namespace {

const QString kTitle = QStringLiteral("Bilan de la classe");

// A pupil's file is a few hundred kilobytes; anything much larger is not one.
constexpr qint64 kLargestFile = 64 * 1024 * 1024;

// The user's documents folder when there is one, the home folder otherwise.
QString StartFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // The location may be named by the system without existing on disk, hence the check that it is a
  // folder.
  if (!documents.isEmpty() && QFileInfo(documents).isDir())
    return documents;
  return QDir::homePath();
}

// A cell of the table: numbers sort as numbers, and the class's total stays
// the last line whichever way the table is sorted.
class Cell final : public QTableWidgetItem {
public:
  Cell(const QString &text, bool total) : QTableWidgetItem(text), total_(total) {}
  Cell(int value, bool total) : QTableWidgetItem(), total_(total) {
    // The number is stored as an int and not as text, which is what lets the comparison below put
    // 9 before 10. As text, «10» would come first.
    setData(Qt::DisplayRole, value);
    setTextAlignment(Qt::AlignCenter);
  }

  bool operator<(const QTableWidgetItem &other) const override {
    // The cast holds because FillTable puts nothing but Cell objects in the table. An item of
    // another type would make it undefined.
    const bool otherTotal = static_cast<const Cell &>(other).total_;
    if (total_ != otherTotal) {
      const QTableWidget *table = tableWidget();
      const bool descending =
          table && table->horizontalHeader()->sortIndicatorOrder() == Qt::DescendingOrder;
      // A descending sort reverses the comparison, so the total must then claim to be the
      // smallest. Ascending, total < pupil gives true == false, false, and pupil < total gives
      // true, so the total is last. Descending, total < pupil gives true, and the reversed order
      // puts it last again.
      return total_ == descending;
    }
    const QVariant mine = data(Qt::DisplayRole), theirs = other.data(Qt::DisplayRole);
    // Two ints compare as numbers. Other pairs compare as text by the rules of the user's
    // language, so accented names fall where a reader expects them.
    if (mine.typeId() == QMetaType::Int && theirs.typeId() == QMetaType::Int)
      return mine.toInt() < theirs.toInt();
    return QString::localeAwareCompare(mine.toString(), theirs.toString()) < 0;
  }

private:
  bool total_;
};

QLabel *PlainLabel(QWidget *parent, const QString &name) {
  auto *label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText); // what pupils typed, never markup
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setAccessibleName(name);
  return label;
}

} // namespace

// Builds the widgets, then sets the callables, then connects the signals, and fills the window
// last. Choices made while building, such as the starting period, therefore trigger no refresh.
ClassBilanDialog::ClassBilanDialog(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("classBilanDialog"));
  setWindowTitle(kTitle);
  setFont(NoteFont());
  setAcceptDrops(true);

  period = new QComboBox(this);
  period->setAccessibleName(QStringLiteral("Période"));
  // Each entry carries its ClassPeriod as an int, which ChosenPeriod casts back, so the order of
  // the entries matters only to the starting index below.
  for (ClassPeriod p : {ClassPeriod::Today, ClassPeriod::Week, ClassPeriod::All})
    period->addItem(PeriodName(p), int(p));
  period->setCurrentIndex(2);
  level = new QComboBox(this);
  level->setAccessibleName(QStringLiteral("Niveaux"));
  // The value 0 stands for no restriction. ChosenLevels treats anything outside 1 to 3 that way.
  level->addItem(QStringLiteral("Tous les niveaux"), 0);
  for (int k = 1; k <= 3; ++k)
    level->addItem(QStringLiteral("Niveau %1").arg(k), k);
  scope = new QLabel(this);
  auto *form = new QFormLayout;
  form->addRow(QStringLiteral("Période :"), period);
  form->addRow(QStringLiteral("Niveaux :"), level);
  auto *top = new QHBoxLayout;
  top->addLayout(form);
  top->addSpacing(fontMetrics().averageCharWidth() * 4);
  top->addWidget(scope, 1, Qt::AlignBottom);

  problems = PlainLabel(this, QStringLiteral("Fichiers refusés"));
  problems->setStyleSheet(QStringLiteral("color: #a33;"));
  problems->hide();

  empty = PlainLabel(this, QStringLiteral("Aucun exercice"));

  pupils = new QTableWidget(this);
  pupils->setObjectName(QStringLiteral("classePupils"));
  pupils->setAccessibleName(QStringLiteral("Élèves"));
  pupils->setEditTriggers(QAbstractItemView::NoEditTriggers);
  pupils->setSelectionBehavior(QAbstractItemView::SelectRows);
  pupils->setSelectionMode(QAbstractItemView::SingleSelection);
  pupils->verticalHeader()->hide();
  pupils->setWordWrap(false);
  // Section -1 means sorted by no column, so the first fill keeps the order in which the pupils
  // are given.
  pupils->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  legend = PlainLabel(this, QStringLiteral("Couleurs"));
  legend->setText(ShadeLegend());
  auto *pupilsBox = new QGroupBox(QStringLiteral("Élèves"), this);
  auto *pupilsLayout = new QVBoxLayout(pupilsBox);
  pupilsLayout->addWidget(empty);
  pupilsLayout->addWidget(pupils, 1);
  pupilsLayout->addWidget(legend);

  shares = PlainLabel(this, QStringLiteral("Réussis du premier coup, ligne par ligne"));
  auto *sharesBox = new QGroupBox(QStringLiteral("Réussis du premier coup, ligne par ligne"), this);
  (new QVBoxLayout(sharesBox))->addWidget(shares);

  slips = PlainLabel(this, QStringLiteral("Fautes les plus fréquentes"));
  auto *slipsBox = new QGroupBox(QStringLiteral("Fautes les plus fréquentes"), this);
  (new QVBoxLayout(slipsBox))->addWidget(slips);

  groupsBox = new QGroupBox(QStringLiteral("Groupes"), this);
  groupsLayout_ = new QVBoxLayout(groupsBox);

  auto *below = new QHBoxLayout;
  auto *left = new QVBoxLayout;
  left->addWidget(sharesBox);
  left->addWidget(slipsBox, 1);
  below->addLayout(left, 1);
  below->addWidget(groupsBox, 1);

  addFilesButton = new QPushButton(QStringLiteral("Ajouter des fichiers…"), this);
  savePdf = new QPushButton(QStringLiteral("Enregistrer en PDF…"), this);
  print = new QPushButton(QStringLiteral("Imprimer…"), this);
  exportCsv = new QPushButton(QStringLiteral("Exporter (CSV)…"), this);
  exportCsv->setToolTip(QStringLiteral("Toute la classe dans un seul fichier, une ligne par "
                                       "exercice, comme les fichiers des élèves, pour la période "
                                       "et les niveaux choisis."));
  close = new QPushButton(QStringLiteral("Fermer"), this);
  auto *buttons = new QHBoxLayout;
  for (QPushButton *button : {addFilesButton, savePdf, print, exportCsv}) {
    button->setAccessibleName(button->text());
    // Buttons in a dialog are auto-default unless told otherwise, and Enter would press whichever
    // has the focus. Here Enter goes to «Fermer», the default button.
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  buttons->addStretch();
  buttons->addWidget(close);
  close->setAutoDefault(false);
  close->setDefault(true);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(problems);
  layout->addWidget(pupilsBox, 3);
  layout->addLayout(below, 2);
  layout->addLayout(buttons);

  chooseFiles = [this] {
    return QFileDialog::getOpenFileNames(
        this, QStringLiteral("Fichiers des élèves"), StartFolder(),
        QStringLiteral("Tableaux CSV (*.csv);;Tous les fichiers (*)"));
  };
  // Returns an empty string when the user cancels, which the callers take as a silent stop.
  chooseFile = [this](const QString &title, const QString &suggested, const QString &filter) {
    QFileDialog dialog(this, title, suggested, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The suffix comes from the suggested name, so a name typed without an extension gets «pdf» or
    // «csv» according to the caller.
    dialog.setDefaultSuffix(QFileInfo(suggested).suffix());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
      return QString();
    return dialog.selectedFiles().first();
  };
  choosePrinter = [this](QPrinter &printer) {
    QPrintDialog dialog(&printer, this);
    return dialog.exec() == QDialog::Accepted;
  };
  showMessage = [this](const QString &text) { QMessageBox::warning(this, kTitle, text); };
  showSaved = [this](const QString &text) {
    QMessageBox box(QMessageBox::Information, kTitle, text, QMessageBox::Ok, this);
    // The path can be copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
  };
  openWorksheet = [this](const SeriesRequest &series) {
    WorksheetDialog dialog(this);
    dialog.setObjectName(QStringLiteral("worksheetDialog"));
    dialog.setFont(font());
    // The levels and forms are set before exec, which blocks until the worksheet dialog closes.
    dialog.preset(series.Levels, series.Forms);
    dialog.exec();
  };
  now = [] { return QDateTime::currentSecsSinceEpoch(); };
  // Seconds east of UTC, read at each call so that a change of summer time is followed: one hour
  // ahead of UTC gives 3600.
  utcOffset = [] { return std::int64_t(QDateTime::currentDateTime().offsetFromUtc()); };

  connect(period, &QComboBox::currentIndexChanged, this, [this] { Show(); });
  connect(level, &QComboBox::currentIndexChanged, this, [this] { Show(); });
  connect(addFilesButton, &QPushButton::clicked, this, &ClassBilanDialog::addFilesClick);
  connect(savePdf, &QPushButton::clicked, this, &ClassBilanDialog::savePdfClick);
  connect(print, &QPushButton::clicked, this, &ClassBilanDialog::printClick);
  connect(exportCsv, &QPushButton::clicked, this, &ClassBilanDialog::exportCsvClick);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);

  // Show calls now and utcOffset, so it cannot run before they are assigned above.
  Show();
  fitToFont();
}

void ClassBilanDialog::fitToFont() {
  // Room for the table of sixteen numbers and a few lines below, within
  // the screen.
  QSize size = QSize(fontMetrics().averageCharWidth() * 150, fontMetrics().height() * 48);
  if (const QScreen *screen = this->screen())
    size = size.boundedTo(screen->availableGeometry().size());
  resize(size);
}

// Reads each path in turn. A refused one leaves a message in ownProblems_ and does not stop the
// others.
void ClassBilanDialog::addFiles(const QStringList &paths) {
  std::vector<ClassFile> files;
  for (const QString &path : paths) {
    const QFileInfo info(path);
    const std::string name = info.fileName().toStdString();
    QFile file(path);
    if (info.isDir()) {
      ownProblems_.push_back(name + " : c'est un dossier, pas un fichier.");
      continue;
    }
    if (info.size() > kLargestFile) {
      ownProblems_.push_back(name + " : ce fichier est bien trop gros pour être celui d'un "
                                    "élève.");
      continue;
    }
    if (!file.open(QIODevice::ReadOnly)) {
      ownProblems_.push_back(name + " : impossible de lire ce fichier.");
      continue;
    }
    // Asks for one byte more than the limit, because the size reported beforehand may not match
    // what is read. A file of exactly 64 MiB passes, and one byte more is refused without loading
    // the rest.
    const QByteArray bytes = file.read(kLargestFile + 1);
    if (bytes.size() > kLargestFile) {
      ownProblems_.push_back(name + " : ce fichier est bien trop gros pour être celui d'un "
                                    "élève.");
      continue;
    }
    files.push_back({name, bytes.toStdString()});
  }
  // Called even when no file was kept, since the refresh it leads to is what displays the
  // refusals.
  addContents(std::move(files));
}

// Adds to the files already held, which stay until the dialog goes.
void ClassBilanDialog::addContents(std::vector<ClassFile> files) {
  for (ClassFile &file : files)
    files_.push_back(std::move(file));
  Read();
}

// Parses the whole set and replaces the previous result, so the reader's problems are not repeated
// from one addition to the next. The refusals of addFiles are kept apart in ownProblems_ for the
// same reason: this assignment would erase them.
void ClassBilanDialog::Read() {
  read_ = ReadClassFiles(files_, utcOffset());
  Show();
}

ClassPeriod ClassBilanDialog::ChosenPeriod() const {
  return ClassPeriod(period->currentData().toInt());
}

std::array<bool, 3> ClassBilanDialog::ChosenLevels() const {
  const int chosen = level->currentData().toInt();
  if (chosen < 1 || chosen > 3)
    return {true, true, true};
  // The array starts with false everywhere, so level 2 gives {false, true, false}.
  std::array<bool, 3> levels{};
  levels[std::size_t(chosen - 1)] = true;
  return levels;
}

void ClassBilanDialog::Show() {
  // The clock is read once, so the filter and the texts speak of the same moment.
  const std::int64_t time = now(), offset = utcOffset();
  ClassFilter filter = PeriodFilter(ChosenPeriod(), time, offset);
  filter.Levels = ChosenLevels();
  summary_ = SummarizeClass(read_.Exercises, filter);
  std::vector<std::string> refused = ownProblems_;
  refused.insert(refused.end(), read_.Problems.begin(), read_.Problems.end());
  // From here on the widgets show content_, and savePdfClick and printClick use the same object,
  // so paper and screen agree.
  content_ = MakeClassBilan(summary_, ChosenPeriod(), filter.Levels, refused, time, offset);

  scope->setText(content_.Scope);
  problems->setText(content_.Problems.join(QLatin1Char('\n')));
  problems->setVisible(!content_.Problems.isEmpty());
  // False both when no file has been read and when the filter keeps nobody. The text below tells
  // the two cases apart by looking at the unfiltered exercises.
  const bool any = !content_.Pupils.empty();
  empty->setText(
      read_.Exercises.empty()
          ? QStringLiteral("Déposez ici les fichiers CSV des élèves (« Exporter (CSV)… » sur "
                           "l'ordinateur, « Télécharger (CSV) » dans la page), ou choisissez-les "
                           "avec « Ajouter des fichiers… ». Ils ne sont lus que sur cet ordinateur "
                           "et oubliés à la fermeture.")
          : QStringLiteral("Aucun exercice pour cette période et ces niveaux."));
  empty->setVisible(!any);
  FillTable();
  shares->setText(content_.RowShares.join(QLatin1Char('\n')));
  slips->setText(content_.Slips.isEmpty() ? QStringLiteral("Aucune faute.")
                                          : content_.Slips.join(QLatin1Char('\n')));
  FillGroups();
  savePdf->setEnabled(any);
  print->setEnabled(any);
  exportCsv->setEnabled(any);
}

void ClassBilanDialog::FillTable() {
  // Sorting stays as the teacher chose it across new files and choices.
  const int sortColumn = pupils->horizontalHeader()->sortIndicatorSection();
  const Qt::SortOrder order = pupils->horizontalHeader()->sortIndicatorOrder();
  // With sorting on, setting a cell in the sorted column could move its row at once, and the
  // following cells would land on another pupil's line.
  pupils->setSortingEnabled(false);
  pupils->clear();
  pupils->setColumnCount(int(content_.Columns.size()));
  QStringList headers;
  for (const QString &title : content_.Columns)
    headers << ShortLines(title, 9);
  pupils->setHorizontalHeaderLabels(headers);
  for (int k = 0; k < pupils->columnCount(); ++k)
    pupils->horizontalHeaderItem(k)->setToolTip(content_.Columns[k]);
  // One line more than there are pupils, for the total: 24 pupils make 25 lines. With no pupil
  // there is no total either.
  const std::size_t lines = content_.Pupils.empty() ? 0 : content_.Pupils.size() + 1;
  pupils->setRowCount(int(lines));
  const QFont bold = [this] {
    QFont f = font();
    f.setBold(true);
    return f;
  }();
  for (std::size_t row = 0; row < lines; ++row) {
    const bool total = row == content_.Pupils.size();
    const ClassTableLine &line = total ? content_.Total : content_.Pupils[row];
    for (int column = 0; column < int(line.Cells.size()); ++column) {
      QTableWidgetItem *item = nullptr;
      // The first two columns are text. The others are numbers, whose values, shades and means are
      // indexed from column 2, so column 5 reads index 3.
      if (column < 2) {
        item = new Cell(line.Cells[column], total);
      } else {
        const std::size_t k = std::size_t(column - 2);
        item = new Cell(line.Values[k], total);
        const QColor shade = ShadeColor(line.Shades[k], int(k));
        if (shade.isValid()) {
          item->setBackground(shade);
          // The shades are set whatever the theme, so the text is forced to black to stay legible
          // where the theme's own text is light.
          item->setForeground(Qt::black);
        }
        // The total line gets no mean, and the bound keeps a column without one from reading past
        // the end. The French locale writes 2.5 as «2,5».
        if (!total && k < summary_.Means.size())
          item->setToolTip(QStringLiteral("Moyenne de la classe : %1")
                               .arg(QLocale(QLocale::French).toString(summary_.Means[k], 'f', 1)));
      }
      if (total)
        item->setFont(bold);
      pupils->setItem(int(row), column, item);
    }
  }
  // Unsorted, the lines stand in the engine's order (class, then name).
  pupils->horizontalHeader()->setSortIndicator(
      sortColumn >= 0 && sortColumn < pupils->columnCount() ? sortColumn : -1, order);
  // Turning sorting on sorts at once by the header's indicator, which is why the indicator is
  // restored just before.
  pupils->setSortingEnabled(true);
  // Each column as wide as its widest line of title or cell, so that the
  // whole table fits beside the names.
  pupils->resizeColumnsToContents();
  const QFontMetrics header = pupils->horizontalHeader()->fontMetrics();
  const int padding = header.averageCharWidth() * 3;
  // The text columns keep the width found above. The numeric ones are measured again, line by
  // line, since their titles are broken into several lines. A widest line of 40 pixels and
  // characters of 7 give 40 + 21 = 61.
  for (int column = 2; column < pupils->columnCount(); ++column) {
    int width = 0;
    for (const QString &line : headers[column].split(QLatin1Char('\n')))
      width = std::max(width, header.horizontalAdvance(line));
    for (int row = 0; row < pupils->rowCount(); ++row) {
      // Measured in the item's own font, because the total is bold and wider than the same digits
      // above it.
      if (const QTableWidgetItem *item = pupils->item(row, column))
        width = std::max(width, QFontMetrics(item->font()).horizontalAdvance(item->text()));
    }
    pupils->setColumnWidth(column, width + padding);
  }
  pupils->setVisible(lines > 0);
}

void ClassBilanDialog::FillGroups() {
  // The widgets are deleted explicitly, because deleting a layout item does not delete the widget
  // it holds. The loop below then removes the rows left empty and the final stretch.
  for (QLabel *line : groupLines)
    delete line;
  for (QPushButton *button : groupButtons)
    delete button;
  groupLines.clear();
  groupButtons.clear();
  while (QLayoutItem *item = groupsLayout_->takeAt(0))
    delete item;
  // A group and its text are matched by index, so the loop stops at the shorter of the two lists.
  for (std::size_t k = 0; k < summary_.Groups.size() && k < std::size_t(content_.Groups.size());
       ++k) {
    const SlipGroup &group = summary_.Groups[k];
    QLabel *line = PlainLabel(groupsBox, content_.Groups[qsizetype(k)]);
    line->setText(content_.Groups[qsizetype(k)]);
    auto *button = new QPushButton(QStringLiteral("Fiche…"), groupsBox);
    const QString family = QString::fromUtf8(FamilyName(group.Family).data(),
                                             qsizetype(FamilyName(group.Family).size()));
    button->setAccessibleName(QStringLiteral("Fiche pour le groupe « %1 »").arg(family));
    button->setToolTip(QStringLiteral("Une fiche d'exercices pour ce groupe, avec son code de "
                                      "séance."));
    button->setAutoDefault(false);
    // The button keeps its own copy of the series, because Show replaces summary_ and a reference
    // into it would dangle.
    const SeriesRequest series = group.Series;
    connect(button, &QPushButton::clicked, this, [this, series] {
      if (openWorksheet)
        openWorksheet(series);
    });
    auto *row = new QHBoxLayout;
    row->addWidget(line, 1);
    row->addWidget(button, 0, Qt::AlignTop);
    groupsLayout_->addLayout(row);
    groupLines.push_back(line);
    groupButtons.push_back(button);
  }
  if (groupLines.empty()) {
    QLabel *none = PlainLabel(groupsBox, QStringLiteral("Groupes"));
    none->setText(QStringLiteral("Aucun groupe : pas de faute dans ce bilan."));
    groupsLayout_->addWidget(none);
    // Kept among the lines so that the next fill deletes it like the others.
    groupLines.push_back(none);
  }
  groupsLayout_->addStretch();
  // The buttons follow the dialog's own in the keyboard order, in their order.
  QWidget *previous = close;
  // Each button is chained to the one before it, starting from «Fermer». The chain is remade at
  // each fill because the buttons are new.
  for (QPushButton *button : groupButtons) {
    setTabOrder(previous, button);
    previous = button;
  }
}

// One local file among the dragged items is enough to accept. Other drags go to the base class.
void ClassBilanDialog::dragEnterEvent(QDragEnterEvent *event) {
  const QMimeData *data = event->mimeData();
  if (data && data->hasUrls()) {
    for (const QUrl &url : data->urls()) {
      if (url.isLocalFile()) {
        event->acceptProposedAction();
        return;
      }
    }
  }
  QDialog::dragEnterEvent(event);
}

void ClassBilanDialog::dropEvent(QDropEvent *event) {
  QStringList paths;
  if (const QMimeData *data = event->mimeData()) {
    for (const QUrl &url : data->urls()) {
      // Web addresses mixed with the files are left out, and a drop with no local file at all is
      // not accepted.
      if (url.isLocalFile())
        paths << url.toLocalFile();
    }
  }
  if (paths.isEmpty())
    return;
  event->acceptProposedAction();
  addFiles(paths);
}

QString ClassBilanDialog::suggestedPath(const QString &base, const QString &extension) const {
  // The class's name when every pupil shown shares one.
  std::string shared;
  // Starts false for an empty class and, once false, stays so. Pupils of «3B» and «3B» give the
  // shared name, while «3B» and «3A», or «3B» and a pupil without a class, give none.
  bool one = !summary_.Pupils.empty();
  for (const PupilLine &line : summary_.Pupils) {
    if (shared.empty())
      shared = line.Class;
    one = one && !line.Class.empty() && line.Class == shared;
  }
  // The base takes the place of the pupil's name, so the class's files are named by the same
  // function as a pupil's.
  const PupilName who{base.toStdString(), one ? shared : std::string()};
  return QDir(StartFolder())
      .filePath(QString::fromStdString(
          HistoryFileName(who, now(), utcOffset(), extension.toStdString())));
}

void ClassBilanDialog::addFilesClick() {
  const QStringList chosen = chooseFiles();
  if (!chosen.isEmpty())
    addFiles(chosen);
}

void ClassBilanDialog::savePdfClick() {
  const QString chosen =
      chooseFile(QStringLiteral("Enregistrer le bilan de la classe"),
                 suggestedPath(QStringLiteral("bilan-classe"), QStringLiteral("pdf")),
                 QStringLiteral("Documents PDF (*.pdf)"));
  if (chosen.isEmpty())
    return;
  // The chosen name is checked before anything is written. An error ends the action with a
  // message, and the path used from here on is the one returned, not the one typed.
  const PdfName file = PdfFileName(chosen);
  if (!file.Error.isEmpty()) {
    showMessage(file.Error);
    return;
  }
  QString error;
  if (!WriteClassBilanPdf(file.Path, content_, &error)) {
    showMessage(error);
    return;
  }
  showSaved(QStringLiteral("Le bilan de la classe est enregistré dans « %1 ».")
                .arg(QDir::toNativeSeparators(QFileInfo(file.Path).absoluteFilePath())));
}

void ClassBilanDialog::printClick() {
  QPrinter printer(QPrinter::HighResolution);
  // Set up before the print dialog opens, so that the user's own settings come afterwards and are
  // not overwritten.
  SetUpClassBilanPrinter(printer, content_);
  if (!choosePrinter(printer))
    return;
  if (!PaintClassBilan(printer, content_))
    showMessage(QStringLiteral("Impossible d'imprimer le bilan de la classe."));
}

void ClassBilanDialog::exportCsvClick() {
  const QString chosen = chooseFile(QStringLiteral("Exporter la classe"),
                                    suggestedPath(QStringLiteral("classe"), QStringLiteral("csv")),
                                    QStringLiteral("Tableaux CSV (*.csv)"));
  if (chosen.isEmpty())
    return;
  QString error;
  const QString path = CsvFileName(chosen, &error);
  // The error of the name check serves only as a signal. The message shown is worded for the class
  // and quotes the name as it was chosen.
  if (!error.isEmpty()) {
    showMessage(QStringLiteral("La classe s'exporte en CSV : le nom « %1 » doit finir par « .csv » "
                               "ou n'avoir aucune extension.")
                    .arg(chosen));
    return;
  }
  // The exercises the period and the levels keep, as the table counts them.
  ClassFilter filter = PeriodFilter(ChosenPeriod(), now(), utcOffset());
  filter.Levels = ChosenLevels();
  // Writes the exercises themselves, filtered from what was parsed, and not the table's figures.
  if (!WriteClassCsv(path, ClassCsv(Kept(read_.Exercises, filter), utcOffset()), &error)) {
    showMessage(error);
    return;
  }
  showSaved(QStringLiteral("La classe est exportée dans « %1 ».")
                .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())));
}

void ShowClassBilan(QWidget *parent, const QStringList &files) {
  ClassBilanDialog dialog(parent);
  if (parent) {
    // The font must be set before fitToFont, which works out the size from its metrics. The
    // constructor sized the window for its own font.
    dialog.setFont(parent->font()); // the bilan's, at the window's zoom
    dialog.fitToFont();
  }
  // The files are read before the dialog opens, so it appears already filled. An empty list is
  // accepted and leaves the invitation to add files.
  dialog.addFiles(files);
  dialog.exec();
}
