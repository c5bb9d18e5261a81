/*
 * Gates commands behind the application's access rights, trying those already held before a
 * password is asked for, so that a permitted operator is not interrupted.
 */
#include "app/commands/CommandGuards.h"

#include "app/AccessLevel.h"
#include "app/Zant32App.h"
#include "app/document/Zant32Doc.h"
#include "app/settings/OperatorPermissions.h"
#include "foundation/Prompt.h"
#include "foundation/StringTable.h"
#include "resources/StringIds.h"

CTestSetup* CCommandGuards::GetCurrentTest(CZant32Doc& doc)
{
    return doc.GetCurrentTest();
}

BOOL CCommandGuards::CheckAdministrator(CZant32App& app)
{
    return app.CheckAccessLevel(AccessAdministrator);
}

BOOL CCommandGuards::CheckPermission(CZant32App& app, const char* valueName)
{
    const COperatorPermissions* rights = app.GetPermissions(FALSE, FALSE);
    if (rights && rights->Grants(valueName))
        return TRUE;
    // The rights are fetched anew, since the password may have opened another level; a null set
    // counts as no right.
    rights = app.GetPermissions(TRUE, TRUE);
    if (rights && rights->Grants(valueName))
        return TRUE;
    CPrompt::Message(LoadStr(IDS_THE_PASSWORD_THAT_YOU), MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}
