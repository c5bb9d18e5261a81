// The texts of the status-bar panes.
#include "app/MainFrame.h"

#include <gtest/gtest.h>

// Feeds counts and states to the main frame's static formatting functions and compares the exact
// text, blanks included. No application or window is needed, since each text depends only on the
// arguments passed in.
TEST(StatusBar, TestStepPane)
{
    struct Case
    {
        int tests, current, selected;
        const char* expected;
    };
    // The current step counts from zero and is shown plus one, so 1 reads as step 2. An empty list
    // wins over everything else, -1 means the end of the list, and more than one selected test
    // replaces the step.
    const Case cases[] = {
        {0, -1, 0, "No tests in list!"}, {0, 0, 3, "No tests in list!"},    {5, -1, 2, "End of Test List"},
        {5, 1, 3, "  3 Tests Selected"}, {5, 1, 1, "Test Step   2 of   5"}, {5, 4, 0, "Test Step   5 of   5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMainFrame::FormatTestStepPane(c.tests, c.current, c.selected), c.expected);
}

TEST(StatusBar, LoggedAndLoggingPanes)
{
    EXPECT_EQ(CMainFrame::FormatLoggedPane(7, 0), "7 Logged Item(s)");
    // The number in brackets appears only from two selected items on.
    EXPECT_EQ(CMainFrame::FormatLoggedPane(7, 1), "7 Logged Item(s)");
    EXPECT_EQ(CMainFrame::FormatLoggedPane(7, 2), "7 Logged Item(s) [ 2 ]");
    EXPECT_EQ(CMainFrame::FormatLoggingPane(true), "* Logging *");
    EXPECT_EQ(CMainFrame::FormatLoggingPane(false), "");
}

TEST(StatusBar, InstrumentPaneKeepsItsBlanks)
{
    CMainFrame::SInstrumentPaneState absent;
    EXPECT_EQ(CMainFrame::FormatInstrumentPane(absent), "No TDR Found "
                                                        "  "
                                                        "     " +
                                                            std::string(16, ' '));

    CMainFrame::SInstrumentPaneState warming;
    warming.bPresent = true;
    warming.strModel = "VIDOZ9i";
    warming.strSerial = "1234";
    // 725 seconds, shown as 12:05.
    warming.nWarmUpSeconds = 12 * 60 + 5;
    EXPECT_EQ(CMainFrame::FormatInstrumentPane(warming),
              "VIDOZ9i Sn1234  Cal Valid in 12:05     " + std::string(16, ' '));

    // Starts as a copy of the warming state, so model and serial stay. With 0 seconds left the
    // "Cal Valid in" text disappears.
    CMainFrame::SInstrumentPaneState warm = warming;
    warm.nWarmUpSeconds = 0;
    warm.bRemote = true;
    warm.strSocketState = "Connected";
    warm.bUnattended = true;
    EXPECT_EQ(CMainFrame::FormatInstrumentPane(warm),
              "VIDOZ9i Sn1234       TCPIP - Connected" + std::string(16, ' ') + "  * Unattended Testing *");
}

TEST(StatusBar, VersionPaneAndRemoteNumbers)
{
    EXPECT_EQ(CMainFrame::FormatVersionPane(), "V21.11.00.01");
    EXPECT_EQ(CMainFrame::FormatDouble(50.126), "50.13");
}
