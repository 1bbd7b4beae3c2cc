#pragma once

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Zoom.h"
#include "attempts.h"
#include "exercise.h"
#include "hint.h"
#include "record.h"
#include "score.h"
#include "sheet.h"

class History;
class PupilField;
class SeriesPlay;
class LastFocus;
class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class RandomSource;
class WrapToView;
struct CheckResult;

// The one window of the program: the statement, the three rows the learner
// fills, and the two helps (the identity reminder and the vocabulary menu).
//
// Map of the window's units:
//   Developper    this class: the controls, their places, and handlers that
//                 pass the rows to the engine (checks, diagnosis, correction,
//                 score) and show what it returns;
//   Vocabulary    the eight words, their menu and the definition strip;
//   Zoom          the designed places at each zoom step, and its keys;
//   TermTyping    «x^2» typed as «x²» in the row fields;
//   InView        on a zoomed surface, the focused control and the hint in
//                 the part the window shows;
//   Focus         where the focus goes after a box, and Return on buttons;
//   MessageBox    the box every message is shown in, by default;
//   TimesSign     the sign «×» drawn apart from the letter x;
//   TorvelleIcon  the window's icon at any size;
//   WorksheetDialog  the printable worksheet's dialog;
//   SeanceDialog  «Séance…»: the code of a séance typed by the pupil;
//   SeriesPlay    the séance's series in the window: its progress and texts;
//   History       the learner's record kept in SQLite, written as it
//                 happens, opened after the first paint;
//   PupilField    the field «Élève» and «Changer d'élève»: who the sitting
//                 is for, remembered for the next one;
//   AfterFirstPaint  work put off until the window has been painted;
//   Bilan         the teacher's window on the record (BilanCharts and
//                 BilanReport: its charts, its page and its files).
// Below them: Fonts (fonts/), shared with the printable sheet (worksheet/),
// and the engine (engine/). The application's set-up is in app/.
class Tfm : public QWidget {
  Q_OBJECT

public:
  // With no random source the window draws from one seeded from the clock.
  explicit Tfm(RandomSource *random = nullptr, QWidget *parent = nullptr);
  ~Tfm() override;

  // Every message goes through here; by default ShowMessageBox, a modal box
  // with one "OK".
  using MessageSink = std::function<void(const QString &)>;
  void setMessageSink(MessageSink sink);
  // A level button in a series asks whether to leave it; true leaves. By
  // default a box whose default button is «Continuer la série».
  using LeaveQuestion = std::function<bool()>;
  void setLeaveQuestion(LeaveQuestion ask);

  const Exercise &exercise() const { return exercise_; }

  // The sitting since the window opened, as the engine records it, and the
  // history that keeps it with the earlier ones.
  const Sitting &sitting() const { return sitting_; }
  History *history() const { return history_.get(); }

  // The whole designed layout, places and fonts, at one of kZoomSteps. The
  // window opens at 100 %; the program gives it the zoom it had when it last
  // closed (RememberedZoom).
  int zoomPercent() const;
  void setZoomPercent(int percent);

  // What every control stands on: the designed surface, centred at the top
  // of the window, scrolled when the window is smaller than it. All designed
  // places are relative to it.
  QWidget *surface;
  QScrollArea *scroller;

  // The controls, named as in the designer.
  QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8, *Label9;
  QLabel *Label10;
  QPushButton *Button1, *Button2, *Button3;
  QLineEdit *Edit1, *Edit2, *Edit3, *Edit4;
  QPushButton *valid1;
  QLineEdit *Edit5, *Edit6, *Edit7;
  QPushButton *valid2;
  QLineEdit *Edit8;
  QPushButton *valid3;
  QPushButton *quitter;
  QPushButton *Button4;
  QFrame *Panel1;
  QPushButton *Button5;
  QLineEdit *voca;
  QMenu *definitions;
  QAction *def1, *def2, *def3, *def4, *def5, *def6, *def7, *def8;

  // The learning help: the hint for the field at fault after a failed row,
  // the worked correction once a row has failed, the score since the
  // program opened, and the printable worksheet.
  QLabel *indice;
  QPushButton *correction;
  QLabel *score;
  QPushButton *fiche;
  // What the pupil did, for the teacher: the bilan's window.
  QPushButton *bilan;

  // Who is working, beside the score line: the field «Élève», its label and
  // «Changer d'élève» for a shared computer (PupilField).
  QLabel *eleveLabel;
  QLineEdit *eleve;
  QPushButton *changerEleve;

  // A séance's series: «Séance…» to type its code, the series' line
  // («Exercice 3 sur 10», «Fin de la série : …»), «Exercice suivant» once an
  // exercise is solved or corrected, «Recommencer la série» at its end.
  QPushButton *seance;
  QLabel *serie;
  QPushButton *suivant;
  QPushButton *recommencer;

  // The third level, the identities (a+b)², (a-b)² and (a+b)(a-b), beside
  // the other two level buttons.
  QPushButton *niveau3;

  // The fields of the three rows, and the signs between them: the three "+"
  // of row 1, the "=" and two "+" of row 2, the "=" of row 3.
  std::array<QLineEdit *, 8> EditFields{};
  std::array<QLabel *, 7> SignLabels{};

public slots:
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void Button5Click();
  void valid1Click();
  void valid2Click();
  void valid3Click();
  void quitterClick();
  void def1Click(QAction *item);
  void correctionClick();
  void ficheClick();
  void niveau3Click();
  void bilanClick();
  void seanceClick();
  void suivantClick();
  void recommencerClick();

private:
  void FormCreate();
  void CreateControls();
  void NewExercise(int level);
  void LevelClick(int level);
  void ShowExercise();
  void StartSeries(const SeriesCodeContent &content, const std::string &code);
  void NextInSeries();
  void LeaveSeries();
  void ResetRows();
  void ShowStatement();
  void PlaceLead();
  void ApplyZoom(int percent);
  void ShowMessages(const std::vector<std::string_view> &messages);
  std::optional<Hint> RecordCheck(int row, const CheckResult &result,
                                  const std::vector<std::string> &fields);
  void BeforeMessages(const CheckResult &result);
  void AfterCheck(int row, const CheckResult &result, const std::optional<Hint> &hint);
  void ShowScore();
  void PupilTyped(const QString &text);
  void NewPupil();
  void BackToTheRow();
  static void SetLabelText(QLabel *label, const QString &text);

  Exercise exercise_;
  Attempts attempts_; // the rows' last failed texts, for the hints and the correction
  Score score_;
  Sitting sitting_;
  std::unique_ptr<History> history_; // after sitting_, which it writes from
  std::unique_ptr<RandomSource> ownRandom_;
  RandomSource *random_;
  MessageSink showMessage_;
  LeaveQuestion leaveSeries_;
  std::unique_ptr<SeriesPlay> series_; // the séance's series while it plays
  ZoomedLayout layout_;
  ZoomControl *zoom_ = nullptr;
  LastFocus *lastField_ = nullptr;
  WrapToView *hintWrap_ = nullptr;
  PupilField *pupil_ = nullptr;
};
