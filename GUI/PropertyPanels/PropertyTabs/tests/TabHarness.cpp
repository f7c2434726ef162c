/*
 * Builds a small project in memory for each property-tab test and drives it the way a user would.
 * SetUp registers the tab widgets, makes the project and points the process-wide cell cursor at
 * its scene; the helpers then select levels and commit text in fields. The cursor and the
 * preferences are singletons, so SetUp sets both again for each test and TearDown detaches the
 * cursor.
 */
#include "GUI/PropertyPanels/PropertyTabs/tests/TabHarness.h"

#include "GUI/PropertyPanels/PropertyTabs/CBoneTabDlg.h"
#include "GUI/PropertyPanels/PropertyTabs/CCameraTabDlg.h"
#include "GUI/PropertyPanels/PropertyTabs/CElementTabDlg.h"
#include "GUI/PropertyPanels/PropertyTabs/CPegTabDlg.h"
#include "GUI/PropertyPanels/PropertyTabs/CSkeletonTabDlg.h"
#include "GUI/PropertyPanels/PropertyTabs/CSplineTabDlg.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <QApplication>

void TabTest::SetUp()
{
    ShippedFormsTest::SetUp();
    CElementTabDlg::RegisterWidget();
    CPegTabDlg::RegisterWidget();
    CSkeletonTabDlg::RegisterWidget();
    CBoneTabDlg::RegisterWidget();
    CCameraTabDlg::RegisterWidget();
    CSplineTabDlg::RegisterWidget();
    project = SceneTests::BuildProject("scene Main\n"
                                       "peg Linked\n"
                                       "vector Under < Linked: A A A\n"
                                       "peg Free\n"
                                       "vector Plain < Free: A A\n"
                                       "peg Looped\n"
                                       "peg Prop\n");
    scene = project->GetCurrentDopeSheet();
    document = std::make_unique<ProjectDocument>(project.get());
    AS_GlobalCellIteratorObservable::GetInstance().Initialize(scene, scene->GetSPCompositionOrder());
    SetUnits(0, 0, false);
}

void TabTest::TearDown()
{
    // The cursor outlives the test, so it lets go of the scene before the project is destroyed.
    // The document holds a bare pointer to the project and therefore goes first.
    AS_GlobalCellIteratorObservable::GetInstance().Initialize(nullptr, nullptr);
    document.reset();
    project.reset();
    ShippedFormsTest::TearDown();
}

AS_DopeSheetLevelObj* TabTest::Level(const char* name) const
{
    return SceneTests::LevelNamed(*scene, name);
}

void TabTest::Select(AS_DopeSheetLevelObj* level)
{
    AS_GlobalCellIteratorObservable& cursor = AS_GlobalCellIteratorObservable::GetInstance();
    cursor.SetSelection(level);
    // Observers hear of the change only through this call, made once the new level is in place.
    cursor.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
}

void TabTest::Type(QLineEdit* field, const QString& text, bool byReturn)
{
    // setText skips the field's validator; the commit comes from Return or from losing focus.
    field->setText(text);
    if (byReturn)
        QTest::keyClick(field, Qt::Key_Return);
    else
        LeaveField(field);
}

void TabTest::LeaveField(QLineEdit* field)
{
    // QLineEdit does not finish an edit when focus goes to a popup or another window, so the
    // reason given is Tab.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &out);
}

void TabTest::SetUnits(int coordinateUnit, int angleUnit, bool showUnits)
{
    PR_Preferences* prefs = PR_Preferences::GetInstance();
    prefs->coordinateUnit = coordinateUnit;
    prefs->angleUnit = angleUnit;
    prefs->showUnits = showUnits;
}
