/*
 * Manages named colour schemes kept in the registry: one array value lists the names, and the
 * colours of a scheme lie under a subkey made from its name. Three pieces of state belong
 * together: m_strScheme is the current name, m_Scheme its colours as last loaded or saved, and the
 * list's m_Items the copy the user edits. Unsaved edits are found by comparing the last two, so
 * AskSaveChanges has to run before either m_strScheme or m_Scheme is replaced if edits are to be
 * kept. Added and deleted schemes go to the registry first; FillSchemeList then rebuilds the combo
 * from there.
 */
#include "app/settings/ConfigP4.h"

#include "app/AppSettings.h"
#include "app/QtText.h"
#include "app/dialogs/NameColourSchemeDlg.h"
#include "app/colours/OrvinColorList.h"
#include "foundation/FilePath.h"
#include "foundation/Numbers.h"
#include "foundation/Prompt.h"
#include "foundation/RegWrap.h"
#include "platform/TextEncoding.h"
#include "resources/StringIds.h"
#include "foundation/StringTable.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using zant::platform::EqualNoCaseAscii;

namespace
{

// Shown by both adding and importing when the name is empty or the built-in one.
constexpr UINT kInvalidName = IDS_INVALID_NAME_FOR_COLOUR_SCHEME;

} // namespace

CConfigP4::CConfigP4(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGroupBox(ToQt(LoadStr(IDS_CURRENT_COLOUR_SCHEME)), this);
    auto* topLayout = new QGridLayout(top);
    m_pCombo = new QComboBox(top);
    m_pCount = new QLabel(ToQt(LoadStr(IDS_NN_DEFINED)), top);
    topLayout->addWidget(m_pCombo, 0, 0);
    topLayout->addWidget(m_pCount, 0, 1);
    layout->addWidget(top);
    m_ColorList = new COrvinColorList(this);
    layout->addWidget(m_ColorList, 1);
    auto* buttons = new QGridLayout;
    m_pExport = new QPushButton(ToQt(LoadStr(IDS_EXPORT_SCHEME)), this);
    m_pImport = new QPushButton(ToQt(LoadStr(IDS_IMPORT_SCHEME)), this);
    m_pDelete = new QPushButton(ToQt(LoadStr(IDS_DELETE_SCHEME)), this);
    m_pAddNew = new QPushButton(ToQt(LoadStr(IDS_ADD_NEW_SCHEME)), this);
    m_pDefaultAll = new QPushButton(ToQt(LoadStr(IDS_DEFAULT_ALL)), this);
    m_pDefaultSelected = new QPushButton(ToQt(LoadStr(IDS_DEFAULT_SELECTED)), this);
    m_pEdit = new QPushButton(ToQt(LoadStr(IDS_EDIT_SCHEME)), this);
    buttons->addWidget(m_pAddNew, 0, 0);
    buttons->addWidget(m_pDelete, 0, 1);
    buttons->addWidget(m_pImport, 0, 2);
    buttons->addWidget(m_pExport, 0, 3);
    buttons->addWidget(m_pDefaultAll, 1, 0);
    buttons->addWidget(m_pDefaultSelected, 1, 1);
    buttons->addWidget(m_pEdit, 1, 2);
    layout->addLayout(buttons);

    // This signal also fires when code changes the combo. Without the flag, clearing the combo in
    // FillSchemeList would run OnSelectScheme, which would set m_strScheme to the default name
    // before it could be searched for.
    connect(m_pCombo, &QComboBox::currentIndexChanged, this,
            [this]
            {
                if (!m_bFilling)
                    OnSelectScheme();
            });
    connect(m_pAddNew, &QPushButton::clicked, this, &CConfigP4::OnAddNewScheme);
    connect(m_pDelete, &QPushButton::clicked, this, &CConfigP4::OnDeleteScheme);
    connect(m_pExport, &QPushButton::clicked, this, &CConfigP4::OnExportScheme);
    connect(m_pImport, &QPushButton::clicked, this, &CConfigP4::OnImportScheme);
    connect(m_pDefaultAll, &QPushButton::clicked, this, &CConfigP4::OnDefaultAll);
    connect(m_pDefaultSelected, &QPushButton::clicked, this, &CConfigP4::OnDefaultSelected);
    connect(m_pEdit, &QPushButton::clicked, this, &CConfigP4::OnEdit);
    connect(m_ColorList, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
}

// Case is ignored, so "default" and "DEFAULT" are reserved too.
bool CConfigP4::IsDefaultName(const std::string& name)
{
    return EqualNoCaseAscii(name, kDefaultName);
}

std::vector<std::string> CConfigP4::ReadSchemeNames()
{
    std::vector<std::string> names;
    CRegWrap(CAppSettings::kSettingsKey, HKEY_CURRENT_USER)
        .ReadStringArray(CColorListArr::kSchemesKey, CColorListArr::kNamesValue, names);
    return names;
}

void CConfigP4::WriteSchemeNames(const std::vector<std::string>& names)
{
    CRegWrap(CAppSettings::kSettingsKey, HKEY_CURRENT_USER)
        .WriteStringArray(CColorListArr::kSchemesKey, CColorListArr::kNamesValue, names);
}

// With nothing selected in the combo, the built-in name stands in.
std::string CConfigP4::SelectedName() const
{
    return m_pCombo->currentIndex() < 0 ? std::string(kDefaultName) : FromQt(m_pCombo->currentText());
}

// The combo's count includes the built-in entry: two stored schemes count as 3.
void CConfigP4::UpdateCount()
{
    m_pCount->setText(ToQt(zant::Format(LoadStr(IDS_SCHEMES_DEFINED_COUNT).c_str(), m_pCombo->count())));
}

void CConfigP4::OnInitDialog()
{
    m_pDefaultSelected->setEnabled(false);
    m_pEdit->setEnabled(false);
    if (m_strScheme.empty())
        m_strScheme = kDefaultName;
    // FillSchemeList may replace an unknown m_strScheme with the default, so the colours are
    // loaded only after it.
    FillSchemeList();
    UpdateCount();
    m_Scheme.LoadFromRegistry(CColorListArr::SchemeSubkey(m_strScheme).c_str(), false);
    m_ColorList->SetItems(m_Scheme, false);
    UpdateButtons();
}

void CConfigP4::FillSchemeList()
{
    m_bFilling = true;
    m_pCombo->clear();
    m_pCombo->addItem(kDefaultName);
    for (const std::string& name : ReadSchemeNames())
        m_pCombo->addItem(ToQt(name));
    // With Day and Night stored, the combo holds Default, Day, Night, and "night" is found at
    // index 2. A name that is not listed falls back to index 0, the built-in entry.
    int found = -1;
    for (int i = 0; i < m_pCombo->count(); ++i)
        if (EqualNoCaseAscii(FromQt(m_pCombo->itemText(i)), m_strScheme))
        {
            found = i;
            break;
        }
    if (found < 0)
    {
        m_strScheme = kDefaultName;
        found = 0;
    }
    m_pCombo->setCurrentIndex(found);
    m_bFilling = false;
}

// Adding and importing stay enabled for the built-in scheme, as both store under another name.
void CConfigP4::UpdateButtons()
{
    const bool bDefault = IsDefaultName(SelectedName());
    for (QPushButton* b : {m_pDelete, m_pDefaultAll, m_pDefaultSelected, m_pEdit, m_pExport})
        b->setEnabled(!bDefault);
    m_ColorList->m_bEditable = !bDefault;
}

// The question names m_strScheme and not the combo's text, because the combo may already show the
// next choice. No is the preset button; after it m_Scheme stays without the edits and the list is
// left as it is.
void CConfigP4::AskSaveChanges()
{
    if (m_ColorList->m_Items.IsEqual(m_Scheme))
        return;
    if (CPrompt::Message(zant::Format(LoadStr(IDS_SAVE_CHANGES_TO_S).c_str(), m_strScheme.c_str()),
                         MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    m_Scheme = m_ColorList->m_Items;
    SaveScheme(m_Scheme, m_strScheme);
}

// The colours are written on each save, the name only when it is not yet listed, so saving an
// existing scheme keeps its place in the order. Because the built-in name is turned away here,
// callers can pass whatever is selected.
void CConfigP4::SaveScheme(const CColorListArr& scheme, const std::string& name)
{
    if (IsDefaultName(name) || name.empty())
        return;
    scheme.SaveToRegistry(CColorListArr::SchemeSubkey(name).c_str());
    std::vector<std::string> names = ReadSchemeNames();
    if (std::find(names.begin(), names.end(), name) == names.end())
    {
        names.push_back(name);
        WriteSchemeNames(names);
    }
}

// Going from Day to Night, the combo already says Night while m_strScheme is still Day, so the
// edits are offered to Day before the name and colours move on.
void CConfigP4::OnSelectScheme()
{
    AskSaveChanges();
    m_strScheme = SelectedName();
    m_Scheme.LoadFromRegistry(CColorListArr::SchemeSubkey(m_strScheme).c_str(), false);
    m_ColorList->SetItems(m_Scheme, false);
    UpdateButtons();
}

void CConfigP4::OnAddNewScheme()
{
    CNameColourSchemeDlg dlg(this);
    if (dlg.DoModal() != IDOK)
        return;
    if (dlg.m_strName.empty() || IsDefaultName(dlg.m_strName))
    {
        CPrompt::Message(LoadStr(kInvalidName), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // A Yes puts the edits into m_Scheme, so the new scheme is stored with them as well; after a
    // No it is stored without them.
    AskSaveChanges();
    SaveScheme(m_Scheme, dlg.m_strName);
    // Set before the refill, which selects the entry matching m_strScheme. SaveScheme has listed
    // the new name by then, so the refill finds it.
    m_strScheme = dlg.m_strName;
    FillSchemeList();
    UpdateCount();
    UpdateButtons();
}

void CConfigP4::OnDeleteScheme()
{
    const std::string name = SelectedName();
    if (IsDefaultName(name))
        return;
    std::vector<std::string> names = ReadSchemeNames();
    auto it = std::find(names.begin(), names.end(), name);
    std::string next = kDefaultName;
    if (it != names.end())
    {
        // The scheme listed before the deleted one is selected next: of Day, Dusk and Night,
        // deleting Dusk selects Day, while deleting Day, with nothing before it, selects the
        // default.
        if (it != names.begin())
            next = *(it - 1);
        names.erase(it);
    }
    WriteSchemeNames(names);
    CRegWrap(CAppSettings::SubKey(CColorListArr::kSchemesKey).c_str(), HKEY_CURRENT_USER).DeleteKey(name.c_str());
    m_strScheme = next;
    FillSchemeList();
    UpdateCount();
    // Loading the next scheme into the list drops unsaved edits without a question, as they
    // belonged to the deleted one.
    m_Scheme.LoadFromRegistry(CColorListArr::SchemeSubkey(m_strScheme).c_str(), false);
    m_ColorList->SetItems(m_Scheme, false);
    UpdateButtons();
}

void CConfigP4::OnExportScheme()
{
    m_Scheme.ExportToFile(nullptr);
}

void CConfigP4::OnImportScheme()
{
    const CFilePath chosen = CFilePath::BrowseForFile(TRUE, LoadStr(IDS_IMPORT_COLOUR_SCHEME).c_str(), "txt", nullptr, nullptr);
    if (chosen.GetPath().empty())
        return;
    // The scheme is named after the file, so the file name has to pass the same test as a typed
    // name.
    const std::string name = chosen.m_strFname;
    if (name.empty() || IsDefaultName(name))
    {
        CPrompt::Message(LoadStr(kInvalidName), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Asked before the import, because ImportFromFile loads into m_Scheme, the copy that edits are
    // compared with.
    AskSaveChanges();
    if (!m_Scheme.ImportFromFile(chosen.GetPath().c_str()))
        return;
    m_ColorList->SetItems(m_Scheme, false);
    SaveScheme(m_Scheme, name);
    m_strScheme = name;
    FillSchemeList();
    UpdateCount();
    UpdateButtons();
}

// Nothing is saved here: AskSaveChanges or OnOK later picks up what changed in the list's items.
void CConfigP4::OnDefaultAll()
{
    m_ColorList->DefaultAll();
}

void CConfigP4::OnDefaultSelected()
{
    m_ColorList->DefaultSelected();
}

void CConfigP4::OnEdit()
{
    // The current row is -1 while the list has none, and then there is nothing to edit.
    if (m_ColorList->currentRow() >= 0)
        m_ColorList->EditItem(m_ColorList->currentRow());
}

// Takes the list's edits without asking and leaves the chosen name in m_strScheme. For the
// built-in scheme that name is the only result, since SaveScheme stores nothing.
void CConfigP4::OnOK()
{
    if (!m_ColorList->m_Items.IsEqual(m_Scheme))
        m_Scheme = m_ColorList->m_Items;
    m_strScheme = SelectedName();
    SaveScheme(m_Scheme, m_strScheme);
}
