#pragma once
// The groups of test settings that a multi-test edit can take over from its template: the
// index into the mask of chosen groups that the test editor fills.
#include "foundation/Types.h"

enum TestEditGroup : int
{
    EditGroupTypeChannels = 0, // test type and channels
    EditGroupVerticalScale = 1,
    EditGroupTolerance = 2, // tolerances, intermediate band, unbalance, max - min
    EditGroupSpread = 3,    // the board's test group
    EditGroupMethod = 4,
    EditGroupLossComp = 5,
    EditGroupVP = 6,
    EditGroupHorizontal = 7, // unit, region, probe length, window width
    EditGroupLayer = 8,
    EditGroupNominalZ = 9,
    EditGroupDescription = 10,
    EditGroupCrosstalk = 11,
    EditGroupLPE = 12, // launch points and regression region
    EditGroupStructure = 13,
    EditGroupAutorun = 14,
};

// Number of entries of a group mask.
constexpr int kTestEditGroupCount = 15;

// Edit severity of a changed setting: what a change means for the measurement a test holds.
enum EditSeverity : int
{
    EditUnchanged = 0,      // nothing differs
    EditReevaluate = 1,     // the measured waveform stays; evaluate it again
    EditRemeasure = 2,      // the full scale, window width or unbalance switch changed
    EditRemeasureSetup = 3, // velocity factor, unit, probe length, type or nominal impedance
};
