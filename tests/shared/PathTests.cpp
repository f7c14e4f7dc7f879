// Paths are resolved as the kernel resolves them, so a name that goes through a link and then up
// with ".." reaches the same file that the shell's own commands reach.
#include <gtest/gtest.h>

#include "shared/SmallFiles.h"

#include <unistd.h>

namespace
{
using kelvane::files::FinalLink;
using kelvane::files::resolvePath;

struct Tree
{
    // home/real/deep/  home/elsewhere/  home/link -> real/deep  home/up -> ../real (inside elsewhere)
    Tree()
    {
        root = juce::File::createTempFile ("paths");
        root.createDirectory();
        root.getChildFile ("real/deep").createDirectory();
        root.getChildFile ("elsewhere").createDirectory();
        root.getChildFile ("real/a.wav").replaceWithText ("beside the deep folder");
        root.getChildFile ("a.wav").replaceWithText ("at the top");
        link ("real/deep", "link");
        link ("../real", "elsewhere/up");
        link ("a.wav", "real/to-a");
        link ("loop", "loop");
    }
    ~Tree() { root.deleteRecursively(); }

    void link (const char* target, const char* name) const
    {
        EXPECT_EQ (::symlink (target, root.getChildFile (name).getFullPathName().toRawUTF8()), 0);
    }

    juce::String at (const char* relative) const { return root.getFullPathName() + "/" + relative; }

    juce::File root;
};
} // namespace

TEST (Paths, DotDotAfterALinkLeadsWhereTheKernelGoes)
{
    const Tree tree;
    const auto real = tree.root.getChildFile ("real");

    struct Row
    {
        const char* path;
        FinalLink finalLink;
        juce::File expected;
    } const rows[] = {
        { "link/../a.wav", FinalLink::keep, real.getChildFile ("a.wav") },
        { "link/./../a.wav", FinalLink::follow, real.getChildFile ("a.wav") },
        { "elsewhere/up/deep/../a.wav", FinalLink::keep, real.getChildFile ("a.wav") },
        { "elsewhere/up/to-a", FinalLink::follow, real.getChildFile ("a.wav") },
        { "elsewhere/up/to-a", FinalLink::keep, real.getChildFile ("to-a") },
        { "real/new-file.wav", FinalLink::follow, real.getChildFile ("new-file.wav") },
        { "a.wav", FinalLink::follow, tree.root.getChildFile ("a.wav") },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.path);
        const auto resolved = resolvePath (tree.at (row.path), row.finalLink);
        EXPECT_EQ (resolved.getFullPathName(), row.expected.getFullPathName());
    }

    // The link's own view: what the framework's text-only path would have missed.
    EXPECT_EQ (resolvePath (tree.at ("link/../a.wav"), FinalLink::follow).loadFileAsString(), "beside the deep folder");
}

TEST (Paths, RelativePathsStartFromTheCurrentFolder)
{
    const Tree tree;
    const auto previous = juce::File::getCurrentWorkingDirectory();
    ASSERT_TRUE (tree.root.getChildFile ("elsewhere").setAsCurrentWorkingDirectory());

    EXPECT_EQ (resolvePath ("up/deep/../a.wav", FinalLink::keep), tree.root.getChildFile ("real/a.wav"));
    EXPECT_EQ (resolvePath ("../a.wav", FinalLink::keep), tree.root.getChildFile ("a.wav"));
    previous.setAsCurrentWorkingDirectory();
}

TEST (Paths, ALoopGivesThePathAsWritten)
{
    const Tree tree;
    EXPECT_EQ (resolvePath (tree.at ("loop"), FinalLink::follow), tree.root.getChildFile ("loop"));
    EXPECT_EQ (resolvePath (tree.at ("loop/x"), FinalLink::keep), tree.root.getChildFile ("loop/x"));
    EXPECT_EQ (resolvePath ("", FinalLink::follow), juce::File());
}
