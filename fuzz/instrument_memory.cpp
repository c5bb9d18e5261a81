// Feeds arbitrary bytes as the contents of the instrument's two memory banks (main bank
// first, then the relay bank) and brings the instrument object into use on them: serials,
// relay counts, cable delays, calibration nails, HF precompensation and the calibration
// period all come from that memory, and a measurement then runs through them.
#include "emulator/CouponModel.h"
#include "emulator/EmulatedInstrument.h"
#include "instrument/VidoZ9i.h"
#include "model/TestSetup.h"
#include "model/Waveform.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const char* tmp = std::getenv("TMPDIR");
    const std::string dir = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp");
    ::setenv("ZANT_REGISTRY_FILE", (dir + "/zant-fuzz-memory-" + std::to_string(::getpid()) + ".reg").c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto emu = std::make_shared<CEmulatedInstrument>();
    emu->SetSource(std::make_shared<CCouponModel>());
    emu->m_Status.m_wHardwareRevision = 6;
    const std::size_t nMain = std::min<std::size_t>(size, CEmulatedInstrument::kBankSize);
    std::copy_n(data, nMain, emu->Bank(CEmulatedInstrument::kMainBank).begin());
    const std::size_t nRelay = std::min<std::size_t>(size - nMain, CEmulatedInstrument::kBankSize);
    std::copy_n(data + nMain, nRelay, emu->Bank(CEmulatedInstrument::kRelayBank).begin());

    CVidoZ9i zant(emu->CreatePort());
    zant.Initialize();
    CTestSetup test(FALSE);
    test.m_nHorizontalUnits = 4;
    test.m_dWindowWidth = 2.51;
    test.m_dProbeLength = 0.21;
    CWaveform wf;
    zant.MeasureTest(test, wf);
    std::string text;
    zant.GetSerialNumberText(text, FALSE);
    text = zant.GetDeferredCalStartText() + zant.GetDeferredCalDueText() + zant.GetRelayCountText(CCH(1));
    zant.GetRelayLifePercent(CCH(2));
    zant.IsCalTableComplete();
    zant.SaveCalToNVR(FALSE);
    return 0;
}
