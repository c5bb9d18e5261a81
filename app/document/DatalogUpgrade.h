#pragma once
// The chain of format changes since datalog version 1.2: each step brings the record lines of
// the versions below its threshold one format further, on the raw line (board ID included,
// so field n here is field n - 1 of a record). A line passes every step whose threshold lies
// above the version of its file, in order.
#include <string>

class CDatalogUpgrade
{
public:
    // The version the chain ends at: the current format.
    static constexpr double kCurrentVersion = 21.11;

    // Brings one record line of a file of version dFromVersion to the current layout. An
    // empty line stays empty; a version of 21.11 or above passes no step.
    static void UpgradeLine(std::string& line, double dFromVersion);

    // Fields of the old record that the derived fields of two steps are made from.
    static constexpr int kStructureField = 11; // m_nTestType - 1 (0 single ended)
    static constexpr int kEvenModeField = 23;  // the even-mode impedance
};
