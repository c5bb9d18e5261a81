#pragma once
// The transmission line behind one channel of the emulated instrument, from the end of the
// channel's 50-ohm cable on: a probe, then the coupon's segments, each with an odd- and an
// even-mode impedance (equal for a single-ended line), and an open, matched or resistive
// end. All delays are round-trip times, as the instrument's time axis is.
//
// The line answers with its step response as the instrument's sampler would see it behind
// an ideal 50-ohm source: the wave w(t), 0 before the incident step, 1 on a matched line, 2
// on an open one (w = 1 + reflection coefficient). Multiple reflections between the
// impedance steps are followed by a lattice of travelling waves; the source end absorbs
// every returning wave.
#include <vector>

class CLineModel
{
public:
    // One piece of line: impedances in ohms, round-trip delay in seconds.
    struct Segment
    {
        double dZOdd = 50.0;
        double dZEven = 50.0;
        double dDelay = 0.0;
    };

    enum EndKind
    {
        endOpen = 0,    // the line ends unterminated: everything is reflected
        endMatched = 1, // terminated in the last segment's impedance: nothing is reflected
        endLoad = 2,    // terminated in m_dEndLoad ohms (per line)
    };

    enum Mode
    {
        modeOdd = 0,
        modeEven = 1,
    };

    // One returning wave: its arrival at the end of the cable (round-trip time after the
    // incident step reached the cable end) and its size relative to the incident step.
    struct Arrival
    {
        double dTime = 0.0;
        double dAmplitude = 0.0;
    };

    static constexpr double kProbeDelay = 210e-12; // a usual probe, round trip

    // A coupon behind a 50-ohm probe: one segment of dZOdd and dZEven ohms (equal for a
    // single-ended line) and its end.
    static CLineModel Coupon(double dZ, double dDelay, EndKind nEnd) { return PairCoupon(dZ, dZ, dDelay, nEnd); }
    static CLineModel PairCoupon(double dZOdd, double dZEven, double dDelay, EndKind nEnd);

    // A single-ended segment.
    void AddSegment(double dZ, double dDelay) { AddPairSegment(dZ, dZ, dDelay); }
    void AddPairSegment(double dZOdd, double dZEven, double dDelay);
    void SetProbe(double dZ, double dDelay);
    void SetEnd(EndKind nKind, double dLoad = 50.0);
    void Clear();

    // The returning waves of one mode, in time order, each one below 1e-9 of the incident
    // dropped, up to dHorizon seconds.
    std::vector<Arrival> GetArrivals(Mode nMode, double dHorizon) const;

    double m_dProbeZ = 50.0;
    double m_dProbeDelay = 0.0;
    std::vector<Segment> m_Segments;
    EndKind m_nEnd = endOpen;
    double m_dEndLoad = 50.0;
};
