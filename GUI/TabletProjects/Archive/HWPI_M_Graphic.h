#pragma once

// The graphics of a tablet-app drawing: brush strokes of five kinds, paint
// buckets and texts. Graphics are shared objects (the model is reference
// counted), handed around as HWPI_GraphicPtr.

#include "GUI/TabletProjects/Archive/M_Types.h"

#include "Platform/Archives/PLAR_KeyedArchive.h"

#include <cstdint>
#include <memory>
#include <string>

class HWPI_M_Graphic : public PLAR_Object
{
public:
    ~HWPI_M_Graphic() override;

    // The graphic id; never archived.
    virtual std::uint32_t getId() const { return _gid; }
    virtual void setId(std::uint32_t id) { _gid = id; }

    virtual M_Rect getBoundingBox() const = 0;
    virtual bool intersectRectangle(const M_Rect& rect) const = 0;
    // Translation t, centre c, rotation a (radians), scale s.
    virtual void applyTransformToGraphic(M_Point t, M_Point c, float a, float s) = 0;
    // A deep copy; its graphic id is 0.
    virtual std::shared_ptr<HWPI_M_Graphic> copy() const = 0;

    virtual bool isTextObject() const { return false; }

protected:
    std::uint32_t _gid = 0;
};

using HWPI_GraphicPtr = std::shared_ptr<HWPI_M_Graphic>;

// Strokes and paint buckets: what has a colour and vertices.
class HWPI_M_StrokeGraphic : public HWPI_M_Graphic
{
public:
    virtual M_RGB getColour() const = 0;
    virtual void setColour(M_RGB c) = 0;
    virtual bool isPaintBucket() const { return false; }

    // Vertex generation (two floats a vertex, four colour bytes a vertex),
    // from the start of the arrays; each returns the vertices written.
    std::uint32_t getNumPointsAndColors(bool openGl2) const;
    std::uint32_t genTrianglesAsOpenGl2(float* vertices, std::uint8_t* colors, bool openGl2) const;
    std::uint32_t genTrianglesWithColor(float* vertices, std::uint8_t* colors, M_RGBA color) const;
    std::uint32_t genTrianglesWithId(float* vertices, std::uint8_t* colors, M_RGBA id) const;
};

// Text graphics: what the readers of the bitmap system take from them.
class HWPI_M_TextGraphic : public HWPI_M_Graphic
{
public:
    bool isTextObject() const override { return true; }
    // The stored lower-left corner, drawing coordinates.
    virtual M_Point getPosition() const = 0;
    virtual float getSize() const = 0;
    virtual M_RGB getColour() const = 0;
    virtual std::int32_t getAlignment() const = 0;
    virtual const std::string& fontName() const = 0;
    virtual const std::string& textString() const = 0;
};
