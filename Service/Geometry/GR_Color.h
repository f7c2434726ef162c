#pragma once

// GR_Color: the colour reference of a stroke side or a region. It names a
// palette colour by id, so editing the palette recolours every drawing using
// it, and carries the matrix that places a gradient or texture on the
// artwork. Immutable once built: recolouring or moving artwork replaces the
// shared reference. Stored with type id 205.

#include "Service/Color/CM_Color.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/Persistence/CPersistentObjBase.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"

class CM_BaseColorObj;
class GR_Box2d;
class GR_ColorResolverInterface;

class GR_Color : public UT_ShareBase, public CPersistentObjBase
{
public:
    static constexpr unsigned short kTypeId = 205;

    // Id -1, identity matrix, not initialised.
    GR_Color();
    explicit GR_Color(CM_ColorId_t const& id);
    GR_Color(CM_ColorId_t const& id, GR_Matrix2x3 const& matrix);
    // The colour object's id (-1 for none); the matrix is kept and
    // initialised only for a colour object.
    GR_Color(CM_BaseColorObj const* colour, GR_Matrix2x3 const& matrix);
    // A texture gets ten drawing units per bitmap pixel, initialised; any
    // other colour the identity, not initialised.
    explicit GR_Color(CM_BaseColorObj const* colour);
    ~GR_Color() override;

    static UT_SharedPtr<GR_Color> CreateWith(CM_ColorId_t const& id);
    static UT_SharedPtr<GR_Color> CreateWith(CM_ColorId_t const& id, GR_Matrix2x3 const& matrix);
    // The source's id (or -1) with the source's matrix followed by m,
    // initialised: gradients and textures follow moved artwork.
    static UT_SharedPtr<GR_Color> CopyMovedVersion(GR_Color const* source, GR_Matrix2x3 const& m);

    CM_ColorId_t const& GetColorID() const { return m_colorId; }
    GR_Matrix2x3 const& GetMatrix() const { return m_matrix; }
    bool IsMatrixInitialized() const { return m_matrixInitialized; }

    // The matrix of a gradient or texture newly applied over the box.
    static GR_Matrix2x3 GetDefaultMatrix(GR_Box2d const& box, CM_Color::enColorType type);
    // Maps (0, 0) to p0 and (1, 0) to p1 with a uniform scale.
    static GR_Matrix2x3 CalculateMatrixFrom2Point(GR_Point2d const& p0, GR_Point2d const& p1);

    // Whether the two references render identically. A colour no palette
    // knows resolves as a solid colour.
    bool LookTheSame(GR_Color const& other, GR_ColorResolverInterface const& ops) const;

    void Store(CPersistentStore& store) const override;
    void Load(CPersistentStore& store) override;

private:
    CM_ColorId_t m_colorId;
    GR_Matrix2x3 m_matrix;
    bool m_matrixInitialized = false;
};
