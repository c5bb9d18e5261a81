// What the settings store did behind the scenes reaches the operator once, naming the file.
#include "foundation/SettingsNotices.h"
#include "foundation/RegWrap.h"
#include "platform/RegistryTestFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(SettingsNotices, TheKeptCopyOfASettingsFileWithAJunkLineIsToldOnce)
{
    zant::test::CRegistryTestFile file;
    zant::test::CScriptedPrompt prompt;
    // "junk" is the fifth line, counting the blank one, which is the number the message must give.
    zant::test::WriteFile(file.Path(), "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software]\r\n\"a\"=\"1\"\r\njunk\r\n");
    int scheduled = 0;
    // The callback refers to a local counter, so it has to be taken out again before the test
    // ends.
    CSettingsNotices::SetScheduler([&] { ++scheduled; });
    CRegWrap reg("Software", HKEY_CURRENT_USER);
    reg.WriteString("b", "2");
    EXPECT_EQ(scheduled, 1);
    // The first call shows the message and the second must find nothing left to tell.
    CSettingsNotices::Report();
    CSettingsNotices::Report();
    CSettingsNotices::SetScheduler(nullptr);
    ASSERT_EQ(prompt.m_messages.size(), 1u);
    EXPECT_NE(prompt.m_messages[0].find("line 5: a malformed value name"), std::string::npos) << prompt.m_messages[0];
    EXPECT_NE(prompt.m_messages[0].find("'" + file.Path() + ".bad'"), std::string::npos) << prompt.m_messages[0];
}
