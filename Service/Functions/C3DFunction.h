#pragma once

#include "Service/Functions/C3DFunctionPoint.h"
#include "Service/Functions/C3DPoint.h"
#include "Service/Functions/CDiscretized3DCurve.h"
#include "Service/Persistence/CPersistentObjBase.h"

#include <memory>
#include <vector>

class CFunctionBox;

// The points of a path, ordered by frame.
using C3DFunctionPointList = std::vector<std::unique_ptr<C3DFunctionPoint>>;

// A path from frame to position (a peg's motion or pivot path). Edits only
// mark the sampled form dirty; it is rebuilt by the next read that needs it.
// Points are ordered by frame and, wherever an operation renumbers, numbered
// by their place in the list.
class C3DFunction : public CPersistentObjBase
{
public:
    // The resolution was two 32-bit values up to this file version.
    static constexpr int kVersionWideResolution = 31;
    // The default value is stored from this file version on.
    static constexpr int kVersionDefaultValue = 54;
    static constexpr short kDefaultResolution = 40;

    C3DFunction(const C3DFunction&) = delete;
    C3DFunction& operator=(const C3DFunction&) = delete;

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    ~C3DFunction() override;

    virtual int GetSize() const;
    virtual bool IsKeyPoint(double frame) const;
    virtual void ReInterpolateFrames(std::vector<C3DFunctionPoint*>& points);
    // Locks or frees the point's frame; a lock rounds the frame down.
    virtual void SetLockedInTime(short number, double frame, bool lock);
    virtual void SetLockedInSpace(short number, double frame, bool lock);
    virtual std::unique_ptr<C3DFunction> Duplicate(bool copyPoints) = 0;
    virtual void MakeCopy(C3DFunction* source) = 0;
    // The position at a frame; the outputs are filled only where a kind says.
    virtual C3DPoint ValueAt(double frame, bool flag = false, C3DPoint* first = nullptr,
                             C3DPoint* second = nullptr) = 0;
    virtual void DiscretizeCurve(bool force) = 0;
    virtual void SetFunctionResolution(short resolution) { m_resolution = resolution; }
    virtual short GetFunctionResolution() const { return m_resolution; }
    // Inserts a point unless one lies at the frame or, with the test, the
    // path already passes within the tolerance of the position there.
    virtual void AddPoint(bool constant, const C3DPoint& position, double frame, short& number, bool lockedInTime,
                          bool test, double tolerance) = 0;
    // The number of the point exactly at the frame, or −1.
    virtual short GetKeyPointNumber(double frame) const;
    virtual void MovePoint(short number, const C3DPoint& position, double& frame) = 0;
    virtual void ChangeDuration(short duration, bool stretch, bool fromStart);
    virtual short MakeKeyPoint(const C3DPoint& position, double frame, short& number, bool lockedInTime, bool test,
                               double tolerance);
    virtual void MakeCopyFromPoints(const std::vector<C3DPoint>& positions, int firstFrame, int count,
                                    CFunctionBox* velocity);
    virtual void LoadPointList(CPersistentStore& store);
    virtual std::unique_ptr<C3DFunctionPoint> MakeNewPointObject() = 0;

    C3DFunctionPointList& GetPointList() { return m_points; }
    const C3DFunctionPointList& GetPointList() const { return m_points; }
    // The point at a list index, or null.
    C3DFunctionPoint* GetFunctionPoint(short index);
    int GetDuration() const;
    bool IsDepthLocked() const { return m_depthLocked; }
    const C3DPoint& getDefaultValue() const { return m_default; }
    void setDefaultValue(const C3DPoint& value) { m_default = value; }
    // The sampled form as it is now; callers sample first.
    const CDiscretized3DCurve& GetDiscretizedCurve() const { return m_curve; }
    bool IsDirty() const { return m_dirty; }
    void MakeDirty() { m_dirty = true; }
    void ClearDiscretization();
    void clearAllPoints();
    void Resequence();
    int GetPreviousPoint(double frame) const;
    int GetNextPoint(double frame) const;
    // The key frame whose segment holds the frame, or null.
    C3DFunctionPoint* GetSegmentKeyPoint(int frame);
    bool ClearKeyPoint(double frame);
    void RemovePoint(short number);
    void OffsetFunction(C3DPoint& offset);
    void DuplicatePoint(int fromFrame, int toFrame, bool makeSourceKey);
    // The position at a whole frame and the two samples around it.
    void GetBracketedFramePoint(int frame, C3DPoint& at, C3DPoint& before, C3DPoint& after);

    // Frame-range edits of the point list.
    void shiftAllKeyFrames(int delta);
    void OffsetPoints(int from, int delta);
    int ClearPoints(int from, int count);
    void ExtendDuration(short duration, bool fromStart);
    void StretchDuration(double factor, int origin);
    // As for scalar functions: the point frames that stretch would move,
    // or false, appending nothing, when keys would merge.
    bool AppendStretchTimes(double factor, int origin, std::vector<double>& times) const;
    // False, changing nothing, when the count does not fit the points.
    bool RestoreKeyTimes(const double* times, std::size_t count);
    void InsertFunctionRange(C3DFunction* source, int sourceFrom, int count, int destinationFrom, bool addEnds,
                             bool insert, float dx, float dy, float dz);
    // Locks the end points of a motion path in time and warns when it had to.
    bool fixMotionPathLooseKeys(int& lastKeyFrame, int unused);
    void FixFunctionEnds(int length);

protected:
    C3DFunction(bool depthLocked, const C3DPoint& defaultValue);

    // A point of another kind turned into one of this path's kind; a point
    // of this kind is returned as it is.
    std::unique_ptr<C3DFunctionPoint> AdoptPoint(std::unique_ptr<C3DFunctionPoint> point);
    // Removes the point at a list index, renumbering the later ones.
    void RemoveAt(std::size_t index);
    // The point with that number by a binary search, or null.
    C3DFunctionPoint* FindByNumber(short number);
    std::size_t LowerBoundIndex(double frame) const;
    // The number a point inserted before list index `at` gets, the later
    // points' numbers raised; the point is then inserted there.
    short InsertNumbered(std::size_t at, std::unique_ptr<C3DFunctionPoint> point);
    // True when the path passes within the tolerance of the position at the frame.
    bool PassesWithin(double frame, const C3DPoint& position, double tolerance);
    void SetDirty(bool dirty) { m_dirty = dirty; }
    void CopyCommonFields(const C3DFunction& source);

    C3DFunctionPointList m_points;
    CDiscretized3DCurve m_curve;

private:
    short m_resolution = kDefaultResolution;
    bool m_dirty = true;
    bool m_depthLocked = false;
    C3DPoint m_default;
};

// A frame narrowed to 16 bits, saturating instead of wrapping.
short SaturateFrame(double frame);
