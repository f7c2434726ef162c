#pragma once

// What a media link shows is a whole scene of its own: these decorators
// answer the box, lasso and drawing questions for a media link, one of its
// sequences and the media object behind it by composing that scene at the
// media frame and drawing it with a scene renderer of their own.

#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Scene/SP_Cube.h"

class AS_MediaLinkLevelObj;
class AS_MediaObj;
class AS_MediaSequence;
class CGraphicOps;

class AS_MediaObjRendDecorator
{
public:
    explicit AS_MediaObjRendDecorator(AS_MediaObj const* media)
        : m_media(media)
    {}
    bool IsIntersecting(int frame, GR_BezierPath2d const& path) const;
    // Extends cube by the flattened boxes of the drawings shown.
    void GetBoundingCube(int frame, SP_Cube& cube) const;
    // Nothing when the media object is already being drawn further out
    // (a media scene that links to itself).
    void Draw(CGraphicOps& ops, int frame) const;

private:
    AS_MediaObj const* m_media;
};

class AS_MediaSequenceRendDecorator
{
public:
    explicit AS_MediaSequenceRendDecorator(AS_MediaSequence const* sequence)
        : m_sequence(sequence)
    {}
    bool IsIntersecting(int frame, GR_BezierPath2d const& path) const;
    void GetBoundingCube(int frame, SP_Cube& cube) const;
    void Draw(CGraphicOps& ops, int frame) const;

private:
    AS_MediaSequence const* m_sequence;
};

class AS_MediaLinkLevelObjDecorator
{
public:
    explicit AS_MediaLinkLevelObjDecorator(AS_MediaLinkLevelObj const* level)
        : m_level(level)
    {}
    void GetBoundingCube(int frame, SP_Cube& cube) const;

private:
    AS_MediaLinkLevelObj const* m_level;
};
