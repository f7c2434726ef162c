// Renders an SVG picture into a PNG of its own size (or the size given):
//   render_pictures IN.svg OUT.png [SIZE]
// tools/render_pictures.sh builds it and renders every shipped picture.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s IN.svg OUT.png [SIZE]\n", argv[0]);
        return 2;
    }
    QGuiApplication app(argc, argv);
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "not a picture: %s\n", argv[1]);
        return 1;
    }
    const QSize size = argc > 3 ? QSize(std::atoi(argv[3]), std::atoi(argv[3])) : svg.defaultSize();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    painter.end();
    return image.save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
}
