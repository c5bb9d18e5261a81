/*
 * Binds the Utilities commands to the application, the frame and the instrument procedures. It
 * holds no state: the handlers keep plain pointers to frame, application and document, which must
 * therefore outlive the registry's entries.
 */
#include "app/commands/UtilitiesCommands.h"

#include "app/AccessLevel.h"
#include "app/MainFrame.h"
#include "app/Zant32App.h"
#include "app/commands/CommandIds.h"
#include "app/document/Zant32Doc.h"
#include "app/procedures/ProcedureCommands.h"

#include <QAction>

void CUtilitiesCommands::Install(CMainFrame& frame, CZant32App& app, CZant32Doc& doc)
{
    CMainFrame* f = &frame;
    CZant32App* a = &app;
    CZant32Doc* d = &doc;
    // The procedures take the access check as a function, so they needn't know the application.
    // Handlers copy it, as this local is gone when they run.
    const CProcedureCommands::AccessCheck access = [a](int nLevel) { return a->CheckAccessLevel(nLevel); };
    frame.SetCommandHandler(ID_UTILITIES_CONFIG, [a] { a->OnConfig(); });
    // Without any password set the action is disabled.
    frame.SetCommandHandler(
        ID_UTILITIES_LOGOFF_CURRENT_USER, [f] { f->OnLogoff(); },
        [](QAction& act) { act.setEnabled(CZant32App::IsAnyPasswordSet()); });
    frame.SetCommandHandler(ID_UTILITIES_CALIBRATE_ZANT,
                            [a, d, f, access]
                            {
                                // The closing callback refreshes the hardware warning first and
                                // then all views.
                                CProcedureCommands::Calibrate(a->GetInstrument(), access, a->GetImageList(), f,
                                                              [a, d]
                                                              {
                                                                  a->UpdateHardwareWarning();
                                                                  d->UpdateAllViews(nullptr, 4);
                                                              });
                            });
    frame.SetCommandHandler(ID_UTILITIES_LEARN_CABLE_LENGTH,
                            [a, f] { CProcedureCommands::LearnCableLength(a->GetInstrument(), f); });
    frame.SetCommandHandler(ID_UTILITIES_RELAY_AND_CABLE_TEST,
                            [a, d, access] { CProcedureCommands::RelayAndCableTest(a->GetInstrument(), access, *d); });
    frame.SetCommandHandler(ID_UTILITIES_PROBE_VERIFICATION, [f] { f->ProbeVerification(); });
}
