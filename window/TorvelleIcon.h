#pragma once

#include <QIcon>

// The program's icon: the designed 32 × 32 picture, drawn at any size Qt
// asks for (title bars and docks at high density ask for 64 and more) by
// repeating its pixels, so that it stays sharp instead of blurred. Smaller
// sizes are smoothed down. The larger pictures are drawn only when asked.
QIcon TorvelleIcon();
