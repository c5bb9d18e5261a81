#pragma once
// The station as the remote commands see it (IRemoteStation), served for the main window: it
// owns the remote-control link and its command table, starts and stops the link from the
// settings, and answers the commands from the document, the instrument and the test loop it is
// given. Commands that change the station run as pending actions through the frame (the frame's
// remote tick asks for pending action 5, whose work is Control().DispatchRemoteCommand()).
#include "app/remote/RemoteControl.h"
#include "foundation/Types.h"

#include <functional>
#include <string>

class CZant32Doc;
class CZantUSB;

class CZantRemoteStation : public IRemoteStation
{
public:
    // What the station asks of the program around it; the frame fills it.
    struct SLinks
    {
        std::function<CZantUSB*()> instrument;          // the current instrument object, or none
        std::function<bool()> demonstrationMode;
        std::function<BOOL(const std::string&)> openBoard; // opens a board file as the document
        std::function<bool()> testBusy;                 // a test is under way
        std::function<bool()> canStartTest;             // the silent check before a test
        std::function<void()> startTest;                // Board/Test
        std::function<int()> getAutoAdvance;
        std::function<void(int)> setAutoAdvance;
    };

    CZantRemoteStation(CZant32Doc& doc, SLinks links);

    CRemoteControl& Control() { return m_Remote; }
    const CRemoteControl& Control() const { return m_Remote; }
    // Starts the link from the settings ("TCPIPEnabled" and the rest); true when it runs and
    // wants its 250 ms tick.
    bool StartTCPIP();
    void StopTCPIP();

    // --- IRemoteStation ---------------------------------------------------------------------
    int GetTotalTests() const override;
    int GetCurrentTest() const override;
    void SelectTest(int nTest) override;
    bool IsDemonstrationMode() const override;
    bool IsInstrumentPresent() override;
    std::string GetSerialNumberText() override;
    std::string GetModelName() const override;
    std::string GetProductVersion() const override;
    bool GetAutolog() const override;
    void SetAutolog(bool bOn) override;
    int GetAutoAdvance() const override;
    void SetAutoAdvance(int nMode) override;
    bool IsModified() const override;
    ERemoteLoad LoadBoardFile(const std::string& path) override;
    ERemoteTestStart StartRemoteTest() override;
    bool DatalogNow(const SRemoteBoardInfo& info, std::string& strError) override;

private:
    CZant32Doc& m_doc;
    SLinks m_links;
    CRemoteControl m_Remote{*this}; // remote-control link and its command table
};
