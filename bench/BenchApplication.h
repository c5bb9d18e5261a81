#pragma once
// The application the pane benchmarks run in: the offscreen platform, a scratch folder of their
// own for the settings file and the application data, and a prompt that answers for the user.
#include "foundation/Prompt.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

namespace zant::bench
{

// Runs the benchmarks the command line asks for as program name, dir set to the scratch folder
// (removed at the end) and prompt installed when there is one; release lets go of what the
// benchmarks kept before the application goes.
inline int RunInApplication(int argc, char** argv, const char* name, std::filesystem::path& dir,
                            IPrompt* prompt = nullptr, const std::function<void()>& release = {})
{
    dir = std::filesystem::temp_directory_path() / ("zant_" + std::string(name) + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ::setenv("ZANT_REGISTRY_FILE", (dir / "Zant32.reg").c_str(), 1);
    ::setenv("APPDATA", dir.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qtArgc = 1;
    std::string programName = name;
    char* qtArgv[] = {programName.data(), nullptr};
    QApplication qapp(qtArgc, qtArgv);
    if (prompt != nullptr)
        CPrompt::Install(prompt);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (release)
        release();
    if (prompt != nullptr)
        CPrompt::Install(nullptr);
    std::filesystem::remove_all(dir);
    return 0;
}

} // namespace zant::bench
