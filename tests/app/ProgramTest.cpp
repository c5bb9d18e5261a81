// Zant32 started as a program, the way a user and the end-to-end tests start it.
#include "AppTestSupport.h"

#include "app/SingleInstance.h"

#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>

#include <gtest/gtest.h>

using namespace zant::test;

namespace
{

// Runs the built program as a child process and judges it from outside, by its exit code, its
// window picture and its settings file. Launch points the child at the fixture's own settings file
// and folder and selects the emulator and the offscreen platform. Copies started with
// --grab-window end by themselves, and the tests wait for that.
class ProgramTest : public CAppTest
{
protected:
    void Launch(QProcess& p, const QStringList& args) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZANT_REGISTRY_FILE", QString::fromStdString(m_settings.Path()));
        env.insert("APPDATA", QString::fromStdString(m_settings.Dir().Path()));
        env.insert("ZANT_USB", "emulator");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(ZANT32_PROGRAM, args);
        ASSERT_TRUE(p.waitForStarted(10000));
    }
    std::string Shot() const { return m_settings.Dir().File("shot.png"); }
};

} // namespace

TEST_F(ProgramTest, StartsWithItsSettingsShowsItsWindowAndEnds)
{
    m_settings.Write("\"UserIsAVirgin\"=dword:00000000\r\n\"VerticalSplitPercent\"=dword:00000032\r\n");
    QProcess p;
    Launch(p, {"--grab-window=" + QString::fromStdString(Shot()), "--grab-delay=300"});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    // The picture is read only after the child has ended, when the file is complete.
    const QImage shot(QString::fromStdString(Shot()));
    // Its own size where the screen has room, never more than the screen leaves free.
    EXPECT_EQ(shot.size(), QSize(1280, 800).boundedTo(QGuiApplication::primaryScreen()->availableSize()));
    const std::string settings = ReadFile(m_settings.Path());
    EXPECT_NE(settings.find("\"VerticalSplitPercent\"=dword:00000032"), std::string::npos) << settings;
    // AutoAdvance was not in the file written above, so finding it shows that the program stored
    // its settings on the way out.
    EXPECT_NE(settings.find("\"AutoAdvance\"=dword:00000000"), std::string::npos);
}

TEST_F(ProgramTest, ASecondStartHandsOverAndEnds)
{
    m_settings.Write("\"UserIsAVirgin\"=dword:00000000\r\n");
    QProcess first;
    // The delay of 6000 ms keeps the first copy running while the second one starts, hands over
    // and ends.
    Launch(first, {"--grab-window=" + QString::fromStdString(Shot()), "--grab-delay=6000"});
    // The first copy is up once it answers on its name.
    ASSERT_TRUE(SpinUntil([] { return CSingleInstance::SendToRunning("hello", 100); }, 20000));
    QProcess second;
    Launch(second, {"--run-test"});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running) << "the first copy goes on";
    ASSERT_TRUE(first.waitForFinished(60000));
    EXPECT_EQ(first.exitCode(), 0);
}
