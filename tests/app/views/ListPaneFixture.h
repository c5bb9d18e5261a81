#pragma once
// The list panes on a document of their own: the services a main window would give them,
// answered and counted by the test, a pane that records the hints the others send, and
// helpers that click rows as a user does.
#include "AppTestSupport.h"

#include "app/document/Zant32Doc.h"
#include "app/views/PaneServices.h"
#include "app/images/StatusImageList.h"
#include "app/views/ZantView.h"
#include "foundation/controls/OrvinListCtrl.h"

#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zant::test
{

// A pane that records the hints it hears.
class CHintSpy : public CZantView
{
public:
    void OnUpdate(CZantView* pSender, int nHint, const CUpdateHintObject* pHint) override
    {
        CZantView::OnUpdate(pSender, nHint, pHint);
        m_hints.push_back(nHint);
    }
    std::vector<int> m_hints;
};

class ListPaneFixture : public CAppTest
{
protected:
    ListPaneFixture() { m_spy.SetDocument(&m_doc); }

    SPaneServices Services()
    {
        SPaneServices s;
        s.checkAccessLevel = [this](int nLevel)
        {
            m_accessAsked.push_back(nLevel);
            return m_bAccessGranted ? TRUE : FALSE;
        };
        s.getColour = [](UINT id) { return RGB(id % 256, (id * 7) % 256, (id * 13) % 256); };
        s.pImageList = &m_images;
        s.getCaptions = [this] { return m_captions; };
        s.confirmSetupDelete = [this] { return m_bConfirmDelete; };
        s.startTest = [this] { ++m_nStartTests; };
        s.updateCommands = [this] { ++m_nCommandUpdates; };
        return s;
    }

    static QPoint RowPoint(COrvinListCtrl& list, int row)
    {
        return list.visualRect(list.ListModel().index(row, 0)).center();
    }
    static void Click(COrvinListCtrl& list, int row, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, keys, RowPoint(list, row));
    }
    static std::vector<int> SelectedRows(COrvinListCtrl& list)
    {
        std::vector<int> rows;
        for (const QModelIndex& i : list.selectionModel()->selectedRows())
            rows.push_back(i.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    static QString Cell(COrvinListCtrl& list, int row, int column)
    {
        return list.ListModel().data(list.ListModel().index(row, column), Qt::DisplayRole).toString();
    }

    CZant32Doc m_doc;
    CHintSpy m_spy;
    CStatusImageList m_images;
    ColumnCaptions m_captions;
    std::vector<int> m_accessAsked;
    bool m_bAccessGranted = true;
    bool m_bConfirmDelete = true;
    int m_nStartTests = 0;
    int m_nCommandUpdates = 0;
};

} // namespace zant::test
