/* Preloaded into the host processes the Ardour tests start. When the process dies of a fatal
 * signal, the file of every frame on the dying thread's stack goes to stderr, one line each,
 * before the signal takes its usual course. A test reads them to tell a crash in the plug-in
 * (a frame in one of its bundles) from one in the host's own code. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <execinfo.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

enum { maxFrames = 64 };
static const int fatalSignals[] = { SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL };

static void say (const char* text)
{
    ssize_t ignored = write (STDERR_FILENO, text, strlen (text));
    (void) ignored;
}

static void reportAndDie (int signal)
{
    void* frames[maxFrames];
    const int count = backtrace (frames, maxFrames);

    say ("kelvane-crash: fatal signal\n");
    for (int i = 0; i < count; ++i)
    {
        Dl_info where;
        if (dladdr (frames[i], &where) != 0 && where.dli_fname != NULL)
        {
            say ("kelvane-crash-frame: ");
            say (where.dli_fname);
            say (where.dli_sname != NULL ? " " : "");
            say (where.dli_sname != NULL ? where.dli_sname : "");
            say ("\n");
        }
    }

    /* The handler was reset on entry: raised again, the signal ends the process as it would have. */
    raise (signal);
}

__attribute__ ((constructor)) static void installCrashReport (void)
{
    /* The first backtrace loads the unwinder, which allocates: done now, not in the handler. */
    void* frame[1];
    backtrace (frame, 1);

    struct sigaction action;
    memset (&action, 0, sizeof action);
    action.sa_handler = reportAndDie;
    action.sa_flags = (int) SA_RESETHAND;
    sigemptyset (&action.sa_mask);
    for (size_t i = 0; i < sizeof fatalSignals / sizeof fatalSignals[0]; ++i)
        sigaction (fatalSignals[i], &action, NULL);
}
