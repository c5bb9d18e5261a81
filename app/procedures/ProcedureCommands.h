#pragma once
// The instrument procedures as the main window's commands start them: calibration, cable
// learning, the relay-and-cable tests, probe verification, and the test loop's question
// whether a verification is due. Each takes what it needs; none reaches the application.
#include "foundation/Types.h"

#include <functional>

class CStatusImageList;
class CZant32Doc;
class CZantUSB;
class IPrompt;
class QWidget;

class CProcedureCommands
{
public:
    // The access check of the station: TRUE when the level is granted (it may ask for the
    // password).
    using AccessCheck = std::function<BOOL(int nLevel)>;

    // Utilities/Calibrate: administrator only; the calibration dialog on the instrument, then
    // afterClose (the hardware warning and the views' hint 4). FALSE when nothing was shown.
    static BOOL Calibrate(CZantUSB* pInstrument, const AccessCheck& checkAccess, const CStatusImageList* pImages,
                          QWidget* pParent, const std::function<void()>& afterClose);
    // Utilities/Learn Cable Length: the dialog on the instrument, with no access check.
    static void LearnCableLength(CZantUSB* pInstrument, QWidget* pParent);
    // Utilities/Relay and Cable Test: administrator only; after the question, one test per
    // channel appended to the board. FALSE when nothing was added.
    static BOOL RelayAndCableTest(CZantUSB* pInstrument, const AccessCheck& checkAccess, CZant32Doc& doc);
    // Utilities/Probe Verification and the test loop: the dialog on the instrument, its tests
    // appended when asked and the administrator level is granted; then restartCountdown (the
    // countdown reloaded from the settings and the due flag cleared) whatever was chosen.
    // With pStationPrompt the dialog, its messages and the password run with that prompt.
    static void ProbeVerification(CZantUSB* pInstrument, const AccessCheck& checkAccess, CZant32Doc& doc,
                                  const CStatusImageList* pImages, QWidget* pParent, IPrompt* pStationPrompt,
                                  const std::function<void()>& restartCountdown);
    // The test loop's policy: mode 2 (timed) with the countdown run out, or mode 1 (each new
    // or opened board) with the due flag set.
    static bool IsProbeVerificationDue(int nProbeLogMode, int nSecondsLeft, BOOL bDue);
};
