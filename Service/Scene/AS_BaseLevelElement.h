#pragma once

// AS_BaseLevelElement: a level that puts pictures into the scene (vector,
// bitmap and page drawing levels, media links). Besides its cells it has
// its own keyframed transform, the element peg, so it moves, turns, scales
// and skews like a peg without one, about its own rotation and scale
// pivots. The element owns its element peg; clones and duplicates get a
// copy.

#include "Service/Functions/C3DPoint.h"
#include "Service/Scene/AS_ClonableLevel.h"
#include "Service/Scene/AS_PegLevelBase.h"

class AS_BaseLevelElement : public AS_ClonableLevel, public AS_PegLevelBase
{
public:
    // The element peg is stored from this version on.
    static constexpr int kVersionElementPeg = 54;

    // 2 marks the scene's background element, 3 a deformation envelope.
    enum enElementType_t : int {
        eElementNormal = 0,
        eElementType1 = 1,
        eElementBackground = 2,
        eElementEnvelope = 3,
    };

    AS_BaseLevelElement(AS_CommonLevel* shared, const AS_DopeSheetLevelType& kind);
    AS_BaseLevelElement(AS_CommonLevel* shared, const DopeSheetLevelId& id, const AS_DopeSheetLevelType& kind);
    // The element peg a copy of source's (clones and duplicates).
    AS_BaseLevelElement(AS_CommonLevel* shared, const DopeSheetLevelId& id, const AS_DopeSheetLevelType& kind,
                        AS_CommonPegLevel* source);
    ~AS_BaseLevelElement() override;
    AS_BaseLevelElement(const AS_BaseLevelElement&) = delete;
    AS_BaseLevelElement& operator=(const AS_BaseLevelElement&) = delete;

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    void Accept(BaseVisitor& visitor) override;
    UT_String GetDecoratedLevelName() const override { return AS_ClonableLevel::GetDecoratedLevelName(); }
    void ClearModifiedFlag(bool) override {}
    void StoreWithoutCommon(CPersistentStore& store) const override;
    void LoadWithoutCommon(CPersistentStore& store) override;

    // The element's placement at the frame: motion path and offsets,
    // rotation (with the path orientation when asked), skew and scales
    // about the element's pivots.
    void GetMatrix(VS_Matrix& matrix, double frame, bool withOrientRotation) override;
    void GetMatrix(VS_Matrix& matrix, double frame) override { GetMatrix(matrix, frame, true); }
    void GetMatrixWithoutOrientRotation(VS_Matrix& matrix, double frame) override { GetMatrix(matrix, frame, false); }
    virtual bool CanBuildDisplayList() const { return false; }
    DopeSheetLevelId GetLevelId() const override { return AS_DopeSheetLevelObj::GetLevelId(); }
    AS_CommonPegLevel* GetCommonPegLevel() const override { return m_elementPeg; }
    // Without skew, scale or the path orientation.
    void GetTranslationRotationMatrix(VS_Matrix& matrix, double frame) override;
    void GetInvTranslationRotationMatrix(VS_Matrix& matrix, double frame) override;

    void SetElementOffsetNS(double v) { SetOffsetNS(v); }
    void SetElementOffsetEW(double v) { SetOffsetEW(v); }
    void SetElementOffsetFB(double v) { SetOffsetFB(v); }
    void SetElementRotationAngle(double degrees) { SetPegStaticRotation(degrees); }
    void SetElementSkewAngle(double degrees) { SetPegStaticSkewing(degrees); }
    void SetElementScaleNS(double factor) { SetPegStaticScaleNS(factor); }
    void SetElementScaleEW(double factor) { SetPegStaticScaleEW(factor); }
    void SetElementProportionalScaling(bool proportional) { SetProportionalScaling(proportional); }
    void SetElementType(enElementType_t type) { m_elementType = type; }
    enElementType_t GetElementType() const { return m_elementType; }
    bool IsDeformable() const { return m_deformable; }
    void SetDeformable(bool deformable) { m_deformable = deformable; }
    const C3DPoint& GetRotationPivot() const { return m_rotationPivot; }
    void SetRotationPivot(const C3DPoint& pivot) { m_rotationPivot = pivot; }
    const C3DPoint& GetScalePivot() const { return m_scalePivot; }
    void SetScalePivot(const C3DPoint& pivot) { m_scalePivot = pivot; }
    // The spare point is where the element's peg ghost is drawn.
    const C3DPoint& GetSparePoint() const { return m_sparePoint; }
    void SetSparePoint(const C3DPoint& point) { m_sparePoint = point; }

    // The element property block of the level bodies and property records.
    void PropertyStore(CPersistentStore& store) const;
    void PropertyLoad(CPersistentStore& store, bool drop, bool whole);
    // The element peg's level properties, then the element block.
    void CreateDragProperties(DD_DragDataStore* record) const;
    void DropProperties(DD_DragDataStore* record, bool whole) override;

    // The annotation and root folder, then the peg core into destination.
    void CloneCore(AS_BaseLevelElement* destination);
    // The pivots, element type and deformable flag (not the spare point).
    void CloneData(AS_BaseLevelElement* destination) const;

private:
    void TakeElementPeg(AS_CommonPegLevel* peg);
    // The element peg as the stream holds it; another class fails the load.
    AS_CommonPegLevel* LoadElementPeg(CPersistentStore& store);

    bool m_deformable = true;
    C3DPoint m_rotationPivot;
    C3DPoint m_scalePivot;
    C3DPoint m_sparePoint;
    enElementType_t m_elementType = eElementNormal;
    AS_CommonPegLevel* m_elementPeg = nullptr;
};
