#pragma once

// SPO_SettingsMgr: the scene-planning settings of one project: display
// switches (all off at first) and one settings record shared by all scenes.
// Owned by the project document.

class CAnimationSetObj;

class SPO_SettingsMgr
{
public:
    explicit SPO_SettingsMgr(CAnimationSetObj* set)
        : m_set(set)
    {}

    CAnimationSetObj* GetAnimationSet() const { return m_set; }
    bool IsDisplayOn() const { return m_displayOn; }
    void SetDisplayOn(bool on) { m_displayOn = on; }

private:
    CAnimationSetObj* m_set;
    bool m_displayOn = false;
};
