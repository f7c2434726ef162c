#include "GUI/ToolFramework/CDrawTool.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/PL_Clipboard.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Tools/ToolRig.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace clipboard_tests {
using ToolTests::ToolRig;

// The format under which copy stores the tool's payload. Several tests look for exactly this name
// on the clipboard.
const UT_String kVector("Plimsy Vector 1.0");

// A selection tool whose payload is one number; it logs what the commands
// ask of it.
class ClipTool : public CDrawTool
{
public:
    // The log is kept by reference, so its entries stay readable in the fixture and the tests can
    // clear it between commands.
    ClipTool(DT_ToolContext& context, std::vector<std::string>& log)
        : CDrawTool(context)
        , m_log(log)
    {}
    void ResetTool() override {}
    void Draw(CGraphicOps&) override {}
    bool IsSupportingFeature(Feature features) const override
    {
        const int mine = eDeleteSelection | eClipboard | eHoldsSelection | ePageObjects;
        // True only if every requested bit is among the tool's own. A request that mixes a
        // supported feature with an unsupported one is therefore refused.
        return (features & mine) == features;
    }
    bool SelectionExist() const override { return selection; }
    void SetEmptySelection() override
    {
        selection = false;
        m_log.push_back("deselect");
    }
    bool SelectAll() override
    {
        selection = true;
        m_log.push_back("select all");
        return true;
    }
    void DeleteSelection(UT_String const& label) override
    {
        selection = false;
        // The label goes into the log because it is the only thing that tells a cut from a plain
        // delete here.
        m_log.push_back("delete " + label.utf8());
    }
    void SerializeToStore(CPersistentStore& store) override
    {
        store << payload;
        m_log.push_back("store v" + std::to_string(store.GetFileVersion()));
    }
    // Reads the number even if the payload is going to be declined. The version in the log shows
    // which format the manager assumed for the stream.
    bool AddFromStore(CPersistentStore& store) override
    {
        int read = 0;
        store >> read;
        m_log.push_back("add " + std::to_string(read) + " v" + std::to_string(store.GetFileVersion()));
        return accept;
    }

    bool selection = false;
    bool accept = true;
    int payload = 42;

private:
    std::vector<std::string>& m_log;
};

struct ClipboardTest : ::testing::Test
{
    void SetUp() override
    {
        // The clipboard is shared by the whole process, so content from an earlier test has to go
        // first.
        QGuiApplication::clipboard()->clear();
        // The creator has to be registered before SelectTool asks for the tool, hence the hook is
        // set ahead of Build.
        rig.installTools = [this] {
            DT_DrawingToolManager::InstallToolCreator(DT_DrawingToolManager::eSelectTool,
                                                      [this](DT_ToolContext& context) -> CDrawTool* {
                                                          // Only vector contexts get the tool; for others the
                                                          // creator returns null.
                                                          if (!dynamic_cast<DT_VectorToolContext*>(&context))
                                                              return nullptr;
                                                          return new ClipTool(context, log);
                                                      });
        };
        rig.Build();
        rig.Manager().SelectTool(DT_DrawingToolManager::eSelectTool);
        tool = dynamic_cast<ClipTool*>(rig.Manager().GetDrawingTool());
        ASSERT_NE(tool, nullptr);
    }
    DT_DrawingToolManager& Manager() { return rig.Manager(); }
    // Puts a number under a format, as a payload store writes it.
    static void PutOnClipboard(UT_String const& format, int value)
    {
        // The store ends with the inner scope, so the number is completely written before the
        // memory file is handed to the clipboard.
        DB_MemFile memory;
        {
            CPersistentStore store(&memory, true);
            store << value;
        }
        memory.Reset();
        ASSERT_TRUE(PL_Clipboard::SetData(memory, format));
    }
    struct State
    {
        bool enabled;
        std::string text;
    };
    // Calls one update slot on a fresh GUT_CmdUI, so no state or text is left over from an earlier
    // question.
    template <class Slot>
    State Ask(Slot slot)
    {
        GUT_CmdUI ui;
        (Manager().*slot)(&ui);
        return {ui.IsEnabled(), ui.GetText().utf8()};
    }

    ToolRig rig;
    std::vector<std::string> log;
    ClipTool* tool = nullptr;
};
} // namespace clipboard_tests
using namespace clipboard_tests;

TEST_F(ClipboardTest, copy_puts_the_payload_under_the_tool_format_and_paste_adds_it_back)
{
    tool->selection = true;
    Manager().copy();
    ASSERT_TRUE(PL_Clipboard::IsDataAvailable(kVector));
    EXPECT_TRUE(Manager().IsClipboardDataAvailable());
    // Changed after the copy, so the 42 in the log can only have come from the clipboard and not
    // from the tool.
    tool->payload = 0;
    Manager().paste();
    EXPECT_EQ(log, (std::vector<std::string>{"store v76", "add 42 v76"}));
}

TEST_F(ClipboardTest, copy_with_nothing_selected_puts_nothing_on_the_clipboard)
{
    Manager().copy();
    EXPECT_FALSE(PL_Clipboard::IsDataAvailable(kVector));
    EXPECT_FALSE(Manager().IsClipboardDataAvailable());
    // The empty log shows that the tool was not even asked to store.
    EXPECT_TRUE(log.empty());
}

TEST_F(ClipboardTest, cut_copies_then_deletes_as_cut_object_and_delete_deletes_as_delete_object)
{
    tool->selection = true;
    Manager().cut();
    EXPECT_TRUE(PL_Clipboard::IsDataAvailable(kVector));
    // The store entry has to come first: after the delete there would be nothing left to copy.
    EXPECT_EQ(log, (std::vector<std::string>{"store v76", "delete Cut Object"}));
    log.clear();
    // The cut has cleared the flag, so it is set again to give OnClear something to delete.
    tool->selection = true;
    Manager().OnClear();
    EXPECT_EQ(log, (std::vector<std::string>{"delete &Delete Object"}));
}

TEST_F(ClipboardTest, the_old_format_alone_makes_paste_available_and_is_read_as_version_51)
{
    PutOnClipboard(DT_DrawingToolManager::OldVectorClipboardFormat(), 7);
    EXPECT_TRUE(Manager().IsClipboardDataAvailable());
    EXPECT_TRUE(Ask(&DT_DrawingToolManager::updatePaste).enabled);
    Manager().paste();
    // The version is 51 although the number was written with a default store, so it is the format
    // name that decides how the payload is read.
    EXPECT_EQ(log, (std::vector<std::string>{"add 7 v51"}));
}

// A clipboard holding both formats (another program wrote the old one beside
// the new): the objects come once, from the tool's own format.
TEST_F(ClipboardTest, a_clipboard_holding_both_formats_pastes_once_from_the_tools_format)
{
    // Each call replaces the clipboard, so the two formats cannot be put there one after the
    // other. The lambda reads back the format name and bytes as Qt holds them, and both entries
    // are then joined in one QMimeData.
    auto entryOf = [](UT_String const& format, int value) {
        PutOnClipboard(format, value);
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return std::make_pair(data->formats().front(), data->data(data->formats().front()));
    };
    const auto own = entryOf(kVector, 5);
    const auto old = entryOf(DT_DrawingToolManager::OldVectorClipboardFormat(), 7);
    auto* both = new QMimeData;
    both->setData(own.first, own.second);
    both->setData(old.first, old.second);
    // From here on the clipboard owns the object, so the test does not delete it.
    QGuiApplication::clipboard()->setMimeData(both);
    ASSERT_TRUE(PL_Clipboard::IsDataAvailable(kVector));
    ASSERT_TRUE(PL_Clipboard::IsDataAvailable(DT_DrawingToolManager::OldVectorClipboardFormat()));
    Manager().paste();
    // The values differ so that the source can be seen: 5 is from the tool's format, and a 7 would
    // mean that the old one was read.
    EXPECT_EQ(log, (std::vector<std::string>{"add 5 v76"}));
}

TEST_F(ClipboardTest, a_declined_payload_leaves_the_drawing_unmodified)
{
    tool->selection = true;
    Manager().copy();
    tool->accept = false;
    GR_DrawingObj* drawing = Manager().GetDrawingObj();
    ASSERT_NE(drawing, nullptr);
    // A copy of the stamp taken before the paste, to compare with the drawing's later state.
    const GR_DrawingObjModif before = drawing->GetModificationStamp();
    Manager().paste();
    EXPECT_TRUE(drawing->GetModificationStamp() == before);
    // The same paste with an accepting tool does change the stamp, which proves that the equality
    // above was not due to a stamp that stays fixed.
    tool->accept = true;
    Manager().paste();
    EXPECT_FALSE(drawing->GetModificationStamp() == before);
}

TEST_F(ClipboardTest, the_commands_are_enabled_by_selection_lock_and_playback)
{
    using M = DT_DrawingToolManager;
    tool->selection = true;
    // Fills the clipboard once for all rows, otherwise paste would be disabled for lack of data.
    Manager().copy();
    struct Row
    {
        const char* name;
        bool selection, locked, playback;
        State copy, cut, paste, clear;
    };
    // A lock blocks what would change the drawing, so copy stays enabled while cut, paste and
    // delete do not. Playback blocks copy, cut and delete but leaves paste. Disabled copy, cut and
    // paste keep their object texts, whereas a disabled delete falls back to its plain name.
    const Row rows[] = {
        {"selected",
         true,
         false,
         false,
         {true, "&Copy Drawing Object"},
         {true, "Cu&t Drawing Object"},
         {true, "&Paste Drawing Object"},
         {true, "&Delete Drawing Object"}},
        {"nothing selected",
         false,
         false,
         false,
         {false, "&Copy Drawing Object"},
         {false, "Cu&t Drawing Object"},
         {true, "&Paste Drawing Object"},
         {false, "&Delete"}},
        {"locked: the objects stay, so Delete is not offered",
         true,
         true,
         false,
         {true, "&Copy Drawing Object"},
         {false, "Cu&t Drawing Object"},
         {false, "&Paste Drawing Object"},
         {false, "&Delete"}},
        {"playback",
         true,
         false,
         true,
         {false, "&Copy Drawing Object"},
         {false, "Cu&t Drawing Object"},
         {true, "&Paste Drawing Object"},
         {false, "&Delete"}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        tool->selection = row.selection;
        rig.LockCurrentDrawing(row.locked);
        if (row.playback)
            Manager().OnInteractivePlaybackStart();
        const State copy = Ask(&M::updateCopy);
        const State cut = Ask(&M::updateCut);
        const State paste = Ask(&M::updatePaste);
        const State clear = Ask(&M::OnUpdateClear);
        EXPECT_EQ(copy.enabled, row.copy.enabled);
        EXPECT_EQ(copy.text, row.copy.text);
        EXPECT_EQ(cut.enabled, row.cut.enabled);
        EXPECT_EQ(cut.text, row.cut.text);
        EXPECT_EQ(paste.enabled, row.paste.enabled);
        EXPECT_EQ(paste.text, row.paste.text);
        EXPECT_EQ(clear.enabled, row.clear.enabled);
        EXPECT_EQ(clear.text, row.clear.text);
        if (row.playback)
            Manager().OnInteractivePlaybackStop();
        // The rig is shared by the rows, so lock and playback are undone before the next one.
        rig.LockCurrentDrawing(false);
    }
}

TEST_F(ClipboardTest, without_object_texts_the_commands_take_back_their_plain_names_from_the_scene_tools)
{
    // The scene tools name the same commands after cells and points; the
    // drawing's update gives them their plain names again.
    using M = DT_DrawingToolManager;
    // Switches the object texts off in a static map. The key is erased at the end so that later
    // tests see the default again.
    UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eCutCopyPasteState] = false;
    for (bool selected : {true, false}) {
        SCOPED_TRACE(selected ? "selected" : "nothing selected");
        tool->selection = selected;
        const struct
        {
            void (M::*slot)(GUT_CmdUI*);
            const char* plain;
        } commands[] = {{&M::updateCopy, "&Copy"}, {&M::updateCut, "Cu&t"}, {&M::updatePaste, "&Paste"},
                        {&M::OnUpdateClear, "&Delete"}};
        for (const auto& command : commands) {
            GUT_CmdUI ui;
            // A text left by another command. A slot that sets its text only when something is
            // selected would let it through in the second round.
            ui.SetText(UT_String("&Delete Point"));
            (Manager().*command.slot)(&ui);
            EXPECT_EQ(ui.GetText().utf8(), command.plain);
        }
    }
    UT_Config<UT_ConfigCore>::_boolConfigs.erase(UT_ConfigCore::eCutCopyPasteState);
}

TEST_F(ClipboardTest, on_a_locked_drawing_delete_does_nothing)
{
    tool->selection = true;
    rig.LockCurrentDrawing(true);
    Manager().OnClear();
    Manager().cut();
    Manager().paste();
    rig.LockCurrentDrawing(false);
    // Checked after unlocking, but all three commands ran under the lock. The empty log means that
    // cut did not store anything either.
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(tool->selection);
}

TEST_F(ClipboardTest, select_all_and_deselect_go_to_the_selection_tool)
{
    EXPECT_TRUE(Ask(&DT_DrawingToolManager::updateSelectAll).enabled);
    // Nothing is selected yet, so deselect is off while select all is on. After selectAll it must
    // turn on, which shows that the state follows the tool's own answer.
    EXPECT_FALSE(Ask(&DT_DrawingToolManager::updateDeselect).enabled);
    Manager().selectAll();
    EXPECT_TRUE(tool->selection);
    EXPECT_TRUE(Ask(&DT_DrawingToolManager::updateDeselect).enabled);
    EXPECT_FALSE(Manager().IsSelectionEmpty());
    Manager().deselect();
    EXPECT_TRUE(Manager().IsSelectionEmpty());
    EXPECT_EQ(log, (std::vector<std::string>{"select all", "deselect"}));
}
