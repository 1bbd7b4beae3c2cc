// icon_export SIZE OUT.png [PICTURE.svg]: writes the program's icon as a
// SIZE × SIZE PNG. With PICTURE.svg, the drawing rendered at that size (the
// larger menu icons); without, the designed 32 × 32 picture the window shows,
// which only exists at its own size.
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>

#include "torvelle.xpm"

int main(int argc, char **argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: icon_export SIZE OUT.png [PICTURE.svg]\n");
    return 2;
  }
  const int size = std::atoi(argv[1]);
  QImage icon;
  if (argc == 4) {
    QSvgRenderer drawing(QString::fromLocal8Bit(argv[3]));
    if (!drawing.isValid() || size <= 0) {
      std::fprintf(stderr, "icon_export: cannot render %s at %s pixels\n", argv[3], argv[1]);
      return 2;
    }
    icon = QImage(size, size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    drawing.render(&painter);
  } else {
    icon = QImage(torvelle_xpm);
    if (icon.size() != QSize(size, size)) {
      std::fprintf(stderr, "icon_export: the picture is %d pixels; give an SVG for other sizes\n",
                   icon.width());
      return 2;
    }
  }
  return icon.save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
}
