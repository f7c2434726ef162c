/*
 * Keeps a metadata text behind a private implementation class and passes access, saving and
 * loading on to it.
 */
#include "Service/Scene/AS_MetaData.h"

#include "Service/Persistence/CPersistentStore.h"

namespace {
constexpr int kFirstVersionWithMetaData = 75;
}

const char* const AS_MetaData::kInitialText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><meta></meta>";

class AS_MetaDataImpl
{
public:
    UT_String text{AS_MetaData::kInitialText};

    void save(CPersistentStore& store) const { store << text; }
    void load(CPersistentStore& store)
    {
        // An older store has no text at this place, so reading one would consume the data that
        // follows.
        if (store.GetFileVersion() >= kFirstVersionWithMetaData)
            store >> text;
    }
};

AS_MetaData::AS_MetaData()
    : m_impl(std::make_unique<AS_MetaDataImpl>())
{}

// Copies the implementation object, not the pointer, so a later SetText on one side does not show
// on the other.
AS_MetaData::AS_MetaData(const AS_MetaData& other)
    : m_impl(std::make_unique<AS_MetaDataImpl>(*other.m_impl))
{}

AS_MetaData& AS_MetaData::operator=(const AS_MetaData& other)
{
    *m_impl = *other.m_impl;
    return *this;
}

// Defined here, where the implementation class is complete, as unique_ptr needs that to delete it.
AS_MetaData::~AS_MetaData() = default;

const UT_String& AS_MetaData::GetText() const
{
    return m_impl->text;
}

void AS_MetaData::SetText(const UT_String& text)
{
    m_impl->text = text;
}

void AS_MetaData::save(CPersistentStore& store) const
{
    m_impl->save(store);
}

void AS_MetaData::load(CPersistentStore& store)
{
    m_impl->load(store);
}
