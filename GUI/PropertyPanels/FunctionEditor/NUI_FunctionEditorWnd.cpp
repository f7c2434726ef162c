#include "GUI/PropertyPanels/FunctionEditor/NUI_FunctionEditorWnd.h"

#include "GUI/PropertyPanels/FunctionEditor/CFunctionEditor2.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>

NU_FctEditorStatusBar::NU_FctEditorStatusBar(QWidget* parent, QCheckBox* syncBox)
    : QStatusBar(parent)
    , m_frame(new QLabel(this))
    , m_value(new QLabel(this))
    , m_sync(syncBox)
{
    setObjectName(QStringLiteral("NU_FctEditorStatusBar"));
    setSizeGripEnabled(false);
    addWidget(m_frame);
    addWidget(m_value);
    if (m_sync)
        addWidget(m_sync);
    SetFrame(0);
    SetValue(0.0);
}

void NU_FctEditorStatusBar::SetFrame(int frame)
{
    m_frame->setText(QCoreApplication::translate("NU_FctEditorStatusBar", "Frames")
                     + QString::asprintf(" : %d", frame));
}

void NU_FctEditorStatusBar::SetValue(double value)
{
    // printf formatting without a locale: always a decimal point.
    m_value->setText(QCoreApplication::translate("NU_FctEditorStatusBar", "Value")
                     + QString::asprintf(" : %.4f", value));
}

QString NU_FctEditorStatusBar::FrameText() const
{
    return m_frame->text();
}

QString NU_FctEditorStatusBar::ValueText() const
{
    return m_value->text();
}

NUI_FunctionEditorWnd::NUI_FunctionEditorWnd(CAnimationSetObj* set, SPO_SettingsMgr* settings, QWidget* parent)
    : QMainWindow(parent)
    , m_syncBox(new QCheckBox(QCoreApplication::translate("NUI_FunctionEditorWnd", "Sync Current Frame"), this))
    , m_statusBar(new NU_FctEditorStatusBar(this, m_syncBox))
    , m_editor(nullptr)
{
    setObjectName(QStringLiteral("NUI_FunctionEditorWnd"));
    setStatusBar(m_statusBar);
    m_editor = new CFunctionEditor2(set, settings, this);
    setCentralWidget(m_editor);
    m_syncBox->setChecked(m_editor->GetSyncFrame());
    connect(m_syncBox, &QCheckBox::clicked, m_editor, [this](bool checked) { m_editor->SetSyncFrame(checked); });
}

NUI_FunctionEditorWnd::~NUI_FunctionEditorWnd() = default;

void NUI_FunctionEditorWnd::UpdateFrameValue(double frame, double value)
{
    m_statusBar->SetFrame(int(frame));
    m_statusBar->SetValue(value);
}
