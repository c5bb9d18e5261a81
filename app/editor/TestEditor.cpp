/*
 * Shows a CTestSetup in a dialog of numbered controls and writes the edited values back.
 * OnInitDialog calls LoadFromSetup and then locks controls by permission; signals connected in
 * Build keep dependent controls in step, and OnOK calls SaveToSetup. A field may show another
 * unit, Ohms or few digits, so m_exact remembers the loaded value with its context, and Stored
 * returns it while the field is untouched. Apply enables a control when its rule, its lock and its
 * group's toggle agree. The toggles matter in multi-item mode, where PutBack restores a group that
 * is switched off.
 */
#include "app/editor/TestEditor.h"

#include "app/QtText.h"
#include "app/dialogs/HotlinkInfoDlg.h"
#include "app/settings/OperatorPermissions.h"
#include "app/editor/StructureSelectorDlg.h"
#include "app/images/SIStructureImages.h"
#include "foundation/FileVersionInfo.h"
#include "foundation/Numbers.h"
#include "foundation/Prompt.h"
#include "foundation/StringTable.h"
#include "foundation/controls/DoubleEdit.h"
#include "foundation/controls/RoundColouredBtn.h"
#include "instrument/ZantHardwareStatus.h"
#include "instrument/ZantUSB.h"
#include "model/CH.h"
#include "model/Calculations.h"
#include "model/OrvinSIStructures.h"
#include "resources/StringIds.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace
{

constexpr double kSame = 0.0001; // values this close are the same setting
constexpr double kDefaultVp = 0.66;
constexpr double kWidthMargin = 1.11; // the automatic display width's margin behind the region

// The edit group of a control (TestEditGroup); -1 for none; kNeverInMulti for the controls
// that multi-item mode keeps disabled whatever is switched on.
constexpr int kNoGroup = -1;
constexpr int kNeverInMulti = 99;

// Maps a control number to the edit group whose toggle governs it. Numbers without a case, such as
// the unit labels, get kNoGroup, which GroupActive reads as active. A new editable control needs a
// case here, or multi-item mode leaves it enabled while its toggle is off.
int GroupOfControl(int id)
{
    switch (id)
    {
    case 1234:
    case 1233:
    case 1235:
    case 1370:
        return EditGroupTypeChannels;
    case 1021:
        return EditGroupVerticalScale;
    case 1165:
    case 1166:
    case 1018:
    case 1602:
    case 1655:
    case 1015:
    case 1017:
    case 1354:
    case 1046:
    case 1640:
        return EditGroupTolerance;
    case 1336:
    case 1334:
        return EditGroupSpread;
    case 1029:
    case 1443:
    case 1467:
    case 1468:
        return EditGroupMethod;
    case 1020:
    case 1022:
    case 1045:
    case 1023:
    case 1033:
        return EditGroupLossComp;
    case 1025:
    case 1026:
    case 1027:
        return EditGroupVP;
    case 1019:
    case 1028:
    case 1031:
    case 1032:
    case 1030:
    case 1455:
        return EditGroupHorizontal;
    case 1002:
        return EditGroupLayer;
    case 1014:
        return EditGroupNominalZ;
    case 1016:
        return EditGroupDescription;
    case 1469:
    case 1538:
    case 1537:
    case 1540:
        return EditGroupCrosstalk;
    case 1471:
    case 1039:
    case 1042:
    case 1040:
    case 1043:
        return EditGroupLPE;
    case 1498:
        return EditGroupStructure;
    case 1665:
        return EditGroupAutorun;
    // The value 99 is no group index, so GroupActive turns it down in multi-item mode; for a
    // single test that range check is not reached.
    case 1073:
        return kNeverInMulti;
    default:
        return kNoGroup;
    }
}

// The controls and the toggle each permission flag locks.
struct SPermissionControls
{
    // Position in COperatorPermissions::m_Flags; a zero there locks both lists below.
    int nFlag;
    std::vector<int> controls;
    std::vector<int> toggles;
};

// Built on the first call and kept, as the entries own vectors. The horizontal group's toggle 1439
// hangs on EditUnits alone, while the distances and the display width have flags of their own:
// with the toggle on, a refused field such as 1028 still stays locked.
const std::vector<SPermissionControls>& PermissionTable()
{
    static const std::vector<SPermissionControls> table = {
        {COperatorPermissions::EditDescription, {1016}, {1436}},
        {COperatorPermissions::EditLayer, {1002}, {1437}},
        {COperatorPermissions::EditImpedance, {1014}, {1438}},
        {COperatorPermissions::EditTestTo, {1031}, {}},
        {COperatorPermissions::EditTestFrom, {1028}, {}},
        {COperatorPermissions::EditProbeLength, {1032}, {}},
        {COperatorPermissions::EditUnits, {1019}, {1439}},
        {COperatorPermissions::EditDisplayWidth, {1030, 1455}, {}},
        {COperatorPermissions::EditLossCompensation, {1020, 1022, 1045, 1023, 1033}, {1440}},
        {COperatorPermissions::EditVp, {1025, 1026, 1027}, {1441}},
        {COperatorPermissions::EditTestMethod, {1029, 1443, 1467, 1468}, {1442}},
        {COperatorPermissions::EditProbenChannel, {1234, 1233, 1235, 1370, 1498}, {1447, 1449}},
        {COperatorPermissions::EditTolerance, {1165, 1166, 1018, 1640, 1655, 1602, 1015, 1017, 1354, 1046}, {1444}},
        {COperatorPermissions::EditVerticalScale, {1021}, {1445}},
        {COperatorPermissions::EditGroup, {1336, 1334}, {1446}},
        {COperatorPermissions::EditBackCrosstalk, {1469, 1538}, {1451}},
        {COperatorPermissions::EditLPE, {1471, 1039, 1042, 1040, 1043}, {1452}},
        {COperatorPermissions::EditAutorunNext, {1665}, {1453}},
    };
    return table;
}

// The controls multi-item mode disables until their group is switched on.
const int kMultiDisabled[] = {1016, 1002, 1165, 1166, 1018, 1019, 1020, 1022, 1045, 1025, 1026, 1029,
                              1443, 1467, 1468, 1336, 1334, 1021, 1370, 1234, 1233, 1235, 1030, 1455,
                              1602, 1471, 1073, 1469, 1498, 1640, 1655, 1665, 1014, 1015, 1017, 1354,
                              1028, 1031, 1032, 1027, 1039, 1040, 1042, 1043, 1538, 1046};

// Both name tables follow the stored numbers: a list position is written to m_nHorizontalUnits or
// m_nVerticalScale as it is, so a reordered entry would change the meaning of saved tests.
const UINT kUnitNames[] = {IDS_TE_UNIT_FEET,        IDS_TE_UNIT_INCHES, IDS_TE_UNIT_METRES,
                           IDS_TE_UNIT_MILLIMETRES, IDS_TE_UNIT_NS,     IDS_TE_UNIT_PS};
const UINT kScaleNames[] = {IDS_TE_SCALE_50, IDS_TE_SCALE_20, IDS_TE_SCALE_10,
                            IDS_TE_SCALE_5,  IDS_TE_SCALE_2,  IDS_TE_SCALE_1};

// Prints a value with a field's own format, which is why the format is no literal. Edited, Val and
// CommitTyping compare the result with the field's text to see whether the user is in the middle
// of typing.
std::string Fmt(const std::string& format, double value)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    return zant::Format(format.c_str(), value);
#pragma GCC diagnostic pop
}

// Equal within kSame: 0.66 and 0.66005 count as one velocity factor, so SetVp checks Default for
// both.
bool Near(double a, double b)
{
    return CCalculations::IsWithin(a, b, kSame) != FALSE;
}

// The two differential types share one remembered impedance, m_dLastImpedanceDiff.
bool IsDifferentialType(int nType)
{
    return nType == TypeDifferential || nType == TypeGroundlessDifferential;
}

COLORREF ToColorRef(const QColor& c)
{
    return RGB(static_cast<unsigned>(c.red()), static_cast<unsigned>(c.green()), static_cast<unsigned>(c.blue()));
}

} // namespace

// Toggle numbers by edit group: Build gives the toggle of group n the number at position n, and
// the lock tests look it up the same way. The order must follow the group constants.
const std::array<int, kTestEditGroupCount> CTestEditor::kToggleIds = {1447, 1445, 1444, 1446, 1442, 1440, 1441, 1439,
                                                                      1437, 1438, 1436, 1451, 1452, 1449, 1453};

CTestEditor::CTestEditor(CTestSetup* pTest, const std::vector<CZSpread>* pGroups, CSIStructureImages* pImages,
                         CZantUSB* pInstrument, const COperatorPermissions* pPermissions, int nChannelCount,
                         BOOL bMultiEdit, QPoint* pPosition, IPrompt& prompt, QWidget* parent)
    : CZantDialog(ToQt(LoadStr(IDS_TE_CAPTION)), parent), m_bMultiEdit(bMultiEdit), m_pTest(pTest), m_pGroups(pGroups),
      m_pImages(pImages), m_pInstrument(pInstrument), m_pPermissions(pPermissions), m_nChannelCount(nChannelCount),
      m_pPosition(pPosition), m_prompt(prompt)
{
    // Conversions between time and distance need a velocity factor from the start;
    // SetHorizontalUnits later replaces it with the one shown.
    m_Convert.m_dVp = kDefaultVp;
    Build();
}

// Defined here, where CSIStructureImages is a complete type, because destroying m_pOwnImages needs
// its destructor.
CTestEditor::~CTestEditor() = default;

// ---------------------------------------------------------------------------------------
// Controls

template <class T> T* CTestEditor::Make(int id, QWidget* parent, const QString& text)
{
    // The number serves as object name and as key in m_ctl. Ctl, Apply and the loop at the end of
    // Build find a control only through that map, so a widget made with plain new takes no part in
    // enabling or saving. The parent owns the widget.
    T* w = new T(parent);
    w->setObjectName(QString::number(id));
    // Decided at compile time, because a type like QComboBox has no setText and the call would not
    // compile for it.
    if constexpr (std::is_base_of_v<QAbstractButton, T> || std::is_base_of_v<QLabel, T>)
    {
        if (!text.isEmpty())
            w->setText(text);
    }
    m_ctl[id] = w;
    return w;
}

// Null for a number that Build did not create; SetText, Show and Apply accept that and do nothing.
QWidget* CTestEditor::Ctl(int id) const
{
    const auto it = m_ctl.find(id);
    return it == m_ctl.end() ? nullptr : it->second;
}

CDoubleEdit* CTestEditor::Edit(int id) const
{
    return Get<CDoubleEdit>(id);
}

QAbstractButton* CTestEditor::Button(int id) const
{
    return Get<QAbstractButton>(id);
}

// A missing button counts as unchecked.
bool CTestEditor::Checked(int id) const
{
    const QAbstractButton* b = Button(id);
    return b != nullptr && b->isChecked();
}

// setChecked raises no clicked signal, and the handlers connected in Build wait for clicked. Code
// that changes a button through this method must therefore call the matching update itself. In
// return, the update methods can correct buttons without starting each other.
void CTestEditor::SetChecked(int id, bool b)
{
    if (QAbstractButton* button = Button(id))
    {
        // Radios of one group: unchecking needs the group's exclusivity lifted for a moment.
        QButtonGroup* group = button->group();
        const bool bExclusive = group != nullptr && group->exclusive();
        if (bExclusive && !b)
            group->setExclusive(false);
        button->setChecked(b);
        if (bExclusive && !b)
            group->setExclusive(true);
    }
}

// The kind of control decides which setText is called. A missing control or another kind fails all
// three casts, and nothing happens.
void CTestEditor::SetText(int id, const std::string& text)
{
    QWidget* w = Ctl(id);
    if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(ToQt(text));
    else if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->setText(ToQt(text));
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(ToQt(text));
}

void CTestEditor::Show(int id, bool b)
{
    if (QWidget* w = Ctl(id))
        w->setVisible(b);
}

// Creates the controls column by column and connects them afterwards. The connections use the
// pointers unchecked, so the controls must exist by then. The last loop walks m_ctl, so a number
// field created after it would not be marked when the user types.
void CTestEditor::Build()
{
    // label registers a number so that the text can be changed or hidden later; plain makes
    // captions that stay fixed.
    auto label = [this](int id, QWidget* parent, UINT text) { return Make<QLabel>(id, parent, ToQt(LoadStr(text))); };
    auto plain = [](QWidget* parent, UINT text) { return new QLabel(ToQt(LoadStr(text)), parent); };
    auto radio = [this](int id, QWidget* parent, UINT text)
    { return Make<QRadioButton>(id, parent, ToQt(LoadStr(text))); };
    auto check = [this](int id, QWidget* parent, UINT text)
    { return Make<QCheckBox>(id, parent, ToQt(LoadStr(text))); };
    auto edit = [this](int id, QWidget* parent)
    {
        auto* e = Make<CDoubleEdit>(id, parent);
        e->setMinimumWidth(64);
        return e;
    };
    // Each information button passes its own number to OnInfo, which finds the title and text by
    // it.
    auto info = [this](int id, QWidget* parent)
    {
        auto* b = Make<QToolButton>(id, parent);
        b->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, [this, id] { OnInfo(id); });
        return b;
    };
    // Each group needs its toggle, because OnInitDialog and OnOK walk the whole of m_toggles
    // without a null check.
    auto toggle = [this](int nGroup, QWidget* parent)
    {
        auto* t = Make<CRoundColouredBtn>(kToggleIds[static_cast<std::size_t>(nGroup)], parent);
        t->setFixedSize(14, 14);
        m_toggles[static_cast<std::size_t>(nGroup)] = t;
        connect(t, &QAbstractButton::clicked, this, [this, nGroup] { OnToggle(nGroup); });
        return t;
    };
    // Puts the group's toggle in front of its caption in column 0. The toggle takes the caption's
    // parent, so both sit in the same box.
    auto titled = [&](QGridLayout* grid, int row, QWidget* w, int nGroup)
    {
        auto* h = new QHBoxLayout;
        h->addWidget(toggle(nGroup, w->parentWidget()));
        h->addWidget(w, 1);
        grid->addLayout(h, row, 0);
    };

    auto* top = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    top->addLayout(columns);

    // --- left column: identity, horizontal, type and channels, structure -----------------
    auto* left = new QVBoxLayout;
    columns->addLayout(left);
    {
        auto* box = new QGroupBox(this);
        auto* g = new QGridLayout(box);
        titled(g, 0, plain(box, IDS_TE_DESCRIPTION), EditGroupDescription);
        g->addWidget(Make<QLineEdit>(1016, box), 0, 1, 1, 2);
        titled(g, 1, plain(box, IDS_TE_LAYER), EditGroupLayer);
        g->addWidget(Make<QLineEdit>(1002, box), 1, 1, 1, 2);
        titled(g, 2, plain(box, IDS_TE_IMPEDANCE), EditGroupNominalZ);
        g->addWidget(edit(1014, box), 2, 1);
        g->addWidget(plain(box, IDS_TE_OHMS), 2, 2);
        auto* h = new QHBoxLayout;
        h->addWidget(toggle(EditGroupAutorun, box));
        h->addWidget(check(1665, box, IDS_TE_AUTORUN), 1);
        g->addLayout(h, 3, 0, 1, 3);
        left->addWidget(box);
    }
    {
        auto* box = new QGroupBox(ToQt(LoadStr(IDS_TE_HORIZONTAL_GROUP)), this);
        auto* g = new QGridLayout(box);
        titled(g, 0, plain(box, IDS_TE_UNITS), EditGroupHorizontal);
        auto* units = Make<QComboBox>(1019, box);
        for (UINT s : kUnitNames)
            units->addItem(ToQt(LoadStr(s)));
        g->addWidget(units, 0, 1, 1, 2);
        g->addWidget(plain(box, IDS_TE_PROBE_LENGTH), 1, 0);
        g->addWidget(edit(1032, box), 1, 1);
        g->addWidget(Make<QLabel>(1036, box), 1, 2);
        g->addWidget(label(1674, box, IDS_TE_TEST_FROM), 2, 0);
        g->addWidget(edit(1028, box), 2, 1);
        g->addWidget(Make<QLabel>(1034, box), 2, 2);
        g->addWidget(label(1673, box, IDS_TE_TEST_TO), 3, 0);
        g->addWidget(edit(1031, box), 3, 1);
        g->addWidget(Make<QLabel>(1035, box), 3, 2);
        g->addWidget(plain(box, IDS_TE_DISPLAY_WIDTH), 4, 0);
        g->addWidget(Make<QComboBox>(1030, box), 4, 1);
        g->addWidget(Make<QLabel>(1038, box), 4, 2);
        auto* h = new QHBoxLayout;
        h->addWidget(Make<QPushButton>(1455, box, ToQt(LoadStr(IDS_TE_AUTOSCALE))));
        h->addWidget(info(1632, box));
        h->addStretch(1);
        g->addLayout(h, 5, 0, 1, 3);
        left->addWidget(box);
    }
    {
        auto* box = new QGroupBox(this);
        auto* g = new QGridLayout(box);
        titled(g, 0, plain(box, IDS_TE_TYPE_GROUP), EditGroupTypeChannels);
        // One exclusive group for the three types: by the time a clicked handler runs, the new
        // type is checked and the former one is not.
        auto* types = new QButtonGroup(box);
        types->addButton(radio(1234, box, IDS_TE_SINGLE_ENDED));
        types->addButton(radio(1233, box, IDS_TE_DIFFERENTIAL));
        types->addButton(radio(1235, box, IDS_TE_GROUNDLESS));
        g->addWidget(Button(1234), 1, 0, 1, 2);
        g->addWidget(Button(1233), 2, 0, 1, 2);
        g->addWidget(Button(1235), 3, 0, 1, 2);
        g->addWidget(Make<QComboBox>(1370, box), 4, 0);
        g->addWidget(info(1630, box), 4, 1);
        auto* h = new QHBoxLayout;
        h->addWidget(toggle(EditGroupStructure, box));
        h->addWidget(Make<QPushButton>(1498, box, ToQt(LoadStr(IDS_TE_EDIT_STRUCTURE))));
        h->addStretch(1);
        g->addLayout(h, 5, 0, 1, 2);
        auto* picture = Make<QLabel>(1638, box);
        picture->setFixedSize(48, 48);
        g->addWidget(picture, 6, 0);
        g->addWidget(Make<QLabel>(1637, box), 7, 0, 1, 2);
        left->addWidget(box);
    }
    left->addStretch(1);

    // --- middle column: scale, tolerances, method, velocity factor, loss ------------------
    auto* mid = new QVBoxLayout;
    columns->addLayout(mid);
    {
        auto* box = new QGroupBox(this);
        auto* g = new QGridLayout(box);
        titled(g, 0, plain(box, IDS_TE_OHMS_PER_DIV), EditGroupVerticalScale);
        auto* scale = Make<QComboBox>(1021, box);
        for (UINT s : kScaleNames)
            scale->addItem(ToQt(LoadStr(s)));
        g->addWidget(scale, 0, 1);
        mid->addWidget(box);
    }
    {
        auto* box = new QGroupBox(this);
        auto* g = new QGridLayout(box);
        titled(g, 0, plain(box, IDS_TE_TOLERANCE_GROUP), EditGroupTolerance);
        g->addWidget(info(1633, box), 0, 2);
        auto* mode = new QButtonGroup(box);
        mode->addButton(radio(1165, box, IDS_TE_PERCENT));
        mode->addButton(radio(1166, box, IDS_TE_OHMS));
        g->addWidget(Button(1165), 1, 0);
        g->addWidget(Button(1166), 1, 1);
        g->addWidget(check(1640, box, IDS_TE_INTERMEDIATE), 2, 0);
        g->addWidget(check(1018, box, IDS_TE_LOCKED), 2, 1);
        g->addWidget(label(1472, box, IDS_TE_PLUS), 3, 0);
        g->addWidget(edit(1015, box), 3, 1);
        g->addWidget(Make<QLabel>(1163, box), 3, 2);
        g->addWidget(label(1473, box, IDS_TE_MINUS), 4, 0);
        g->addWidget(edit(1017, box), 4, 1);
        g->addWidget(Make<QLabel>(1164, box), 4, 2);
        g->addWidget(check(1655, box, IDS_TE_ENABLE_MAX_MIN), 5, 0);
        g->addWidget(edit(1046, box), 5, 1);
        g->addWidget(label(1168, box, IDS_TE_OHMS), 5, 2);
        g->addWidget(check(1602, box, IDS_TE_UNBALANCE), 6, 0);
        g->addWidget(edit(1354, box), 6, 1);
        g->addWidget(label(1167, box, IDS_TE_PERCENT), 6, 2);
        mid->addWidget(box);
    }
    {
        auto* box = new QGroupBox(this);
        auto* g = new QGridLayout(box);
        titled(g, 0, plain(box, IDS_TE_METHOD_GROUP), EditGroupMethod);
        auto* methods = new QButtonGroup(box);
        methods->addButton(radio(1029, box, IDS_TE_AVERAGE));
        methods->addButton(radio(1443, box, IDS_TE_ABSOLUTE));
        methods->addButton(radio(1467, box, IDS_TE_ENVELOPE));
        methods->addButton(radio(1468, box, IDS_TE_LPE));
        g->addWidget(Button(1029), 1, 0);
        g->addWidget(Button(1443), 1, 1);
        g->addWidget(Button(1467), 2, 0);
        g->addWidget(Button(1468), 2, 1);
        mid->addWidget(box);
    }
    {
        auto* box = new QGroupBox(this);
        auto* g = new QGridLayout(box);
        titled(g, 0, plain(box, IDS_TE_VP_GROUP), EditGroupVP);
        auto* vp = new QButtonGroup(box);
        vp->addButton(radio(1025, box, IDS_TE_DEFAULT));
        vp->addButton(radio(1026, box, IDS_TE_USER));
        g->addWidget(Button(1025), 1, 0);
        g->addWidget(Button(1026), 1, 1);
        g->addWidget(edit(1027, box), 1, 2);
        g->addWidget(plain(box, IDS_TE_ER), 2, 0);
        g->addWidget(Make<QLabel>(1627, box), 2, 1);
        mid->addWidget(box);
    }
    {
        auto* box = new QGroupBox(this);
        auto* g = new QGridLayout(box);
        titled(g, 0, plain(box, IDS_TE_LOSS_GROUP), EditGroupLossComp);
        g->addWidget(info(1634, box), 0, 2);
        auto* loss = new QButtonGroup(box);
        loss->addButton(radio(1020, box, IDS_TE_DEFAULT));
        loss->addButton(radio(1022, box, IDS_TE_USER));
        loss->addButton(radio(1045, box, IDS_TE_NORMALIZED));
        g->addWidget(Button(1020), 1, 0);
        g->addWidget(Button(1022), 1, 1);
        g->addWidget(Button(1045), 1, 2);
        g->addWidget(edit(1023, box), 2, 0);
        g->addWidget(Make<QLabel>(1024, box), 2, 1, 1, 2);
        g->addWidget(label(1431, box, IDS_TE_START_AT), 3, 0);
        g->addWidget(edit(1033, box), 3, 1);
        g->addWidget(Make<QLabel>(1432, box), 3, 2);
        mid->addWidget(box);
    }
    mid->addStretch(1);

    // --- right column: LPE, crosstalk, group spread ---------------------------------------
    auto* right = new QVBoxLayout;
    columns->addLayout(right);
    {
        auto* box = new QGroupBox(this);
        auto* g = new QGridLayout(box);
        titled(g, 0, plain(box, IDS_TE_LPE_GROUP), EditGroupLPE);
        g->addWidget(info(1631, box), 0, 3);
        g->addWidget(plain(box, IDS_TE_POINT1), 1, 0);
        g->addWidget(edit(1039, box), 1, 1);
        g->addWidget(edit(1040, box), 1, 2);
        g->addWidget(Make<QLabel>(1041, box), 1, 3);
        g->addWidget(check(1471, box, IDS_TE_PT2), 2, 0);
        g->addWidget(edit(1042, box), 2, 1);
        g->addWidget(edit(1043, box), 2, 2);
        g->addWidget(Make<QLabel>(1044, box), 2, 3);
        auto* warn = Make<QLabel>(1623, box);
        warn->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
        g->addWidget(warn, 3, 0);
        auto* text = label(1624, box, IDS_TE_REGRESSION_WARNING);
        text->setWordWrap(true);
        g->addWidget(text, 3, 1, 1, 3);
        right->addWidget(box);
    }
    {
        auto* box = Make<QGroupBox>(1596, this);
        box->setTitle(ToQt(LoadStr(IDS_TE_CROSSTALK_GROUP)));
        auto* g = new QGridLayout(box);
        auto* h = new QHBoxLayout;
        h->addWidget(toggle(EditGroupCrosstalk, box));
        h->addWidget(check(1469, box, IDS_TE_ENABLE), 1);
        g->addLayout(h, 0, 0);
        g->addWidget(label(1537, box, IDS_TE_LIMIT), 1, 0);
        g->addWidget(edit(1538, box), 1, 1);
        g->addWidget(label(1540, box, IDS_TE_PERCENT), 1, 2);
        right->addWidget(box);
    }
    {
        auto* box = new QGroupBox(ToQt(LoadStr(IDS_TE_SPREAD_GROUP)), this);
        auto* g = new QGridLayout(box);
        auto* h = new QHBoxLayout;
        h->addWidget(toggle(EditGroupSpread, box));
        h->addWidget(check(1336, box, IDS_TE_ENABLE), 1);
        g->addLayout(h, 0, 0);
        g->addWidget(Make<QComboBox>(1334, box), 1, 0);
        g->addWidget(plain(box, IDS_TE_SPREAD), 2, 0);
        // Shows the chosen group's limit, which SelectGroup fills in. It belongs to the group, so
        // SaveToSetup does not write it to the test.
        auto* spread = Make<QLineEdit>(1350, box);
        spread->setReadOnly(true);
        g->addWidget(spread, 2, 1);
        right->addWidget(box);
    }
    right->addStretch(1);

    // --- bottom: hint, timestamp, status, buttons -----------------------------------------
    // The table writes the ampersand doubled, as a button caption needs it; a label shows one.
    auto* hint = label(1450, this, IDS_TE_HINT);
    hint->setText(hint->text().replace(QStringLiteral("&&"), QStringLiteral("&")));
    top->addWidget(hint);
    auto* stamp = new QHBoxLayout;
    stamp->addWidget(plain(this, IDS_TE_TIMESTAMP));
    stamp->addWidget(Make<QLabel>(1037, this), 1);
    top->addLayout(stamp);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Make<QLabel>(1601, this), 1);
    bottom->addWidget(Make<QPushButton>(1073, this, ToQt(LoadStr(IDS_TE_DEFAULTS))));
    top->addLayout(bottom);
    AddButtons(top);

    // The triggers.
    connect(Edit(1014), &QLineEdit::textChanged, this, [this] { OnImpedanceChange(); });
    // textChanged also comes when code sets a text, so these handlers run during loading too.
    // UpdateToleranceLabels, UpdatePercentLabels and UpdateRegressionWarning return at once while
    // m_bInitialising is set.
    connect(Edit(1015), &QLineEdit::textChanged, this, [this] { UpdateToleranceLabels(); });
    connect(Edit(1017), &QLineEdit::textChanged, this, [this] { UpdatePercentLabels(); });
    connect(Button(1018), &QAbstractButton::clicked, this, [this] { UpdateToleranceLabels(); });
    // activated reports only a choice made by the user, so SetHorizontalUnits can set this list
    // itself without coming back through OnUnitChange.
    connect(Get<QComboBox>(1019), qOverload<int>(&QComboBox::activated), this, [this] { OnUnitChange(); });
    for (int id : {1020, 1022, 1045})
        connect(Button(id), &QAbstractButton::clicked, this, [this] { UpdateLossCompensation(); });
    // Default only hides the user's factor. The number stays in field 1027, and a return to User
    // shows it again.
    connect(Button(1025), &QAbstractButton::clicked, this,
            [this]
            {
                Show(1027, false);
                UpdateEr();
            });
    connect(Button(1026), &QAbstractButton::clicked, this,
            [this]
            {
                Show(1027, true);
                UpdateEr();
            });
    connect(Edit(1027), &QLineEdit::textChanged, this, [this] { UpdateEr(); });
    for (int id : {1028, 1031})
        connect(Edit(id), &QLineEdit::textChanged, this, [this] { UpdateRegressionWarning(); });
    connect(Get<QComboBox>(1030), qOverload<int>(&QComboBox::activated), this, [this] { UpdateRegressionWarning(); });
    for (int id : {1029, 1443, 1467, 1468})
        connect(Button(id), &QAbstractButton::clicked, this, [this] { OnMethod(); });
    connect(Button(1073), &QAbstractButton::clicked, this, [this] { OnDefaults(); });
    connect(Button(1165), &QAbstractButton::clicked, this, [this] { OnPercent(); });
    connect(Button(1166), &QAbstractButton::clicked, this, [this] { OnOhms(); });
    connect(Button(1234), &QAbstractButton::clicked, this, [this] { OnSingleEnded(); });
    connect(Button(1233), &QAbstractButton::clicked, this, [this] { OnDifferential(); });
    connect(Button(1235), &QAbstractButton::clicked, this, [this] { OnGroundless(); });
    connect(Button(1336), &QAbstractButton::clicked, this, [this] { OnGroupEnable(); });
    connect(Get<QComboBox>(1334), qOverload<int>(&QComboBox::activated), this,
            [this](int i)
            {
                // The entry's data, not its position, is the index in m_pGroups.
                const QVariant v = Get<QComboBox>(1334)->itemData(i);
                SelectGroup(v.isValid() ? v.toInt() : -1);
            });
    connect(Button(1455), &QAbstractButton::clicked, this, [this] { OnAutoscale(); });
    connect(Button(1469), &QAbstractButton::clicked, this, [this] { OnCrosstalkEnable(); });
    connect(Button(1471), &QAbstractButton::clicked, this, [this] { UpdateLPE(); });
    connect(Button(1498), &QAbstractButton::clicked, this, [this] { OnEditStructure(); });
    connect(Button(1602), &QAbstractButton::clicked, this, [this] { UpdateUnbalance(); });
    connect(Button(1640), &QAbstractButton::clicked, this, [this] { OnIntermediate(); });
    connect(Button(1655), &QAbstractButton::clicked, this, [this] { UpdateMaxMin(); });
    // A field the user types into gives up its exact loaded value.
    for (const auto& [id, w] : m_ctl)
        if (auto* e = qobject_cast<CDoubleEdit*>(w))
            connect(e, &QLineEdit::textEdited, this, [this, id = id] { m_typed.insert(id); });
}

// ---------------------------------------------------------------------------------------
// The enable layer

bool CTestEditor::GroupActive(int nGroup) const
{
    // With a single test the toggles play no part, and a control without a group follows its rule
    // and lock alone.
    if (!m_bMultiEdit || nGroup == kNoGroup)
        return true;
    if (nGroup < 0 || nGroup >= kTestEditGroupCount)
        return false;
    return m_toggles[static_cast<std::size_t>(nGroup)]->m_bState != FALSE;
}

bool CTestEditor::GroupEditable(int nGroup) const
{
    return GroupActive(nGroup);
}

// Joins the three sources of a control's state: the rule set by the dialog's logic, the permission
// lock and the group's toggle. A number without a rule counts as allowed. A direct setEnabled on a
// control would be overwritten by its next Apply.
void CTestEditor::Apply(int id)
{
    QWidget* w = Ctl(id);
    if (w == nullptr)
        return;
    const auto it = m_rule.find(id);
    const bool bRule = it == m_rule.end() || it->second;
    w->setEnabled(bRule && m_locked.count(id) == 0 && GroupActive(GroupOfControl(id)));
}

// The rule is kept even while a lock or an inactive toggle holds the control disabled, so that the
// Apply in OnToggle later knows which state to restore.
void CTestEditor::SetRule(int id, bool b)
{
    m_rule[id] = b;
    Apply(id);
}

// No method here takes a lock back: a locked control stays disabled whatever its rule or toggle
// does.
void CTestEditor::Lock(int id)
{
    m_locked.insert(id);
    Apply(id);
}

// A null pointer grants nothing, so each table entry is locked with its toggles and the dialog
// becomes read only. With permissions given, the entries whose flag is zero are locked.
void CTestEditor::ApplyPermissions(const COperatorPermissions* pPermissions)
{
    for (const SPermissionControls& p : PermissionTable())
    {
        const bool bGranted = pPermissions != nullptr && pPermissions->m_Flags[static_cast<std::size_t>(p.nFlag)] != 0;
        if (bGranted)
            continue;
        for (int id : p.controls)
            Lock(id);
        for (int id : p.toggles)
            Lock(id);
    }
    if (pPermissions == nullptr)
    {
        // The Defaults button has no entry in the table, so a read-only dialog locks it here.
        Lock(1073);
        Lock(1455);
    }
}

// ---------------------------------------------------------------------------------------
// Number fields

bool CTestEditor::Edited(int id) const
{
    const CDoubleEdit* e = Edit(id);
    if (e == nullptr)
        return false;
    // Typing and the control's own flag are the first two signs of an edit. The comparison that
    // follows catches a text that has changed but has not become the value yet.
    if (m_typed.count(id) != 0 || e->m_bModified)
        return true;
    return FromQt(e->text()) != Fmt(e->m_strFormat, e->m_dValue);
}

// Reads a field at full precision where it can. With m_dInitial 49.996, m_dValue 50.0 and the
// format %1.2f, both print as 50.00; unless the control is marked modified, the result is 49.996.
// A text that differs from the printed m_dValue is parsed as it stands, without applying the
// field's limits.
double CTestEditor::Val(int id) const
{
    const CDoubleEdit* e = Edit(id);
    if (e == nullptr)
        return 0.0;
    const std::string text = FromQt(e->text());
    if (text != Fmt(e->m_strFormat, e->m_dValue))
        return zant::AtoF(text); // being typed
    // Unchanged since it was set: the exact value (also while the field reformats itself).
    const bool bChanged = e->m_bModified || text != Fmt(e->m_strFormat, e->m_dInitial);
    return bChanged ? e->m_dValue : e->m_dInitial;
}

// Notes the surroundings in which the shown number stands for the stored one. ContextMatches
// compares them when the field is saved.
void CTestEditor::CaptureContext(SExact& e) const
{
    e.nUnit = m_nCurrentUnits;
    e.bPercent = m_bPercent != FALSE;
    e.dZ = ImpedanceValue();
    e.bEnvelope = IsEnvelope();
}

// Tells whether the number on screen still stands for the stored one. The answer can become true
// again: after feet, inches and back to feet, an untouched distance is saved as it was loaded,
// without the rounding of two conversions.
bool CTestEditor::ContextMatches(const SExact& e) const
{
    // Percentages do not depend on the impedance, Ohms do. A stored 10 percent shows as 5 Ohms at
    // 50 Ohms; once the impedance is 100 Ohms, the same 5 Ohms mean 5 percent, and the stored 10
    // no longer holds.
    const bool bPercentSame = e.bPercent == (m_bPercent != FALSE) && (e.bPercent || e.dZ == ImpedanceValue());
    switch (e.nKind)
    {
    case KindHorizontal:
    case KindLoss:
        return e.nUnit == m_nCurrentUnits;
    // In Envelope the first tolerance is in Ohms and saved unconverted, so neither the unit nor
    // the percent mode matters.
    case KindTol1:
        return e.bEnvelope == IsEnvelope() && (e.bEnvelope || bPercentSame);
    // The second tolerance is a distance in Envelope and depends on the unit; under the other
    // methods it follows the percent mode like the first.
    case KindTol2:
        return e.bEnvelope == IsEnvelope() && (e.bEnvelope ? e.nUnit == m_nCurrentUnits : bPercentSame);
    case KindUnbalance:
        return bPercentSame;
    case KindPlain:
    default:
        return true;
    }
}

// Sets a field up and records what to save if nobody touches it. value is what the screen shows,
// dStored the form the setup keeps: a crosstalk limit shows as 5.0 and is stored as 0.05. The
// typed mark is cleared, as the content is no longer the user's.
void CTestEditor::SetField(int id, double value, double min, double max, const std::string& format, FieldKind kind,
                           double dStored)
{
    Edit(id)->Setup(value, min, max, format);
    m_typed.erase(id);
    SExact& e = m_exact[id];
    e.bValid = true;
    e.dStored = dStored;
    e.nKind = kind;
    CaptureContext(e);
}

// Reuses the limits and format the field already has, so a SetField or ConvertField call must have
// come before.
void CTestEditor::SetFieldValue(int id, double value, FieldKind kind, double dStored)
{
    CDoubleEdit* e = Edit(id);
    SetField(id, value, e->m_dRangeMin, e->m_dRangeMax, e->m_strFormat, kind, dStored);
}

void CTestEditor::ConvertField(int id, double value, double min, double max, const std::string& format)
{
    // A conversion keeps the field's exact loaded value unless the user had typed into it.
    const bool bEdited = Edited(id);
    // Setup replaces the text and values that Edited compares, so the question had to be asked
    // first.
    Edit(id)->Setup(value, min, max, format);
    // An edited field now carries the user's number in the new unit. The loaded value is dropped
    // for good, even if the old unit comes back, and with bValid false the typed mark is no longer
    // needed.
    if (bEdited)
    {
        m_exact[id].bValid = false;
        m_typed.erase(id);
    }
}

// With bMatched true the result is in the setup's own form and must not be converted. With false
// it is the number on screen, which the caller has to turn into the stored form, for example from
// Ohms to percent.
double CTestEditor::Stored(int id, bool& bMatched) const
{
    const auto it = m_exact.find(id);
    bMatched = it != m_exact.end() && it->second.bValid && !Edited(id) && ContextMatches(it->second);
    return bMatched ? it->second.dStored : Val(id);
}

// The Default button wins over whatever the hidden field 1027 holds.
double CTestEditor::VpValue() const
{
    return Checked(1025) ? kDefaultVp : Val(1027);
}

// ---------------------------------------------------------------------------------------
// Opening and closing

void CTestEditor::OnInitDialog()
{
    Place();
    // Values and rules come first, then the locks. ApplyPermissions leaves the rules as they are,
    // so both stay in force side by side.
    LoadFromSetup(*m_pTest);
    ApplyPermissions(m_pPermissions);
    m_bReadOnly = m_pPermissions == nullptr ? TRUE : FALSE;
    // Autoscale measures with the instrument, so even an operator with full access needs one
    // connected.
    SetRule(1455, InstrumentConnected());
    UpdateStatusLine();
    SetText(1037, m_strTimestamp);

    // Multi-item preparation: the toggles of the groups that may be edited.
    for (int g = 0; g < kTestEditGroupCount; ++g)
    {
        CRoundColouredBtn* t = m_toggles[static_cast<std::size_t>(g)];
        // Each toggle starts off. It is visible only in multi-item mode and only if its group is
        // not locked; the crosstalk toggle is also hidden for a single-ended test.
        t->SetState(FALSE);
        bool bShow = m_bMultiEdit && m_locked.count(kToggleIds[static_cast<std::size_t>(g)]) == 0;
        if (g == EditGroupCrosstalk && m_pTest->m_nTestType == TypeSingleEnded)
            bShow = false;
        t->setVisible(bShow);
        t->setEnabled(m_locked.count(kToggleIds[static_cast<std::size_t>(g)]) == 0);
    }
    Show(1450, m_bMultiEdit != FALSE);
    if (m_bMultiEdit)
    {
        // The toggles are set to off just above, so the state of the listed controls is worked out
        // again with them.
        for (int id : kMultiDisabled)
            Apply(id);
        // The loss fields are shown or hidden by their group's toggle as well, which Apply does
        // not do.
        UpdateLossCompensation();
    }
    UpdateTitle();
}

// Moves the dialog to a remembered position if enough of it can be seen there. A second point 100
// pixels right and down must be on a screen too: with a single screen of 1920 by 1080, position
// 1900, 500 is refused because 2000, 600 lies outside. The null point 0, 0 counts as nothing
// remembered.
void CTestEditor::Place()
{
    if (m_pPosition == nullptr || m_pPosition->isNull())
        return;
    const QPoint p = *m_pPosition;
    const QPoint q = p + QPoint(100, 100);
    auto onScreen = [](const QPoint& pt)
    {
        const QScreen* s = QGuiApplication::screenAt(pt);
        return s != nullptr && s->availableGeometry().contains(pt);
    };
    if (onScreen(p) && onScreen(q))
    {
        move(p);
        raise();
    }
}

// QDialog ends both accept and reject through done, so the position is remembered after OK and
// after Cancel.
void CTestEditor::done(int r)
{
    if (m_pPosition != nullptr)
        *m_pPosition = pos();
    QDialog::done(r);
}

void CTestEditor::OnOK()
{
    // Read only: nothing is written, so the caller finds no change.
    if (!m_bReadOnly)
        SaveToSetup(*m_pTest);
    QDialog::accept();
    // m_bEditGroup tells after the dialog has closed which groups were switched on when OK was
    // pressed.
    for (int g = 0; g < kTestEditGroupCount; ++g)
        m_bEditGroup[g] = m_toggles[static_cast<std::size_t>(g)]->m_bState;
}

// A null instrument is answered before any call on it. OnInitDialog, OnToggle and OnAutoscale each
// ask anew, since a connection can come or go while the dialog is open.
bool CTestEditor::InstrumentConnected() const
{
    return m_pInstrument != nullptr && m_pInstrument->EnsureConnected(FALSE) != FALSE;
}

// An instrument that gives no serial number is shown as not found, the same as a null pointer.
void CTestEditor::UpdateStatusLine()
{
    std::string serial;
    if (m_pInstrument != nullptr)
        m_pInstrument->GetSerialNumberText(serial, FALSE);
    std::string text;
    if (m_pInstrument != nullptr && !serial.empty())
        text = zant::Format(LoadStr(IDS_SN_606).c_str(), serial.c_str());
    else
        text = LoadStr(IDS_NO_TDR_FOUND);
    text += "  V" + CFileVersionInfo().GetProductVersion();
    SetText(1601, text);
}

// Null permissions mean read only and have to be tested before HasRestrictions is called on the
// pointer.
void CTestEditor::UpdateTitle()
{
    std::string title = LoadStr(m_bMultiEdit ? IDS_TE_CAPTION_MULTI : IDS_TE_CAPTION);
    title += " - ";
    if (m_pPermissions == nullptr)
        title += LoadStr(IDS_TE_ACCESS_READ_ONLY);
    else if (m_pPermissions->HasRestrictions())
        title += LoadStr(IDS_TE_ACCESS_RESTRICTED);
    else
        title += LoadStr(IDS_TE_ACCESS_FULL);
    setWindowTitle(ToQt(title));
}

// ---------------------------------------------------------------------------------------
// Loading

void CTestEditor::SetTypeRadio(int nType)
{
    // A type outside the three leaves all buttons unchecked; OnImpedanceChange and SaveToSetup
    // then treat the test as single-ended.
    SetChecked(1234, nType == TypeSingleEnded);
    SetChecked(1233, nType == TypeDifferential);
    SetChecked(1235, nType == TypeGroundlessDifferential);
}

// The position in ids is the method number, and GetTestMethod relies on the same order. An unknown
// number checks nothing, and saving then writes method 0.
void CTestEditor::SetMethodRadio(int nMethod)
{
    const int ids[] = {1029, 1443, 1467, 1468};
    for (int i = 0; i < 4; ++i)
        SetChecked(ids[i], nMethod == i);
}

// Sets the switches, not the tolerance values. SetTolerance and LoadUnbalance convert by the
// percent mode chosen here, so they have to run after this method.
void CTestEditor::LoadTolerances(const CTestSetup& test)
{
    SetChecked(1166, test.m_bTolOhmsSelected != FALSE);
    SetChecked(1165, test.m_bTolOhmsSelected == FALSE);
    m_bPercent = test.m_bTolOhmsSelected == FALSE ? TRUE : FALSE;
    SetText(1167, LoadStr(m_bPercent ? IDS_TE_PERCENT : IDS_TE_OHMS));
    SetChecked(1640, test.m_bIntermediateToleranceActive != FALSE);
    // Locked is not stored with the test; it is inferred from plus and minus values that are equal
    // within kSame.
    SetChecked(1018, Near(test.m_dTolPlus, test.m_dTolMinus));
    SetChecked(1602, test.m_bDiffUnbalanceEnable != FALSE);
}

void CTestEditor::LoadHorizontal(const CTestSetup& test)
{
    // With equal units the call is there for its other effects: it sets limits, formats and labels
    // and makes the unit current, on which the lines below rely.
    SetHorizontalUnits(test.m_nHorizontalUnits, test.m_nHorizontalUnits);
    // SetHorizontalUnits fills this list only when the unit changes, which it does not do here.
    FillDisplayWidthList(test.m_nHorizontalUnits);
    SetDisplayWidth(test.m_dWindowWidth);
    const double max = CTestSetup::GetMaxRange(m_nCurrentUnits) / kWidthMargin;
    // Probe length and LPE points may go below zero, down to -20 ns expressed in the current unit
    // at the velocity factor shown.
    const double min = m_Convert.Convert(-20.0, HU_NS, m_nCurrentUnits);
    const std::string fmt = CConvert::GetFormat(m_nCurrentUnits);
    SetField(1032, test.m_dProbeLength, min, max, fmt, KindHorizontal, test.m_dProbeLength);
    // Fields 1028 and 1031 serve two purposes: the regression region in LPE, the test region under
    // the other methods. SaveToSetup splits them by the method in the same way.
    const bool bLPE = test.m_nTestMethod == MethodLPE;
    const double from = bLPE ? test.m_dLPERegressionStart : test.m_dTestFrom;
    const double to = bLPE ? test.m_dLPERegressionEnd : test.m_dTestTo;
    SetField(1028, from, 0.0, max, fmt, KindHorizontal, from);
    SetField(1031, to, 0.0, max, fmt, KindHorizontal, to);
    SetField(1040, test.m_dLPEAt_1, min, max, fmt, KindHorizontal, test.m_dLPEAt_1);
    SetField(1043, test.m_dLPEAt_2, min, max, fmt, KindHorizontal, test.m_dLPEAt_2);
}

void CTestEditor::LoadUnbalance(const CTestSetup& test)
{
    // In Ohms display the limit opens in Ohms, as the "Ohms" switch converts it.
    const double z = ImpedanceValue();
    // A limit of 15 percent at 50 Ohms opens as 7.5. What SetField remembers for saving stays the
    // percentage.
    const double shown = m_bPercent ? test.m_dDifferentialUnbalance : test.m_dDifferentialUnbalance * z / 100.0;
    SetField(1354, shown, 0.0, 100.0, "%1.2f", KindUnbalance, test.m_dDifferentialUnbalance);
}

void CTestEditor::LoadCrosstalk(const CTestSetup& test)
{
    SetChecked(1469, test.m_bBackCrosstalkLimitTest != FALSE);
    // A test with the limit off may hold -1, which SaveToSetup writes, so the field offers 10
    // percent instead. An active limit of 0.05 shows as 5.0.
    const double limit = test.m_bBackCrosstalkLimitTest ? test.m_dBackCrosstalkLimit * 100.0 : 10.0;
    // The field shows percent; the exact value kept is the stored fraction.
    SetField(1538, limit, 0.0, 99.0, "%1.1f", KindPlain,
             test.m_bBackCrosstalkLimitTest ? test.m_dBackCrosstalkLimit : limit / 100.0);
}

// Fills the whole dialog from a setup, at opening and again for OnDefaults. The order counts: the
// velocity factor comes before the distances, whose limits are converted with it, and impedance,
// percent mode and method come before the tolerances, whose display depends on them.
// m_bInitialising holds back the updates that would read half-filled fields.
void CTestEditor::LoadFromSetup(const CTestSetup& test)
{
    // 1.
    m_bInitialising = TRUE;
    // Unit, scale and channel mask are kept for saving in case their lists have no matching entry.
    m_nLoadedUnits = test.m_nHorizontalUnits;
    m_nLoadedScale = test.m_nVerticalScale;
    m_nLoadedChannelMask = test.m_nChannelSetup;
    m_nLoadedType = test.m_nTestType;
    SetText(1016, test.m_strDescription);
    SetText(1002, test.m_strLayer);
    // 2.
    LoadTolerances(test);
    SetChecked(1665, test.m_bAutorunNextTest != FALSE);
    // 3.
    SetTypeRadio(test.m_nTestType);
    SetVp(test.m_dVP);
    // A mask without an entry must not fall back to the first channel here, or opening and saving
    // would change the test.
    FillChannelList(test.m_nTestType, test.m_nChannelSetup, false);
    // 4.
    SetField(1014, test.m_dNominalZ, 0.1, 250.0, "%1.2f", KindPlain, test.m_dNominalZ);
    // Single-ended and differential tests each remember their own impedance, which comes back when
    // the user switches the type.
    if (test.m_nTestType == TypeSingleEnded)
        m_dLastImpedanceSE = test.m_dNominalZ;
    else if (IsDifferentialType(test.m_nTestType))
        m_dLastImpedanceDiff = test.m_dNominalZ;
    // 5.
    SetMethodRadio(test.m_nTestMethod);
    // 6. and 7.
    m_nCurrentUnits = -1;
    LoadHorizontal(test);
    // 8.
    SetTolerance(test.m_dTolPlus, test.m_bIntermediateToleranceActive ? test.m_dIntermediateTolPlus : test.m_dTolMinus);
    // 9.
    SetField(1039, test.m_dNominalZ, 0.1, 250.0, "%1.2f", KindPlain, test.m_dNominalZ);
    SetField(1042, test.m_dLPEZ_2, 0.1, 250.0, "%1.2f", KindPlain, test.m_dLPEZ_2);
    // The second point counts only together with the LPE method.
    SetChecked(1471, test.m_nTestMethod == MethodLPE && test.m_bLPEEnable_2);
    // 10.
    const int u = m_nCurrentUnits;
    SetField(1023, test.m_fLossCompensation, 0.0, CTestSetup::GetMaxLossCompensation(u),
             CTestSetup::GetLossPerUnitNumberFormat(u), KindLoss, test.m_fLossCompensation);
    SetField(1033, test.m_dLossStartDist, 0.0, CTestSetup::GetMaxRange(u) / kWidthMargin, CConvert::GetFormat(u),
             KindHorizontal, test.m_dLossStartDist);
    SetChecked(1022, test.m_nLossCompensationMethod == LossUser);
    SetChecked(1045, test.m_nLossCompensationMethod == LossNormalized);
    // Any number other than User and Normalized falls to Default, so one of the three buttons is
    // checked in each case.
    SetChecked(1020, test.m_nLossCompensationMethod != LossUser && test.m_nLossCompensationMethod != LossNormalized);
    UpdateLossCompensation();
    // 11. An index the list does not have selects nothing.
    auto* scale = Get<QComboBox>(1021);
    scale->setCurrentIndex(test.m_nVerticalScale >= 0 && test.m_nVerticalScale < scale->count() ? test.m_nVerticalScale
                                                                                                : -1);
    // 12.
    LoadUnbalance(test);
    LoadCrosstalk(test);
    EnableCrosstalkGroup(test.m_nTestType == TypeDifferential);
    // 13.
    SetField(1046, test.m_dDeltaOhmsMax, 0.0, 400.0, "%1.2f", KindPlain, test.m_dDeltaOhmsMax);
    // The max-min limit has no flag of its own: zero means off, and SaveToSetup writes zero when
    // the box is unchecked.
    SetChecked(1655, !Near(test.m_dDeltaOhmsMax, 0.0));
    // 14.
    auto* groups = Get<QComboBox>(1334);
    groups->clear();
    // The index in m_pGroups goes along as data because empty groups are left out. With groups 0
    // and 2 filled and 1 empty, list position 1 carries the index 2.
    if (m_pGroups != nullptr)
        for (std::size_t i = 0; i < m_pGroups->size(); ++i)
            if (!(*m_pGroups)[i].IsEmpty())
                groups->addItem(ToQt((*m_pGroups)[i].m_strName), static_cast<int>(i));
    SelectGroup(test.m_nGroupSpreadIndex);
    // 15.
    SetStructure(test.m_nStructureNumber);
    // 16.
    m_bInitialising = FALSE;
    // Has to run after the flag is cleared, or several of its updates would return without doing
    // anything.
    UpdateDependents();
}

// Catches up on what loading held back, from the fields as they now stand. None of these calls
// needs the setup itself.
void CTestEditor::UpdateDependents()
{
    UpdateMaxMin();
    UpdateUnbalance();
    UpdateToleranceLabels();
    UpdateLPE();
    UpdateEr();
    Show(1630, Checked(1235));
    UpdateRegressionWarning();
    UpdatePercentLabels();
}

// ---------------------------------------------------------------------------------------
// Horizontal units and display width

void CTestEditor::SetHorizontalUnits(int nFrom, int nTo)
{
    // 1.
    m_Convert.m_dVp = VpValue();
    // 2.
    const double max = CTestSetup::GetMaxRange(nTo) / kWidthMargin;
    const std::string fmt = CConvert::GetFormat(nTo);
    // The converter was given the shown velocity factor first, because time and distance convert
    // through it. The limit of -20 ns therefore moves with the factor as well as with the unit.
    const double min = m_Convert.Convert(-20.0, HU_NS, nTo);
    // 3.
    ConvertField(1028, m_Convert.Convert(Val(1028), nFrom, nTo), 0.0, max, fmt);
    ConvertField(1031, m_Convert.Convert(Val(1031), nFrom, nTo), 0.0, max, fmt);
    // These three may be negative, unlike the region fields and the loss start distance, which
    // begin at zero.
    for (int id : {1032, 1040, 1043})
        ConvertField(id, m_Convert.Convert(Val(id), nFrom, nTo), min, max, fmt);
    ConvertField(1033, m_Convert.Convert(Val(1033), nFrom, nTo), 0.0, max, fmt);
    // 4. Ohms per unit: the inverse way.
    ConvertField(1023, m_Convert.Convert(Val(1023), nTo, nFrom), 0.0, CTestSetup::GetMaxLossCompensation(nTo),
                 CTestSetup::GetLossPerUnitNumberFormat(nTo));
    // 5.
    const std::string longName = CTestSetup::GetUnitString(nTo, FALSE);
    for (int id : {1036, 1034, 1035, 1038, 1041, 1044})
        SetText(id, longName);
    SetText(1024, CTestSetup::GetLossPerUnitString(nTo));
    SetText(1432, CTestSetup::GetUnitString(nTo, TRUE));
    // 6.
    if (nFrom != nTo)
    {
        // Each unit has its own table of widths, so the list is filled again and the choice goes
        // back to the default entry.
        FillDisplayWidthList(nTo);
        SetDisplayWidth(0.0);
    }
    // 7. The Envelope window is a distance.
    if (IsEnvelope())
    {
        // The second tolerance is converted in Envelope only; as percent or Ohms it has nothing to
        // do with the horizontal unit.
        SetText(1473, longName);
        ConvertField(1017, m_Convert.Convert(Val(1017), nFrom, nTo), 0.0, max, fmt);
    }
    // 8.
    auto* units = Get<QComboBox>(1019);
    // A unit the list lacks selects nothing, and SaveToSetup then keeps m_nLoadedUnits.
    const int nIndex = nTo >= 0 && nTo < units->count() ? nTo : -1;
    if (units->currentIndex() != nIndex)
        units->setCurrentIndex(nIndex);
    // From here on Stored accepts a loaded distance only if it was loaded in nTo; the others are
    // saved by their converted value.
    m_nCurrentUnits = nTo;
}

// Distances are converted with the velocity factor shown at this moment. A later change of the
// factor leaves the numbers as they are.
void CTestEditor::OnUnitChange()
{
    const int nTo = Get<QComboBox>(1019)->currentIndex();
    if (nTo >= 0 && nTo != m_nCurrentUnits)
        SetHorizontalUnits(m_nCurrentUnits, nTo);
}

// Entry 0 is the default and carries 0.0. The others carry the full table value beside the printed
// text, which SetDisplayWidth and GetDisplayWidth use.
void CTestEditor::FillDisplayWidthList(int nUnit)
{
    auto* list = Get<QComboBox>(1030);
    list->clear();
    list->addItem(ToQt(LoadStr(IDS_TE_DEFAULT)), 0.0);
    std::vector<double> ranges;
    CTestSetup::GetRangeTable(ranges, nUnit);
    const std::string fmt = CConvert::GetFormat(nUnit);
    for (double r : ranges)
        list->addItem(ToQt(Fmt(fmt, r)), r);
}

// The search starts behind the default entry. A width that is not in the table ends on the default
// and is then saved as 0.0.
void CTestEditor::SetDisplayWidth(double dWidth)
{
    auto* list = Get<QComboBox>(1030);
    for (int i = 1; i < list->count(); ++i)
    {
        if (Near(list->itemData(i).toDouble(), dWidth))
        {
            list->setCurrentIndex(i);
            return;
        }
    }
    list->setCurrentIndex(0);
}

double CTestEditor::GetDisplayWidth() const
{
    // The entry's own table value, so that a width printed with few digits reads back whole.
    const auto* list = Get<QComboBox>(1030);
    return list->currentIndex() <= 0 ? 0.0 : list->currentData().toDouble();
}

// ---------------------------------------------------------------------------------------
// Saving

void CTestEditor::CommitTyping()
{
    // Moving the focus lets the field being edited finish in its normal way; the loop below covers
    // a field whose text still differs from its value.
    if (QAbstractButton* ok = m_pButtons->button(QDialogButtonBox::Ok))
        ok->setFocus();
    // A field whose text is not its value yet is parsed and clamped, as leaving it does.
    for (const auto& [id, w] : m_ctl)
        if (auto* e = qobject_cast<CDoubleEdit*>(w))
            if (FromQt(e->text()) != Fmt(e->m_strFormat, e->m_dValue))
            {
                // Marked before Commit, because afterwards text and value agree and the edit might
                // no longer show. The loaded value would then be saved in place of the typed one.
                m_typed.insert(id);
                e->Commit();
            }
}

// Turns the controls back into a setup. OnDefaults also calls it on a copy, so it writes to test
// and not to m_pTest. Values whose display can differ from storage go through Stored: an untouched
// field returns the loaded number and not its rounded text, and bMatched tells whether a
// conversion is still due.
void CTestEditor::SaveToSetup(CTestSetup& test)
{
    bool bMatched = false;
    // 1.
    CommitTyping();
    // 2.
    test.m_dNominalZ = Val(1014);
    test.m_strDescription = FromQt(Get<QLineEdit>(1016)->text());
    // The impedance was read first because a missing description is built from it.
    if (test.m_strDescription.empty())
        test.m_strDescription = zant::Format(LoadStr(IDS_TE_DESCRIPTION_FORMAT).c_str(), test.m_dNominalZ);
    test.m_strLayer = FromQt(Get<QLineEdit>(1002)->text());
    // 3. A unit or scale the lists cannot show stays as it was loaded.
    test.m_nTestMethod = std::max(GetTestMethod(), 0);
    const int nUnit = Get<QComboBox>(1019)->currentIndex();
    test.m_nHorizontalUnits = nUnit >= 0 ? nUnit : m_nLoadedUnits;
    const int nScale = Get<QComboBox>(1021)->currentIndex();
    test.m_nVerticalScale = nScale >= 0 ? nScale : m_nLoadedScale;
    // 4.
    test.m_dVP = Checked(1025) ? kDefaultVp : Val(1027);
    test.m_dWindowWidth = GetDisplayWidth();
    test.m_nChannelSetup = GetChannelMask();
    // 5.
    const double z = test.m_dNominalZ;
    double unbalance = Stored(1354, bMatched);
    // Ohms become percent, cut to two decimals: 5 Ohms at 75 Ohms are 6.666 percent, times 100 and
    // cut gives 666, saved as 6.66. A matched value is in percent already and skips this.
    if (!bMatched && !m_bPercent)
        unbalance = zant::TruncToInt(unbalance / z * 100.0 * 100.0) / 100.0;
    test.m_dDifferentialUnbalance = unbalance;
    // 6.
    test.m_dProbeLength = Stored(1032, bMatched);
    const double from = Stored(1028, bMatched);
    const double to = Stored(1031, bMatched);
    // The same two fields go to the regression region or to the test region, and the pair not in
    // use is zeroed.
    if (test.m_nTestMethod == MethodLPE)
    {
        test.m_dTestFrom = test.m_dTestTo = 0.0;
        test.m_dLPERegressionStart = from;
        test.m_dLPERegressionEnd = to;
    }
    else
    {
        test.m_dTestFrom = from;
        test.m_dTestTo = to;
        test.m_dLPERegressionStart = test.m_dLPERegressionEnd = 0.0;
    }
    // 7.
    const bool bIntermediate = Checked(1640);
    // Envelope tolerances are Ohms and a distance, so they are stored without the percent
    // conversion used below.
    if (test.m_nTestMethod == MethodEnvelope)
    {
        test.m_dTolPlus = Stored(1015, bMatched);
        test.m_dTolMinus = Stored(1017, bMatched);
    }
    else
    {
        // An exact value is in percent already. Otherwise Ohms are divided by the impedance: 5
        // Ohms at 50 Ohms give 10 percent.
        auto percent = [&](int id)
        {
            bool bExact = false;
            const double v = Stored(id, bExact);
            return bExact || m_bPercent ? v : v / z * 100.0;
        };
        test.m_dTolPlus = percent(1015);
        // Locked makes minus equal to plus whatever the second field holds. With Intermediate on,
        // that field is a threshold of its own and is read although Locked is checked.
        test.m_dTolMinus = Checked(1018) && !bIntermediate ? test.m_dTolPlus : percent(1017);
        // The second field was read into m_dTolMinus and moves on to both intermediate values
        // before plus overwrites it. Fields of 10 and 5 give 10 for plus and minus and 5 for the
        // two intermediates.
        if (bIntermediate)
        {
            test.m_dIntermediateTolPlus = test.m_dIntermediateTolMinus = test.m_dTolMinus;
            test.m_dTolMinus = test.m_dTolPlus;
        }
    }
    // 8.
    test.m_dNominalZ = Val(1039);
    test.m_dLPEZ_2 = Val(1042);
    test.m_dLPEAt_1 = Stored(1040, bMatched);
    test.m_dLPEAt_2 = Stored(1043, bMatched);
    // 9.
    test.m_nLossCompensationMethod = Checked(1022) ? LossUser : Checked(1045) ? LossNormalized : LossDefault;
    // Numbers the method does not use are zeroed: the amount is kept for User alone, the start
    // distance for User and Normalized.
    test.m_fLossCompensation = test.m_nLossCompensationMethod == LossUser ? Stored(1023, bMatched) : 0.0;
    test.m_dLossStartDist = test.m_nLossCompensationMethod != LossDefault ? Stored(1033, bMatched) : 0.0;
    // 10.
    test.m_bDiffUnbalanceEnable = Checked(1602) ? TRUE : FALSE;
    test.m_nTestType = Checked(1233) ? TypeDifferential : Checked(1235) ? TypeGroundlessDifferential : TypeSingleEnded;
    test.m_bBackCrosstalkLimitTest = Checked(1469) ? TRUE : FALSE;
    // A typed 5.0 becomes the fraction 0.05. An untouched limit comes back from Stored as that
    // fraction and must not be divided again. With the test off, -1 is written.
    double crosstalk = Stored(1538, bMatched);
    if (!bMatched)
        crosstalk /= 100.0;
    test.m_dBackCrosstalkLimit = test.m_bBackCrosstalkLimitTest ? crosstalk : -1.0;
    // 11.
    test.m_bLPEEnable_2 = Checked(1471) && test.m_nTestMethod == MethodLPE ? TRUE : FALSE;
    const auto* groups = Get<QComboBox>(1334);
    // Without a chosen group -1 is written; otherwise the entry's data is the index in m_pGroups.
    test.m_nGroupSpreadIndex = Checked(1336) && groups->currentIndex() >= 0 ? groups->currentData().toInt() : -1;
    test.m_nStructureNumber = m_nStructureNumber;
    test.m_bIntermediateToleranceActive = bIntermediate ? TRUE : FALSE;
    test.m_dDeltaOhmsMax = Checked(1655) ? Val(1046) : 0.0;
    test.m_bTolOhmsSelected = Checked(1166) ? TRUE : FALSE;
    test.m_bAutorunNextTest = Checked(1665) ? TRUE : FALSE;
    // 12.
    if (test.m_dTestFrom > test.m_dTestTo)
        std::swap(test.m_dTestFrom, test.m_dTestTo);
    // The swap above puts a region entered as 6 to 2 into the order 2 to 6. A display width of 5
    // would cut that region off, so the width goes back to 0.0, the default entry.
    if (test.m_dTestTo > test.m_dWindowWidth)
        test.m_dWindowWidth = 0.0;
}

// ---------------------------------------------------------------------------------------
// Test type and channels

void CTestEditor::OnSingleEnded()
{
    // If the test had this type when the dialog opened, its own structure returns, because m_pTest
    // is not written before OK. Otherwise number 11 is used.
    SetStructure(m_pTest->m_nTestType == TypeSingleEnded ? m_pTest->m_nStructureNumber : 11);
    FillChannelList(TypeSingleEnded, 1);
    SetFieldValue(1354, 0.0, KindUnbalance, 0.0);
    // SetFieldValue has just marked the zero as a loaded value; clearing the mark makes saving
    // take what the field shows.
    m_exact[1354].bValid = false;
    // The crosstalk limit is open to TypeDifferential only, so its controls are switched off here
    // and in OnGroundless.
    for (int id : {1469, 1537, 1540, 1538})
        SetRule(id, false);
    // If this changes the text, OnImpedanceChange copies the value to field 1039 and writes it
    // back to m_dLastImpedanceSE, as the single-ended button is already checked.
    Edit(1014)->SetValue(m_dLastImpedanceSE);
    m_exact[1014].bValid = false;
    UpdateUnbalance();
    UpdateLossCompensation();
    Show(1630, Checked(1235));
}

// Takes the remembered differential impedance but lists single channels, since FillChannelList
// forms pairs for TypeDifferential alone. The crosstalk controls go off as for a single-ended
// test.
void CTestEditor::OnGroundless()
{
    SetStructure(m_pTest->m_nTestType == TypeGroundlessDifferential ? m_pTest->m_nStructureNumber : 111);
    FillChannelList(TypeGroundlessDifferential, 1);
    SetFieldValue(1354, 0.0, KindUnbalance, 0.0);
    m_exact[1354].bValid = false;
    for (int id : {1469, 1537, 1540, 1538})
        SetRule(id, false);
    Edit(1014)->SetValue(m_dLastImpedanceDiff);
    UpdateUnbalance();
    UpdateLossCompensation();
    Show(1630, Checked(1235));
}

void CTestEditor::OnDifferential()
{
    SetStructure(m_pTest->m_nTestType == TypeDifferential ? m_pTest->m_nStructureNumber : 111);
    // Mask 12 is the pair of channels 3 and 4, mask 3 the pair of channels 1 and 2.
    if (m_nChannelCount >= 3)
    {
        FillChannelList(TypeDifferential, 12);
    }
    else
        FillChannelList(TypeDifferential, 3);
    // The other two types set the limit to zero, so a return from them starts at 15.0. A limit
    // other than zero stays.
    if (Val(1354) == 0.0)
    {
        Edit(1354)->SetValue(15.0);
        m_exact[1354].bValid = false;
    }
    EnableCrosstalkGroup(true);
    Edit(1014)->SetValue(m_dLastImpedanceDiff);
    UpdateUnbalance();
    UpdateLossCompensation();
    Show(1630, Checked(1235));
}

// Fills the list with channel masks as data and selects the one equal to nMask. For the
// differential type, entry k covers bits 2k and 2k + 1: k = 1 gives 3 << 2 = 12, channels 3 and 4.
// Other types, and instruments with fewer than two channels, get one entry per channel with the
// mask 1 << k.
void CTestEditor::FillChannelList(int nType, int nMask, bool bSelectFirst)
{
    auto* list = Get<QComboBox>(1370);
    list->clear();
    int nSelect = -1;
    if (nType == TypeDifferential && m_nChannelCount >= 2)
    {
        // An odd last channel has no partner and is left out: five channels give two pairs.
        for (int k = 0; 2 * k + 2 <= m_nChannelCount; ++k)
        {
            list->addItem(ToQt(zant::Format(LoadStr(IDS_TE_CHANNEL_PAIR).c_str(), 2 * k + 1, 2 * k + 2)), 3 << (2 * k));
            if (nMask == (3 << (2 * k)))
                nSelect = k;
        }
    }
    else
    {
        for (int k = 0; k < m_nChannelCount; ++k)
        {
            list->addItem(ToQt(zant::Format(LoadStr(IDS_TE_CHANNEL).c_str(), k + 1)), 1 << k);
            if (nMask == (1 << k))
                nSelect = k;
        }
    }
    // With bSelectFirst false, a mask missing from the list leaves nothing selected, and
    // GetChannelMask returns the loaded mask.
    if (nSelect < 0 && bSelectFirst && list->count() > 0)
        nSelect = 0;
    list->setCurrentIndex(nSelect);
}

int CTestEditor::GetChannelMask() const
{
    // Without a selection (a mask the list cannot show) the loaded mask stays.
    const auto* list = Get<QComboBox>(1370);
    return list->currentIndex() < 0 ? m_nLoadedChannelMask : list->currentData().toInt();
}

// Follows each change of field 1014, whether typed or set by code. The value is remembered for the
// kind of test that is checked, so switching between single-ended and differential brings back the
// right one. With no type checked it counts as single-ended.
void CTestEditor::OnImpedanceChange()
{
    const double z = Val(1014);
    if (Checked(1234) || (!Checked(1233) && !Checked(1235)))
        m_dLastImpedanceSE = z;
    else
        m_dLastImpedanceDiff = z;
    // SaveToSetup takes the final m_dNominalZ from this mirror, so it has to follow each change of
    // 1014.
    if (CDoubleEdit* mirror = Edit(1039))
    {
        mirror->SetValue(z);
        m_exact[1039].bValid = false;
    }
    UpdatePercentLabels();
}

// ---------------------------------------------------------------------------------------
// Tolerances

void CTestEditor::SetTolerance(double dFirst, double dSecond)
{
    // dFirst and dSecond come in the stored form: percentages, or Ohms and a distance for
    // Envelope. With Ohms selected, 10 percent at 50 Ohms shows as 5.00, while SetField remembers
    // the 10 for saving.
    const double z = ImpedanceValue();
    const bool bEnvelope = IsEnvelope();
    const bool bOhms = !Checked(1165) && !bEnvelope;
    SetField(1015, bOhms ? dFirst * z / 100.0 : dFirst, 0.0, 99.99, "%1.2f", KindTol1, dFirst);
    if (bEnvelope)
    {
        // The Envelope window is a distance in the test's unit.
        const int u = m_nCurrentUnits;
        SetField(1017, dSecond, 0.0, CTestSetup::GetMaxRange(u) / kWidthMargin, CConvert::GetFormat(u), KindTol2,
                 dSecond);
    }
    else
        SetField(1017, bOhms ? dSecond * z / 100.0 : dSecond, 0.0, 99.99, "%1.2f", KindTol2, dSecond);
}

// Brings switches, captions and the second field into line with the method, Intermediate and
// Locked. Buttons changed here raise no clicked signal, so the method does not start itself again.
void CTestEditor::UpdateToleranceLabels()
{
    if (m_bInitialising)
        return;
    const bool bEnvelope = IsEnvelope();
    // Envelope has no intermediate threshold, so the switch is cleared before the lines below look
    // at it.
    if (Checked(1640) && bEnvelope)
        SetChecked(1640, false);
    // An intermediate threshold applies to plus and minus alike, as SaveToSetup stores it. Locked
    // is therefore checked and, just below, disabled so that the user cannot release it.
    if (Checked(1640) && !Checked(1018))
        SetChecked(1018, true);
    const bool bIntermediate = Checked(1640);
    SetRule(1018, !bEnvelope && !bIntermediate);
    for (int id : {1165, 1166, 1640})
        SetRule(id, !bEnvelope);
    if (bIntermediate)
    {
        SetText(1472, LoadStr(IDS_TE_PASS_THRESHOLD));
        SetText(1473, LoadStr(IDS_TE_FAIL_THRESHOLD));
    }
    else if (bEnvelope)
    {
        SetText(1472, LoadStr(IDS_TE_OHMS));
        SetText(1473, CTestSetup::GetUnitString(m_nCurrentUnits, FALSE));
    }
    else
    {
        SetText(1472, LoadStr(IDS_TE_PLUS));
        SetText(1473, LoadStr(IDS_TE_MINUS));
    }
    // Only plain Locked makes the second field follow the first. With Intermediate on it holds the
    // other threshold and stays open for typing.
    const bool bFollow = Checked(1018) && !bEnvelope && !bIntermediate;
    Edit(1017)->setReadOnly(bFollow);
    if (bFollow && Val(1017) != Val(1015))
    {
        Edit(1017)->SetValue(Val(1015));
        m_exact[1017].bValid = false; // saved as the first field's value
    }
    UpdatePercentLabels();
}

// Shows beside each tolerance the form that is not selected: at 50 Ohms, 10 percent reads as 5
// Ohms and 5 Ohms as 10 percent. The second direction divides by the impedance and is skipped at
// zero. Envelope tolerances have no other form, so both labels are hidden.
void CTestEditor::UpdatePercentLabels()
{
    if (m_bInitialising)
        return;
    const double z = ImpedanceValue();
    const bool bEnvelope = IsEnvelope();
    Show(1163, !bEnvelope);
    Show(1164, !bEnvelope);
    if (bEnvelope)
        return;
    if (Checked(1165))
    {
        SetText(1163, zant::Format(LoadStr(IDS_TE_PERCENT_OF_OHMS).c_str(), Val(1015) * z / 100.0));
        SetText(1164, zant::Format(LoadStr(IDS_TE_PERCENT_OF_OHMS).c_str(), Val(1017) * z / 100.0));
    }
    else if (Checked(1166) && z != 0.0)
    {
        SetText(1163, zant::Format(LoadStr(IDS_TE_OHMS_OF_PERCENT).c_str(), Val(1015) / z * 100.0));
        SetText(1164, zant::Format(LoadStr(IDS_TE_OHMS_OF_PERCENT).c_str(), Val(1017) / z * 100.0));
    }
}

// Switches the fields from Ohms to percent. A zero impedance allows no division, so the numbers
// and m_bPercent then stay as they are.
void CTestEditor::OnPercent()
{
    if (m_bPercent)
        return;
    const double z = ImpedanceValue();
    if (z == 0.0)
        return;
    const bool bFollow = Checked(1018) && !Checked(1640);
    CDoubleEdit* f1 = Edit(1015);
    CDoubleEdit* f2 = Edit(1017);
    // Envelope values are Ohms and a distance and are left alone. The unbalance limit further down
    // is converted under each method.
    if (!IsEnvelope())
    {
        // Read before 1015 is converted: that change of text makes UpdateToleranceLabels copy 1015
        // into a following 1017, and a later read would convert twice. 5 Ohms at 50 Ohms must
        // become 10 percent, not 20.
        const double f2Value = bFollow ? Val(1015) : Val(1017); // a locked F2 follows F1
        ConvertField(1015, Val(1015) / z * 100.0, f1->m_dRangeMin, f1->m_dRangeMax, f1->m_strFormat);
        ConvertField(1017, f2Value / z * 100.0, f2->m_dRangeMin, f2->m_dRangeMax, f2->m_strFormat);
    }
    CDoubleEdit* u = Edit(1354);
    ConvertField(1354, Val(1354) / z * 100.0, u->m_dRangeMin, u->m_dRangeMax, u->m_strFormat);
    SetText(1167, LoadStr(IDS_TE_PERCENT));
    // ContextMatches compares this flag with the one noted at loading, so a test opened in percent
    // gets its exact values back after a visit to Ohms.
    m_bPercent = TRUE;
    UpdatePercentLabels();
}

// The reverse of OnPercent: 10 percent at 50 Ohms become 5. Multiplying needs no check for a zero
// impedance. The second value is again read before the first field is converted.
void CTestEditor::OnOhms()
{
    if (!m_bPercent)
        return;
    const double z = ImpedanceValue();
    const bool bFollow = Checked(1018) && !Checked(1640);
    CDoubleEdit* f1 = Edit(1015);
    CDoubleEdit* f2 = Edit(1017);
    if (!IsEnvelope())
    {
        const double f2Value = bFollow ? Val(1015) : Val(1017);
        ConvertField(1015, Val(1015) * z / 100.0, f1->m_dRangeMin, f1->m_dRangeMax, f1->m_strFormat);
        ConvertField(1017, f2Value * z / 100.0, f2->m_dRangeMin, f2->m_dRangeMax, f2->m_strFormat);
    }
    CDoubleEdit* u = Edit(1354);
    ConvertField(1354, Val(1354) * z / 100.0, u->m_dRangeMin, u->m_dRangeMax, u->m_strFormat);
    SetText(1167, LoadStr(IDS_TE_OHMS));
    m_bPercent = FALSE;
    UpdatePercentLabels();
}

// The second field changes its meaning between minus tolerance and threshold, so both fields are
// filled anew from m_pTest. Tolerances typed before the click are replaced.
void CTestEditor::OnIntermediate()
{
    SetTolerance(m_pTest->m_dTolPlus, Checked(1640) ? m_pTest->m_dIntermediateTolPlus : m_pTest->m_dTolMinus);
    UpdateToleranceLabels();
}

// ---------------------------------------------------------------------------------------
// Method, loss compensation, LPE

int CTestEditor::GetTestMethod() const
{
    // Same order as in SetMethodRadio, so the position found is the method number; -1 means that
    // no button is checked.
    const int ids[] = {1029, 1443, 1467, 1468};
    for (int i = 0; i < 4; ++i)
        if (Checked(ids[i]))
            return i;
    return -1;
}

// UpdateLPE comes last because it may put the loss method back to Default, and it then calls
// UpdateLossCompensation itself.
void CTestEditor::OnMethod()
{
    UpdateToleranceLabels();
    UpdateLossCompensation();
    UpdateLPE();
}

// Loss compensation is open for Average and Absolute, given the permission and, in multi-item
// mode, the group's toggle. Its fields are hidden rather than disabled: the amount and its unit
// show for User, the start distance for User and Normalized.
void CTestEditor::UpdateLossCompensation()
{
    const int m = GetTestMethod();
    const bool bMayEdit =
        m_pPermissions != nullptr && m_pPermissions->m_Flags[COperatorPermissions::EditLossCompensation] != 0;
    const bool e = GroupEditable(EditGroupLossComp) && bMayEdit && (m == MethodAverage || m == MethodAbsolute);
    const bool bUser = Checked(1022);
    const bool bNormalized = Checked(1045);
    Show(1023, bUser && e);
    Show(1024, bUser && e);
    for (int id : {1431, 1033, 1432})
        Show(id, (bUser || bNormalized) && e);
    SetRule(1022, e);
    SetRule(1045, e);
    // User and Normalized rule out the second LPE point. UpdateLPE may call back into this method,
    // but only after it has checked Default; this branch is then skipped and the calls end.
    if (bUser || bNormalized)
    {
        SetChecked(1471, false);
        UpdateLPE();
    }
}

// Opens the LPE fields for that method only and renames the region captions, as fields 1028 and
// 1031 then hold the regression region. The second point's two fields also need check box 1471.
void CTestEditor::UpdateLPE()
{
    const bool bLPE = GetTestMethod() == MethodLPE;
    SetRule(1040, bLPE);
    SetRule(1471, bLPE);
    SetRule(1042, bLPE && Checked(1471));
    SetRule(1043, bLPE && Checked(1471));
    // Disabled under every method, because its value comes from field 1014.
    SetRule(1039, false);
    // LPE goes with Default compensation only, so anything else is reset here. The call that
    // follows hides the loss fields again.
    if (bLPE && (Checked(1022) || Checked(1045) || !Checked(1020)))
    {
        SetChecked(1020, true);
        SetChecked(1022, false);
        SetChecked(1045, false);
        UpdateLossCompensation();
    }
    SetText(1674, LoadStr(bLPE ? IDS_TE_LPE_START : IDS_TE_TEST_FROM));
    SetText(1673, LoadStr(bLPE ? IDS_TE_LPE_END : IDS_TE_TEST_TO));
    UpdateRegressionWarning();
    Show(1630, Checked(1235));
}

// Warns when the regression region takes up less than 20 percent of the display width. From 2 to 3
// on a width of 10 is 10 percent and warns; from 2 to 4 is 20 percent and does not.
void CTestEditor::UpdateRegressionWarning()
{
    if (m_bInitialising)
        return;
    bool bShow = false;
    if (GetTestMethod() == MethodLPE)
    {
        const double from = Val(1028);
        const double to = Val(1031);
        double end = std::max(to, Val(1040));
        if (Checked(1471))
            end = std::max(end, Val(1043));
        double w = GetDisplayWidth();
        const int u = m_nCurrentUnits;
        // Width 0.0 is the default entry and has no number of its own. The range is then derived
        // from the farthest of region end, first point and, if enabled, second point.
        if (Near(w, 0.0))
            w = CTestSetup::GetRangeForLength(end, u, u, VpValue());
        // A width of zero gives no warning, as the share cannot be computed. A region entered
        // backwards yields a negative share and warns as well.
        bShow = w > 0.0 && (to - from) / w * 100.0 < 20.0;
    }
    Show(1623, bShow);
    Show(1624, bShow);
}

// ---------------------------------------------------------------------------------------
// Unbalance, crosstalk, velocity factor, max-min

void CTestEditor::UpdateUnbalance()
{
    // Unbalance concerns the two differential types. For a single-ended test its controls are
    // hidden, and for the others the limit opens only with its check box.
    const bool bDiff = Checked(1233) || Checked(1235);
    for (int id : {1602, 1354, 1167})
        Show(id, bDiff);
    SetRule(1354, bDiff && Checked(1602));
}

// The limit field also depends on the Enable box, so it gets its rule apart from the box and the
// captions.
void CTestEditor::EnableCrosstalkGroup(bool b)
{
    for (int id : {1469, 1537, 1540})
        SetRule(id, b);
    SetRule(1538, b && Checked(1469));
}

void CTestEditor::OnCrosstalkEnable()
{
    SetRule(1538, Checked(1469));
}

// The field is filled even if it stays hidden, so a switch to User starts from the factor just
// set.
void CTestEditor::SetVp(double dVp)
{
    SetField(1027, dVp, 0.33, 0.99, "%1.2f", KindPlain, dVp);
    const bool bDefault = Near(dVp, kDefaultVp);
    SetChecked(1025, bDefault);
    SetChecked(1026, !bDefault);
    Show(1027, !bDefault);
    UpdateEr();
}

// Shows 1 divided by the square of the velocity factor: 0.66 gives 2.30. A zero factor clears the
// text and avoids the division.
void CTestEditor::UpdateEr()
{
    const double vp = VpValue();
    SetText(1627, vp != 0.0 ? zant::Format("%1.2f", 1.0 / (vp * vp)) : std::string());
}

// Hiding the field keeps its number. SaveToSetup goes by the check box and writes zero when it is
// unchecked.
void CTestEditor::UpdateMaxMin()
{
    Show(1046, Checked(1655));
    Show(1168, Checked(1655));
}

// ---------------------------------------------------------------------------------------
// Groups

void CTestEditor::SelectGroup(int nIndex)
{
    // nIndex counts in m_pGroups, and findData turns it into a list position. An index that is
    // negative, beyond the groups or not listed clears the choice, the limit text and the check
    // box together.
    auto* list = Get<QComboBox>(1334);
    const int entry = nIndex < 0 ? -1 : list->findData(nIndex);
    if (entry < 0 || m_pGroups == nullptr || nIndex >= static_cast<int>(m_pGroups->size()))
    {
        list->setCurrentIndex(-1);
        SetText(1350, "");
        SetChecked(1336, false);
    }
    else
    {
        list->setCurrentIndex(entry);
        SetText(1350, zant::Format("%1.2f", (*m_pGroups)[static_cast<std::size_t>(nIndex)].m_dSpreadLimit));
        SetChecked(1336, true);
    }
    SetRule(1334, Checked(1336));
}

void CTestEditor::OnGroupEnable()
{
    auto* list = Get<QComboBox>(1334);
    if (Checked(1336))
    {
        // Without groups there is nothing to choose, so the box is unchecked again after the
        // message.
        if (list->count() == 0)
        {
            m_prompt.MessageBox(LoadStr(IDS_TE_NO_GROUPS), FromQt(windowTitle()), MB_OK);
            SetChecked(1336, false);
            SetRule(1334, false);
            return;
        }
        // Starts with the first listed group. Its data is passed on, because empty groups left out
        // of the list shift the positions.
        SelectGroup(list->itemData(0).toInt());
    }
    else
    {
        SetText(1350, "");
        list->setCurrentIndex(-1);
        SetRule(1334, false);
    }
}

// ---------------------------------------------------------------------------------------
// Structure

void CTestEditor::SetStructure(int nNumber)
{
    SIStructureInfo row{};
    // A number missing from the catalogue changes only the name shown; m_nStructureNumber keeps
    // its former value.
    if (!COrvinSIStructures::LookupStructure(nNumber, row))
    {
        SetText(1637, LoadStr(IDS_TE_UNKNOWN_STRUCTURE));
        return;
    }
    QImage picture;
    // A picture that cannot be loaded is replaced by an empty one, so no earlier picture stands
    // beside the new name.
    if (CSIStructureImages::LoadStructureBitmap(nNumber, picture, ToColorRef(palette().color(QPalette::Button))))
        m_bmpStructure = picture;
    else
        m_bmpStructure = QImage();
    Get<QLabel>(1638)->setPixmap(QPixmap::fromImage(m_bmpStructure));
    SetText(1637, row.pszName);
    m_nStructureNumber = nNumber;
}

void CTestEditor::OnEditStructure()
{
    // The picture set is created on first use if the constructor was given none. m_pOwnImages
    // keeps it alive, and later calls find it through m_pImages.
    if (m_pImages == nullptr)
    {
        m_pOwnImages = std::make_unique<CSIStructureImages>();
        m_pImages = m_pOwnImages.get();
    }
    CStructureSelectorDlg dlg(*m_pImages, m_nStructureNumber, this);
    // The selector changes its m_nStructure with each row picked, so the number counts only after
    // OK.
    if (dlg.DoModal() == IDOK)
        SetStructure(dlg.m_nStructure);
}

// ---------------------------------------------------------------------------------------
// Buttons

void CTestEditor::OnDefaults()
{
    // Loads default values into the controls and leaves m_pTest alone, so Cancel still discards
    // them. A read-only dialog, which has no permissions, stops before anything is collected.
    CTestSetup defaults(m_bDefaultsFromRegistry);
    if (m_pPermissions == nullptr)
        return;
    // The groups the operator may not edit keep what the dialog shows.
    CTestSetup current(*m_pTest);
    // Saving into a copy collects what is on screen, typed entries included, in the setup's own
    // form without touching the test being edited.
    SaveToSetup(current);
    const auto& flags = m_pPermissions->m_Flags;
    auto kept = [&](int nFlag) { return flags[static_cast<std::size_t>(nFlag)] == 0; };
    using P = COperatorPermissions;
    // If the unit may not change, the defaults are converted to it: a test end of half a foot
    // becomes 6 in inches. Values kept from the dialog are in that unit already, so the conversion
    // has to come before they are copied in.
    if (kept(P::EditUnits) && defaults.m_nHorizontalUnits != current.m_nHorizontalUnits)
    {
        // The defaults' distances in the unit kept.
        const int a = defaults.m_nHorizontalUnits;
        const int b = current.m_nHorizontalUnits;
        const double vp = defaults.m_dVP;
        for (double* p : {&defaults.m_dTestFrom, &defaults.m_dTestTo, &defaults.m_dProbeLength,
                          &defaults.m_dWindowWidth, &defaults.m_dLPEAt_1, &defaults.m_dLPEAt_2,
                          &defaults.m_dLossStartDist, &defaults.m_dLPERegressionStart, &defaults.m_dLPERegressionEnd})
            *p = CTestSetup::ConvertHorizontal(*p, a, b, vp);
        // Ohms per unit convert the opposite way, hence b before a: 12 Ohms per foot are 1 Ohm per
        // inch.
        defaults.m_fLossCompensation = CTestSetup::ConvertHorizontal(defaults.m_fLossCompensation, b, a, vp);
        // The minus tolerance is a distance in Envelope only; under the other methods it has no
        // horizontal unit.
        if (defaults.m_nTestMethod == MethodEnvelope)
            defaults.m_dTolMinus = CTestSetup::ConvertHorizontal(defaults.m_dTolMinus, a, b, vp);
        defaults.m_nHorizontalUnits = b;
    }
    if (kept(P::EditDescription))
        defaults.m_strDescription = current.m_strDescription;
    if (kept(P::EditLayer))
        defaults.m_strLayer = current.m_strLayer;
    if (kept(P::EditImpedance))
        defaults.m_dNominalZ = current.m_dNominalZ;
    // Field 1031 stands for the end of either region, so both ends are kept; the start below is
    // treated alike.
    if (kept(P::EditTestTo))
        defaults.m_dTestTo = current.m_dTestTo, defaults.m_dLPERegressionEnd = current.m_dLPERegressionEnd;
    if (kept(P::EditTestFrom))
        defaults.m_dTestFrom = current.m_dTestFrom, defaults.m_dLPERegressionStart = current.m_dLPERegressionStart;
    if (kept(P::EditProbeLength))
        defaults.m_dProbeLength = current.m_dProbeLength;
    if (kept(P::EditDisplayWidth))
        defaults.m_dWindowWidth = current.m_dWindowWidth;
    if (kept(P::EditLossCompensation))
    {
        defaults.m_nLossCompensationMethod = current.m_nLossCompensationMethod;
        defaults.m_fLossCompensation = current.m_fLossCompensation;
        defaults.m_dLossStartDist = current.m_dLossStartDist;
    }
    if (kept(P::EditVp))
        defaults.m_dVP = current.m_dVP;
    if (kept(P::EditTestMethod))
        defaults.m_nTestMethod = current.m_nTestMethod;
    // Type, channels and structure share one permission and are kept together, since the type
    // decides which channels and structures fit.
    if (kept(P::EditProbenChannel))
    {
        defaults.m_nTestType = current.m_nTestType;
        defaults.m_nChannelSetup = current.m_nChannelSetup;
        defaults.m_nStructureNumber = current.m_nStructureNumber;
    }
    // This permission also covers unbalance and max-min, the same controls that PermissionTable
    // locks with it.
    if (kept(P::EditTolerance))
    {
        defaults.m_dTolPlus = current.m_dTolPlus;
        defaults.m_dTolMinus = current.m_dTolMinus;
        defaults.m_bTolOhmsSelected = current.m_bTolOhmsSelected;
        defaults.m_bIntermediateToleranceActive = current.m_bIntermediateToleranceActive;
        defaults.m_dIntermediateTolPlus = current.m_dIntermediateTolPlus;
        defaults.m_dIntermediateTolMinus = current.m_dIntermediateTolMinus;
        defaults.m_bDiffUnbalanceEnable = current.m_bDiffUnbalanceEnable;
        defaults.m_dDifferentialUnbalance = current.m_dDifferentialUnbalance;
        defaults.m_dDeltaOhmsMax = current.m_dDeltaOhmsMax;
    }
    if (kept(P::EditVerticalScale))
        defaults.m_nVerticalScale = current.m_nVerticalScale;
    if (kept(P::EditGroup))
        defaults.m_nGroupSpreadIndex = current.m_nGroupSpreadIndex;
    if (kept(P::EditBackCrosstalk))
    {
        defaults.m_bBackCrosstalkLimitTest = current.m_bBackCrosstalkLimitTest;
        defaults.m_dBackCrosstalkLimit = current.m_dBackCrosstalkLimit;
    }
    if (kept(P::EditLPE))
    {
        defaults.m_bLPEEnable_2 = current.m_bLPEEnable_2;
        defaults.m_dLPEZ_2 = current.m_dLPEZ_2;
        defaults.m_dLPEAt_1 = current.m_dLPEAt_1;
        defaults.m_dLPEAt_2 = current.m_dLPEAt_2;
    }
    if (kept(P::EditAutorunNext))
        defaults.m_bAutorunNextTest = current.m_bAutorunNextTest;
    // Loading anew also clears the typed marks and makes these values the exact ones for saving.
    // PutBack and OnIntermediate still go by m_pTest.
    LoadFromSetup(defaults);
}

// Measures the length up to the edge found and picks the first listed display width above it.
// Without an instrument, or if the probe message is not answered with OK, nothing changes. When no
// edge is found or no entry is wide enough, the default width is selected.
void CTestEditor::OnAutoscale()
{
    // 1.
    if (!InstrumentConnected())
        return;
    // 2.
    if (m_prompt.MessageBox(LoadStr(IDS_TE_PLACE_PROBE), FromQt(windowTitle()), MB_OK) != IDOK)
        return;
    // 3.
    const double vp = VpValue();
    // The length is measured as a time and turned into the current unit with this factor.
    m_Convert.m_dVp = vp;
    const CCH channels(static_cast<DWORD>(GetChannelMask()));
    // 4.
    m_pInstrument->SetChannels(channels.GetFirst(), TRUE, TRUE);
    // 5.
    const CZantHardwareStatus* status = m_pInstrument->GetHardwareStatus(FALSE);
    // Without a hardware status the search window ends at 0.0.
    const double windowEnd = status != nullptr ? status->GetSweepEnd() : 0.0;
    // 6.
    const double delay = m_pInstrument->GetChannelDelay(channels);
    // Starts at zero, so a search that writes nothing leaves the value that is later read as no
    // edge.
    double edge = 0.0;
    m_pInstrument->SearchEdge(delay, windowEnd, 5e-12, &edge);
    // 7.
    m_pInstrument->SetChannels(CCH(), TRUE, TRUE);
    m_pInstrument->SetChannels(channels, FALSE, TRUE);
    // 8. No edge found reads as no length.
    const int u = m_nCurrentUnits;
    double lengthPs = 0.0;
    // Edge and delay are in seconds, and 1e12 turns them into picoseconds. With a delay of 1 ns,
    // an edge at 4 ns and a probe length of 500 ps, the length is 3000 - 500 = 2500 ps.
    if (edge > 0.0)
        lengthPs = (edge - delay) * 1e12 - m_Convert.Convert(Val(1032), u, HU_PS);
    const double length = m_Convert.Convert(lengthPs, HU_PS, u);
    // 9.
    auto* list = Get<QComboBox>(1030);
    int nSelect = 0;
    // Entry 0 carries 0.0 and cannot exceed a positive length. With widths of 5, 10 and 20 and a
    // length of 7 the choice is 10; a length beyond all of them leaves the default.
    if (lengthPs > 0.0)
        for (int i = 0; i < list->count(); ++i)
            if (list->itemData(i).toDouble() > length)
            {
                nSelect = i;
                break;
            }
    list->setCurrentIndex(nSelect);
    // Setting the list in code raises no activated signal, so the warning has to be refreshed
    // here.
    UpdateRegressionWarning();
}

// Finds title and text by the button's number; a number without an entry opens nothing. A new
// information button needs its row in the table.
void CTestEditor::OnInfo(int id)
{
    // Our own texts carry no link address, so the information box hides its link.
    struct SInfo
    {
        int id;
        UINT title;
        UINT text;
    };
    static const SInfo kInfo[] = {
        {1630, IDS_TE_GROUNDLESS_INFO_TITLE, IDS_TE_GROUNDLESS_INFO},
        {1631, IDS_TE_LPE_INFO_TITLE, IDS_TE_LPE_INFO},
        {1632, IDS_TE_PROBE_LENGTHS_TITLE, IDS_TE_PROBE_LENGTHS},
        {1633, IDS_TE_TOLERANCE_INFO_TITLE, IDS_TE_TOLERANCE_INFO},
        {1634, IDS_TE_LOSS_INFO_TITLE, IDS_TE_LOSS_INFO},
    };
    for (const SInfo& i : kInfo)
        if (i.id == id)
        {
            CHotlinkInfoDlg dlg(i.title, i.text, 0, 0, this);
            dlg.DoModal();
            return;
        }
}

// ---------------------------------------------------------------------------------------
// Multi-item toggles

void CTestEditor::OnToggle(int nGroup)
{
    CRoundColouredBtn* t = m_toggles[static_cast<std::size_t>(nGroup)];
    if (m_locked.count(kToggleIds[static_cast<std::size_t>(nGroup)]) != 0)
        return;
    const bool bOn = t->m_bState == FALSE;
    t->SetState(bOn ? TRUE : FALSE);
    // Written to m_rule directly, as the loop below applies it together with the rest of the
    // group.
    if (nGroup == EditGroupHorizontal)
        m_rule[1455] = bOn && InstrumentConnected();
    // Opening the group frees the Enable box and the captions; the limit field follows only if the
    // box is checked.
    if (nGroup == EditGroupCrosstalk && bOn)
        EnableCrosstalkGroup(true);
    // Switching a group off discards its edits, so what it shows is again the test's own content.
    if (!bOn)
        PutBack(nGroup);
    // Works out the group's own controls with the new toggle state; the other groups are not
    // affected by it.
    for (const auto& [id, w] : m_ctl)
        if (GroupOfControl(id) == nGroup)
            Apply(id);
    // The loss fields are also shown and hidden by this toggle, which Apply does not do.
    if (nGroup == EditGroupLossComp)
        UpdateLossCompensation();
    // The rules of the LPE fields depend on the method, which PutBack may just have changed for
    // either group.
    if (nGroup == EditGroupLPE || nGroup == EditGroupMethod)
        UpdateLPE();
}

// Restores one group from m_pTest. The cases repeat the matching steps of LoadFromSetup, so a
// field added there needs its line here too, or it would keep an edit after its group is switched
// off.
void CTestEditor::PutBack(int nGroup)
{
    const CTestSetup& test = *m_pTest;
    switch (nGroup)
    {
    case EditGroupTypeChannels:
        SetTypeRadio(test.m_nTestType);
        FillChannelList(test.m_nTestType, test.m_nChannelSetup, false);
        UpdateUnbalance();
        EnableCrosstalkGroup(test.m_nTestType == TypeDifferential);
        Show(1630, Checked(1235));
        break;
    case EditGroupVerticalScale:
    {
        auto* scale = Get<QComboBox>(1021);
        scale->setCurrentIndex(
            test.m_nVerticalScale >= 0 && test.m_nVerticalScale < scale->count() ? test.m_nVerticalScale : -1);
        break;
    }
    case EditGroupTolerance:
        // The switches come first because SetTolerance and LoadUnbalance convert by them. The
        // updates at the end fit captions and visible fields to the restored values.
        LoadTolerances(test);
        SetTolerance(test.m_dTolPlus,
                     test.m_bIntermediateToleranceActive ? test.m_dIntermediateTolPlus : test.m_dTolMinus);
        LoadUnbalance(test);
        SetField(1046, test.m_dDeltaOhmsMax, 0.0, 400.0, "%1.2f", KindPlain, test.m_dDeltaOhmsMax);
        SetChecked(1655, !Near(test.m_dDeltaOhmsMax, 0.0));
        UpdateMaxMin();
        UpdateUnbalance();
        UpdateToleranceLabels();
        break;
    case EditGroupSpread:
        SelectGroup(test.m_nGroupSpreadIndex);
        break;
    case EditGroupMethod:
        // Captions and loss fields follow the method here; the LPE fields are left to OnToggle,
        // which calls UpdateLPE for this group afterwards.
        SetMethodRadio(test.m_nTestMethod);
        UpdateToleranceLabels();
        UpdateLossCompensation();
        break;
    case EditGroupVP:
        SetVp(test.m_dVP);
        break;
    case EditGroupHorizontal:
        // Has to come before the loading, which sets the unit without converting. Only this call
        // converts the loss fields 1023 and 1033, which belong to another group and must not keep
        // numbers in the old unit.
        if (m_nCurrentUnits != test.m_nHorizontalUnits)
            SetHorizontalUnits(m_nCurrentUnits, test.m_nHorizontalUnits);
        LoadHorizontal(test);
        UpdateRegressionWarning();
        break;
    case EditGroupLayer:
        SetText(1002, test.m_strLayer);
        break;
    case EditGroupNominalZ:
        // If this changes the text, OnImpedanceChange runs and the mirror 1039 and the percent
        // labels follow.
        SetField(1014, test.m_dNominalZ, 0.1, 250.0, "%1.2f", KindPlain, test.m_dNominalZ);
        break;
    case EditGroupDescription:
        SetText(1016, test.m_strDescription);
        break;
    case EditGroupCrosstalk:
        LoadCrosstalk(test);
        // The group closes completely, even for a differential test, until its toggle is switched
        // on again.
        for (int id : {1469, 1537, 1540, 1538})
            SetRule(id, false);
        break;
    case EditGroupLPE:
        // The second point counts only with the LPE method, so the method button goes back
        // together with it.
        SetMethodRadio(test.m_nTestMethod);
        SetChecked(1471, test.m_nTestMethod == MethodLPE && test.m_bLPEEnable_2);
        SetField(1039, test.m_dNominalZ, 0.1, 250.0, "%1.2f", KindPlain, test.m_dNominalZ);
        // Limits and format are kept, because they depend on the unit, which this group does not
        // change.
        SetFieldValue(1042, test.m_dLPEZ_2, KindPlain, test.m_dLPEZ_2);
        SetFieldValue(1040, test.m_dLPEAt_1, KindHorizontal, test.m_dLPEAt_1);
        SetFieldValue(1043, test.m_dLPEAt_2, KindHorizontal, test.m_dLPEAt_2);
        break;
    case EditGroupStructure:
        SetStructure(test.m_nStructureNumber);
        break;
    case EditGroupAutorun:
        SetChecked(1665, test.m_bAutorunNextTest != FALSE);
        break;
    default:
        break;
    }
}
