#include "Developper.h"

#include <QAction>
#include <QDateTime>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "AfterFirstPaint.h"
#include "Bilan.h"
#include "Focus.h"
#include "Fonts.h"
#include "History.h"
#include "InView.h"
#include "MessageBox.h"
#include "PupilField.h"
#include "SeanceDialog.h"
#include "SeriesPlay.h"
#include "TermTyping.h"
#include "TimesSign.h"
#include "TorvelleIcon.h"
#include "Vocabulary.h"
#include "WorksheetDialog.h"
#include "checks.h"
#include "correction.h"
#include "diagnosis.h"
#include "identity.h"
#include "random.h"

namespace {

const QString kTitle = QStringLiteral("Torvelle");

// The longest right answer is about fifteen characters; a field takes a few
// times that, so that a pupil's spaces or slips still fit but a stray paste
// of a whole document does not.
constexpr int kFieldLength = 64;

// The designed surface: every control's place lies within it.
constexpr QSize kSurfaceSize(790, 490);

// Where the vocabulary menu opens, on the designed surface.
constexpr QPoint kMenuPoint(504, 72);

// The record's times: seconds since 1970 UTC.
std::int64_t Now() {
  return QDateTime::currentSecsSinceEpoch();
}

} // namespace

Tfm::Tfm(RandomSource *random, QWidget *parent)
    : QWidget(parent), random_(random),
      showMessage_([this](const QString &text) { ShowMessageBox(this, text, zoomPercent()); }),
      leaveSeries_([this] {
        QMessageBox box(QMessageBox::Question, kTitle,
                        QStringLiteral("Quitter la série ? Ce qui est fait est gardé : le même "
                                       "code la reprend où elle en est."),
                        QMessageBox::NoButton, this);
        QPushButton *stay =
            box.addButton(QStringLiteral("Continuer la série"), QMessageBox::RejectRole);
        QPushButton *leave =
            box.addButton(QStringLiteral("Quitter la série"), QMessageBox::AcceptRole);
        box.setDefaultButton(stay);
        box.setEscapeButton(stay);
        box.exec();
        return box.clickedButton() == leave;
      }) {
  CreateControls();
  FormCreate();
}

Tfm::~Tfm() {
  // What a busy file has not taken yet gets one more try.
  history_->flush();
}

void Tfm::setMessageSink(MessageSink sink) {
  showMessage_ = std::move(sink);
}

void Tfm::CreateControls() {
  setObjectName(QStringLiteral("fm"));
  setWindowTitle(kTitle);
  setWindowIcon(TorvelleIcon());
  setFont(NoteFont());
  // Restored from maximised, the window shows the whole surface at 100 %.
  setGeometry(QRect(QPoint(242, 127), kSurfaceSize));

  // The surface stands centred at the top of the window; a window smaller
  // than the zoomed surface scrolls instead of clipping it.
  scroller = new QScrollArea(this);
  scroller->setObjectName(QStringLiteral("scroller"));
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  scroller->setFocusPolicy(Qt::NoFocus);
  scroller->setBackgroundRole(QPalette::Window);
  auto *frame = new QVBoxLayout(this);
  frame->setContentsMargins(0, 0, 0, 0);
  frame->addWidget(scroller);
  surface = new QWidget;
  surface->setObjectName(QStringLiteral("surface"));
  surface->resize(kSurfaceSize);
  scroller->setWidget(surface);

  const QFont expression = ExpressionFont();
  auto label = [&](const char *name, int x, int y, const QString &text, bool visible,
                   const QFont &font) {
    auto *l = new QLabel(surface);
    l->setObjectName(QLatin1String(name));
    l->setFont(font);
    l->move(x, y);
    // A label hidden at start is sized to its text when it first shows (Qt
    // sizes a widget never resized then), not measured now for nothing.
    if (visible)
      SetLabelText(l, text);
    else
      l->setText(text);
    l->setVisible(visible);
    layout_.AddLabel(l, {x, y});
    return l;
  };
  auto button = [&](QWidget *parent, const char *name, int x, int y, int w, int h,
                    const QString &text, bool visible, void (Tfm::*handler)()) {
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(x, y, w, h);
    b->setVisible(visible);
    connect(b, &QPushButton::clicked, this, handler);
    layout_.Add(b, {x, y, w, h});
    return b;
  };
  auto edit = [&](QWidget *parent, const char *name, int x, int y, int w, int h, const QFont &font,
                  bool visible) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(x, y, w, h);
    e->setFont(font);
    e->setVisible(visible);
    layout_.Add(e, {x, y, w, h});
    return e;
  };
  const QString plus = QStringLiteral("+"), equals = QStringLiteral("=");

  Label1 = label("Label1", 40, 208, QString(), true, expression);
  Label2 = label("Label2", 72, 260, QString(), true, expression);
  Label3 = label("Label3", 216, 320, equals, false, expression);
  Label4 = label("Label4", 326, 260, plus, false, expression);
  Label5 = label("Label5", 422, 260, plus, false, expression);
  Label6 = label("Label6", 518, 260, plus, false, expression);
  Label7 = label("Label7", 326, 315, plus, false, expression);
  Label8 = label("Label8", 423, 315, plus, false, expression);
  Label9 = label("Label9", 216, 368, equals, false, expression);
  Label10 = label("Label10", 40, 456,
                  QStringLiteral("Attention, si un terme est précédé d'un signe  - dans une des "
                                 "deux premières lignes, il faut impérativement l'écrire entre "
                                 "parenthèses."),
                  true, font());

  Button1 = button(surface, "Button1", 136, 24, 105, 25, QStringLiteral("Consigne niveau 1"), true,
                   &Tfm::Button1Click);
  Button1->setToolTip(QStringLiteral("Torvelle avec uniquement des nombres positifs"));
  Button2 = button(surface, "Button2", 136, 72, 106, 25, QStringLiteral("Consigne niveau 2"), true,
                   &Tfm::Button2Click);
  Button2->setToolTip(QStringLiteral("Torvelle avec des nombres positifs et négatifs"));
  Button3 = button(surface, "Button3", 376, 24, 102, 25, QStringLiteral("Rappel"), true,
                   &Tfm::Button3Click);

  const QString validate = QStringLiteral("valider");
  Edit1 = edit(surface, "Edit1", 248, 256, 73, 31, expression, false);
  Edit2 = edit(surface, "Edit2", 344, 256, 73, 31, expression, false);
  Edit3 = edit(surface, "Edit3", 440, 256, 73, 31, expression, false);
  Edit4 = edit(surface, "Edit4", 536, 256, 73, 31, expression, false);
  valid1 = button(surface, "valid1", 656, 256, 65, 25, validate, false, &Tfm::valid1Click);
  Edit5 = edit(surface, "Edit5", 248, 312, 73, 31, expression, false);
  Edit6 = edit(surface, "Edit6", 344, 312, 73, 31, expression, false);
  Edit7 = edit(surface, "Edit7", 440, 312, 73, 31, expression, false);
  valid2 = button(surface, "valid2", 655, 312, 65, 25, validate, false, &Tfm::valid2Click);
  Edit8 = edit(surface, "Edit8", 248, 368, 193, 31, expression, false);
  valid3 = button(surface, "valid3", 655, 368, 65, 25, validate, false, &Tfm::valid3Click);
  quitter = button(surface, "quitter", 615, 24, 103, 25, QStringLiteral("Quitter"), true,
                   &Tfm::quitterClick);
  Button4 = button(surface, "Button4", 376, 72, 105, 25, QStringLiteral("Vocabulaire"), true,
                   &Tfm::Button4Click);

  const VocabularyStrip strip = CreateVocabularyStrip(surface, layout_);
  Panel1 = strip.panel;
  Button5 = strip.close;
  voca = strip.definition;
  connect(Button5, &QPushButton::clicked, this, &Tfm::Button5Click);

  // The learning help and the worksheet, in free places of the design.
  indice = new QLabel(surface);
  indice->setObjectName(QStringLiteral("indice"));
  indice->setFont(NoteFont(10));
  indice->setWordWrap(true);
  indice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  indice->setGeometry(40, 406, 737, 46);
  indice->hide();
  layout_.Add(indice, indice->geometry());
  correction = button(surface, "correction", 615, 72, 103, 25, QStringLiteral("Correction"), true,
                      &Tfm::correctionClick);
  correction->setEnabled(false);
  correction->setAccessibleDescription(QStringLiteral("Montre la correction de l'exercice"));
  score = label("score", 40, 180, QString(), false, NoteFont(10));
  fiche =
      button(surface, "fiche", 496, 24, 103, 25, QStringLiteral("Fiche…"), true, &Tfm::ficheClick);
  fiche->setAccessibleDescription(QStringLiteral("Fiche d'exercices à imprimer, avec son corrigé"));
  niveau3 = button(surface, "niveau3", 256, 72, 106, 25, QStringLiteral("Consigne niveau 3"), true,
                   &Tfm::niveau3Click);
  niveau3->setToolTip(QStringLiteral("Identités remarquables : (a+b)², (a-b)², (a+b)(a-b)"));
  bilan =
      button(surface, "bilan", 496, 72, 103, 25, QStringLiteral("Bilan"), true, &Tfm::bilanClick);
  bilan->setAccessibleDescription(
      QStringLiteral("Ce que l'élève a fait : résultats, fautes, progrès"));
  seance = button(surface, "seance", 256, 24, 106, 25, QStringLiteral("Séance…"), true,
                  &Tfm::seanceClick);
  seance->setAccessibleDescription(QStringLiteral("La série que le professeur donne par son code"));
  serie = label("serie", 40, 150, QString(), false, NoteFont(10));
  suivant = button(surface, "suivant", 470, 368, 150, 25, QStringLiteral("Exercice suivant"), false,
                   &Tfm::suivantClick);
  recommencer = button(surface, "recommencer", 470, 368, 150, 25,
                       QStringLiteral("Recommencer la série"), false, &Tfm::recommencerClick);

  pupil_ = new PupilField(surface, layout_);
  eleveLabel = pupil_->label;
  eleve = pupil_->field;
  changerEleve = pupil_->change;
  pupil_->edited = [this](const QString &text) { PupilTyped(text); };
  pupil_->changeAsked = [this] {
    NewPupil();
    history_->setPupil(QString());
  };

  std::array<QAction *, kVocabularyWords> items{};
  definitions = CreateVocabularyMenu(this, items);
  QAction **named[kVocabularyWords] = {&def1, &def2, &def3, &def4, &def5, &def6, &def7, &def8};
  for (int k = 0; k < kVocabularyWords; ++k)
    *named[k] = items[k];
  connect(definitions, &QMenu::triggered, this, &Tfm::def1Click);

  // Keyboard order: level buttons (the third right after the second) and
  // reminder, the rows left to right, the quit and vocabulary buttons and the
  // definition strip, then the help added since: correction, worksheet,
  // bilan, who is working, and the séance's buttons.
  const QList<QWidget *> order = {
      Button1, Button2,    niveau3, Button3, Edit1, Edit2,        Edit3,   Edit4,   valid1,
      Edit5,   Edit6,      Edit7,   valid2,  Edit8, valid3,       quitter, Button4, Button5,
      voca,    correction, fiche,   bilan,   eleve, changerEleve, seance,  suivant, recommencer};
  for (qsizetype k = 1; k < order.size(); ++k)
    setTabOrder(order[k - 1], order[k]);

  // Each row's fields and button: names a screen reader announces, and
  // Return in a field validates the row, as its button does while it shows.
  struct Row {
    QList<QLineEdit *> fields;
    QPushButton *button;
    QString description;
  };
  const Row rows[3] = {
      {{Edit1, Edit2, Edit3, Edit4}, valid1, QStringLiteral("Développement : un terme par case")},
      {{Edit5, Edit6, Edit7},
       valid2,
       QStringLiteral("Termes après regroupement : un terme par case")},
      {{Edit8},
       valid3,
       QStringLiteral("Expression réduite et ordonnée, en commençant par le terme en x²")},
  };
  for (int r = 0; r < 3; ++r) {
    const Row &row = rows[r];
    for (qsizetype k = 0; k < row.fields.size(); ++k) {
      QLineEdit *field = row.fields[k];
      field->setMaxLength(kFieldLength);
      field->setToolTip(QStringLiteral("Pour écrire x², tapez x^2 (ou la touche ²)"));
      AcceptEasyTyping(field);
      field->setAccessibleName(row.fields.size() == 1
                                   ? QStringLiteral("Ligne %1, expression réduite").arg(r + 1)
                                   : QStringLiteral("Ligne %1, terme %2").arg(r + 1).arg(k + 1));
      field->setAccessibleDescription(row.description);
      QPushButton *button = row.button;
      connect(field, &QLineEdit::returnPressed, this, [button] {
        if (!button->isHidden())
          button->click();
      });
    }
    row.button->setAccessibleName(QStringLiteral("Valider la ligne %1").arg(r + 1));
    row.button->setAccessibleDescription(row.description);
  }
  // Labels are announced by their text, which follows each new exercise.
  Label1->setAccessibleDescription(QStringLiteral("Consigne"));

  // On a zoomed surface larger than the window, the focused control stays in
  // view and the hint wraps at the view's width; the correction's box hands
  // the focus back to the row's fields; Return on a level button starts the
  // exercise as Space does.
  new FocusInView(scroller);
  hintWrap_ = new WrapToView(scroller, indice);
  lastField_ = new LastFocus(this, {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8});
  for (QPushButton *level : {Button1, Button2, niveau3, suivant, recommencer})
    ClickOnReturn(level);

  zoom_ = new ZoomControl(this, scroller->viewport(), [this](int percent) { ApplyZoom(percent); });
}

int Tfm::zoomPercent() const {
  return zoom_->percent();
}

void Tfm::setZoomPercent(int percent) {
  zoom_->setPercent(percent);
}

void Tfm::ApplyZoom(int percent) {
  setFont(Zoomed(NoteFont(), percent));
  surface->resize(Zoomed(QRect(QPoint(), kSurfaceSize), percent).size());
  layout_.Apply(percent);
  PlaceLead();
}

void Tfm::FormCreate() {
  if (!random_) {
    ownRandom_ = std::make_unique<ClockRandom>();
    random_ = ownRandom_.get();
  }
  EditFields = {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8};
  SignLabels = {Label4, Label5, Label6, Label3, Label7, Label8, Label9};
  // The history's file is opened once the window is on screen, so that
  // start-up does not wait for the disk.
  sitting_.Started = Now();
  history_ = std::make_unique<History>(sitting_);
  // The name kept from the last time names this sitting from the start.
  const PupilName pupil = ReadPupil(eleve->text().toStdString());
  sitting_.Pupil = pupil.Name;
  sitting_.Class = pupil.Class;
  AfterFirstPaint(this, [this] { history_->sync(); });
}

void Tfm::SetLabelText(QLabel *label, const QString &text) {
  label->setText(text);
  label->adjustSize();
}

void Tfm::ShowMessages(const std::vector<std::string_view> &messages) {
  for (std::string_view message : messages)
    showMessage_(QString::fromUtf8(message.data(), qsizetype(message.size())));
}

void Tfm::setLeaveQuestion(LeaveQuestion ask) {
  leaveSeries_ = std::move(ask);
}

void Tfm::NewExercise(int level) {
  exercise_.Level = static_cast<std::int8_t>(level);
  DrawCoefficients(exercise_, *random_);
  ShowExercise();
}

// The exercise drawn in exercise_, on screen with empty rows.
void Tfm::ShowExercise() {
  ResetRows();
  // A row button left by the previous exercise would check this one against
  // the old exercise's terms.
  valid2->hide();
  valid3->hide();
  suivant->hide();
  recommencer->hide();
  RecordExercise(sitting_, exercise_, Now());
  history_->sync();
  attempts_ = {};
  indice->hide();
  correction->setEnabled(false);
  ScoreNewExercise(score_);
  ShowScore();
  ShowStatement();
}

void Tfm::ResetRows() {
  for (std::size_t k = 0; k < EditFields.size(); ++k) {
    EditFields[k]->clear();
    EditFields[k]->setVisible(k < 4);
  }
  for (std::size_t k = 0; k < SignLabels.size(); ++k)
    SignLabels[k]->setVisible(k < 3);
}

void Tfm::ShowStatement() {
  SetLabelText(Label1, QString::fromStdString(Instruction(exercise_)));
  SetLabelText(Label2, QString::fromStdString(RowOneLead(exercise_)));
  PlaceLead();
  valid1->show();
  Edit1->setFocus();
}

void Tfm::PlaceLead() {
  // The longest products would run under Edit1 from the designed place: the
  // lead then ends just before the field instead.
  const QPoint designed = Zoomed(QPoint(72, 260), zoomPercent());
  const int gap = Zoomed(QPoint(6, 0), zoomPercent()).x();
  Label2->move(qMax(0, qMin(designed.x(), Edit1->x() - gap - Label2->width())), designed.y());
}

void Tfm::Button1Click() {
  LevelClick(1);
}

void Tfm::Button2Click() {
  LevelClick(2);
}

void Tfm::niveau3Click() {
  LevelClick(3);
}

// A level button: an exercise at its level; in a series not finished, once
// the pupil has said to leave it.
void Tfm::LevelClick(int level) {
  if (series_ && !series_->finished() && !leaveSeries_())
    return;
  LeaveSeries();
  NewExercise(level);
}

void Tfm::seanceClick() {
  SeanceDialog dialog(this);
  if (zoomPercent() != 100)
    dialog.setFont(Zoomed(dialog.font(), zoomPercent()));
  if (dialog.exec() == QDialog::Accepted)
    StartSeries(dialog.content(), dialog.seriesCode());
}

// The series of a code, drawn from its seed as the page and the sheet draw
// it (or from a seed drawn now for a code of each pupil's own draws), or as
// it was left.
void Tfm::StartSeries(const SeriesCodeContent &content, const std::string &code) {
  std::unique_ptr<SeriesPlay> series = SeriesPlay::Open(content, code, *random_);
  if (!series)
    return;
  series_ = std::move(series);
  NextInSeries();
}

void Tfm::NextInSeries() {
  const Exercise *next = series_->next();
  if (next) {
    exercise_ = *next;
    ShowExercise();
  } else {
    suivant->hide();
    recommencer->show();
    ShowScore();
    serie->setFocus();
  }
  SetLabelText(serie, series_->lineText());
  serie->show();
}

void Tfm::LeaveSeries() {
  series_.reset();
  serie->hide();
  suivant->hide();
  recommencer->hide();
}

void Tfm::suivantClick() {
  if (series_)
    NextInSeries();
}

void Tfm::recommencerClick() {
  if (!series_)
    return;
  series_->restart();
  NextInSeries();
}

void Tfm::Button3Click() {
  QStringList reminder;
  for (std::string_view line : ReminderLines(exercise_.Level))
    reminder << QString::fromUtf8(line.data(), qsizetype(line.size()));
  showMessage_(reminder.join(QLatin1Char('\n')));
}

void Tfm::quitterClick() {
  close();
}

void Tfm::valid1Click() {
  const std::vector<std::string> fields = {Edit1->text().toStdString(), Edit2->text().toStdString(),
                                           Edit3->text().toStdString(),
                                           Edit4->text().toStdString()};
  const CheckResult result = CheckExpansion(exercise_, fields[0], fields[1], fields[2], fields[3]);
  const std::optional<Hint> hint = RecordCheck(1, result, fields);
  BeforeMessages(result);
  ShowMessages(result.Messages);
  AfterCheck(1, result, hint);
  if (!result.Passed)
    return;
  valid2->show();
  valid1->hide();
  for (std::size_t k = 0; k < 3; ++k) {
    EditFields[4 + k]->show();
    SignLabels[3 + k]->show();
  }
  Edit5->setFocus();
}

void Tfm::valid2Click() {
  const std::vector<std::string> fields = {Edit5->text().toStdString(), Edit6->text().toStdString(),
                                           Edit7->text().toStdString()};
  const CheckResult result = CheckReduction(exercise_, fields[0], fields[1], fields[2]);
  const std::optional<Hint> hint = RecordCheck(2, result, fields);
  BeforeMessages(result);
  ShowMessages(result.Messages);
  AfterCheck(2, result, hint);
  if (!result.Passed)
    return;
  valid2->hide();
  valid3->show();
  Edit8->show();
  Edit8->setFocus();
  Label9->show();
}

void Tfm::valid3Click() {
  const std::vector<std::string> fields = {Edit8->text().toStdString()};
  const CheckResult result = CheckFinalExpression(exercise_, fields[0]);
  const std::optional<Hint> hint = RecordCheck(3, result, fields);
  BeforeMessages(result);
  ShowMessages(result.Messages);
  AfterCheck(3, result, hint);
  if (!result.Passed)
    return;
  valid3->hide();
  if (series_) {
    // The series' next exercise, or its end.
    if (series_->finished()) {
      SetLabelText(serie, series_->lineText());
      recommencer->show();
      recommencer->setFocus();
    } else {
      suivant->show();
      suivant->setFocus();
    }
    return;
  }
  // Ready for the next exercise at the same level, rather than wherever Qt
  // would move the focus from the hidden button ("Quitter").
  QPushButton *const levels[] = {Button1, Button2, niveau3};
  levels[std::clamp(int(exercise_.Level), 1, 3) - 1]->setFocus();
}

// The validation is counted, recorded and written before any message shows,
// so that a program killed or a session ended while «Bravo !» or an error is
// on screen keeps what the pupil has seen.
std::optional<Hint> Tfm::RecordCheck(int row, const CheckResult &result,
                                     const std::vector<std::string> &fields) {
  if (result.Passed) {
    RecordValidation(sitting_, row, fields, true, std::nullopt, Now());
    history_->sync();
    if (row == 3) {
      ScoreSolved(score_);
      if (series_)
        series_->solved();
    }
    return std::nullopt;
  }
  if (result.Messages.empty()) // a row not open yet says nothing
    return std::nullopt;
  ScoreFailedValidation(score_);
  if (series_)
    series_->rowFailed();
  const std::vector<std::string_view> texts(fields.begin(), fields.end());
  NoteFailedRow(attempts_, exercise_, row, texts);
  std::optional<Hint> hint = Diagnose(exercise_, row, texts, attempts_);
  RecordValidation(sitting_, row, fields, false,
                   hint ? std::optional<HintKind>(hint->Kind) : std::nullopt, Now());
  history_->sync();
  return hint;
}

// A row that passes takes the previous hint away before «Correct…» or
// «Bravo !» shows, so that no old hint stands under the praise.
void Tfm::BeforeMessages(const CheckResult &result) {
  if (result.Passed)
    indice->hide();
}

void Tfm::AfterCheck(int row, const CheckResult &result, const std::optional<Hint> &hint) {
  if (result.Passed) {
    ShowScore();
    return;
  }
  if (result.Messages.empty())
    return;
  ShowScore();
  correction->setEnabled(true);
  if (!hint) {
    indice->hide();
    return;
  }
  SetTextWithTimesSign(indice, QStringLiteral("Indice : ") + QString::fromStdString(hint->Text));
  indice->show();
  hintWrap_->Fit();
  // Row 1's fields are EditFields[0..3], row 2's [4..6], row 3's [7].
  const int first[] = {0, 4, 7};
  QLineEdit *field = EditFields[std::size_t(first[row - 1] + hint->Field)];
  // On a zoomed surface, the hint in view, then the field at fault, which
  // may already have had the focus.
  ScrollIntoView(scroller, indice);
  field->setFocus();
  field->end(false);
  ScrollIntoView(scroller, field);
}

void Tfm::ShowScore() {
  SetLabelText(score, series_ ? series_->scoreText() : QString::fromStdString(ScoreText(score_)));
  score->show();
}

void Tfm::PupilTyped(const QString &text) {
  if (SittingForPupil(sitting_, ReadPupil(text.toStdString())) == PupilChange::NewSitting)
    NewPupil();
  history_->setPupil(text);
}

void Tfm::NewPupil() {
  // The sitting so far stays the previous pupil's; the next one starts with
  // an empty score and no exercise on screen, as the window opens.
  history_->startSitting(Now());
  exercise_ = Exercise();
  attempts_ = {};
  score_ = Score();
  for (QLineEdit *field : EditFields) {
    field->clear();
    field->hide();
  }
  for (QLabel *sign : SignLabels)
    sign->hide();
  for (QPushButton *row : {valid1, valid2, valid3})
    row->hide();
  SetLabelText(Label1, QString());
  SetLabelText(Label2, QString());
  indice->hide();
  score->hide();
  correction->setEnabled(false);
}

void Tfm::correctionClick() {
  QStringList lines;
  for (const std::string &line : CorrectionLines(exercise_, attempts_))
    lines << QString::fromStdString(line);
  ScoreCorrectionShown(score_);
  RecordCorrection(sitting_, Now());
  history_->sync();
  // In a series, the next exercise may follow once the correction is seen.
  const bool next = series_ && !series_->solvedShown() && !series_->finished();
  if (series_)
    series_->correctionShown();
  if (next)
    suivant->show();
  showMessage_(lines.join(QLatin1Char('\n')));
  ShowScore();
  BackToTheRow();
}

void Tfm::BackToTheRow() {
  // The field the pupil was in, or else the first field of the open row, so
  // that typing and Return work at once.
  QWidget *field = lastField_->control();
  if (!field || !field->isVisibleTo(this))
    field = !valid1->isHidden()   ? Edit1
            : !valid2->isHidden() ? Edit5
            : !valid3->isHidden() ? Edit8
                                  : nullptr;
  if (field)
    field->setFocus();
}

void Tfm::ficheClick() {
  WorksheetDialog dialog(this);
  if (zoomPercent() != 100)
    dialog.setFont(Zoomed(dialog.font(), zoomPercent()));
  dialog.exec();
}

void Tfm::bilanClick() {
  ShowBilan(this, *history_, zoomPercent(), [this](const QString &text) {
    pupil_->setText(text);
    PupilTyped(text);
  });
}

void Tfm::Button4Click() {
  definitions->popup(surface->mapToGlobal(Zoomed(kMenuPoint, zoomPercent())));
}

void Tfm::def1Click(QAction *item) {
  const QAction *items[kVocabularyWords] = {def1, def2, def3, def4, def5, def6, def7, def8};
  for (int k = 0; k < kVocabularyWords; ++k) {
    if (item == items[k])
      voca->setText(VocabularyDefinition(k));
  }
  Panel1->show();
}

void Tfm::Button5Click() {
  Panel1->hide();
}
