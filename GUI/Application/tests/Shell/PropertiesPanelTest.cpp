// The Properties panel as a user reaches it: Window > Properties shows it,
// it follows the element or peg made current in the exposure sheet, and a
// value typed into one of its fields is one step of Edit > Undo.

#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/PropertyPanels/PropertyTabs/CElementTabDlg.h"
#include "GUI/PropertyPanels/PropertyTabs/CPegTabDlg.h"
#include "GUI/PropertyPanels/PropertyTabs/CPropertyBar.h"
#include "GUI/Windows/QUI_LayoutManagerInterface.h"
#include "GUI/Windows/QUI_Window.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_BaseLevelElement.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class PropertiesPanelShellTest : public ShellProjectTest
{
protected:
    void SetUp() override
    {
        ShellProjectTest::SetUp();
        if (HasFatalFailure())
            return;
        App()->GetMainWindow()->show();
        QUI_Window* window = App()->GetLayoutManager()->GetWindow(11);
        ASSERT_NE(window, nullptr);
        if (window->window()->isHidden())
            Trigger("ElementPropertiesWindowShowHide");
        QCoreApplication::processEvents();
        ASSERT_FALSE(window->window()->isHidden());
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* found = qobject_cast<CPropertyBar*>(widget))
                panel = found;
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->isVisible());
    }
    static void Commit(QLineEdit* field, const char* text)
    {
        ASSERT_NE(field, nullptr);
        field->setText(text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    CPropertyBar* panel = nullptr;
};

TEST_F(PropertiesPanelShellTest, a_rotation_typed_for_the_current_element_is_one_undo_step)
{
    AS_DopeSheetLevelObj* level = MakeFirstVectorLevelCurrent();
    ASSERT_NE(level, nullptr);
    auto* element = dynamic_cast<AS_BaseLevelElement*>(level);
    ASSERT_NE(element, nullptr);
    auto* tab = qobject_cast<CElementTabDlg*>(panel->GetCurrentPage());
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(tab->isVisible());
    const double before = element->GetPegStaticRotation();
    Commit(tab->findChild<QLineEdit*>("rotation"), "30");
    EXPECT_EQ(element->GetPegStaticRotation(), 30.0);
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Rotate"));
    Trigger("editUndo");
    EXPECT_EQ(element->GetPegStaticRotation(), before);
    EXPECT_EQ(tab->findChild<QLineEdit*>("rotation")->text(), QString("0 deg"))
        << "the tab shows the model again after undo";
    Trigger("editRedo");
    EXPECT_EQ(element->GetPegStaticRotation(), 30.0);
}

TEST_F(PropertiesPanelShellTest, a_new_peg_shows_the_peg_tab_and_its_scale_is_one_undo_step)
{
    ShellBoxes boxes;
    Trigger("addPegElement");
    CDopeSheetObj* scene = set->GetCurrentDopeSheet();
    AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
    AS_DopeSheetLevelObj* pegLevel = nullptr;
    for (int i = 0; i < order->GetSize() && !pegLevel; ++i)
        if (AS_DopeSheetLevelObj* level = order->GetLevelPtr(unsigned(i)); level && level->GetLevelType() == ePegLevel)
            pegLevel = level;
    auto* peg = dynamic_cast<AS_PegLevelBase*>(pegLevel);
    ASSERT_NE(peg, nullptr);
    AS_GlobalCellIteratorObservable& cursor = AS_GlobalCellIteratorObservable::GetInstance();
    cursor.SetSelection(pegLevel);
    cursor.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    auto* tab = qobject_cast<CPegTabDlg*>(panel->GetCurrentPage());
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->GetPeg(), peg);
    Commit(tab->findChild<QLineEdit*>("scaleNS"), "2");
    EXPECT_EQ(peg->GetPegStaticScaleNS(), 2.0);
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Scale Peg"));
    Trigger("editUndo");
    EXPECT_EQ(peg->GetPegStaticScaleNS(), 1.0);
    EXPECT_EQ(tab->findChild<QLineEdit*>("scaleNS")->text(), QString("1 "));
}

} // namespace
