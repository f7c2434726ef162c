#include "GUI/PropertyPanels/FunctionEditor/NUI_FunctionEditorWnd.h"

#include "GUI/PropertyPanels/FunctionEditor/CCurvePickerDlg.h"
#include "GUI/PropertyPanels/FunctionEditor/CToolsDlg.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>

NU_FctEditorStatusBar::NU_FctEditorStatusBar(QWidget* parent, QCheckBox* syncBox)
    : QStatusBar(parent)
    , m_frame(new QLabel(this))
    , m_value(new QLabel(this))
    , m_sync(syncBox)
    , m_toolBars(new QToolButton(this))
{
    setObjectName(QStringLiteral("NU_FctEditorStatusBar"));
    setSizeGripEnabled(false);
    addWidget(m_frame);
    addWidget(m_value);
    if (m_sync)
        addWidget(m_sync);
    m_toolBars->setCheckable(true);
    m_toolBars->setChecked(true);
    m_toolBars->setText(QCoreApplication::translate("NU_FctEditorStatusBar", "Show/Hide Toolbars"));
    m_toolBars->setToolTip(m_toolBars->text());
    addPermanentWidget(m_toolBars);
    connect(m_toolBars, &QToolButton::toggled, this, &NU_FctEditorStatusBar::OnShowHideToolBar);
    SetFrame(0);
    SetValue(0.0);
}

void NU_FctEditorStatusBar::SetFrame(int frame)
{
    m_frame->setText(QCoreApplication::translate("NU_FctEditorStatusBar", "Frames") + QString::asprintf(" : %d", frame));
}

void NU_FctEditorStatusBar::SetValue(double value)
{
    // printf formatting without a locale: always a decimal point.
    m_value->setText(QCoreApplication::translate("NU_FctEditorStatusBar", "Value") + QString::asprintf(" : %.4f", value));
}

QString NU_FctEditorStatusBar::FrameText() const
{
    return m_frame->text();
}

QString NU_FctEditorStatusBar::ValueText() const
{
    return m_value->text();
}

void NU_FctEditorStatusBar::OnShowHideToolBar(bool checked)
{
    emit showToolBar(checked);
}

NUI_FunctionEditorWnd::NUI_FunctionEditorWnd(CAnimationSetObj* set, SPO_SettingsMgr* settings, QWidget* parent)
    : QMainWindow(parent)
    , m_syncBox(new QCheckBox(QCoreApplication::translate("NUI_FunctionEditorWnd", "Sync Current Frame"), this))
    , m_constantBox(new QCheckBox(QCoreApplication::translate("NUI_FunctionEditorWnd", "Constant Segment"), this))
    , m_tools(new CToolsDlg(this))
    , m_picker(new CCurvePickerDlg(this, nullptr))
    , m_curveType(new CCurveTypeDlg(eSPCurveSpline, this, nullptr))
    , m_statusBar(new NU_FctEditorStatusBar(this, m_syncBox))
    , m_editor(nullptr)
{
    setObjectName(QStringLiteral("NUI_FunctionEditorWnd"));
    m_tools->setMovable(false);
    addToolBar(Qt::TopToolBarArea, m_tools);
    m_toolBars[CFunctionEditor2::eToolsGroupTools] = m_tools;
    auto plainBar = [this](CFunctionEditor2::enToolsGroup group, QWidget* content) {
        auto* bar = new QToolBar(this);
        bar->setMovable(false);
        if (content)
            bar->addWidget(content);
        addToolBar(Qt::TopToolBarArea, bar);
        m_toolBars[group] = bar;
    };
    plainBar(CFunctionEditor2::eToolsGroupCurvePicker, m_picker);
    plainBar(CFunctionEditor2::eToolsGroupCurveType, m_curveType);
    plainBar(CFunctionEditor2::eToolsGroupReshape, nullptr);
    plainBar(CFunctionEditor2::eToolsGroupProjection, nullptr);
    for (const auto& entry : m_toolBars)
        m_groupShown[entry.first] = false;
    // The constant-segment box waits in the status bar for the editing panel.
    m_statusBar->addWidget(m_constantBox);
    setStatusBar(m_statusBar);
    connect(m_statusBar, &NU_FctEditorStatusBar::showToolBar, this, &NUI_FunctionEditorWnd::OnShowHideToolBar);

    m_editor = new CFunctionEditor2(set, settings, this, m_tools, m_picker, m_curveType, nullptr, nullptr, m_syncBox,
                                    m_constantBox, nullptr, nullptr);
    setCentralWidget(m_editor);
}

NUI_FunctionEditorWnd::~NUI_FunctionEditorWnd()
{
    m_toolBars.clear();
    m_groupShown.clear();
}

QToolBar* NUI_FunctionEditorWnd::GetToolBar(CFunctionEditor2::enToolsGroup group) const
{
    auto it = m_toolBars.find(group);
    return it == m_toolBars.end() ? nullptr : it->second;
}

void NUI_FunctionEditorWnd::ShowTool(CFunctionEditor2::enToolsGroup group, bool show)
{
    if (QToolBar* bar = GetToolBar(group))
        bar->setVisible(show && m_toolBarsShown);
    m_groupShown[group] = show;
}

bool NUI_FunctionEditorWnd::IsToolShown(CFunctionEditor2::enToolsGroup group) const
{
    auto it = m_groupShown.find(group);
    return it != m_groupShown.end() && it->second;
}

void NUI_FunctionEditorWnd::OnShowHideToolBar(bool show)
{
    m_toolBarsShown = show;
    for (const auto& entry : m_toolBars)
        entry.second->setVisible(show && IsToolShown(entry.first));
}

void NUI_FunctionEditorWnd::UpdateFrameValue(double frame, double value)
{
    m_statusBar->SetFrame(int(frame));
    m_statusBar->SetValue(value);
}
