#pragma once

// The interactive transform commands: the 4x4 world matrix a scene tool
// builds while the user drags (move, scale, rotate, skew, flip, nudge)
// turned into changes of the selected levels, live during the drag, and
// into one undoable "Transform" entry at its end. The static command
// changes the static properties of pegs and elements and the position of
// cameras, so the change holds at every frame; the dynamic command writes
// keys at the current frame into the pegs' functions.

#include "Service/Canvas/VS_Matrix.h"
#include "Service/Canvas/VS_Vector.h"
#include "Service/Functions/C3DPoint.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"
#include "Service/UtilitiesSrv/UT_Command.h"

#include <memory>
#include <vector>

class AS_DopeSheetLevelObj;
class C3DFunction;
class CFunctionBase;
class CGraphicOps;
class SP_ToolContext;
class UT_ComplexCommand;
class VS_CanvasObjBuilder;

class DC_InteractiveTransformCommand : public UT_Command
{
public:
    ~DC_InteractiveTransformCommand() override = default;

    UT_Command* Execute() override = 0;
    int GetSize() override { return 0; }
    void RestoreContext() override {}

    virtual void Initialize() = 0;
    virtual void Finalize(SP_ToolContext& context, VS_Matrix& matrix, bool flipX, bool flipY, bool allowDepth) = 0;
    virtual void FinalizePivotMove(SP_ToolContext&) {}
    virtual bool IsInInteractiveMode() = 0;
    virtual void ApplyTransform(SP_ToolContext& context, VS_Matrix& matrix, bool flipX, bool flipY, bool allowDepth,
                                bool skewOnly, VS_Vector point) = 0;
    virtual void MovePivot(VS_Vector const&) {}
    // The pick colour in the picking pass, else opaque black.
    virtual void SetDefaultColor(VS_CanvasObjBuilder* builder, CGraphicOps& ops);
    virtual void Draw(CGraphicOps&) {}
    // With a group the final change is recorded into it; without, applied live.
    virtual void ApplyTransform(SP_ToolContext& context, VS_Matrix& matrix, bool flipX, bool flipY, bool allowDepth,
                                UT_ComplexCommand* commands, bool skewOnly) = 0;

    // A handled level of the selection and whether it is taken as a camera.
    struct Handled
    {
        AS_DopeSheetLevelObj* level = nullptr;
        bool camera = false;
    };
    // The levels the command handles, in the global selection's order: pegs,
    // skeletons and elements; with cameras, the cameras; with parents, the
    // peg parent in place of any other level.
    static std::vector<Handled> WalkSelection(bool cameras, bool parents);
};

class DC_InteractiveStaticTransformCommand : public DC_InteractiveTransformCommand
{
public:
    struct staticProperties
    {
        DopeSheetLevelId levelId = 0;
        bool proportionalScaling = false;
        VS_Matrix worldMatrix;
        VS_Matrix localMatrix;
        C3DPoint position;
        double staticRotation = 0.0;
        double staticSkew = 0.0;
        double staticScaleEW = 1.0;
        double staticScaleNS = 1.0;
        C3DPoint rotationPivot;
        C3DPoint scalingPivot;
    };

    UT_Command* Execute() override { return nullptr; }
    void Initialize() override;
    void Finalize(SP_ToolContext& context, VS_Matrix& matrix, bool flipX, bool flipY, bool allowDepth) override;
    bool IsInInteractiveMode() override { return m_interactive; }
    void ApplyTransform(SP_ToolContext& context, VS_Matrix& matrix, bool flipX, bool flipY, bool allowDepth,
                        bool skewOnly, VS_Vector) override
    {
        ApplyTransform(context, matrix, flipX, flipY, allowDepth, nullptr, skewOnly);
    }
    void ApplyTransform(SP_ToolContext& context, VS_Matrix& matrix, bool flipX, bool flipY, bool allowDepth,
                        UT_ComplexCommand* commands, bool skewOnly) override;

    std::vector<staticProperties> const& GetProperties() const { return m_properties; }

private:
    std::vector<staticProperties> m_properties;
    bool m_interactive = false;
};

class DC_InteractiveDynamicTransformCommand : public DC_InteractiveTransformCommand
{
public:
    struct pegProperties
    {
        pegProperties();
        ~pegProperties();
        pegProperties(pegProperties&&) noexcept;
        pegProperties& operator=(pegProperties&&) noexcept;

        DopeSheetLevelId levelId = 0;
        bool proportionalScaling = false;
        // Motion path, rotation, skew, north-south scale, east-west scale.
        bool holdLastKey[5] = {false, false, false, false, false};
        VS_Matrix worldMatrix;
        VS_Matrix localMatrix;
        std::unique_ptr<C3DFunction> motionPathBackup;
        std::unique_ptr<CFunctionBase> rotationBackup;
        std::unique_ptr<CFunctionBase> skewBackup;
        std::unique_ptr<CFunctionBase> scaleEWBackup;
        std::unique_ptr<CFunctionBase> scaleNSBackup;
        C3DPoint position;
        C3DPoint rotationPivot;
        C3DPoint scalingPivot;
        double rotation = 0.0;
        double skew = 0.0;
        float scaleEW = 1.0f;
        float scaleNS = 1.0f;
        float scaleZ = 1.0f;
    };

    DC_InteractiveDynamicTransformCommand();
    ~DC_InteractiveDynamicTransformCommand() override;

    UT_Command* Execute() override { return nullptr; }
    void Initialize() override;
    void Finalize(SP_ToolContext& context, VS_Matrix& matrix, bool flipX, bool flipY, bool allowDepth) override;
    bool IsInInteractiveMode() override { return m_interactive; }
    void ApplyTransform(SP_ToolContext& context, VS_Matrix& matrix, bool flipX, bool flipY, bool allowDepth,
                        bool skewOnly, VS_Vector) override
    {
        ApplyTransform(context, matrix, flipX, flipY, allowDepth, nullptr, skewOnly);
    }
    void ApplyTransform(SP_ToolContext& context, VS_Matrix& matrix, bool flipX, bool flipY, bool allowDepth,
                        UT_ComplexCommand* commands, bool skewOnly) override;

    std::vector<pegProperties> const& GetProperties() const { return m_properties; }
    bool IsCaptured() const { return m_captured; }

private:
    void Capture(SP_ToolContext& context);

    std::vector<pegProperties> m_properties;
    bool m_interactive = false;
    std::unique_ptr<UT_ComplexCommand> m_undoGroup;
    bool m_captured = false;
};
