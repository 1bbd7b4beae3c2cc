#pragma once

#include <QApplication>
#include <QStringList>

#include <memory>

#include "Developper.h"

// The real window as a test opens it: shown and active, drawing from the
// test's random source, its messages collected in `messages` instead of
// shown in boxes. The caller waits for it with QTest::qWaitForWindowActive.
inline std::unique_ptr<Tfm> OpenWindow(RandomSource *random, QStringList &messages) {
  auto fm = std::make_unique<Tfm>(random);
  fm->setMessageSink([&messages](const QString &text) { messages << text; });
  fm->show();
  QApplication::setActiveWindow(fm.get());
  return fm;
}
