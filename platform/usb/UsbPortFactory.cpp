/*
 * Picks between the real and the emulated port on each Create call, from the environment first and
 * the stored flag second, so the variable can switch the emulator on but not off.
 */
#include "platform/usb/UsbPortFactory.h"

#include "platform/usb/LibUsbPort.h"

#include <cstdlib>
#include <cstring>

namespace
{
bool g_bUseEmulator = false;

CUsbPortFactory::Maker& EmulatorMaker()
{
    // Built on first use, so a maker can be installed even during static initialisation.
    static CUsbPortFactory::Maker maker;
    return maker;
}
} // namespace

bool CUsbPortFactory::WantsEmulator()
{
    const char* pszEnv = std::getenv("ZANT_USB");
    if (pszEnv != nullptr && std::strcmp(pszEnv, "emulator") == 0)
        return true;
    return g_bUseEmulator;
}

std::shared_ptr<IUsbPort> CUsbPortFactory::Create()
{
    if (WantsEmulator())
        return EmulatorMaker() ? EmulatorMaker()() : nullptr;
    return std::make_shared<CLibUsbPort>();
}

void CUsbPortFactory::SetUseEmulator(bool bUse)
{
    g_bUseEmulator = bUse;
}

void CUsbPortFactory::SetEmulatorMaker(Maker maker)
{
    EmulatorMaker() = std::move(maker);
}
