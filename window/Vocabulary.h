#pragma once

#include <QString>

#include <array>

class QAction;
class QFrame;
class QLineEdit;
class QMenu;
class QPushButton;
class QWidget;
class ZoomedLayout;

// The vocabulary help: eight words of the exercise, the menu that offers
// them and the strip that shows the definition of the one chosen.

inline constexpr int kVocabularyWords = 8;

// The menu caption and the definition of word k (0..7), in menu order:
// Développer, Réduire, Ordonner, Somme, Produit, Terme, Degré, Variable.
QString VocabularyCaption(int k);
QString VocabularyDefinition(int k);

// The menu `definitions` with its items `def1`..`def8`, owned by `parent`.
QMenu *CreateVocabularyMenu(QWidget *parent, std::array<QAction *, kVocabularyWords> &items);

// The strip across the surface (`Panel1`, hidden) with its definition field
// (`voca`) and its close button (`Button5`), their designed places added to
// `layout`.
struct VocabularyStrip {
  QFrame *panel;
  QPushButton *close;
  QLineEdit *definition;
};
VocabularyStrip CreateVocabularyStrip(QWidget *surface, ZoomedLayout &layout);
