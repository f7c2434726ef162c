#pragma once

// What a drawing's shape is cached under for an export: the drawing, and
// for a drawing bent by bones the deformation it was bent by, so that each
// pose is built once. FL_ExportDrawingInterface is the deformation the driver
// attaches to one level export.

#include <cstdint>
#include <memory>

class GR_BezierPath2d;
class GR_Matrix2x3;
class GR_VectorDrawingObj;
class GR_VectorStroke;

class FL_ExportDrawingKey
{
public:
    using KeyType = std::uint32_t;

    // The part of a key a deformation adds. Compared only with internals of
    // the same type.
    class Internal
    {
    public:
        virtual ~Internal() = default;
        virtual KeyType type() const = 0;
        virtual bool operator<(const Internal& other) const = 0;
        virtual Internal* clone() const = 0;

        // The next number of the process-wide counter (the first is 1).
        static KeyType NewKeyType();
    };

    FL_ExportDrawingKey(const GR_VectorDrawingObj* drawing, Internal* internal);
    FL_ExportDrawingKey(const FL_ExportDrawingKey& other);
    FL_ExportDrawingKey& operator=(const FL_ExportDrawingKey& other);
    ~FL_ExportDrawingKey();

    bool operator<(const FL_ExportDrawingKey& other) const;
    const GR_VectorDrawingObj* GetDrawing() const { return m_drawing; }

private:
    const GR_VectorDrawingObj* m_drawing;
    std::unique_ptr<Internal> m_internal;
};

class FL_ExportDrawingInterface
{
public:
    virtual ~FL_ExportDrawingInterface() = default;
    // `drawing`: the exporter's private copy; `matrix` the factor its
    // coordinates were built at.
    virtual void initWithDrawing(GR_VectorDrawingObj* drawing, GR_Matrix2x3& matrix) = 0;
    // The bent geometry of a stroke of the drawing to export.
    virtual void getTransformedStroke(const GR_VectorStroke* stroke, GR_BezierPath2d& path) = 0;
    // A new key part naming the deformation (null: none).
    virtual FL_ExportDrawingKey::Internal* buildKey() const = 0;
    // The bent drawing to export; null to export the drawing given to
    // initWithDrawing.
    virtual GR_VectorDrawingObj* getSoftRenderVectorDrawing() = 0;
};
