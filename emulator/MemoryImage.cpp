/*
 * Composes the contents of both banks in byte vectors and copies them into an instrument as a
 * separate last step. BuildCommissioned starts from the zeroed banks of BuildBlank, so whatever it
 * does not write reads as zero. Numbers go in through PutBytes, and the calibration figures are
 * computed from the same model that supplies the cable delays and the echo.
 */
#include "emulator/MemoryImage.h"

#include "emulator/CouponModel.h"
#include "emulator/EmulatedInstrument.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Low byte first: 0x1234 in two bytes is stored as 34 12. Higher bytes are dropped, and nAddr +
// nBytes must stay within the bank.
void PutBytes(std::vector<std::uint8_t>& bank, int nAddr, std::uint64_t value, int nBytes)
{
    for (int i = 0; i < nBytes; ++i)
        bank[nAddr + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void PutDouble(std::vector<std::uint8_t>& bank, int nAddr, double d)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    PutBytes(bank, nAddr, bits, 8);
}

// A stored nail value: the figure in its fixed-point unit, rounded to the nearest step.
std::uint16_t Fixed(double value, double dUnitsPerOne)
{
    // Clamped before the cast, since a double outside the range of the target type has no defined
    // conversion. At 100 units per ohm, 50 ohms is stored as 5000 and the ceiling is 655.35 ohms.
    const double v = std::round(value * dUnitsPerOne);
    return static_cast<std::uint16_t>(v < 0.0 ? 0.0 : (v > 65535.0 ? 65535.0 : v));
}
} // namespace

void CMemoryImage::BuildBlank(std::vector<std::uint8_t>& main, std::vector<std::uint8_t>& relay)
{
    main.assign(kBankSize, 0);
    relay.assign(kBankSize, 0);
}

void CMemoryImage::BuildCommissioned(const CCouponModel& model, std::int64_t tNow, std::vector<std::uint8_t>& main,
                                     std::vector<std::uint8_t>& relay) const
{
    BuildBlank(main, relay);
    PutBytes(main, kSerialAddr, static_cast<std::uint32_t>(m_nSerialNumber), 4);
    for (int ch = 0; ch < 4; ++ch)
        PutDouble(main, kCableDelayAddr + 8 * ch, model.GetCableDelay(ch + 1));
    // A time of 0 means not set and selects the date counted back from tNow.
    PutBytes(main, kCableCalTimeAddr, static_cast<std::uint64_t>(m_tCableCal ? m_tCableCal : tNow - 10 * 86400), 8);
    PutDouble(main, kHFGainAddr, model.GetHFEchoGain());
    PutDouble(main, kHFTimeAddr, model.GetHFEchoTime());
    PutBytes(main, kCalValidAddr, 1, 2);
    PutBytes(main, kDeferredCalAddr, static_cast<std::uint64_t>(m_tCalStart ? m_tCalStart : tNow - 30 * 86400), 8);
    // Two bytes here but four in the relay bank, so both agree only for serials up to 65535.
    PutBytes(main, kCalRelaySerialAddr, static_cast<std::uint16_t>(m_nRelaySerial), 2);

    // Each nail as the calibration makes it: the steady level of the reference line, the
    // reference impedance and the source level behind 50 ohms (100 for a pair).
    for (int k = 0; k < 6; ++k)
    {
        const std::uint8_t mask = kEntryMasks[k];
        const bool bPair = (mask == 3 || mask == 12);
        for (int j = 0; j < 7; ++j)
        {
            const double dZ = bPair ? kReferenceOhms[j] / 2.0 : kReferenceOhms[j];
            const double dVDUT = model.SteadyLevel(mask, dZ);
            // Undoes the divider of source resistance and line: at 50 ohms the source is twice the
            // level for a single channel and, with 100 ohms, three times for a pair.
            const double dVsrc = ((bPair ? 100.0 : 50.0) + dZ) * dVDUT / dZ;
            // Seven nails of 6 bytes make 42 per entry. Entry 4, nail 2 lies at 1050 + 168 + 12 =
            // 1230.
            const int addr = kNailAddr + 42 * k + 6 * j;
            PutBytes(main, addr, Fixed(dZ, 100.0), 2);
            PutBytes(main, addr + 2, Fixed(dVsrc, 10.0), 2);
            PutBytes(main, addr + 4, Fixed(dVDUT, 10.0), 2);
        }
    }

    for (int ch = 0; ch < 4; ++ch)
        PutBytes(relay, kRelayCountAddr + 4 * ch, static_cast<std::uint32_t>(m_nRelayCounts[ch]), 4);
    PutBytes(relay, kRelaySerialAddr, static_cast<std::uint32_t>(m_nRelaySerial), 4);
    PutBytes(relay, kRelayOwnerAddr, static_cast<std::uint32_t>(m_nSerialNumber), 4);
}

void CMemoryImage::WriteBanks(CEmulatedInstrument& instrument, const std::vector<std::uint8_t>& main,
                              const std::vector<std::uint8_t>& relay)
{
    for (bool bPermanent : {false, true})
    {
        auto& mainBank = instrument.Bank(CEmulatedInstrument::kMainBank, bPermanent);
        auto& relayBank = instrument.Bank(CEmulatedInstrument::kRelayBank, bPermanent);
        // Copies no more than the smaller of the two sizes; bank bytes beyond the image keep their
        // content.
        std::copy_n(main.begin(), std::min(main.size(), mainBank.size()), mainBank.begin());
        std::copy_n(relay.begin(), std::min(relay.size(), relayBank.size()), relayBank.begin());
    }
}
