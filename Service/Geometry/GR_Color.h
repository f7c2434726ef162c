#pragma once

#include "Service/Color/CM_BaseColorObj.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"

// Shared colour reference of a stroke side or a region: a palette colour and,
// for textures and gradients, the placement matrix.
class GR_Color : public UT_ShareBase
{
public:
    explicit GR_Color(CM_BaseColorObj const* colorObj);
    GR_Color(CM_BaseColorObj const* colorObj, GR_Matrix2x3 const& matrix);
    ~GR_Color() override;

    CM_BaseColorObj const* GetColorObj() const { return m_colorObj; }
    CM_ColorId_t GetColorId() const { return m_colorId; }
    bool HasMatrix() const { return m_hasMatrix; }
    GR_Matrix2x3 const& GetMatrix() const { return m_matrix; }

private:
    CM_BaseColorObj const* m_colorObj;
    CM_ColorId_t m_colorId;
    bool m_hasMatrix;
    GR_Matrix2x3 m_matrix;
};
