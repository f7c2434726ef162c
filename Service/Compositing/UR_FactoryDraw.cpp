/*
 * Builds the draw strategy for a level kind around the renderer it is given. The drawing context
 * plays no part in the choice, and nothing is cached, so the caller has to store or delete what it
 * gets.
 */
#include "Service/Compositing/UR_Factory.h"

#include "Service/Compositing/AS_DSDrawStrategies.h"

AS_DSDrawLevelAbstract* UR_Factory::MakeDrawStrategy(AS_DopeSheetLevelType kind, AS_DopeSheetRenderer* renderer)
{
    switch (kind) {
    case eVectorDrawingLevel:
        return new AS_DSDrawVectorLevel(renderer);
    case eBitmapLevel:
        return new AS_DSDrawBitmapLevel(renderer);
    case ePageLevel:
        return new AS_DSDrawPageLevel(renderer);
    case eMediaLinkLevel:
        return new AS_DSDrawMediaLinkLevel(renderer);
    case eSoundLevel:
        return new AS_DSDrawSoundLevel(renderer);
    case eParameterGroupLevel:
        return new AS_DSDrawParamLevel(renderer);
    case ePegLevel:
        return new AS_DSDrawPegLevel(renderer);
    case eSkeletonLevel:
        return new AS_DSDrawSkeletonLevel(renderer);
    case eBoneLevel:
        return new AS_DSDrawBoneLevel(renderer);
    case eCameraLevel:
        return new AS_DSDrawCameraLevel(renderer);
    case eEffectLevel:
        return new AS_DSDrawEffectLevel(renderer);
    // A kind without a case yields null, which a caller must be ready for.
    default:
        return nullptr;
    }
}
