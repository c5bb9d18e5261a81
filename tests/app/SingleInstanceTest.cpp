// One copy of the program per user and settings file.
#include "AppTestSupport.h"

#include "app/SingleInstance.h"

#include <QFileInfo>
#include <QLocalServer>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zant::test;

namespace
{

class SingleInstanceTest : public CAppTest
{
protected:
    SingleInstanceTest()
    {
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        m_strOldRuntime = old ? old : "";
        ::setenv("XDG_RUNTIME_DIR", m_runtime.Path().c_str(), 1);
    }
    ~SingleInstanceTest() override
    {
        if (m_strOldRuntime.empty())
            ::unsetenv("XDG_RUNTIME_DIR");
        else
            ::setenv("XDG_RUNTIME_DIR", m_strOldRuntime.c_str(), 1);
    }
    CTempDir m_runtime;
    std::string m_strOldRuntime;
};

} // namespace

TEST_F(SingleInstanceTest, TheSecondCopyFindsTheFirstAndDeliversItsMessages)
{
    CSingleInstance first;
    ASSERT_TRUE(first.Claim());
    int activations = 0, runTests = 0;
    QObject::connect(&first, &CSingleInstance::activateRequested, [&] { ++activations; });
    QObject::connect(&first, &CSingleInstance::runTestRequested, [&] { ++runTests; });

    CSingleInstance second;
    EXPECT_FALSE(second.Claim());
    EXPECT_TRUE(CSingleInstance::SendToRunning(CSingleInstance::kActivateMessage));
    EXPECT_TRUE(CSingleInstance::SendToRunning(CSingleInstance::kRunTestMessage));
    EXPECT_TRUE(SpinUntil([&] { return activations == 1 && runTests == 1; }));
    // Anything else on the socket does nothing.
    EXPECT_TRUE(CSingleInstance::SendToRunning("format c:"));
    Spin(100);
    EXPECT_EQ(activations + runTests, 2);
}

TEST_F(SingleInstanceTest, TheNameIsTheUsersAloneAndFollowsTheSettingsFile)
{
    CSingleInstance first;
    ASSERT_TRUE(first.Claim());
    const QString name = CSingleInstance::ServerName();
    EXPECT_TRUE(name.startsWith(QString::fromStdString(m_runtime.Path())));
    EXPECT_TRUE(QFileInfo(name).fileName().startsWith("VIDOZ9iMutex-"));
    struct stat st
    {
    };
    ASSERT_EQ(::stat(name.toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u) << "group and others have no access";

    // Tests with their own settings file run side by side.
    CFreshSettings other;
    EXPECT_NE(CSingleInstance::ServerName(), name);
    CSingleInstance beside;
    EXPECT_TRUE(beside.Claim());
}

TEST_F(SingleInstanceTest, ANameLeftByACrashedCopyIsTakenOver)
{
    const QString name = CSingleInstance::ServerName();
    WriteFile(name.toStdString(), ""); // the socket file of a copy that died
    CSingleInstance instance;
    EXPECT_TRUE(instance.Claim());
    EXPECT_TRUE(instance.IsClaimed());
    instance.Release();
    CSingleInstance again;
    EXPECT_TRUE(again.Claim());
}

TEST_F(SingleInstanceTest, WithoutARuntimeFolderTheNameIsInTheSettingsFolderAndASquatterInTmpIsIgnored)
{
    ::unsetenv("XDG_RUNTIME_DIR");
    const QString name = CSingleInstance::ServerName();
    EXPECT_EQ(QFileInfo(name).absolutePath().toStdString(), m_settings.Dir().Path());
    // Another user listening under the bare name in the shared temporary folder, where the
    // name used to be: this copy neither ends nor talks to it.
    QLocalServer squatter;
    ASSERT_TRUE(squatter.listen(QFileInfo(name).fileName()));
    int squatted = 0;
    QObject::connect(&squatter, &QLocalServer::newConnection, [&] { ++squatted; });
    CSingleInstance first;
    ASSERT_TRUE(first.Claim());
    EXPECT_TRUE(first.IsClaimed());
    int activations = 0;
    QObject::connect(&first, &CSingleInstance::activateRequested, [&] { ++activations; });
    EXPECT_TRUE(CSingleInstance::SendToRunning(CSingleInstance::kActivateMessage));
    EXPECT_TRUE(SpinUntil([&] { return activations == 1; }));
    EXPECT_EQ(squatted, 0);
}

TEST(SingleInstanceFolder, TheSocketFolderIsAlwaysOneOnlyTheUserCanEnter)
{
    CTempDir base;
    const std::string own = base.File("zant32-" + std::to_string(::getuid()));
    const std::string settings = base.File("settings");
    const std::string shared = base.File("shared");
    ::mkdir(shared.c_str(), 0755);
    ::chmod(shared.c_str(), 0755);
    std::string deep = base.Path();
    while (deep.size() < 100)
        deep += "/deeper";

    EXPECT_EQ(CSingleInstance::PrivateFolder(settings, base.Path(), 36), settings) << "made 0700 when missing";
    struct stat st{};
    ASSERT_EQ(::stat(settings.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A settings folder others may enter, or one whose path leaves no room for the name:
    // the user's own folder under the temporary base.
    EXPECT_EQ(CSingleInstance::PrivateFolder(shared, base.Path(), 36), own);
    ASSERT_EQ(::stat(own.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(CSingleInstance::PrivateFolder(deep, base.Path(), 36), own);
    // One left open is closed again; a link in its place is never followed.
    ::chmod(own.c_str(), 0777);
    EXPECT_EQ(CSingleInstance::PrivateFolder(shared, base.Path(), 36), own);
    ASSERT_EQ(::stat(own.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ::rmdir(own.c_str());
    ASSERT_EQ(::symlink(settings.c_str(), own.c_str()), 0);
    EXPECT_EQ(CSingleInstance::PrivateFolder(shared, base.Path(), 36), "");
}
