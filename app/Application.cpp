#include "Application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>

#include "TorvelleIcon.h"

namespace {

// Loads Qt's French texts once the first window has been painted, from the
// event loop, and then goes away.
class FrenchAfterFirstPaint final : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Paint) {
      qApp->removeEventFilter(this);
      QTimer::singleShot(0, this, [this] {
        LoadFrenchTranslations();
        deleteLater();
      });
    }
    return false;
  }
};

} // namespace

bool LoadFrenchTranslations() {
  auto *translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

void PrepareApplication() {
  QApplication::setWindowIcon(TorvelleIcon());
  // Lets the desktop match the window to its menu entry and icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.torvelle.Torvelle"));
  // Qt's texts are needed only once the pupil can act (a field's context
  // menu, a standard dialog): they load after the first paint.
  qApp->installEventFilter(new FrenchAfterFirstPaint(qApp));
}
