#pragma once
// Contents of the emulated instrument's two memory banks (main and relay, 4096 bytes each):
// blank, as from the factory, or commissioned: serial numbers, the cable delays of the
// coupon model's cables, relay wear, a recent cable learning and calibration date, the
// high-frequency precompensation that matches the model's echo, and a complete calibration
// of 42 nails measured, as the calibration procedure would, on the model's sources.
#include <cstdint>
#include <vector>

class CCouponModel;
class CEmulatedInstrument;

class CMemoryImage
{
public:
    static constexpr int kBankSize = 4096;

    // Addresses in the main bank.
    static constexpr int kSerialAddr = 102;
    static constexpr int kCableDelayAddr = 106; // four doubles, Ch1 to Ch4
    static constexpr int kCableCalTimeAddr = 138;
    static constexpr int kHFGainAddr = 146;
    static constexpr int kHFTimeAddr = 154;
    static constexpr int kCalValidAddr = 1000;
    static constexpr int kDeferredCalAddr = 1002;
    static constexpr int kCalRelaySerialAddr = 1010;
    static constexpr int kNailAddr = 1050; // 6 entries x 7 nails x 6 bytes
    // Addresses in the relay bank.
    static constexpr int kRelayCountAddr = 12; // four int32, Ch1 to Ch4
    static constexpr int kRelaySerialAddr = 28;
    static constexpr int kRelayOwnerAddr = 40;

    // The reference lines of the calibration, ohms; a pair is calibrated at half of each.
    static constexpr double kReferenceOhms[7] = {12.0, 28.0, 50.0, 75.0, 100.0, 150.0, 180.0};
    // The channel masks of the six calibration entries, in the order of their records.
    static constexpr std::uint8_t kEntryMasks[6] = {1, 2, 4, 8, 3, 12};

    int m_nSerialNumber = 20417;
    int m_nRelaySerial = 3309;
    std::int32_t m_nRelayCounts[4] = {152000, 151200, 48800, 48950};
    std::int64_t m_tCableCal = 0; // seconds since 1970, UTC
    std::int64_t m_tCalStart = 0; // start of the calibration period

    // Puts the banks into both the working and the permanent copies of an instrument.
    static void WriteBanks(CEmulatedInstrument& instrument, const std::vector<std::uint8_t>& main,
                           const std::vector<std::uint8_t>& relay);

    // Both banks zero.
    static void BuildBlank(std::vector<std::uint8_t>& main, std::vector<std::uint8_t>& relay);
    // A commissioned instrument whose cables, sources and echo are those of the model;
    // cable learning ten days and the calibration period thirty days before tNow, unless
    // m_tCableCal or m_tCalStart are set.
    void BuildCommissioned(const CCouponModel& model, std::int64_t tNow, std::vector<std::uint8_t>& main,
                           std::vector<std::uint8_t>& relay) const;
};
