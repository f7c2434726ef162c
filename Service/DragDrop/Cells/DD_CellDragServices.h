#pragma once

// What the drag-and-drop records ask of the services above them, answered
// here where the scene and its services are linked: the kinds of dropped
// files (the bitmap system, the import provider, the sound player) and the
// drag object of a media object's whole scene.

#include "Service/DragDrop/DD_CreateMediaDragObjInterface.h"
#include "Service/DragDrop/DD_FileKinds.h"

class DD_SceneFileKinds : public DD_FileKinds
{
public:
    // The template extension of the core configuration (none when absent).
    bool IsTemplateExtension(const UT_String& extension) const override;
    bool IsBitmapExtension(const UT_String& extension) const override;
    bool IsBitmapFile(const UT_String& path) const override;
    // SWF, or what the import provider imports as a movie.
    bool IsMovieExtension(const UT_String& extension) const override;
    bool IsSoundExtension(const UT_String& extension) const override;
};

class DD_CreateMediaDragObjImpl : public DD_CreateMediaDragObjInterface
{
public:
    // A cell drag of every visible level of the media object's scene over
    // all its frames, each level with all its drawings; null when the scene
    // cannot be built or shows nothing.
    DD_DragObject* GetDragObject(AS_MediaObj* media) override;
};

// Installs both (once; later calls change nothing). Start-up and every test
// that drops files or drags media objects call it.
void DD_InstallCellDragServices();
