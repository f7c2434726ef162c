/*
 * Asks UR_Factory::DrawStrategy for a strategy for each level kind in five nesting contexts and
 * compares the answers with a table. It also checks that a strategy is one shared object, bound to
 * the renderer of the latest call.
 */
#include "Service/Compositing/UR_Factory.h"

#include "Service/Compositing/AS_DSDrawLevelAbstract.h"
#include "Service/Compositing/AS_DopeSheetRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

struct DrawContextCase
{
    // A kind that is absent from drawnKinds must get a null strategy in that context.
    char const* name;
    AS_DopeSheetLevelType context;
    std::vector<int> drawnKinds;
};

// Every kind with a draw strategy, and nothing else, outside any nesting.
std::vector<int> const kFactoryDrawableKinds = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11};

} // namespace

TEST(UR_Factory, draw_context_decides_which_nested_kinds_get_a_strategy)
{
    DrawContextCase const cases[] = {
        {"no_context_filters_nothing", UR_Factory::kNoContext, kFactoryDrawableKinds},
        {"effect_content_skips_pegs_and_cameras", eEffectLevel, {0, 1, 2, 5, 7, 8, 9, 10, 11}},
        {"media_link_content_keeps_drawings_effects_skeletons_bones", eMediaLinkLevel, {0, 1, 7, 10, 11}},
        {"vector_context_filters_nothing", eVectorDrawingLevel, kFactoryDrawableKinds},
        {"peg_context_filters_nothing", ePegLevel, kFactoryDrawableKinds},
    };
    AS_DopeSheetRenderer first;
    AS_DopeSheetRenderer second;
    for (DrawContextCase const& c : cases) {
        SCOPED_TRACE(c.name);
        // The range goes one past the drawable kinds at both ends, and 6 is a gap inside it, so
        // -1, 6 and 12 must give null in every context.
        for (int kind = -1; kind <= 12; ++kind) {
            auto const levelKind = static_cast<AS_DopeSheetLevelType>(kind);
            bool const drawn = std::find(c.drawnKinds.begin(), c.drawnKinds.end(), kind) != c.drawnKinds.end();
            AS_DSDrawLevelAbstract* strategy = UR_Factory::DrawStrategy(levelKind, &first, c.context);
            if (!drawn) {
                EXPECT_EQ(strategy, nullptr) << "kind " << kind;
                continue;
            }
            ASSERT_NE(strategy, nullptr) << "kind " << kind;
            EXPECT_EQ(strategy->GetRenderer(), &first) << "kind " << kind;
            // This call binds the shared strategy to the second renderer, so the check against the
            // first has to come before it.
            EXPECT_EQ(UR_Factory::DrawStrategy(levelKind, &second, UR_Factory::kNoContext), strategy)
                << "kind " << kind << ": one shared strategy whatever the context";
            EXPECT_EQ(strategy->GetRenderer(), &second) << "kind " << kind;
        }
    }
}
