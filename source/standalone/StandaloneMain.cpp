// The Standalone's entry point. It answers the two informational options every command is
// expected to answer (the manual page is generated from --help) without opening a window or
// touching the audio devices; any other command line starts JUCE's own standalone application
// exactly as JUCE's default entry point does.
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstring>
#include <iostream>

juce::JUCEApplicationBase* juce_CreateApplication();

namespace
{
constexpr auto usage =
    "Usage: kelvane [OPTION]\n"
    "Opens Kelvane, the high-frequency presence effect, in a window of its own that processes the\n"
    "audio input live. The window's Options button picks the audio and MIDI devices.\n"
    "\n"
    "  -h, --help     display this help and exit\n"
    "  -V, --version  output version information and exit\n"
    "\n"
    "The chosen devices and the effect's setting are kept in ~/.config/Kelvane.settings; window\n"
    "preferences and user presets in ~/.config/OstrelleKelvane/.\n";

bool isOption (const char* arg, const char* shortName, const char* longName)
{
    return std::strcmp (arg, shortName) == 0 || std::strcmp (arg, longName) == 0;
}
} // namespace

int main (int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i)
    {
        if (isOption (argv[i], "-h", "--help"))
            return std::cout << usage, 0;

        if (isOption (argv[i], "-V", "--version"))
            return std::cout << "kelvane " << JucePlugin_VersionString << std::endl, 0;
    }

    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
