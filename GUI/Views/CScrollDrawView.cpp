#include "GUI/Views/CScrollDrawView.h"

#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CVNEditorEnvironment.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

CScrollDrawView::CScrollDrawView(QWidget* parent, const char* name)
    : QFrame(parent)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QString::fromUtf8(name ? name : ""));
    m_layout->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QHBoxLayout();
    const struct
    {
        const char* text;
        void (CScrollDrawView::*signal)(CScrollDrawView*);
    } editors[] = {
        {"Drawing", &CScrollDrawView::switchToDrawing},
        {"Camera", &CScrollDrawView::switchToCamera},
        {"Top", &CScrollDrawView::switchToTop},
        {"Side", &CScrollDrawView::switchToSide},
    };
    for (const auto& editor : editors) {
        auto* button = new QToolButton(this);
        button->setText(QCoreApplication::translate("CScrollDrawView", editor.text));
        const auto signal = editor.signal;
        connect(button, &QToolButton::clicked, this, [this, signal] { emit(this->*signal)(this); });
        buttons->addWidget(button);
    }
    buttons->addStretch();
    m_layout->addLayout(buttons);
}

CScrollDrawView::~CScrollDrawView()
{
    Release();
}

void CScrollDrawView::Release()
{
    if (!m_environment)
        return;
    if (m_environment->GetCurrentFrame() == this)
        m_environment->SetCurrentFrame(nullptr);
    if (CCanvasView* canvas = m_environment->GetCanvasView())
        if (QWidget* widget = canvas->GetCanvasWidget(); widget && widget->parentWidget() == this) {
            m_layout->removeWidget(widget);
            widget->hide();
            widget->setParent(nullptr);
        }
    m_environment = nullptr;
}

void CScrollDrawView::SetEditorEnvironment(CVNEditorEnvironment* environment)
{
    if (environment == m_environment)
        return;
    Release();
    if (!environment)
        return;
    if (CScrollDrawView* other = environment->GetCurrentFrame(); other && other != this)
        other->Release();
    m_environment = environment;
    environment->SetCurrentFrame(this);
    CCanvasView* canvas = environment->GetCanvasView();
    if (QWidget* widget = canvas ? canvas->GetCanvasWidget() : nullptr) {
        widget->setParent(this);
        m_layout->addWidget(widget, 1);
        widget->show();
        widget->setFocus(Qt::OtherFocusReason);
    }
    if (canvas && !environment->GetScenePlanningToolManager() && environment->GetDrawingToolManager())
        environment->GetDrawingToolManager()->SetDrawingView(canvas);
    setWindowTitle(environment->GetName().ToQString());
}
