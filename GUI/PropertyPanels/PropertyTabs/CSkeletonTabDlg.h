#pragma once

// CSkeletonTabDlg: the property tab of a skeleton. A skeleton is a peg, so
// the tab is the peg tab with the skeleton's resting attributes on top: its
// colour, the vector quality of its deformation, whether deformation is
// off and whether the skeleton, its peg curve, its root and the bones'
// influences are drawn; and two buttons that copy the bones' resting
// position into key frames, at the current frame or on all of them. Each
// change is one undoable step.

#include "GUI/PropertyPanels/PropertyTabs/CPegTabDlg.h"
#include "Service/Commands/DC_SkeletonCommands.h"

#include <functional>

class AS_SkeletonLevelObj;
class QAbstractButton;
class QComboBox;
class UI_ColorLabel;

class CSkeletonTabDlg : public CPegTabDlg
{
    Q_OBJECT

public:
    CSkeletonTabDlg(QWidget* parent, const char* name);

    // Makes the class known to the widget factory, which builds it from its form.
    static void RegisterWidget();

    void FinishCreate() override;
    void Refresh() override;

public slots:
    void OnColorChanged(const QColor& i_color);
    void OnVectorQualityChanged(int i_index);
    void OnDisableDeformation(bool i_checked);
    void OnHideSkeleton(bool on);
    void OnHideCatmullCurves(bool on);
    void OnHideSkeletonRoot(bool on);
    void OnShowInfluence(bool on);
    void onCopyRestingPositionCurrentFrame();
    void onCopyRestingPositionAllFrames();

private:
    AS_SkeletonLevelObj* Skeleton();
    // One attribute of the kind, filled in by `fill`; nothing else travels.
    void Commit(int kind, const std::function<void(DC_UpdateSkeletonCommand::stSkeletonData_t&)>& fill);

    UI_ColorLabel* m_skeletonColor = nullptr;
    QComboBox* m_vectorQuality = nullptr;
    QCheckBox* m_disableDeformation = nullptr;
    QCheckBox* m_hideSkeleton = nullptr;
    QCheckBox* m_hideCatmullCurves = nullptr;
    QCheckBox* m_hideSkeletonRoot = nullptr;
    QCheckBox* m_showInfluence = nullptr;
    QAbstractButton* m_copyRestingPosition = nullptr;
    QAbstractButton* m_copyRestingPositionAllFrames = nullptr;
};
