/*
 * Converts points between model coordinates and view pixels, builds the view's transform and fills
 * the text-layer manager from the layers of the current position. A process-wide pointer, set by
 * the constructor, gives callers the latest context without passing it around. The setters for
 * scale, offset and rotation only store their value, so the transform and the text manager follow
 * at the next updateView.
 */
#include "GUI/TabletProjects/Archive/DT_Context.h"

#include "GUI/TabletProjects/Archive/HWPI_M_Project.h"
#include "GUI/TabletProjects/Archive/UI_TextLayerManager.h"

#include <cmath>

namespace {

DT_Context*& Current()
{
    static DT_Context* current = nullptr;
    return current;
}

} // namespace

DT_Context::DT_Context()
    : _textMgr(std::make_shared<UI_TextLayerManager>()), m_alive(std::make_shared<int>(0))
{
    Current() = this;
}

DT_Context::~DT_Context()
{
    // A newer context may have taken the slot already; it has to stay current when this older one
    // goes.
    if (Current() == this)
        Current() = nullptr;
}

DT_Context* DT_Context::instance()
{
    return Current();
}

M_Point DT_Context::convertModelToOGL(M_Point p) const
{
    if (scale == 0.0f)
        return p;
    // With a view width of 200, scale 2 and offset 10, model x 5 becomes (5 + 10) * 2 + 100 = 130.
    // The rotation plays no part here.
    const float x = (p.x + offset.x) * scale;
    const float y = (p.y + offset.y) * scale;
    return M_Point{float(double(x) + double(viewSize.width) * 0.5), float(double(y) + double(viewSize.height) * 0.5)};
}

M_Point DT_Context::convertOGLToModel(M_Point p) const
{
    if (scale == 0.0f)
        return p;
    // Undoes the steps in reverse order: x 130 gives (130 - 100) / 2 - 10 = 5.
    const double x = (double(p.x) - double(viewSize.width) * 0.5) / double(scale) - double(offset.x);
    const double y = (double(p.y) - double(viewSize.height) * 0.5) / double(scale) - double(offset.y);
    return M_Point{float(x), float(y)};
}

void DT_Context::setViewSize(M_Size size)
{
    viewSize = size;
    if (_textMgr)
        _textMgr->updateFrameSize(size);
}

void DT_Context::updateView()
{
    // Offset, then scale into -1 .. 1, then rotation. A view without size
    // scales to nothing rather than dividing by zero.
    const double hx = double(viewSize.width) / 2, hy = double(viewSize.height) / 2;
    const double sx = hx != 0 ? 1.0 / hx * double(scale) : 0.0;
    const double sy = hy != 0 ? 1.0 / hy * double(scale) : 0.0;
    const double c = std::cos(double(rotation)), s = std::sin(double(rotation));
    const double ox = offset.x, oy = offset.y;
    // The offset is applied before scale and rotation, so the last two terms hold it already
    // scaled and turned.
    transform = M_AffineTransform{float(c * sx),
                                  float(s * sx),
                                  float(-s * sy),
                                  float(c * sy),
                                  float(c * sx * ox - s * sy * oy),
                                  float(s * sx * ox + c * sy * oy)};
    if (_textMgr)
        _textMgr->applyTransform(scale, offset);
}

bool DT_Context::updateCurrentTextLayer()
{
    if (!_textMgr)
        return false;
    std::vector<std::shared_ptr<HWPI_M_TextGraphic>> texts;
    if (project)
        if (auto const* layers = project->drawingAtAllLayer(currentDrawingPosition))
            for (auto const& layer : *layers)
                if (layer)
                    layer->addTextLayers(texts);
    // Without a project or layers the list is empty and is still handed over, so texts of an
    // earlier position do not linger.
    _textMgr->set_textLayers(std::move(texts));
    _textMgr->updateDisplay();
    return !_textMgr->isEmpty();
}

void DT_Context::renderTextLayer(QPainter* painter)
{
    updateCurrentTextLayer();
    if (_textMgr && painter)
        _textMgr->renderInContext(painter);
}
