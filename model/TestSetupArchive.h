#pragma once
// The test setup record of board files (".zif"), board snapshots (".snap") and waveform files
// (".zvf"). A store always writes the current layout, version 21.11; a load accepts every
// version the program has ever written (1.2 to 2.4 through CLegacyTestSetupArchive, 14.8 to
// 21.11 here), converts it and leaves the setup at version 21.11.
//
// A record carries no length: what follows it is found only by reading it whole. So a load
// either reads the whole record and then replaces the setup, or throws CArchiveException and
// leaves the setup as it was; a record of a version this program does not know fails too,
// since the rest of the file could only be read out of step. Values are taken as stored.
//
// In a snapshot archive (the file's extension is ".snap" in any case) the record also
// carries the measured waveform, which is evaluated on load. Nothing in the record says so:
// both directions decide by the file name alone.
#include "foundation/Types.h"

class CArchive;
class CTestSetup;

class CTestSetupArchive
{
public:
    // Two versions are the same when they differ by less than this.
    static constexpr double kVersionTolerance = 1e-4;

    // Stores a 21.11 record of the setup, or loads one record of any accepted version into it.
    static void Serialize(CTestSetup& setup, CArchive& ar);
    static void Store(CTestSetup& setup, CArchive& ar);
    static void Load(CTestSetup& setup, CArchive& ar);
    // Serialize of elements 0 .. nCount - 1 in turn; nothing for a count of 0 or less.
    static void SerializeElements(CArchive& ar, CTestSetup* pElements, int nCount);

    // TRUE when the archive's file has the extension ".snap", in any case of letters.
    static BOOL IsSnapshotArchive(const CArchive& ar);

    // Pieces shared with the readers of the oldest layouts.
    // The description, the nominal impedance and the layer name, which follow the version.
    static void ReadRunA(CTestSetup& setup, CArchive& ar);
    // Structure 111 for a differential test, 11 for every other type.
    static void DeriveStructureNumber(CTestSetup& setup);
    // The user's loss compensation when a positive slope is stored; otherwise unchanged.
    static void DeriveLossCompensationMethod(CTestSetup& setup);
    // Reads and drops n bytes.
    static void Skip(CArchive& ar, int nBytes);

    // The readers of one version each: the version has been read; each reads the rest of the
    // record into the setup and derives what its version does not carry.
    explicit CTestSetupArchive(CTestSetup& setup) : m_ts(setup) {}
    void ReadV14_8(CArchive& ar);
    void ReadV14_11(CArchive& ar);
    void ReadV15_01(CArchive& ar);
    void ReadV16_07(CArchive& ar);
    void ReadV17_05(CArchive& ar);
    void ReadV21_11(CArchive& ar);

private:
    // What a record older than 21.11 carries after its short LPE run.
    enum OlderLayout
    {
        layout14_8,  // nothing
        layout14_11, // four unused values (also 15.01)
        layout16_07, // four unused values, then the measured waveform of a snapshot
        layout17_05, // as 16.07, then the structure, loss, intermediate and reserved run
    };

    void ReadRunB(CArchive& ar);
    void ReadRunC(CArchive& ar);
    void ReadRunD(CArchive& ar);
    void ReadOlder(CArchive& ar, OlderLayout layout);

    CTestSetup& m_ts;
};
