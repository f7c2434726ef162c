#pragma once

// The fixture of the property-tab tests: a small project in memory, its
// document, the shipped forms with preferences of the test's own, the
// global cursor over the project's scene, and tabs made from their forms as
// the Properties panel makes them.

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "GUI/Windows/GUT_PropertyPanel.h"
#include "GUI/Resources/RM_CoreResource.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "TestSupport/Persistence/CvnNullDocument.h"
#include "TestSupport/Resources/ShippedFormsTest.h"

#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>

#include <memory>
#include <string>

class AS_BaseLevelElement;
class AS_DopeSheetLevelObj;
class AS_PegLevelObj;
class CDopeSheetObj;

// The project as the working document.
class ProjectDocument : public CvnNullDocumentOf<QUI_DocumentInterface>
{
public:
    explicit ProjectDocument(CAnimationSetObj* set)
        : m_set(set)
    {}
    CAnimationSetObj* GetAnimationSet() override { return m_set; }
    const CAnimationSetObj* GetAnimationSet() const override { return m_set; }

private:
    CAnimationSetObj* m_set;
};

class TabTest : public ShippedFormsTest
{
public:
    void SetUp() override;
    void TearDown() override;

    // Makes the level current as a click in the exposure sheet does.
    void Select(AS_DopeSheetLevelObj* level);
    AS_DopeSheetLevelObj* Level(const char* name) const;

    // The form built by the widget factory, finished, attached and shown.
    template <class Tab>
    std::unique_ptr<Tab> Load(const char* form)
    {
        QFile file(RM_CoreResource::RM_GetResourcePath(UT_String(form), true).ToQString());
        UI_WidgetFactory factory;
        std::unique_ptr<Tab> tab(qobject_cast<Tab*>(factory.load(&file, nullptr)));
        if (!tab)
            return tab;
        tab->FinishCreate();
        tab->Initialize(document.get());
        tab->show();
        return tab;
    }

    // Typing into the field and leaving it (or pressing Return).
    static void Type(QLineEdit* field, const QString& text, bool byReturn = true);
    static void LeaveField(QLineEdit* field);

    UT_UndoRedoManager& Undo() const { return *project->GetUndoRedoManager(); }
    std::string UndoLabel() const { return Undo().GetUndoLabel().utf8(); }
    void SetUnits(int coordinateUnit, int angleUnit, bool showUnits);

    std::unique_ptr<CAnimationSetObj> project;
    std::unique_ptr<ProjectDocument> document;
    CDopeSheetObj* scene = nullptr;
};
