#pragma once

// DT_Context: the view a tablet-app project is shown in (size, pan offset,
// zoom scale, rotation), the current project and position, and the
// conversions between model coordinates (origin at the view's centre) and
// view pixels (OGL; the device's IOS coordinates are the same). The text
// graphics lay themselves out through the current context.
//
// The most recently made context is the process-wide current one until it
// goes; then there is none until another is made. One thread at a time.

#include "GUI/TabletProjects/Archive/M_Color.h"

#include <cstdint>
#include <memory>

class HWPI_M_Project;
class QPainter;
class UI_TextLayerManager;

class DT_Context
{
public:
    // init: offset (0, 0), scale 1, rotation 0, view size (0, 0), position
    // 0, no project, a new text-layer manager; becomes the current context.
    DT_Context();
    ~DT_Context();
    DT_Context(DT_Context const&) = delete;
    DT_Context& operator=(DT_Context const&) = delete;

    static DT_Context* instance();

    // A context of scale 0 converts nothing: the point stays where it is.
    M_Point convertModelToOGL(M_Point p) const;
    M_Point convertOGLToModel(M_Point p) const;
    M_Point convertOGLToIOS(M_Point p) const { return p; }
    M_Point convertIOSToOGL(M_Point p) const { return p; }

    M_Size getViewSize() const { return viewSize; }
    // Also tells the text-layer manager.
    void setViewSize(M_Size size);

    std::shared_ptr<HWPI_M_Project> const& getProject() const { return project; }
    void setProject(std::shared_ptr<HWPI_M_Project> p) { project = std::move(p); }
    UI_TextLayerManager* textMgr() const { return _textMgr.get(); }
    void set_textMgr(std::shared_ptr<UI_TextLayerManager> manager) { _textMgr = std::move(manager); }
    uint32_t getCurrentDrawingPosition() const { return currentDrawingPosition; }
    void setCurrentDrawingPosition(uint32_t position) { currentDrawingPosition = position; }
    float getRotation() const { return rotation; }
    void setRotation(float r) { rotation = r; }
    float getScale() const { return scale; }
    void setScale(float s) { scale = s; }
    M_Point getOffset() const { return offset; }
    void setOffset(M_Point o) { offset = o; }

    // Model to normalised view coordinates (-1 .. 1 across the view),
    // then turned; made only by updateView.
    M_AffineTransform const& getTransform() const { return transform; }
    void updateView();
    // Refills the text-layer manager from the layers of the current
    // position; true when it then shows some text.
    bool updateCurrentTextLayer();
    void renderTextLayer(QPainter* painter);

    // Lets a text graphic tell whether the context it took is still there.
    std::weak_ptr<void const> aliveToken() const { return m_alive; }

private:
    std::shared_ptr<HWPI_M_Project> project;
    std::shared_ptr<UI_TextLayerManager> _textMgr;
    M_Size viewSize;
    M_Point offset;
    float scale = 1.0f;
    float rotation = 0.0f;
    uint32_t currentDrawingPosition = 0;
    M_AffineTransform transform;
    std::shared_ptr<void const> m_alive;
};
