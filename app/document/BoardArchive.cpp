/*
 * Turns a board into an archive and back, and puts messages around both. Open chooses the reader
 * by extension; Load reads the version, finds its row in kLayouts and lets ReadLayout walk the
 * fields in that row's order. Saving goes from SaveToFile through WriteFile to Store, which writes
 * the newest layout only. The archive has no field names, so reading and writing must keep exactly
 * the same order. The reading helpers let exceptions pass; Open and SaveToFile turn them into
 * messages and a status.
 */
#include "app/document/BoardArchive.h"

#include "app/document/CouponTestFixture.h"
#include "app/document/WaveformFile.h"
#include "foundation/Archive.h"
#include "foundation/FileException.h"
#include "foundation/FilePath.h"
#include "foundation/GenerateNextFilename.h"
#include "foundation/Numbers.h"
#include "foundation/Prompt.h"
#include "foundation/StringTable.h"
#include "model/Calculations.h"
#include "model/TestSetupArchive.h"
#include "platform/TextEncoding.h"
#include "resources/StringIds.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace
{

// The least size of a record in a list, so that a count the file cannot hold fails before
// anything is read: a test record begins with its version, a group record holds its
// version, a name and its limit.
constexpr std::size_t kMinTestRecord = 8;
// With 100 bytes left, a count of 6 groups cannot be true, as they need at least 102.
constexpr std::size_t kMinGroupRecord = 17;

// The layout of one board version: the fields after the header, in file order.
struct SLayout
{
    double dVersion;
    bool bExtraHeader;  // the extra header text after the notes
    int nIgnoredTexts;  // texts read and dropped
    int nIgnoredWords;  // 32-bit values read and dropped
    bool bFixture;      // the coupon fixture after the tests
    bool bGroups;       // the group list at the end
    bool bMarkModified; // the board opens modified
};

// The last row must describe the version Store writes, because LoadBody takes that row without
// looking at a version. As an example, a 1.3 board has the header, two dropped texts, five dropped
// words and the tests, then ends; it has neither fixture nor groups.
constexpr SLayout kLayouts[] = {
    {1.2, false, 0, 0, false, false, false}, {1.3, false, 2, 5, false, false, true},
    {1.4, false, 2, 6, false, false, false}, {1.5, false, 2, 6, true, false, false},
    {1.6, false, 2, 6, true, true, false},   {1.7, false, 2, 5, true, true, false},
    {1.8, true, 2, 5, true, true, false},    {2.0, true, 2, 5, true, true, false},
    {14.08, true, 0, 0, true, true, false},  {16.07, true, 0, 0, false, true, false},
};

// Returns a row of the static table, or null for an unknown version. Versions are compared with a
// tolerance, as they are floating point; 16.06 is still 0.01 away from 16.07 and finds no row
// here.
const SLayout* FindLayout(double dVersion)
{
    for (const SLayout& layout : kLayouts)
    {
        if (CCalculations::IsWithin(dVersion, layout.dVersion, CBoardArchive::kVersionTolerance))
            return &layout;
    }
    return nullptr;
}

// The order is that of Store, where the time stamp follows the version directly.
void ReadHeader(CBoardContent& c, CArchive& ar)
{
    c.m_Timestamp = ar.ReadInt64();
    c.m_strPartNumber = ar.ReadString();
    c.m_strBoardType = ar.ReadString();
    c.m_strCustomer = ar.ReadString();
    c.m_strRevisionNumber = ar.ReadString();
    c.m_strNotes = ar.ReadString();
}

void ReadTests(CBoardContent& c, CArchive& ar)
{
    const std::size_t nCount = ar.ReadCount(kMinTestRecord);
    for (std::size_t i = 0; i < nCount; ++i)
    {
        // Each test is owned by pTest until it is read whole, so an exception halfway through a
        // record frees it. Tests are added to what the list already holds, which is why the
        // content must be fresh.
        auto pTest = std::make_unique<CTestSetup>(FALSE);
        CTestSetupArchive::Serialize(*pTest, ar);
        c.m_Tests.push_back(std::move(pTest));
    }
}

void ReadGroups(CBoardContent& c, CArchive& ar)
{
    const std::size_t nCount = ar.ReadCount(kMinGroupRecord);
    c.m_Groups.resize(nCount);
    for (CZSpread& group : c.m_Groups)
        group.Serialize(ar);
}

// Reads everything after the version. Dropped fields must still be read, since the next field
// begins where they end. An exception leaves c partly filled, so callers must be able to discard
// it.
void ReadLayout(CBoardContent& c, CArchive& ar, const SLayout& layout)
{
    ReadHeader(c, ar);
    if (layout.bExtraHeader)
        c.m_strExtraHeader = ar.ReadString();
    for (int i = 0; i < layout.nIgnoredTexts; ++i)
        ar.ReadString();
    for (int i = 0; i < layout.nIgnoredWords; ++i)
        ar.ReadDWord();
    ReadTests(c, ar);
    if (layout.bFixture)
    {
        // Read only to move past the record; the fixture is discarded at the end of the block.
        CCouponTestFixture fixture;
        fixture.Serialize(ar);
    }
    if (layout.bGroups)
        ReadGroups(c, ar);
}

// A path is the system's bytes (UTF-8 names); a message is Windows-1252 text.
std::string ShownPath(const std::string& path)
{
    return zant::platform::Utf8ToCp1252(path);
}

std::string FormatMessage(UINT id, const std::string& path)
{
    // The string-table text is itself the format and is given the path as its only argument.
    return zant::Format(LoadStr(id).c_str(), ShownPath(path).c_str());
}

} // namespace

CBoardArchive::FileKind CBoardArchive::GetFileKind(const std::string& path)
{
    // The extension is compared with its dot.
    const std::string ext = CFilePath(path).m_strExt;
    if (zant::platform::EqualNoCaseAscii(ext, ".zif"))
        return fileBoard;
    if (zant::platform::EqualNoCaseAscii(ext, ".snap"))
        return fileSnapshot;
    if (zant::platform::EqualNoCaseAscii(ext, ".zvf"))
        return fileWaveform;
    if (zant::platform::EqualNoCaseAscii(ext, ".tst"))
        return fileOldTest;
    return fileUnknown;
}

// Writes into the archive's buffer in the order of the last kLayouts row; a field added here needs
// its counterpart in ReadLayout. The content's time stamp is changed at once, before anything has
// reached the disk, and WriteFile makes up for that.
void CBoardArchive::Store(CBoardContent& content, CArchive& ar, std::int64_t now)
{
    ar.WriteDouble(kVersion);
    content.m_Timestamp = now;
    ar.WriteInt64(content.m_Timestamp);
    ar.WriteString(content.m_strPartNumber);
    ar.WriteString(content.m_strBoardType);
    ar.WriteString(content.m_strCustomer);
    ar.WriteString(content.m_strRevisionNumber);
    ar.WriteString(content.m_strNotes);
    ar.WriteString(content.m_strExtraHeader);
    ar.WriteCount(content.m_Tests.size());
    for (std::size_t i = 0; i < content.m_Tests.size(); ++i)
    {
        // The growth of the buffer gives the size of the first test: at 2000 bytes and 5 tests,
        // room for 8000 more is reserved. The subtraction of 1 cannot wrap, as the loop runs only
        // when there is a test.
        const std::size_t before = ar.GetBuffer().size();
        CTestSetupArchive::Serialize(*content.m_Tests[i], ar);
        // The tests of a board are alike: room for the rest at the size of the first.
        if (i == 0)
            ar.Reserve((ar.GetBuffer().size() - before) * (content.m_Tests.size() - 1));
    }
    ar.WriteCount(content.m_Groups.size());
    for (CZSpread& group : content.m_Groups)
        group.Serialize(ar);
}

double CBoardArchive::Load(CBoardContent& content, CArchive& ar, BOOL* pbMarkModified)
{
    const double dVersion = ar.ReadDouble();
    const SLayout* pLayout = FindLayout(dVersion);
    if (pLayout == nullptr)
    {
        ShowVersionMessage(ar.GetFilePath(), dVersion, kVersion);
        // 0.0 tells Open that the load failed and the message has already been shown.
        return 0.0;
    }
    // Reading goes into a local board, so an exception from ReadLayout leaves the caller's content
    // alone.
    CBoardContent loaded;
    ReadLayout(loaded, ar, *pLayout);
    content = std::move(loaded);
    // Set only after a complete load; a caller with no interest in it passes null.
    if (pbMarkModified != nullptr)
        *pbMarkModified = pLayout->bMarkModified ? TRUE : FALSE;
    return dVersion;
}

void CBoardArchive::LoadBody(CBoardContent& content, CArchive& ar)
{
    ReadLayout(content, ar, kLayouts[std::size(kLayouts) - 1]);
}

bool CBoardArchive::NeedsImportInformation(double dVersion)
{
    // Compares whole hundredths: 2.0 gives 200, which is below 1408, so the question is asked;
    // 16.07 gives about 1607 and needs none.
    return zant::TruncToInt(dVersion * 100.0) < 1408;
}

CBoardArchive::COpenResult CBoardArchive::Open(const std::string& path)
{
    COpenResult result;
    result.m_nKind = GetFileKind(path);
    // Refused by name alone, before the file is opened.
    if (result.m_nKind == fileOldTest || result.m_nKind == fileUnknown)
    {
        ShowRefusedMessage(path);
        result.m_nStatus = openRefused;
        return result;
    }
    try
    {
        CArchive ar = CArchive::OpenForLoading(path);
        const double dVersion = result.m_nKind == fileWaveform ? CWaveformFile::Load(result.m_content, ar)
                                                               : Load(result.m_content, ar, &result.m_bMarkModified);
        result.m_dVersion = dVersion;
        // Separates the 0.0 of a failed load from real versions, the lowest board version being
        // 1.2.
        result.m_nStatus = dVersion > 0.01 ? openLoaded : openFailed;
    }
    catch (const CFileException&)
    {
        ShowAccessMessage(path);
        result.m_nStatus = openFailed;
    }
    catch (const CArchiveException&)
    {
        ShowDamagedMessage(path);
        result.m_nStatus = openFailed;
    }
    // The content may be partly filled after a failure, so the caller is given an empty board
    // instead.
    if (result.m_nStatus != openLoaded)
        result.m_content = CBoardContent();
    return result;
}

void CBoardArchive::WriteFile(CBoardContent& content, const std::string& path, std::int64_t now)
{
    const std::int64_t before = content.m_Timestamp;
    CArchive ar(path);
    Store(content, ar, now);
    // The archive already holds the new stamp. The old one is put back first because SaveToFile
    // may throw; the content takes now only once the file is written.
    content.m_Timestamp = before;
    ar.SaveToFile();
    content.m_Timestamp = now;
}

BOOL CBoardArchive::SaveToFile(CBoardContent& content, const std::string& path, std::int64_t now)
{
    // Only CFileException becomes FALSE; any other exception passes on to the caller.
    try
    {
        WriteFile(content, path, now);
        return TRUE;
    }
    catch (const CFileException&)
    {
        ShowAccessMessage(path);
        return FALSE;
    }
}

BOOL CBoardArchive::SettleDatalogBeforeSave(const std::string& savePath, const std::string& boardPath,
                                            const std::string& datalogPath, const DatalogQuestion& ask)
{
    // Saving under another name leaves the datalog with its old board, so nothing is asked.
    // "A.ZIF" and "a.zif" count as the same path.
    if (!zant::platform::EqualNoCaseAscii(savePath, boardPath) || !CFilePath::Exists(datalogPath))
        return TRUE;
    const std::string newName = CGenerateNextFilename::NextNumbered(datalogPath.c_str());
    const DatalogChoice choice = ask(datalogPath, newName);
    // Leaves before the datalog is touched.
    if (choice == datalogCancel)
        return FALSE;
    const std::string from = CFilePath::NativePath(datalogPath);
    // Cancel is already dealt with, so whatever is not delete means rename. Both calls return 0 on
    // success, which allows one check for the two.
    const int rc = choice == datalogDelete ? std::remove(from.c_str())
                                           : std::rename(from.c_str(), CFilePath::NativePath(newName).c_str());
    if (rc != 0)
    {
        ShowAccessMessage(datalogPath);
        return FALSE;
    }
    return TRUE;
}

// The finite test is needed beside the range tests, because comparisons with NaN are false and
// would let it through. A version of 16.5 is reported as unknown together with dCurrent, while
// 1e200 is reported as damage.
void CBoardArchive::ShowVersionMessage(const std::string& path, double dFound, double dCurrent,
                                       const std::string& caption)
{
    // A file whose first field is no version any of our files has (a text file renamed, say)
    // is not of an unknown version but not a board at all: printing such a number gives a
    // box of hundreds of digits.
    if (!std::isfinite(dFound) || dFound < 0.0 || dFound >= kMaxPlausibleVersion)
    {
        ShowDamagedMessage(path);
        return;
    }
    // The string-table text must take a string and two floating-point values, in this order.
    const std::string text = zant::Format(LoadStr(IDS_UNABLE_TO_LOAD_FILE).c_str(), ShownPath(path).c_str(), dFound, dCurrent);
    if (caption.empty())
        CPrompt::Message(text);
    else
        CPrompt::Get().MessageBox(text, caption, MB_OK);
}

void CBoardArchive::ShowRefusedMessage(const std::string& path)
{
    // Looks at the extension again, so callers need to pass only the path.
    CPrompt::Message(
        FormatMessage(GetFileKind(path) == fileOldTest ? IDS_THE_FILE_IS_FROM : IDS_THE_FILE_IS_NOT, path));
}

void CBoardArchive::ShowAccessMessage(const std::string& path)
{
    CPrompt::Message(FormatMessage(IDS_THE_FILE_COULD_NOT, path), MB_ICONEXCLAMATION);
}

void CBoardArchive::ShowDamagedMessage(const std::string& path)
{
    CPrompt::Message(FormatMessage(IDS_THE_FILE_IS_DAMAGED, path), MB_ICONEXCLAMATION);
}

std::int64_t CBoardArchive::Now()
{
    // Widened to 64 bits, the size in which Store writes the stamp.
    return static_cast<std::int64_t>(std::time(nullptr));
}
