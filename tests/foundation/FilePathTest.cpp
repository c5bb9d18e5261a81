/*
 * Checks how paths are split, joined and completed, how free file names are found, and how folders
 * are made and searched. The splitting tests work on text alone, with Windows and Linux separators
 * mixed, while the others create real files in a CTempDir. The file pickers are answered by a
 * scripted prompt, so no dialog appears. The version text is compared with the project's own
 * version macros.
 */
#include "foundation/FilePath.h"
#include "foundation/FileVersionInfo.h"
#include "foundation/GenerateNextFilename.h"
#include "support/TestSupport.h"

#include "ZantVersion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>

using zant::test::CTempDir;
using zant::test::WriteFile;

namespace
{

// True only for an existing folder. A missing path gives false just as a plain file does, and a
// link is judged by its target.
bool IsFolder(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

TEST(FilePath, SplitsWindowsAndLinuxPathsAndComposesThemBack)
{
    struct Case
    {
        const char* path;
        const char* drive;
        const char* dir;
        const char* name;
        const char* ext;
    };
    // The last point of the name starts the extension, so run.1.zvf keeps run.1 as its name. A
    // point in a folder, as in dir.v2/file, doesn't count. Without a separator at the end, the
    // last part is the name and not a folder.
    const Case cases[] = {
        {"C:\\data\\run.1.zvf", "C:", "\\data\\", "run.1", ".zvf"},
        {"/home/op/boards/x.zif", "", "/home/op/boards/", "x", ".zif"},
        {"d:/mixed\\dir/name", "d:", "/mixed\\dir/", "name", ""},
        {"CalPtLog.txt", "", "", "CalPtLog", ".txt"},
        {"/var/log/", "", "/var/log/", "", ""},
        {"C:", "C:", "", "", ""},
        {"dir.v2/file", "", "dir.v2/", "file", ""},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases)
    {
        const CFilePath p(c.path);
        EXPECT_EQ(p.m_strDrive, c.drive) << c.path;
        EXPECT_EQ(p.m_strDir, c.dir) << c.path;
        EXPECT_EQ(p.m_strFname, c.name) << c.path;
        EXPECT_EQ(p.m_strExt, c.ext) << c.path;
        // The parts have to join to exactly the given text, with each separator kept in its own
        // style.
        EXPECT_EQ(p.GetPath(), c.path);
        EXPECT_EQ(CFilePath(p).GetPath(), c.path);
    }
    // A null pointer is taken as an empty path. The cast settles which constructor is meant.
    EXPECT_EQ(CFilePath(static_cast<const char*>(nullptr)).GetPath(), "");
}

TEST(FilePath, ComposingCompletesPartsAndSetExtAddsThePoint)
{
    CFilePath p;
    // The parts are set without their punctuation. GetPath adds the colon, the separator after the
    // folder and the point.
    p.m_strDrive = "C";
    p.m_strDir = "/data";
    p.m_strFname = "x";
    p.m_strExt = "csv";
    EXPECT_EQ(p.GetPath(), "C:/data/x.csv");

    p.SetExt("txt");
    EXPECT_EQ(p.m_strExt, ".txt");
    p.SetExt(".zlf");
    EXPECT_EQ(p.m_strExt, ".zlf");
    // An empty extension stays empty and doesn't become a lone point.
    p.SetExt("");
    EXPECT_EQ(p.m_strExt, "");
    p.Empty();
    EXPECT_EQ(p.GetPath(), "");
}

TEST(FilePath, CompletenessMeansAbsoluteOnLinux)
{
    EXPECT_TRUE(CFilePath("/tmp/x.txt").IsComplete());
    EXPECT_TRUE(CFilePath("C:\\logs\\x.txt").IsComplete());
    EXPECT_FALSE(CFilePath("x.txt").IsComplete());
    EXPECT_FALSE(CFilePath("logs/x.txt").IsComplete());
    // A leading backslash without a drive isn't enough to make a path complete, though a leading
    // slash is.
    EXPECT_FALSE(CFilePath("\\logs\\x.txt").IsComplete());
}

TEST(FilePath, DataFolderFollowsAppDataAndProgramFolderIsTheExecutables)
{
    CFilePath p;
    p.SetToAppDataFolder();
    // APPDATA must be set before the tests run, since a std::string can't be made from the null
    // pointer getenv would return.
    EXPECT_EQ(p.GetPath(), std::string(std::getenv("APPDATA")) + "/Orvin/VIDOZ9i/");
    EXPECT_TRUE(p.m_strFname.empty() && p.m_strExt.empty());

    const CFilePath exe = CFilePath::ExePath();
    // This is the name of the test program, so renaming its build target means changing it here
    // too.
    EXPECT_EQ(exe.m_strFname, "test_foundation");
    EXPECT_TRUE(IsFolder(exe.m_strDrive + exe.m_strDir));
}

TEST(FilePath, UniqueAndNumberedNamesSkipExistingFiles)
{
    CTempDir dir;
    const std::string base = dir.Path() + "/";
    EXPECT_EQ(CFilePath(base + "x.txt").GetUniquePath(), base + "x.txt");
    EXPECT_EQ(CGenerateNextFilename::NextIfExists((base + "x.txt").c_str()), base + "x.txt");
    // Unlike the two calls above, NextNumbered adds a number even when the plain name is free,
    // starting at 1.
    EXPECT_EQ(CGenerateNextFilename::NextNumbered((base + "x.txt").c_str()), base + "x1.txt");

    WriteFile(base + "x.txt", "");
    WriteFile(base + "x1.txt", "");
    ::mkdir((base + "x2.txt").c_str(), 0777); // a folder takes the name as well
    // x, x1 and x2 are taken, so the first free name is x3. The three functions have to agree on
    // it.
    EXPECT_EQ(CFilePath(base + "x.txt").GetUniquePath(), base + "x3.txt");
    EXPECT_EQ(CGenerateNextFilename::NextIfExists((base + "x.txt").c_str()), base + "x3.txt");
    EXPECT_EQ(CGenerateNextFilename::NextNumbered("", base.c_str(), "x", "txt"), base + "x3.txt");

    // The four parts are joined as they are: a folder without its separator runs into the name.
    WriteFile(dir.Path() + "x.csv", "");
    // The folder's path runs straight into x.csv, where a file now exists, so the number 1 is
    // added.
    EXPECT_EQ(CGenerateNextFilename::NextIfExists("", dir.Path().c_str(), "x", "csv"), dir.Path() + "x1.csv");
    // With the separator the name points into the folder, where there is no x.csv, so it comes
    // back unchanged.
    EXPECT_EQ(CGenerateNextFilename::NextIfExists("", base.c_str(), "x", "csv"), base + "x.csv");
}

TEST(FilePath, CreateDirectoriesMakesEveryLevelButTheName)
{
    CTempDir dir;
    // Both kinds of separator divide levels, and the part after the last one is taken as a file
    // name and not created.
    const std::string path = dir.Path() + "/a/b\\c/file.txt";
    EXPECT_TRUE(CFilePath::CreateDirectories(path.c_str()));
    EXPECT_TRUE(IsFolder(dir.Path() + "/a/b/c"));
    EXPECT_FALSE(CFilePath::Exists(dir.Path() + "/a/b/c/file.txt"));
    EXPECT_TRUE(CFilePath::CreateDirectories(path.c_str())); // all there already

    // A file in the way of a level fails that level; the call still reports it.
    WriteFile(dir.Path() + "/blocker", "");
    EXPECT_FALSE(CFilePath::CreateDirectories((dir.Path() + "/blocker/d/x.txt").c_str()));
}

TEST(FilePath, FindFilesListsMatchingFilesButNoFolders)
{
    CTempDir dir;
    WriteFile(dir.File("a.zif"), "");
    WriteFile(dir.File("b.zif"), "");
    WriteFile(dir.File("c.zlf"), "");
    WriteFile(dir.File("noext"), "");
    ::mkdir(dir.File("sub.zif").c_str(), 0777);

    struct Case
    {
        std::string pattern;
        std::vector<std::string> expected;
    };
    // A pattern that ends with the separator lists all files, even one without an extension. The
    // folder sub.zif matches *.zif by name but must not appear.
    const Case cases[] = {
        {dir.Path() + "/", {"a.zif", "b.zif", "c.zlf", "noext"}},
        {dir.Path() + "/*.zif", {"a.zif", "b.zif"}},
        {dir.Path() + "\\b.*", {"b.zif"}},
        {dir.Path() + "/*.txt", {}},
    };
    for (const auto& c : cases)
    {
        // The old entry must be gone afterwards: FindFiles replaces the contents of the list and
        // doesn't add to them.
        std::vector<std::string> out{"stale"};
        CFilePath::FindFiles(out, c.pattern.c_str());
        // Sorted so that the result doesn't depend on the order in which the folder is read.
        std::sort(out.begin(), out.end());
        std::vector<std::string> expected;
        // Takes the folder with the separator used in the pattern, one character past the path.
        // The results have to keep it, even a backslash.
        const std::string folder = c.pattern.substr(0, dir.Path().size() + 1);
        for (const auto& name : c.expected)
            expected.push_back(folder + name);
        EXPECT_EQ(out, expected) << c.pattern;
    }
}

TEST(FilePath, PickersGoThroughThePromptWithTheirDefaults)
{
    zant::test::CScriptedPrompt prompt;
    // The answers are used up in order: a file for Open, an empty text as a cancelled Save, and a
    // folder. The fourth call finds none left, which counts as cancelled too.
    prompt.m_files = {"/home/op/board.zif", "", "/home/op/out"};
    const CFilePath chosen = CFilePath::BrowseForFile(TRUE, "Open", nullptr, nullptr, nullptr);
    EXPECT_EQ(chosen.m_strFname, "board");
    EXPECT_EQ(prompt.m_filters.back(), "All files (*.*)|*.*|");
    EXPECT_EQ(CFilePath::BrowseForFile(FALSE, "Save", "csv", "x.csv", "CSV (*.csv)|*.csv|").GetPath(), "");

    const CFilePath folder = CFilePath::BrowseForFolder("Folder");
    // The chosen folder goes wholly into m_strDir with a separator added. Otherwise its last part,
    // out, would be taken for a file name.
    EXPECT_EQ(folder.m_strDir, "/home/op/out/");
    EXPECT_TRUE(folder.m_strFname.empty());
    EXPECT_EQ(CFilePath::BrowseForFolder("Folder").GetPath(), ""); // cancelled
}

TEST(FileVersionInfo, ProductVersionIsTheProjectVersionInTwoDigitParts)
{
    EXPECT_EQ(CFileVersionInfo::FormatVersion(1, 2, 3, 0), "01.02.03.00");
    // Two digits are the minimum width, so 100 isn't shortened.
    EXPECT_EQ(CFileVersionInfo::FormatVersion(21, 11, 100, 7), "21.11.100.07");
    // The + 0 keeps the arguments valid when a macro is defined as nothing: what remains is simply
    // + 0.
    EXPECT_EQ(CFileVersionInfo().GetProductVersion(),
              CFileVersionInfo::FormatVersion(ZANT_VERSION_MAJOR, ZANT_VERSION_MINOR, ZANT_VERSION_PATCH + 0,
                                              ZANT_VERSION_TWEAK + 0));
}
