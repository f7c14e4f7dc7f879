#pragma once

// What the tests that drive real hosts share: child processes that are stopped however a test
// ends, a scratch folder that is removed, and a private JACK server without a sound card.
#include <juce_core/juce_core.h>

#include "../tools/ToolRunner.h"

#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>

namespace hosttest
{
constexpr int waitLimitMs = 30000;

// A child process that is stopped when the test is done with it, however the test ends.
class Child
{
public:
    Child (const juce::StringArray& command, const juce::File& folder, bool keepStdinOpen = false)
    {
        const auto [o, e] = tooltest::streamFiles();
        out = o, err = e;

        int stdinPipe[2] = { -1, -1 };
        if (keepStdinOpen ? ::pipe (stdinPipe) != 0 : (stdinPipe[0] = ::open ("/dev/null", O_RDONLY)) < 0)
            return;

        const tooltest::Command prepared (command[0].toRawUTF8(), juce::StringArray (command.begin() + 1, command.size() - 1),
                                          folder, out, err);
        pid = ::fork();

        if (pid == 0)
        {
            // Its own process group, so that stopping it also stops what it started.
            ::setpgid (0, 0);
            prepared.exec (stdinPipe[0], true);
        }

        // The pipe's write end stays with the test, so the child never sees the end of its input.
        ::close (stdinPipe[0]);
        stdinWriter = stdinPipe[1];
    }

    Child (const Child&) = delete;
    Child& operator= (const Child&) = delete;

    ~Child()
    {
        stop();
        out.deleteFile();
        err.deleteFile();
    }

    bool running()
    {
        if (pid <= 0)
            return false;
        int status = 0;
        if (::waitpid (pid, &status, WNOHANG) == pid)
            return exitStatus = WIFEXITED (status) ? WEXITSTATUS (status) : -1, pid = -1, false;
        return true;
    }

    // Waits until the child ends on its own; false if it is still running at the deadline.
    bool waitForExit (int timeoutMs)
    {
        for (int waited = 0; waited < timeoutMs; waited += 20)
        {
            if (! running())
                return true;
            juce::Thread::sleep (20);
        }
        return false;
    }

    void stop()
    {
        if (running())
        {
            ::kill (-pid, SIGTERM);
            if (! waitForExit (5000))
            {
                ::kill (-pid, SIGKILL);
                ::waitpid (pid, nullptr, 0);
                pid = -1;
            }
        }
        if (stdinWriter >= 0)
            ::close (stdinWriter), stdinWriter = -1;
    }

    // The exit code once it has ended on its own, -1 otherwise.
    int exitCode() const { return exitStatus; }

    juce::String output() const { return out.loadFileAsString(); }
    juce::String log() const { return out.loadFileAsString() + err.loadFileAsString(); }

private:
    pid_t pid = -1;
    int exitStatus = -1;
    int stdinWriter = -1;
    juce::File out, err;
};

// Runs a command to its end and gives its output.
inline tooltest::Run runToEnd (const juce::StringArray& command, const juce::File& folder)
{
    return tooltest::run ("/bin/sh", { "-c", "exec " + command.joinIntoString (" ") }, folder);
}

inline bool waitUntil (const std::function<bool()>& ready, int limitMs = waitLimitMs)
{
    for (int waited = 0; waited < limitMs; waited += 50)
    {
        if (ready())
            return true;
        juce::Thread::sleep (50);
    }
    return false;
}

struct ScratchFolder
{
    explicit ScratchFolder (const juce::String& prefix) : folder (juce::File::createTempFile (prefix)) { folder.createDirectory(); }
    ~ScratchFolder() { folder.deleteRecursively(); }
    const juce::File folder;
};

// A JACK server of the test's own on the dummy driver (no sound card). Clients reach it by its
// name and never start a server of their own, so tests running side by side never meet.
// Synchronous mode keeps unprioritised clients from losing cycles on a busy machine.
class JackServer
{
public:
    JackServer (const juce::String& name, double rate, const juce::File& folder)
    {
        setenv ("JACK_DEFAULT_SERVER", name.toRawUTF8(), 1);
        setenv ("JACK_NO_START_SERVER", "1", 1);
        setenv ("JACK_NO_AUDIO_RESERVATION", "1", 1);

        process = std::make_unique<Child> (juce::StringArray { "jackd", "--no-realtime", "-S", "--name", name, "-d", "dummy", "-r",
                                                               juce::String ((int) rate), "-p", "256" },
                                           folder);
        ready = waitUntil ([&] { return runToEnd ({ "jack_lsp" }, folder).exitCode == 0 || ! process->running(); })
                && process->running();
    }

    bool isReady() const { return ready; }
    juce::String log() const { return process->log(); }

    static juce::StringArray ports (const juce::File& folder)
    {
        juce::StringArray found;
        found.addLines (runToEnd ({ "jack_lsp" }, folder).out.trim());
        return found;
    }

private:
    std::unique_ptr<Child> process;
    bool ready = false;
};
} // namespace hosttest
