#pragma once

// GUT_ActionTarget: names the receiver of a command, either directly by
// object or by the object name of a receiver that registers itself with
// GUT_ActionTargetList at run time. With no object and no name it is the
// routed target: the chain of command picks the receiver each time. The
// name "qApp" always means the application object.
//
// GUT_ActionTargetList: the process-wide registry of named receivers. It
// turns names into objects and clears every target that points at a
// receiver when that receiver is unregistered or destroyed, so a command
// bound by name follows a receiver that is re-created under the same name.

#include <QObject>
#include <QPointer>

#include <map>
#include <set>
#include <string>
#include <vector>

class GUT_ActionTarget
{
public:
    // The object's name is taken now; null gives the routed target.
    GUT_ActionTarget(QObject* object = nullptr);
    explicit GUT_ActionTarget(const std::string& name);
    GUT_ActionTarget(const GUT_ActionTarget& other);
    GUT_ActionTarget& operator=(const GUT_ActionTarget& other);
    ~GUT_ActionTarget();

    // The receiver once known; null for a routed or an unresolved target.
    QObject* GetObject() const { return m_object.data(); }
    const std::string& GetName() const { return m_name; }

private:
    friend class GUT_ActionTargetList;
    // A QPointer, so a target made from an object that never registers does
    // not keep a dangling pointer when that object goes.
    QPointer<QObject> m_object;
    std::string m_name;
};

class GUT_ActionTargetList : public QObject
{
    Q_OBJECT

public:
    // Made on first use and never destroyed, so targets that outlive static
    // destruction still find it.
    static GUT_ActionTargetList* GetInstance();

    // The object receives for its current object name, in place of any
    // registered earlier under it.
    static void RegisterTarget(QObject* object);
    // The same under a name of its own: a role that passes from one object
    // to another ("CurrentView"), the latest registered receiving.
    static void RegisterTarget(QObject* object, const std::string& name);
    // Takes the object off the names it receives for (one registered earlier
    // under a name receives again; a newer one keeps it), and clears every
    // target pointing at it.
    static void UnregisterTarget(QObject* object);
    // Whether some object is registered under the object's name.
    static bool IsRegistred(QObject* object);
    // Makes the target usable; false when it names nobody who is there now.
    static bool ResolveTarget(GUT_ActionTarget& target);

private slots:
    void TargetDestroyed(QObject* i_target);

private:
    friend class GUT_ActionTarget;
    GUT_ActionTargetList() = default;

    // Each name's receivers, the latest last: when it goes, the one
    // registered before it under that name receives again.
    std::map<std::string, std::vector<QObject*>> m_registry;
    std::set<GUT_ActionTarget*> m_liveTargets;
};
