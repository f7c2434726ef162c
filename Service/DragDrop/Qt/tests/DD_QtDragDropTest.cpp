/*
 * Checks drags through the Qt side of drag and drop, from the offer a source makes to the calls
 * that reach a receiver. A test binds a DD_DropReceiver to a widget, hands a CvnScriptedDragSource
 * to a DD_DragSource and runs DoDragAndDrop; the receiver's log and the returned mode are then
 * compared with what the script did. Drags that begin outside the process skip the source and feed
 * mime data or file paths straight to the widget. A receiver has to know a kind and be connected
 * to the widget before a drag of that kind can reach it.
 */
#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/DragDrop/DD_DragLevel.h"
#include "Service/DragDrop/DD_DragMessage.h"
#include "Service/DragDrop/DD_DragObject.h"
#include "Service/DragDrop/DD_DragObjectType.h"
#include "Service/DragDrop/Qt/DD_DragSource.h"
#include "Service/DragDrop/Qt/DD_DropReceiver.h"
#include "Service/DragDrop/Qt/DD_QtComponent.h"
#include "Service/DragDrop/Qt/DD_QtDragObject.h"
#include "Service/DragDrop/Qt/DD_QtDragPayload.h"
#include "Service/DragDrop/Qt/DD_QtDragSource.h"
#include "Service/DragDrop/Qt/DD_QtDropReceiver.h"
#include "TestSupport/DragDrop/CvnFileKinds.h"
#include "TestSupport/DragDrop/CvnScriptedDragSource.h"

#include <QFile>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {


// Starts from Nothing() and sets all three kinds, so a kind passed as false is off whatever a
// plain DD_DropMode allows. Offers, answers and expected results are all built here, which lets
// whole modes be compared with ==.
DD_DropMode Allowing(bool copy, bool move, bool link)
{
    DD_DropMode mode = DD_DropReceiver::Nothing();
    mode.SetDrop(DD_DropMode::eCopy, copy);
    mode.SetDrop(DD_DropMode::eMove, move);
    mode.SetDrop(DD_DropMode::eLink, link);
    return mode;
}

// A receiver that answers a fixed mode and writes down what reaches it.
class Recorder : public DD_DropReceiver
{
public:
    // Copy and move but no link. With no key held and a source that offers both, this answer ends
    // in a move, since move is tried first.
    DD_DropMode answer = Allowing(true, true, false);
    // What DropObject returns; false plays a receiver that is asked to drop and declines.
    bool takeDrop = true;
    std::vector<std::string> calls;
    // One entry for each enter and over, none for leave or drop, so it can be shorter than calls.
    std::vector<DD_DragMessage> messages;
    DD_DropMode dropped;
    // Kept for comparing addresses. It is not owned, so it must not be followed once the owner of
    // the object has let it go.
    DD_DragObject* droppedObject = nullptr;

    DD_DropMode DragEnter(const DD_DragMessage& m, const DD_DragObjectDescriptor&) override
    {
        calls.push_back("enter");
        messages.push_back(m);
        return answer;
    }
    DD_DropMode DragOver(const DD_DragMessage& m, const DD_DragObjectDescriptor&) override
    {
        calls.push_back("over");
        messages.push_back(m);
        return answer;
    }
    void DragLeave() override { calls.push_back("leave"); }
    bool DropObject(const DD_DropMode& mode, DD_DragObject& object) override
    {
        calls.push_back("drop");
        dropped = mode;
        droppedObject = &object;
        return takeDrop;
    }
};

// The drag has a descriptor but null data, which is enough for tests that look at kinds and
// actions. The caller owns the result and puts it in a unique_ptr.
DD_DragObject* VectorDrag()
{
    return new DD_DragObject(nullptr, new DD_DragVectorLevelDescriptor(1, true), nullptr, nullptr, 0);
}

// Members are destroyed in reverse order, so the receiver goes before the widget it is connected
// to, and the dragged object goes before the source. Keep the widget first when adding members.
struct Fixture
{
    Fixture()
    {
        widget.resize(100, 50);
        // Vector levels are the one kind added here, so a drag of another kind passes this
        // receiver by unless the test adds that kind too.
        receiver.AddSupportedObject(*DD_DragVectorLevelDescriptor::s_pObjectType);
        receiver.ConnectTo(DD_QtComponent(&widget));
    }
    // Runs a scripted drag of a vector level along the points.
    DD_DropMode Drag(const DD_DropMode& offered, std::vector<QPoint> points, Qt::KeyboardModifiers keys = {},
                     bool drop = true)
    {
        // Kept as a bare pointer so that a test can read the steps after the drag. The fixture
        // never deletes it, having handed it to the source on the next line.
        script = new CvnScriptedDragSource(&widget, std::move(points), keys, drop);
        source.SetNativeDragSource(script);
        // Held by the fixture and not by this method, since a test compares its address with the
        // one the receiver saw after the drag has returned.
        object.reset(VectorDrag());
        return source.DoDragAndDrop(offered, *object);
    }
    QWidget widget;
    Recorder receiver;
    DD_DragSource source;
    CvnScriptedDragSource* script = nullptr;
    std::unique_ptr<DD_DragObject> object;
};

} // namespace

// ChooseAction is called alone, with no widget or drag. A key names the kind to try first; if
// either side lacks it, the order is move, copy, link, and the first kind both allow wins. For
// example, the link key with an answer of copy and move falls back to move, while an answer of
// move and link against a source of copy and link leaves only link.
TEST(DD_QtDropReceiver, the_accepted_action_is_one_both_sides_allow_the_keys_choosing_first)
{
    struct Case
    {
        const char* name;
        DD_DropMode answer;
        Qt::DropActions source;
        bool copyKey, linkKey;
        // Qt::IgnoreAction is a refusal, whether the two sides share no kind or the answer allows
        // nothing, even with a key held.
        Qt::DropAction expected;
    };
    const Qt::DropActions all = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    const Case cases[] = {
        {"no key: move", Allowing(true, true, true), all, false, false, Qt::MoveAction},
        {"copy key: copy", Allowing(true, true, true), all, true, false, Qt::CopyAction},
        {"link key: link", Allowing(true, true, true), all, false, true, Qt::LinkAction},
        {"link key, no link: move first", Allowing(true, true, false), all, false, true, Qt::MoveAction},
        {"copy key, no copy from the source: move", Allowing(true, true, false), Qt::MoveAction, true, false,
         Qt::MoveAction},
        {"no key, the answer copies only", Allowing(true, false, false), all, false, false, Qt::CopyAction},
        {"no key, only link is common", Allowing(false, true, true), Qt::CopyAction | Qt::LinkAction, false, false,
         Qt::LinkAction},
        {"nothing in common: refused", Allowing(true, false, false), Qt::MoveAction, false, false,
         Qt::IgnoreAction},
        {"the answer allows nothing", DD_DropReceiver::Nothing(), all, true, false, Qt::IgnoreAction},
    };
    for (const Case& c : cases) {
        DD_DragMessage m;
        m.copyKey = c.copyKey;
        m.linkKey = c.linkKey;
        EXPECT_EQ(DD_QtDropReceiver::ChooseAction(c.answer, c.source, m), c.expected) << c.name;
    }
}

// Three points give one enter and two overs, hence three messages; the drop adds a call but no
// message. Both sides allow copy and move and no key is held, so move is performed, and the mode
// given to DropObject and the mode returned both hold move alone, not the two kinds offered.
TEST(DD_QtDropReceiver, a_drag_over_the_widget_reaches_the_receiver_and_drops_the_one_kind_performed)
{
    Fixture f;
    const DD_DropMode done = f.Drag(Allowing(true, true, false), {{10, 5}, {20, 6}, {30, 7}});
    EXPECT_EQ(f.receiver.calls, (std::vector<std::string>{"enter", "over", "over", "drop"}));
    // Stops the test on a wrong size, because the lines below index the messages.
    ASSERT_EQ(f.receiver.messages.size(), 3u);
    EXPECT_EQ(f.receiver.messages[0].x, 10);
    EXPECT_EQ(f.receiver.messages[2].y, 7);
    EXPECT_FALSE(f.receiver.messages[0].copyKey);
    EXPECT_EQ(f.receiver.dropped, Allowing(false, true, false)) << "the drop names the one kind done";
    EXPECT_EQ(f.receiver.droppedObject, f.object.get()) << "the object itself, within the process";
    EXPECT_EQ(done, Allowing(false, true, false));
    EXPECT_TRUE(f.widget.acceptDrops());
}

TEST(DD_QtDropReceiver, the_copy_key_copies_and_the_answer_follows_the_pointer)
{
    Fixture f;
    // Alt is the copy key in a scripted drag. It turns what would be a move into a copy, although
    // both are allowed.
    const DD_DropMode done = f.Drag(Allowing(true, true, false), {{1, 1}, {2, 2}}, Qt::AltModifier);
    EXPECT_TRUE(f.receiver.messages.front().copyKey);
    EXPECT_EQ(done, Allowing(true, false, false));

    // Refused where the receiver allows nothing: no drop, the drag leaves.
    Fixture g;
    g.receiver.answer = DD_DropReceiver::Nothing();
    EXPECT_EQ(g.Drag(Allowing(true, true, false), {{1, 1}, {2, 2}}), DD_DropReceiver::Nothing());
    EXPECT_EQ(g.receiver.calls, (std::vector<std::string>{"enter", "over", "leave"}));
    // One step for each point and none for a drop, though the script was asked to drop: with the
    // last point refused, the drag leaves instead.
    ASSERT_EQ(g.script->GetSteps().size(), 2u);
    EXPECT_FALSE(g.script->GetSteps()[0].accepted);
    EXPECT_FALSE(g.script->Dropped());
}

// The level list is a kind the fixture did not add, so not even an enter is logged. That differs
// from a receiver that refuses by its answer, which still logs enter, over and leave.
TEST(DD_QtDropReceiver, kinds_it_does_not_take_and_foreign_data_never_reach_it)
{
    Fixture f;
    auto* script = new CvnScriptedDragSource(&f.widget, {{1, 1}, {2, 2}});
    f.source.SetNativeDragSource(script);
    // Lives on the stack, as DoDragAndDrop works on the caller's object and leaves its lifetime to
    // the caller.
    DD_DragObject list(nullptr, new DD_DragLevelDescriptorList, nullptr, nullptr, 0);
    EXPECT_EQ(f.source.DoDragAndDrop(Allowing(true, true, false), list), DD_DropReceiver::Nothing());
    EXPECT_TRUE(f.receiver.calls.empty());

    // Plain text holds no payload in this program's format, and a null pointer is valid input too;
    // both give null.
    QMimeData foreign;
    foreign.setText("x");
    EXPECT_EQ(DD_QtDragPayload::FromMimeData(&foreign), nullptr);
    EXPECT_EQ(DD_QtDragPayload::FromMimeData(nullptr), nullptr);
}

// Two ways to end with nothing. In the first the receiver is asked and returns false, so the log
// ends in drop; in the second the script stops without dropping, so it ends in leave. The returned
// mode is the same for both, and only the log tells them apart.
TEST(DD_QtDropReceiver, a_refused_drop_and_a_cancelled_drag_perform_nothing)
{
    Fixture f;
    f.receiver.takeDrop = false;
    EXPECT_EQ(f.Drag(Allowing(true, true, false), {{1, 1}}), DD_DropReceiver::Nothing());
    EXPECT_EQ(f.receiver.calls.back(), "drop");

    Fixture g;
    EXPECT_EQ(g.Drag(Allowing(true, true, false), {{1, 1}, {3, 3}}, {}, false), DD_DropReceiver::Nothing());
    EXPECT_EQ(g.receiver.calls.back(), "leave");
}

TEST(DD_DragSource, without_a_platform_source_or_an_offer_nothing_is_performed)
{
    DD_DragSource source;
    std::unique_ptr<DD_DragObject> object(VectorDrag());
    // No platform source is set yet, so there is nothing to run the drag, and the result has to be
    // Nothing().
    EXPECT_EQ(source.DoDragAndDrop(Allowing(true, true, false), *object), DD_DropReceiver::Nothing());

    QWidget widget;
    Recorder receiver;
    receiver.AddSupportedObject(*DD_DragVectorLevelDescriptor::s_pObjectType);
    receiver.ConnectTo(DD_QtComponent(&widget));
    // The receiver would take this drag, so its empty log shows that an offer of nothing ends
    // before any receiver is reached.
    source.SetNativeDragSource(new CvnScriptedDragSource(&widget, {{1, 1}}));
    EXPECT_EQ(source.DoDragAndDrop(DD_DropReceiver::Nothing(), *object), DD_DropReceiver::Nothing());
    EXPECT_TRUE(receiver.calls.empty());

    // A performed kind the offer did not allow is not reported.
    EXPECT_EQ(DD_DragSource::Performed(Allowing(true, false, false), DD_DropMode::eMove),
              DD_DropReceiver::Nothing());
    // The translation to Qt keeps just the allowed kinds. The way back has no kind for
    // Qt::IgnoreAction and gives -1, so callers have to test for a negative value before using the
    // result as a kind.
    EXPECT_EQ(DD_QtDragSource::ActionsOf(Allowing(true, false, true)), Qt::CopyAction | Qt::LinkAction);
    EXPECT_EQ(DD_QtDragSource::KindOf(Qt::IgnoreAction), -1);
}

// ConnectTo ties the receiver to the widget, and the inner block ends the receiver while the
// widget lives on. The later drag must find nothing of it there: the first step is not accepted,
// and no call goes to the destroyed object.
TEST(DD_DropReceiver, a_receiver_that_dies_before_its_widget_leaves_it_alone)
{
    QWidget widget;
    {
        Recorder receiver;
        receiver.AddSupportedObject(*DD_DragVectorLevelDescriptor::s_pObjectType);
        receiver.ConnectTo(DD_QtComponent(&widget));
    }
    DD_DragSource source;
    auto* script = new CvnScriptedDragSource(&widget, {{1, 1}});
    source.SetNativeDragSource(script);
    std::unique_ptr<DD_DragObject> object(VectorDrag());
    EXPECT_EQ(source.DoDragAndDrop(Allowing(true, true, false), *object), DD_DropReceiver::Nothing());
    EXPECT_FALSE(script->GetSteps().front().accepted);
}

TEST(DD_QtDragSource, a_qt_drag_offscreen_ends_at_once_performing_nothing)
{
    // On a real display the drag would wait for the mouse.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        GTEST_SKIP();
    QWidget widget;
    DD_DragSource source;
    source.SetNativeDragSource(DD_QtDragSource::ForWidget(source, &widget));
    // Casting null gives null, so this catches both a ForWidget that returned nothing and one that
    // returned another sort of source.
    ASSERT_NE(dynamic_cast<DD_QtDragSource*>(source.GetNativeDragSource()), nullptr) << "no factory installed";
    std::unique_ptr<DD_DragObject> object(VectorDrag());
    // The drag has to leave the object and its descriptor alone, as the caller still owns them
    // through the unique_ptr when it returns.
    EXPECT_EQ(source.DoDragAndDrop(Allowing(true, true, false), *object), DD_DropReceiver::Nothing());
    EXPECT_NE(object->GetDragObjectDescriptor(), nullptr) << "the object stays whole";
}

// Files from outside bring paths and no level data. The receiver sees them as a
// DD_DragExternalFileDescriptor that already leaves out files of other kinds, and at the drop the
// data object is a list that exists but is empty.
TEST(DD_QtDropReceiver, files_from_the_desktop_arrive_as_the_paths_of_the_kinds_taken_over_an_empty_data_list)
{
    // Not named again below, but while it is in scope png, jpg and wav files are taken and txt
    // files are not.
    CvnFileKinds formats;
    QWidget widget;
    widget.resize(100, 50);
    std::vector<std::string> offered;
    std::vector<std::string> dropped;
    bool emptyData = false;
    // A local class cannot use the variables of the function around it, so the results go out
    // through pointers. They must be set before the first drag, since DragEnter and DropObject
    // write through them.
    struct Paths : DD_DropReceiver
    {
        std::vector<std::string>* offered;
        std::vector<std::string>* dropped;
        bool* emptyData;
        DD_DropMode DragEnter(const DD_DragMessage&, const DD_DragObjectDescriptor& d) override
        {
            // External files are the one kind added to this receiver, so the cast is expected to
            // hold; a reference cast throws on any other descriptor.
            for (const UT_String& p : dynamic_cast<const DD_DragExternalFileDescriptor&>(d).GetPaths())
                offered->push_back(p.utf8());
            return Allowing(true, false, true);
        }
        DD_DropMode DragOver(const DD_DragMessage&, const DD_DragObjectDescriptor&) override
        {
            return Allowing(true, false, true);
        }
        bool DropObject(const DD_DropMode&, DD_DragObject& object) override
        {
            for (const UT_String& p :
                 dynamic_cast<DD_DragExternalFileDescriptor*>(object.GetDragObjectDescriptor())->GetPaths())
                dropped->push_back(p.utf8());
            // The flag becomes true only when a data list is present and holds nothing; a missing
            // list leaves it false.
            auto* data = dynamic_cast<DD_DragObjectDataList*>(object.GetDragDataObject());
            *emptyData = data && data->CountData() == 0;
            return true;
        }
    } paths;
    paths.offered = &offered;
    paths.dropped = &dropped;
    paths.emptyData = &emptyData;
    paths.AddSupportedObject(*DD_DragExternalFileDescriptor::s_pObjectType);
    paths.ConnectTo(DD_QtComponent(&widget));

    const auto record =
        CvnDragFiles(&widget, {"/tmp/a b.png", "/tmp/notes.txt", "/tmp/c.jpg", "/tmp/v.wav"}, {{5, 5}, {6, 6}});
    // notes.txt is gone as early as the enter. The other paths keep their order, and the space in
    // the first one is intact.
    EXPECT_EQ(offered, (std::vector<std::string>{"/tmp/a b.png", "/tmp/c.jpg", "/tmp/v.wav"}));
    EXPECT_EQ(dropped, offered);
    EXPECT_TRUE(emptyData);
    // Two steps for the points and a third for the drop.
    ASSERT_EQ(record.steps.size(), 3u);
    EXPECT_EQ(record.steps.back().action, Qt::CopyAction) << "move is not offered: copy is the first both allow";

    // The link key links, where both sides allow it.
    dropped.clear();
    // Control together with Alt is the link key here, while Alt alone is the copy key. This drag
    // has a single point, so its last step is the drop.
    const auto linked = CvnDragFiles(&widget, {"/tmp/a.png"}, {{5, 5}}, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(linked.steps.back().action, Qt::LinkAction);

    // Nothing the program reads: refused, and the receiver is not asked to drop.
    dropped.clear();
    const auto refused = CvnDragFiles(&widget, {"/tmp/notes.txt"}, {{5, 5}, {7, 7}});
    EXPECT_FALSE(refused.steps.back().accepted);
    EXPECT_TRUE(dropped.empty());
}

// The receiver is connected and would accept a vector level, but files come as an external file
// descriptor, a kind it did not add. The log stays empty and the first step is refused.
TEST(DD_QtDropReceiver, a_receiver_that_takes_no_files_never_hears_of_them)
{
    Fixture f; // takes vector levels only
    const auto record = CvnDragFiles(&f.widget, {"/tmp/a.png"}, {{5, 5}, {6, 6}});
    EXPECT_TRUE(f.receiver.calls.empty());
    EXPECT_FALSE(record.steps.front().accepted);
}

// The result is a grade and not a sum: 1 where what is carried is of an added kind, 0 where
// nothing matches, 2 where it fits only in part. Two vector levels in a plain list still give 1,
// while a vector and a peg level give 2. The level list with a peg level inside gives 2 as well,
// though the list's own kind is added.
TEST(DD_DropReceiver, can_render_with_counts_what_a_drag_carries_against_the_added_kinds)
{
    Recorder receiver;
    receiver.AddSupportedObject(*DD_DragVectorLevelDescriptor::s_pObjectType);
    receiver.AddSupportedObject(*DD_DragLevelDescriptorList::s_pObjectType);

    // Both helpers return the base type, so that one Case can hold a plain list, a level list or a
    // single descriptor.
    auto plainList = [](std::vector<DD_DragObjectDescriptor*> members) {
        auto* list = new DD_DragObjectDescriptorList;
        for (DD_DragObjectDescriptor* m : members)
            list->AddObjectDescriptor(m, true);
        return std::unique_ptr<DD_DragObjectDescriptor>(list);
    };
    auto levelList = [](std::vector<DD_DragObjectDescriptor*> members) {
        auto* list = new DD_DragLevelDescriptorList;
        for (DD_DragObjectDescriptor* m : members)
            list->AddObjectDescriptor(m, true);
        return std::unique_ptr<DD_DragObjectDescriptor>(list);
    };
    struct Case
    {
        const char* name;
        std::unique_ptr<DD_DragObjectDescriptor> descriptor;
        int expected;
    };
    // A plain array, because each Case holds a unique_ptr and a std::vector filled from such a
    // braced list would have to copy it.
    Case cases[] = {
        {"a vector level", std::make_unique<DD_DragVectorLevelDescriptor>(1, true), 1},
        {"a peg level", std::make_unique<DD_DragPegLevelDescriptor>(1, true), 0},
        {"a plain list of two vector levels",
         plainList({new DD_DragVectorLevelDescriptor(1, true), new DD_DragVectorLevelDescriptor(1, true)}), 1},
        {"a plain list of a vector and a peg level",
         plainList({new DD_DragVectorLevelDescriptor(1, true), new DD_DragPegLevelDescriptor(1, true)}), 2},
        {"a level list of two vector levels and a peg level",
         levelList({new DD_DragVectorLevelDescriptor(1, true), new DD_DragVectorLevelDescriptor(1, true),
                    new DD_DragPegLevelDescriptor(1, true)}),
         2},
        {"an empty plain list", plainList({}), 0},
        {"a sound file", std::make_unique<DD_DragSoundFileDescriptor>(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(receiver.CanRenderWith(*c.descriptor), c.expected) << c.name;

    // Of no added kind, but of a kind derived from one: compatible only.
    Recorder levels;
    levels.AddSupportedObject(*DD_DragFileDescriptor::s_pObjectType);
    EXPECT_EQ(levels.CanRenderWith(DD_DragImageFileDescriptor()), 2);
}

// Three origins meet in one DD_DragMessage: the box and identifier come from the script, the
// position from its point, and mergeWrite from the write mode of the offer.
TEST(DD_QtDropReceiver, the_message_carries_the_sources_box_identifier_and_merge_write)
{
    Fixture f;
    auto* script = new CvnScriptedDragSource(&f.widget, {{3, 4}});
    // Set before the drag runs, since the message checked below is the one made at the first
    // point.
    script->SetPreviewSize({1, 2, 0, 5, 6, 0});
    script->SetGUID(UT_Id(99));
    f.source.SetNativeDragSource(script);
    DD_DropMode offered = Allowing(true, true, false);
    offered.SetWriteMode(DD_DropMode::eMergeDrawings);
    std::unique_ptr<DD_DragObject> object(VectorDrag());
    f.source.DoDragAndDrop(offered, *object);
    // Calling front() on an empty vector is undefined, so the test stops here if no message came.
    ASSERT_FALSE(f.receiver.messages.empty());
    const DD_DragMessage& m = f.receiver.messages.front();
    EXPECT_EQ(m.x, 3);
    EXPECT_EQ(m.y, 4);
    EXPECT_TRUE(m.mergeWrite);
    // The box keeps the order given to SetPreviewSize, so index 3 holds the fourth number, 5.
    EXPECT_FLOAT_EQ(m.box[3], 5.f);
    EXPECT_EQ(m.id, UT_Id(99));
}

// Each name holds something a URL has to escape: a space, a '#' that would start a fragment, a '%'
// that starts an escape, or letters outside ASCII. The receiver must get the decoded path.
TEST(DD_QtDropReceiver, desktop_uri_lists_give_whole_local_paths_whatever_their_line_ends_and_names)
{
    CvnFileKinds kinds;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QStringList names = {QStringLiteral("with space.png"), QStringLiteral("hash#1.png"),
                               QStringLiteral("100%.wav"), QString::fromUtf8("\xC3\xA9t\xC3\xA9 \xE6\x97\xA5.png")};
    QList<QUrl> urls;
    std::vector<std::string> expected;
    for (const QString& name : names) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The URL and the expected path both come from file.fileName(), so a mismatch points to
        // the encoding or decoding between them and not to how the folder is spelled.
        urls.push_back(QUrl::fromLocalFile(file.fileName()));
        expected.push_back(file.fileName().toStdString());
    }
    // Encoded by Qt, so the lists made by hand below hold the same escapes as the list Qt writes,
    // such as %20 for the space.
    const QByteArray first = urls[0].toEncoded();
    const QByteArray second = urls[1].toEncoded();
    struct Case
    {
        const char* name;
        QByteArray list; // empty: the list Qt writes for the urls
        std::vector<std::string> paths;
    };
    // The NUL is added as a QByteArray of one character because a string literal would end at it
    // when appended. The second file stands after the NUL and is not expected.
    const Case cases[] = {
        {"as Qt writes it (CR LF)", QByteArray(), expected},
        {"LF only", first + "\n" + second + "\n", {expected[0], expected[1]}},
        {"no final line end", first + "\r\n" + second, {expected[0], expected[1]}},
        {"a comment and other schemes are left out",
         "# dragged\r\nhttp://example.org/a.png\r\nsmb://host/b.png\r\n" + first + "\r\n", {expected[0]}},
        {"nothing usable", "https://example.org/a.png\r\n", {}},
        {"blank lines between", "\n" + first + "\r\n\r\n\n" + second + "\n\n", {expected[0], expected[1]}},
        {"the list ends at a NUL", first + "\r\n" + QByteArray(1, '\0') + second + "\r\n", {expected[0]}},
    };
    for (const Case& c : cases) {
        // A new widget and receiver for each list, so that paths from one case cannot show up in
        // the next.
        QWidget widget;
        widget.resize(60, 40);
        struct Paths : DD_DropReceiver
        {
            std::vector<std::string> dropped;
            DD_DropMode DragEnter(const DD_DragMessage&, const DD_DragObjectDescriptor&) override
            {
                return Allowing(true, false, false);
            }
            DD_DropMode DragOver(const DD_DragMessage&, const DD_DragObjectDescriptor&) override
            {
                return Allowing(true, false, false);
            }
            bool DropObject(const DD_DropMode&, DD_DragObject& object) override
            {
                for (const UT_String& p :
                     dynamic_cast<DD_DragExternalFileDescriptor*>(object.GetDragObjectDescriptor())->GetPaths())
                    dropped.push_back(p.utf8());
                return true;
            }
        } receiver;
        receiver.AddSupportedObject(*DD_DragExternalFileDescriptor::s_pObjectType);
        receiver.ConnectTo(DD_QtComponent(&widget));
        QMimeData data;
        // setUrls lets Qt write the list, while setData puts the bytes in as they are, which makes
        // room for other line ends, comments and the NUL.
        if (c.list.isEmpty())
            data.setUrls(urls);
        else
            data.setData(QStringLiteral("text/uri-list"), c.list);
        CvnScriptedDragSource::Record record;
        const int kind = CvnRunScriptedDrag(&widget, {{5, 5}, {6, 6}}, {}, true, data, Qt::CopyAction, record);
        EXPECT_EQ(receiver.dropped, c.paths) << c.name;
        // kind is negative when nothing was dropped, so it has to be negative exactly where no
        // path is expected.
        EXPECT_EQ(kind >= 0, !c.paths.empty()) << c.name;
    }
}

// Run by the test below in a process of its own: the bytes of a drag of two
// described levels over a level list, written as a drag starts.
TEST(DD_QtDragPayloadWriter, writes_the_bytes_of_a_drag_for_another_process)
{
    // The next test names the output file through this variable. In a plain run it is not set,
    // there is nowhere to write, and the test is skipped.
    const QString out = QString::fromLocal8Bit(qgetenv("CVN_DRAG_PAYLOAD_OUT"));
    if (out.isEmpty())
        GTEST_SKIP() << "run by a_drag_written_by_another_process_drops_here";
    auto* descriptors = new DD_DragLevelDescriptorList;
    descriptors->AddObjectDescriptor(new DD_DragVectorLevelDescriptor(1, true), true);
    descriptors->AddObjectDescriptor(new DD_DragVectorLevelDescriptor(1, true), true);
    DD_DragObject object(new DD_DragLevelList(UT_String("Run"), AS_DopeSheetId(5)), descriptors, nullptr, nullptr,
                         DD_DragObject::kDefaultDataVersion);
    const DD_QtDragPayload payload(object);
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is closed when it goes out of scope at the end of the test, before the process
    // exits and the waiting test opens it.
    file.write(payload.data(DD_QtDragPayload::Format()));
}

// Starts its own executable as the writer, so nothing can be passed on by address and all that
// arrives has to be in the bytes. The filter selects the writer alone, which keeps the child from
// running this test and starting children in turn.
TEST(DD_QtDropReceiver, a_drag_written_by_another_process_drops_here)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("payload"));
    QProcess writer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CVN_DRAG_PAYLOAD_OUT"), path);
    writer.setProcessEnvironment(environment);
    writer.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=DD_QtDragPayloadWriter.*")});
    // False if the child did not start or is still running after sixty seconds, so a hanging child
    // does not hang the run.
    ASSERT_TRUE(writer.waitForFinished(60000));
    ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardOutput().toStdString();
    QFile file(path);
    // A writer that skipped would exit with 0 too, so the file itself must exist and hold bytes.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_EQ(DD_QtDragPayload::Format(), QStringLiteral("application/cvn.dd"));

    // Notes what the descriptor and the data say during the drop, then passes the call on to
    // Recorder, which logs it and gives the answer. A cast that fails leaves its string empty, and
    // the checks below report it.
    struct Levels : Recorder
    {
        std::string codes, name;
        bool DropObject(const DD_DropMode& mode, DD_DragObject& object) override
        {
            if (auto* d = dynamic_cast<DD_DragLevelDescriptorList*>(object.GetDragObjectDescriptor()))
                codes = d->GetDragCompareInfo();
            if (auto* l = dynamic_cast<DD_DragLevelList*>(object.GetDragDataObject()))
                name = l->GetName().utf8();
            return Recorder::DropObject(mode, object);
        }
    } receiver;
    QWidget widget;
    widget.resize(100, 50);
    receiver.AddSupportedObject(*DD_DragLevelDescriptorList::s_pObjectType);
    receiver.ConnectTo(DD_QtComponent(&widget));
    QMimeData data;
    data.setData(DD_QtDragPayload::Format(), bytes);
    CvnScriptedDragSource::Record record;
    const int kind =
        CvnRunScriptedDrag(&widget, {{5, 5}, {6, 6}}, {}, true, data, Qt::CopyAction | Qt::MoveAction, record);
    // Copy and move are offered, the recorder allows both and no key is held, so move is chosen.
    EXPECT_EQ(kind, DD_DropMode::eMove);
    EXPECT_EQ(receiver.calls, (std::vector<std::string>{"enter", "over", "drop"}));
    // One VEC for each of the two vector levels in the writer's list.
    EXPECT_EQ(receiver.codes, "VECVEC") << "the descriptor read at entry";
    EXPECT_EQ(receiver.name, "Run") << "the data read at the drop";

    // Damaged bytes are no drag: the receiver hears nothing.
    Fixture g;
    // The list kind is added so that the refusal comes from the damaged bytes and not from an
    // unsupported kind.
    g.receiver.AddSupportedObject(*DD_DragLevelDescriptorList::s_pObjectType);
    QMimeData damaged;
    damaged.setData(DD_QtDragPayload::Format(), bytes.left(bytes.size() / 2));
    CvnScriptedDragSource::Record refused;
    EXPECT_LT(CvnRunScriptedDrag(&g.widget, {{5, 5}}, {}, true, damaged, Qt::CopyAction, refused), 0);
    EXPECT_TRUE(g.receiver.calls.empty());
}

// These are the answers a subclass gets for what it does not override. Without its own DropObject,
// a drag is welcomed over the widget and then performs nothing.
TEST(DD_DropReceiver, a_receiver_that_does_not_decide_answers_copy_and_move_and_takes_no_drop)
{
    DD_DropReceiver plain;
    const DD_DragVectorLevelDescriptor descriptor(1, true);
    EXPECT_EQ(plain.DragEnter(DD_DragMessage(), descriptor), Allowing(true, true, false));
    EXPECT_EQ(plain.DragOver(DD_DragMessage(), descriptor), Allowing(true, true, false));
    DD_DragObject object;
    EXPECT_FALSE(plain.DropObject(Allowing(true, false, false), object));
}

// GetNativeObject is the sign: it is not null while the foreign data waits, and null once
// GetDragDataObject has converted it. The drop runs twice, first without asking for the data and
// then asking for it.
TEST(DD_QtDropReceiver, another_process_drags_data_is_read_only_when_the_receiver_asks_for_it)
{
    DD_DragObject written(new DD_DragLevelList(UT_String("Run"), AS_DopeSheetId(5)),
                          new DD_DragVectorLevelDescriptor(1, true), nullptr, nullptr,
                          DD_DragObject::kDefaultDataVersion);
    const QByteArray bytes = DD_QtDragPayload(written).data(DD_QtDragPayload::Format());
    ASSERT_FALSE(bytes.isEmpty());

    struct Lazy : Recorder
    {
        bool read = false;
        // Starts at the value the check below rejects, so that check can pass only if DropObject
        // has run.
        bool convertedBefore = true;
        bool convertedAfter = false;
        std::string name;
        bool DropObject(const DD_DropMode& mode, DD_DragObject& object) override
        {
            convertedBefore = object.GetNativeObject() == nullptr;
            if (read)
                if (auto* levels = dynamic_cast<DD_DragLevelList*>(object.GetDragDataObject()))
                    name = levels->GetName().utf8();
            convertedAfter = object.GetNativeObject() == nullptr;
            return Recorder::DropObject(mode, object);
        }
    };
    for (bool read : {false, true}) {
        // Declared before the widget, so here the widget is destroyed first, the reverse of the
        // order in Fixture.
        Lazy receiver;
        receiver.read = read;
        QWidget widget;
        widget.resize(100, 50);
        receiver.AddSupportedObject(*DD_DragVectorLevelDescriptor::s_pObjectType);
        receiver.ConnectTo(DD_QtComponent(&widget));
        QMimeData data;
        data.setData(DD_QtDragPayload::Format(), bytes);
        CvnScriptedDragSource::Record record;
        CvnRunScriptedDrag(&widget, {{5, 5}, {6, 6}}, {}, true, data, Qt::CopyAction, record);
        ASSERT_EQ(receiver.calls.back(), "drop");
        EXPECT_FALSE(receiver.convertedBefore) << "the drop arrives with its data still unread";
        EXPECT_EQ(receiver.convertedAfter, read) << "read only when asked for";
        EXPECT_EQ(receiver.name, read ? "Run" : "");
    }
}

// ConvertNativeData hands the caller an object to own, hence the unique_ptr around each result.
// Null means that nothing could be read, which is different from the empty list given for files.
TEST(DD_QtDragObject, reads_the_payloads_data_else_an_empty_list_for_files_else_nothing)
{
    DD_DragObject written(new DD_DragLevelList(UT_String("Run"), AS_DopeSheetId(5)),
                          new DD_DragVectorLevelDescriptor(1, true), nullptr, nullptr,
                          DD_DragObject::kDefaultDataVersion);
    const QByteArray bytes = DD_QtDragPayload(written).data(DD_QtDragPayload::Format());
    QMimeData payload;
    payload.setData(DD_QtDragPayload::Format(), bytes);
    std::unique_ptr<CPersistentObjBase> data(DD_QtDragObject(&payload, 76).ConvertNativeData());
    auto* levels = dynamic_cast<DD_DragLevelList*>(data.get());
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(levels->GetName().utf8(), "Run");

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/walk.png"))});
    // Frees the level list from above, so levels is dangling from here on.
    data.reset(DD_QtDragObject(&files, 0).ConvertNativeData());
    auto* list = dynamic_cast<DD_DragObjectDataList*>(data.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->CountData(), 0u) << "the paths are the descriptor's";

    QMimeData damaged;
    // Only three bytes short: a payload cut near its end must give null and not a partly read
    // list.
    damaged.setData(DD_QtDragPayload::Format(), bytes.left(bytes.size() - 3));
    EXPECT_EQ(std::unique_ptr<CPersistentObjBase>(DD_QtDragObject(&damaged, 76).ConvertNativeData()), nullptr);
    QMimeData text;
    text.setText(QStringLiteral("walk"));
    EXPECT_EQ(std::unique_ptr<CPersistentObjBase>(DD_QtDragObject(&text, 0).ConvertNativeData()), nullptr);
}

// The platform side exists as soon as the receiver is made, and ConnectTo gives it the widget. A
// QWidget does not accept drops by default, so the last check shows that ConnectTo turned them on.
TEST(DD_DropReceiver, its_platform_side_is_the_qt_receiver_that_connect_to_binds_to_the_widget)
{
    DD_DropReceiver receiver;
    auto* native = dynamic_cast<DD_QtDropReceiver*>(receiver.GetNativeImp());
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(&native->GetReceiver(), &receiver);
    QWidget widget;
    receiver.ConnectTo(DD_QtComponent(&widget));
    EXPECT_EQ(native->GetWidget(), &widget);
    EXPECT_TRUE(widget.acceptDrops());
}
