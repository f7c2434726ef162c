// The template library as an animator reaches it: the Lip-sync window's
// Import Template opens the selector on the shipped mouth library and puts
// the chosen mouth chart on top of the exposure sheet as one undo step; the
// Library window shows the project's library.

#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/LipSync/LS_LipSyncView.h"
#include "GUI/Templates/QV_Frame.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/Templates/QV_RightListCtrl.h"
#include "GUI/Widgets/UI_OKCancelButtons.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateMgr.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

LS_LipSyncView* LipSyncWindow()
{
    for (QWidget* w : QApplication::allWidgets())
        if (auto* panel = qobject_cast<LS_LipSyncView*>(w))
            return panel;
    return nullptr;
}

QDialog* SelectorShown()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible() &&
                                                      dialog->objectName() == QLatin1String("QV_TemplateSelectorDlg"))
            return dialog;
    return nullptr;
}

} // namespace

TEST_F(ShellProjectTest, the_lip_sync_windows_import_template_puts_the_chosen_mouth_chart_on_top_as_one_step)
{
    CDopeSheetObj* scene = set->GetCurrentDopeSheet();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(SceneTests::LevelNamed(*scene, "Mouth A"), nullptr);
    Trigger("LipSyncViewShowHide");
    LS_LipSyncView* panel = LipSyncWindow();
    ASSERT_NE(panel, nullptr);

    QStringList offered;
    bool accepted = false;
    QTimer::singleShot(0, [&] {
        QDialog* dialog = SelectorShown();
        if (!dialog)
            return;
        auto* list = dialog->findChild<QV_RightListCtrl*>();
        if (list) {
            for (std::size_t i = 0; list->GetRow(i); ++i)
                offered << list->GetRow(i)->text(0);
            list->setSelected(list->GetRow(0), true);
        }
        if (auto* buttons = dialog->findChild<UI_OKCancelButtons*>()) {
            buttons->getOKButton()->click();
            accepted = true;
        }
        if (dialog->isVisible())
            dialog->reject();
    });
    panel->findChild<QAbstractButton*>(QStringLiteral("importTemplateButton"))->click();
    QCoreApplication::processEvents();

    EXPECT_TRUE(accepted) << "the selector opened";
    EXPECT_EQ(offered, (QStringList{"Mouth A.qvx", "Mouth B.qvx", "Mouth C.qvx"}));
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Add Templates"));
    ASSERT_NE(SceneTests::LevelNamed(*scene, "Mouth A"), nullptr);
    EXPECT_EQ(SceneTests::CellsOf(*SceneTests::DrawingLevelNamed(*scene, "Mouth A")), "A B C D E F G X");
    // The mouth shows in the drawing view, in the chart's lip colour.
    AS_DopeSheetLevelObj* mouth = MakeFirstVectorLevelCurrent();
    ASSERT_NE(mouth, nullptr);
    EXPECT_EQ(mouth->GetLevelName(), UT_String("Mouth A"));
    CCanvasView* view = App()->GetDrawingEnvironment()->GetCanvasView();
    ASSERT_NE(view, nullptr);
    EXPECT_GT(PixelsNear(view->GetCanvasWidget()->grab().toImage(), QColor(196, 64, 72)), 50);

    Trigger("editUndo");
    EXPECT_EQ(SceneTests::LevelNamed(*scene, "Mouth A"), nullptr);
    Trigger("LipSyncViewShowHide");
}

TEST_F(ShellProjectTest, the_library_window_lists_the_project_library)
{
    QV_CatalogRootNode* local = QV_TemplateMgr::GetInstance()->GetRoot(true);
    ASSERT_NE(local, nullptr);
    local->AddChild(std::make_unique<QV_SoundFileNode>(local, UT_String("voice.wav"),
                                                       std::vector<unsigned char>{'R', 'I', 'F', 'F'}, true));
    QV_Frame* frame = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* found = qobject_cast<QV_Frame*>(w); found && found->GetAnimationSet() == set)
            frame = found;
    ASSERT_NE(frame, nullptr) << "the Library window's frame follows the open project";
    frame->ShowProjectLibrary();
    ASSERT_NE(frame->GetItemList()->GetRow(0), nullptr);
    EXPECT_EQ(frame->GetItemList()->GetRow(0)->text(0), QStringLiteral("voice.wav"));
}
