#include "TorvelleIcon.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include "torvelle.xpm"

namespace {

class PixelIconEngine final : public QIconEngine {
public:
  PixelIconEngine() = default;

  QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
    return scaledPixmap(size, mode, state, 1.0);
  }

  // `pixels` is in device pixels already, `scale` the density it is for.
  QPixmap scaledPixmap(const QSize &pixels, QIcon::Mode, QIcon::State, qreal scale) override {
    const QImage &designed = Designed();
    QPixmap picture = QPixmap::fromImage(
        pixels == designed.size() ? designed
        : pixels.width() >= designed.width()
            ? designed.scaled(pixels, Qt::KeepAspectRatio, Qt::FastTransformation)
            : designed.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    picture.setDevicePixelRatio(scale);
    return picture;
  }

  void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override {
    const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(rect, scaledPixmap(rect.size() * scale, mode, state, scale));
  }

  // The designed size first: the window shows it as it is.
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {{32, 32}, {64, 64}}; }

  QIconEngine *clone() const override { return new PixelIconEngine; }
  QString key() const override { return QStringLiteral("torvelle-pixels"); }

private:
  // An image, not a pixmap: it may outlive the application object.
  static const QImage &Designed() {
    static const QImage picture(torvelle_xpm);
    return picture;
  }
};

} // namespace

QIcon TorvelleIcon() {
  return QIcon(new PixelIconEngine);
}
