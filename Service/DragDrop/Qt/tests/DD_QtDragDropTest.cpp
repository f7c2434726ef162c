#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragMessage.h"
#include "Service/DragDrop/DD_DragObject.h"
#include "Service/DragDrop/DD_DragObjectType.h"
#include "Service/DragDrop/Qt/DD_DragSource.h"
#include "Service/DragDrop/Qt/DD_DropReceiver.h"
#include "Service/DragDrop/Qt/DD_QtComponent.h"
#include "Service/DragDrop/Qt/DD_QtDragPayload.h"
#include "Service/DragDrop/Qt/DD_QtDragSource.h"
#include "Service/DragDrop/Qt/DD_QtDropReceiver.h"
#include "TestSupport/DragDrop/CvnScriptedDragSource.h"

#include <QGuiApplication>
#include <QMimeData>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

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
    DD_DropMode answer = Allowing(true, true, false);
    bool takeDrop = true;
    std::vector<std::string> calls;
    std::vector<DD_DragMessage> messages;
    DD_DropMode dropped;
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

DD_DragObject* VectorDrag()
{
    return new DD_DragObject(nullptr, new DD_DragVectorLevelDescriptor(1, true), nullptr, nullptr, 0);
}

struct Fixture
{
    Fixture()
    {
        widget.resize(100, 50);
        receiver.AddSupportedObject(*DD_DragVectorLevelDescriptor::s_pObjectType);
        receiver.ConnectTo(DD_QtComponent(&widget));
    }
    // Runs a scripted drag of a vector level along the points.
    DD_DropMode Drag(const DD_DropMode& offered, std::vector<QPoint> points, Qt::KeyboardModifiers keys = {},
                     bool drop = true)
    {
        script = new CvnScriptedDragSource(&widget, std::move(points), keys, drop);
        source.SetNativeDragSource(script);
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

TEST(DD_QtDropReceiver, the_accepted_action_is_one_both_sides_allow_the_keys_choosing_first)
{
    struct Case
    {
        const char* name;
        DD_DropMode answer;
        Qt::DropActions source;
        bool copyKey, linkKey;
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

TEST(DD_QtDropReceiver, a_drag_over_the_widget_reaches_the_receiver_and_drops_the_one_kind_performed)
{
    Fixture f;
    const DD_DropMode done = f.Drag(Allowing(true, true, false), {{10, 5}, {20, 6}, {30, 7}});
    EXPECT_EQ(f.receiver.calls, (std::vector<std::string>{"enter", "over", "over", "drop"}));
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
    const DD_DropMode done = f.Drag(Allowing(true, true, false), {{1, 1}, {2, 2}}, Qt::AltModifier);
    EXPECT_TRUE(f.receiver.messages.front().copyKey);
    EXPECT_EQ(done, Allowing(true, false, false));

    // Refused where the receiver allows nothing: no drop, the drag leaves.
    Fixture g;
    g.receiver.answer = DD_DropReceiver::Nothing();
    EXPECT_EQ(g.Drag(Allowing(true, true, false), {{1, 1}, {2, 2}}), DD_DropReceiver::Nothing());
    EXPECT_EQ(g.receiver.calls, (std::vector<std::string>{"enter", "over", "leave"}));
    ASSERT_EQ(g.script->GetSteps().size(), 2u);
    EXPECT_FALSE(g.script->GetSteps()[0].accepted);
    EXPECT_FALSE(g.script->Dropped());
}

TEST(DD_QtDropReceiver, kinds_it_does_not_take_and_foreign_data_never_reach_it)
{
    Fixture f;
    auto* script = new CvnScriptedDragSource(&f.widget, {{1, 1}, {2, 2}});
    f.source.SetNativeDragSource(script);
    DD_DragObject list(nullptr, new DD_DragLevelDescriptorList, nullptr, nullptr, 0);
    EXPECT_EQ(f.source.DoDragAndDrop(Allowing(true, true, false), list), DD_DropReceiver::Nothing());
    EXPECT_TRUE(f.receiver.calls.empty());

    QMimeData foreign;
    foreign.setText("x");
    EXPECT_EQ(DD_QtDragPayload::FromMimeData(&foreign), nullptr);
    EXPECT_EQ(DD_QtDragPayload::FromMimeData(nullptr), nullptr);
}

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
    EXPECT_EQ(source.DoDragAndDrop(Allowing(true, true, false), *object), DD_DropReceiver::Nothing());

    QWidget widget;
    Recorder receiver;
    receiver.AddSupportedObject(*DD_DragVectorLevelDescriptor::s_pObjectType);
    receiver.ConnectTo(DD_QtComponent(&widget));
    source.SetNativeDragSource(new CvnScriptedDragSource(&widget, {{1, 1}}));
    EXPECT_EQ(source.DoDragAndDrop(DD_DropReceiver::Nothing(), *object), DD_DropReceiver::Nothing());
    EXPECT_TRUE(receiver.calls.empty());

    // A performed kind the offer did not allow is not reported.
    EXPECT_EQ(DD_DragSource::Performed(Allowing(true, false, false), DD_DropMode::eMove),
              DD_DropReceiver::Nothing());
    EXPECT_EQ(DD_QtDragSource::ActionsOf(Allowing(true, false, true)), Qt::CopyAction | Qt::LinkAction);
    EXPECT_EQ(DD_QtDragSource::KindOf(Qt::IgnoreAction), -1);
}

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
    ASSERT_NE(dynamic_cast<DD_QtDragSource*>(source.GetNativeDragSource()), nullptr) << "no factory installed";
    std::unique_ptr<DD_DragObject> object(VectorDrag());
    EXPECT_EQ(source.DoDragAndDrop(Allowing(true, true, false), *object), DD_DropReceiver::Nothing());
    EXPECT_NE(object->GetDragObjectDescriptor(), nullptr) << "the object stays whole";
}
