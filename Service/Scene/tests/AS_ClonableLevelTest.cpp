/*
 * Checks how timeline levels share data between clones, get data of their own when duplicated, and
 * carry their fields through stored and dragged records. The clone tests work on a CDopeSheetObj
 * that hands out level ids from 2001, so the expected ids depend on how many were asked for
 * before. The store tests spell records byte by byte in the order Load reads them and vary the
 * file version. The drag tests make a record from one level through the base class, read its head,
 * then drop the rest on a second level of the same kind and compare.
 */
#include "Service/Scene/AS_ClonableLevel.h"

#include "Service/Effects/FX_Effects.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/AS_ParamGroupLevel.h"
#include "Service/Scene/AS_PegLevelObj.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Scene/tests/SceneTestLevel.h"
#include "TestSupport/Persistence/CvnTestBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Takes the base level class only, so a count above zero shows that Accept found this Visit
// through a BaseVisitor reference.
struct LevelVisitCounter : BaseVisitor, Visitor<AS_DopeSheetLevelObj>
{
    int visits = 0;
    void Visit(AS_DopeSheetLevelObj&) override { ++visits; }
};

} // namespace

TEST(AS_ClonableLevel, clones_share_name_and_id_and_show_their_clone_numbers)
{
    CDopeSheetObj scene(1);
    SceneTestClone* first = SceneTestClone::Build("Walk", scene.GetNextLevelId());
    scene.AddLevel(first);
    // With no clone beside it the level shows its bare name; the number in brackets appears once a
    // second one shares the data.
    EXPECT_EQ(first->GetDecoratedLevelName(), UT_String("Walk"));
    const DopeSheetLevelId second = scene.CloneLevel(2001, -1, false);
    const DopeSheetLevelId third = scene.CloneLevel(2001, -1, false);
    ASSERT_EQ(second, 2002);
    auto* b = static_cast<AS_ClonableLevel*>(scene.GetLevelPtr(second));
    auto* c = static_cast<AS_ClonableLevel*>(scene.GetLevelPtr(third));
    EXPECT_EQ(b->GetCommonLevelId(), 2001);
    EXPECT_TRUE(first->IsCloneBrotherLevel(b));
    EXPECT_TRUE(b->IsCloneBrotherLevel(first));
    EXPECT_FALSE(first->IsLastClone());
    EXPECT_EQ(first->GetDecoratedLevelName(), UT_String("Walk(0)"));
    EXPECT_EQ(b->GetDecoratedLevelName(), UT_String("Walk(1)"));

    b->SetLevelName(UT_String("Run"));
    EXPECT_EQ(first->GetLevelName(), UT_String("Run")) << "renaming one clone renames all";

    // DeleteLevel alone leaves the clone in existence; it is gone after the next Store, so the
    // names are checked only then.
    scene.DeleteLevel(second, false);
    DB_MemFile mem;
    CPersistentStore out(&mem, false);
    scene.Store(out); // destroys the deleted clone
    EXPECT_EQ(first->GetDecoratedLevelName(), UT_String("Run(0)"));
    // Numbers are not closed up: with clone 1 gone the others keep 0 and 2.
    EXPECT_EQ(c->GetDecoratedLevelName(), UT_String("Run(2)"));
    scene.DeleteLevel(third, false);
    scene.Store(out);
    EXPECT_EQ(first->GetDecoratedLevelName(), UT_String("Run"));
}

TEST(AS_ClonableLevel, a_duplicate_gets_new_shared_data_under_a_unique_name)
{
    CDopeSheetObj scene(1);
    scene.AddLevel(SceneTestClone::Build("Walk", scene.GetNextLevelId()));
    // Uses up 2002, so that the duplicate must get 2003 and not simply the source's id plus one.
    scene.GetNextLevelId();
    const DopeSheetLevelId copy = scene.DuplicateLevel(2001, -1, false);
    ASSERT_EQ(copy, 2003);
    AS_DopeSheetLevelObj* level = scene.GetLevelPtr(copy);
    EXPECT_EQ(level->GetLevelName(), UT_String("Walk 2"));
    // A clone would report 2001 here; the duplicate's common id is its own level id because it
    // starts new shared data.
    EXPECT_EQ(level->GetCommonLevelId(), 2003);
    // No level 7 exists, so the answer is -1, yet 2004 has been taken by then and the next id is
    // 2005.
    EXPECT_EQ(scene.DuplicateLevel(7, -1, false), -1);
    EXPECT_EQ(scene.GetNextLevelId(), 2005) << "a failed copy still uses up its id";
}

TEST(AS_ClonableLevel, a_clone_brother_takes_the_shared_data_only_when_it_has_none)
{
    std::unique_ptr<SceneTestClone> owner(SceneTestClone::Build("Walk", 1));
    // Built without shared data, unlike the level Build returns, so the brother's data can be
    // taken over.
    SceneTestClone empty;
    empty.SetCloneBrother(owner.get());
    EXPECT_EQ(empty.GetCommon(), owner->GetCommon());
    std::unique_ptr<SceneTestClone> other(SceneTestClone::Build("Run", 2));
    other->SetCloneBrother(owner.get());
    EXPECT_EQ(other->GetLevelName(), UT_String("Run"));

    CDopeSheetObj scene(1);
    scene.AddLevel(SceneTestClone::Build("A", 10));
    scene.CloneLevel(10, 11, false);
    scene.CloneLevel(10, 12, false);
    // Ids in the range are passed over, and so is 10 itself: of 10, 11 and 12 only 12 is left.
    const DopeSheetLevelId listed[] = {11};
    ASSERT_NE(scene.FindCloneBrotherLevel(10, std::begin(listed), std::end(listed)), nullptr);
    EXPECT_EQ(scene.FindCloneBrotherLevel(10, std::begin(listed), std::end(listed))->GetLevelId(), 12);
    EXPECT_EQ(scene.GetLevelPtrByCommonId(10)->GetLevelId(), 10);
}

TEST(AS_ClonableLevel, the_shared_common_id_is_repaired_as_the_store_version_says)
{
    // Clones 4 and 9 over one shared data whose stored common id is 77.
    const auto bytes = [](int version) {
        // Stores up to version 40 hold names as one byte per character, later ones as two.
        const bool eightBit = version <= 40;
        Bytes b;
        for (int id : {4, 9}) {
            appendLE(b, SceneTestClone::kTypeId, 2);
            appendLE(b, std::uint32_t(id), 4);
            appendLE(b, 0, 4); // annotation
            if (version >= 57)
                b.push_back(0);
            appendLE(b, id == 4 ? 0 : 1, 4);
            if (id == 4) {
                // A 1 announces a new shared object, followed by its type id and its fields; the
                // second level writes 0 and an index instead.
                appendLE(b, 1, 2);
                appendLE(b, AS_CommonVectorDrawingLevel::kTypeId, 2);
                appendLE(b, 1, 4);
                if (eightBit)
                    b.push_back('A');
                else
                    appendLE(b, 'A', 2);
                appendLE(b, 1, 4);
                // The stored common id, equal to neither level id, so the result shows which of
                // the three was used.
                appendLE(b, 77, 4);
                // Last drawing id used, then a count of no drawings.
                appendLE(b, 1001, 4);
                appendLE(b, 0, 4);
            } else {
                appendLE(b, 0, 2);
                appendLE(b, 1, 4); // the first shared object read
            }
        }
        return b;
    };
    struct Case
    {
        int version;
        AS_CommonLevelId id;
    };
    // Versions 30 and 31 end with the id of the level read last, 9; version 29 keeps that of the
    // first, 4; version 60 leaves the stored 77.
    for (const Case c : {Case{31, 9}, Case{30, 9}, Case{29, 4}, Case{60, 77}}) {
        DB_MemFile mem;
        Append(mem, bytes(c.version));
        CPersistentStore in(&mem, false);
        // Must come before the first LoadDynamic, since the version decides which fields are read.
        in.SetFileVersion(c.version);
        std::unique_ptr<CPersistentObjBase> first(in.LoadDynamic());
        // Read from the same store object, because the index 1 refers to what that store has
        // already read.
        std::unique_ptr<CPersistentObjBase> second(in.LoadDynamic());
        auto* level = dynamic_cast<AS_ClonableLevel*>(second.get());
        ASSERT_NE(level, nullptr) << c.version;
        EXPECT_EQ(level->GetCommonLevelId(), c.id) << c.version;
        EXPECT_EQ(level->GetLevelName(), UT_String("A")) << c.version;
        EXPECT_EQ(level->GetCommon(), static_cast<AS_ClonableLevel*>(first.get())->GetCommon());
    }
}

TEST(AS_ClonableLevel, a_level_whose_shared_data_is_missing_is_refused)
{
    // No type id at the front: Load is called on an existing level, whereas LoadDynamic above
    // reads the type first to choose the class.
    Bytes b;
    appendLE(b, 2001, 4);
    appendLE(b, 0, 4);
    b.push_back(0);
    appendLE(b, 0, 4); // clone number
    appendLE(b, 1, 2); // a shared object follows...
    // An object of a kind that cannot serve as a level's shared data; the load has to throw
    // instead of going on with none.
    appendLE(b, 4, 2); // ...of the composition order's kind
    appendLE(b, 0, 4);
    DB_MemFile mem;
    Append(mem, b);
    CPersistentStore in(&mem, false);
    SceneTestClone level;
    const std::string message = MessageOf([&] { level.Load(in); });
    EXPECT_NE(message.find("[E1025]"), std::string::npos) << message;
}

TEST(AS_DopeSheetLevelObj, a_visitor_of_the_base_visit_class_is_called_for_levels_visiting_as_it)
{
    LevelVisitCounter counter;
    SceneTestLevel level(1, ePegLevel);
    level.Accept(counter);
    EXPECT_EQ(counter.visits, 1);
    struct Other : BaseVisitor
    {
    } other;
    // This visitor has no Visit for levels at all; Accept has to pass it by without a call or a
    // failure.
    level.Accept(other);
    for (AS_DopeSheetLevelType kind : {eVectorDrawingLevel, eBitmapLevel, ePegLevel, eMediaLinkLevel, eSkeletonLevel})
        EXPECT_TRUE(SceneTestLevel(1, kind).CanBeSelectedParent()) << kind;
    for (AS_DopeSheetLevelType kind :
         {eSoundLevel, eCameraLevel, eEffectLevel, eParameterGroupLevel, ePageLevel, eBoneLevel})
        EXPECT_FALSE(SceneTestLevel(1, kind).CanBeSelectedParent()) << kind;
}


TEST(AS_DopeSheetLevelObj, peg_bone_camera_and_group_records_start_with_the_level_head_and_drop_its_tail)
{
    struct Row
    {
        const char* name;
        std::function<AS_DopeSheetLevelObj*(DopeSheetLevelId, const char*)> make;
    };
    const Row rows[] = {
        {"peg", [](DopeSheetLevelId id, const char* n) { return AS_PegLevelObj::BuildPeg(UT_String(n), id, 10); }},
        {"bone", [](DopeSheetLevelId id, const char* n) { return AS_BoneLevelObj::BuildBone(UT_String(n), id, 10); }},
        {"camera",
         [](DopeSheetLevelId id, const char* n) { return AS_CameraLevelObj::BuildCamera(UT_String(n), id, 10, 640, 480); }},
        {"group",
         [](DopeSheetLevelId id, const char* n) {
             return AS_ParamGroupLevel::BuildLevel(UT_String(n), id, AS_ParamGroupLevel::eBoneGroup);
         }},
    };
    for (Row const& r : rows) {
        std::unique_ptr<AS_DopeSheetLevelObj> source(r.make(2001, "Source"));
        source->SetAnnotation(UT_String("note"));
        source->SetScenePlanningLock(true);
        // Through the base, as the drag logic asks.
        std::unique_ptr<DD_DragDataStore> record(source->CreateLevelProperties());
        const LevelRecordHead head = ReadLevelHead(*record);
        EXPECT_EQ(head.id, 2001) << r.name;
        EXPECT_EQ(head.name, UT_String("Source")) << r.name;
        EXPECT_EQ(head.common, source->GetCommonLevelId()) << r.name;

        // The same record is dropped twice, so PastHead has to put its store behind the head anew
        // each time.
        for (bool whole : {false, true}) {
            std::unique_ptr<AS_DopeSheetLevelObj> target(r.make(2002, "Target"));
            target->DropProperties(PastHead(*record), whole);
            EXPECT_EQ(target->GetAnnotation(), whole ? UT_String("note") : UT_String()) << r.name;
            EXPECT_TRUE(target->IsScenePlanningLocked()) << r.name << ": the lock always comes";
            EXPECT_EQ(target->GetLevelName(), UT_String("Target")) << r.name;
            // Asking for a single further byte throws only when nothing is left, so a partial drop
            // has to consume the annotation it ignores too.
            EXPECT_THROW(record->GetStore().CheckBytesLeft(1), DB_Exception) << r.name << ": read to its end";
        }
    }
}

TEST(AS_DopeSheetLevelObj, sound_and_effect_records_made_and_dropped_through_the_base_keep_their_own_fields)
{
    struct Row
    {
        const char* name;
        std::function<AS_DopeSheetLevelObj*(DopeSheetLevelId, const char*)> make;
        // fill sets values on the source, check looks for them on a target that fill never
        // touched.
        std::function<void(AS_DopeSheetLevelObj&)> fill;
        std::function<void(AS_DopeSheetLevelObj&)> check;
    };
    const Row rows[] = {
        {"sound", [](DopeSheetLevelId id, const char* n) { return AS_SoundLevel::BuildLevel(UT_String(n), id); },
         [](AS_DopeSheetLevelObj& level) { static_cast<AS_SoundLevel&>(level).SetStreamed(false); },
         [](AS_DopeSheetLevelObj& level) { EXPECT_FALSE(static_cast<AS_SoundLevel&>(level).IsStreamed()); }},
        {"effect",
         [](DopeSheetLevelId id, const char* n) {
             // Only the name Source starts with S, so the target starts without an effect and the
             // one found by check must come from the record.
             return AS_EffectLevel::BuildLevel(UT_String(n), id, n[0] == 'S' ? new FX_BlurEffect() : nullptr);
         },
         [](AS_DopeSheetLevelObj& level) {
             auto& effect = static_cast<AS_EffectLevel&>(level);
             effect.SetFunctionDuration(12);
             effect.SetStartFrame(7);
             effect.SetRange(20);
         },
         [](AS_DopeSheetLevelObj& level) {
             auto& effect = static_cast<AS_EffectLevel&>(level);
             EXPECT_NE(dynamic_cast<FX_BlurEffect*>(effect.GetEffect()), nullptr);
             EXPECT_EQ(effect.GetFunctionDuration(), 12);
             EXPECT_EQ(effect.GetStartFrame(), 7);
             EXPECT_EQ(effect.Range(), 20);
         }},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.name);
        std::unique_ptr<AS_DopeSheetLevelObj> source(r.make(2001, "Source"));
        r.fill(*source);
        source->SetAnnotation(UT_String("note"));
        source->SetScenePlanningLock(true);
        std::unique_ptr<DD_DragDataStore> record(source->CreateLevelProperties());
        const LevelRecordHead head = ReadLevelHead(*record);
        EXPECT_EQ(head.id, 2001);
        EXPECT_EQ(head.name, UT_String("Source"));
        EXPECT_EQ(head.common, source->GetCommonLevelId());

        std::unique_ptr<AS_DopeSheetLevelObj> target(r.make(2002, "Target"));
        target->DropProperties(PastHead(*record), true);
        EXPECT_EQ(target->GetAnnotation(), UT_String("note"));
        EXPECT_TRUE(target->IsScenePlanningLocked());
        r.check(*target);
        EXPECT_THROW(record->GetStore().CheckBytesLeft(1), DB_Exception) << "read to its end";
    }
}
