// The checks the menus' commands make before they act.
#include "AppTestSupport.h"

#include "app/AccessLevel.h"
#include "app/AppSettings.h"
#include "app/Zant32App.h"
#include "app/commands/CommandGuards.h"
#include "app/document/Zant32Doc.h"
#include "app/settings/OperatorPermissions.h"
#include "app/settings/PasswordStore.h"
#include "app/settings/PswdValidate.h"
#include "foundation/StringTable.h"
#include "model/TestSetup.h"
#include "resources/StringIds.h"

#include <QLineEdit>

#include <gtest/gtest.h>

using namespace zant::test;

namespace
{

// Checks how the guards decide whether a command may go on, against a program started with stored
// hashes of an administrator and an operator password. A test sets the access level and the
// operator's permission flags, queues what will be typed into the password prompt, and only then
// calls the guard. The stored passwords have a capital letter and the tests type them in lower
// case, so the match must not depend on case. The current-test guards need no prompt and are
// checked on the program's own document.
class CommandGuardsTest : public CAppTest
{
protected:
    CommandGuardsTest()
    {
        m_app.m_bShowSplash = false;
        m_app.m_bShowWindow = false;
        m_app.m_bSingleInstance = false;
        // The flags above have to be set before this call. EXPECT is used because the ASSERT
        // macros return from the function, which a constructor does not allow.
        EXPECT_TRUE(m_app.InitInstance({"Zant32"}));
        CAppSettings::SetString(CPasswordStore::kAdminValue, CPasswordStore::Hash("Boss"));
        CAppSettings::SetString(CPasswordStore::kOperatorValue, CPasswordStore::Hash("Shift"));
    }
    void Type(const char* typed)
    {
        // Queues the answer for one prompt, so each guard call that asks needs its own call to
        // Type beforehand. The lambda keeps the pointer and not a copy, which suits the string
        // literals passed here.
        m_dialogs.Then(
            [typed](QDialog& dlg)
            {
                // A cast to a reference throws when another dialog opens, so a wrong prompt fails
                // the test instead of being filled in.
                auto& prompt = dynamic_cast<CPswdValidate&>(dlg);
                if (!typed)
                    return false;
                prompt.m_pPassword->setText(typed);
                return true;
            });
    }
    CZant32App m_app;
};

} // namespace

TEST_F(CommandGuardsTest, PermissionAsksOnlyWhenTheLevelDoesNotGrantIt)
{
    struct Case
    {
        int startLevel;
        bool bOperatorMayEdit;
        const char* typed; // nullptr: no prompt expected
        bool bGranted;
        bool bRefusal;     // message 154 shown
    };
    const Case cases[] = {
        {AccessAdministrator, false, nullptr, true, false},
        {AccessOperator, true, nullptr, true, false},   // granted without asking
        {AccessOperator, false, "boss", true, false},   // asked, the administrator's password
        {AccessOperator, false, "shift", false, true},  // asked, still the operator
        {AccessNone, true, "shift", true, false},
        {AccessNone, true, "wrong", false, true},
        {AccessNone, false, "", false, true},
    };
    for (const Case& c : cases)
    {
        m_app.m_nAccessLevel = c.startLevel;
        m_app.m_pOperatorPermissions->SetAll(TRUE);
        // Every other permission is on, so a refusal can come only from this flag, and the name
        // passed to the guard must lead to it.
        m_app.m_pOperatorPermissions->m_Flags[COperatorPermissions::EditTestTo] = c.bOperatorMayEdit ? 1 : 0;
        m_prompt.m_messages.clear();
        m_dialogs.m_shown.clear();
        if (c.typed)
            Type(c.typed);
        EXPECT_EQ(CCommandGuards::CheckPermission(m_app, "OpEditTestTo") != 0, c.bGranted)
            << c.startLevel << " " << (c.typed ? c.typed : "-");
        // A level that already grants the command must not open the prompt at all.
        EXPECT_EQ(m_dialogs.m_shown.size(), c.typed ? 1U : 0U) << c.startLevel;
        // Only the last message counts, and the list is tested for emptiness first because back()
        // on an empty vector is undefined.
        const bool bRefused = !m_prompt.m_messages.empty() && m_prompt.m_messages.back() == LoadStr(IDS_THE_PASSWORD_THAT_YOU);
        EXPECT_EQ(bRefused, c.bRefusal) << c.startLevel << " " << (c.typed ? c.typed : "-");
    }
}

TEST_F(CommandGuardsTest, AdministratorAndCurrentTest)
{
    m_app.m_nAccessLevel = AccessOperator;
    Type("shift");
    // The operator's password is a valid one, but it does not reach the administrator level.
    EXPECT_FALSE(CCommandGuards::CheckAdministrator(m_app));
    Type("boss");
    EXPECT_TRUE(CCommandGuards::CheckAdministrator(m_app));

    CZant32Doc& doc = *m_app.GetDocument();
    doc.m_nCurrentTest = -1;
    EXPECT_EQ(CCommandGuards::GetCurrentTest(doc), nullptr);
    doc.m_nCurrentTest = doc.GetTestCount(); // an index past the list names no test
    EXPECT_FALSE(CCommandGuards::HasCurrentTest(doc));
    const int index = doc.AddTest(CTestSetup());
    doc.m_nCurrentTest = index;
    // The addresses are compared, so the guard has to return the document's own test and not a
    // copy.
    EXPECT_EQ(CCommandGuards::GetCurrentTest(doc), &doc.GetTest(index));
}
