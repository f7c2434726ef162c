#include "Service/Geometry/GR_Color.h"

GR_Color::GR_Color(CM_BaseColorObj const* colorObj)
    : m_colorObj(colorObj)
    , m_colorId(colorObj ? colorObj->GetColorId() : CM_ColorId_t())
    , m_hasMatrix(false)
{}

GR_Color::GR_Color(CM_BaseColorObj const* colorObj, GR_Matrix2x3 const& matrix)
    : m_colorObj(colorObj)
    , m_colorId(colorObj ? colorObj->GetColorId() : CM_ColorId_t())
    , m_hasMatrix(true)
    , m_matrix(matrix)
{}

GR_Color::~GR_Color() = default;
