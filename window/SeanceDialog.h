#pragma once

#include <QDialog>

#include "sheet.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// «Séance…»: the pupil types the code of a séance, read from the board, and
// starts its series («Commencer» or Return). The engine reads the code; a
// wrong one gets its message in the dialog, which stays open. A code whose
// pupils choose their version shows «Version A» and «Version B» first.
class SeanceDialog : public QDialog {
  Q_OBJECT

public:
  explicit SeanceDialog(QWidget *parent = nullptr);

  // What the accepted code holds, its version chosen ('A' or 'B').
  const SeriesCodeContent &content() const { return content_; }
  // The accepted code as it is written («05WGGVS1B»).
  const std::string &seriesCode() const { return code_; }

  QLineEdit *code;
  QLabel *error;
  QRadioButton *versionA, *versionB;
  QPushButton *start;

private:
  void Start();

  SeriesCodeContent content_;
  std::string code_;
  QLabel *versionNote_;
};
