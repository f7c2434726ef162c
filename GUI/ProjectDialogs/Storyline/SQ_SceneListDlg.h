#pragma once

// SQ_SceneListDlg: the project's scenes in project order, hidden ones
// included, beside the storyline. Adds, deletes, reorders (by dragging),
// hides and shows scenes and edits a scene's name and background colour,
// each change one step of the project's undo list. The rows are rebuilt
// from the project on every scene notification. SQ_SceneListItem is one
// row: it answers the row delegate's roles from its scene.

#include "Service/Persistence/AS_DopeSheetObserverInterface.h"

#include <QListWidgetItem>
#include <QPixmap>
#include <QWidget>

class CAnimationSetObj;
class CDopeSheetObj;
class GUT_CmdUI;
class QMenu;
class QToolButton;
class UI_DragListBox;

class SQ_SceneListItem : public QListWidgetItem
{
public:
    // Added to the list by the caller: an item joining a list with its
    // flags set costs the view one insertion, not an insertion and a change.
    SQ_SceneListItem(CAnimationSetObj* project, CDopeSheetObj* scene);
    void recreate(CAnimationSetObj* project, CDopeSheetObj* scene);
    CDopeSheetObj* GetDopeSheet() const { return m_scene; }
    QVariant data(int role) const override;
    // A name typed in place is kept for the list to rename the scene with;
    // the row goes on showing the scene's own name.
    void setData(int role, const QVariant& value) override;
    // The name typed in place since last taken; empty when none.
    QString TakeTypedName();

private:
    CAnimationSetObj* m_project;
    CDopeSheetObj* m_scene;
    QString m_typed;
    int m_edits = 0;
};

class SQ_SceneListDlg : public QWidget, public AS_DopeSheetObserverInterface
{
    Q_OBJECT

public:
    // A null name gives "Scene Manager", the name its commands reach it by.
    SQ_SceneListDlg(QWidget* parent, const char* name);
    ~SQ_SceneListDlg() override;

    // Made by the form loader when a form names the class.
    static void RegisterWidget();

    void SetAnimationSet(CAnimationSetObj* project);
    CAnimationSetObj* GetAnimationSet() const { return m_project; }
    // Finds the buttons and the list in its own children and wires them.
    void FinishCreateAsSubview();
    void RefreshContent();

    void OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data) override;

    UI_DragListBox* GetList() const { return m_sceneList; }
    QMenu* GetContextMenu() const { return m_contextMenu; }
    const QPixmap& GetMarker() const { return m_marker; }
    QToolButton* GetAddButton() const { return m_addButton; }
    QToolButton* GetEraseButton() const { return m_eraseButton; }

public slots:
    void OnNewScene();
    void OnDeleteScene();
    void OnMakeCurrent() {}
    void OnProperties();
    // Shows the transition that follows the selected scene in the property panel.
    void OnEditTransition();
    void OnUpdateDeleteScene(GUT_CmdUI* cmdUI);
    void OnUpdateEditTransition(GUT_CmdUI* cmdUI);
    void OnUpdateMakeCurrent(GUT_CmdUI* cmdUI);

    void OnButtonAdd();
    void OnButtonErase();
    void OnButtonContext();
    void OnSceneListClicked(int button, QListWidgetItem* item, const QPoint& globalPos);
    // A double-click on a scene's name opens it for typing in place.
    void OnSceneListDoubleClicked(QListWidgetItem* item);
    // The name typed in place renames the scene, one undo step.
    void OnSceneRenamed(QListWidgetItem* item);
    void OnContextMenuRequested(QListWidgetItem* item, const QPoint& globalPos);
    void OnSceneListItemMoved(int source, int destination);

signals:
    void sceneChanged(CDopeSheetObj* scene);
    void transitionWanted(CDopeSheetObj* scene);

private:
    void setSelectedItem(int index);
    void setSelectedDopesheet(CDopeSheetObj* scene);
    int getNextValidSceneId(int start) const;
    void ToggleVisibility(CDopeSheetObj* scene);
    void CreateMenus();
    int VisibleScenes() const;
    CDopeSheetObj* SelectedScene() const;
    void Attach(CAnimationSetObj* project);

    QWidget* m_view = nullptr;
    // Children of the view.
    QToolButton* m_addButton = nullptr;
    QToolButton* m_eraseButton = nullptr;
    QToolButton* m_contextButton = nullptr;
    UI_DragListBox* m_sceneList = nullptr;
    QMenu* m_contextMenu = nullptr;
    CAnimationSetObj* m_project = nullptr;
    // The notifier registered with; checked alive before leaving it.
    const void* m_notifier = nullptr;
    QPixmap m_marker;
    QString m_commandName;
};
