/*
 * Carries out drops for the media tests by adding a level of fixed length to the scene, and counts
 * the attempts.
 */
#include "Service/Scene/tests/MediaTestSupport.h"

#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Scene/tests/SceneTestLevel.h"

CVN_REGISTER_STORED_CLASS(MediaTestDescriptor, "MediaTestDescriptor", MediaTestDescriptor::kTypeId)

namespace {

// Reports a fixed range starting at frame 0, with every frame up to the last drawable.
class MediaTestFramesLevel : public SceneTestLevel
{
public:
    MediaTestFramesLevel(DopeSheetLevelId id, int last)
        : SceneTestLevel(id, eVectorDrawingLevel, "frames")
        , m_last(last)
    {}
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
    // Counted before the length check, so refused drops are included.
    ++drops;
    // The unchecked cast requires every dropped node to be a MediaTestNode.
    const int length = static_cast<const MediaTestNode&>(node).length;
    if (length <= 0)
        return false;
    // A length of 10 gives last frame 9.
    scene.AddLevel(new MediaTestFramesLevel(scene.GetNextLevelId(), length - 1));
    return true;
}
