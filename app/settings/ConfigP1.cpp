/*
 * Builds the general settings page and moves its values between the public members and the
 * widgets. The sheet fills the members and sets the default-test editor, OnInitDialog shows them,
 * and OnOK reads the widgets back. Passwords are the exception: their text is taken over only when
 * the edited flag set by typing says so. Editing the default test stands apart and saves at once,
 * without waiting for OnOK.
 */
#include "app/settings/ConfigP1.h"

#include "app/QtText.h"
#include "app/settings/SettingsText.h"
#include "foundation/StringTable.h"
#include "model/TestSetup.h"
#include "resources/StringIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// The parent widget owns the returned field and deletes it.
QLineEdit* MaskedEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

} // namespace

CConfigP1::CConfigP1(QWidget* parent) : CConfigPage(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* passwords = new QGroupBox(ToQt(LoadStr(IDS_PASSWORDS)), this);
    auto* form = new QFormLayout(passwords);
    m_pAdminPassword = MaskedEdit(passwords);
    m_pAdminConfirm = MaskedEdit(passwords);
    m_pOpPassword = MaskedEdit(passwords);
    m_pOpConfirm = MaskedEdit(passwords);
    m_pAdminConfirm->setPlaceholderText(ToQt(LoadStr(IDS_CONFIRM)));
    m_pOpConfirm->setPlaceholderText(ToQt(LoadStr(IDS_CONFIRM)));
    form->addRow(ToQt(LoadStr(IDS_ADMINISTRATOR_PASSWORD)), m_pAdminPassword);
    form->addRow("", m_pAdminConfirm);
    form->addRow(ToQt(LoadStr(IDS_OPERATOR_PASSWORD)), m_pOpPassword);
    form->addRow("", m_pOpConfirm);
    m_pLogoffOnExit = new QCheckBox(ToQt(LoadStr(IDS_ENABLE_PASSWORD_ON_EXIT)), passwords);
    form->addRow(m_pLogoffOnExit);
    layout->addWidget(passwords);
    m_pDemonstration = new QCheckBox(ToQt(LoadStr(IDS_DEMONSTRATION_MODE)), this);
    layout->addWidget(m_pDemonstration);
    auto* hardware = new QFormLayout;
    m_pModel = new QComboBox(this);
    hardware->addRow(ToQt(LoadStr(IDS_HARDWARE_MODEL_LABEL)), m_pModel);
    layout->addLayout(hardware);
    m_pEditDefault = new QPushButton(ToQt(LoadStr(IDS_EDIT_DEFAULT_TEST)), this);
    layout->addWidget(m_pEditDefault, 0, Qt::AlignLeft);
    layout->addStretch(1);

    // Typing a password shows its confirmation and the log-off box.
    connect(m_pAdminPassword, &QLineEdit::textEdited, this,
            [this]
            {
                // Qt sends textEdited for input by the user but not for setText, so filling the
                // field in OnInitDialog does not count as an edit.
                m_bAdminEdited = true;
                m_pAdminConfirm->setVisible(true);
                m_pLogoffOnExit->setVisible(true);
            });
    connect(m_pOpPassword, &QLineEdit::textEdited, this,
            [this]
            {
                m_bOperatorEdited = true;
                m_pOpConfirm->setVisible(true);
                m_pLogoffOnExit->setVisible(true);
            });
    connect(m_pEditDefault, &QPushButton::clicked, this, &CConfigP1::OnEditDefaultTest);
}

void CConfigP1::OnInitDialog()
{
    m_pLogoffOnExit->setChecked(m_bLogoffOnExit != 0);
    // Logging off matters only with an administrator password, so the box is hidden until one is
    // stored or a password is typed.
    m_pLogoffOnExit->setVisible(m_bAdminSet);
    // The masked blanks show that a password exists without putting the real one into the widget.
    m_pAdminPassword->setText(m_bAdminSet ? kPasswordStandIn : "");
    m_pOpPassword->setText(m_bOperatorSet ? kPasswordStandIn : "");
    m_pAdminConfirm->setText(ToQt(m_strAdminConfirm));
    m_pOpConfirm->setText(ToQt(m_strOperatorConfirm));
    m_pAdminConfirm->setVisible(false);
    m_pOpConfirm->setVisible(false);
    m_pDemonstration->setChecked(m_bDemonstrationMode != 0);
    // Emptied first, so that a second call does not list the models twice.
    m_pModel->clear();
    m_pModel->addItem(ToQt(LoadStr(IDS_VIDOZ9I_806)));
    m_pModel->addItem(ToQt(LoadStr(IDS_VIDOZ9I_VU2)));
    // Only an exact match picks the first entry; any other name, an empty one included, shows the
    // second, and OnOK then stores that one.
    m_pModel->setCurrentIndex(m_strHardwareModel == LoadStr(IDS_VIDOZ9I_806) ? 0 : 1);
    // The editor has to be set before this runs, or the button stays disabled.
    m_pEditDefault->setEnabled(static_cast<bool>(m_editDefaultTest));
}

void CConfigP1::OnOK()
{
    using zant::settings::Trim;
    m_bLogoffOnExit = m_pLogoffOnExit->isChecked() ? TRUE : FALSE;
    // An untouched field still holds the blanks, which would trim to an empty text and read as a
    // removal. Typing "abc" behind the eight blanks gives "abc", and clearing the field gives an
    // empty text, which does remove the password.
    if (m_bAdminEdited)
        m_strAdminPassword = Trim(FromQt(m_pAdminPassword->text()));
    if (m_bOperatorEdited)
        m_strOperatorPassword = Trim(FromQt(m_pOpPassword->text()));
    // Both confirmations are read even when hidden, and this page does not compare them with the
    // passwords.
    m_strAdminConfirm = Trim(FromQt(m_pAdminConfirm->text()));
    m_strOperatorConfirm = Trim(FromQt(m_pOpConfirm->text()));
    m_bDemonstrationMode = m_pDemonstration->isChecked() ? TRUE : FALSE;
    // The displayed name is stored, not the index, so it must be the same string that OnInitDialog
    // compares with.
    m_strHardwareModel = FromQt(m_pModel->currentText());
}

void CConfigP1::OnEditDefaultTest()
{
    // Calling an empty std::function throws, and this public method can be reached without the
    // button.
    if (!m_editDefaultTest)
        return;
    // The defaults with the stored default test; stored at once, whatever the sheet does next.
    CTestSetup test(TRUE);
    // The editor works on the local copy, so cancelling leaves the stored default test untouched.
    if (m_editDefaultTest(test))
        test.SaveToRegistry(CTestSetup::kDefaultTestName);
}
