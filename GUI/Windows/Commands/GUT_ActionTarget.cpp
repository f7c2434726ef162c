/*
 * Maps names to the objects that currently hold a role and lets targets find them late. A
 * GUT_ActionTarget carries an object, a name or neither, and ResolveTarget fills in the object
 * from the registry on first use. Constructors and the destructor keep m_liveTargets equal to the
 * targets in existence, so unregistering an object can also clear it from targets that have
 * already resolved to it.
 */
#include "GUI/Windows/Commands/GUT_ActionTarget.h"

#include <QCoreApplication>

#include <algorithm>

// The name is taken now; renaming the object later does not change the target. A null object gives
// an empty target, which is left to routing.
GUT_ActionTarget::GUT_ActionTarget(QObject* object)
    : m_object(object)
    , m_name(object ? object->objectName().toStdString() : std::string())
{
    GUT_ActionTargetList::GetInstance()->m_liveTargets.insert(this);
}

GUT_ActionTarget::GUT_ActionTarget(const std::string& name)
    : m_name(name)
{
    GUT_ActionTargetList::GetInstance()->m_liveTargets.insert(this);
}

GUT_ActionTarget::GUT_ActionTarget(const GUT_ActionTarget& other)
    : m_object(other.m_object)
    , m_name(other.m_name)
{
    // A copy is a live target of its own. Assignment needs no such step, as its left side is
    // already listed.
    GUT_ActionTargetList::GetInstance()->m_liveTargets.insert(this);
}

GUT_ActionTarget& GUT_ActionTarget::operator=(const GUT_ActionTarget& other)
{
    if (this != &other) {
        m_object = other.m_object;
        m_name = other.m_name;
    }
    return *this;
}

GUT_ActionTarget::~GUT_ActionTarget()
{
    GUT_ActionTargetList::GetInstance()->m_liveTargets.erase(this);
}

GUT_ActionTargetList* GUT_ActionTargetList::GetInstance()
{
    // Never deleted, so targets destroyed at program exit still find the list.
    static GUT_ActionTargetList* const instance = new GUT_ActionTargetList;
    return instance;
}

void GUT_ActionTargetList::RegisterTarget(QObject* object)
{
    if (object)
        RegisterTarget(object, object->objectName().toStdString());
}

void GUT_ActionTargetList::RegisterTarget(QObject* object, const std::string& name)
{
    if (!object)
        return;
    GUT_ActionTargetList* self = GetInstance();
    std::vector<QObject*>& holders = self->m_registry[name];
    // Registering again moves the object to the end, and the last holder wins. After A, B, A the
    // order is B, A: the name gives A, and B once A is unregistered.
    holders.erase(std::remove(holders.begin(), holders.end(), object), holders.end());
    holders.push_back(object);
    connect(object, &QObject::destroyed, self, &GUT_ActionTargetList::TargetDestroyed, Qt::UniqueConnection);
}

void GUT_ActionTargetList::UnregisterTarget(QObject* object)
{
    if (!object)
        return;
    GUT_ActionTargetList* self = GetInstance();
    // Every entry that holds the object goes, also one under a name it has
    // since been renamed from; entries that hold other objects stay.
    for (auto it = self->m_registry.begin(); it != self->m_registry.end();) {
        std::vector<QObject*>& holders = it->second;
        holders.erase(std::remove(holders.begin(), holders.end(), object), holders.end());
        it = holders.empty() ? self->m_registry.erase(it) : std::next(it);
    }
    // Cleared targets that have a name resolve again at their next use, perhaps to another holder.
    for (GUT_ActionTarget* target : self->m_liveTargets)
        if (target->m_object.data() == object)
            target->m_object = nullptr;
}

bool GUT_ActionTargetList::IsRegistred(QObject* object)
{
    return object && GetInstance()->m_registry.count(object->objectName().toStdString()) != 0;
}

bool GUT_ActionTargetList::ResolveTarget(GUT_ActionTarget& target)
{
    // A resolved target stays with its object even if a newer holder registers under the name.
    if (target.m_object)
        return true;
    // Neither object nor name is a success with a null object: the caller routes the command.
    if (target.m_name.empty())
        return true;
    if (target.m_name == "qApp") {
        target.m_object = QCoreApplication::instance();
        return target.m_object != nullptr;
    }
    const auto& registry = GetInstance()->m_registry;
    auto it = registry.find(target.m_name);
    if (it == registry.end())
        return false;
    // back() needs a holder, and there is one: UnregisterTarget removes a name with its last
    // holder.
    target.m_object = it->second.back();
    return true;
}

void GUT_ActionTargetList::TargetDestroyed(QObject* i_target)
{
    // Works by pointer comparison alone, so it does not matter that the object is half destroyed.
    UnregisterTarget(i_target);
}
