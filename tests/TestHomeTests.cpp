// The test programs themselves: a run that cannot get a home of its own stops before any test
// can touch the user's preferences.
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

TEST (TestHome, RunStopsWhenNoTemporaryHomeCanBeMade)
{
    // A stand-in for the user's home, holding a preference that the editor tests would delete.
    const auto userHome = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("someone");
    const auto preference = userHome.getChildFile (".config/OstrelleKelvane/scale.txt");
    ASSERT_TRUE (preference.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (preference.replaceWithText ("1"));

    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    juce::ChildProcess run;
    ASSERT_TRUE (run.start (juce::StringArray { "env", "HOME=" + userHome.getFullPathName(),
                                                "TMPDIR=" + userHome.getChildFile ("no-such-folder").getFullPathName(),
                                                self, "--gtest_filter=EditorWindow.*:SettingsFiles.*" }));
    const auto output = run.readAllProcessOutput();
    ASSERT_TRUE (run.waitForProcessToFinish (120000));

    EXPECT_NE (run.getExitCode(), 0u);
    EXPECT_TRUE (output.contains ("cannot create a temporary home")) << output;
    EXPECT_FALSE (output.contains ("[ RUN")) << "no test ran: " << output;
    EXPECT_EQ (preference.loadFileAsString(), "1") << "the user's preference survives";
}
