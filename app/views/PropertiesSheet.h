#pragma once
// A property sheet of one CPropertiesPage with OK and Cancel and no Apply: "<name> Properties".
#include "app/dialogs/ZantDialog.h"

class CPropertiesPage;
class QTabWidget;

class CPropertiesSheet : public CZantDialog
{
    Q_OBJECT
public:
    // name: what the properties are of ("Test File", "Datalog").
    explicit CPropertiesSheet(const QString& name, QWidget* parent = nullptr);

    void OnInitDialog() override;
    CPropertiesPage& Page() { return *m_pPage; }

private:
    QTabWidget* m_pTabs = nullptr;
    CPropertiesPage* m_pPage = nullptr;
};
