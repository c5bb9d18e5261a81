#pragma once
// The File menu's work that asks the user: what becomes of a datalog before a changed board is
// saved, the notes of a waveform file, and the import information of an old board.
#include "app/document/BoardArchive.h"

#include <string>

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
};
