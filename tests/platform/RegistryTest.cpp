// The per-user registry file: its export text, the key rules and the file under two stores
// and two processes.
#include "platform/AtomicFile.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryStore.h"
#include "platform/RegistryTestFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using zant::platform::CRegistryStore;
using zant::platform::CRegistryTree;
using zant::platform::SRegValue;

namespace
{

std::string Text(const SRegValue* v)
{
    return v && v->type == REG_SZ && !v->data.empty() ? v->data.substr(0, v->data.size() - 1) : "<none>";
}

// Builds the four data bytes of a REG_DWORD, lowest first: 0x2a becomes 2a 00 00 00.
std::string Dword(DWORD n)
{
    return std::string{char(n & 0xFF), char((n >> 8) & 0xFF), char((n >> 16) & 0xFF), char(n >> 24)};
}

// Points the program's registry at a fresh file for one test.
class RegistryFile : public ::testing::Test
{
protected:
    // Members are built in order of declaration, so this must stay above m_strPath, which asks it
    // for the path.
    zant::test::CRegistryTestFile m_file;
    const std::string m_strPath = m_file.Path();
};

} // namespace

TEST(RegistryTree, ParsesAFileWrittenByHand)
{
    // LF and CR LF mixed, a comment, escapes, a bare-case root, a continued hex line.
    const std::string text = "REGEDIT4\n\n; settings of the station\r\n"
                             "[hkey_current_user\\Software\\Orvin\\Orvin VIDOZ9i\\Settings]\n"
                             "\"Count\"=dword:0000002a\r\n"
                             "\"Path\"=\"C:\\\\Data\\\\\"\n"
                             "\"Quote\"=\"say \\\"hi\\\"\"\n"
                             "\"Latin\"=\"caf\xe9\"\n"
                             "\"Blob\"=hex:01,02,\\\n  03\n"
                             "@=\"root\"\n";
    CRegistryTree tree;
    std::string error;
    ASSERT_TRUE(CRegistryTree::Parse(text, tree, error)) << error;
    // The case differs from the file on purpose, because keys and value names are found whatever
    // their case.
    const std::string key = "SOFTWARE\\orvin\\ORVIN VIDOZ9I\\settings";
    // The file names only the deepest key; its parents must exist as well.
    EXPECT_TRUE(tree.HasKey("Software\\Orvin"));
    // Asserted first, since the next line dereferences the result.
    ASSERT_NE(tree.FindValue(key, "COUNT"), nullptr);
    EXPECT_EQ(tree.FindValue(key, "count")->data, Dword(42));
    EXPECT_EQ(Text(tree.FindValue(key, "path")), "C:\\Data\\");
    EXPECT_EQ(Text(tree.FindValue(key, "Quote")), "say \"hi\"");
    // The byte 0xe9 comes through as it is, with no conversion to another encoding.
    EXPECT_EQ(Text(tree.FindValue(key, "Latin")), "caf\xe9");
    // The @ line is the key's unnamed value, which is looked up with an empty name.
    EXPECT_EQ(Text(tree.FindValue(key, "")), "root");
    ASSERT_NE(tree.FindValue(key, "Blob"), nullptr);
    // The backslash joins the next line and its leading spaces are skipped, so 01,02 and 03 make
    // three bytes.
    EXPECT_EQ(tree.FindValue(key, "Blob")->data, std::string("\x01\x02\x03"));
}

TEST(RegistryTree, WritesTheExportFormatAndReadsItBack)
{
    CRegistryTree tree;
    tree.SetValue("Software\\Orvin", {"N", REG_DWORD, Dword(0x2a)});
    // The length is given because building from the literal alone would stop at the NUL. The five
    // bytes are a, backslash, quote, b and NUL.
    tree.SetValue("Software\\Orvin", {"T", REG_SZ, std::string("a\\\"b\0", 5)});
    // A line end can't stand inside a quoted value that takes one line, so this string is written
    // as hex(1), where 1 is the type REG_SZ: 78 0d 0a 79 00 with the closing NUL.
    tree.SetValue("Software\\Orvin", {"Lines", REG_SZ, std::string("x\r\ny\0", 5)});
    // The parent key gets a section of its own although it holds no values, and the values keep
    // the order in which they were set: N, T, Lines.
    const std::string expected = "REGEDIT4\r\n\r\n"
                                 "[HKEY_CURRENT_USER\\Software]\r\n\r\n"
                                 "[HKEY_CURRENT_USER\\Software\\Orvin]\r\n"
                                 "\"N\"=dword:0000002a\r\n"
                                 "\"T\"=\"a\\\\\\\"b\"\r\n"
                                 "\"Lines\"=hex(1):78,0d,0a,79,00\r\n\r\n";
    EXPECT_EQ(tree.Format(), expected);
    CRegistryTree back;
    std::string error;
    ASSERT_TRUE(CRegistryTree::Parse(expected, back, error)) << error;
    // Formatting the parsed tree again compares keys, names, types and order in one go.
    EXPECT_EQ(back.Format(), expected);
}

TEST(RegistryTree, RefusesMalformedFiles)
{
    // The forms that delete a key or a value, [-...] and =-, are refused along with plain syntax
    // errors. A dword takes one to eight hex digits, so both the empty one and 123456789 fail.
    const char* cases[] = {
        "",
        "REGEDIT5\r\n",
        "Windows Registry Editor Version 5.00\r\n",
        "REGEDIT4\r\n\"a\"=dword:1\r\n",                          // value before any key
        "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\Software]\r\n",         // another root
        "REGEDIT4\r\n[HKEY_CURRENT_USERX]\r\n",
        "REGEDIT4\r\n[HKEY_CURRENT_USER\\a\\\\b]\r\n",            // empty key name
        "REGEDIT4\r\n[HKEY_CURRENT_USER\\a\r\n",                  // no ]
        "REGEDIT4\r\n[-HKEY_CURRENT_USER\\a]\r\n",
        "REGEDIT4\r\n[HKEY_CURRENT_USER\\a]\r\n\"x\"=dword:123456789\r\n",
        "REGEDIT4\r\n[HKEY_CURRENT_USER\\a]\r\n\"x\"=dword:\r\n",
        "REGEDIT4\r\n[HKEY_CURRENT_USER\\a]\r\n\"x\"=dword:12g4\r\n",
        "REGEDIT4\r\n[HKEY_CURRENT_USER\\a]\r\n\"x\"=\"open\r\n",
        "REGEDIT4\r\n[HKEY_CURRENT_USER\\a]\r\n\"x\"=\"bad \\n escape\"\r\n",
        "REGEDIT4\r\n[HKEY_CURRENT_USER\\a]\r\n\"x\"=\"t\" junk\r\n",
        "REGEDIT4\r\n[HKEY_CURRENT_USER\\a]\r\n\"x\"=-\r\n",
        "REGEDIT4\r\n[HKEY_CURRENT_USER\\a]\r\n\"x\"\r\n",
        "REGEDIT4\r\n[HKEY_CURRENT_USER\\a]\r\nx=dword:1\r\n",
        "REGEDIT4\r\n[HKEY_CURRENT_USER\\a]\r\n\"x\"=hex:1,2\r\n",
        "REGEDIT4\r\n[HKEY_CURRENT_USER\\a]\r\n\"x\"=hex(1:00\r\n",
        "REGEDIT4\r\n[HKEY_CURRENT_USER\\a]\r\n\"x\"=hex:01,\\\r\n",  // ends inside a continued line
    };
    for (const char* text : cases)
    {
        CRegistryTree tree;
        // A marker key shows whether a failed parse touched the caller's tree.
        tree.CreateKey("kept");
        std::string error;
        EXPECT_FALSE(CRegistryTree::Parse(text, tree, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_TRUE(tree.HasKey("kept")) << "a failed parse changed the tree: " << text;
    }
}

TEST_F(RegistryFile, KeyDeleteFailsWhileTheKeyHasSubkeys)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Orvin\\Parent\\Child", KEY_ALL_ACCESS, &key),
              ERROR_SUCCESS);
    RegCloseKey(key);
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Orvin", KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    // Parent still holds Child here, so the order of these calls matters: the child has to go
    // before the parent can.
    EXPECT_EQ(RegDeleteKey(key, "Parent"), ERROR_ACCESS_DENIED);
    // A path below the open key works as well as a single name, in any case.
    EXPECT_EQ(RegDeleteKey(key, "PARENT\\child"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(key, "Parent\\Child"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKey(key, "parent"), ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST_F(RegistryFile, QueryReportsSizeAndRefusesASmallBuffer)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Orvin", KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    // The size counts the closing NUL, so "abc" is stored as 4 bytes.
    ASSERT_EQ(RegSetValueEx(key, "Name", REG_SZ, reinterpret_cast<const BYTE*>("abc"), 4), ERROR_SUCCESS);
    BYTE buf[3] = {};
    DWORD size = sizeof buf;
    DWORD type = REG_NONE;
    // Three bytes can't hold the four stored ones. The call still reports the type and the size
    // needed, so a caller can retry with a larger buffer.
    EXPECT_EQ(RegQueryValueEx(key, "NAME", &type, buf, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(RegQueryValueEx(key, "Other", nullptr, buf, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValue(key, "name"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(key, "name"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST_F(RegistryFile, TwoStoresOnOneFileSeeEachOthersWrites)
{
    CRegistryStore first(m_strPath);
    CRegistryStore second(m_strPath);
    // The text is copied out inside the callback, because the tree is only lent for the length of
    // the call.
    auto read = [](CRegistryStore& store) {
        std::string text;
        store.Read([&](const CRegistryTree& tree) { text = Text(tree.FindValue("Software\\Orvin", "Name")); });
        return text;
    };
    // Reading before the first write gives the second store an older state that it must later
    // notice is out of date.
    EXPECT_EQ(read(second), "<none>");
    // "one" and "two" have the same length, so a change that keeps the file size must be noticed
    // too.
    for (const char* value : {"one", "two", "three"})
    {
        ASSERT_TRUE(first.Update([&](CRegistryTree& tree) {
            tree.SetValue("Software\\Orvin", {"Name", REG_SZ, std::string(value) + '\0'});
            return true;
        }));
        EXPECT_EQ(read(second), value);
    }
    // A change made by hand is picked up too.
    zant::test::WriteFile(m_strPath, "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Orvin]\r\n\"name\"=\"by hand\"\r\n");
    // The hand-written file spells the value "name", and it is still found as "Name".
    EXPECT_EQ(read(first), "by hand");
}

TEST_F(RegistryFile, AJunkLineIsLeftOutEveryOtherValueKeptAndTheFileAsItWasKeptOnce)
{
    const std::string text = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Orvin\\Zant32\\Settings]\r\n"
                             "\"AdminPassword\"=\"$argon2id$v=19$hash\"\r\n"
                             "\"x\"=garbage\r\n"
                             "[HKEY_CURRENT_USER\\Software\\Orvin\\Zant32\\TCPIP]\r\n"
                             "\"TCPIPPort\"=dword:00000bb8\r\n";
    zant::test::WriteFile(m_strPath, text);
    // The first backup name is already taken, so the copy has to move on to ".bad1" and leave this
    // one alone.
    zant::test::WriteFile(m_strPath + ".bad", "older");
    CRegistryStore store(m_strPath);
    std::string password;
    DWORD port = 0;
    store.Read([&](const CRegistryTree& tree) {
        password = Text(tree.FindValue("Software\\Orvin\\Zant32\\Settings", "AdminPassword"));
        const SRegValue* v = tree.FindValue("Software\\Orvin\\Zant32\\TCPIP", "TCPIPPort");
        // Joins the low two bytes, which is enough for a port: 0xb8 + (0x0b << 8) = 184 + 2816 =
        // 3000. Without the casts to unsigned char, 0xb8 could be taken as negative and spoil the
        // result.
        port = v && v->data.size() == 4 ? static_cast<DWORD>(static_cast<unsigned char>(v->data[0]) |
                                                             static_cast<unsigned char>(v->data[1]) << 8)
                                        : 0;
    });
    EXPECT_EQ(password, "$argon2id$v=19$hash");
    EXPECT_EQ(port, 3000u);
    // Reading skips the bad line but leaves the file alone. The copy is due only when a save is
    // about to drop that line for good.
    EXPECT_TRUE(store.TakeNotices().empty()) << "nothing is kept or told before a rewrite";

    // The second update finds a file already rewritten without the junk, so it must make no
    // further copy and give no further notice.
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE(store.Update([](CRegistryTree& tree) { return tree.CreateKey("Software\\New"); }));
    }
    EXPECT_EQ(zant::test::ReadFile(m_strPath + ".bad"), "older");
    // The copy is the whole original text, byte for byte, with the junk line in it.
    EXPECT_EQ(zant::test::ReadFile(m_strPath + ".bad1"), text);
    EXPECT_NE(::access((m_strPath + ".bad2").c_str(), F_OK), 0) << "one copy only";
    struct stat st{};
    ASSERT_EQ(::stat((m_strPath + ".bad1").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << "the copy holds the password hashes too";
    const auto notices = store.TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, CRegistryStore::SNotice::linesSkipped);
    EXPECT_EQ(notices[0].file, m_strPath + ".bad1");
    EXPECT_EQ(notices[0].detail, "line 5: malformed value data");
    const std::string saved = zant::test::ReadFile(m_strPath);
    EXPECT_NE(saved.find("$argon2id$v=19$hash"), std::string::npos);
    EXPECT_NE(saved.find("dword:00000bb8"), std::string::npos);
    EXPECT_EQ(saved.find("garbage"), std::string::npos);
}

TEST_F(RegistryFile, AFileThatIsNotSettingsIsMovedToANewNameAndTheStoreStartsEmpty)
{
    // The literal is split after \x7f because the E of ELF would otherwise be read as another hex
    // digit. The explicit length keeps the NUL in the middle.
    const std::string damaged = std::string("\x7f" "ELF\0\1 not settings", 17);
    zant::test::WriteFile(m_strPath, damaged);
    zant::test::WriteFile(m_strPath + ".bad", "older");
    CRegistryStore store(m_strPath);
    bool empty = false;
    // Here a read is enough to move the file away, unlike the case of a single junk line, where
    // the file stays until a save.
    store.Read([&](const CRegistryTree& tree) { empty = tree.IsEmpty(); });
    EXPECT_TRUE(empty);
    EXPECT_EQ(zant::test::ReadFile(m_strPath + ".bad"), "older");
    EXPECT_EQ(zant::test::ReadFile(m_strPath + ".bad1"), damaged);
    // The file was moved and not copied, so nothing is left at the old path until the next update.
    EXPECT_NE(::access(m_strPath.c_str(), F_OK), 0);
    const auto notices = store.TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, CRegistryStore::SNotice::movedAside);
    EXPECT_EQ(notices[0].file, m_strPath + ".bad1");
    ASSERT_TRUE(store.Update([](CRegistryTree& tree) { return tree.CreateKey("Software"); }));
    // The new file is built from the empty tree alone; nothing of the damaged content comes back.
    EXPECT_EQ(zant::test::ReadFile(m_strPath), "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software]\r\n\r\n");
    struct stat st{};
    ASSERT_EQ(::stat(m_strPath.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << "the file holds password hashes";
}

namespace
{
// Stops a save as soon as its temporary exists, so the target is never replaced while this hook is
// set.
bool FailEverySave(zant::platform::ESaveStep step, const std::string&)
{
    return step == zant::platform::ESaveStep::tempCreated;
}
} // namespace

TEST_F(RegistryFile, ASaveThatFailsIsToldOnceUntilASaveSucceedsAgain)
{
    CRegistryStore store(m_strPath);
    auto set = [&](const char* value) {
        return store.Update([&](CRegistryTree& tree) {
            tree.SetValue("Software", {"v", REG_SZ, std::string(value) + '\0'});
            return true;
        });
    };
    // The second round shows that a successful save arms the notice again; a flag that is set once
    // and never cleared would fail there.
    for (int round = 0; round < 2; ++round)
    {
        zant::platform::SetSaveStepHookForTest(&FailEverySave);
        EXPECT_FALSE(set("lost"));
        EXPECT_FALSE(set("lost again"));
        zant::platform::SetSaveStepHookForTest(nullptr);
        const auto notices = store.TakeNotices();
        // Two failed saves, one notice.
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].kind, CRegistryStore::SNotice::saveFailed);
        EXPECT_TRUE(set("saved"));
        // Taking the notices also emptied the list, and the successful save added none.
        EXPECT_TRUE(store.TakeNotices().empty());
    }
}

TEST_F(RegistryFile, FileThatCannotBeReadIsNeverOverwritten)
{
    // The permission bits don't stop root, so mode 0 would prove nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    const std::string text = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software]\r\n\r\n";
    zant::test::WriteFile(m_strPath, text);
    ::chmod(m_strPath.c_str(), 0);
    // The folder is still writable, so a rename could replace the file even though it can't be
    // read. The store must refuse by itself, or it would save a tree that lacks the old content.
    CRegistryStore store(m_strPath);
    EXPECT_FALSE(store.Update([](CRegistryTree& tree) { return tree.CreateKey("Other"); }));
    ::chmod(m_strPath.c_str(), 0600);
    // This read works only because the mode was put back just before.
    EXPECT_EQ(zant::test::ReadFile(m_strPath), text);
}

TEST_F(RegistryFile, NamesWithLineEndsAreRefused)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software", KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    // Names are written on a single line of the file, so a line end inside one would break the
    // format. The value itself is valid: an empty string with its NUL, one byte.
    EXPECT_EQ(RegSetValueEx(key, "two\nlines", REG_SZ, reinterpret_cast<const BYTE*>(""), 1), ERROR_INVALID_PARAMETER);
    // Replacing all values at once must apply the same name check as setting one.
    EXPECT_EQ(RegReplaceAllValues(key, {{"a\rb", REG_SZ, std::string(1, '\0')}}), ERROR_INVALID_PARAMETER);
    RegCloseKey(key);
    HKEY bad = nullptr;
    // The rule holds for a key anywhere in the path, not only for value names.
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\a\nb", KEY_ALL_ACCESS, &bad), ERROR_INVALID_PARAMETER);
}

// An update reads the file, changes the tree and writes it all back. If two processes overlapped
// in that, the later save would drop the other's value, so a lost update shows up as a missing
// name.
TEST_F(RegistryFile, TwoProcessesWritingAtOnceLoseNothing)
{
    constexpr int kWrites = 25;
    pid_t children[2];
    for (int c = 0; c < 2; ++c)
    {
        // The children inherit the environment, so both work on this test's registry file.
        children[c] = ::fork();
        ASSERT_GE(children[c], 0);
        // The child leaves through _exit, so it neither runs the remaining tests nor destroys the
        // fixture, which would delete the folder under the other processes.
        if (children[c] == 0)
        {
            for (int i = 0; i < kWrites; ++i)
            {
                HKEY key = nullptr;
                // The process number keeps the names apart: P0_0 to P0_24 and P1_0 to P1_24, 50
                // values in all.
                const std::string name = "P" + std::to_string(c) + "_" + std::to_string(i);
                // The name is also stored as the value's data, so the check at the end can tell a
                // mixed-up value from a right one.
                if (RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Orvin", KEY_ALL_ACCESS, &key) != ERROR_SUCCESS ||
                    RegSetValueEx(key, name.c_str(), REG_SZ, reinterpret_cast<const BYTE*>(name.c_str()),
                                  static_cast<DWORD>(name.size() + 1)) != ERROR_SUCCESS)
                    ::_exit(1);
                RegCloseKey(key);
            }
            ::_exit(0);
        }
    }
    // Both children must have ended before the file is read, and a failed registry call in one of
    // them shows as exit status 1.
    for (const pid_t child : children)
    {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // The file is parsed directly, without a store, so the result is what really reached the disk.
    CRegistryTree tree;
    std::string error;
    ASSERT_TRUE(CRegistryTree::Parse(zant::test::ReadFile(m_strPath), tree, error)) << error;
    for (int c = 0; c < 2; ++c)
    {
        for (int i = 0; i < kWrites; ++i)
        {
            const std::string name = "P" + std::to_string(c) + "_" + std::to_string(i);
            EXPECT_EQ(Text(tree.FindValue("Software\\Orvin", name)), name);
        }
    }
}
