#pragma once

// The handles that place a texture or a gradient in a painted area. A
// manipulator holds the colour's transform M, which maps the local unit
// space onto the drawing: texture and radial handles sit on the local unit
// square, the linear ones on the gradient's start line (x = 0) and end line
// (x = 1). It draws its frame and handles, finds the handle under a device
// point, turns a drag of a handle into a new transform without changing
// itself, and gives the cursor the direction of a handle.

#include "Service/Drawing/GR_PickingColorTransform.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/Geometry/GR_Point2d.h"
#include "Service/UtilitiesSrv/UT_Point.h"

#include <cstdint>

class CGraphicOps;

class DT_TransformManipulator
{
public:
    // 0 none, 1 move, 2 rotate, 3 x-axis end, 4 y-axis end, 5 corner,
    // 6 top middle, 7 right middle.
    enum Id : std::int32_t {
        eNone = 0,
        eMove = 1,
        eRotate = 2,
        eXAxis = 3,
        eYAxis = 4,
        eCorner = 5,
        eTopMiddle = 6,
        eRightMiddle = 7,
    };

    // What a handle is in a picking pass: its id.
    class Pickable : public GR_ManipulableObj
    {
    public:
        explicit Pickable(std::int32_t id = eMove)
            : m_id(id)
        {}
        Pickable(Pickable const& other)
            : GR_ManipulableObj()
            , m_id(other.m_id)
        {}
        Pickable& operator=(Pickable const& other)
        {
            m_id = other.m_id;
            return *this;
        }
        ~Pickable() override;
        std::int32_t GetId() const { return m_id; }
        void SetId(std::int32_t id) { m_id = id; }

    private:
        std::int32_t m_id;
    };

    explicit DT_TransformManipulator(GR_Matrix2x3 const& matrix)
        : m_matrix(matrix)
    {}
    virtual ~DT_TransformManipulator();

    virtual void Draw(CGraphicOps& ops) = 0;
    // The transform after dragging the handle from previous to current,
    // both model points; the unchanged one when the result is singular.
    virtual GR_Matrix2x3 MoveManipulator(Pickable const& handle, GR_Point2d const& previous,
                                         GR_Point2d const& current) = 0;
    // The handle within 3 pixels of the device point, else 0.
    virtual std::int32_t IsOverManipulator(UT_Point const& point, CGraphicOps const& ops) const = 0;

    // One handle: a square or a circle of 6 pixels, 7 while picking, when
    // it also registers itself for the pass.
    static void DrawControlPoint(CGraphicOps& ops, bool square, GR_Point2d const& point, Id id);
    // The screen angle in degrees of a handle's axis; -0 when it has none.
    double GetAngleInDegreeForManipulator(Id id, CGraphicOps const& ops) const;

    GR_Matrix2x3 const& GetMatrix() const { return m_matrix; }
    void SetMatrix(GR_Matrix2x3 const& matrix) { m_matrix = matrix; }

protected:
    GR_Point2d Local(double x, double y) const { return m_matrix.Transform(GR_Point2d(x, y)); }
    // The handle moves shared by the texture and the radial gradient.
    GR_Matrix2x3 MoveSquareHandle(std::int32_t id, GR_Point2d const& pivot, GR_Point2d const& previous,
                                  GR_Point2d const& current) const;

    GR_Matrix2x3 m_matrix;
};

// The model point 15 device pixels beyond `to` on the line from `from`.
GR_Point2d Sg_CalculateAddedDeltaPoint(GR_Point2d const& from, GR_Point2d const& to, CGraphicOps const& ops);

class DT_TextureManipulator : public DT_TransformManipulator
{
public:
    using DT_TransformManipulator::DT_TransformManipulator;
    ~DT_TextureManipulator() override;

    void Draw(CGraphicOps& ops) override;
    GR_Matrix2x3 MoveManipulator(Pickable const& handle, GR_Point2d const& previous,
                                 GR_Point2d const& current) override;
    std::int32_t IsOverManipulator(UT_Point const& point, CGraphicOps const& ops) const override;
};

class DT_LinearGradientManipulator : public DT_TransformManipulator
{
public:
    using DT_TransformManipulator::DT_TransformManipulator;
    ~DT_LinearGradientManipulator() override;

    void Draw(CGraphicOps& ops) override;
    GR_Matrix2x3 MoveManipulator(Pickable const& handle, GR_Point2d const& previous,
                                 GR_Point2d const& current) override;
    std::int32_t IsOverManipulator(UT_Point const& point, CGraphicOps const& ops) const override;
};

class DT_RadialGradientManipulator : public DT_TextureManipulator
{
public:
    using DT_TextureManipulator::DT_TextureManipulator;
    ~DT_RadialGradientManipulator() override;

    // The outline circle of local radius 1, then the texture's handles.
    void Draw(CGraphicOps& ops) override;
};
