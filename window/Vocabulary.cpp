/*
 * Keeps the words and their definitions in one constant table and builds the widgets that offer
 * and show them. The index k ties the parts together: menu item k carries caption k, and the same
 * k fetches its definition. Nothing is connected here: reacting to an item, filling the field and
 * showing the strip are left to the caller.
 */
#include "Vocabulary.h"

#include <QAction>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "Fonts.h"
#include "Zoom.h"

namespace {

struct Word {
  const char *caption;
  const char *definition;
};

// The order of the rows is the order of the menu, so moving a row also changes which item opens
// it.
const Word kWords[kVocabularyWords] = {
    {"Développer", "Développer, c'est transformer un produit en somme"},
    {"Réduire", "Réduire une expression, c'est la simplifier, par exemple en additionnant entre "
                "eux les termes qui peuvent l'être"},
    {"Ordonner", "Ordonner une expression, c'est l'écrire en classant les termes par degré "
                 "croissant ou décroissant"},
    {"Somme", "Une somme est une expression dans laquelle des nombres sont additionnés entre eux"},
    {"Produit",
     "Un produit est une expression dans laquelle des nombres sont multipliés entre eux"},
    {"Terme", "Un terme est un nombre qui est additionné avec un ou plusieurs autres"},
    {"Degré", "Le degré d'un terme est la puissance de sa variable (par exemple, 5x² est de "
              "degré 2 et -11x est de degré 1)"},
    {"Variable", "Une variable est une lettre qui remplace un nombre"},
};

} // namespace

// k is not checked: outside 0..7 it would read past the table.
QString VocabularyCaption(int k) {
  return QString::fromUtf8(kWords[k].caption);
}

QString VocabularyDefinition(int k) {
  return QString::fromUtf8(kWords[k].definition);
}

QMenu *CreateVocabularyMenu(QWidget *parent, std::array<QAction *, kVocabularyWords> &items) {
  auto *menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("definitions"));
  for (int k = 0; k < kVocabularyWords; ++k) {
    items[k] = menu->addAction(VocabularyCaption(k));
    // Object names count from 1, so k = 0 gives def1. The actions belong to the menu, and `items`
    // only points to them.
    items[k]->setObjectName(QStringLiteral("def%1").arg(k + 1));
  }
  return menu;
}

VocabularyStrip CreateVocabularyStrip(QWidget *surface, ZoomedLayout &layout) {
  VocabularyStrip strip{};
  strip.panel = new QFrame(surface);
  strip.panel->setObjectName(QStringLiteral("Panel1"));
  strip.panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  strip.panel->setGeometry(8, 112, 769, 57);
  strip.panel->setVisible(false);
  layout.Add(strip.panel, strip.panel->geometry());

  strip.close = new QPushButton(QStringLiteral("OK"), strip.panel);
  strip.close->setObjectName(QStringLiteral("Button5"));
  // Places inside the strip are relative to the panel: the field ends at 16 + 689 = 705, which
  // leaves 15 before this button.
  strip.close->setGeometry(720, 16, 33, 25);
  // Still unseen while the panel is hidden; it appears together with the panel.
  strip.close->setVisible(true);
  layout.Add(strip.close, strip.close->geometry());
  strip.close->setAccessibleDescription(QStringLiteral("Fermer la définition"));

  strip.definition = new QLineEdit(strip.panel);
  strip.definition->setObjectName(QStringLiteral("voca"));
  strip.definition->setGeometry(16, 16, 689, 26);
  strip.definition->setFont(NoteFont(10));
  strip.definition->setVisible(true);
  layout.Add(strip.definition, strip.definition->geometry());
  strip.definition->setAccessibleName(QStringLiteral("Définition"));
  return strip;
}
