#pragma once

// QUI_DocumentInterface: the open working document as every panel and
// dialog sees it. The application shell creates one concrete document and
// hands it out typed as this interface. Its command slots are found by name
// through the command routing; a document that does not implement an
// optional command keeps the answer given here.

#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_PrjtFile.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QMetaType>
#include <QObject>

#include <functional>

class CAnimationSetObj;
class GUT_CmdUI;
class SPO_SettingsMgr;

Q_DECLARE_OPAQUE_POINTER(GUT_CmdUI*)

class QUI_DocumentInterface : public QObject
{
    Q_OBJECT

public:
    explicit QUI_DocumentInterface(QObject* parent);
    ~QUI_DocumentInterface() override;

    // A new untitled project, respectively the project of `file`.
    virtual void InitDocument() = 0;
    virtual void InitDocument(const PL_FileSpec& file, bool onCloud) = 0;
    virtual void InitConverterNewProject(CAnimationSetObj* set) = 0;
    virtual CAnimationSetObj* GetAnimationSet() = 0;
    virtual const CAnimationSetObj* GetAnimationSet() const = 0;
    virtual SPO_SettingsMgr* GetSPOSettingMgr() = 0;
    // Saves the global libraries, the project, and (forced) even what
    // reports no change. True when every part asked for succeeded.
    virtual bool DoFileSave(bool globals, bool project, bool force) = 0;
    virtual UT_String CloneWorkingDir() = 0;
    // Asks about unsaved changes; true when the project may close.
    virtual bool CanCloseDocument(bool flag) = 0;
    virtual bool IsDocumentDirty() const = 0;
    virtual PL_FileSpec GetWorkingFolder() = 0;
    virtual void mergeMobileProject(const PL_FileSpec& file);

    // Whether the document keeps its project in cloud storage; only a
    // consumer document can.
    virtual bool IsCloudStorageEnabled() const { return false; }

public slots:
    virtual bool save();
    virtual bool saveICloud();
    virtual void updateSave(GUT_CmdUI* i_cmdUI) const;
    virtual bool saveAs();
    virtual void undo();
    virtual void updateUndo(GUT_CmdUI* i_cmdUI) const;
    virtual void redo();
    virtual void updateRedo(GUT_CmdUI* i_cmdUI) const;
    virtual void enableICloud(bool askFilename = true);
    virtual void updateEnableICloud(GUT_CmdUI* i_cmdUI) const;
    virtual void mergeFromIPad();
    virtual void updateMergeFromIPad(GUT_CmdUI* i_cmdUI) const;
    // True for the projects of the sibling consumer products and the
    // documents of the partner product, judged by the file's extension.
    // Static, and a slot too so that menus can ask it by name.
    static bool ItIsConsumerProductProjectFile(PL_FileSpec i_fspec);
};

// The document of the consumer edition: a working document that may keep
// its project in cloud storage, and carries the extra files (favourite
// colours, thumbnail, template) of a project that came as a sibling
// product's archive.
class QUI_ConsumerDocument : public QUI_DocumentInterface
{
    Q_OBJECT

public:
    explicit QUI_ConsumerDocument(QObject* parent)
        : QUI_DocumentInterface(parent)
    {}

    bool isICloudEnabled() const { return m_iCloudEnabled; }
    bool IsCloudStorageEnabled() const override { return m_iCloudEnabled; }
    void setICloudEnabled(bool enabled) { m_iCloudEnabled = enabled; }

    // Asks the application to open a document from cloud storage; the
    // chosen document arrives later through the application.
    bool loadICloud();

    // How the application opens from cloud storage, installed by the shell.
    static void SetCloudOpener(std::function<void()> opener);

    // Empty (no archive, no files) for a project that is not an archive.
    const UT_PrjtFile& GetPrjtFile() const { return m_prjtFile; }
    UT_PrjtFile& GetPrjtFile() { return m_prjtFile; }

private:
    bool m_iCloudEnabled = false;
    UT_PrjtFile m_prjtFile;
};
