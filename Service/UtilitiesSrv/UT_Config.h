#pragma once

// UT_Config<T>: the storage of one configuration class T (UT_ConfigCore,
// UT_ConfigStrings, GUT_ConfigGUI): the installed configuration object and
// three ordered tables keyed by T's enumerations. Start-up installs the
// product's configuration object, whose Init fills the tables; afterwards
// they are read-only, so readers on any thread need no lock.
//
// An entry a table does not hold is absent; each reader says what absent
// means (most flag readers take it as true, texts read as empty).

#include "Service/UtilitiesSrv/UT_String.h"

#include <map>
#include <memory>
#include <utility>

template <class T>
class UT_Config
{
public:
    using BoolMap = std::map<typename T::BoolConfig_t, bool>;
    using IntMap = std::map<typename T::IntConfig_t, int>;
    using StringMap = std::map<typename T::StringConfig_t, UT_String>;

    static inline std::unique_ptr<T> _instance;
    static inline BoolMap _boolConfigs;
    static inline IntMap _intConfigs;
    static inline StringMap _stringConfigs;

    // Replaces the installed object (the old one is deleted) and lets the
    // new one fill the tables over what they hold.
    static T* Install(std::unique_ptr<T> config)
    {
        _instance = std::move(config);
        if (_instance)
            _instance->Init(_boolConfigs, _intConfigs, _stringConfigs);
        return _instance.get();
    }
    static T* GetInstance() { return _instance.get(); }

    // Empties the tables and removes the object (tests start afresh).
    static void Reset()
    {
        _instance.reset();
        _boolConfigs.clear();
        _intConfigs.clear();
        _stringConfigs.clear();
    }

    static bool HasBool(typename T::BoolConfig_t key) { return _boolConfigs.count(key) != 0; }
    static bool GetBool(typename T::BoolConfig_t key, bool ifAbsent)
    {
        auto it = _boolConfigs.find(key);
        return it == _boolConfigs.end() ? ifAbsent : it->second;
    }
    static int GetInt(typename T::IntConfig_t key, int ifAbsent)
    {
        auto it = _intConfigs.find(key);
        return it == _intConfigs.end() ? ifAbsent : it->second;
    }
    // Absent texts read as empty.
    static UT_String GetString(typename T::StringConfig_t key)
    {
        auto it = _stringConfigs.find(key);
        return it == _stringConfigs.end() ? UT_String() : it->second;
    }
};
