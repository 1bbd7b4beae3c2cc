#include "Application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QSocketNotifier>
#include <QTimer>
#include <QTranslator>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "TorvelleIcon.h"

#include <sys/socket.h>
#include <unistd.h>

namespace {

// Qt's messages while the window's application starts, held back: if Qt
// gives up for want of a display, only the program's own message shows.
struct HeldMessage {
  QtMsgType type;
  QByteArray category, file, function; // null where Qt gave none
  int line;
  QString text;
};

const char *OrNull(const QByteArray &bytes) {
  return bytes.isNull() ? nullptr : bytes.constData();
}
std::vector<HeldMessage> heldMessages;

void HoldMessage(QtMsgType type, const QMessageLogContext &context, const QString &text) {
  if (type == QtFatalMsg) {
    std::fflush(stdout);
    std::fputs("torvelle : aucun affichage n'a été trouvé, la fenêtre ne peut pas s'ouvrir "
               "(DISPLAY ou WAYLAND_DISPLAY ne désigne aucun affichage qui réponde).\n"
               "Sans affichage, « torvelle --worksheet FICHIER.pdf » écrit une fiche "
               "d'exercices ; voir « torvelle --help ».\n",
               stderr);
    std::fflush(stderr);
    // Qt would abort right after this handler: end before, as a failed command.
    std::_Exit(kExitNoDisplay);
  }
  heldMessages.push_back({type, QByteArray(context.category), QByteArray(context.file),
                          QByteArray(context.function), context.line, text});
}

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

// The signal handler's end of the socket pair, and the event loop's.
int terminationPair[2] = {-1, -1};

extern "C" void OnTermination(int) {
  const char byte = 1;
  // Nothing else is safe in a signal handler; a full pipe already holds a
  // request to quit.
  [[maybe_unused]] const ssize_t written = ::write(terminationPair[0], &byte, 1);
}

} // namespace

void QuitOnTermination() {
  if (terminationPair[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, terminationPair) != 0)
    return;
  auto *notifier =
      new QSocketNotifier(terminationPair[1], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier] {
    char byte = 0;
    [[maybe_unused]] const ssize_t read = ::read(terminationPair[1], &byte, 1);
    notifier->setEnabled(false);
    // Every event loop is left, a modal box's too, whatever the windows say.
    QCoreApplication::exit(0);
  });
  struct sigaction action {};
  action.sa_handler = OnTermination;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGTERM, SIGHUP, SIGINT})
    sigaction(signal, &action, nullptr);
}

bool LoadFrenchTranslations() {
  auto *translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

std::unique_ptr<QApplication> StartWindowApplication(int &argc, char **argv) {
  const QtMessageHandler previous = qInstallMessageHandler(HoldMessage);
  auto app = std::make_unique<QApplication>(argc, argv);
  qInstallMessageHandler(previous);
  for (const HeldMessage &message : std::exchange(heldMessages, {})) {
    const QMessageLogContext context(OrNull(message.file), message.line, OrNull(message.function),
                                     OrNull(message.category));
    qt_message_output(message.type, context, message.text);
  }
  return app;
}

void PrepareApplication() {
  QApplication::setWindowIcon(TorvelleIcon());
  // Lets the desktop match the window to its menu entry and icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.torvelle.Torvelle"));
  // Qt's texts are needed only once the pupil can act (a field's context
  // menu, a standard dialog): they load after the first paint.
  qApp->installEventFilter(new FrenchAfterFirstPaint(qApp));
}
