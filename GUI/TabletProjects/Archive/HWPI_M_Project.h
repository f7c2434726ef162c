#pragma once

// The root of a tablet-app archive: positions (the frames, in order), each
// a list of layers; the current position and layer, the name, the identity
// and the last drawing id handed out; and an undo history of position
// snapshots (at most 10 entries in effect).

#include "GUI/TabletProjects/Archive/HWPI_M_Drawing.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>


class HWPI_M_Project : public PLAR_Object
{
public:
    static constexpr std::uint32_t kFirstDrawingId = 1000000;
    static constexpr std::uint32_t kMaxSnapshots = 10;

    // No positions, position and layer 0, the empty name, a new UUID.
    HWPI_M_Project();
    ~HWPI_M_Project() override;
    HWPI_M_Project(const HWPI_M_Project&) = delete;
    HWPI_M_Project& operator=(const HWPI_M_Project&) = delete;

    std::uint32_t nDrawings() const { return std::uint32_t(_drawings.size()); }
    // The layers of a position, null beyond the count.
    const HWPI_Position* drawingAtAllLayer(std::uint32_t position) const;
    // The current layer of a position, null when either is out of range.
    HWPI_M_Drawing* drawingAt(std::uint32_t position) const;
    std::uint32_t getDrawingModifCountAt(std::uint32_t position) const;
    const std::string& projectName() const { return _projectName; }
    void setProjectName(const std::string& name) { _projectName = name; }
    const M_Uuid& projectId() const { return _projectId; }
    std::uint32_t currentPosition() const { return _currentPosition; }
    void setCurrentPosition(std::uint32_t p) { _currentPosition = p; }
    std::uint32_t currentLayer() const { return _currentLayer; }
    void setCurrentLayer(std::uint32_t l) { _currentLayer = l; }
    void setNextDrawingId(std::uint32_t id) { _nextDrawingId = id; }
    std::uint32_t nextDrawingId() { return ++_nextDrawingId; }
    bool hasBackgroundImage() const { return _isBackgroundImage; }
    bool isIpad2() const { return true; }
    void oglDrawBackgroundImage() {}
    void flushOptimizedRepresentation();

    // Editing without history.
    void insertDrawingNoSnapshot(HWPI_Position position, std::uint32_t at);
    void removeDrawingAtNoSnapshot(std::uint32_t at);
    void moveDrawingAtNoSnapshot(std::uint32_t from, std::uint32_t to);
    // Appends without history; the new count minus 1.
    std::uint32_t addDrawing(HWPI_Position position);
    // Editing with history.
    void setDrawing(HWPI_Position position, std::uint32_t at);
    void insertDrawing(HWPI_Position position, std::uint32_t at);
    void removeDrawingAt(std::uint32_t at);
    void moveDrawingAt(std::uint32_t from, std::uint32_t to);
    void duplicateDrawingAt(std::uint32_t at);
    // Two empty layers sharing one new id, their project set.
    HWPI_Position createNewDrawing();
    bool canAddDrawing() const { return true; }
    void assignNewProjectId() { _projectId = M_NewUuid(); }
    void clearProject();
    void drawingModified(const HWPI_M_Drawing& drawing);

    // Undo history.
    void takeSnapshot();
    void takeSnapshotOnCurrentFrame(std::uint32_t kind, std::uint32_t position);
    void pushSnapshot(std::uint32_t kind, std::uint32_t position);
    void popSnapshot();
    void shiftSnapshot();
    void clearSnapshot();
    void undoSnapshot();
    void redoSnapshot();
    std::uint32_t snapshotCount() const { return std::uint32_t(_snapshots.size()); }
    std::uint32_t currentSnapshot() const { return _currentSnapshot; }

    static std::shared_ptr<PLAR_Object> decode(PLAR_Decoder& coder);

    std::vector<HWPI_Position> _drawings;
    std::string _projectDataFolder;
    bool _isBackgroundImage = false;
    std::int32_t _backgroundImageId = 0;
    std::uint32_t _currentPosition = 0;
    std::uint32_t _currentLayer = 0;
    std::string _projectName;
    M_Uuid _projectId{};
    std::vector<HWPI_Position> _snapshots;
    std::vector<std::uint32_t> _snapshotsPositions;
    std::vector<std::uint32_t> _snapshotsLayers;
    std::vector<std::uint32_t> _snapshotsTypes;
    std::uint32_t _currentSnapshot = 0;
    std::uint32_t _nextDrawingId = kFirstDrawingId;

private:
    HWPI_Position copyPosition(std::uint32_t position) const;
    void adopt(HWPI_Position& position);
    void undoEntry(std::uint32_t entry);
    void redoEntry(std::uint32_t entry);
};
