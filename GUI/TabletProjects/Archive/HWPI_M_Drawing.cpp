/*
 * Restores a drawing from an archive, duplicates it and gives access to its texts, background and
 * vertex caches. Decoding reads each part by key, checks its type and gives up the whole drawing
 * with a null result on the first mismatch. A decoded drawing has no project until one is set, and
 * until then modified() does nothing. The caches are never copied or decoded; they start invalid
 * and are rebuilt from the graphic list when something is drawn.
 */
#include "GUI/TabletProjects/Archive/HWPI_M_Drawing.h"

#include "GUI/TabletProjects/Archive/HWPI_M_Project.h"

std::shared_ptr<PLAR_Object> HWPI_M_ModifCount::decode(PLAR_Decoder& coder)
{
    // The stored value is signed and is reinterpreted as unsigned, so -1 becomes 4294967295.
    return std::make_shared<HWPI_M_ModifCount>(std::uint32_t(coder.decodeInt32ForKey("count")));
}

void HWPI_VertexCache::flush()
{
    // Assigning fresh vectors gives the memory back, where clear() would keep the capacity.
    triangles = std::vector<float>();
    colors = std::vector<std::uint8_t>();
    nPoints = 0;
    valid = false;
}

HWPI_M_Drawing::HWPI_M_Drawing() : _modifCount(std::make_shared<HWPI_M_ModifCount>())
{
    // Raises the count from 0 to 1; copy() and decode() then put a counter with their own count in
    // its place.
    _modifCount->update();
}

HWPI_M_Drawing::~HWPI_M_Drawing() = default;

std::shared_ptr<HWPI_M_Drawing> HWPI_M_Drawing::copy() const
{
    auto d = std::make_shared<HWPI_M_Drawing>();
    d->_col.reserve(_col.size());
    for (const HWPI_GraphicPtr& g : _col)
        d->_col.push_back(g->copy());
    d->_pushOrder = _pushOrder;
    d->_paintCol.reserve(_paintCol.size());
    for (const HWPI_GraphicPtr& g : _paintCol)
        d->_paintCol.push_back(g->copy());
    d->_lastEraserStrokeId = _lastEraserStrokeId;
    d->_drawingId = _drawingId;
    // A counter object of its own, so that later updates of one drawing do not show in the other.
    d->_modifCount = std::make_shared<HWPI_M_ModifCount>(_modifCount->count());
    d->_project = _project;
    if (_bkgImageLayer)
        d->_bkgImageLayer = _bkgImageLayer->copy();
    return d;
}

void HWPI_M_Drawing::modified()
{
    if (_project)
        _project->drawingModified(*this);
}

bool HWPI_M_Drawing::hasTextLayers() const
{
    for (const HWPI_GraphicPtr& g : _col) {
        if (g->isTextObject())
            return true;
    }
    return false;
}

void HWPI_M_Drawing::addTextLayers(std::vector<std::shared_ptr<HWPI_M_TextGraphic>>& out) const
{
    for (const HWPI_GraphicPtr& g : _col) {
        // The static cast relies on isTextObject() being true for text graphics only. The pointers
        // are shared with the drawing, so a change made through them changes the drawing's own
        // text.
        if (g->isTextObject())
            out.push_back(std::static_pointer_cast<HWPI_M_TextGraphic>(g));
    }
}

const std::uint8_t* HWPI_M_Drawing::getBackImageRGBAData()
{
    return _bkgImageLayer ? _bkgImageLayer->genRGBAData() : nullptr;
}

const std::uint8_t* HWPI_M_Drawing::getBackImageBuffer()
{
    return _bkgImageLayer ? _bkgImageLayer->getTextureBuffer() : nullptr;
}

void HWPI_M_Drawing::flushBackImageData()
{
    if (_bkgImageLayer)
        _bkgImageLayer->flushTextureData();
}

void HWPI_M_Drawing::flushOptimizedRepresentation()
{
    // All three caches derive from _col, so a change to that list makes all of them stale.
    _cache.flush();
    _strokeCache.flush();
    _paintCache.flush();
}

namespace {

// The graphics of a list record; any element that is no graphic fails the
// read.
bool DecodeGraphics(PLAR_Decoder& coder, const char* key, std::vector<HWPI_GraphicPtr>& out)
{
    // An absent key or a null object counts as an empty list and not as a failure.
    if (!coder.containsValueForKey(key))
        return true;
    const std::shared_ptr<PLAR_Object> o = coder.decodeObjectForKey(key);
    if (coder.failed())
        return false;
    if (!o)
        return true;
    const auto* list = dynamic_cast<const PLAR_ArrayObject*>(o.get());
    if (!list) {
        coder.fail("a drawing's graphics are not a list");
        return false;
    }
    out.reserve(list->items.size());
    for (const auto& item : list->items) {
        // A null element fails here too, since casting it also gives null.
        auto g = std::dynamic_pointer_cast<HWPI_M_Graphic>(item);
        if (!g) {
            coder.fail("a drawing holds something that is no graphic");
            return false;
        }
        out.push_back(std::move(g));
    }
    return true;
}

} // namespace

std::shared_ptr<PLAR_Object> HWPI_M_Drawing::decode(PLAR_Decoder& coder)
{
    auto d = std::make_shared<HWPI_M_Drawing>();
    if (coder.containsValueForKey("background")) {
        const std::shared_ptr<PLAR_Object> o = coder.decodeObjectForKey("background");
        if (o) {
            d->_bkgImageLayer = std::dynamic_pointer_cast<UI_BackgroundImageLayer>(o);
            if (!d->_bkgImageLayer) {
                coder.fail("a drawing's background is no image layer");
                return nullptr;
            }
        }
    }
    if (!DecodeGraphics(coder, "graphic", d->_col))
        return nullptr;
    // Taken as stored; getGraphicsFromSelection checks the range at the time of use.
    d->_lastEraserStrokeId = coder.decodeInt32ForKey("lastEraserStrokeId");
    if (coder.containsValueForKey("pushOrder")) {
        const std::shared_ptr<PLAR_Object> o = coder.decodeObjectForKey("pushOrder");
        const auto* list = dynamic_cast<const PLAR_ArrayObject*>(o.get());
        // Tells a null object, which leaves the flags empty, from an object of the wrong type,
        // which fails.
        if (o && !list) {
            coder.fail("a drawing's push flags are not a list");
            return nullptr;
        }
        if (list) {
            d->_pushOrder.reserve(list->items.size());
            for (const auto& item : list->items) {
                const auto* n = dynamic_cast<const PLAR_NumberObject*>(item.get());
                if (!n) {
                    coder.fail("a push flag is not a number");
                    return nullptr;
                }
                // The number of flags is not matched against the number of graphics; popGraphic
                // copes with a list that runs out early.
                d->_pushOrder.push_back(n->AsBool());
            }
        }
    }
    if (!DecodeGraphics(coder, "paint", d->_paintCol))
        return nullptr;
    d->_drawingId = std::uint32_t(coder.decodeInt32ForKey("drawingId"));
    if (coder.containsValueForKey("modif")) {
        const std::shared_ptr<PLAR_Object> o = coder.decodeObjectForKey("modif");
        if (o) {
            const auto* counter = dynamic_cast<const HWPI_M_ModifCount*>(o.get());
            if (!counter) {
                coder.fail("a drawing's counter is no counter");
                return nullptr;
            }
            // A counter the archive shares between records still counts
            // for one drawing only.
            d->_modifCount = std::make_shared<HWPI_M_ModifCount>(counter->count());
        }
    }
    // Catches failures of the integer reads, which have no check of their own above.
    if (coder.failed())
        return nullptr;
    return d;
}
