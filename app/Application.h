#pragma once

// The application's own set-up, before any window or command runs.

// Loads Qt's own French texts (context menus, standard buttons, the command
// line's help) into the running application, with or without widgets.
// Returns whether they were found.
bool LoadFrenchTranslations();

// What the program sets on the application before it opens the window: its
// icon, and Qt's French texts, loaded once the window has been painted.
void PrepareApplication();
