#pragma once
// The choice of a trace structure from the catalogue: a list with each structure's picture,
// name and type, filtered to all, single-ended or differential structures, and the picture
// and name of the chosen one. OK leaves the chosen number in m_nStructure.
#include "app/dialogs/ZantDialog.h"

#include <QImage>

#include <vector>

class CSIStructureImages;
class QLabel;
class QRadioButton;
class QTreeWidget;

class CStructureSelectorDlg : public CZantDialog
{
    Q_OBJECT
public:
    enum Filter
    {
        FilterAll = 0,
        FilterSingleEnded = 1,
        FilterDifferential = 2,
    };

    CStructureSelectorDlg(const CSIStructureImages& images, int nStructure, QWidget* parent = nullptr);

    void OnInitDialog() override;

    // Refills the list for the filter of the checked radio button.
    void FillList();
    // Shows the structure number's picture and name and makes it m_nStructure (a number the
    // catalogue lacks changes nothing).
    void ShowStructure(int nNumber);
    int GetFilter() const;

    int m_nStructure;
    QImage m_bmpPicture;

    QRadioButton* m_pAll = nullptr;          // 1320
    QRadioButton* m_pSingleEnded = nullptr;  // 1468
    QRadioButton* m_pDifferential = nullptr; // 1469
    QTreeWidget* m_pList = nullptr;          // 1148
    QLabel* m_pPicture = nullptr;            // 1295
    QLabel* m_pName = nullptr;               // 1637
    QLabel* m_pCount = nullptr;              // 1634

private:
    const CSIStructureImages& m_images;
    std::vector<QIcon> m_icons; // the catalogue's pictures, made once per dialog
};
