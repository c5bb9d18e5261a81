#pragma once
// What the emulated instrument's sampler sees: per channel a 50-ohm cable of its own
// round-trip delay and the line behind it (probe, coupon segments, end), driven by a step
// source of a given level and source impedance, with a finite rise time, optional seeded
// noise and an optional high-frequency echo of the instrument's own pulse path.
//
// Levels follow the calibration's scale: a raw sample is level x reference level / 1000. An
// ideal single-channel source (level 2000 behind 50 ohms) puts a matched line at level 1000,
// an ideal pair source (3000 behind 100 ohms) a pair that reads 100 ohms at level 1500, so
// an empty calibration reads every line exactly. The realistic source is a little off in
// level and source impedance and needs calibration; its figures keep every nail of the
// calibration procedure inside its accepted ranges.
//
// A single channel of a coupled pair sees the average reflection of both modes; the pair
// driven together sees its even mode, half the even-mode impedance in the pair's scale.
#include "emulator/LineModel.h"
#include "emulator/SampleSource.h"

#include <array>
#include <cstdint>
#include <random>
#include <vector>

class CCouponModel : public ISampleSource
{
public:
    static constexpr int kChannels = 8;
    static constexpr int kPairs = 4;
    static constexpr double kDefaultCableDelay = 9.0e-9;
    static constexpr int kDefaultRefLevel = 21000;
    static constexpr int kEdgeThreshold = 40000; // the raw level the instrument's edge search looks for

    // A Thevenin source: open-circuit level and source impedance (ohms, in the scale of the
    // calibration: 50 for an ideal channel, 100 for an ideal pair).
    struct Source
    {
        double dLevel = 2000.0;
        double dImpedance = 50.0;
    };

    CCouponModel();

    // Cables of slightly different delays per channel (so cable learning shows), nothing
    // attached (open cable ends), ideal sources, 35 ps rise time, no noise, no echo.
    void Reset();
    void UseIdealSources();
    void UseRealisticSources();

    // Channels are numbered 1 to 8, pairs by their lower channel (1, 3, 5, 7).
    void SetCableDelay(int nChannel, double dRoundTrip);
    double GetCableDelay(int nChannel) const;
    void SetLine(int nChannel, const CLineModel& line);
    const CLineModel& GetLine(int nChannel) const;
    // The same line on both channels of a pair (odd and even modes as its segments give).
    void SetPairLine(int nFirstChannel, const CLineModel& line);
    void SetSingleSource(int nChannel, const Source& source);
    const Source& GetSingleSource(int nChannel) const;
    void SetPairSource(int nFirstChannel, const Source& source);
    const Source& GetPairSource(int nFirstChannel) const;

    void SetRiseTime(double dRise10To90);
    void SetNoise(double dSigmaLevels, std::uint32_t nSeed);
    // An echo of every change of the sampled level, scaled by dGain, dDelay seconds later:
    // what the driver's high-frequency precompensation with the same gain and time removes.
    void SetHFEcho(double dGain, double dDelay);
    double GetHFEchoGain() const { return m_dEchoGain; }
    double GetHFEchoTime() const { return m_dEchoDelay; }
    void SetRefLevel(int nRefLevel) { m_nRefLevel = nRefLevel; }
    int GetRefLevel() const { return m_nRefLevel; }

    // The noise-free level seen with the given relay channels closed at time t (seconds after
    // the step left the instrument). One channel: that channel; a differential pair: the
    // pair; no channel: the open relay; any other set: its lowest channel.
    double LevelAt(std::uint8_t relayChannels, double t) const;
    // Level of a matched line of impedance dZ on a channel or a pair, in the steady state.
    double SteadyLevel(std::uint8_t relayChannels, double dZ) const;

    // One acquisition: nPoints raw samples from nStartPs on, spaced dStep seconds apart,
    // rounded and clamped to 16 bits; the trailer's reference level.
    void Sample(std::uint8_t relayChannels, int nPoints, int nStartPs, double dStep,
                std::vector<std::uint16_t>& samples, std::uint16_t& wordA, std::uint16_t& refLevel);
    // The first time from nFromPs to nToPs in steps of nStepPs at which the noise-free raw
    // sample reaches nThreshold, in picoseconds; 0 when there is none.
    int FindEdge(std::uint8_t relayChannels, int nFromPs, int nToPs, int nStepPs, int nThreshold) const;

    // The emulated instrument's acquisition and edge search (threshold kEdgeThreshold).
    void Acquire(const CRequest& request, std::vector<WORD>& samples, WORD& wWordA, WORD& wRefLevel) override;
    WORD SearchEdge(int nFromPs, int nToPs, int nStepPs, BYTE byRelays) override;

private:
    struct Path
    {
        bool bPair = false;
        bool bOpenRelay = false;
        int nIndex = 0; // channel index 0..7
    };
    Path Route(std::uint8_t relayChannels) const;
    void Prepare() const;
    double Wave(const Path& path, double t, bool bIncidentOnly) const;
    double Divider(const Path& path, double w) const;
    double Step(double t) const;

    std::array<double, kChannels> m_dCableDelay{};
    std::array<CLineModel, kChannels> m_Lines;
    std::array<Source, kChannels> m_SingleSources;
    std::array<Source, kPairs> m_PairSources;
    double m_dRise = 35e-12;
    double m_dNoiseSigma = 0.0;
    std::mt19937 m_Random;
    double m_dEchoGain = 0.0;
    double m_dEchoDelay = 0.0;
    int m_nRefLevel = kDefaultRefLevel;

    // Returning waves per channel and mode, rebuilt when a line changes.
    mutable bool m_bPrepared = false;
    mutable std::array<std::array<std::vector<CLineModel::Arrival>, 2>, kChannels> m_Arrivals;
};
