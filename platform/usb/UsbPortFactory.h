#pragma once
// Chooses the port of the instrument when the program creates it: the libusb backend for the
// real instrument by default, the emulated instrument only when asked for (the setting, or
// ZANT_USB=emulator in the environment); never the emulator as a silent fallback.
#include "platform/usb/UsbPort.h"

#include <functional>
#include <memory>

class CUsbPortFactory
{
public:
    using Maker = std::function<std::shared_ptr<IUsbPort>()>;

    // The port to use now. With the emulator asked for but none installed: nullptr (an
    // instrument that never opens).
    static std::shared_ptr<IUsbPort> Create();

    // True when the emulated instrument is asked for (setting or environment).
    static bool WantsEmulator();

    // The program's setting "use the emulated instrument".
    static void SetUseEmulator(bool bUse);
    // Installed by the emulator: makes a port connected to it (empty to remove).
    static void SetEmulatorMaker(Maker maker);
};
