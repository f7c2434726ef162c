/*
 * Builds the compose strategy for a level kind around the compositor it is given. It neither looks
 * in nor fills the strategy maps, so each call with a listed kind allocates another object, which
 * the caller has to store or delete.
 */
#include "Service/Compositing/UR_Factory.h"

#include "Service/Compositing/AS_DSComposeStrategies.h"

AS_DSComposeLevelAbstract* UR_Factory::MakeComposeStrategy(AS_DopeSheetLevelType kind,
                                                           AS_DopeSheetCompositor* compositor)
{
    switch (kind) {
    case eVectorDrawingLevel:
        return new AS_DSComposeVectorLevel(compositor);
    case eBitmapLevel:
        return new AS_DSComposeBitmapLevel(compositor);
    case eSoundLevel:
        return new AS_DSComposeSoundLevel(compositor);
    case ePegLevel:
        return new AS_DSComposePegLevel(compositor);
    case eCameraLevel:
        return new AS_DSComposeCameraLevel(compositor);
    case eMediaLinkLevel:
        return new AS_DSComposeMediaLinkLevel(compositor);
    case eEffectLevel:
        return new AS_DSComposeEffectLevel(compositor);
    case eParameterGroupLevel:
        return new AS_DSComposeParamLevel(compositor);
    case ePageLevel:
        return new AS_DSComposePageLevel(compositor);
    case eSkeletonLevel:
        return new AS_DSComposeSkeletonLevel(compositor);
    case eBoneLevel:
        return new AS_DSComposeBoneLevel(compositor);
    // An unlisted kind allocates nothing, so the result must be tested before it is dereferenced.
    default:
        return nullptr;
    }
}
