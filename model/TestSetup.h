#pragma once
// One controlled-impedance test of a board's test list: what to measure (type, channels,
// structure, probe, velocity factor, horizontal unit and scale), where to evaluate (test
// region, launch points), how (method, tolerances, intermediate band, loss compensation,
// differential and crosstalk limits, group) and what came out (the last measured waveform,
// a reference waveform and the result of the last evaluation). Copied by value: a copy gets
// a new run-time identity, an assignment keeps the target's. Containers hold tests through
// pointers so that the identity of each test stays with it.
#include "foundation/Types.h"
#include "model/HDU.h"
#include "model/TestEditGroup.h"
#include "model/TestResult.h"
#include "model/Waveform.h"

#include <string>
#include <vector>

class CArchive;
class CRegWrap;
class COrvinDebugTextFile;
class COrvinXMLFile;

enum TestMethod : int
{
    MethodAverage = 0,
    MethodAbsolute = 1,
    MethodEnvelope = 2,
    MethodLPE = 3, // launch point extrapolation
};

enum TestType : int
{
    TypeSingleEnded = 1,
    TypeDifferential = 2,
    TypeGroundlessDifferential = 3,
};

enum LossCompensationMethod : int
{
    LossDefault = 0,    // no compensation
    LossUser = 1,       // the test's slope m_fLossCompensation
    LossNormalized = 2, // the slope measured over the test region
};

class CTestSetup
{
public:
    static constexpr int kPoints = CWaveform::kPoints;
    static constexpr double kCurrentVersion = 21.11;
    static constexpr double kOpenLineOhms = 400.0; // ceiling of every reported impedance
    static constexpr const char* kDefaultTestName = "DefaultTest";

    // A new identity and the built-in defaults; with bLoadDefault the saved "DefaultTest"
    // is read over them.
    explicit CTestSetup(BOOL bLoadDefault = FALSE);
    CTestSetup(const CTestSetup& other);
    CTestSetup& operator=(const CTestSetup& other);
    ~CTestSetup() = default;

    // Every setting to its default; the result and both waveforms cleared. Keeps the identity.
    void SetDefaults();

    // --- full scale, ranges and positions -----------------------------------------------

    // Horizontal span of the 251 samples in the given HorizontalUnit: the fixed window
    // width, or the first range entry that covers the evaluated part with 11 % to spare.
    double GetFullScale(int nUnit) const;
    // The selectable full scales of a unit, ascending; empty for an unknown unit.
    static void GetRangeTable(std::vector<double>& ranges, int nUnit);
    // The smallest range of nUnit of at least 1.11 x dLength (else the largest), in nTargetUnit.
    static double GetRangeForLength(double dLength, int nUnit, int nTargetUnit, double dVp);
    static double GetMaxRange(int nUnit);
    // The sample index (0 .. n - 1) of a horizontal value given in nUnit.
    int DistanceToIndex(double x, int nUnit, int n) const;
    static double ConvertHorizontal(double dValue, int nFromUnit, int nToUnit, double dVp);

    // --- units and texts ----------------------------------------------------------------

    // The test's unit in CHDU numbering (inches for an unknown unit).
    CHDU GetHDU() const;
    // Takes the unit code from a CHDU number; an unknown number leaves it. No value converts.
    void SetHorizontalUnits(const CHDU& hdu);
    // Long or short text of a HorizontalUnit; empty for seconds and unknown units.
    static std::string GetUnitString(int nUnit, BOOL bShort);
    // The value in the test's unit and format, a blank and the short unit text.
    std::string FormatHorizontal(double dValue) const;
    std::string GetTestTypeString() const;
    std::string GetLossCompensationMethodString() const;
    // Eight characters: the digit n at position n when channel n is in the set, else "-".
    std::string GetChannelDigits() const;

    // --- limits in ohms -----------------------------------------------------------------

    double GetUpperLimit() const;
    double GetLowerLimit() const;
    // 0.0 unless the intermediate band is on and the method is not Envelope.
    double GetUpperIntermediateLimit() const;
    double GetLowerIntermediateLimit() const;
    // Around m_dNominalZ (bPoint1) or m_dLPEZ_2; 0.0 unless the method is LPE.
    double GetLPEUpperLimit(BOOL bPoint1) const;
    double GetLPELowerLimit(BOOL bPoint1) const;
    double GetLPEUpperIntermediateLimit(BOOL bPoint1) const;
    double GetLPELowerIntermediateLimit(BOOL bPoint1) const;

    // --- loss compensation entry --------------------------------------------------------

    static std::string GetLossPerUnitString(int nUnit);
    static std::string GetLossPerUnitNumberFormat(int nUnit);
    // The number format, a blank and the loss-per-unit text ("%1.2f Ohms / Inch").
    static std::string GetLossPerUnitFormat(int nUnit);
    std::string FormatLossCompensation() const;
    // The largest slope that may be entered: 60 ohms per foot expressed per nUnit.
    static double GetMaxLossCompensation(int nUnit);
    // Stores a slope given per nUnit as ohms per test unit; FALSE (and a warning when bWarn)
    // when it had to be limited to the largest allowed.
    BOOL SetLossCompensation(double dSlope, int nUnit, BOOL bWarn);

    // --- vertical scale -----------------------------------------------------------------

    // 50, 20, 10, 5, 2, 1 ohms per division; an index outside the table takes its nearest end.
    static int GetVerticalScaleOhmsPerDiv(int nIndex);
    // Selects the table entry of that many ohms per division; FALSE when there is none.
    BOOL SetVerticalScale(int nOhmsPerDiv);

    // --- archive record -----------------------------------------------------------------

    // Stores a current record of the setup, or loads a record of any version into it, whole
    // or not at all (CTestSetupArchive). In a snapshot archive the record also carries the
    // measured waveform, which is evaluated on load.
    void Serialize(CArchive& ar);

    // --- settings store -----------------------------------------------------------------

    // The settings key of a named setup (null: "DefaultTest").
    static std::string GetRegistryKeyPath(const char* pszName);
    // Replaces every setting by the named setup (null: "DefaultTest"); a missing value takes
    // its default.
    void LoadFromRegistry(const char* pszName);
    // The same from the values of that key read before (CRegWrap::TakeSnapshot).
    void LoadFromRegistry(CRegWrap& reg);
    // Writes every setting under the named setup (null: "DefaultTest").
    void SaveToRegistry(const char* pszName) const;

    // --- evaluation ---------------------------------------------------------------------

    // Evaluates the measured waveform against the limits into m_Result; a test that cannot
    // be evaluated stays untested.
    void Evaluate();
    // Takes a measured (or recalled) waveform and evaluates it.
    void SetMeasuredWaveform(const CWaveform& wf);
    // Mean, population standard deviation, max and min of a[start .. start + count - 1].
    static void CalcStatistics(const double* a, int nSize, int nStart, int nCount, double& dMean, double& dStdDev,
                               double& dMax, double& dMin);
    // Removes the loss-compensation slope from a 251-sample trace (source and destination may
    // be the same array); returns the slope used, in ohms per horizontal unit.
    double ApplyLossCompensation(const double* pSource, double* pDestination) const;
    // The Envelope check on the display buffers that Evaluate left in both waveforms.
    BOOL CheckEnvelope() const;
    static int CombineStatus(int a, int b);

    // --- test region --------------------------------------------------------------------

    // Finds the test region on the measured trace and takes it; clears both waveforms and the
    // result on success.
    BOOL AutosetTestLimits();
    // Slope of the measured trace over the test region, in ohms per horizontal unit.
    BOOL GetRegionSlope(double& dSlope) const;

    // --- comparison and multi-edit ------------------------------------------------------

    // The edit severity (EditSeverity) of the differences between every setting of this
    // test and other, the full scale included.
    int Compare(const CTestSetup& other) const;
    // Takes every setting of source; at severity 2 or 3 both waveforms and the result are
    // cleared. Returns the severity of Compare(source) before the copy.
    int AssignSettings(const CTestSetup& source);
    // The edit severity of the differences in the groups whose mask entry is set.
    int CompareSelectedGroups(const CTestSetup& other, const BOOL mask[kTestEditGroupCount]) const;
    // Takes the chosen groups of settings from the template of a multi-test edit. The severity
    // follows from the groups chosen (0 for none); a new full scale or unbalance switch makes
    // it at least 2. At 3, or with a new full scale, the reference waveform is cleared; the
    // measured waveform and the result are left to the caller.
    int CopySelectedGroups(const CTestSetup& source, const BOOL mask[kTestEditGroupCount]);

    // --- XML exchange file --------------------------------------------------------------

    // Imports the nNumber-th (from 1) block pszBlockTag of the exchange file over the saved
    // default test, each element held within its limits and reported in the open log. FALSE,
    // with the test and the log untouched and the file at its end, when there are fewer blocks;
    // otherwise TRUE with the file at the start of the block.
    BOOL LoadFromXMLFile(COrvinXMLFile& file, const char* pszBlockTag, int nNumber, COrvinDebugTextFile& log);

    int m_nTestID; // run-time identity, never stored
    double m_dVersion = kCurrentVersion;
    BOOL m_bSelected = FALSE; // selected in the test list; never stored
    std::string m_strDescription;
    double m_dNominalZ = 50.0; // ohms
    std::string m_strLayer;
    double m_dTolMinus = 10.0;        // percent; Envelope: window width in the test's unit
    double m_dTolPlus = 10.0;         // percent; Envelope: band width in ohms
    double m_dVP = 0.66;              // relative velocity factor of the trace
    double m_fLossCompensation = 0.0; // ohms per horizontal unit (a double)
    double m_dLossStartDist = 0.0;
    int m_nTestMethod = MethodAbsolute;
    int m_nHorizontalUnits = 1; // HorizontalUnit of every horizontal value; inches
    int m_nVerticalScale = 2;   // index into the ohms-per-division table
    double m_dProbeLength = 4.7;
    double m_dTestFrom = 3.0;
    double m_dTestTo = 7.0;
    CWaveform m_wfReference; // reference trace of the Envelope method
    int m_nTestType = TypeSingleEnded;
    int m_nChannelSetup = 1;                // channel mask as in CCH
    int m_nGroupSpreadIndex = -1;           // the board's test group; -1 for none
    double m_dDifferentialUnbalance = 15.0; // percent
    double m_dBackCrosstalkLimit = 0.1;
    BOOL m_bBackCrosstalkLimitTest = FALSE;
    BOOL m_bDiffUnbalanceEnable = TRUE;
    double m_dWindowWidth = 0.0; // fixed full scale; 0 chooses it from the range table
    BOOL m_bLPEEnable_2 = FALSE;
    double m_dLPEAt_1 = 1.0;
    double m_dLPEZ_2 = 50.0;
    double m_dLPEAt_2 = 9.0;
    double m_dLPERegressionStart = 0.0;
    double m_dLPERegressionEnd = 0.0;
    int m_nStructureNumber = 11;
    int m_nLossCompensationMethod = LossDefault;
    BOOL m_bIntermediateToleranceActive = FALSE;
    double m_dIntermediateTolPlus = 12.0;  // percent
    double m_dIntermediateTolMinus = 12.0; // percent
    BOOL m_bAutorunNextTest = FALSE;
    BOOL m_bTolOhmsSelected = FALSE; // the editor shows the tolerances in ohms
    double m_dDeltaOhmsMax = 0.0;    // largest max - min over the region; 0 switches it off
    int m_nSpare[10] = {};
    double m_dSpare[5] = {};
    CWaveform m_wfMeasured;
    CTestResult m_Result;

private:
    // The pass band around dZ by the test's method; the intermediate band when it applies.
    double LowerLimitAround(double dZ) const;
    double UpperLimitAround(double dZ) const;
    double LowerIntermediateAround(double dZ) const;
    double UpperIntermediateAround(double dZ) const;
    bool HasIntermediateBand() const;
    // The nominal impedance of launch point 1 or 2.
    double LPENominal(BOOL bPoint1) const;
    // Status of a value against the band around dZ; both limits exclusive.
    int BandStatus(double v, double dZ) const;
    // Odd, even, unbalance and crosstalk of a differential pair over the region.
    void EvaluateDifferential(int nStart, int nCount);

    static int s_nNextTestID;
};
