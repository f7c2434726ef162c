#pragma once

// NU_Tutorial: one openable line of the start page or the Goodies menu (a
// tutorial, a recent project, a browsed file, the sample project): caption,
// target (a web address, a help page or a file), tooltip, icon and cloud
// flag, with an id unique within the run. Records are values; only making
// one draws a new id, copies keep theirs.
//
// NU_Tutorials reads a list of them from an XML file whose root (of any
// name; its "name" attribute titles a Goodies submenu) holds elements
//
//   <tutorial lang="fr">            lang optional: "fr", "en" or none
//     <caption>First steps</caption>
//     <target>$TUTOFirst steps.qvp</target>   also $RESname, $HELP
//     <icon>$RESicons/first.png</icon>          optional
//     <tooltip>Your <b>first</b> animation</tooltip>   optional, markup kept
//   </tutorial>
//
// An entry whose caption is empty, or whose target is no web address and
// no existing file, is dropped. An unreadable file gives an empty list.

#include "Service/UtilitiesSrv/UT_String.h"

#include <QObject>
#include <QPixmap>

#include <functional>
#include <memory>
#include <vector>

class QStringList;

// One entry of a list file as the file gives it: each field's text (the
// tooltip's as markup), and whether the icon and the tooltip are there.
struct NU_TutorialEntry
{
    QString caption;
    QString target;
    QString application;
    QString icon;
    QString tooltip;
    bool hasIcon = false;
    bool hasTooltip = false;
};

class NU_Tutorial_Private
{
public:
    static int idCounter;
    // $TUTO, then $RES, then $HELP, as the list file uses them.
    static UT_String resolveVariables(const UT_String& text);

    int id = ++idCounter;
    UT_String caption;
    UT_String target;
    UT_String tooltip;
    UT_String application;
    bool onCloud = false;
    QPixmap icon;
};

class NU_Tutorial : public QObject
{
public:
    NU_Tutorial();
    NU_Tutorial(const UT_String& caption, const UT_String& target, const UT_String& tooltip,
                const UT_String& application, const QPixmap& icon, const bool& onCloud);
    explicit NU_Tutorial(const NU_TutorialEntry& entry);
    NU_Tutorial(const NU_Tutorial& other);
    NU_Tutorial& operator=(const NU_Tutorial& other);
    ~NU_Tutorial() override;

    int tutorialID() const { return d->id; }
    bool isOnCloud() const { return d->onCloud; }
    UT_String caption() const { return d->caption; }
    UT_String target() const { return d->target; }
    UT_String tooltip() const { return d->tooltip; }
    QPixmap icon() const { return d->icon; }
    // The location icon (cloud or this computer) at 32 x 32 at most; empty
    // while the product shows no location icons.
    QPixmap iconOnIcloud() const;

    // Begins with "http://" or "https://", or ends with "html" or "htm"
    // (case-sensitive); help pages count.
    bool isTargetURL() const;
    // A document this program opens, by its extension.
    bool isTargetAppFile() const;
    // A caption, and a web address or an existing file.
    bool isValid() const;

    // The desktop's icons: of a file, or (webPage) of a web page. Installed
    // by the program; without one, entries have no icon but their own.
    using IconSource = std::function<QPixmap(const QString& path, bool webPage)>;
    static void SetIconSource(IconSource source);
    static bool HasIconSource();

private:
    std::unique_ptr<NU_Tutorial_Private> d;
};

// What a list holds: its tutorials in file order and the language code its
// entries' "lang" attributes are matched against.
class NU_Tutorials_Private
{
public:
    std::vector<NU_Tutorial> tutorials;
    UT_String language;
};

class NU_Tutorials : public QObject
{
public:
    explicit NU_Tutorials(const UT_String& xmlPath);
    ~NU_Tutorials() override;

    int count() const { return int(d->tutorials.size()); }
    // The record at the index, owned by the list; null outside 0 ... count - 1.
    const NU_Tutorial* tutorial(int index) const;

    // The language entries are matched against: "fr" when the first
    // preferred language is French, "en" otherwise. Tests set the preferred
    // languages; empty means the system's.
    static UT_String LanguageCode();
    static void SetPreferredLanguages(const QStringList& languages);

private:
    void parse(const QString& path);

    std::unique_ptr<NU_Tutorials_Private> d;
};
