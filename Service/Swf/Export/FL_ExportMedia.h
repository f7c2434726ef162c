#pragma once

// FL_ExportMedia: which media objects go out as sprites. The preparing pass
// counts each media object's separate exposures; one exposed more than once
// becomes one sprite of all its frames, placed at every exposure. The
// sprites themselves are built by the driver, which renders the media's
// frames into them.

#include <map>
#include <set>

class AS_MediaLinkLevelObj;
class AS_MediaObj;
class FL_FlashExport;
class FL_SizeReporter;
class flaSprite;

class FL_ExportMedia
{
public:
    FL_ExportMedia(FL_FlashExport& owner, FL_SizeReporter& sizes);

    // One more exposure of the media the level shows at the frame, unless
    // the frame before showed the same sequence.
    void AddToSeenMediaLinkLevels(const AS_MediaLinkLevelObj* level, unsigned frame);
    bool CanBeExportedAsSprite(const AS_MediaLinkLevelObj* level, unsigned frame) const;
    unsigned GetExposureCount(const AS_MediaObj* media) const;

    // The media's sprite: absent (not built yet), or null (its content
    // cannot be loaded).
    bool HasSprite(const AS_MediaObj* media) const { return m_sprites.count(media) != 0; }
    flaSprite* GetSprite(const AS_MediaObj* media) const;
    void SetSprite(const AS_MediaObj* media, flaSprite* sprite) { m_sprites[media] = sprite; }
    // While a media's sprite is built: a media reached again inside its own
    // content is flattened there instead.
    bool IsBuilding(const AS_MediaObj* media) const { return m_building.count(media) != 0; }
    void SetBuilding(const AS_MediaObj* media, bool building);

private:
    std::map<const AS_MediaObj*, flaSprite*> m_sprites;
    [[maybe_unused]] FL_FlashExport& m_owner;
    [[maybe_unused]] FL_SizeReporter& m_sizes;
    std::map<const AS_MediaObj*, unsigned> m_counts;
    std::set<const AS_MediaObj*> m_building;
};
