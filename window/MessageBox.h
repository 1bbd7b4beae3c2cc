#pragma once

#include <QString>

class QWidget;

// The window's message box: modal, captioned "Torvelle", no icon, one «OK».
// Its multiplication signs stand out from the letter x (TimesSign), while a
// screen reader reads the plain text; its font follows the window's zoom.
void ShowMessageBox(QWidget *parent, const QString &text, int zoomPercent = 100);
