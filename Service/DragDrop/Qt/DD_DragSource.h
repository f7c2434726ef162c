#pragma once

// A drag started by the program: the platform source runs it to its end (a
// nested event loop) offering the kinds of drop the offered mode flags, and
// the answer names the kind performed as its one drop-kind flag (none when
// the drag was cancelled or refused).

#include "Service/DragDrop/DD_DropMode.h"
#include "Service/UtilitiesSrv/UT_Id.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <array>
#include <memory>
#include <vector>

class DD_DragObject;

class DD_NativeDragSource
{
public:
    virtual ~DD_NativeDragSource() = default;
    // Qt's actions for the offered kinds are the source's; the answer is
    // the performed action as a drop mode.
    virtual DD_DropMode Run(const DD_DropMode& offered, DD_DragObject& object) = 0;

    // The dragged content's box in world units (x1, y1, z1, x2, y2, z2) and
    // the drag's identifier, handed to the receivers' drag messages.
    void SetPreviewSize(const std::array<float, 6>& box) { m_box = box; }
    const std::array<float, 6>& GetPreviewBox() const { return m_box; }
    void SetGUID(const UT_Id& id) { m_id = id; }
    const UT_Id& GetGUID() const { return m_id; }
    // Files the drag also carries for other programs (a desktop, a file
    // manager): absolute paths.
    void SetFilePaths(std::vector<UT_String> paths) { m_files = std::move(paths); }
    const std::vector<UT_String>& GetFilePaths() const { return m_files; }

private:
    std::array<float, 6> m_box{};
    UT_Id m_id;
    std::vector<UT_String> m_files;
};

class DD_DragSource
{
public:
    DD_DragSource();
    ~DD_DragSource();
    DD_DragSource(const DD_DragSource&) = delete;
    DD_DragSource& operator=(const DD_DragSource&) = delete;

    // Takes ownership of the platform source.
    void SetNativeDragSource(DD_NativeDragSource* source);
    DD_NativeDragSource* GetNativeDragSource() const { return m_native.get(); }

    // Without a platform source nothing is performed.
    DD_DropMode DoDragAndDrop(const DD_DropMode& offered, const DD_DragObject& object);

    // The performed kind as a drop mode: at most one kind, and only one the
    // offer allows.
    static DD_DropMode Performed(const DD_DropMode& offered, int kind);

private:
    std::unique_ptr<DD_NativeDragSource> m_native;
};
