/*
 * Builds the page for the remote-control link and moves its values between the members and the
 * widgets. OnInitDialog fills the widgets, UpdateControls keeps their state in step with the two
 * check boxes, and OnOK reads them back. The values are only collected here; storing them and
 * restarting the link happen outside this page.
 */
#include "app/settings/ConfigP10.h"

#include "app/QtText.h"
#include "foundation/Numbers.h"
#include "foundation/StringTable.h"
#include "foundation/controls/DoubleEdit.h"
#include "resources/StringIds.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CConfigP10::CConfigP10(QWidget* parent) : CConfigPage(parent)
{
    auto* layout = new QVBoxLayout(this);
    m_pEnabled = new QCheckBox(ToQt(LoadStr(IDS_ENABLE_EXTERNAL_TCPIP_CONTROL)), this);
    layout->addWidget(m_pEnabled);
    layout->addWidget(new QLabel(ToQt(LoadStr(IDS_ZANT_ID)), this));
    m_pID = new QLineEdit(this);
    layout->addWidget(m_pID);
    layout->addWidget(new QLabel(ToQt(LoadStr(IDS_TCPIP_PORT)), this));
    m_pPort = new CDoubleEdit(this);
    layout->addWidget(m_pPort);
    layout->addWidget(new QLabel(ToQt(LoadStr(IDS_SERVER)), this));
    m_pServer = new QLineEdit(this);
    layout->addWidget(m_pServer);
    m_pDebugFile = new QCheckBox(ToQt(LoadStr(IDS_ENABLE_DEBUG_FILE)), this);
    layout->addWidget(m_pDebugFile);
    m_pDebugName = new QLabel(this);
    // Lets the user mark the file name with the mouse and copy it.
    m_pDebugName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_pDebugName);
    layout->addStretch(1);
    // The clicked signal comes from the user's action and not from setChecked, which is why
    // OnInitDialog calls UpdateControls itself.
    connect(m_pEnabled, &QCheckBox::clicked, this, &CConfigP10::UpdateControls);
    connect(m_pDebugFile, &QCheckBox::clicked, this, &CConfigP10::UpdateControls);
}

void CConfigP10::OnInitDialog()
{
    m_pDebugFile->setChecked(m_bDebugFile != 0);
    m_pDebugName->setText(ToQt(m_strDebugFileName));
    m_pID->setText(ToQt(m_strID));
    // The link uses 16 bits: a port outside 1..65535 would reach another one, so the field
    // clamps (with a beep) what is typed; an untouched field keeps the stored number.
    m_pPort->Setup(static_cast<double>(m_nPort), static_cast<double>(kMinPort), static_cast<double>(kMaxPort), "%1.0f");
    m_pServer->setText(ToQt(m_strServer));
    m_pEnabled->setChecked(m_bEnabled != 0);
    UpdateControls();
}

void CConfigP10::UpdateControls()
{
    // The name follows its own box alone, so it stays visible when the link is switched off with
    // the debug file still ticked.
    m_pDebugName->setVisible(m_pDebugFile->isChecked());
    const bool bOn = m_pEnabled->isChecked();
    // The enabling box itself is left out of the list, since once disabled it could not be ticked
    // again. The casts give the entries one common type, which the braced list needs.
    for (QWidget* w : {static_cast<QWidget*>(m_pPort), static_cast<QWidget*>(m_pID), static_cast<QWidget*>(m_pServer),
                       static_cast<QWidget*>(m_pDebugFile)})
        w->setEnabled(bOn);
}

void CConfigP10::OnOK()
{
    m_bDebugFile = m_pDebugFile->isChecked() ? TRUE : FALSE;
    m_strID = FromQt(m_pID->text());
    // Commit comes first, so that the modified flag and the value are read after the typed text
    // has been taken in.
    m_pPort->Commit();
    // Without an edit the member is not written: a stored 70000 stays 70000 and is not replaced by
    // the limit 65535.
    if (m_pPort->m_bModified)
        m_nPort = zant::TruncToInt(m_pPort->GetValue());
    // The fields are read even when disabled, so switching the link off does not lose its
    // identifier, port or server.
    m_strServer = FromQt(m_pServer->text());
    m_bEnabled = m_pEnabled->isChecked() ? TRUE : FALSE;
}
