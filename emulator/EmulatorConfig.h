#pragma once
// The small text file that sets up the emulated instrument for the run command: the memory
// image, the hardware model, the sources and the coupon behind each channel. One setting a
// line, words separated by blanks, "#" starts a comment; times take an optional unit
// (s, ms, us, ns, ps; seconds without one):
//
//     image commissioned            # or blank
//     hardware VIDOZ9i              # or Vu2
//     serial 20417                  # instrument serial (commissioned image)
//     relayserial 3309
//     source realistic              # or ideal
//     reflevel 21000                # reference level of every acquisition
//     risetime 35ps
//     noise 0.5 7                   # sigma in levels, seed
//     hfecho 0.07 680ps             # gain, delay
//     cable 1 9.2ns                 # channel, round-trip delay of its cable
//     probe 1 50 210ps              # channel, ohms, round-trip delay
//     segment 1 50 2ns              # channel, ohms, delay (appended in order)
//     pairsegment 1 50 60 2ns       # pair of channel 1: odd and even ohms, delay
//     end 1 open                    # open, matched or a load in ohms
//
// A file is read whole or not at all: an unknown word, a missing or malformed figure, a
// channel outside 1 to 8 or more than 64 segments on a channel fails with the line's number.
#include "emulator/CouponModel.h"

#include <cstdint>
#include <memory>
#include <string>

class CEmulatedInstrument;

class CEmulatorConfig
{
public:
    enum Image
    {
        imageCommissioned = 0,
        imageBlank = 1,
    };
    static constexpr std::size_t kMaxFileSize = 65536;
    static constexpr std::size_t kMaxSegments = 64; // per channel

    // Parses the text; on failure keeps its previous settings and gives the reason.
    bool Parse(const std::string& text, std::string& error);
    bool LoadFile(const std::string& path, std::string& error);

    // Hardware revision the status block reports for the chosen model (6 or 9).
    int GetHardwareRevision() const { return m_bVu2 ? 9 : 6; }

    // An emulated instrument as configured: status block of the model with a sweep of
    // 20.48 ns (4096 points at 5 ps), warmed up, both memory banks from the image (tNow
    // dates a commissioned one), the coupon model behind its acquisition.
    std::shared_ptr<CEmulatedInstrument> CreateInstrument(std::int64_t tNow) const;

    // The commissioned instrument with realistic sources and, behind a 210 ps probe on every
    // channel, a 50-ohm coupon of 4 ns with an open end.
    static CEmulatorConfig FiftyOhmCoupons();

    // For the run command: when ZANT_EMULATOR_CONFIG names a file, reads it, builds the
    // instrument and makes it the backend that the program's port factory hands out (kept
    // for the life of the program); without the variable the commissioned default with a
    // 50-ohm coupon on every channel. False with the reason when the file cannot be read.
    static bool InstallFromEnvironment(std::string& error);

    Image m_nImage = imageCommissioned;
    bool m_bVu2 = false;
    int m_nSerialNumber = 20417;
    int m_nRelaySerial = 3309;
    CCouponModel m_Model;
};
