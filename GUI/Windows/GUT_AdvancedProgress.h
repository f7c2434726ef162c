#pragma once

// GUT_AdvancedProgress: the step-progress panel of a long operation (opening
// or saving a project): a picture, a title, the current step's text. While
// it exists it receives the steps logged through UT_ProgressLogger. When it
// goes it shows the completion text (if any) for a moment.

#include "Service/UtilitiesSrv/UT_ProgressLogger.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QObject>
#include <QPixmap>

#include <memory>
#include <vector>

class QDialog;
class QLabel;

class GUT_AdvancedProgress : public QObject
{
public:
    explicit GUT_AdvancedProgress(QObject* parent);
    ~GUT_AdvancedProgress() override;

    void Show(const QPixmap& picture, const UT_String& title, const UT_String& text, const UT_String& completionText,
              bool flag);

    void ProcessLogStep(UT_ProgressLogger::eStepType type, const UT_String& text);
    void ProcessUpdate();

    // The steps shown so far, in order (the first text included).
    const std::vector<UT_String>& GetShownTexts() const { return m_shown; }
    UT_String GetTitle() const;

    // How long the completion text stays, in milliseconds (500).
    static void SetClosingDelay(int milliseconds);
    // The panel that currently receives steps, or null.
    static GUT_AdvancedProgress* Current();

private:
    std::unique_ptr<QDialog> m_dialog;
    QLabel* m_text = nullptr;
    UT_String m_completion;
    std::vector<UT_String> m_shown;
    GUT_AdvancedProgress* m_previous = nullptr;
};
