#include "GUI/Widgets/KLV_SVGButton.h"

#include "GUI/Widgets/KLV_Localizer.h"

#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>

const char* const KLV_SVGButton::kPictureName = "images/bubbles.svg";

KLV_SVGButton::KLV_SVGButton(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : KLV_Button(parent, name, flags)
    , _renderer(new QSvgRenderer(this))
{
    // The picture comes from the resource folder, never from whatever the
    // current folder happens to be.
    const QString path = KLV_Localizer::Instance()->GetResourcePath(QString::fromLatin1(kPictureName));
    if (!path.isEmpty() && QFileInfo(path).isAbsolute())
        _renderer->load(path);
    // Animated pictures ask for their next frame; a still one is painted once.
    connect(_renderer, &QSvgRenderer::repaintNeeded, this, qOverload<>(&QWidget::update));
}

void KLV_SVGButton::toggled(bool on)
{
    KLV_Button::toggled(on);
}

void KLV_SVGButton::poluteImage()
{
    update();
}

void KLV_SVGButton::paintEvent(QPaintEvent*)
{
    // Only the picture, scaled to the whole button: no frame, text or icon.
    QPainter painter(this);
    _renderer->render(&painter, QRectF(rect()));
}
