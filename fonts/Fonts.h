#pragma once

#include <QFont>

// The program's two fonts, shared by the window and the worksheet. Free
// look-alikes stand in where the first family is missing, as it usually is
// on Linux; each family is looked up once.

// The controls' default font (and the notes'): Comic Sans MS or Comic Neue.
QFont NoteFont(int pointSize = 8);

// The font of every label and field that shows or takes a term: Times New
// Roman or Liberation Serif, italic.
QFont ExpressionFont(int pointSize = 16);
