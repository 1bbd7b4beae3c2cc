// icon_export SIZE OUT.png: writes the program's icon at SIZE pixels, each
// pixel of the 32 × 32 picture becoming a square block, so that large menu
// icons stay sharp instead of blurred.
#include <QImage>

#include <cstdio>
#include <cstdlib>

#include "torvelle.xpm"

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: icon_export SIZE OUT.png\n");
    return 2;
  }
  const int size = std::atoi(argv[1]);
  const QImage icon(torvelle_xpm);
  if (icon.isNull() || size <= 0 || size % icon.width() != 0) {
    std::fprintf(stderr, "icon_export: SIZE must be a multiple of %d\n", icon.width());
    return 2;
  }
  const QImage scaled = icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  return scaled.save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
}
