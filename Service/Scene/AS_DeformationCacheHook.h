#pragma once

// The renderers keep converted deformations keyed by skeleton; they install
// this to empty them when a bone goes (GR_DrawingObjDecoratorFactory_
// clearDeformationCache calls it). Null until then.
extern void (*AS_ClearDeformationCacheHook)();
