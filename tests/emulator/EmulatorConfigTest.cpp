// The emulated instrument's configuration file.
#include "emulator/EmulatorConfig.h"

#include <gtest/gtest.h>

// One text goes through Parse, and the values are then read back from the public fields and from
// m_Model, so a keyword that was accepted but stored in the wrong place fails here.
TEST(EmulatorConfig, ReadsEverySetting)
{
    CEmulatorConfig cfg;
    std::string error;
    ASSERT_TRUE(cfg.Parse("# comment\n"
                          "image blank\nhardware Vu2\nserial 77\nrelayserial 12\n"
                          "source realistic\nreflevel 20000\nrisetime 40ps\nnoise 0.5 9\nhfecho 0.07 680ps\n"
                          "cable 2 9.5ns   # Ch2\n"
                          "probe 2 45 0.2ns\nsegment 2 50 2e-9\npairsegment 3 50 60 3ns\nend 2 matched\nend 3 33.5\n",
                          error))
        << error;
    EXPECT_EQ(cfg.m_nImage, CEmulatorConfig::imageBlank);
    // The word Vu2 on the hardware line is turned into the revision number 9.
    EXPECT_EQ(cfg.GetHardwareRevision(), 9);
    EXPECT_EQ(cfg.m_nSerialNumber, 77);
    EXPECT_EQ(cfg.m_nRelaySerial, 12);
    EXPECT_EQ(cfg.m_Model.GetRefLevel(), 20000);
    EXPECT_EQ(cfg.m_Model.GetSingleSource(1).dLevel, 1980.0);
    EXPECT_DOUBLE_EQ(cfg.m_Model.GetHFEchoTime(), 680e-12);
    // The unit is attached to the number, 9.5ns giving 9.5e-9 s, and the # remark behind it on the
    // same line is ignored.
    EXPECT_DOUBLE_EQ(cfg.m_Model.GetCableDelay(2), 9.5e-9);
    const CLineModel& l2 = cfg.m_Model.GetLine(2);
    EXPECT_EQ(l2.m_dProbeZ, 45.0);
    EXPECT_DOUBLE_EQ(l2.m_dProbeDelay, 0.2e-9);
    ASSERT_EQ(l2.m_Segments.size(), 1u);
    EXPECT_EQ(l2.m_nEnd, CLineModel::endMatched);
    // A single pairsegment 3 line gives both lines of the pair, 3 and 4, one segment each, with
    // the second impedance, 60, as dZEven.
    for (int ch : {3, 4})
    {
        ASSERT_EQ(cfg.m_Model.GetLine(ch).m_Segments.size(), 1u);
        EXPECT_EQ(cfg.m_Model.GetLine(ch).m_Segments[0].dZEven, 60.0);
    }
    // A number in place of a word such as matched selects endLoad, and the number itself becomes
    // the load.
    EXPECT_EQ(cfg.m_Model.GetLine(3).m_nEnd, CLineModel::endLoad);
    EXPECT_EQ(cfg.m_Model.GetLine(3).m_dEndLoad, 33.5);
}

TEST(EmulatorConfig, FaultyLineFailsWithItsNumberAndKeepsTheOldSettings)
{
    const struct
    {
        const char* text;
        const char* error;
    } cases[] = {{"cable 1 9ns\ncable 9 9ns\n", "line 2: "},
                 {"segment 1 50 2 ns\n", "line 1: "},
                 {"\n\nrisetime 35fs\n", "line 3: "},
                 {"noise 1\n", "line 1: "},
                 {"serial 12x\n", "line 1: "},
                 {"end 1 nowhere\n", "line 1: "},
                 {"segment 1 nan 2ns\n", "line 1: "},
                 {"bogus\n", "line 1: "}};
    for (const auto& c : cases)
    {
        CEmulatorConfig cfg;
        std::string error;
        EXPECT_FALSE(cfg.Parse(c.text, error)) << c.text;
        // rfind with start position 0 can match only at the beginning, so this checks the prefix
        // and leaves the rest of the message free.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_DOUBLE_EQ(cfg.m_Model.GetCableDelay(1), CCouponModel().GetCableDelay(1));
        EXPECT_TRUE(cfg.m_Model.GetLine(1).m_Segments.empty());
    }
}

TEST(EmulatorConfig, ExampleFilesLoad)
{
    std::string root = ZANT_TEST_DATA_DIR;
    // Cuts the test data path back to the project root. The path has to contain /tests/data, as
    // erase throws when rfind finds nothing.
    root.erase(root.rfind("/tests/data"));
    for (const char* name : {"emulator-50ohm.cfg", "emulator-blank.cfg"})
    {
        CEmulatorConfig cfg;
        std::string error;
        EXPECT_TRUE(cfg.LoadFile(root + "/examples/" + name, error)) << error;
    }
    CEmulatorConfig cfg;
    std::string error;
    EXPECT_FALSE(cfg.LoadFile("/nonexistent/zant.cfg", error));
    // Something that is not a file of a configuration's size is never read into memory: an
    // endless device and a folder fail at once.
    for (const char* path : {"/dev/zero", "/"})
    {
        // Emptied so that the message checked below must come from this path and not from the one
        // before.
        error.clear();
        EXPECT_FALSE(cfg.LoadFile(path, error)) << path;
        EXPECT_FALSE(error.empty()) << path;
    }
}
