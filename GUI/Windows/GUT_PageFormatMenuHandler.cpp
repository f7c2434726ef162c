/*
 * Fills a menu with page formats and writes the chosen one to the shared preferences, then has the
 * application reset its page format. The entries are kept in a map from menu id to format and
 * orientation, built on the first fill, so a menu has to be filled before an activated id can be
 * resolved. The custom entry takes a detour through a dialog loaded from a form, whose two fields
 * are checked each time their editing finishes.
 */
#include "GUI/Windows/GUT_PageFormatMenuHandler.h"

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "GUI/Windows/Commands/GUT_MenuItemId.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMenu>

GUT_PageFormatMenuHandler::GUT_PageFormatMenuHandler(QObject* parent)
    : QObject(parent)
    , m_preferences(PR_Preferences::GetInstance())
{}

void GUT_PageFormatMenuHandler::LoadCustomDialog()
{
    if (m_customDialogRead)
        return;
    // Set before the attempt, so a missing or unusable form is not read again; the pointers then
    // stay null.
    m_customDialogRead = true;
    const UT_String path = RM_CoreResource::RM_GetResourcePath(UT_String("forms/customPageFormat.ui"), true);
    QFile form(path.ToQString());
    if (path.empty() || !form.open(QIODevice::ReadOnly))
        return;
    UI_WidgetFactory factory;
    QWidget* loaded = factory.load(&form, nullptr);
    auto* dialog = qobject_cast<QDialog*>(loaded);
    if (!dialog) {
        // A loaded widget that is no dialog has no owner yet and is deleted here; for a failed
        // load this deletes null, which does nothing.
        delete loaded;
        return;
    }
    m_customDialog.reset(dialog);
    m_height = dialog->findChild<QLineEdit*>(QStringLiteral("height"));
    m_width = dialog->findChild<QLineEdit*>(QStringLiteral("width"));
    if (m_height)
        connect(m_height, &QLineEdit::editingFinished, this, &GUT_PageFormatMenuHandler::OnHeightChanged);
    if (m_width)
        connect(m_width, &QLineEdit::editingFinished, this, &GUT_PageFormatMenuHandler::OnWidthChanged);
}

QDialog* GUT_PageFormatMenuHandler::CustomDialog()
{
    LoadCustomDialog();
    return m_customDialog.get();
}

QLineEdit* GUT_PageFormatMenuHandler::WidthField()
{
    LoadCustomDialog();
    return m_width;
}

QLineEdit* GUT_PageFormatMenuHandler::HeightField()
{
    LoadCustomDialog();
    return m_height;
}

// Defined here, where QDialog is a complete type: the header only declares it, and unique_ptr
// needs the full class to delete it.
GUT_PageFormatMenuHandler::~GUT_PageFormatMenuHandler() = default;

void GUT_PageFormatMenuHandler::PopulateDropDownMenu(eDropDownType type, QMenu* menu)
{
    if (type != ePageFormatMenu || !menu || QApplication::activeModalWidget())
        return;
    menu->clear();
    // Ids count up in list order, two for a format and one for custom: two formats followed by
    // custom get 0 and 1, 2 and 3, then 4. Built once, so the ids keep their meaning when the menu
    // is refilled.
    if (m_entries.empty()) {
        unsigned long id = 0;
        for (UT_PageFormat::eFormat format : UT_PageFormat::getList()) {
            if (format == UT_PageFormat::eCustom) {
                m_entries.emplace(id, UT_PageFormat(format, kNoOrientation));
            } else {
                m_entries.emplace(id, UT_PageFormat(format, UT_PageFormat::ePortrait));
                m_entries.emplace(++id, UT_PageFormat(format, UT_PageFormat::eLandscape));
            }
            ++id;
        }
    }
    for (const auto& [id, entry] : m_entries) {
        GUT_MenuItemId::InsertItem(menu, UT_PageFormat::getPageFormatText(entry.format(), entry.orientation()),
                                   int(id));
        if (entry.format() == m_preferences->pageFormat && entry.orientation() == m_preferences->pageOrientation) {
            // Relies on InsertItem() adding at the end: the last action is taken to be the entry
            // just inserted.
            QAction* item = menu->actions().constLast();
            item->setCheckable(true);
            item->setChecked(true);
        }
    }
}

void GUT_PageFormatMenuHandler::OnDropDownMenuActivated(eDropDownType type, int id)
{
    // A negative id is refused before the cast below, which would turn -1 into a huge unsigned
    // key.
    if (type != ePageFormatMenu || QApplication::activeModalWidget() || id < 0)
        return;
    const auto found = m_entries.find(static_cast<unsigned long>(id));
    if (found == m_entries.end())
        return;
    const UT_PageFormat& entry = found->second;
    QUI_AppServices* app = QUI_AppServices::Get();
    if (entry.format() == UT_PageFormat::eCustom) {
        LoadCustomDialog();
        if (!m_customDialog || !m_width || !m_height) {
            qCDebug(cvnDiagnostics).noquote() << "the custom page format form or its fields are missing";
            return;
        }
        // setText() does not emit editingFinished, so filling the fields does not run CheckSize().
        m_height->setText(QString::number(m_preferences->customPageHeight));
        m_width->setText(QString::number(m_preferences->customPageWidth));
        if (m_customDialog->exec() != QDialog::Accepted)
            return;
        m_preferences->pageFormat = UT_PageFormat::eCustom;
        // The same orientation as the custom entry in m_entries carries; the check mark in the
        // menu needs both format and orientation to match.
        m_preferences->pageOrientation = kNoOrientation;
        m_preferences->customPageHeight = m_height->text().toInt();
        m_preferences->customPageWidth = m_width->text().toInt();
        if (app)
            app->resetPageFormat();
        return;
    }
    // Choosing the current format again changes nothing. Custom is handled above without this
    // test, so its sizes can be edited while it is current.
    if (entry.format() == m_preferences->pageFormat && entry.orientation() == m_preferences->pageOrientation)
        return;
    m_preferences->pageFormat = entry.format();
    m_preferences->pageOrientation = entry.orientation();
    if (app)
        app->resetPageFormat();
}

// The reference leads to the preference itself. With 210 stored, "300" replaces it, while "0",
// "691" or "abc" put 210 back into the field.
void GUT_PageFormatMenuHandler::CheckSize(QLineEdit* field, int& stored)
{
    if (!field)
        return;
    bool ok = false;
    const int value = field->text().toInt(&ok);
    if (ok && value >= 1 && value <= kLargestCustomSize)
        stored = value;
    else
        field->setText(QString::number(stored));
}

void GUT_PageFormatMenuHandler::OnWidthChanged()
{
    CheckSize(m_width, m_preferences->customPageWidth);
}

void GUT_PageFormatMenuHandler::OnHeightChanged()
{
    CheckSize(m_height, m_preferences->customPageHeight);
}
