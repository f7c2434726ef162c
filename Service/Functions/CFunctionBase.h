#pragma once

#include "Service/Functions/C2DPoint.h"
#include "Service/Functions/CFunctionPoint.h"
#include "Service/Persistence/CPersistentObjBase.h"

#include <memory>
#include <optional>
#include <vector>

class CDiscretizedCurve;

// The keys of a function, ordered by frame, no two on one frame; key i has
// point number i (and, with handles, left id 2i and right id 2i + 1) after
// every renumbering.
using CFunctionPointList = std::vector<std::unique_ptr<CFunctionPoint>>;

// A keyframed function of one value: frame (double) to value (double).
// Flat outside its keys; the default value is the value of a function
// without keys. The kinds supply interpolation, sampling and key creation;
// the range edits below work on keys of any kind.
class CFunctionBase : public CPersistentObjBase
{
public:
    // How a spline key's handles follow each other when one is moved.
    enum enPointMode : short {
        ePointModeG0 = 0, // independent
        ePointModeG1 = 1, // on one line, each its own length
        ePointModeC1 = 2, // on one line, equal lengths
    };

    // The default value is stored from this file version on.
    static constexpr int kVersionDefaultValue = 54;

    CFunctionBase(const CFunctionBase&) = delete;
    CFunctionBase& operator=(const CFunctionBase&) = delete;

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    ~CFunctionBase() override;

    virtual int GetSize() const;
    // 0 without keys, else the last key's frame truncated, plus 1.
    virtual int GetDuration() const;
    virtual void ChangeDuration(short duration, bool scale, bool stretch, bool atStart);
    virtual bool AllowReshape() = 0;
    virtual void Reshape(short shape) = 0;
    virtual void ReshapeOneSegment(short number, short shape) = 0;
    virtual void ReshapeConstant(double value) = 0;
    virtual void ReshapeConstantOneSegment(short number, double value) = 0;
    virtual CUIControlPoint* GetControlPoint(short id) = 0;
    virtual CFunctionPoint* GetKeyPoint(short number);
    virtual C2DPoint MoveControlPoint(short id, enPointMode mode, double frame, double value) = 0;
    virtual short GetControlPointID(double frame, double value) = 0;
    virtual void AddPoint(bool useLinear, bool constant, double frame, double value, bool keepShape) = 0;
    virtual void RemovePoint(short number) = 0;
    virtual CFunctionPoint* GetFunctionPoint(short number);
    virtual std::unique_ptr<CFunctionBase> Duplicate(bool withKeys) = 0;
    virtual void MakeCopy(CFunctionBase* from, bool withKeys) = 0;
    virtual double ValueAt(double frame) const;
    // The first frame at or after fromFrame where the function reaches
    // value, looked up on the sampled curve (sampled here when empty); −1
    // when it never does.
    virtual double FrameFromValue(CDiscretizedCurve& curve, double value, double fromFrame);
    virtual void DiscretizeCurve(CDiscretizedCurve& curve, double steps) const = 0;
    virtual void AddNewCurvePoint(CDiscretizedCurve& curve, double frame, double value, bool constant) const = 0;
    // The value between keys i0 and i1 = i0 + 1.
    virtual double CurveValue(int i0, int i1, double frame) const = 0;
    virtual void MovePoint(short number, double& value, double& frameOut) = 0;
    virtual void SetConstantKeyFrame(short number, bool constant) = 0;
    virtual CFunctionPoint* GetSegmentKeyPoint(double frame);
    virtual short GetKeyPointNumber(double frame) const;
    virtual bool IsKeyPoint(double frame) const;
    virtual CFunctionPointList& GetPointList();
    virtual void LoadPointList(CPersistentStore& store);
    virtual std::unique_ptr<CFunctionPoint> MakeNewPointObject() = 0;
    virtual void OffsetFunction(double delta);
    virtual short DuplicatePoint(int fromFrame, int toFrame, bool keyAtSource);
    virtual short MakeKeyPoint(int frame, double value, bool onlyIfDifferent, double tolerance, bool keepShape);
    virtual void MakeCopyFromValues(std::vector<double>& values, int firstFrame, int count, bool flat);
    virtual C2DPoint GetTangentAtFrame(int i0, int i1, double frame) const;

    const CFunctionPointList& GetPointList() const { return m_points; }
    // Removes the key at exactly that frame; false when there is none.
    bool ClearKeyPoint(double frame);
    void clearAllPoints();
    void SetNeverCreateConstantKeyFrame(bool never) { m_neverCreateConstant = never; }
    bool CanCreateConstantKeyFrame() const { return !m_neverCreateConstant; }
    float getDefaultValue() const { return m_defaultValue; }
    void setDefaultValue(float value) { m_defaultValue = value; }
    // Point numbers and handle ids follow the list order again.
    void Resequence();

    // Range and duration edits of keys of any kind; handles move along
    // where the keys have them.
    void shiftAllKeyFrames(int delta);
    void StretchDuration(short duration);
    void StretchDuration(double factor, int origin);
    // That stretch moves keys and handles in time only, unless keys land on
    // one frame and merge. Appends the times it would move (each key's
    // frame, then its left and right handle frames where it has them), so
    // that a stretch that merges nothing can be put back in place; false,
    // appending nothing, when keys would merge.
    bool AppendStretchTimes(double factor, int origin, std::vector<double>& times) const;
    // Puts such times back; false, changing nothing, when the count does not
    // fit the keys.
    bool RestoreKeyTimes(const double* times, std::size_t count);
    bool ExtendDuration(short duration, bool atStart);
    bool ExtendDurationAndScale(short duration, bool atStart);
    void OffsetPoints(int from, int delta);
    int ClearPoints(int from, int count);
    void InsertFunctionRange(CFunctionBase* source, int sourceStart, int count, int destinationStart, bool addEndKeys,
                             bool insert, float valueOffset, float valueScale);
    void FixFunctionEnds(int duration, bool velocity);
    void mapImage(double low, double high);
    void FixVelocityScale();

    // The preference that decides whether keys made for the user are linear.
    static bool UseLinearSplinePreference();

protected:
    explicit CFunctionBase(float defaultValue);

    // The preference that decides whether keys made for the user are constant.
    bool ConstantKeyPreference() const;
    // A key of another kind turned into one of this function's kind (its
    // handles on the key); a key of this kind is returned as it is.
    std::unique_ptr<CFunctionPoint> AdoptPoint(std::unique_ptr<CFunctionPoint> point);
    // Index of the first key whose frame is not below the frame.
    std::size_t LowerBoundIndex(double frame) const;

    CFunctionPointList m_points;

private:
    // The first steps of both extends: an answer when they already decide,
    // else nothing, with the change of length and the pivot frame.
    std::optional<bool> PrepareExtend(short duration, bool atStart, int& delta, int& pivot);

    bool m_neverCreateConstant = false;
    float m_defaultValue = 0.0f;
};

// Moves a's right handle and b's left handle in frame, never in value, into
// [a.frame, b.frame]; a key without that handle is skipped.
void FixAdjacentControlPoint(CFunctionPoint* a, CFunctionPoint* b);
