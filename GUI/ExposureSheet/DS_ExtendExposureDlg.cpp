/*
 * A small dialog asks for a frame number and checks it against a lower limit. Frames cross the
 * constructor and setFirstFrame counted from 0, but the limit, the spin box and GetFrame count
 * from 1. The spin box enforces the range; Accept enforces the lower limit.
 */
#include "GUI/ExposureSheet/DS_ExtendExposureDlg.h"

#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QSpinBox>

#include <algorithm>

namespace {

constexpr int kExtendLastFrame = 16000;

QString ExtendTr(const char* text)
{
    return QCoreApplication::translate("DS_ExtendExposureDlg", text);
}

} // namespace

DS_ExtendExposureDlg::DS_ExtendExposureDlg(int firstFrame, QWidget* parent)
    : UI_DialogController(nullptr, "Extend Exposure Dialog")
    , m_firstFrame(firstFrame + 1)
{
    LoadDialog("forms/DS_ExtendExposureDlg.ui", parent);
    if (QDialog* dialog = GetDialog())
        m_frameEdit = dialog->findChild<QSpinBox*>(QStringLiteral("m_frameEdit"));
    if (m_frameEdit) {
        m_frameEdit->setRange(1, kExtendLastFrame);
        m_frameEdit->selectAll();
    }
    InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
}

int DS_ExtendExposureDlg::GetFrame() const
{
    // Without the spin box the answer is 0, which is below any limit made from a frame of 0 or
    // more, so Accept refuses it.
    return m_frameEdit ? m_frameEdit->value() : 0;
}

void DS_ExtendExposureDlg::SetFrame(int frame)
{
    if (!m_frameEdit)
        return;
    m_frameEdit->setValue(frame);
    m_frameEdit->selectAll();
}

void DS_ExtendExposureDlg::setMaxValue(unsigned frame)
{
    // Clamped while still unsigned, before the cast to int: 0 becomes 1 and 4000000000 becomes
    // 16000.
    if (m_frameEdit)
        m_frameEdit->setMaximum(int(std::clamp(frame, 1u, unsigned(kExtendLastFrame))));
}

void DS_ExtendExposureDlg::Accept()
{
    // With a first frame of 11 the limit is 12: 11 brings the warning and skips the base Accept,
    // 12 passes.
    if (GetFrame() < m_firstFrame) {
        UT_MessageBox(UT_MessageHandler::eWarning, UT_String(ExtendTr("Error")),
                      UT_String(ExtendTr("Frame number must be greater or equal to %1.\n[E1070]").arg(m_firstFrame)));
        return;
    }
    UI_DialogController::Accept();
}

std::unique_ptr<DS_ExtendExposureDlgInterface> DS_ExtendExposureDlg::Create()
{
    return std::make_unique<DS_ExtendExposureDlg>(0, QApplication::activeWindow());
}
