#pragma once
// What the remote commands ask of the station: the board's tests, the instrument, the
// datalogging and run modes, loading a board file, starting a test and logging the board.
// The main window implements it; the remote control calls it on the user-interface thread only,
// while it serves one command.
#include <string>

// How a board file load ended.
enum class ERemoteLoad
{
    Loaded,    // the file is the open board now
    NotFound,  // there is no regular file at the path
    LoadError, // the file exists but could not be opened as a board (unknown kind, damaged)
};

// How a request to run the current test ended.
enum class ERemoteTestStart
{
    Started,    // the run is set up (pending run action); the test routine sends the reply at its end
    NoHardware, // the instrument does not answer, or answers with another model than configured
    NotReady,   // no current test, or a test is already under way
};

// Board information for a remote "log now": an empty field leaves that field as the
// unasked datalogging fills it.
struct SRemoteBoardInfo
{
    std::string strSerialNumber;
    std::string strJobNumber;
    std::string strBarcode;
    std::string strUserField1;
};

// What the test routine knows at the end of a run, for the owed test reply.
struct SRemoteTestOutcome
{
    int nTest = -1;             // the current test, from 0; -1 when none is current
    std::string strDescription; // its description
    bool bNewResult = false;    // this run stored a new result (not a failed measurement or a
                                // probe verification in its place)
    bool bPass = false;         // the result's overall status is Pass
    double dMean = 0.0;         // the result's mean, minimum and maximum impedance, ohms
    double dMinimum = 0.0;
    double dMaximum = 0.0;
};

class IRemoteStation
{
public:
    virtual ~IRemoteStation() = default;

    // Number of tests of the board.
    virtual int GetTotalTests() const = 0;
    // The current test, from 0; -1 when none is current.
    virtual int GetCurrentTest() const = 0;
    // Makes test nTest (from 0, in range) the only selected and the current test and
    // refreshes the panes.
    virtual void SelectTest(int nTest) = 0;

    // Demonstration mode: no instrument needed.
    virtual bool IsDemonstrationMode() const = 0;
    // Whether the instrument object reports the instrument present (no new connection attempt).
    virtual bool IsInstrumentPresent() = 0;
    // The instrument's serial number as stored ("%i", empty for 0), without reading it again.
    virtual std::string GetSerialNumberText() = 0;
    // The instrument object's model name ("VIDOZ9i", "VIDOZ9i Vu2").
    virtual std::string GetModelName() const = 0;
    // The program's product version, "%02u.%02u.%02u.%02u".
    virtual std::string GetProductVersion() const = 0;

    // The document's automatic datalogging flag.
    virtual bool GetAutolog() const = 0;
    virtual void SetAutolog(bool bOn) = 0;
    // The auto-advance mode: 0 "Off", 1 "On Pass", 2 "After Test".
    virtual int GetAutoAdvance() const = 0;
    virtual void SetAutoAdvance(int nMode) = 0;

    // Whether the board has unsaved changes.
    virtual bool IsModified() const = 0;
    // Drops the board's unsaved changes without a question and opens the file at path as
    // File/Open opens a chosen file. Messages of the load go through CPrompt as usual (the
    // remote control routes them to its debug file meanwhile).
    virtual ERemoteLoad LoadBoardFile(const std::string& path) = 0;
    // Starts the current test as the Test command does (readiness check, pending run action);
    // the readiness warning goes through CPrompt, that is to the debug file. On Started, the
    // test routine calls CRemoteControl::TcpipSendTestReply at the end of that run; any other
    // answer owes nothing and is replied at once.
    virtual ERemoteTestStart StartRemoteTest() = 0;
    // Logs the current board now without asking for board information. False when the datalog
    // could not be opened or written, with the text of that failure in strError (left empty: the
    // text of the last message the log showed). True also when there was nothing to log.
    virtual bool DatalogNow(const SRemoteBoardInfo& info, std::string& strError) = 0;
};
