/*
 * Builds a small project with known pens and a live panel around it, so that a test can act on
 * widgets and then compare the pen list, the current pen, the undo list and the notifications.
 * SetUp puts the process-wide state in order and fills the list, and a test then calls MakePanel,
 * after any configuration change of its own that the panel must see. The pen observable, the pen
 * manager, the configuration and the project pointer are globals that outlive a test, so TearDown
 * takes the panel down first and then resets them. Messages are recorded instead of waiting for a
 * user.
 */
#pragma once

// The Pen panel over a project in memory whose pen list holds
//   0 "Pen 1"  pressure     12/30  smoothing 5  shape 0
//   1 "Pen 2"  no pressure  20/20  smoothing 2  shape 3
//   2 "Brush"  pressure      4/80  smoothing 2  shape 7
// built from the shipped form through the widget factory, then FinishCreate
// and Initialize as the shell does; with a recording pen-style observer,
// a recording message handler and a GUI configuration of its own.

#include "GUI/PropertyPanels/PenStyleEditor/CPenSizeListBox.h"
#include "GUI/PropertyPanels/PenStyleEditor/CPenStyleEditorDlg.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/Drawing/CPenStyle.h"
#include "Service/Drawing/GR_PenStyleManager.h"
#include "Service/Persistence/QUI_DocumentInterface.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pen_editor_tests {

// Just enough of a document for the panel: it hands out the project, and the remaining overrides
// do nothing or return a fixed answer.
struct PenDocument : QUI_DocumentInterface
{
    PenDocument()
        : QUI_DocumentInterface(nullptr)
    {
        project = std::make_unique<CAnimationSetObj>();
        // The scene belongs to the project; this is a borrowed pointer that lives as long as the
        // project does.
        scene = project->AddDopeSheet(UT_String("Scene-1"));
    }
    void InitDocument() override {}
    void InitDocument(const PL_FileSpec&, bool) override {}
    void InitConverterNewProject(CAnimationSetObj*) override {}
    CAnimationSetObj* GetAnimationSet() override { return project.get(); }
    const CAnimationSetObj* GetAnimationSet() const override { return project.get(); }
    SPO_SettingsMgr* GetSPOSettingMgr() override { return nullptr; }
    bool DoFileSave(bool, bool, bool) override { return false; }
    UT_String CloneWorkingDir() override { return {}; }
    bool CanCloseDocument(bool) override { return true; }
    bool IsDocumentDirty() const override { return false; }
    PL_FileSpec GetWorkingFolder() override { return {}; }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
};

struct PenObserver : GR_PenStyleObserverInterface
{
    struct Seen
    {
        int kind;
        int status;
    };
    // Notifications are kept in the order they arrive, so a test can read the phases of a drag
    // from first to last.
    void OnUpdatePenstyleEditor(const OB_PenStyleUpdateData& data) override
    {
        seen.push_back({data.m_kind, int(data.m_status)});
    }
    std::vector<Seen> seen;
};

// The fields are written directly, without any check of minimum against maximum, and the colour
// keeps its default.
inline CPenStyle MakePen(const char* name, bool pressure, unsigned minimum, unsigned maximum, unsigned smoothing,
                         int shape)
{
    CPenStyle pen;
    pen.m_name = UT_String(name);
    pen.m_applyTabletPressure = pressure;
    pen.m_minimum = minimum;
    pen.m_maximum = maximum;
    pen.m_smoothness = smoothing;
    pen.m_shape = CPenStyle::PenStyleEnum(shape);
    return pen;
}

using GuiConfig = UT_Config<GUT_ConfigGUI>;

class PenEditorHarness : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Icons are loaded through the resource folder, so it is set before any panel is made.
        PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
        GuiConfig::Reset();
        // Whole maps are assigned, so these entries are the sole ones set when a test begins.
        GuiConfig::_boolConfigs = {{GUT_ConfigGUI::ePenStyleEditorCommands, true}, {GUT_ConfigGUI::eBool77, false}};
        GuiConfig::_intConfigs = {{GUT_ConfigGUI::eInt34, 0}, {GUT_ConfigGUI::eInt36, 0}, {GUT_ConfigGUI::eInt37, 0}};
        ResetPenGlobals();
        // The pointer must be set before a panel exists; TearDown clears it while the project is
        // still alive.
        CAnimationSetObj::s_pAS = doc.project.get();
        CPenStyleList& list = Pens();
        // Any pens a new project brings along are removed, so that "Pen 1" is at index 0.
        while (list.Size() > 0)
            list.RemovePen(0);
        const CPenStyle pens[] = {MakePen("Pen 1", true, 12, 30, 5, 0), MakePen("Pen 2", false, 20, 20, 2, 3),
                                  MakePen("Brush", true, 4, 80, 2, 7)};
        for (const CPenStyle& pen : pens) {
            list.AddPen(pen, list.Size());
            // The flag is written again on the stored pen, so "Pen 2" is without pressure whatever
            // AddPen does with it.
            list.At(list.Size() - 1)->m_applyTabletPressure = pen.m_applyTabletPressure;
        }
        GR_GlobalPenStyleObservable.AddObserver(&observer);
    }
    void TearDown() override
    {
        // The panel goes first, while the project, the project pointer and the observers it may
        // use are still there. The observer must then leave the global list before the fixture
        // that holds it is destroyed.
        DestroyPanel();
        GR_GlobalPenStyleObservable.RemoveObserver(&observer);
        CAnimationSetObj::s_pAS = nullptr;
        ResetPenGlobals();
        GuiConfig::Reset();
        PLT_Bundle::SetResourceFolder(u"");
    }
    // The process-wide pen state as at start-up.
    static void ResetPenGlobals()
    {
        bPenStyleEditorDlgIsSelection = true;
        GR_GlobalPenStyleManager.InitPenStyles();
        GR_GlobalPenStyleManager.switchToBrushStyle();
    }

    // The panel as the shell makes it, attached to the project unless told.
    CPenStyleEditorDlg* MakePanel(bool attach = true)
    {
        // The class has to be registered before the form is loaded, for the factory to be able to
        // make it. If the form yields another class, the cast gives null and the test is marked as
        // failed.
        CPenStyleEditorDlg::RegisterWidget();
        QFile form(QStringLiteral(CVN_SOURCE_ROOT "/Resources/forms/DUI_PenStyleEditor.ui"));
        EXPECT_TRUE(form.open(QIODevice::ReadOnly));
        UI_WidgetFactory factory;
        // The fixture tracks one panel, so call DestroyPanel before making another.
        panel = qobject_cast<CPenStyleEditorDlg*>(factory.load(&form, nullptr));
        EXPECT_NE(panel, nullptr);
        if (!panel)
            return nullptr;
        panel->FinishCreate();
        panel->resize(320, 480);
        if (attach)
            panel->Initialize(&doc);
        // Notifications sent while attaching are dropped; what a test finds here comes from its
        // own actions.
        observer.seen.clear();
        return panel;
    }
    void DestroyPanel()
    {
        if (!panel)
            return;
        // The project is detached before the panel is deleted. The pointer is nulled afterwards,
        // so TearDown can follow a test that already destroyed its panel.
        panel->Initialize(nullptr);
        delete panel;
        panel = nullptr;
    }
    template <class T>
    T* Child(const char* name) const
    {
        // The search goes through all descendants by object name, so the names must match those in
        // the form. A missing child fails the test and returns null.
        T* child = panel ? panel->findChild<T*>(QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    CPenStyleList& Pens() { return doc.project->GetPenStyles(); }
    // The index must be below the list's size; the reference is to the stored pen, so writing
    // through it changes the project without an undo step.
    CPenStyle& PenAt(unsigned i) { return *Pens().At(i); }
    UT_UndoRedoManager& Undo() { return *doc.project->GetUndoRedoManager(); }
    static CPenStyle& Current() { return *GR_GlobalPenStyleObservable.m_currentPenStyle; }
    std::string Names()
    {
        std::string names;
        // Gives "Pen 1, Pen 2, Brush" for the starting list and an empty text for an empty one.
        for (auto it = Pens().Begin(); it != Pens().End(); ++it)
            names += (names.empty() ? "" : ", ") + (*it)->m_name.utf8();
        return names;
    }

    PenDocument doc;
    PenObserver observer;
    RecordingMessageHandler boxes;
    CPenStyleEditorDlg* panel = nullptr;
};

} // namespace pen_editor_tests
