#pragma once
// The chain of format changes since datalog version 1.2: each step brings the record lines of
// the versions below its threshold one format further, on the raw line (board ID included,
// so field n here is field n - 1 of a record). A line passes every step whose threshold lies
// above the version of its file, in order.
#include "app/document/DatalogField.h"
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
    static constexpr int kStructureField = DatalogField::RawField(DatalogField::TestType); // m_nTestType - 1
    static constexpr int kEvenModeField = DatalogField::RawField(DatalogField::Even);      // the even-mode impedance
};
