#pragma once
// The standard hardware model, VIDOZ9i, and its default high-frequency precompensation.
#include "instrument/ZantUSB.h"

class CVidoZ9i : public CZantUSB
{
public:
    static constexpr double kDefaultHFGain = 0.07;
    static constexpr double kDefaultHFTime = 6.8e-10; // seconds

    // Builds the instrument object and opens the instrument when it is attached.
    template <typename... Args> explicit CVidoZ9i(Args&&... args) : CZantUSB(std::forward<Args>(args)...) {}
    ~CVidoZ9i() override = default;

    std::string GetModelName() const override;
    double GetDefaultHFPrecompGain() const override { return kDefaultHFGain; }
    double GetDefaultHFPrecompTime() const override { return kDefaultHFTime; }
};
