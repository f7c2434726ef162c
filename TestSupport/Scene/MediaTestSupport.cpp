/*
 * Answers a dropped template node by running the test's own fill or, without one, by adding a
 * level that reports a fixed frame range.
 */
#include "TestSupport/Scene/MediaTestSupport.h"

#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/CDopeSheetObj.h"

namespace {

class MediaTestFramesLevel : public AS_DopeSheetLevelObj
{
public:
    MediaTestFramesLevel(DopeSheetLevelId id, int last)
        : AS_DopeSheetLevelObj(id, eVectorDrawingLevel)
        , m_last(last)
    {
        SetLevelName(UT_String("frames"));
    }
    int FirstFrame() const override { return 0; }
    int LastFrame() const override { return m_last; }
    int LastDrawableFrame() const override { return m_last; }

private:
    int m_last;
};

} // namespace

bool MediaTestLibrary::DropTemplateToDopeSheet(const QV_TemplateNode& node, CDopeSheetObj& scene,
                                               AS_SPCompositionOrder&, CAnimationSetObj*, const DD_DragFileDescriptor&,
                                               const DD_DropMode&, AS_COVisIdx, int, bool)
{
    // Counted before anything can refuse, so refused drops are included.
    ++drops;
    // Nodes dropped here must be MediaTestNode; the cast does not check.
    const auto& testNode = static_cast<const MediaTestNode&>(node);
    if (fill)
        return fill(testNode, scene);
    if (testNode.length <= 0)
        return false;
    // A length of 10 covers frames 0 to 9.
    scene.AddLevel(new MediaTestFramesLevel(scene.GetNextLevelId(), testNode.length - 1));
    return true;
}
