#pragma once
// The File menu's work that asks the user: what becomes of a datalog before a changed board is
// saved, the notes of a waveform file, and the import information of an old board.
#include "app/document/BoardArchive.h"

#include "foundation/Types.h"

#include <string>

class CAppPrinter;
class CMainFrame;
class CZant32App;
class CZant32Doc;

class CFileCommands
{
public:
    // The rename-or-delete dialog of the datalog oldName (newName: the name a rename gives).
    static CBoardArchive::DatalogChoice AskDatalogBeforeSave(const std::string& oldName, const std::string& newName);
    // The notes dialog; Cancel gives empty notes.
    static std::string AskWaveformNotes();
    // The import information question of an old board (pending action 6); the board is marked
    // changed when it was answered.
    static void PromptImportInformation(CZant32Doc& doc);

    // Installs the File menu's handlers and rules on the frame's registry.
    static void Install(CMainFrame& frame, CZant32App& app, CZant32Doc& doc);

    // The kinds a save writes, by the name's extension (any letter case).
    enum class SaveKind
    {
        Board,    // ".zif"
        Snapshot, // ".snap"
        Waveform, // ".zvf"
    };
    // The kind a name reads back as; Board for any other extension.
    static SaveKind KindOfName(const std::string& path);
    static bool HasExtension(const std::string& path, const char* ext);
    // The save-file question of a kind: start folder and suggested name, filter given once,
    // the kind's default suffix. When the name chosen differs from what the picker confirmed
    // (a suffix added here) and names an existing file, a Yes/No question (No the default)
    // comes first. Empty when cancelled, answered No, or the name would read back as another
    // kind than the one asked for.
    static std::string AskSaveName(SaveKind kind, const std::string& startFolder, const std::string& suggested);
    // Save As, and Save of a board without a name: the board's save under a chosen name.
    static BOOL SaveBoardAs(CZant32App& app, CZant32Doc& doc);
    // Save: the board's own name, or Save As when it has none.
    static BOOL SaveBoard(CZant32App& app, CZant32Doc& doc);
    // The rules: a ".zvf" document is neither saved nor saved under another name; Save needs
    // the modified flag.
    static bool CanSave(const CZant32Doc& doc);
    static bool CanSaveAs(const CZant32Doc& doc);

    // Save Waveform's folder: the waveform folder when set, else the board file's folder (the
    // test-file folder for an untitled board); with a trailing separator.
    static std::string WaveformFolder(const std::string& waveformDir, const std::string& boardPath,
                                      const std::string& testFileDir);
    // The first "Waveform<n>.zvf" (n = 1, 2, ...) that does not exist in folder (full path).
    static std::string SuggestWaveformName(const std::string& folder);
    // Save Waveform: the current test's waveform file under a chosen ".zvf" name; enabled when
    // the current test holds a measured waveform.
    static void SaveWaveform(CZant32App& app, CZant32Doc& doc);
    static bool CanSaveWaveform(CZant32Doc& doc);

    // Scan Barcode's file: the scanned text inside the test-file folder (one separator, no
    // ".." part, not absolute); empty when the text would leave the folder.
    static std::string BarcodePath(const std::string& testFileDir, const std::string& scanned);
    // Opens a scanned text: ".xml" (any case) through the XML import, anything else as a board;
    // only an existing regular file inside the folder and within the board files' size limit
    // (CArchive::kMaxFileBytes), else the open-failure message without reading it.
    static void OpenScannedFile(CZant32App& app, CZant32Doc& doc, const std::string& scanned);

    // File/Open XML File: the exchange-file picker; the chosen file is imported as the board.
    static void OpenXmlFile(CZant32App& app, CZant32Doc& doc);
    // The snapshot's suggested name: the title up to its first "." or "-" (empty without).
    static std::string SnapshotName(const std::string& title);
};
