#include "GUI/Windows/GUT_AdvancedProgress.h"

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QThread>
#include <QVBoxLayout>

namespace {
int g_closingDelay = 500;
GUT_AdvancedProgress* g_current = nullptr;

// The program-wide step log (owned by its slot) hands every step to the
// panel that is shown at the time.
class StepForwarder : public UT_ProgressLogger
{
public:
    void ProcessLogStep(eStepType type, const UT_String& text) override
    {
        if (g_current)
            g_current->ProcessLogStep(type, text);
    }
    bool ProcessIsCanceled() override { return false; }
    void ProcessUpdate() override
    {
        if (g_current)
            g_current->ProcessUpdate();
    }
};
} // namespace

GUT_AdvancedProgress::GUT_AdvancedProgress(QObject* parent)
    : QObject(parent)
{
    if (!dynamic_cast<StepForwarder*>(UT_ProgressLogger::GetImpl()))
        UT_ProgressLogger::SetImpl(new StepForwarder);
    m_previous = g_current;
    g_current = this;
}

GUT_AdvancedProgress::~GUT_AdvancedProgress()
{
    if (m_dialog && !m_completion.empty()) {
        ProcessLogStep(UT_ProgressLogger::eMainStep, m_completion);
        QCoreApplication::processEvents();
        QThread::msleep(static_cast<unsigned long>(g_closingDelay));
    }
    m_dialog.reset();
    if (g_current == this)
        g_current = m_previous;
}

void GUT_AdvancedProgress::Show(const QPixmap& picture, const UT_String& title, const UT_String& text,
                                const UT_String& completionText, bool)
{
    m_completion = completionText;
    m_dialog = std::make_unique<QDialog>();
    m_dialog->setWindowTitle(title.ToQString());
    auto* layout = new QVBoxLayout(m_dialog.get());
    auto* image = new QLabel(m_dialog.get());
    image->setPixmap(picture);
    layout->addWidget(image);
    m_text = new QLabel(m_dialog.get());
    layout->addWidget(m_text);
    ProcessLogStep(UT_ProgressLogger::eMainStep, text);
    m_dialog->show();
    QCoreApplication::processEvents();
}

void GUT_AdvancedProgress::ProcessLogStep(UT_ProgressLogger::eStepType, const UT_String& text)
{
    m_shown.push_back(text);
    if (m_text)
        m_text->setText(text.ToQString());
}

void GUT_AdvancedProgress::ProcessUpdate()
{
    QCoreApplication::processEvents();
}

UT_String GUT_AdvancedProgress::GetTitle() const
{
    return m_dialog ? UT_String(m_dialog->windowTitle()) : UT_String();
}

void GUT_AdvancedProgress::SetClosingDelay(int milliseconds)
{
    g_closingDelay = milliseconds;
}

GUT_AdvancedProgress* GUT_AdvancedProgress::Current()
{
    return g_current;
}
