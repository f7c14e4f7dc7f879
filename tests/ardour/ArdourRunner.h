#pragma once

// Ardour 7 run headless (ardour7-lua) for the Ardour tests: the private HOME it runs in, and one
// run of the session script per step, on the test's own JACK server.
#include "../TestHome.h"
#include "../support/HostProcesses.h"
#include "ArdourSession.h"

#include <algorithm>

namespace ardourtest
{
using namespace hosttest;

constexpr double rate = 48000.0;
constexpr int hostAttempts = 4;
constexpr int ardourTimeoutMs = 180000;
inline const juce::String serverName = "kelvane-ardour-" + juce::String (::getpid());
inline const juce::String exportPreset = "0b7d6c52-7f3e-4c1e-9a43-5e2f8d1c9a20"; // tests/ardour/kelvane-test.preset
inline const juce::File testFiles (KELVANE_ARDOUR_TEST_FILES);

// The private HOME Ardour runs in: both bundles where Ardour looks for them, the VST3 one indexed
// by Ardour's own scanner, the test noise script and the export preset.
inline void prepareArdourHome (const juce::File& home)
{
    const auto config = home.getChildFile (".config/ardour7");
    config.getChildFile ("scripts").createDirectory();
    config.getChildFile ("export").createDirectory();
    testFiles.getChildFile ("kelvane-test-noise.lua").copyFileTo (config.getChildFile ("scripts/kelvane-test-noise.lua"));
    for (const auto* name : { "kelvane-test.format", "kelvane-test.preset" })
        testFiles.getChildFile (name).copyFileTo (config.getChildFile ("export").getChildFile (name));

    const juce::File lv2 (KELVANE_LV2_BUNDLE), vst3 (KELVANE_VST3_BUNDLE);
    lv2.copyDirectoryTo (home.getChildFile (".lv2").getChildFile (lv2.getFileName()));
    const auto installedVst3 = home.getChildFile (".vst3").getChildFile (vst3.getFileName());
    vst3.copyDirectoryTo (installedVst3);
    // Ardour trusts its scanner's cache only when the module is older than the cache, to the
    // second; a copy made in the same second as the scan would be scanned again, which headless
    // Ardour never does. So the copy is dated a little earlier.
    juce::Array<juce::File> modules;
    installedVst3.findChildFiles (modules, juce::File::findFiles, true, "*.so");
    for (const auto& module : modules)
        module.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (1));

    // Nothing of Ardour's may land outside the private HOME, and no window may open anywhere.
    for (const auto* variable : { "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME" })
        unsetenv (variable);
    setenv ("DISPLAY", "kelvane-no-display:0", 1);

    const auto scan = hosttest::runToEnd ({ "env", "LD_LIBRARY_PATH=/usr/lib/ardour7", "/usr/lib/ardour7/ardour-vst3-scanner", "-f",
                                            installedVst3.getFullPathName().quoted() },
                                          home);
    // The scanner exits with 0 whether or not the bundle loaded: its cache is what counts.
    juce::Array<juce::File> caches;
    home.getChildFile (".cache/ardour7/vst").findChildFiles (caches, juce::File::findFiles, false, "*.v3i");
    if (caches.isEmpty() || ! caches.getFirst().loadFileAsString().contains ("name=\"Kelvane\""))
        kelvane::testing::stopRun ("Ardour's VST3 scanner did not index Kelvane: " + scan.out + scan.err);
}

// Runs ardour7-lua with the session script, one step per run, on the test's own JACK server.
class Ardour
{
public:
    explicit Ardour (const juce::File& folder) : workFolder (folder) { startServer(); }

    // A run that failed in the host itself is retried on a fresh server. Ardour 7.3 sends JACK
    // requests from several threads at once, which JACK's client library does not allow, so now
    // and then a request is garbled and the server drops Ardour, or Ardour cannot register its
    // ports at start-up; and now and then it crashes in its own code (its transport master
    // manager at start-up, its export channels at the end), with or without a plug-in. Each run
    // reports the stack of a crash (tests/ardour/CrashReport.c): a crash with a frame in one of
    // Kelvane's bundles, like a run that failed for any other reason, is the test's failure.
    ::testing::AssertionResult run (const juce::String& step, const juce::File& session, const Format& format,
                                    const juce::StringPairArray& extra = {})
    {
        // Every attempt starts from the session as it was before the first.
        const ScratchFolder before ("kelvane-ardour-session");
        if (step != "create")
            session.copyDirectoryTo (before.folder);

        juce::String log;
        for (int attempt = 1; attempt <= hostAttempts; ++attempt)
        {
            session.deleteRecursively();
            if (step != "create")
                before.folder.copyDirectoryTo (session);

            if (! server->isReady())
                return ::testing::AssertionFailure() << "the JACK server did not start:\n" << server->log();

            const auto exitCode = runOnce (step, session, format, extra, log);
            lastLog = log;
            const auto failure = hostFailure (log);
            if (exitCode == 0 && log.contains ("kelvane: done") && failure.isEmpty())
                return ::testing::AssertionSuccess();
            if (crashedInPlugin (log) || failure.isEmpty())
                return ::testing::AssertionFailure() << "ardour7-lua " << step << " (" << format.name << ") exited with " << exitCode
                                                     << ":\n" << log;

            std::cout << "Ardour's " << step << " run, attempt " << attempt << ": " << failure << "; again on a fresh server"
                      << std::endl;
            startServer();
        }
        return ::testing::AssertionFailure() << "Ardour failed in its own code " << hostAttempts << " times; last run:\n" << log;
    }

    const juce::String& output() const { return lastLog; }

private:
    static bool crashedInPlugin (const juce::String& log)
    {
        juce::StringArray lines;
        lines.addLines (log);
        return std::any_of (lines.begin(), lines.end(), [] (const juce::String& line) {
            return line.startsWith ("kelvane-crash-frame: ") && (line.contains ("/Kelvane.vst3/") || line.contains ("/Kelvane.lv2/"));
        });
    }

    // How a run failed in the host's own code, empty when it did not.
    static juce::String hostFailure (const juce::String& log)
    {
        if (! log.contains ("kelvane: engine running"))
            return "Ardour's engine did not start on JACK";
        if (log.contains ("kelvane-crash: "))
            return "Ardour crashed in its own code";
        if (log.contains ("JACK HALTED"))
            return "the JACK server dropped Ardour";
        if (log.contains ("[ERROR]: JACK: ") || log.contains ("Failed to register port"))
            return "Ardour's requests to JACK failed";
        return {};
    }

    void startServer()
    {
        server.reset();
        server = std::make_unique<JackServer> (serverName, rate, workFolder);
    }

    int runOnce (const juce::String& step, const juce::File& session, const Format& format, const juce::StringPairArray& extra,
                 juce::String& log)
    {
        juce::StringPairArray env;
        env.set ("KELVANE_STEP", step);
        env.set ("KELVANE_SESSION_DIR", session.getFullPathName());
        env.set ("KELVANE_SESSION_NAME", sessionName);
        env.set ("KELVANE_FORMAT", format.name);
        env.set ("KELVANE_PLUGIN", format.plugin);
        env.set ("KELVANE_EXPORT_PRESET", exportPreset);
        env.addArray (extra);

        juce::StringArray command { "env", juce::String ("LD_PRELOAD=") + KELVANE_CRASH_REPORT };
        for (const auto& key : env.getAllKeys())
            command.add (key + "=" + env[key]);
        command.addArray ({ "ardour7-lua", testFiles.getChildFile ("kelvane-session.lua").getFullPathName() });

        Child ardour (command, workFolder);
        const auto ended = ardour.waitForExit (ardourTimeoutMs);
        ardour.stop();
        log = ardour.log() + (ended ? "" : "\n(killed after " + juce::String (ardourTimeoutMs / 1000) + " s)");
        return ended ? ardour.exitCode() : -1;
    }

    juce::File workFolder;
    std::unique_ptr<JackServer> server;
    juce::String lastLog;
};
} // namespace ardourtest
