/*
 * Keeps textures in a doubly linked list between two sentinel nodes, so linking and unlinking need
 * no end cases, and walks it from the back when memory must go. Freeing and deleting are separate
 * steps: one walk empties unlocked textures, then ClearUnused deletes those left with no use and
 * no memory. ReserveMemory only makes room; the count of bytes rises in AllocateMemory.
 */
#include "Service/Canvas/Software/SR_TextureManager.h"

SR_TextureManager::SR_TextureManager()
{
    m_head.next = &m_tail;
    m_tail.previous = &m_head;
}

SR_TextureManager::~SR_TextureManager()
{
    Purge();
}

SR_Texture* SR_TextureManager::Back() const
{
    return m_tail.previous == &m_head ? nullptr : static_cast<SR_Texture*>(m_tail.previous);
}

SR_Texture* SR_TextureManager::Front() const
{
    return m_head.next == &m_tail ? nullptr : static_cast<SR_Texture*>(m_head.next);
}

SR_Texture* SR_TextureManager::Previous(SR_Texture* t)
{
    SR_TextureNode* p = t->previous;
    // The head sentinel is the only node without a predecessor.
    return p && p->previous ? static_cast<SR_Texture*>(p) : nullptr;
}

int SR_TextureManager::Count() const
{
    int n = 0;
    for (SR_TextureNode* t = m_head.next; t != &m_tail; t = t->next)
        ++n;
    return n;
}

void SR_TextureManager::Unlink(SR_Texture* t)
{
    t->previous->next = t->next;
    t->next->previous = t->previous;
    t->previous = t->next = nullptr;
}

// Links at the front without looking for an earlier link, so a texture already in the list must be
// unlinked first, as Use does.
void SR_TextureManager::Add(SR_Texture* t)
{
    t->m_manager = this;
    t->previous = &m_head;
    t->next = m_head.next;
    m_head.next->previous = t;
    m_head.next = t;
}

void SR_TextureManager::Use(SR_Texture* t)
{
    if (m_head.next == t)
        return;
    Unlink(t);
    Add(t);
}

void SR_TextureManager::Release(std::int64_t freed)
{
    // The count covers reduced bitmaps only, while frees also report
    // converted ones: it never goes below nothing.
    m_used = freed >= m_used ? 0 : m_used - freed;
}

void SR_TextureManager::FreeUntil(std::int64_t target)
{
    for (SR_Texture* t = Back(); t && m_used > target; t = Previous(t))
        if (t->m_lockCount <= 0)
            Release(t->FreeMemory());
}

// With a limit of 100, 80 used and n = 30, unlocked textures are freed until at most 70 are
// counted or the list ends.
bool SR_TextureManager::ReserveMemory(std::uint64_t n)
{
    const std::int64_t need = std::int64_t(n);
    if (m_used + need <= m_limit)
        return true;
    for (SR_Texture* t = Back(); t && m_used + need > m_limit; t = Previous(t))
        if (t->m_lockCount <= 0)
            Release(t->FreeMemory());
    ClearUnused();
    return true;
}

void SR_TextureManager::AdjustMemory(std::int64_t limit)
{
    if (m_used > limit)
        FreeUntil(limit);
    ClearUnused();
    // The new limit is stored even when locked textures keep the count above it.
    m_limit = limit;
}

void SR_TextureManager::ClearUnused()
{
    for (SR_Texture* t = Back(); t;) {
        // Read before the delete, which takes the links of t with it.
        SR_Texture* previous = Previous(t);
        if (t->m_useCount <= 0 && t->UsedMemory() == 0) {
            Unlink(t);
            delete t;
        }
        t = previous;
    }
}

void SR_TextureManager::Purge()
{
    for (SR_Texture* t = Back(); t;) {
        SR_Texture* previous = Previous(t);
        if (t->m_useCount <= 0) {
            Unlink(t);
            Release(t->FreeMemory());
            delete t;
        }
        t = previous;
    }
    // What remains is deleted below whatever its use count. Without this pass a texture could give
    // back its source after that source was already deleted.
    for (SR_Texture* t = Back(); t; t = Previous(t))
        t->DropSources();
    for (SR_Texture* t = Back(); t;) {
        SR_Texture* previous = Previous(t);
        Unlink(t);
        Release(t->FreeMemory());
        delete t;
        t = previous;
    }
}
