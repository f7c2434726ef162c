#pragma once

// The work the database manager does on one stored kind whose class lives
// above this library (the animation set, the drawings, the catalogue root).
// The library that holds the class installs its operations when the class is
// linked in; the manager forwards to them, so this layer names those classes
// without depending on them.

#include "Service/Persistence/AS_DopeSheetId.h"

class CAnimationSetObj;
class CM_PaletteList;
class GR_BitmapDrawingObj;
class GR_PageObj;
class GR_VectorDrawingObj;
class PL_FileSpec;
class QV_CatalogRootNode;

class DB_AnimationSetOperations
{
public:
    virtual ~DB_AnimationSetOperations() = default;
    virtual bool Store(const PL_FileSpec& folder, CAnimationSetObj* set) = 0;
    virtual bool Load(const PL_FileSpec& file, CAnimationSetObj* set) = 0;
};

class DB_DrawingOperations
{
public:
    virtual ~DB_DrawingOperations() = default;
    virtual void StoreVectorObj(const PL_FileSpec& file, GR_VectorDrawingObj* drawing, CM_PaletteList* palettes,
                                const AS_DopeSheetId& scene) = 0;
    virtual void LoadVectorObj(const PL_FileSpec& file, GR_VectorDrawingObj* drawing, CM_PaletteList* palettes) = 0;
};

// Pages sit above the drawing access, a library above the vector drawings.
class DB_PageOperations
{
public:
    virtual ~DB_PageOperations() = default;
    virtual void Store(const PL_FileSpec& file, GR_PageObj* page, CM_PaletteList* palettes,
                       const AS_DopeSheetId& scene) = 0;
    virtual void Load(const PL_FileSpec& file, GR_PageObj* page, CM_PaletteList* palettes) = 0;
};

class DB_BitmapDrawingOperations
{
public:
    virtual ~DB_BitmapDrawingOperations() = default;
    virtual void Store(const PL_FileSpec& file, GR_BitmapDrawingObj* drawing) = 0;
    virtual void UpdatePath(const PL_FileSpec& file, GR_BitmapDrawingObj* drawing, bool flag) = 0;
    virtual void Load(const PL_FileSpec& file, GR_BitmapDrawingObj* drawing) = 0;
};

class DB_TemplateRootOperations
{
public:
    virtual ~DB_TemplateRootOperations() = default;
    virtual void Store(const PL_FileSpec& file, QV_CatalogRootNode* root) = 0;
    // The caller owns the result; null when the file holds another class.
    virtual QV_CatalogRootNode* Load(const PL_FileSpec& file) = 0;
};
