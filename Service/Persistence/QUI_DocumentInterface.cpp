/*
 * Gives the answers of a document that leaves the optional commands alone: most do nothing, save
 * and saveICloud report success, and saveAs reports failure. It also judges sibling product files
 * by extension and keeps one cloud opener, shared by all consumer documents, which SetCloudOpener
 * replaces and loadICloud calls.
 */
#include "Service/Persistence/QUI_DocumentInterface.h"

namespace {
std::function<void()>& CloudOpener()
{
    static std::function<void()> opener;
    return opener;
}
} // namespace

QUI_DocumentInterface::QUI_DocumentInterface(QObject* parent)
    : QObject(parent)
{}

QUI_DocumentInterface::~QUI_DocumentInterface() = default;

void QUI_DocumentInterface::mergeMobileProject(const PL_FileSpec&)
{}

bool QUI_DocumentInterface::ItIsConsumerProductProjectFile(PL_FileSpec file)
{
    static const char* const kExtensions[] = {"plx1", "plx2", "plx3", "wdp", "wdv", "skp", "skg"};
    const UT_String extension = file.GetExtension();
    if (extension.empty())
        return false;
    // Letter case is ignored, so "PLX1" matches "plx1".
    for (const char* candidate : kExtensions)
        if (extension.compare_nocase(UT_String(candidate)) == 0)
            return true;
    return false;
}

bool QUI_DocumentInterface::save()
{
    return true;
}

bool QUI_DocumentInterface::saveICloud()
{
    return true;
}

void QUI_DocumentInterface::updateSave(GUT_CmdUI*) const
{}

bool QUI_DocumentInterface::saveAs()
{
    return false;
}

void QUI_DocumentInterface::undo()
{}

void QUI_DocumentInterface::updateUndo(GUT_CmdUI*) const
{}

void QUI_DocumentInterface::redo()
{}

void QUI_DocumentInterface::updateRedo(GUT_CmdUI*) const
{}

void QUI_DocumentInterface::enableICloud(bool)
{}

void QUI_DocumentInterface::updateEnableICloud(GUT_CmdUI*) const
{}

void QUI_DocumentInterface::mergeFromIPad()
{}

void QUI_DocumentInterface::updateMergeFromIPad(GUT_CmdUI*) const
{}

bool QUI_ConsumerDocument::loadICloud()
{
    // An empty std::function would throw when called, so without an installed opener nothing is
    // opened; the result is true either way.
    if (CloudOpener())
        CloudOpener()();
    return true;
}

void QUI_ConsumerDocument::SetCloudOpener(std::function<void()> opener)
{
    CloudOpener() = std::move(opener);
}
