/*
 * Edits and restores projects, their drawings and the strokes in them. Strokes are held by shared
 * pointer, so a copied drawing can share them, while each drawing has its own vertex cache, which
 * pushing and popping a stroke flush. A project shares ownership of its drawings and each drawing
 * points back with a raw pointer, so that pointer is set before a drawing is stored. Decoding a
 * drawing or project fills a new object key by key and returns null once something has failed, so
 * no half-read one gets out.
 */
#include "GUI/TabletProjects/Archive/M_Project.h"

#include <algorithm>
#include <cstring>

M_Graphic::~M_Graphic() = default;

// The kind is fixed at construction and decodeStroke chooses its keys by it, so the matching class
// is built first and filled afterwards. A kind added to the enum needs a case here, or s is still
// null at the decodeStroke call.
std::shared_ptr<PLAR_Object> M_BrushStroke::decode(PLAR_Decoder& coder, M_StrokeKind kind)
{
    std::shared_ptr<M_BrushStroke> s;
    switch (kind) {
    case M_StrokeKind::Brush:
        s = std::make_shared<M_BrushStroke>();
        break;
    case M_StrokeKind::Elliptical:
        s = std::make_shared<M_EllipticalBrushStroke>();
        break;
    case M_StrokeKind::Feather:
        s = std::make_shared<M_FeatherBrushStroke>();
        break;
    case M_StrokeKind::EllipticalFeather:
        s = std::make_shared<M_EllipticalFeatherBrushStroke>();
        break;
    case M_StrokeKind::Eraser:
        s = std::make_shared<M_EraserStroke>();
        break;
    }
    s->decodeStroke(coder);
    return s;
}

std::shared_ptr<M_BackgroundImageLayer> M_BackgroundImageLayer::copyLayer() const
{
    return std::make_shared<M_BackgroundImageLayer>(_pngData.data(), _pngData.size(), _width, _height);
}

std::shared_ptr<PLAR_Object> M_BackgroundImageLayer::decode(PLAR_Decoder& coder)
{
    auto layer = std::make_shared<M_BackgroundImageLayer>();
    layer->decodeLayer(coder);
    return layer;
}

void M_VertexCache::flush()
{
    // Assigning new vectors gives the memory back, where clear() would keep the capacity.
    triangles = std::vector<float>();
    colors = std::vector<std::uint8_t>();
    nPoints = 0;
    valid = false;
}

M_Drawing::M_Drawing(std::vector<M_GraphicPtr> graphics, std::vector<bool> pushOrder)
    : _col(std::move(graphics)), _pushOrder(std::move(pushOrder))
{
}

M_Drawing::~M_Drawing() = default;

// Pushes and pops on the copy leave the original's lists alone, but a stroke changed in place
// changes in both drawings.
std::shared_ptr<M_Drawing> M_Drawing::copy() const
{
    auto d = std::make_shared<M_Drawing>(_col, _pushOrder);
    d->_project = _project;
    if (_bkgImageLayer)
        d->_bkgImageLayer = _bkgImageLayer->copyLayer();
    return d;
}

void M_Drawing::flushBackImageData()
{
    if (_bkgImageLayer)
        _bkgImageLayer->flushTextureData();
}

// _pushOrder is a history, oldest push first, and does not run parallel to _col. Pushing A, then B
// behind, then C leaves the strokes B A C and the flags false, true, false.
void M_Drawing::pushGraphic(M_GraphicPtr graphic, bool putBehind)
{
    if (putBehind && !_col.empty()) {
        _col.insert(_col.begin(), std::move(graphic));
        _pushOrder.push_back(true);
    } else {
        _col.push_back(std::move(graphic));
        _pushOrder.push_back(false);
    }
    _cache.flush();
}

// Takes back the latest push by reading the last flag: B A C with false, true, false gives up C,
// then B, then A.
M_GraphicPtr M_Drawing::popGraphic()
{
    M_GraphicPtr removed;
    if (!_col.empty() && !_pushOrder.empty()) {
        if (_pushOrder.back()) {
            removed = _col.front();
            _col.erase(_col.begin());
        } else {
            removed = _col.back();
            _col.pop_back();
        }
        _pushOrder.pop_back();
    } else {
        // The two lists can differ in length, since decode does not compare them. Flags without
        // strokes are dropped; strokes without flags come off the end, one a call. With no stroke
        // left the result is null and the cache is kept.
        _pushOrder.clear();
        if (!_col.empty()) {
            removed = _col.back();
            _col.pop_back();
        }
    }
    if (removed)
        _cache.flush();
    return removed;
}

std::shared_ptr<PLAR_Object> M_Drawing::decode(PLAR_Decoder& coder)
{
    auto d = std::make_shared<M_Drawing>();
    if (coder.containsValueForKey("background")) {
        const std::shared_ptr<PLAR_Object> o = coder.decodeObjectForKey("background");
        if (o) {
            d->_bkgImageLayer = std::dynamic_pointer_cast<M_BackgroundImageLayer>(o);
            if (!d->_bkgImageLayer) {
                coder.fail("a drawing's background is no image layer");
                return nullptr;
            }
        }
    }
    if (coder.containsValueForKey("graphic")) {
        const std::shared_ptr<PLAR_Object> o = coder.decodeObjectForKey("graphic");
        const auto* list = dynamic_cast<const PLAR_ArrayObject*>(o.get());
        // A null object counts as an empty list; only an object of another type fails the drawing.
        if (o && !list) {
            coder.fail("a drawing's strokes are not a list");
            return nullptr;
        }
        if (list) {
            d->_col.reserve(list->items.size());
            for (const auto& item : list->items) {
                auto g = std::dynamic_pointer_cast<M_Graphic>(item);
                if (!g) {
                    coder.fail("a drawing holds something that is no stroke");
                    return nullptr;
                }
                d->_col.push_back(std::move(g));
            }
        }
    }
    if (coder.containsValueForKey("pushOrder")) {
        const std::shared_ptr<PLAR_Object> o = coder.decodeObjectForKey("pushOrder");
        const auto* list = dynamic_cast<const PLAR_ArrayObject*>(o.get());
        if (o && !list) {
            coder.fail("a drawing's push flags are not a list");
            return nullptr;
        }
        if (list) {
            for (const auto& item : list->items) {
                const auto* n = dynamic_cast<const PLAR_NumberObject*>(item.get());
                if (!n) {
                    coder.fail("a push flag is not a number");
                    return nullptr;
                }
                d->_pushOrder.push_back(n->AsBool());
            }
        }
    }
    if (coder.failed())
        return nullptr;
    return d;
}

M_Project::M_Project() : _projectId(M_NewUuid()) {}

M_Project::~M_Project() = default;

// An index out of range gives null. That matters for _current too, which decode takes from the
// archive without comparing it with the number of drawings.
M_Drawing* M_Project::drawingAt(std::uint32_t index) const
{
    return index < _drawings.size() ? _drawings[index].get() : nullptr;
}

// Only replaces: a null drawing or an index past the end changes nothing.
void M_Project::setDrawing(M_DrawingPtr drawing, std::uint32_t at)
{
    if (at < _drawings.size() && drawing) {
        drawing->setProject(this);
        _drawings[at] = std::move(drawing);
    }
}

// The drawing must not be null here, unlike in insertDrawing. The result is the index of the new
// last drawing.
std::uint32_t M_Project::addDrawing(M_DrawingPtr drawing)
{
    drawing->setProject(this);
    _drawings.push_back(std::move(drawing));
    return std::uint32_t(_drawings.size() - 1);
}

void M_Project::insertDrawing(M_DrawingPtr drawing, std::uint32_t at)
{
    if (!drawing)
        return;
    drawing->setProject(this);
    // An index past the end appends: with three drawings, 9 becomes 3.
    const std::size_t place = std::min<std::size_t>(at, _drawings.size());
    _drawings.insert(_drawings.begin() + std::ptrdiff_t(place), std::move(drawing));
}

void M_Project::removeDrawingAt(std::uint32_t at)
{
    if (at < _drawings.size())
        _drawings.erase(_drawings.begin() + at);
}

// Here to is the index the drawing has after the move, so both indices must name existing
// drawings.
void M_Project::moveDrawingAt(std::uint32_t from, std::uint32_t to)
{
    const std::size_t n = _drawings.size();
    if (from >= n || to >= n || from == to)
        return;
    M_DrawingPtr d = _drawings[from];
    // The insertion shifts what lies behind it, hence the added ones. In A B C D, moving 1 to 3
    // gives A B C D B, then A C D B; moving 3 to 1 gives A D B C D, then A D B C.
    if (from < to) {
        _drawings.insert(_drawings.begin() + (to + 1), d);
        _drawings.erase(_drawings.begin() + from);
    } else {
        _drawings.insert(_drawings.begin() + to, d);
        _drawings.erase(_drawings.begin() + (from + 1));
    }
}

void M_Project::duplicateDrawingAt(std::uint32_t at)
{
    if (at >= _drawings.size())
        return;
    // copy() carries the project pointer over, so setProject is not needed.
    M_DrawingPtr d = _drawings[at]->copy();
    if (at + 1 == _drawings.size())
        _drawings.push_back(std::move(d));
    else
        _drawings.insert(_drawings.begin() + (at + 1), std::move(d));
}

// A project with drawings ends up with exactly one, empty and new; a project without any stays
// without.
void M_Project::clearProject()
{
    while (_drawings.size() > 1)
        _drawings.pop_back();
    if (!_drawings.empty()) {
        M_DrawingPtr fresh = createNewDrawing();
        fresh->setProject(this);
        _drawings[0] = std::move(fresh);
    }
    assignNewProjectId();
    _projectName.clear();
    _numbkg = 0;
    _totalBkgMem = 0;
}

void M_Project::flushOptimizedRepresentation()
{
    for (M_DrawingPtr& d : _drawings)
        d->flushOptimizedRepresentation();
}

std::shared_ptr<PLAR_Object> M_Project::decode(PLAR_Decoder& coder)
{
    auto project = std::make_shared<M_Project>();
    if (coder.containsValueForKey("drawings")) {
        const std::shared_ptr<PLAR_Object> o = coder.decodeObjectForKey("drawings");
        const auto* list = dynamic_cast<const PLAR_ArrayObject*>(o.get());
        if (o && !list) {
            coder.fail("a project's drawings are not a list");
            return nullptr;
        }
        if (list) {
            for (const auto& item : list->items) {
                auto d = std::dynamic_pointer_cast<M_Drawing>(item);
                if (!d) {
                    coder.fail("a project holds something that is no drawing");
                    return nullptr;
                }
                project->_drawings.push_back(std::move(d));
            }
        }
    }
    project->_current = std::uint32_t(coder.decodeInt32ForKey("current"));
    bool named = false;
    project->_projectName = coder.decodeStringForKey("name", &named);
    if (!named)
        project->_projectName = "Demo Project";
    // The constructor has already made a fresh id, which stays when the key is missing or holds
    // fewer than 16 bytes. Of a longer value the first 16 bytes count.
    if (coder.containsValueForKey("id")) {
        std::size_t length = 0;
        const std::uint8_t* bytes = coder.decodeBytesForKey("id", length);
        if (bytes && length >= project->_projectId.size())
            std::memcpy(project->_projectId.data(), bytes, project->_projectId.size());
    }
    if (coder.failed())
        return nullptr;
    // M_Drawing::decode leaves the back pointer null, so it is set here, once the project can no
    // longer be refused.
    for (M_DrawingPtr& d : project->_drawings)
        d->setProject(project.get());
    return project;
}
