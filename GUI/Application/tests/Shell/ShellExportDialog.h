#pragma once

// Plays the user at the next export dialog (File > Export...): picks the
// file through Browse, the format, what and which frames, the play box and
// the web page, then presses OK, as soon as the dialog is up.

#include "GUI/Widgets/UI_OKCancelButtons.h"
#include "GUI/Windows/GUT_FileDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

struct ShellExportChoice
{
    QString path;
    QString format;
    // Object names of the radio buttons; null leaves the stored choice.
    const char* type = nullptr;
    const char* range = nullptr;
    QString from;
    QString to;
    bool launch = false;
    // Whether to tick the web page in the follow-ups (a movie format).
    bool html = false;
    bool cancel = false;
    // Plays the user at the format's settings dialog behind Customize
    // (window found by object name), when set.
    const char* settingsDialog = nullptr;
    std::function<void(QDialog*)> customize;
};

// The export dialog's window once it is shown, else null.
inline QDialog* ShellShownExportDialog()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(top))
            if (dialog->objectName() == QLatin1String("EX_ExportDialog") && dialog->isVisible())
                return dialog;
    return nullptr;
}

inline void ShellFillExportDialog(QDialog* dialog, const ShellExportChoice& choice)
{
    auto* bar = dialog->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"));
    if (choice.cancel) {
        emit bar->clickedCancel();
        return;
    }
    if (auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("exportFormat"))) {
        const int index = combo->findText(choice.format);
        if (index >= 0) {
            combo->setCurrentIndex(index);
            emit combo->activated(index);
        }
    }
    if (choice.customize) {
        const QString name = QLatin1String(choice.settingsDialog);
        const std::function<void(QDialog*)> fill = choice.customize;
        QTimer::singleShot(0, [name, fill] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* settings = qobject_cast<QDialog*>(top))
                    if (settings->objectName() == name && settings->isVisible()) {
                        fill(settings);
                        return;
                    }
        });
        dialog->findChild<QPushButton*>(QStringLiteral("customize"))->click();
    }
    const QString path = choice.path;
    GUT_FileDialog::SetDialogScript(
        [path](const GUT_FileDialog::DialogRequest&) { return std::vector<UT_String>{UT_String(path)}; });
    dialog->findChild<QPushButton*>(QStringLiteral("browse"))->click();
    GUT_FileDialog::SetDialogScript(nullptr);
    for (const char* name : {choice.type, choice.range})
        if (name)
            if (auto* button = dialog->findChild<QAbstractButton*>(QLatin1String(name)))
                button->click();
    // The end first: a start past a stale end would be pulled back to it.
    const std::pair<const char*, QString> edits[] = {{"to", choice.to}, {"from", choice.from}};
    for (const auto& [name, text] : edits)
        if (!text.isEmpty())
            if (auto* edit = dialog->findChild<QLineEdit*>(QLatin1String(name))) {
                edit->setText(text);
                emit edit->editingFinished();
            }
    if (auto* launch = dialog->findChild<QCheckBox*>(QStringLiteral("_launchPlayer")))
        if (launch->isEnabled())
            launch->setChecked(choice.launch);
    if (choice.html) {
        // The follow-ups' own dialog, answered once it is up.
        QTimer::singleShot(0, [] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* options = qobject_cast<QDialog*>(top);
                if (!options || options->objectName() != QLatin1String("EX_ExportPostOperations")
                    || !options->isVisible())
                    continue;
                options->findChild<QCheckBox*>(QStringLiteral("exportHTML"))->setChecked(true);
                options->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"))->getOKButton()->click();
            }
        });
        dialog->findChild<QPushButton*>(QStringLiteral("postExportOps"))->click();
    }
    bar->getOKButton()->click();
}

// Answers the next export dialog with `choice` once it is up (polling every
// millisecond, for five seconds at most); `Seen` counts the dialogs
// answered. Stops looking when it goes.
class ShellExportDialogAnswer
{
public:
    explicit ShellExportDialogAnswer(const ShellExportChoice& choice)
        : m_timer(new QTimer(qApp))
    {
        m_timer->setInterval(1);
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        QTimer* timer = m_timer;
        int* seen = &m_seen;
        QObject::connect(timer, &QTimer::timeout, timer, [timer, choice, seen, clock] {
            QDialog* dialog = ShellShownExportDialog();
            if (!dialog && clock->elapsed() < 5000)
                return;
            timer->stop();
            if (!dialog)
                return;
            ++*seen;
            ShellFillExportDialog(dialog, choice);
        });
        m_timer->start();
    }
    ~ShellExportDialogAnswer() { delete m_timer; }
    ShellExportDialogAnswer(const ShellExportDialogAnswer&) = delete;
    ShellExportDialogAnswer& operator=(const ShellExportDialogAnswer&) = delete;

    int Seen() const { return m_seen; }

private:
    QPointer<QTimer> m_timer;
    int m_seen = 0;
};

// Answers the next shown dialog of that object name with `fill` once it is
// up (polling every millisecond, for five seconds at most).
class ShellDialogAnswer
{
public:
    ShellDialogAnswer(const char* objectName, std::function<void(QDialog*)> fill)
        : m_timer(new QTimer(qApp))
    {
        m_timer->setInterval(1);
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        QTimer* timer = m_timer;
        int* seen = &m_seen;
        const QString name = QLatin1String(objectName);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, name, fill, seen, clock] {
            QDialog* shown = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QDialog*>(top))
                    if (dialog->objectName() == name && dialog->isVisible())
                        shown = dialog;
            if (!shown && clock->elapsed() < 5000)
                return;
            timer->stop();
            if (!shown)
                return;
            ++*seen;
            fill(shown);
        });
        m_timer->start();
    }
    ~ShellDialogAnswer() { delete m_timer; }
    ShellDialogAnswer(const ShellDialogAnswer&) = delete;
    ShellDialogAnswer& operator=(const ShellDialogAnswer&) = delete;

    int Seen() const { return m_seen; }

private:
    QPointer<QTimer> m_timer;
    int m_seen = 0;
};
