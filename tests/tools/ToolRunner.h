#pragma once

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs a command-line tool as a user would, in a given folder, with its two output streams kept
// apart: the error stream is where the one-line messages must be.
namespace tooltest
{
struct Run
{
    int exitCode = -1;
    int signal = 0; // the signal that ended it, if one did
    juce::String out, err;
};

// Everything the child needs is prepared before fork, so the child only opens, duplicates and execs.
struct Command
{
    Command (const char* tool, const juce::StringArray& args, const juce::File& cwd, const juce::File& outFile,
             const juce::File& errFile)
        : storage { tool }, folder (cwd.getFullPathName().toStdString()),
          outPath (outFile.getFullPathName().toStdString()), errPath (errFile.getFullPathName().toStdString())
    {
        for (const auto& a : args)
            storage.push_back (a.toStdString());
        for (auto& s : storage)
            argv.push_back (s.data());
        argv.push_back (nullptr);
    }

    // In the child: never returns.
    [[noreturn]] void exec (int stdinFd, bool searchPath) const
    {
        const auto out = ::open (outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const auto err = ::open (errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2 (stdinFd, 0);
        ::dup2 (out, 1);
        ::dup2 (err, 2);

        if (::chdir (folder.c_str()) == 0)
            searchPath ? ::execvp (argv[0], argv.data()) : ::execv (argv[0], argv.data());
        ::_exit (127);
    }

    std::vector<std::string> storage;
    std::vector<char*> argv;
    std::string folder, outPath, errPath;
};

inline pid_t start (const char* tool, const juce::StringArray& args, const juce::File& cwd, const juce::File& outFile,
                    const juce::File& errFile)
{
    const Command command (tool, args, cwd, outFile, errFile);
    const auto devNull = ::open ("/dev/null", O_RDONLY);
    const auto pid = ::fork();

    if (pid == 0)
        command.exec (devNull, false);

    ::close (devNull);
    return pid;
}

inline Run finish (pid_t pid, const juce::File& outFile, const juce::File& errFile)
{
    Run run;
    int status = 0;
    ::waitpid (pid, &status, 0);
    run.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    run.signal = WIFSIGNALED (status) ? WTERMSIG (status) : 0;
    run.out = outFile.loadFileAsString();
    run.err = errFile.loadFileAsString();
    outFile.deleteFile();
    errFile.deleteFile();
    return run;
}

// The streams go to files outside cwd, so they never count as something the tool left behind.
// Named by process and call, so test programs running side by side never share them.
inline std::pair<juce::File, juce::File> streamFiles()
{
    static std::atomic<int> calls { 0 };
    const auto stem = "kelvane-tool-" + juce::String (::getpid()) + "-" + juce::String (++calls);
    const auto base = juce::File::getSpecialLocation (juce::File::tempDirectory);
    return { base.getChildFile (stem + "-out.txt"), base.getChildFile (stem + "-err.txt") };
}

// As finish, but a run still going after timeoutMs is killed, so a tool that waits forever fails
// its test instead of hanging the suite; Run::signal is then SIGKILL.
inline Run finishWithin (pid_t pid, const juce::File& outFile, const juce::File& errFile, int timeoutMs)
{
    for (int waited = 0; waited < timeoutMs; waited += 10)
    {
        siginfo_t info {};
        if (::waitid (P_PID, (id_t) pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
            break;
        ::usleep (10000);
    }

    ::kill (pid, SIGKILL); // harmless when it has ended: it is not reaped until finish
    return finish (pid, outFile, errFile);
}

inline Run run (const char* tool, const juce::StringArray& args, const juce::File& cwd)
{
    const auto [out, err] = streamFiles();
    out.create();
    err.create();
    return finish (start (tool, args, cwd, out, err), out, err);
}

// True when the text is exactly one line.
inline bool isOneLine (const juce::String& text)
{
    return text.endsWithChar ('\n') && ! text.dropLastCharacters (1).containsChar ('\n') && text.length() > 1;
}

// A refusal: the exit code, and one line on stderr that says why.
inline void expectRefusal (const Run& run, int exitCode, const char* says)
{
    EXPECT_EQ (run.exitCode, exitCode) << says;
    EXPECT_TRUE (isOneLine (run.err) && run.err.contains (says)) << run.err;
}

inline juce::MemoryBlock contentsOf (const juce::File& f)
{
    juce::MemoryBlock data;
    f.loadFileAsData (data);
    return data;
}

// Everything under a folder, hidden files included, without following links.
inline juce::StringArray filesIn (const juce::File& folder)
{
    juce::Array<juce::File> found;
    folder.findChildFiles (found, juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no);
    juce::StringArray names;
    for (const auto& f : found)
        names.add (f.getRelativePathFrom (folder));
    names.sort (false);
    return names;
}
} // namespace tooltest
