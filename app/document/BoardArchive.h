#pragma once
// The board file (".zif") and the board snapshot (".snap"): one archive holding the board's
// header texts, its time stamp, the test list and the test groups. A snapshot is the same
// archive under a ".snap" name, which makes every test record also carry the test's
// measured waveform. Version 16.07 is written; the versions back to 1.2 are read, the older
// ones with fields that are read and dropped (and an obsolete coupon-fixture record).
//
// A load reads into a fresh CBoardContent and hands it over only once the whole file has
// been read: a damaged file or an unknown version leaves the caller's board as it was.
// Saves replace the file atomically, so a failed save keeps the old file.
#include "app/document/BoardContent.h"
#include "foundation/Types.h"

#include <cstdint>
#include <functional>
#include <string>

class CArchive;

class CBoardArchive
{
public:
    static constexpr double kVersion = 16.07;
    // A stored version matches a known one when it differs by less than this.
    static constexpr double kVersionTolerance = 1e-4;
    // Above this a version field is no version at all (the file is reported damaged).
    static constexpr double kMaxPlausibleVersion = 100000.0;

    // What a file is by its extension, compared without regard to case.
    enum FileKind
    {
        fileBoard,    // ".zif"
        fileSnapshot, // ".snap"
        fileWaveform, // ".zvf"
        fileOldTest,  // ".tst", from a previous release; refused
        fileUnknown,  // anything else; refused
    };
    static FileKind GetFileKind(const std::string& path);

    // Writes a version 16.07 board of content; its time stamp becomes now.
    static void Store(CBoardContent& content, CArchive& ar, std::int64_t now);
    // Reads a board archive of any known version into content, which is replaced only when
    // the whole board has been read. Returns the version as stored; for an unknown version
    // shows the version message and returns 0 without touching content. A version 1.3 board
    // sets *pbMarkModified (the document is then marked modified). A short or damaged
    // archive throws CArchiveException.
    static double Load(CBoardContent& content, CArchive& ar, BOOL* pbMarkModified = nullptr);
    // The part of a 16.07 board after its version: time stamp, header texts, tests, groups.
    // Also the body of a waveform file marked 16.06. content must be fresh.
    static void LoadBody(CBoardContent& content, CArchive& ar);

    // Every version up to 2.0: the board's probe lengths were entered for the old probes, so
    // the import question follows the load.
    static bool NeedsImportInformation(double dVersion);

    // The outcome of opening a file by its extension.
    enum OpenStatus
    {
        openLoaded,  // read whole into m_content
        openRefused, // ".tst" or an unknown extension: refused with its message, nothing read
        openFailed,  // unreadable, damaged or of an unknown version: said so, nothing kept
    };
    struct COpenResult
    {
        OpenStatus m_nStatus = openFailed;
        FileKind m_nKind = fileUnknown;
        double m_dVersion = 0.0;      // the version as stored
        BOOL m_bMarkModified = FALSE; // a version 1.3 board
        CBoardContent m_content;
    };
    // Opens the file at path as its extension says: a board or snapshot, a waveform file, or
    // a refusal. Every failure is shown to the operator before this returns.
    static COpenResult Open(const std::string& path);

    // Writes the board to path atomically (a snapshot when path ends in ".snap"). On success
    // content's time stamp becomes now; on failure the old file stays, the time stamp too,
    // and the operator is told (message 246). Returns FALSE then.
    static BOOL SaveToFile(CBoardContent& content, const std::string& path, std::int64_t now);
    // The same without the message: throws CFileException.
    static void WriteFile(CBoardContent& content, const std::string& path, std::int64_t now);

    // What becomes of a datalog that no longer matches its board.
    enum DatalogChoice
    {
        datalogCancel, // the save does not happen
        datalogDelete,
        datalogRename, // to the suggested numbered name
    };
    // Asked with the datalog's path and the suggested new name.
    using DatalogQuestion = std::function<DatalogChoice(const std::string& oldName, const std::string& newName)>;
    // Before a board whose test list changed is saved to savePath: when its datalog exists
    // and savePath is the board's own path (case ignored), asks and deletes or renames the
    // datalog. FALSE when the question was cancelled or the file operation failed (told to
    // the operator); the save must not go on then.
    static BOOL SettleDatalogBeforeSave(const std::string& savePath, const std::string& boardPath,
                                        const std::string& datalogPath, const DatalogQuestion& ask);

    // Message 240: the file's path, the version found and the version this reader writes.
    static void ShowVersionMessage(const std::string& path, double dFound, double dCurrent,
                                   const std::string& caption = std::string());
    // Message 411 (".tst") or 413 (any other extension that is not a board file's).
    static void ShowRefusedMessage(const std::string& path);
    // Message 246: the file cannot be read or written.
    static void ShowAccessMessage(const std::string& path);
    // The file is damaged or ends early.
    static void ShowDamagedMessage(const std::string& path);

    static std::int64_t Now();
};
