#pragma once
// The dialog in which one test is edited field by field. It is loaded from the test it is
// given when it opens and writes every field back into it on OK (never in read-only mode);
// Cancel leaves the test untouched. In multi-item mode the operator switches on the groups
// of settings to be changed with round toggles, and OK reports them as the edit-group mask.
// The operator's permissions lock controls for the life of the dialog: every rule enables a
// control only through Apply, which respects the lock and, in multi-item mode, the toggle
// of the control's group.
//
// Everything the editor needs comes through its constructor; it reads no global of the shell.
// A caller runs it with DoModal (through CModalRunner) and, on IDOK, takes the edited test
// and, in multi-item mode, m_bEditGroup.
#include "app/dialogs/ZantDialog.h"
#include "foundation/Types.h"
#include "model/Convert.h"
#include "model/TestEditGroup.h"
#include "model/TestSetup.h"
#include "model/ZSpread.h"

#include <QImage>
#include <QPoint>

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CDoubleEdit;
class COperatorPermissions;
class CRoundColouredBtn;
class CSIStructureImages;
class CZantUSB;
class IPrompt;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

class CTestEditor : public CZantDialog
{
    Q_OBJECT
public:
    // pTest: edited in place on OK; pGroups: the board's groups (null or empty: none);
    // pImages: the structure pictures for the selector (null: built when first needed);
    // pInstrument: null without an instrument; pPermissions: null for read-only;
    // pPosition: the remembered top-left corner, read when the dialog opens and given back
    // when it closes (null: none). Nothing is read from the test before OnInitDialog.
    CTestEditor(CTestSetup* pTest, const std::vector<CZSpread>* pGroups, CSIStructureImages* pImages,
                CZantUSB* pInstrument, const COperatorPermissions* pPermissions, int nChannelCount, BOOL bMultiEdit,
                QPoint* pPosition, IPrompt& prompt, QWidget* parent = nullptr);
    ~CTestEditor() override;

    void OnInitDialog() override;
    void OnOK() override;
    void done(int r) override;

    void LoadFromSetup(const CTestSetup& test);
    void SaveToSetup(CTestSetup& test);
    void SetHorizontalUnits(int nFrom, int nTo);
    void ApplyPermissions(const COperatorPermissions* pPermissions);

    // The control of a dialog id (null for an id the dialog does not have).
    QWidget* Ctl(int id) const;
    template <class T> T* Get(int id) const { return qobject_cast<T*>(Ctl(id)); }
    // TRUE when the permissions locked the control for the life of the dialog.
    BOOL IsLocked(int id) const { return m_locked.count(id) != 0 ? TRUE : FALSE; }

    // --- field rules (also what the controls' signals run) -------------------------------
    void OnSingleEnded();
    void OnDifferential();
    void OnGroundless();
    void FillChannelList(int nType, int nMask, bool bSelectFirst = true);
    int GetChannelMask() const;
    void OnImpedanceChange();
    void SetTolerance(double dFirst, double dSecond);
    void UpdateToleranceLabels();
    void UpdatePercentLabels();
    void OnPercent();
    void OnOhms();
    void OnIntermediate();
    void OnMethod();
    int GetTestMethod() const;
    void UpdateLossCompensation();
    void UpdateLPE();
    void UpdateRegressionWarning();
    void UpdateUnbalance();
    void EnableCrosstalkGroup(bool b);
    void OnCrosstalkEnable();
    void SetVp(double dVp);
    void UpdateEr();
    void UpdateMaxMin();
    void SelectGroup(int nIndex);
    void OnGroupEnable();
    void SetStructure(int nNumber);
    void OnEditStructure();
    void OnUnitChange();
    void OnDefaults();
    void OnAutoscale();
    void OnInfo(int id);
    void FillDisplayWidthList(int nUnit);
    void SetDisplayWidth(double dWidth);
    double GetDisplayWidth() const;
    // A click on the toggle of group nGroup (TestEditGroup).
    void OnToggle(int nGroup);

    // Toggle ids in TestEditGroup order.
    static const std::array<int, kTestEditGroupCount> kToggleIds;

    BOOL m_bDefaultsFromRegistry = TRUE;
    std::string m_strTimestamp;
    BOOL m_bEditGroup[kTestEditGroupCount] = {};
    double m_dLastImpedanceSE = 50.0;
    double m_dLastImpedanceDiff = 100.0;
    int m_nCurrentUnits = -1;
    int m_nStructureNumber = 0;
    QImage m_bmpStructure;
    BOOL m_bPercent = TRUE;
    BOOL m_bInitialising = FALSE;
    BOOL m_bMultiEdit = FALSE;
    BOOL m_bReadOnly = FALSE;

private:
    // The representation a number field was loaded in, so that an untouched field gives back
    // the stored value exactly rather than through a printed or twice-converted number.
    enum FieldKind
    {
        KindPlain,
        KindHorizontal,
        KindLoss,
        KindTol1,
        KindTol2,
        KindUnbalance,
    };
    struct SExact
    {
        bool bValid = false;
        double dStored = 0.0;
        int nUnit = -1;
        bool bPercent = true;
        double dZ = 0.0;
        bool bEnvelope = false;
        FieldKind nKind = KindPlain;
    };

    void Build();
    template <class T> T* Make(int id, QWidget* parent, const QString& text = {});
    CDoubleEdit* Edit(int id) const;
    QAbstractButton* Button(int id) const;
    bool Checked(int id) const;
    void SetChecked(int id, bool b);
    void SetText(int id, const std::string& text);
    void Show(int id, bool b);

    // The enable layer: what the rules want, held back by the lock and the group toggle.
    void SetRule(int id, bool b);
    void Apply(int id);
    bool GroupActive(int nGroup) const;
    bool GroupEditable(int nGroup) const;
    void Lock(int id);

    // Number fields: their current value (what is typed, or the exact value as set).
    double Val(int id) const;
    void SetField(int id, double value, double min, double max, const std::string& format, FieldKind kind,
                  double dStored);
    void SetFieldValue(int id, double value, FieldKind kind, double dStored);
    void ConvertField(int id, double value, double min, double max, const std::string& format);
    // The stored value of an untouched field in the representation it was loaded in, else
    // the field's value; bMatched tells which.
    double Stored(int id, bool& bMatched) const;
    bool Edited(int id) const;
    void CaptureContext(SExact& e) const;
    bool ContextMatches(const SExact& e) const;
    double ImpedanceValue() const { return Val(1014); }
    double VpValue() const;
    bool IsEnvelope() const { return GetTestMethod() == MethodEnvelope; }

    void LoadTolerances(const CTestSetup& test);
    void LoadHorizontal(const CTestSetup& test);
    void LoadCrosstalk(const CTestSetup& test);
    void LoadUnbalance(const CTestSetup& test);
    void SetMethodRadio(int nMethod);
    void SetTypeRadio(int nType);
    void UpdateDependents();
    void PutBack(int nGroup);
    bool InstrumentConnected() const;
    void UpdateStatusLine();
    void UpdateTitle();
    void Place();
    void CommitTyping();

    CTestSetup* m_pTest;
    const std::vector<CZSpread>* m_pGroups;
    CSIStructureImages* m_pImages;
    std::unique_ptr<CSIStructureImages> m_pOwnImages;
    CZantUSB* m_pInstrument;
    const COperatorPermissions* m_pPermissions;
    int m_nChannelCount;
    QPoint* m_pPosition;
    IPrompt& m_prompt;
    CConvert m_Convert;
    int m_nLoadedUnits = -1;      // the unit of the test loaded, for an unknown one
    int m_nLoadedScale = 0;       // likewise the vertical scale
    int m_nLoadedChannelMask = 1; // and the channel mask
    int m_nLoadedType = TypeSingleEnded;

    std::map<int, QWidget*> m_ctl;
    std::set<int> m_locked;
    std::map<int, bool> m_rule;
    std::map<int, SExact> m_exact;
    std::set<int> m_typed; // fields the user typed into since they were last set
    std::array<CRoundColouredBtn*, kTestEditGroupCount> m_toggles{};
};
