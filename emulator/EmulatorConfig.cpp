/*
 * Turns a settings text into a coupon model with identity figures, and builds an emulated
 * instrument from them. Parse works on a copy of the object and assigns it back after the last
 * line has passed, so a failed text changes nothing; LoadFile checks the path and the size and
 * then hands the content to Parse. CreateInstrument feeds one model to both the sample source and
 * the memory image, which keeps the stored calibration in step with what is acquired.
 * InstallFromEnvironment runs the whole chain and holds the result in a static pointer.
 */
#include "emulator/EmulatorConfig.h"

#include "emulator/EmulatedInstrument.h"
#include "emulator/MemoryImage.h"
#include "platform/AtomicFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <vector>

namespace
{
std::vector<std::string> Words(const std::string& line)
{
    // Without a "#" find gives npos and substr takes the whole line. The cut also applies inside a
    // word: "50#x" leaves "50". A carriage return counts as a blank, so lines ending in CR LF read
    // the same.
    std::vector<std::string> words;
    std::string cut = line.substr(0, line.find('#'));
    std::istringstream in(cut);
    in.imbue(std::locale::classic());
    std::string w;
    while (in >> w)
        words.push_back(w);
    return words;
}

// A finite number with nothing after it but, for times, a unit.
bool Number(const std::string& text, double& value, bool bTime)
{
    // from_chars ignores the locale and takes neither leading blanks nor a plus sign. It does
    // accept "inf" and "nan", hence the isfinite test. "9.2ns" stops at the "n": the value is 9.2
    // and the unit "ns", giving 9.2e-9.
    const char* first = text.data();
    const char* last = text.data() + text.size();
    auto [p, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || !std::isfinite(value))
        return false;
    const std::string unit(p, last);
    if (unit.empty())
        return true;
    if (!bTime)
        return false;
    static const struct
    {
        const char* name;
        double scale;
    } units[] = {{"s", 1.0}, {"ms", 1e-3}, {"us", 1e-6}, {"ns", 1e-9}, {"ps", 1e-12}};
    // The whole rest must equal a unit name, so "5nss" and "5m" fail.
    for (const auto& u : units)
    {
        if (unit == u.name)
        {
            value *= u.scale;
            return true;
        }
    }
    return false;
}

// The range is checked before the cast, so the conversion cannot overflow. On failure nChannel
// keeps its value.
bool Channel(const std::string& text, int& nChannel)
{
    double v = 0.0;
    if (!Number(text, v, false) || v != std::floor(v) || v < 1.0 || v > CCouponModel::kChannels)
        return false;
    nChannel = static_cast<int>(v);
    return true;
}

// The figure passes through a double, so "1e3" is accepted as 1000. The limits must lie within the
// range of int for the cast to hold.
bool Whole(const std::string& text, int& n, double dMin, double dMax)
{
    double v = 0.0;
    if (!Number(text, v, false) || v != std::floor(v) || v < dMin || v > dMax)
        return false;
    n = static_cast<int>(v);
    return true;
}
} // namespace

bool CEmulatorConfig::Parse(const std::string& text, std::string& error)
{
    if (text.size() > kMaxFileSize)
    {
        error = "emulator configuration larger than 64 KiB";
        return false;
    }
    // Settings the text does not mention keep the values this object already has, because the copy
    // starts from them rather than from defaults.
    CEmulatorConfig next = *this;
    std::istringstream in(text);
    std::string line;
    int nLine = 0;
    // Captures nLine by reference, so the message carries the line being read at the time of the
    // call. Its result is false, which lets callers return it directly.
    auto fail = [&](const std::string& why)
    {
        error = "line " + std::to_string(nLine) + ": " + why;
        return false;
    };
    while (std::getline(in, line))
    {
        // Counted before empty and comment lines are skipped, so the number matches the one an
        // editor shows.
        ++nLine;
        const std::vector<std::string> w = Words(line);
        if (w.empty())
            continue;
        const std::string& key = w[0];
        const std::size_t n = w.size();
        int ch = 0;
        double a = 0.0, b = 0.0, c = 0.0;
        CCouponModel& m = next.m_Model;
        // Word count and value checks are part of each condition. A known key with a bad figure
        // therefore falls through to the last branch and gives the same message as an unknown key.
        // The conversions also fill ch, a, b and c before the body of a branch uses them.
        if (key == "image" && n == 2 && (w[1] == "commissioned" || w[1] == "blank"))
            next.m_nImage = (w[1] == "blank") ? imageBlank : imageCommissioned;
        else if (key == "hardware" && n == 2 && (w[1] == "VIDOZ9i" || w[1] == "Vu2"))
            next.m_bVu2 = (w[1] == "Vu2");
        else if (key == "serial" && n == 2 && Whole(w[1], ch, 1, 2147483647.0))
            next.m_nSerialNumber = ch;
        else if (key == "relayserial" && n == 2 && Whole(w[1], ch, 1, 65535))
            next.m_nRelaySerial = ch;
        else if (key == "source" && n == 2 && (w[1] == "ideal" || w[1] == "realistic"))
            w[1] == "ideal" ? m.UseIdealSources() : m.UseRealisticSources();
        else if (key == "reflevel" && n == 2 && Whole(w[1], ch, 1, 65535))
            m.SetRefLevel(ch);
        else if (key == "risetime" && n == 2 && Number(w[1], a, true) && a > 0.0)
            m.SetRiseTime(a);
        else if (key == "noise" && n == 3 && Number(w[1], a, false) && a >= 0.0 && Number(w[2], b, false) &&
                 b == std::floor(b) && b >= 0.0 && b <= 4294967295.0)
            m.SetNoise(a, static_cast<std::uint32_t>(b));
        else if (key == "hfecho" && n == 3 && Number(w[1], a, false) && Number(w[2], b, true) && b >= 0.0)
            m.SetHFEcho(a, b);
        else if (key == "cable" && n == 3 && Channel(w[1], ch) && Number(w[2], a, true) && a >= 0.0)
            m.SetCableDelay(ch, a);
        else if ((key == "probe" || key == "segment") && n == 4 && Channel(w[1], ch) && Number(w[2], a, false) &&
                 a > 0.0 && Number(w[3], b, true) && b >= 0.0)
        {
            // The line is changed as a copy and put back with SetLine. The limit is tested before
            // appending, so the 64th segment is accepted and the 65th fails.
            CLineModel line = m.GetLine(ch);
            if (key == "segment" && line.m_Segments.size() >= kMaxSegments)
                return fail("more than 64 segments on channel " + std::to_string(ch));
            key == "probe" ? line.SetProbe(a, b) : line.AddSegment(a, b);
            m.SetLine(ch, line);
        }
        else if (key == "pairsegment" && n == 5 && Channel(w[1], ch) && Number(w[2], a, false) && a > 0.0 &&
                 Number(w[3], b, false) && b > 0.0 && Number(w[4], c, true) && c >= 0.0)
        {
            // First channel of the pair that ch belongs to: 3 and 4 both give 3, 7 and 8 both give
            // 7. Either channel of a pair may be named, and both lines receive the segment.
            const int first = ((ch - 1) / 2) * 2 + 1;
            if (m.GetLine(first).m_Segments.size() >= kMaxSegments ||
                m.GetLine(first + 1).m_Segments.size() >= kMaxSegments)
                return fail("more than 64 segments on channel " + std::to_string(ch));
            for (int k = first; k <= first + 1; ++k)
            {
                CLineModel line = m.GetLine(k);
                line.AddPairSegment(a, b, c);
                m.SetLine(k, line);
            }
        }
        else if (key == "end" && n == 3 && Channel(w[1], ch))
        {
            // The end is a property of the line and not a piece of it, so segments given after
            // this setting still lie in front of the end. A load of 0 ohms, a short, is allowed.
            CLineModel line = m.GetLine(ch);
            if (w[2] == "open")
                line.SetEnd(CLineModel::endOpen);
            else if (w[2] == "matched")
                line.SetEnd(CLineModel::endMatched);
            else if (Number(w[2], a, false) && a >= 0.0)
                line.SetEnd(CLineModel::endLoad, a);
            else
                return fail("end takes open, matched or a load in ohms");
            m.SetLine(ch, line);
        }
        else
            return fail("cannot read \"" + key + "\" setting");
    }
    *this = std::move(next);
    return true;
}

bool CEmulatorConfig::LoadFile(const std::string& path, std::string& error)
{
    // Only a plain file of a configuration's size is read at all.
    std::error_code ec;
    // With an error code passed in, a missing path gives false instead of an exception.
    if (!std::filesystem::is_regular_file(path, ec))
    {
        error = "cannot read " + path;
        return false;
    }
    // On an error the size is meaningless, so ec is tested first and also picks the message.
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxFileSize)
    {
        error = ec ? "cannot read " + path : "emulator configuration larger than 64 KiB";
        return false;
    }
    std::string text;
    if (zant::platform::ReadWholeFile(path, text) != 0)
    {
        error = "cannot read " + path;
        return false;
    }
    return Parse(text, error);
}

// Each call makes a new instrument with its own copy of the model. The serial numbers enter only a
// commissioned image; with a blank one they have no effect.
std::shared_ptr<CEmulatedInstrument> CEmulatorConfig::CreateInstrument(std::int64_t tNow) const
{
    auto instrument = std::make_shared<CEmulatedInstrument>();
    instrument->m_Status.m_wHardwareRevision = static_cast<WORD>(GetHardwareRevision());
    instrument->m_Status.m_dwSecondsCounter = 7200; // warmed up
    // A sweep of 4096 points at 5 ps reaches 20.48 ns, beyond the 16 ns a channel is taken to
    // need before its cable is learnt: the edge searches of cable learning, the test editor
    // and the setup wizard reach the probe and the coupon behind every emulated cable.
    instrument->m_Status.m_wMaxDataPoints = 4096;
    instrument->SetSource(std::make_shared<CCouponModel>(m_Model));
    std::vector<std::uint8_t> main, relay;
    if (m_nImage == imageBlank)
        CMemoryImage::BuildBlank(main, relay);
    else
    {
        CMemoryImage image;
        image.m_nSerialNumber = m_nSerialNumber;
        image.m_nRelaySerial = m_nRelaySerial;
        image.BuildCommissioned(m_Model, tNow, main, relay);
    }
    CMemoryImage::WriteBanks(*instrument, main, relay);
    return instrument;
}

// Coupon already includes the probe, so the line needs no SetProbe here.
CEmulatorConfig CEmulatorConfig::FiftyOhmCoupons()
{
    CEmulatorConfig config;
    config.m_Model.UseRealisticSources();
    const CLineModel line = CLineModel::Coupon(50.0, 4e-9, CLineModel::endOpen);
    for (int ch = 1; ch <= CCouponModel::kChannels; ++ch)
        config.m_Model.SetLine(ch, line);
    return config;
}

bool CEmulatorConfig::InstallFromEnvironment(std::string& error)
{
    // Outlives the call, so the instrument stays alive after return. It is replaced only once a
    // new configuration has been read, so a failed call leaves the earlier instrument in place.
    static std::shared_ptr<CEmulatedInstrument> s_instrument;
    CEmulatorConfig config;
    const char* path = std::getenv("ZANT_EMULATOR_CONFIG");
    // An empty variable counts as unset. A named file starts from a default configuration, not
    // from FiftyOhmCoupons, so channels it leaves out do not get that coupon.
    if (path != nullptr && *path != '\0')
    {
        if (!config.LoadFile(path, error))
            return false;
    }
    else
        config = FiftyOhmCoupons();
    s_instrument = config.CreateInstrument(static_cast<std::int64_t>(std::time(nullptr)));
    CEmulatedInstrument::InstallAsBackend(s_instrument);
    return true;
}
