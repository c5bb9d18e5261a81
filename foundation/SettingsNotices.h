#pragma once
#include <functional>

// Tells the operator what the settings store had to do behind the scenes: lines of the file it
// left out (and the copy of the file it kept), a file it moved aside, a save that failed. Each
// notice is shown once, by a message box through the prompt interface.
class CSettingsNotices
{
public:
    // Shows the notices the store holds now, oldest first.
    static void Report();
    // Calls schedule whenever the store records a notice; schedule must only arrange for
    // Report to run later (it is called with the store locked, possibly on any thread).
    static void SetScheduler(std::function<void()> schedule);
};
