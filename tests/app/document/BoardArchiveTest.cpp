/*
 * Checks that boards are read, stored, opened and saved exactly, comparing whole byte strings with
 * fixtures assembled field by field as well as making round trips. The layout tests run
 * CBoardArchive through LoadBoard and StoreBoard over an archive in memory, where the path lends
 * its extension and its place in messages. Tests of a refused or damaged Load start from KeptBoard
 * and end with ExpectKept, because such a load must leave the caller's content untouched. The
 * later tests use real files to cover Open, SaveToFile and the datalog step before a save. Where
 * messages matter, a CScriptedPrompt is made before the call so that it can collect them.
 */
#include "app/document/BoardArchive.h"
#include "BoardFileRecords.h"
#include "foundation/Archive.h"
#include "foundation/StringTable.h"
#include "model/TestSetupArchive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <sys/resource.h>

using namespace zant::test;

namespace
{

constexpr std::int64_t kNow = 1765000000;

// A board content with values of its own, so that a load that touched it shows.
CBoardContent KeptBoard()
{
    CBoardContent c;
    c.m_strPartNumber = "kept";
    c.m_Timestamp = 42;
    // One test and one group are enough: a load that cleared the lists, or appended to them before
    // failing, would change a size that ExpectKept compares with 1.
    c.m_Tests.push_back(std::make_unique<CTestSetup>(FALSE));
    c.m_Groups.resize(1);
    return c;
}

void ExpectKept(const CBoardContent& c)
{
    EXPECT_EQ(c.m_strPartNumber, "kept");
    EXPECT_EQ(c.m_Timestamp, 42);
    EXPECT_EQ(c.m_Tests.size(), 1u);
    EXPECT_EQ(c.m_Groups.size(), 1u);
}

// Loads bytes as the board file at path; returns the version.
double LoadBoard(CBoardContent& c, const std::string& bytes, const std::string& path = "board.zif",
                 BOOL* pbModified = nullptr)
{
    // The path goes into the archive because loading depends on it: a ".snap" name means that a
    // measured waveform follows each test, and messages quote the path as given.
    CArchive ar(bytes, path);
    const double v = CBoardArchive::Load(c, ar, pbModified);
    // A reader that skips a field or stops early can still return plausible values, so the
    // leftover count is checked on each load made here. It is an EXPECT because the ASSERT macros
    // of GoogleTest return without a value and cannot be used in a function returning double.
    EXPECT_EQ(ar.BytesRemaining(), 0u) << "version " << v;
    return v;
}

std::string StoreBoard(CBoardContent& c, const std::string& path = "board.zif")
{
    // Store writes kNow as the save time and also sets it in the content, which is why the board
    // is passed by non-const reference. A fixture compared with this result needs its time set to
    // kNow first.
    CArchive ar(path);
    CBoardArchive::Store(c, ar, kNow);
    return ar.GetBuffer();
}

void ExpectHeader(const CBoardContent& c, const SBoardFixture& f, bool bExtra)
{
    EXPECT_EQ(c.m_Timestamp, f.time);
    EXPECT_EQ(c.m_strPartNumber, f.part);
    EXPECT_EQ(c.m_strBoardType, f.type);
    EXPECT_EQ(c.m_strCustomer, f.customer);
    EXPECT_EQ(c.m_strRevisionNumber, f.revision);
    EXPECT_EQ(c.m_strNotes, f.notes);
    // The extra header exists in files from version 1.8 on. For older ones the member must be
    // empty, which catches a reader that takes the next field for it.
    EXPECT_EQ(c.m_strExtraHeader, bExtra ? f.extra : "");
}

std::string VersionMessage(const std::string& path, const char* found, const char* current)
{
    // The whole text is compared, line breaks included, so a changed wording in the archive must
    // be changed here too. Versions are passed as text because they are shown with two decimals,
    // such as "1.00" for 1.0.
    return path + "\n\nUnable to load File Version V" + found + "\nCurrent Version is V" + current;
}

} // namespace

TEST(BoardArchive, EmptyBoardIsTwentySixBytes)
{
    CBoardContent c;
    const std::string bytes = StoreBoard(c);
    CBytes expected;
    // The 26 bytes are 8 for the version, 8 for the save time, 6 one-byte lengths of empty
    // strings, and 2 each for the test count and the group count. An empty string still costs its
    // length byte, so no header field is ever left out.
    expected.F64(16.07).U64(kNow).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U16(0).U16(0);
    EXPECT_EQ(bytes.size(), 26u);
    EXPECT_EQ(bytes, expected.Get());
    EXPECT_EQ(c.m_Timestamp, kNow);
}

TEST(BoardArchive, StoresTheCurrentLayoutAndReadsItBack)
{
    SBoardFixture f = SBoardFixture::Typical();
    // Store always stamps the time it is given, so the fixture takes that same time to make the
    // byte comparison further down possible.
    f.time = kNow;
    CBoardContent loaded;
    EXPECT_EQ(LoadBoard(loaded, Board16_07(f)), 16.07);
    ExpectHeader(loaded, f, true);
    ASSERT_EQ(loaded.m_Tests.size(), 2u);
    EXPECT_EQ(loaded.m_Tests[0]->m_strDescription, "Test 1");
    EXPECT_EQ(loaded.m_Tests[1]->m_nChannelSetup, 0x03);
    ASSERT_EQ(loaded.m_Groups.size(), 5u);
    EXPECT_EQ(loaded.m_Groups[2].m_strName, "Group C");
    EXPECT_EQ(loaded.m_Groups[2].m_dSpreadLimit, 4.0);

    // Written again, the board is the same bytes, with the time of saving.
    loaded.m_Timestamp = 7;
    EXPECT_EQ(StoreBoard(loaded), Board16_07(f));
    // The 7 set before the store is neither written nor kept: saving replaces the time in the file
    // and in the content together.
    EXPECT_EQ(loaded.m_Timestamp, kNow);
}

TEST(BoardArchive, ReadsEveryOlderVersion)
{
    // A row gives what a version's file can hold. The extra header starts at 1.8 and the groups at
    // 1.6, so a 1.5 board loads with no groups and a 1.7 board with five groups but an empty extra
    // header. Of these versions, 1.3 is the one that reports the board as modified by loading.
    struct Case
    {
        const char* version;
        double stored;
        bool extra;
        bool groups;
        BOOL modified;
    };
    const Case cases[] = {
        {"1.2", 1.2, false, false, FALSE},   {"1.3", 1.3, false, false, TRUE}, {"1.4", 1.4, false, false, FALSE},
        {"1.5", 1.5, false, false, FALSE},   {"1.6", 1.6, false, true, FALSE}, {"1.7", 1.7, false, true, FALSE},
        {"1.8", 1.8, true, true, FALSE},     {"2.0", 2.0, true, true, FALSE},  {"14.08", 14.08, true, true, FALSE},
        {"16.07", 16.07, true, true, FALSE},
    };
    const SBoardFixture f = SBoardFixture::Typical();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        CScriptedPrompt prompt;
        CBoardContent loaded;
        // The start value is neither TRUE nor FALSE, so a load that forgets to set the flag fails
        // the comparison for every version instead of passing where FALSE is expected.
        BOOL bModified = -1;
        EXPECT_EQ(LoadBoard(loaded, OldBoard(c.version, f), "board.zif", &bModified), c.stored);
        EXPECT_EQ(bModified, c.modified);
        ExpectHeader(loaded, f, c.extra);
        ASSERT_EQ(loaded.m_Tests.size(), 2u);
        EXPECT_EQ(loaded.m_Tests[1]->m_strDescription, "Test 2");
        EXPECT_EQ(loaded.m_Groups.size(), c.groups ? 5u : 0u);
        EXPECT_TRUE(prompt.m_messages.empty());
        // The import question depends on the version alone and its limit is 14.0: a 2.0 board
        // needs it, a 14.08 board does not.
        EXPECT_EQ(CBoardArchive::NeedsImportInformation(c.stored), c.stored < 14.0);
    }
}

TEST(BoardArchive, AnOldBoardSavedAgainIsTheCurrentLayoutWithoutItsFixture)
{
    SBoardFixture f = SBoardFixture::Typical();
    CBoardContent loaded;
    LoadBoard(loaded, OldBoard("14.08", f));
    // The old file is built before the time is changed, so the board is loaded with the fixture's
    // own time and must leave with kNow. The 14.08 file has a coupon fixture record between its
    // tests and its groups. The current layout has none, so the equality shows that the record is
    // gone and that the groups follow the tests directly.
    f.time = kNow;
    EXPECT_EQ(StoreBoard(loaded), Board16_07(f));
}

TEST(BoardArchive, VersionsMatchWithinOneTenThousandth)
{
    const SBoardFixture f = SBoardFixture::Typical();
    {
        CBoardContent loaded;
        // 16.07005 lies 0.00005 from 16.07 and is accepted. The value returned is the one read
        // from the file, not the version it was matched to.
        EXPECT_EQ(LoadBoard(loaded, Board16_07(f, 16.07005)), 16.07005);
    }
    const struct
    {
        double version;
        const char* shown;
    } refused[] = {{16.0702, "16.07"}, {16.06, "16.06"}, {1.0, "1.00"}, {21.11, "21.11"}};
    for (const auto& r : refused)
    {
        CScriptedPrompt prompt;
        CBoardContent c = KeptBoard();
        CArchive ar(Board16_07(f, r.version), "/boards/A12.zif");
        // A refused version is not an exception: Load shows one message and returns 0.0, and
        // callers tell it from a success by that value.
        EXPECT_EQ(CBoardArchive::Load(c, ar), 0.0);
        ExpectKept(c);
        ASSERT_EQ(prompt.m_messages.size(), 1u);
        EXPECT_EQ(prompt.m_messages[0], VersionMessage("/boards/A12.zif", r.shown, "16.07"));
    }
    // A first field no board can have (a text file named .zif) is the damaged-file message,
    // never a number of hundreds of digits.
    for (const double v : {2.315967329154769e300, -3.0, std::nan(""), 1e6})
    {
        CScriptedPrompt prompt;
        CBoardContent c = KeptBoard();
        CArchive ar(Board16_07(f, v), "/boards/text.zif");
        // NaN compares false with everything, so a range check written as "too small or too large"
        // would let it through to the version message. The range has to be tested so that NaN
        // falls outside it, like -3.0 and 1e6.
        EXPECT_EQ(CBoardArchive::Load(c, ar), 0.0);
        ExpectKept(c);
        ASSERT_EQ(prompt.m_messages.size(), 1u) << v;
        EXPECT_EQ(prompt.m_messages[0], "/boards/text.zif\n\nThe file is damaged or incomplete and could not be read.");
    }
}

TEST(BoardArchive, CouponFixtureRecordsAreReadAndDropped)
{
    SBoardFixture f = SBoardFixture::Typical();
    struct Case
    {
        const char* name;
        std::uint32_t version;
        std::int32_t columns;
        std::int32_t rows;
        std::vector<std::int32_t> list;
        int cells;
    };
    // Each record lies between the tests and the groups and has no use after loading, but its
    // exact length must be stepped over or the groups are read from the wrong place. Version 110
    // carries a list after its grid. 41 columns by 2 rows exceed 40 and the cells are still in the
    // file, while -3 columns by 5 rows must count as no cells, not as -15.
    const Case cases[] = {
        {"version 1", 1, 3, 2, {}, -1},
        {"version 110 with its list", 110, 2, 2, {7, 8, 9}, -1},
        {"a grid beyond 40 still has its cells", 100, 41, 2, {}, -1},
        {"a negative count has no cells", 100, -3, 5, {}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CBytes b;
        b.F64(14.08);
        BoardHeader(b, f).Str(f.extra);
        TestList(b, f);
        CouponFixture(b, c.version, c.columns, c.rows, c.list, c.cells);
        GroupList(b, f);
        CBoardContent loaded;
        // The check for leftover bytes inside LoadBoard does half the work here: a skip that is
        // too short or too long shows there or in the group count.
        EXPECT_EQ(LoadBoard(loaded, b.Get()), 14.08);
        EXPECT_EQ(loaded.m_Groups.size(), 5u);
    }
}

TEST(BoardArchive, UnknownFixtureVersionIsReportedAndTheGroupsStillRead)
{
    SBoardFixture f = SBoardFixture::Typical();
    CBytes b;
    b.F64(14.08);
    BoardHeader(b, f).Str(f.extra);
    TestList(b, f);
    // With an unknown version the reader cannot know the length of a body, so it takes the 4-byte
    // version as the whole record and goes on with the group count.
    b.U32(105); // nothing more of the record follows
    GroupList(b, f);
    CScriptedPrompt prompt;
    CBoardContent loaded;
    // Unlike an unknown board version, an unknown record version does not stop the load: 14.08 is
    // returned and the message quotes 110.00, the current version of the record, not that of the
    // board.
    EXPECT_EQ(LoadBoard(loaded, b.Get(), "/boards/A12.zif"), 14.08);
    EXPECT_EQ(loaded.m_Groups.size(), 5u);
    ASSERT_EQ(prompt.m_messages.size(), 1u);
    EXPECT_EQ(prompt.m_messages[0], VersionMessage("/boards/A12.zif", "105.00", "110.00"));
}

TEST(BoardArchive, DamagedBoardsFailAndKeepTheBoardThatWasThere)
{
    SBoardFixture f = SBoardFixture::Typical();
    // One test record keeps the file short, since the loop below loads it again for nearly every
    // length it can be cut to.
    f.tests.resize(1);
    const std::string whole = OldBoard("14.08", f);
    // Every cut outside the waveform arrays of the test record.
    const std::size_t arraysFrom = 8 + 8 + 6 * 1 + f.part.size() + f.type.size() + f.customer.size() +
                                   f.revision.size() + f.notes.size() + f.extra.size() + 2 + 200;
    for (std::size_t n = 0; n < whole.size(); ++n)
    {
        // Between that point and the last 200 bytes, one length in 97 is tried to save time. As 97
        // is 12 times 8 plus 1, successive cuts fall one byte further into an eight-byte value, so
        // cuts inside a value are covered as well as cuts between values.
        if (n > arraysFrom && n < whole.size() - 200 && n % 97 != 0)
            continue;
        CBoardContent c = KeptBoard();
        CArchive ar(whole.substr(0, n), "board.zif");
        // A cut file throws, even at 0 bytes, whereas a refused version returns 0.0. A caller of
        // Load has to handle both.
        EXPECT_THROW(CBoardArchive::Load(c, ar), CArchiveException) << n << " bytes";
        ExpectKept(c);
    }

    // Counts and grids that claim more than the file holds fail before anything is made.
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    CBytes manyTests;
    manyTests.F64(16.07);
    // A 16-bit count of 0xFFFF announces a 32-bit count after it, here 2147483647 tests. Reserving
    // room for that many before comparing it with the bytes left would exhaust memory instead of
    // reporting the end of the file.
    BoardHeader(manyTests, f).Str(f.extra).U16(0xFFFF).U32(0x7FFFFFFF);
    CBytes manyGroups;
    manyGroups.F64(16.07);
    BoardHeader(manyGroups, f).Str(f.extra).U16(0).U16(60000);
    CBytes hugeGrid;
    hugeGrid.F64(14.08);
    BoardHeader(hugeGrid, f).Str(f.extra).U16(0);
    // The product of the two sizes is about 4.6e18, far beyond 32 bits. Multiplied in 32 bits it
    // would wrap to 1, and the grid would seem to need a single cell.
    CouponFixture(hugeGrid, 100, 0x7FFFFFFF, 0x7FFFFFFF, {}, 0);
    CBytes longList;
    longList.F64(14.08);
    BoardHeader(longList, f).Str(f.extra).U16(0);
    CouponFixture(longList, 110, 1, 1).U16(0xFFFF).U32(1000000);
    const Case cases[] = {{"tests", manyTests.Get()},
                          {"groups", manyGroups.Get()},
                          {"grid", hugeGrid.Get()},
                          {"fixture list", longList.Get()}};
    for (const Case& c : cases)
    {
        CBoardContent board = KeptBoard();
        CArchive ar(c.bytes, "board.zif");
        try
        {
            CBoardArchive::Load(board, ar);
            ADD_FAILURE() << c.name << " loaded";
        }
        catch (const CArchiveException& e)
        {
            // The cause matters as well as the type: an exception for another reason would mean
            // that the count was believed and something later went wrong.
            EXPECT_EQ(e.m_cause, CArchiveException::endOfFile) << c.name;
        }
        ExpectKept(board);
    }
}

TEST(BoardArchive, SnapshotCarriesEveryMeasuredWaveform)
{
    SBoardFixture f = SBoardFixture::Typical();
    f.time = kNow;
    CBoardContent board;
    LoadBoard(board, Board16_07(f));
    board.m_Tests[0]->SetMeasuredWaveform(MakeWaveform(3));
    // The second test gets a waveform kind but no samples, so it stands for a test that was not
    // measured and must not come back with a result.
    board.m_Tests[1]->m_wfMeasured.SetKind(CWaveform::kindSingle);

    // Under a ".zif" name the board is the same as before the measurement.
    EXPECT_EQ(StoreBoard(board, "/boards/A12.ZIF"), Board16_07(f));

    SBoardFixture snap = f;
    // In a snapshot each test record is followed by its measured waveform. The unmeasured test
    // still needs an empty one, because the reader expects a waveform after every record and would
    // otherwise take the following bytes for it.
    snap.tests = {SBoardFixture::TestRecord("Test 1", 1, 0x01, 3), SBoardFixture::TestRecord("Test 2", 2, 0x03)};
    {
        CBytes empty;
        EmptyWaveform(empty);
        snap.tests[1] += empty.Get();
    }
    const std::string bytes = StoreBoard(board, "/boards/A12.Snap");
    EXPECT_EQ(bytes, Board16_07(snap));

    CBoardContent loaded;
    LoadBoard(loaded, bytes, "/boards/A12.snap");
    ExpectTrace(loaded.m_Tests[0]->m_wfMeasured, 3);
    EXPECT_TRUE(loaded.m_Tests[0]->m_Result.m_bHasResult);
    // The result returns with the trace: the mean equals that of the board that was stored, and
    // the empty waveform of the second test gives none.
    EXPECT_DOUBLE_EQ(loaded.m_Tests[0]->m_Result.m_dMean, board.m_Tests[0]->m_Result.m_dMean);
    EXPECT_FALSE(loaded.m_Tests[1]->m_Result.m_bHasResult);
}

TEST(BoardArchive, OpenDispatchesOnTheExtension)
{
    CTempDir dir;
    const SBoardFixture f = SBoardFixture::Typical();
    WriteFile(dir.File("a.ZIF"), Board16_07(f));
    // The snapshot is a board without tests, since the records of the typical board lack the
    // waveforms that a ".snap" name calls for.
    WriteFile(dir.File("a.Snap"), Board16_07(SBoardFixture()));
    WriteFile(dir.File("a.zvf"), Zvf14_08(f, 2, {}));
    WriteFile(dir.File("a.tst"), Board16_07(f));
    WriteFile(dir.File("a.txt"), Board16_07(f));
    WriteFile(dir.File("damaged.zif"), Board16_07(f).substr(0, 100));
    WriteFile(dir.File("future.zif"), Board16_07(f, 17.0));
    struct Case
    {
        const char* name;
        CBoardArchive::OpenStatus status;
        CBoardArchive::FileKind kind;
        std::size_t tests;
        std::string message;
    };
    // The name alone decides the kind, in any letter case: a.tst and a.txt hold valid board bytes
    // and are still refused. A failed open keeps the kind its extension gave, even for a missing
    // file. The damaged file shows that Open turns the exception of Load into a message and a
    // status.
    const Case cases[] = {
        {"a.ZIF", CBoardArchive::openLoaded, CBoardArchive::fileBoard, 2, ""},
        {"a.Snap", CBoardArchive::openLoaded, CBoardArchive::fileSnapshot, 0, ""},
        {"a.zvf", CBoardArchive::openLoaded, CBoardArchive::fileWaveform, 1, ""},
        {"a.tst", CBoardArchive::openRefused, CBoardArchive::fileOldTest, 0,
         "The file\n'" + dir.File("a.tst") +
             "'\n is from a previous version of the ZANT software.\nPlease use Utilities \\ Import menu to import "
             "this file."},
        {"a.txt", CBoardArchive::openRefused, CBoardArchive::fileUnknown, 0,
         "The file :-\n'" + dir.File("a.txt") + "'\nis not recognised as a valid File !"},
        {"missing.zif", CBoardArchive::openFailed, CBoardArchive::fileBoard, 0,
         "The file\n'" + dir.File("missing.zif") + "'\ncould not be accessed."},
        {"damaged.zif", CBoardArchive::openFailed, CBoardArchive::fileBoard, 0,
         dir.File("damaged.zif") + "\n\nThe file is damaged or incomplete and could not be read."},
        {"future.zif", CBoardArchive::openFailed, CBoardArchive::fileBoard, 0,
         VersionMessage(dir.File("future.zif"), "17.00", "16.07")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CScriptedPrompt prompt;
        const CBoardArchive::COpenResult r = CBoardArchive::Open(dir.File(c.name));
        EXPECT_EQ(r.m_nStatus, c.status);
        EXPECT_EQ(r.m_nKind, c.kind);
        EXPECT_EQ(r.m_content.m_Tests.size(), c.tests);
        if (c.message.empty())
            EXPECT_TRUE(prompt.m_messages.empty());
        else
            EXPECT_EQ(prompt.m_messages, std::vector<std::string>{c.message});
    }
}

TEST(BoardArchive, SaveReplacesTheFileAndAFailedSaveKeepsTheOldOne)
{
    CTempDir dir;
    const std::string path = dir.File("board.zif");
    SBoardFixture f = SBoardFixture::Typical();
    f.time = kNow;
    CBoardContent board;
    LoadBoard(board, Board16_07(f));
    WriteFile(path, "old contents");
    ASSERT_TRUE(CBoardArchive::SaveToFile(board, path, kNow));
    EXPECT_EQ(ReadFile(path), Board16_07(f));

    // The disk fills up halfway through the next save.
    CScriptedPrompt prompt;
    // These changes exist only in memory. The time of 5 makes visible whether the failing save
    // leaves its own time, kNow + 60, in the board.
    board.m_Timestamp = 5;
    board.m_strNotes = "a save that never lands";
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards without special rights.
    small.rlim_cur = 1000;
    // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored the write fails with an error instead, as it would on a full disk.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const BOOL bSaved = CBoardArchive::SaveToFile(board, path, kNow + 60);
    ::setrlimit(RLIMIT_FSIZE, &before);
    // The limit and the signal handler are restored before the checks, so that nothing the checks
    // write, such as a log file, meets the limit.
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(bSaved);
    EXPECT_EQ(ReadFile(path), Board16_07(f));
    // A failed save must undo the time it stamped, or the open board would claim a save that is
    // not on disk.
    EXPECT_EQ(board.m_Timestamp, 5);
    EXPECT_EQ(prompt.m_messages, std::vector<std::string>{"The file\n'" + path + "'\ncould not be accessed."});
    int nFiles = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path()))
        ++nFiles;
    EXPECT_EQ(nFiles, 1) << "a temporary file was left behind";
}

TEST(BoardArchive, DatalogQuestionOnSave)
{
    CTempDir dir;
    const std::string board = dir.File("A12.zif");
    const std::string datalog = dir.File("A12.zlf");
    struct Case
    {
        const char* name;
        std::string savePath;
        bool datalogExists;
        CBoardArchive::DatalogChoice answer;
        bool asked;
        BOOL result;
        bool datalogAfter;
        bool renamedAfter;
    };
    // The question comes up only when a datalog exists and the board is saved under its present
    // name, compared without regard to case. Renaming and deleting both let the save go on, and
    // cancelling returns FALSE with the datalog untouched. Under another name the datalog stays
    // with the old board, so the delete answer in that row must never be used.
    const Case cases[] = {
        {"same name, rename", board, true, CBoardArchive::datalogRename, true, TRUE, false, true},
        {"same name in other case, delete", dir.File("A12.ZIF"), true, CBoardArchive::datalogDelete, true, TRUE, false,
         false},
        {"same name, cancel", board, true, CBoardArchive::datalogCancel, true, FALSE, true, false},
        {"save as another name", dir.File("B7.zif"), true, CBoardArchive::datalogDelete, false, TRUE, true, false},
        {"no datalog", board, false, CBoardArchive::datalogDelete, false, TRUE, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Cases share one folder, so leftovers have to go: the A121.zlf of the first case would
        // fail the later ones that expect no renamed file, and the datalog kept by the fourth
        // would make the fifth ask. Removing a file that does not exist is no error.
        std::filesystem::remove(datalog);
        std::filesystem::remove(dir.File("A12.zlf1"));
        std::filesystem::remove(dir.File("A121.zlf"));
        if (c.datalogExists)
            WriteFile(datalog, "lines\r\n");
        std::vector<std::pair<std::string, std::string>> asked;
        const BOOL r =
            CBoardArchive::SettleDatalogBeforeSave(c.savePath, board, datalog,
                                                   [&](const std::string& oldName, const std::string& newName)
                                                   {
                                                       asked.emplace_back(oldName, newName);
                                                       return c.answer;
                                                   });
        EXPECT_EQ(r, c.result);
        if (c.asked)
        {
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].first, datalog);
            // The proposed name puts a number before the extension, so A12.zlf becomes A121.zlf
            // and keeps the extension of a datalog.
            EXPECT_EQ(asked[0].second, dir.File("A121.zlf"));
        }
        else
            EXPECT_TRUE(asked.empty());
        EXPECT_EQ(std::filesystem::exists(datalog), c.datalogAfter);
        EXPECT_EQ(std::filesystem::exists(dir.File("A121.zlf")), c.renamedAfter);
        if (c.renamedAfter)
            EXPECT_EQ(ReadFile(dir.File("A121.zlf")), "lines\r\n");
    }
}

TEST(BoardArchive, SampleFilesOpen)
{
    std::string examples = ZANT_TEST_DATA_DIR;
    // The examples lie beside the tests folder: a data directory of /src/tests/data gives
    // /src/examples/. The last match is used, so a parent folder with the same name does no harm.
    examples = examples.substr(0, examples.rfind("/tests/data")) + "/examples/";
    const struct
    {
        const char* file;
        std::size_t tests;
        bool measured;
    } cases[] = {{"boards/DemoBoard.zif", 4, false},
                 {"boards/DemoBoard.snap", 4, true},
                 {"waveforms/DemoSingleEnded.zvf", 1, true},
                 {"waveforms/DemoDifferential.zvf", 1, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        CScriptedPrompt prompt;
        const CBoardArchive::COpenResult r = CBoardArchive::Open(examples + c.file);
        ASSERT_EQ(r.m_nStatus, CBoardArchive::openLoaded);
        ASSERT_EQ(r.m_content.m_Tests.size(), c.tests);
        for (const auto& ts : r.m_content.m_Tests)
        {
            // A plain board file carries no measurements, so its tests have no result, while the
            // tests of snapshots and waveform files must have one.
            EXPECT_EQ(ts->m_Result.m_bHasResult, c.measured ? TRUE : FALSE) << ts->m_strDescription;
            if (c.measured)
                EXPECT_EQ(ts->m_Result.GetStatus(), 1) << ts->m_strDescription; // a pass
        }
    }
}
