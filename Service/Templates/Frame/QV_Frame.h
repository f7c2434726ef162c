#pragma once

// QV_Frame: the library panel. So far: the animation set it shows, its
// template reload, and the catalogue selector the Previous/Next Catalogue
// commands step (both wrap around).

#include "Service/UtilitiesSrv/UT_String.h"

#include <QWidget>

#include <list>

class CAnimationSetObj;

class QV_CategoriesSelector
{
public:
    explicit QV_CategoriesSelector(int count)
        : m_count(count)
    {}
    int Current() const { return m_current; }
    void OnSelectPrev() { m_current = m_count ? (m_current + m_count - 1) % m_count : 0; }
    void OnSelectNext() { m_current = m_count ? (m_current + 1) % m_count : 0; }

private:
    int m_count;
    int m_current = 0;
};

class QV_Frame : public QWidget
{
    Q_OBJECT

public:
    QV_Frame(QWidget* parent, const UT_String& name, const UT_String& formFile, int templatesType,
             const std::list<UT_String>& libraries, bool flag1, bool flag2, bool flag3);

    void setCaption(const UT_String& caption) { setWindowTitle(caption.ToQString()); }
    // Null disconnects.
    void ConnectToAnimationSet(CAnimationSetObj* set) { m_set = set; }
    CAnimationSetObj* GetAnimationSet() const { return m_set; }
    void ClearItemListView() {}
    void ReloadCVNTemplates() { ++m_reloads; }
    int ReloadCount() const { return m_reloads; }
    QV_CategoriesSelector* GetCategoriesSelector() { return &m_selector; }

private:
    CAnimationSetObj* m_set = nullptr;
    QV_CategoriesSelector m_selector{4};
    int m_reloads = 0;
};
