#pragma once
// The checks a command makes before it acts, shared by the menus' handlers: a current test to
// work on, the administrator level, and one operator right. A failed check has already told
// the user (the password prompt and its refusal); the command then does nothing more.
#include "foundation/Types.h"

class CTestSetup;
class CZant32App;
class CZant32Doc;

class CCommandGuards
{
public:
    // The test the document's current index names; nullptr when there is none (index -1 or
    // outside the list). The enable rule of a command on the current test is "not nullptr".
    static CTestSetup* GetCurrentTest(CZant32Doc& doc);
    static bool HasCurrentTest(CZant32Doc& doc) { return GetCurrentTest(doc) != nullptr; }

    // The administrator level, with the password prompt when the current level is lower.
    static BOOL CheckAdministrator(CZant32App& app);

    // One operator right named by its settings value ("OpEditTestTo"): the rights of the
    // current level without asking; when none grants it, a password is asked for; when the
    // rights then obtained still do not grant it, message 154 and FALSE.
    static BOOL CheckPermission(CZant32App& app, const char* valueName);
};
