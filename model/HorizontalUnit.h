#pragma once
// The unit of every horizontal value of a test (region, probe length, window width, LPE
// positions). Times are round-trip times of the reflected pulse.
enum HorizontalUnit : int
{
    HU_FEET = 0,
    HU_INCHES = 1,
    HU_METRES = 2,
    HU_MILLIMETRES = 3,
    HU_NS = 4,
    HU_PS = 5,
    HU_SECONDS = 6,
};
