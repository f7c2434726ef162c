#pragma once

#include "Service/Geometry/GR_Point2d.h"

#include <vector>

class GR_BezierPath2d;

// Fits a dense input path (recorded pen points, a traced outline, a centre
// line) with cubic Bezier segments that stay within a distance tolerance:
// resample, parametrise, find corners, then fit each stretch between corners
// by least squares with Newton reparametrisation and splitting.
//
// The fitter keeps working vectors between calls and is not re-entrant: one
// fitter per thread, but for FitStretch on different stretches.
class GR_BezierPath2dFitter
{
public:
    enum Method { eRecursive = 0, eIncremental = 1 };
    enum Parametrization { eUniform = 0, eChordLength = 1, eCentripetal = 2 };
    // Only the value 1 switches a setting on.
    enum CornerDetection { eNoCornerDetection = 0, eCornerDetection = 1 };
    enum LinearInterpolation { eNoLinearInterpolation = 0, eLinearInterpolation = 1 };
    enum TangentOptimization { eNoTangentOptimization = 0, eTangentOptimization = 1 };

    // One fitted cubic: P(first), P(first) + leftLength * leftTangent,
    // P(last) + rightLength * rightTangent, P(last). rightLength is zero or
    // negative since both tangents point along the path.
    struct CubicBezierInfo
    {
        int first = 0;
        int last = 0;
        GR_Vector2d leftTangent;
        GR_Vector2d rightTangent;
        double leftLength = 0.0;
        double rightLength = 0.0;
        double errorSum = 0.0;
        double maxError = 0.0;
        int maxIndex = 0;
        int errorCount = 0;
        double sumB1B1 = 0.0;
        double sumB1B2 = 0.0;
        double sumB2B2 = 0.0;
        double sumAxB1 = 0.0;
        double sumAyB1 = 0.0;
        double sumAxB2 = 0.0;
        double sumAyB2 = 0.0;
    };

    GR_BezierPath2dFitter(double tolerance, int degree, Method method, Parametrization parametrization,
                          CornerDetection cornerDetection, LinearInterpolation linearInterpolation,
                          TangentOptimization tangentOptimization, int maxIterations, double cornerAngle);
    ~GR_BezierPath2dFitter();

    GR_BezierPath2dFitter(GR_BezierPath2dFitter const&) = delete;
    GR_BezierPath2dFitter& operator=(GR_BezierPath2dFitter const&) = delete;

    // Replaces output with the fitted path.
    void Fit(GR_BezierPath2d const& input, GR_BezierPath2d& output, bool flag);

    // Fit in three steps, for a caller that shares a long path's stretches
    // between corners out among threads. PrepareStretches reads the input as
    // Fit does and gives the number of stretches; FitStretch appends the
    // cubics of one, and may run on several threads at once for different
    // stretches; Output replaces output with the path of the cubics of all
    // the stretches in order. Fit is the three on one thread.
    int PrepareStretches(GR_BezierPath2d const& input);
    void FitStretch(int stretch, std::vector<CubicBezierInfo>& cubics);
    void Output(std::vector<CubicBezierInfo> const& cubics, GR_BezierPath2d& output) const;

    // Prepares the points as Fit does, always detects corners, and replaces
    // output with the polyline of the prepared points.
    void FindCorners(GR_BezierPath2d const& input, GR_BezierPath2d& output, std::vector<int>& corners);

    // The fitted cubics of the last Fit, in path order.
    std::vector<CubicBezierInfo> const& GetCubics() const { return m_cubics; }

private:
    void PreparePoints(GR_BezierPath2d const& input);
    void ComputeParameters();

    void ComputeCubicSums(CubicBezierInfo& info);
    void OptimizeCubic(CubicBezierInfo& info) const;
    void ComputeError(CubicBezierInfo& info);
    void Reparametrize(CubicBezierInfo const& info);
    void FitSingleCubic(CubicBezierInfo& info);
    void RecursiveFitCubic(CubicBezierInfo const& info, std::vector<CubicBezierInfo>& cubics);
    int IncrementalFitCubic(int first, int last, std::vector<CubicBezierInfo>& cubics);
    void DetectCorners();
    // The first point at least reach past point i in parameter (else the
    // last point), and the last point more than reach before it (else the first).
    int FirstAfter(int i, double reach) const;
    int LastBefore(int i, double reach) const;
    double Curvature(int i) const;
    GR_Vector2d ComputeLeftTangent(int i);
    GR_Vector2d ComputeRightTangent(int i);
    GR_Vector2d ComputeMiddleTangent(int i);
    double ComputeQuadratic(int start, int end, int anchor, GR_Point2d bezier[3], int& degree) const;
    void OptimizeTangents(std::vector<CubicBezierInfo>& cubics, int firstCubic, int lastCubic) const;
    static bool SolveTridiagonal(std::vector<double> const& lower, std::vector<double> const& diag,
                                 std::vector<double> const& upper, std::vector<GR_Vector2d>& rhs);
    void ComputeOutputPath(std::vector<CubicBezierInfo> const& cubics, GR_BezierPath2d& output) const;
    void SetLocalParameters(int first, int last);

    double m_tolerance;
    int m_degree;
    Method m_method;
    Parametrization m_parametrization;
    CornerDetection m_cornerDetection;
    LinearInterpolation m_linearInterpolation;
    TangentOptimization m_tangentOptimization;
    int m_maxIterations;
    double m_cornerAngle;

    double m_tolSq;
    int m_minSpan;
    double m_tangentFactor;
    double m_cornerWindow;

    std::vector<GR_Point2d> m_points;
    bool m_flag = false;
    int m_n = 0;
    std::vector<int> m_corners;
    std::vector<double> m_t;
    std::vector<double> m_u;
    std::vector<GR_Vector2d> m_residuals;
    std::vector<CubicBezierInfo> m_cubics;
};
