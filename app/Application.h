#pragma once

#include <memory>

class QApplication;

// The application's own set-up, before any window or command runs.

// The exit status when the window cannot open for want of a display.
constexpr int kExitNoDisplay = 1;

// Starts the window's application on argc and argv (Qt reads its own options
// from them). When Qt finds no display to open the window on (no DISPLAY or
// WAYLAND_DISPLAY, a display that does not answer, a platform that cannot
// start), says so in French on standard error and ends the program with
// kExitNoDisplay, instead of Qt's English message and abort. Qt's messages
// while it starts are shown after it has started.
std::unique_ptr<QApplication> StartWindowApplication(int &argc, char **argv);

// Loads Qt's own French texts (context menus, standard buttons, the command
// line's help) into the running application, with or without widgets.
// Returns whether they were found.
bool LoadFrenchTranslations();

// What the program sets on the application before it opens the window: its
// icon, and Qt's French texts, loaded once the window has been painted.
void PrepareApplication();

// Ends the program as «Quitter» would when the session ends or the system
// asks it to stop (SIGTERM, SIGHUP, SIGINT): the event loop, and any box
// open in it, is left and main() returns normally, so that the window is
// closed and what it holds is written. The signal is handed to the event
// loop through a socket pair, as a signal handler may do nothing else.
void QuitOnTermination();
