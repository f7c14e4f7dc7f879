// The build step that corrects the generated LV2 description, run on the generator's own layout.
#include "ToolRunner.h"

#include <gtest/gtest.h>

namespace
{
// The maintainer block and one choice parameter as the generator writes them.
const char* generated = "<https://kelvane.audio/plugins/kelvane>\n"
                        "\ta lv2:Plugin ;\n"
                        "\tdoap:maintainer [\n"
                        "\t\ta foaf:Person ;\n"
                        "\t\tfoaf:name \"Kelvane\" ;\n"
                        "\t\tfoaf:homepage <https://kelvane.audio> ;\n"
                        "\t\tfoaf:mbox <> ;\n"
                        "\t] ;\n"
                        "\n"
                        "plug:mode\n"
                        "\tlv2:minimum 0 ;\n"
                        "\tlv2:maximum 3 ;\n"
                        "\tlv2:scalePoint [ rdfs:label \"LOW\" ; rdf:value 0 ; ] , [ rdfs:label \"MED\" ; rdf:value 0.333 ; ] ,"
                        " [ rdfs:label \"HIGH\" ; rdf:value 0.667 ; ] , [ rdfs:label \"SPARK\" ; rdf:value 1 ; ] .\n";
} // namespace

// An empty mailbox resolves to the description file itself, which hosts then show as the
// maintainer's address: it goes, and nothing else of the maintainer changes.
TEST (Lv2Description, TheEmptyMailboxIsDropped)
{
    const auto folder = juce::File::createTempFile ("lv2-description");
    folder.createDirectory();
    const auto ttl = folder.getChildFile ("dsp.ttl");
    ttl.replaceWithText (generated, false, false, "\n");

    for (int pass = 0; pass < 2; ++pass) // the step runs after every link
    {
        const auto run = tooltest::run (KELVANE_LV2_CORRECTOR_PATH, { ttl.getFullPathName() }, folder);
        ASSERT_EQ (run.exitCode, 0) << run.err;
    }

    const auto text = ttl.loadFileAsString();
    EXPECT_FALSE (text.contains ("mbox")) << text;
    EXPECT_TRUE (text.contains ("\t\tfoaf:homepage <https://kelvane.audio> ;\n\t] ;\n")) << text;
    EXPECT_TRUE (text.contains ("rdfs:label \"MED\" ; rdf:value 1 ;")) << text;
    folder.deleteRecursively();
}
