// Feeds arbitrary bytes as an emulated instrument's configuration file, then measures with
// the coupon it describes, so every line, segment and end the parser accepts is also one the
// line model and the sampler can take.
#include "emulator/EmulatorConfig.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CEmulatorConfig config;
    std::string error;
    if (!config.Parse(std::string(reinterpret_cast<const char*>(data), size), error))
        return 0;
    std::vector<WORD> samples;
    WORD wordA = 0, ref = 0;
    for (BYTE relays : {BYTE(1), BYTE(3), BYTE(0)})
        config.m_Model.Sample(relays, 64, 9000, 40e-12, samples, wordA, ref);
    return 0;
}
