#pragma once
// The option hardware model, VIDOZ9i Vu2, and its default high-frequency precompensation.
#include "instrument/ZantUSB.h"

class CVidoZ9iVu2 : public CZantUSB
{
public:
    static constexpr double kDefaultHFGain = 0.1;
    static constexpr double kDefaultHFTime = 2.8e-10; // seconds

    // Builds the instrument object and opens the instrument when it is attached.
    template <typename... Args> explicit CVidoZ9iVu2(Args&&... args) : CZantUSB(std::forward<Args>(args)...) {}
    ~CVidoZ9iVu2() override = default;

    std::string GetModelName() const override;
    double GetDefaultHFPrecompGain() const override { return kDefaultHFGain; }
    double GetDefaultHFPrecompTime() const override { return kDefaultHFTime; }
};
