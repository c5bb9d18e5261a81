// Access levels, passwords and the operators' edit rights.
#include "AppTestSupport.h"

#include "app/AppSettings.h"
#include "app/QtText.h"
#include "app/Zant32App.h"
#include "app/settings/OperatorPermissions.h"
#include "app/settings/PasswordStore.h"
#include "app/settings/PswdValidate.h"
#include "foundation/StringTable.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace zant::test;

namespace
{

// Drives a real application object through its password prompt and checks which level, which
// permission object and which stored text come out. A test first puts passwords into the settings,
// then queues what will be typed, and then calls the application, which opens the prompt and takes
// the queued answer. The queue has to be filled before the call, since the prompt is answered
// while that call runs. The level stays in the application between calls, so a later check in the
// same test builds on what an earlier prompt granted.
class AccessTest : public CAppTest
{
protected:
    // The three switches must be set before InitInstance, which runs with them as they stand.
    // EXPECT is used because the ASSERT macros return from the function, which a constructor does
    // not allow.
    AccessTest()
    {
        m_app.m_bShowSplash = false;
        m_app.m_bShowWindow = false;
        m_app.m_bSingleInstance = false;
        EXPECT_TRUE(m_app.InitInstance({"Zant32"}));
    }
    // The next prompt gets typed (or is cancelled when typed is null).
    void Type(const char* typed)
    {
        // The returned bool closes the dialog: true is OK, false is Cancel. A dialog of another
        // class makes the reference cast throw, so a wrong dialog cannot pass as the prompt.
        m_dialogs.Then(
            [typed](QDialog& dlg)
            {
                auto& prompt = dynamic_cast<CPswdValidate&>(dlg);
                if (!typed)
                    return false;
                prompt.m_pPassword->setText(typed);
                return true;
            });
    }
    // How a stored password is kept: as a hash, or as an earlier version's plain text.
    static void Store(const char* value, const char* password, bool bHashed)
    {
        // An empty password is stored as an empty string either way, because Hash of an empty text
        // is empty.
        CAppSettings::SetString(value, bHashed ? CPasswordStore::Hash(password) : std::string(password));
    }
    CZant32App m_app;
};

} // namespace

TEST_F(AccessTest, TheLevelThePromptGrants)
{
    struct Case
    {
        const char* admin;
        const char* op;
        bool bHashed;
        const char* typed;
        int startLevel;
        int expected;
    };
    // The two passwords differ in more than case except in the fourth row, which settles who wins
    // when both match.
    const Case cases[] = {
        {"Boss", "Shift", true, "boss", 0, 2}, // case is ignored
        {"Boss", "Shift", true, "SHIFT", 0, 1},
        {"Boss", "Shift", true, "wrong", 1, 1}, // no match leaves the level
        {"Same", "same", true, "SAME", 0, 1},   // one text for both: the operator level wins
        {"", "Shift", true, "", 0, 2},          // administrator never set: an empty entry grants it
        {"", "Shift", true, "Shift", 0, 1},
        {"Boss", "Shift", false, "BOSS", 0, 2}, // plain text of earlier versions still matches
        {"Boss", "Shift", false, "shift", 0, 1},
        {"Boss", "Shift", false, "nope", 0, 0},
    };
    for (const Case& c : cases)
    {
        // Both passwords and the level are set anew for every row: a match on plain text replaces
        // the stored value with a hash, and a failed entry keeps the level the row before left.
        Store(CPasswordStore::kAdminValue, c.admin, c.bHashed);
        Store(CPasswordStore::kOperatorValue, c.op, c.bHashed);
        m_app.m_nAccessLevel = c.startLevel;
        Type(c.typed);
        // The result is true even for "wrong" and "nope": it tells that the prompt was confirmed,
        // not that the text matched. The level has to be read to learn that.
        EXPECT_TRUE(m_app.CheckPassword(561)) << c.admin << "/" << c.op << " typed " << c.typed;
        EXPECT_EQ(m_app.m_nAccessLevel, c.expected) << c.admin << "/" << c.op << " typed " << c.typed;
    }
}

TEST_F(AccessTest, WithoutPasswordsEverythingIsGrantedWithoutAPrompt)
{
    EXPECT_TRUE(m_app.CheckAccessLevel(AccessAdministrator));
    EXPECT_EQ(m_app.m_nAccessLevel, AccessAdministrator);
    // No answer was queued and no dialog was recorded, so the administrator level came without
    // asking.
    EXPECT_TRUE(m_dialogs.m_shown.empty());
    EXPECT_EQ(m_app.GetPermissions(FALSE, FALSE), m_app.m_pAdminPermissions.get());
}

TEST_F(AccessTest, PlainTextPasswordsAreHashedOnceTheyMatch)
{
    Store(CPasswordStore::kAdminValue, "Boss", false);
    Store(CPasswordStore::kOperatorValue, "Shift", false);
    Type("wrong");
    m_app.CheckPassword(561);
    // A failed attempt must leave both texts as they were; hashing happens only on a match.
    EXPECT_EQ(CAppSettings::GetString(CPasswordStore::kAdminValue, ""), "Boss");
    EXPECT_EQ(CAppSettings::GetString(CPasswordStore::kOperatorValue, ""), "Shift");

    Type("boss");
    m_app.CheckPassword(561);
    const std::string stored = CAppSettings::GetString(CPasswordStore::kAdminValue, "");
    EXPECT_TRUE(CPasswordStore::IsHashed(stored));
    EXPECT_EQ(stored.find("Boss"), std::string::npos);
    EXPECT_EQ(stored.find("boss"), std::string::npos);
    // The operator's text was not the one matched, so it stays plain until its own password is
    // typed.
    EXPECT_EQ(CAppSettings::GetString(CPasswordStore::kOperatorValue, ""), "Shift");

    // The hash still accepts the password in any case, and the next time without upgrading.
    m_app.m_nAccessLevel = AccessNone;
    Type("BOSS");
    m_app.CheckPassword(561);
    EXPECT_EQ(m_app.m_nAccessLevel, AccessAdministrator);
    // Hashing again would draw a new salt and give another string, so equality proves that the
    // stored hash was not rewritten.
    EXPECT_EQ(CAppSettings::GetString(CPasswordStore::kAdminValue, ""), stored);
}

TEST(PasswordStore, HashesAreSaltedAndNeverHoldTheText)
{
    const std::string a = CPasswordStore::Hash("Secret");
    const std::string b = CPasswordStore::Hash("Secret");
    EXPECT_NE(a, b) << "a random salt per hash";
    EXPECT_TRUE(CPasswordStore::IsHashed(a));
    EXPECT_TRUE(CPasswordStore::Matches(a, "sEcReT"));
    // Case is folded but spaces count: a trailing blank makes it a different password.
    EXPECT_FALSE(CPasswordStore::Matches(a, "Secret "));
    EXPECT_FALSE(CPasswordStore::Matches(a, ""));
    EXPECT_EQ(CPasswordStore::Hash(""), "");
    EXPECT_TRUE(CPasswordStore::Matches("", ""));
    // A value with the hash prefix and a broken rest is answered with false instead of an
    // exception.
    EXPECT_FALSE(CPasswordStore::Matches("$argon2id$broken", "x"));
    // Folding works on single-byte text beyond ASCII: 0xC4 becomes 0xE4, just as Z becomes z.
    EXPECT_EQ(CPasswordStore::Fold("\xC4pfel Zebra"), "\xE4pfel zebra");
}

TEST_F(AccessTest, AccessLevelChecks)
{
    Store(CPasswordStore::kAdminValue, "Boss", true);
    Store(CPasswordStore::kOperatorValue, "Shift", true);

    // A wrong password refuses a level-2 operation with message 154.
    Type("wrong");
    EXPECT_FALSE(m_app.CheckAccessLevel(AccessAdministrator));
    ASSERT_EQ(m_prompt.m_messages.size(), 1u);
    EXPECT_EQ(
        m_prompt.m_messages[0],
        "The password that you entered will not let you access this feature\n\nContact your system Administrator.");

    // Cancelling asks nothing more.
    m_prompt.m_messages.clear();
    // The list is emptied first so that an empty list afterwards proves that cancelling, unlike a
    // wrong entry, brings no refusal message.
    Type(nullptr);
    EXPECT_FALSE(m_app.CheckAccessLevel(AccessOperator));
    EXPECT_TRUE(m_prompt.m_messages.empty());

    // The operator's password satisfies level 1 but not 2.
    Type("shift");
    EXPECT_TRUE(m_app.CheckAccessLevel(AccessOperator));
    EXPECT_TRUE(m_app.CheckAccessLevel(AccessOperator)) << "no second prompt";
    Type("shift");
    // Level 1 is below 2, so the prompt opens again, and the operator's password cannot lift the
    // level.
    EXPECT_FALSE(m_app.CheckAccessLevel(AccessAdministrator));
    // Four prompts: the wrong one, the cancelled one and two for "shift". The repeated level-1
    // check added none.
    EXPECT_EQ(m_dialogs.m_shown.size(), 4u);

    m_app.OnLogoff();
    EXPECT_EQ(m_app.m_nAccessLevel, AccessNone);
}

TEST_F(AccessTest, PromptTextsAndThePasswordField)
{
    Store(CPasswordStore::kAdminValue, "Boss", true);
    std::string prompt;
    bool bMasked = false, bEmpty = false, bPlaceholder = false, bConfirmHidden = false;
    // The lambda copies the state out because the dialog is only at hand while it runs; the checks
    // follow after the call.
    m_dialogs.Then(
        [&](QDialog& dlg)
        {
            auto& p = dynamic_cast<CPswdValidate&>(dlg);
            prompt = p.m_pPrompt->text().toStdString();
            bMasked = p.m_pPassword->echoMode() == QLineEdit::Password;
            bEmpty = p.m_pPassword->text().isEmpty();
            bPlaceholder = !p.m_pPassword->placeholderText().isEmpty();
            bConfirmHidden = p.m_pConfirm->isHidden();
            return false;
        });
    EXPECT_FALSE(m_app.CheckAccessLevel(AccessAdministrator));
    EXPECT_EQ(prompt, "An ADMINISTRATOR password is required for the operation that you attempted.\n\nPlease enter "
                      "your ADMINISTRATOR password...");
    EXPECT_TRUE(bMasked && bEmpty && bPlaceholder && bConfirmHidden);
    // Prompt id 0 selects the default text. OnInitDialog is called by hand because this dialog is
    // not run.
    CPswdValidate own(0);
    own.OnInitDialog();
    EXPECT_EQ(own.m_pPrompt->text(), ToQt(LoadStr(CPswdValidate::kDefaultPromptId)));
}

TEST_F(AccessTest, PermissionsOfEachLevel)
{
    Store(CPasswordStore::kAdminValue, "Boss", true);
    Store(CPasswordStore::kOperatorValue, "Shift", true);
    // With both arguments FALSE and no level yet, the answer is null and no prompt opens.
    EXPECT_EQ(m_app.GetPermissions(FALSE, FALSE), nullptr);
    EXPECT_TRUE(m_dialogs.m_shown.empty());

    Type("shift");
    // TRUE as second argument lets the prompt open; the operator's password then yields the
    // operator's own permission object.
    EXPECT_EQ(m_app.GetPermissions(FALSE, TRUE), m_app.m_pOperatorPermissions.get());
    EXPECT_EQ(m_app.GetPermissions(FALSE, TRUE), m_app.m_pOperatorPermissions.get()) << "no prompt at level 1";
    EXPECT_EQ(m_dialogs.m_shown.size(), 1u);

    Type("boss"); // an operator may rise to administrator
    EXPECT_EQ(m_app.GetPermissions(TRUE, FALSE), m_app.m_pAdminPermissions.get());
    m_app.OnLogoff();
    Type("wrong");
    // After the log-off the earlier administrator level no longer helps, and a wrong entry gives
    // null.
    EXPECT_EQ(m_app.GetPermissions(TRUE, TRUE), nullptr);
    EXPECT_FALSE(m_app.m_pAdminPermissions->HasRestrictions());
}

TEST_F(AccessTest, OperatorPermissionsLoadAndSave)
{
    COperatorPermissions p;
    EXPECT_TRUE(p.HasRestrictions());
    p.SetAll(TRUE);
    EXPECT_FALSE(p.HasRestrictions());
    // Only two of the flags get a stored value, so Load has to clear these two and leave the rest
    // at the TRUE set above.
    CAppSettings::SetDWORD("OpEditTestTo", 0);
    CAppSettings::SetDWORD("OpEditAutorunNext", 0);
    p.Load(); // missing values keep their flags
    EXPECT_FALSE(p.Grants("OpEditTestTo"));
    EXPECT_FALSE(p.Grants("OpEditAutorunNext"));
    EXPECT_TRUE(p.Grants("OpEditLayer"));
    // A name that belongs to no flag is refused, even though nearly all flags are on.
    EXPECT_FALSE(p.Grants("OpEditNothing"));
    p.m_Flags[COperatorPermissions::EditVp] = 0;
    p.Save();
    COperatorPermissions q;
    q.Load();
    EXPECT_EQ(q.m_Flags, p.m_Flags);
    // The default 7 is neither 0 nor 1, so a value that Save left out would show up here.
    EXPECT_EQ(CAppSettings::GetDWORD("OpEditVp", 7), 0u);
    EXPECT_EQ(CAppSettings::GetDWORD("OpEditDescription", 7), 1u);
}
