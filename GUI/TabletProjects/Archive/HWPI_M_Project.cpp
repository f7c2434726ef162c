/*
 * Looks up the positions and layers of a project and rebuilds a project from its archive. The
 * first layer stands for its whole position: its drawing id identifies the position and its count
 * is the one reported. Decoding reads the positions first, then the scalar fields, then repairs
 * missing ids, and links the layers to their project last.
 */
#include "GUI/TabletProjects/Archive/HWPI_M_Project.h"

#include <QUuid>

#include <cstring>

M_Uuid M_NewUuid()
{
    const QByteArray bytes = QUuid::createUuid().toRfc4122();
    M_Uuid id{};
    // The copy is bounded by the shorter of the two sizes; bytes it does not reach stay zero from
    // the initialisation.
    std::memcpy(id.data(), bytes.constData(), std::min<std::size_t>(id.size(), std::size_t(bytes.size())));
    return id;
}

HWPI_M_Project::HWPI_M_Project() : _projectId(M_NewUuid()) {}

HWPI_M_Project::~HWPI_M_Project() = default;

const HWPI_Position* HWPI_M_Project::drawingAtAllLayer(std::uint32_t position) const
{
    return position < _drawings.size() ? &_drawings[position] : nullptr;
}

HWPI_M_Drawing* HWPI_M_Project::drawingAt(std::uint32_t position) const
{
    // The layer is checked for this position, since positions may differ in their number of
    // layers.
    if (position >= _drawings.size() || _currentLayer >= _drawings[position].size())
        return nullptr;
    return _drawings[position][_currentLayer].get();
}

std::uint32_t HWPI_M_Project::getDrawingModifCountAt(std::uint32_t position) const
{
    if (position >= _drawings.size() || _drawings[position].empty())
        return 0;
    return _drawings[position].front()->getModifCount().count();
}

void HWPI_M_Project::flushOptimizedRepresentation()
{
    for (HWPI_Position& position : _drawings) {
        for (HWPI_DrawingPtr& layer : position)
            layer->flushOptimizedRepresentation();
    }
}

void HWPI_M_Project::drawingModified(const HWPI_M_Drawing& drawing)
{
    for (HWPI_Position& position : _drawings) {
        // Matches by drawing id, not by address, so a change to one layer marks every layer of the
        // first position with that id.
        if (!position.empty() && position.front()->drawingId() == drawing.drawingId()) {
            for (HWPI_DrawingPtr& layer : position)
                layer->updateModified();
            return;
        }
    }
}

std::shared_ptr<PLAR_Object> HWPI_M_Project::decode(PLAR_Decoder& coder)
{
    auto project = std::make_shared<HWPI_M_Project>();
    if (coder.containsValueForKey("drawings")) {
        const std::shared_ptr<PLAR_Object> o = coder.decodeObjectForKey("drawings");
        const auto* positions = dynamic_cast<const PLAR_ArrayObject*>(o.get());
        if (o && !positions) {
            coder.fail("a project's drawings are not a list");
            return nullptr;
        }
        if (positions) {
            project->_drawings.reserve(positions->items.size());
            for (const auto& item : positions->items) {
                const auto* layers = dynamic_cast<const PLAR_ArrayObject*>(item.get());
                if (!layers) {
                    coder.fail("a project's position is not a list of layers");
                    return nullptr;
                }
                HWPI_Position position;
                position.reserve(layers->items.size());
                for (const auto& layer : layers->items) {
                    auto d = std::dynamic_pointer_cast<HWPI_M_Drawing>(layer);
                    if (!d) {
                        coder.fail("a project's layer is no drawing");
                        return nullptr;
                    }
                    position.push_back(std::move(d));
                }
                project->_drawings.push_back(std::move(position));
            }
        }
    }
    // Neither value is checked against the list. A negative one turns into a huge unsigned number,
    // for which drawingAt returns null.
    project->_currentPosition = std::uint32_t(coder.decodeInt32ForKey("currentPosition"));
    project->_currentLayer = std::uint32_t(coder.decodeInt32ForKey("currentLayer"));
    bool named = false;
    project->_projectName = coder.decodeStringForKey("name", &named);
    if (!named)
        project->_projectName = "Demo Project";
    if (coder.containsValueForKey("id")) {
        std::size_t length = 0;
        const std::uint8_t* bytes = coder.decodeBytesForKey("id", length);
        // With fewer bytes than an id needs, the new UUID from the constructor stays.
        if (bytes && length >= project->_projectId.size())
            std::memcpy(project->_projectId.data(), bytes, project->_projectId.size());
    }
    // This is the last id handed out, so without the key the next one is 1000001. It has to be set
    // before the loop below draws ids from it.
    project->_nextDrawingId =
        coder.containsValueForKey("drawingId") ? std::uint32_t(coder.decodeInt32ForKey("drawingId")) : kFirstDrawingId;
    if (coder.failed())
        return nullptr;
    for (HWPI_Position& position : project->_drawings) {
        // The app never writes a position without layers; one has no first
        // layer to carry the position's id, so such a file is no project.
        if (position.empty()) {
            coder.fail("a project's position has no layers");
            return nullptr;
        }
        // An id of 0 means none was assigned. The position then gets one new id for all its
        // layers, because drawingModified finds the position through its first layer.
        if (position.front()->drawingId() != 0)
            continue;
        const std::uint32_t id = project->nextDrawingId();
        for (HWPI_DrawingPtr& layer : position)
            layer->setDrawingId(id);
    }
    // Runs after the last check that can reject the archive, so layers are not given a pointer to
    // a project that is then dropped.
    for (HWPI_Position& position : project->_drawings) {
        for (HWPI_DrawingPtr& layer : position)
            layer->setProject(project.get());
    }
    return project;
}
