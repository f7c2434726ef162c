/*
 * Checks how media objects are stored, shared, recovered and built. Helpers lay out stored forms
 * byte by byte and run loads and stores over in-memory files, so a change of layout shows up as a
 * byte difference. The manager tests follow an object from its template node, through lookups and
 * the sequences that hold it, to a save that may drop it or a removal that unlinks it. The scene
 * tests call Load on a media object and count how often the library was asked to fill its scene.
 * Smaller tests cover old path lookup and the version rule of the meta text.
 */
#include "Service/Scene/AS_MediaManager.h"

#include "Service/DragDrop/DD_CreateMediaDragObjInterface.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Scene/AS_MediaObj.h"
#include "Service/Scene/AS_MediaSequence.h"
#include "Service/Scene/AS_MetaData.h"
#include "Service/Scene/AS_NodeMap.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Scene/tests/MediaTestDescriptor.h"
#include "Service/Scene/tests/SceneBytes.h"
#include "TestSupport/Persistence/CvnTestBytes.h"
#include "TestSupport/Scene/MediaTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using SceneBytes::Append;

namespace {

constexpr long long kGuid = 0x0102030405060708LL;

// The current layout: eight bytes of guid, the name, and four bytes of scene id only when the
// stream1 form is asked for.
Bytes MediaBody(long long guid, const std::u16string& name, bool stream1, int sceneId)
{
    Bytes b;
    appendLE(b, static_cast<std::uint64_t>(guid), 8);
    appendString(b, name);
    if (stream1)
        appendLE(b, static_cast<std::uint32_t>(sceneId), 4);
    return b;
}

// An 8-bit string of the old stores.
Bytes OldString(const std::string& text)
{
    // The length goes first as four bytes and no terminator follows, so "walk" takes 4 + 4 = 8
    // bytes.
    Bytes b;
    appendLE(b, text.size(), 4);
    b.insert(b.end(), text.begin(), text.end());
    return b;
}

// A media object of the stores of versions 30 and 31: a local library's
// path and the typed descriptor after it.
Bytes OldMedia(const std::string& path)
{
    Bytes b;
    appendLE(b, 1, 1);
    Append(b, OldString(path));
    appendLE(b, MediaTestDescriptor::kTypeId, 2);
    return b;
}

// The stream1 flag is fixed when the store is made, so the caller chooses the form here and not in
// its write function.
Bytes WrittenMedia(const std::function<void(CPersistentStore&)>& write, bool stream1)
{
    DB_MemFile mem;
    CPersistentStore store(&mem, stream1);
    write(store);
    return BytesOf(mem);
}

// The version has to be set before the read function runs, because the loaders pick their layout
// from it.
void ReadMedia(const Bytes& bytes, const std::function<void(CPersistentStore&)>& read, int version, bool stream1)
{
    DB_MemFile mem;
    Append(mem, bytes);
    CPersistentStore store(&mem, stream1);
    store.SetFileVersion(version);
    read(store);
}

// Keeps the operation numbers in the order they arrive, so a test can compare the whole history
// and not just the last event.
struct MediaRecorder : AS_MediaManagerObserverInterface
{
    void OnUpdateMediaManager(const AS_MediaManagerUpdateData& d) override { ops.push_back(d.Operation); }
    std::vector<int> ops;
};

} // namespace

// Each case loads one stored form and compares what the object reports. Forms from before the
// current one are read but not compared on writing, since a store here produces the current
// layout.
TEST(AS_MediaObj, stored_forms_of_each_version_read_and_write_back)
{
    struct Case
    {
        const char* name;
        int version;
        bool stream1;
        Bytes bytes;
        UT_String expectName;
        bool expectLocal;
        bool writesBack;
    };
    // Version 40 puts a one-byte library flag before the guid and keeps the name as an 8-bit
    // string. The flag is 1 here, which is why this case expects a local object.
    Bytes v40;
    appendLE(v40, 1, 1);
    appendLE(v40, static_cast<std::uint64_t>(kGuid), 8);
    Append(v40, OldString("walk"));
    // The backslashes in these two paths must come back as forward slashes, so "Scenes\walk\cycle"
    // reads as "Scenes/walk/cycle".
    const Bytes v31 = OldMedia("Scenes\\walk cycle");
    const Bytes v30 = OldMedia("Scenes\\walk\\cycle");
    const Case cases[] = {
        {"current", 76, false, MediaBody(kGuid, u"walk", false, 0), UT_String("walk"), false, true},
        {"stream1 adds the scene id", 76, true, MediaBody(kGuid, u"walk", true, 2147483646), UT_String("walk"), false,
         true},
        {"version 40 has the library flag first", 40, false, v40, UT_String("walk"), true, false},
        {"version 31 has a library path", 31, false, v31, UT_String("Scenes/walk cycle"), true, false},
        {"version 30 too", 30, false, v30, UT_String("Scenes/walk/cycle"), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes& bytes = c.bytes;
        AS_MediaObj media;
        ReadMedia(bytes, [&](CPersistentStore& s) { media.Load(s); }, c.version, c.stream1);
        UT_String path;
        bool local = false;
        media.GetCompatibilityURL(path, local);
        EXPECT_EQ(path, c.expectName);
        EXPECT_EQ(local, c.expectLocal);
        // The forms of versions 30 and 31 hold a path and no guid, so there is nothing to compare
        // for them until a node has been found.
        if (c.version > 31) {
            EXPECT_EQ(media.GetGuid(), UT_Id::FromInt64(kGuid));
        }
        // Without the stream1 field no scene id is read and the object reports -1.
        EXPECT_EQ(media.GetDopeSheetId(), c.stream1 ? 2147483646 : -1);
        if (c.writesBack) {
            EXPECT_EQ(WrittenMedia([&](CPersistentStore& s) { media.Store(s); }, c.stream1), c.bytes);
        }
        // The call below passes a version but no stream1 flag, so the stream1 case is left out. An
        // empty result means that no shortened copy of the bytes was accepted as a complete load.
        if (!c.stream1) {
            EXPECT_TRUE(TruncationsAccepted(
                        bytes,
                        [&](CPersistentStore& s) {
                            AS_MediaObj m;
                            m.Load(s);
                        },
                        c.version)
                        .empty());
        }
    }
}

// Three media objects cover the three fates at a save: a is held by a sequence, c is edited, and b
// is neither and goes.
TEST(AS_MediaManager, a_save_drops_unused_media_and_keeps_edited_and_used_ones)
{
    MediaTestLibrary library;
    MediaTestNode a(11, "a", "Global/a"), b(12, "b", "Global/b"), c(13, "c", "Global/c");
    AS_MediaManager manager;
    MediaRecorder recorder;
    manager.AddObserver(&recorder);
    AS_MediaObj* used = manager.FindOrAddTemplate(a);
    manager.FindOrAddTemplate(b);
    AS_MediaObj* edited = manager.FindOrAddTemplate(c);
    edited->Edit();
    // Asking again for a node that already has a media object returns that object. No fourth add
    // is recorded and no scene id is used up.
    EXPECT_EQ(manager.FindOrAddTemplate(a), used);
    EXPECT_EQ(used->GetDopeSheetId(), 2147483647);
    // Scene ids count down from 2147483647 in the order of creation: a gets that number, b the one
    // below it, and c gets 2147483645.
    EXPECT_EQ(edited->GetDopeSheetId(), 2147483645);
    // The sequence is what makes the first object count as used, so it must outlive the save. A
    // stop frame of -1 is not kept as it stands; the sequence reports 10.
    AS_MediaSequence holder(used, 0, -1, 0);
    EXPECT_EQ(holder.GetStopFrame(), 10);

    const Bytes block = SceneBytes::Written([&](CPersistentStore& s) { manager.Store(s); });
    // Three adds are followed by one removal, which is b being dropped during Store. The save
    // therefore changes the manager and notifies its observers.
    EXPECT_EQ(recorder.ops, (std::vector<int>{0, 0, 0, 1}));
    Bytes expected;
    // The block opens with the number of objects that survived, 2 and not 3. Each object then has
    // two 2-byte fields before its body.
    appendLE(expected, 2, 4);
    for (const auto* m : {used, edited}) {
        appendLE(expected, 1, 2);
        appendLE(expected, AS_MediaObj::kTypeId, 2);
        Append(expected, MediaBody(m->GetGuid().GetValue(), m->GetName(), false, 0));
    }
    EXPECT_EQ(block, expected);

    AS_MediaManager reread;
    SceneBytes::Read(block, [&](CPersistentStore& s) { reread.Load(s); });
    ASSERT_EQ(reread.GetCount(), 2u);
    // Scene ids are not in this block, so they are handed out afresh on loading, again from
    // 2147483647 downwards.
    EXPECT_EQ(reread.Find(UT_Id::FromInt64(11))->GetDopeSheetId(), 2147483647);
    // Unheld and unedited, both would go: hold them as levels would.
    const AS_MediaSequence holdA(reread.Find(UT_Id::FromInt64(11)), 0, 1, 0);
    const AS_MediaSequence holdC(reread.Find(UT_Id::FromInt64(13)), 0, 1, 0);
    EXPECT_EQ(SceneBytes::Written([&](CPersistentStore& s) { reread.Store(s); }), expected);
    EXPECT_TRUE(TruncationsAccepted(block, [&](CPersistentStore& s) { AS_MediaManager().Load(s); }).empty());
}

// Sequences loaded from a stream must end up on the object the manager already has for that guid,
// even though another object was written.
TEST(AS_MediaManager, duplicates_in_one_stream_resolve_to_the_managers_object)
{
    AS_MediaManager manager;
    // Declared after the manager so that it is destroyed first. While it lives, loaded media are
    // resolved against this manager.
    AS_MediaManager::LoadScope scope(&manager);
    MediaTestNode node(kGuid, "walk", "Global/walk");
    AS_MediaObj* managed = manager.FindOrAddTemplate(node);

    // An object with the same guid that the manager does not know. Both sequences are written with
    // it, so the stream names one media object twice.
    UT_SharedPtr<AS_MediaObj> stray(new AS_MediaObj());
    stray->SetGuid(UT_Id::FromInt64(kGuid));
    DB_MemFile mem;
    {
        CPersistentStore out(&mem, false);
        AS_MediaSequence a(stray.get(), 0, 5, 0), b(stray.get(), 5, 8, 5);
        out << a << b;
    }
    DB_MemFile copy;
    Append(copy, BytesOf(mem));
    CPersistentStore in(&copy, false);
    AS_MediaSequence a, b;
    in >> a >> b;
    EXPECT_EQ(a.GetMediaObj(), managed);
    EXPECT_EQ(b.GetMediaObj(), managed);
    EXPECT_EQ(b.GetLinkOffset(), 5);
    // One reference belongs to the manager and one to each of the two loaded sequences. A larger
    // count would mean that a duplicate was left holding the object.
    EXPECT_EQ(managed->GetRefCount(), 3);
    EXPECT_EQ(manager.GetCount(), 1u);
}

// A media object outlives its template node: removing the node unlinks it and unloads its scene,
// and a new node with the same guid takes it up again.
TEST(AS_MediaManager, a_lost_media_object_is_recovered_and_finds_its_recreated_node)
{
    MediaTestLibrary library;
    AS_MediaManager manager;
    MediaRecorder recorder;
    manager.AddObserver(&recorder);
    auto node = std::make_unique<MediaTestNode>(kGuid, "walk", "Global/walk", 4);
    manager.InsertTemplateNode(node.get());
    AS_MediaObj* media = manager.FindOrAddTemplate(*node);
    // An assertion and not an expectation, because the scene is dereferenced two lines below.
    ASSERT_TRUE(media->Load());
    EXPECT_EQ(media->GetLength(), 4);
    EXPECT_EQ(media->GetDopeSheet()->GetId(), 2147483647);

    // The manager hands the node back and the test still owns it, so removal must not delete it.
    EXPECT_EQ(manager.RemoveTemplateNode(node->GetId()), node.get());
    EXPECT_EQ(recorder.ops.back(), AS_MediaManagerUpdateData::eNodeDeleted);
    EXPECT_EQ(media->GetTemplateNode(), nullptr);
    EXPECT_FALSE(media->IsLoaded());
    EXPECT_EQ(manager.GetCount(), 1u);

    MediaTestNode again(kGuid, "walk", "Global/walk", 6);
    // The first insertion relinks the waiting media object by guid. The second is refused because
    // the node is already there.
    EXPECT_TRUE(manager.InsertTemplateNode(&again));
    EXPECT_FALSE(manager.InsertTemplateNode(&again));
    EXPECT_EQ(media->GetTemplateNode(), &again);
    EXPECT_TRUE(media->Load());
    // One drop for the first node and one for its replacement: the unloaded scene had to be built
    // again.
    EXPECT_EQ(library.drops, 2);
}

// A node made with length 0 cannot be built. The failure is remembered, so the second Load returns
// false without asking the library again or reporting a second failure.
TEST(AS_MediaManager, a_scene_that_cannot_be_built_fails_once)
{
    MediaTestLibrary library;
    AS_MediaManager manager;
    MediaTestNode broken(21, "broken", "Global/broken", 0);
    AS_MediaObj* media = manager.FindOrAddTemplate(broken);
    EXPECT_FALSE(media->Load());
    EXPECT_FALSE(media->Load());
    EXPECT_EQ(media->GetLength(), 0);
    EXPECT_EQ(broken.failures, 1);
    EXPECT_EQ(library.drops, 1);
    EXPECT_EQ(media->GetPaletteList(), nullptr);
}

TEST(AS_MediaObj, drag_objects_come_from_the_installed_maker)
{
    struct Maker : DD_CreateMediaDragObjInterface
    {
        DD_DragObject* GetDragObject(AS_MediaObj* media) override
        {
            // Recording the argument is enough for this test, so the maker returns null and no
            // drag object has to be cleaned up.
            asked = media;
            return nullptr;
        }
        AS_MediaObj* asked = nullptr;
    } maker;
    UT_SharedPtr<AS_MediaObj> media(new AS_MediaObj());
    EXPECT_EQ(media->GetDragObject(), nullptr);
    DD_CreateMediaDragObjInterface::_instance = &maker;
    media->GetDragObject();
    // The maker is a local object and the pointer is static, so it must be cleared before the test
    // ends or later tests would reach a dead object.
    DD_CreateMediaDragObjInterface::_instance = nullptr;
    EXPECT_EQ(maker.asked, media.get());
}

// An old path comes with a flag for its library. "Scenes/walk" therefore means "Local/Scenes/walk"
// with the flag set and "Global/Scenes/walk" without it.
TEST(AS_NodeMap, old_library_paths_find_their_node_or_the_recovered_one)
{
    MediaTestLibrary library;
    MediaTestNode local(31, "walk", "Local/Scenes/walk"), global(32, "walk", "Global/Scenes/walk"),
        recovered(33, "run", "Global/run");
    library.recoverable[UT_String("Global/run")] = &recovered;
    AS_NodeMap map;
    map.Insert(&local);
    map.Insert(&global);
    struct Case
    {
        const char* path;
        bool local;
        QV_Node* expected;
        int recoveries;
    };
    // The recovery counts add up over the table, so the order matters. "run" is missing from the
    // map and is recovered (1), and "gone" is tried in vain (2). The paths with "..", ".", a
    // leading slash or a drive letter leave the count at 2: they are refused before the library is
    // asked.
    const Case cases[] = {
        {"Scenes/walk", true, &local, 0},  {"Scenes/walk", false, &global, 0}, {"run", false, &recovered, 1},
        {"gone", false, nullptr, 2},       {"../Scenes/walk", true, nullptr, 2}, {"Scenes/./walk", true, nullptr, 2},
        {"/Scenes/walk", true, nullptr, 2}, {"C:/walk", true, nullptr, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(map.CompatibilityFind(UT_String(c.path), c.local), c.expected) << c.path;
        EXPECT_EQ(library.recoveries, c.recoveries) << c.path;
    }

    // A media object of an old store takes the found node's id as its guid.
    AS_MediaManager manager;
    manager.InsertTemplateNode(&local);
    const Bytes v31 = OldMedia("Scenes\\walk");
    auto* media = new AS_MediaObj();
    ReadMedia(v31, [&](CPersistentStore& s) { media->Load(s); }, 31, false);
    manager.RecoverLostMedia(true, media);
    EXPECT_EQ(media->GetGuid(), local.GetId());
    EXPECT_EQ(media->GetTemplateNode(), &local);
    EXPECT_EQ(media->GetDopeSheetId(), 2147483647);
}

// The same bytes are read at three versions. At 74 the object keeps its initial text, and from 75
// on it takes the stored one.
TEST(AS_MetaData, kept_at_its_initial_text_before_version_75)
{
    Bytes stored;
    appendString(stored, u"<meta>x</meta>");
    for (int version : {74, 75, 76}) {
        AS_MetaData meta;
        SceneBytes::Read(stored, [&](CPersistentStore& s) { meta.load(s); }, version);
        EXPECT_EQ(meta.GetText(), UT_String(version >= 75 ? "<meta>x</meta>" : AS_MetaData::kInitialText)) << version;
    }
    AS_MetaData meta;
    meta.SetText(UT_String("<meta>x</meta>"));
    EXPECT_EQ(SceneBytes::Written([&](CPersistentStore& s) { meta.save(s); }), stored);
}

namespace {

// A library whose drop asks the media object being built for its scene, as
// a scene linking to its own media would.
class ReenteringLibrary : public AS_TemplateLibraryIntrf
{
public:
    ReenteringLibrary() { _instance = this; }
    ~ReenteringLibrary() override { _instance = nullptr; }
    QV_Node* TryRecover(const UT_String&, bool) const override { return nullptr; }
    bool DropTemplateToDopeSheet(const QV_TemplateNode&, CDopeSheetObj&, AS_SPCompositionOrder&, CAnimationSetObj*,
                                 const DD_DragFileDescriptor&, const DD_DropMode& mode, AS_COVisIdx, int,
                                 bool) override
    {
        ++drops;
        // Noted so that the test can show that the scene is not filled by a link drop.
        linkDrop = mode.IsDrop(2);
        // This call arrives while the outer Load is still running. If it started another build it
        // would come back here without end.
        innerLoad = media->Load();
        return true;
    }
    AS_MediaObj* media = nullptr;
    int drops = 0;
    // Both flags start as true, so the checks for false can pass only if the drop really ran.
    bool linkDrop = true;
    bool innerLoad = true;
};

} // namespace

TEST(AS_MediaObj, a_scene_that_asks_for_itself_while_it_is_built_is_built_once)
{
    ReenteringLibrary library;
    MediaTestNode node(kGuid, "Walk", "Local/Walk");
    AS_MediaObj media(node, 2147483647);
    library.media = &media;
    EXPECT_TRUE(media.Load());
    EXPECT_EQ(library.drops, 1);
    // The inner request is turned down while the outer one succeeds, and it is not reported to the
    // node as a failure.
    EXPECT_FALSE(library.innerLoad);
    EXPECT_FALSE(library.linkDrop);
    EXPECT_EQ(node.failures, 0);
}
