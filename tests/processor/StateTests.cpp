// The state blob: its bytes, its round trip and every way a malformed blob is ignored.
#include <gtest/gtest.h>

#include "ProcessorFixture.h"
#include "processor/StateBlob.h"

namespace
{
juce::MemoryBlock save (Kelvane2AudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// Wraps XML text exactly as the framework does.
juce::MemoryBlock wrap (const juce::String& xml)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) xml.getNumBytesAsUTF8() + 1);
    out << xml;
    out.writeByte (0);
    return out.getMemoryBlock();
}

juce::String paramsXml (const juce::String& rootAttributes, const juce::String& root = "PARAMS")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><" + root + " " + rootAttributes
           + "><PARAM id=\"speed\" value=\"42\"/><PARAM id=\"mode\" value=\"2\"/><PARAM id=\"theme\" value=\"1\"/>"
             "<PARAM id=\"vent\" value=\"0.5\"/><PARAM id=\"shape\" value=\"0.25\"/><PARAM id=\"enabled\" value=\"0\"/></"
           + root + ">";
}

struct Snapshot
{
    explicit Snapshot (HostedProcessor& h)
        : speed (h.get ("speed")), mode (h.get ("mode")), theme (h.get ("theme")), vent (h.get ("vent")),
          shape (h.get ("shape")), enabled (h.get ("enabled")), autoGain (h.processor.dangerAutoGain.load()),
          highQuality (h.processor.highQuality.load())
    {
    }

    bool operator== (const Snapshot& o) const
    {
        return speed == o.speed && mode == o.mode && theme == o.theme && vent == o.vent && shape == o.shape
               && enabled == o.enabled && autoGain == o.autoGain && highQuality == o.highQuality;
    }

    float speed, mode, theme, vent, shape, enabled;
    bool autoGain, highQuality;
};
} // namespace

TEST (State, DefaultBlobLayoutByteByByte)
{
    Kelvane2AudioProcessor processor;
    const auto blob = save (processor);
    const auto* bytes = static_cast<const juce::uint8*> (blob.getData());
    const auto size = blob.getSize();

    ASSERT_GT (size, 9u);
    EXPECT_EQ (bytes[0], 0x56);
    EXPECT_EQ (bytes[1], 0x43);
    EXPECT_EQ (bytes[2], 0x32);
    EXPECT_EQ (bytes[3], 0x21);
    const auto length = (juce::uint32) bytes[4] | ((juce::uint32) bytes[5] << 8) | ((juce::uint32) bytes[6] << 16)
                        | ((juce::uint32) bytes[7] << 24);
    EXPECT_EQ (length, size - 9);
    EXPECT_EQ (bytes[size - 1], 0);

    const juce::String text = juce::String::fromUTF8 ((const char*) bytes + 8, (int) length);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_FALSE (text.containsChar ('\n'));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMS");
    EXPECT_EQ (xml->getStringAttribute ("dangerAutoGain"), "0");
    EXPECT_EQ (xml->getStringAttribute ("highQuality"), "0");

    const std::pair<const char*, double> defaults[] = { { "speed", 0 }, { "mode", 0 }, { "theme", 0 },
                                                        { "vent", 1 },  { "shape", 0 }, { "enabled", 1 } };
    for (const auto& [id, value] : defaults)
    {
        auto* param = xml->getChildByAttribute ("id", id);
        ASSERT_NE (param, nullptr) << id;
        EXPECT_EQ (param->getTagName(), "PARAM");
        EXPECT_DOUBLE_EQ (param->getDoubleAttribute ("value"), value) << id;
    }
}

TEST (State, RoundTripRestoresEveryParameterAndTheSwitch)
{
    HostedProcessor host;
    host.set ("speed", 133);
    host.set ("mode", 2);
    host.set ("theme", 2);
    host.set ("vent", 0.37f);
    host.set ("shape", 0.81f);
    host.set ("enabled", 0.0f);
    host.processor.dangerAutoGain = true;
    host.processor.setHighQuality (true);
    const auto blob = save (host.processor);
    const Snapshot saved (host);

    host.set ("speed", 5);
    host.set ("mode", 3);
    host.set ("theme", 0);
    host.set ("vent", 1.0f);
    host.set ("shape", 0.0f);
    host.set ("enabled", 1.0f);
    host.processor.dangerAutoGain = false;
    host.processor.setHighQuality (false);

    host.processor.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_TRUE (Snapshot (host) == saved);
    EXPECT_EQ (host.processor.getLatencySamples(), host.processor.dsp.getHighQualityLatency());
    EXPECT_EQ (host.get ("speed"), 133.0f);
    EXPECT_FLOAT_EQ (host.get ("vent"), 0.37f);

    // The blob always reflects the switch, whatever attribute the live tree carries since.
    host.processor.dangerAutoGain = false;
    const auto again = save (host.processor);
    EXPECT_TRUE (juce::String::fromUTF8 ((const char*) again.getData() + 8, (int) again.getSize() - 9)
                     .contains ("dangerAutoGain=\"0\""));
}

TEST (State, TextFormsOfTheAutoGainSwitch)
{
    struct Row { const char* attributes; bool on; };
    const Row rows[] = { { "dangerAutoGain=\"TRUE\"", true }, { "dangerAutoGain=\" yes \"", true },
                         { "dangerAutoGain=\"2\"", true },    { "dangerAutoGain=\"1\"", true },
                         { "dangerAutoGain=\"false\"", false }, { "dangerAutoGain=\"no\"", false },
                         { "dangerAutoGain=\"0\"", false },   { "dangerAutoGain=\"\"", false },
                         { "", false } };

    for (const auto& row : rows)
    {
        HostedProcessor host;
        host.processor.dangerAutoGain = ! row.on;
        const auto blob = wrap (paramsXml (row.attributes));
        host.processor.setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_EQ (host.processor.dangerAutoGain.load(), row.on) << "'" << row.attributes << "'";
        EXPECT_EQ (host.get ("speed"), 42.0f) << "parameters restore too";
    }
}

// A state saved before high quality existed has no attribute for it and loads as it always
// sounded; the switch brings its latency with it, as the host must hear of it.
TEST (State, HighQualityLoadsWithItsLatencyAndIsOffWhenMissing)
{
    struct Row { const char* attributes; bool on; };
    const Row rows[] = { { "dangerAutoGain=\"1\"", false }, { "highQuality=\"1\"", true },
                         { "highQuality=\"0\"", false },    { "highQuality=\" yes \"", true } };

    for (const auto& row : rows)
    {
        HostedProcessor host;
        host.processor.setHighQuality (! row.on);
        const auto blob = wrap (paramsXml (row.attributes));
        host.processor.setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_EQ (host.processor.highQuality.load(), row.on) << row.attributes;
        EXPECT_EQ (host.processor.getLatencySamples(), row.on ? host.processor.dsp.getHighQualityLatency() : 0)
            << row.attributes;
        EXPECT_EQ (host.get ("speed"), 42.0f) << "parameters restore too";
    }
}

namespace
{
using BlobRow = std::pair<std::string, juce::MemoryBlock>;

// The frame around the text: too short, the wrong magic number or a length field that lies.
std::vector<BlobRow> badFrames()
{
    const auto good = wrap (paramsXml ("dangerAutoGain=\"1\""));
    auto wrongMagic = good;
    static_cast<char*> (wrongMagic.getData())[0] = 0x57;
    auto zeroLength = good;
    for (int i = 4; i < 8; ++i)
        static_cast<char*> (zeroLength.getData())[i] = 0;
    // The whole text is there, but the length field promises more: the blob was cut somewhere.
    auto longerThanItself = good;
    static_cast<unsigned char*> (longerThanItself.getData())[5] = 0x7f;

    return { { "empty", juce::MemoryBlock() },
             { "eight bytes", juce::MemoryBlock (good.getData(), 8) },
             { "wrong magic", wrongMagic },
             { "zero length", zeroLength },
             { "shorter than its length field", longerThanItself },
             { "random bytes", juce::MemoryBlock ("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b", 11) } };
}

// Text that is not a whole, well-formed document of ours.
std::vector<BlobRow> badDocuments()
{
    const juce::String head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    const juce::String body = "<PARAM id=\"speed\" value=\"42\"/>";
    std::vector<BlobRow> rows {
        { "not XML", wrap ("this is not xml at all <<<") },
        { "another root", wrap (paramsXml ("dangerAutoGain=\"1\"", "SETTINGS")) },
        { "root start tag cut", wrap (head + "<PARAMS dangerAutoGain=\"1\"") },
        { "attribute without a value", wrap (head + "<PARAMS dangerAutoGain=>" + body + "</PARAMS>") },
        { "child attribute without quotes", wrap (head + "<PARAMS><PARAM id=\"speed\" value=42/></PARAMS>") },
        { "child attribute without a value", wrap (head + "<PARAMS><PARAM id=\"speed\" value=/></PARAMS>") },
        { "unclosed root", wrap (head + "<PARAMS>" + body) },
        { "mismatched close", wrap (head + "<PARAMS>" + body + "</PARAM>") },
        { "something after the root", wrap (head + "<PARAMS>" + body + "</PARAMS><PARAMS>") },
        { "text inside", wrap (head + "<PARAMS>" + body + "speed 99</PARAMS>") },
        { "repeated attribute", wrap (head + "<PARAMS><PARAM id=\"speed\" value=\"42\" value=\"nan\"/></PARAMS>") },
        { "unknown entity", wrap (head + "<PARAMS><PARAM id=\"speed\" value=\"&x;\"/></PARAMS>") },
        { "zero character", wrap (head + "<PARAMS><PARAM id=\"speed\" value=\"&#0;42\"/></PARAMS>") },
        { "document type", wrap (head + "<!DOCTYPE PARAMS [<!ENTITY a \"&a;\">]><PARAMS>" + body + "</PARAMS>") },
        { "unterminated comment", wrap (head + "<PARAMS>" + body + "</PARAMS><!-- ") },
    };

    // Bytes that are not UTF-8, and a zero byte inside the text.
    for (const char damage : { '\xff', '\xc3', '\0' })
    {
        auto blob = wrap (paramsXml ("dangerAutoGain=\"1\""));
        static_cast<char*> (blob.getData())[60] = damage;
        rows.push_back ({ "byte " + std::to_string ((int) (unsigned char) damage) + " inside the text", blob });
    }

    return rows;
}

// A value that is not a finite decimal number, or a parameter named twice.
std::vector<BlobRow> badValues()
{
    const std::pair<const char*, juce::String> children[] = {
        { "nan", "<PARAM id=\"vent\" value=\"nan\"/>" },
        { "NaN", "<PARAM id=\"enabled\" value=\"NaN\"/>" },
        { "inf", "<PARAM id=\"speed\" value=\"inf\"/>" },
        { "-inf", "<PARAM id=\"shape\" value=\"-inf\"/>" },
        { "beyond single precision", "<PARAM id=\"speed\" value=\"1e39\"/>" },
        { "exponent longer than the reader's int", "<PARAM id=\"shape\" value=\"0.199e99988079071\"/>" },
        { "letters", "<PARAM id=\"enabled\" value=\"abc\"/>" },
        { "number then letters", "<PARAM id=\"speed\" value=\"12abc\"/>" },
        { "empty", "<PARAM id=\"vent\" value=\"\"/>" },
        { "hexadecimal", "<PARAM id=\"speed\" value=\"0x10\"/>" },
        { "decimal comma", "<PARAM id=\"vent\" value=\"0,5\"/>" },
        { "binary", "<PARAM id=\"vent\" base64:value=\"" + juce::MemoryBlock ("0.5", 3).toBase64Encoding() + "\"/>" },
        { "any element naming a parameter", "<OTHER id=\"vent\" value=\"nan\"/>" },
        { "duplicate id", "<PARAM id=\"speed\" value=\"42\"/><PARAM id=\"speed\" value=\"43\"/>" },
        { "duplicate id, same value", "<PARAM id=\"mode\" value=\"2\"/>" },
    };

    std::vector<BlobRow> rows;
    for (const auto& [name, xml] : children)
        rows.push_back ({ name, wrap ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><PARAMS dangerAutoGain=\"1\">"
                                      "<PARAM id=\"mode\" value=\"2\"/>" + xml + "</PARAMS>") });
    return rows;
}

// Loads the blob into a processor whose settings differ from every blob's; true when nothing moved.
bool changesNothing (const juce::MemoryBlock& blob)
{
    HostedProcessor host;
    host.set ("speed", 7);
    host.set ("vent", 0.2f);
    const Snapshot before (host);
    host.processor.setStateInformation (blob.getData(), (int) blob.getSize());
    return Snapshot (host) == before;
}
} // namespace

// A malformed blob is ignored as a whole: no parameter moves, the switch stays.
TEST (State, MalformedBlobsChangeNothing)
{
    for (const auto& rows : { badFrames(), badDocuments(), badValues() })
        for (const auto& [name, blob] : rows)
            EXPECT_TRUE (changesNothing (blob)) << name;
}

// Every cut of a real blob, with its length field as it was or corrected to the cut: none is
// read as the shorter document it holds (a start tag cut short used to read as an empty root).
TEST (State, EveryTruncationChangesNothing)
{
    HostedProcessor source;
    source.set ("speed", 133);
    source.set ("mode", 2);
    source.set ("vent", 0.37f);
    source.processor.dangerAutoGain = true;
    const auto blob = save (source.processor);

    HostedProcessor host;
    host.set ("speed", 7);
    host.set ("enabled", 0.0f);
    const Snapshot before (host);

    for (size_t cut = 0; cut + 1 < blob.getSize(); ++cut)
    {
        juce::MemoryBlock asCut (blob.getData(), cut);
        host.processor.setStateInformation (asCut.getData(), (int) asCut.getSize());
        ASSERT_TRUE (Snapshot (host) == before) << "cut at " << cut << ", length field kept";

        if (cut > 8)
        {
            juce::MemoryOutputStream relabelled;
            relabelled.writeInt (0x21324356);
            relabelled.writeInt ((int) cut - 8);
            relabelled.write (static_cast<const char*> (blob.getData()) + 8, cut - 8);
            const auto fixed = relabelled.getMemoryBlock();
            host.processor.setStateInformation (fixed.getData(), (int) fixed.getSize());
            ASSERT_TRUE (Snapshot (host) == before) << "cut at " << cut << ", length field corrected";
        }
    }

    // Without the closing zero byte the blob is still whole.
    host.processor.setStateInformation (blob.getData(), (int) blob.getSize() - 1);
    EXPECT_EQ (host.get ("speed"), 133.0f);
}

TEST (State, WhatAWellFormedDocumentMayHold)
{
    // Comments, processing instructions, white space, references and unknown children parse as
    // the framework reads them.
    const auto xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- saved by hand -->\n<PARAMS dangerAutoGain='yes'>\n"
                     "  <PARAM id=\"speed\" value=\"&#52;2\"/>\n  <?note?>\n  <EXTRA id=\"unknown\" value=\"abc\"><INNER/></EXTRA>\n"
                     "  <PARAM id=\"mode\" value=\"1\"></PARAM>\n</PARAMS >\n";
    HostedProcessor host;
    const auto blob = wrap (xml);
    host.processor.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_EQ (host.get ("speed"), 42.0f);
    EXPECT_EQ (host.get ("mode"), 1.0f);
    EXPECT_TRUE (host.processor.dangerAutoGain.load());
}

TEST (State, NestingIsBoundedBeforeParsing)
{
    // A real state nests two levels; the bound leaves room for far more, and 200,000 levels
    // (which overflowed the stack inside the parser) are refused before any parsing.
    const auto nested = [] (int depth) {
        const auto open = juce::String::repeatedString ("<N>", depth - 1);
        const auto close = juce::String::repeatedString ("</N>", depth - 1);
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><PARAMS><PARAM id=\"speed\" value=\"42\"/>" + open + close
               + "</PARAMS>";
    };

    struct Row { int depth; bool accepted; };
    const Row rows[] = { { kelvane::state::maxNestingDepth, true },
                         { kelvane::state::maxNestingDepth + 1, false },
                         { 200000, false } };

    for (const auto& row : rows)
    {
        HostedProcessor host;
        host.set ("speed", 7);
        const auto blob = wrap (nested (row.depth));
        host.processor.setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_EQ (host.get ("speed"), row.accepted ? 42.0f : 7.0f) << row.depth << " levels";
    }
}

// Numbers out of range are numbers: the parameters clamp and snap them as they do any value.
TEST (State, NumbersAreClampedAndSnappedByTheParameters)
{
    struct Accepted { const char* id; const char* text; float expected; };
    const Accepted accepted[] = {
        { "speed", " 42 ", 42.0f },  { "speed", "+4.2e1", 42.0f }, { "speed", "41.6", 42.0f },
        { "speed", "-3", 0.0f },     { "speed", "1e30", 166.0f },  { "vent", ".456", 0.46f },
        { "vent", "7", 1.0f },       { "mode", "2.7", 3.0f },      { "shape", "1E-2", 0.01f },
        { "shape", "1e-0002", 0.01f }, { "speed", "0.0001e6", 100.0f },
    };

    for (const auto& row : accepted)
    {
        HostedProcessor host;
        const auto blob = wrap ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><PARAMS><PARAM id=\"" + juce::String (row.id)
                                + "\" value=\"" + row.text + "\"/></PARAMS>");
        host.processor.setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_FLOAT_EQ (host.get (row.id), row.expected) << row.id << " '" << row.text << "'";
    }
}

// A parameter handed a value that is not a number (by a host's automation, or by a preset file in
// an older version) is saved as its default, so the project opens again with every other setting.
TEST (State, ValuesThatAreNotNumbersAreNeverSaved)
{
    // The float parameters: whole-number parameters round whatever they are handed.
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    struct Row { const char* id; float handed; float saved; };
    const Row rows[] = { { "vent", nan, 1.0f }, { "shape", nan, 0.0f } };

    for (const auto& row : rows)
    {
        HostedProcessor host;
        host.set ("mode", 2.0f);
        host.processor.apvts.getParameter (row.id)->setValueNotifyingHost (row.handed);
        const auto blob = save (host.processor);

        const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
        ASSERT_NE (xml, nullptr);
        for (const auto* param : xml->getChildIterator())
            EXPECT_TRUE (kelvane::state::isFiniteNumber (param->getStringAttribute ("value")))
                << row.id << ": " << param->toString();

        HostedProcessor reopened;
        EXPECT_TRUE (reopened.processor.restoreState (blob.getData(), (int) blob.getSize())) << row.id;
        EXPECT_EQ (reopened.get (row.id), row.saved) << row.id;
        EXPECT_EQ (reopened.get ("mode"), 2.0f) << row.id << ": the other settings come back";
    }
}

// The fuzzers start from blobs the plug-in really writes. Each seed here is checked against what
// the plug-in saves today; KELVANE_REGENERATE_SEEDS=1 rewrites them after a deliberate change.
TEST (State, FuzzSeedsAreBlobsThePlugInWrites)
{
    struct Seed { const char* name; float speed, mode, theme, vent, shape, enabled; bool autoGain, highQuality; };
    const Seed seeds[] = {
        { "default", 0, 0, 0, 1.0f, 0.0f, 1, false, false },
        { "danger-auto-gain", 133, 2, 1, 0.37f, 0.81f, 1, true, false },
        { "spark-off", 60, 3, 2, 0.5f, 0.2f, 0, false, false },
        { "med-dry", 99, 1, 0, 0.0f, 1.0f, 1, false, false },
        { "high-quality", 120, 2, 0, 0.8f, 0.4f, 1, false, true },
    };

    const auto folder = juce::File (KELVANE_SOURCE_DIR).getChildFile ("tests/fuzz/corpus/state");
    const bool regenerate = juce::SystemStats::getEnvironmentVariable ("KELVANE_REGENERATE_SEEDS", {}) == "1";

    for (const auto& seed : seeds)
    {
        HostedProcessor host;
        host.set ("speed", seed.speed);
        host.set ("mode", seed.mode);
        host.set ("theme", seed.theme);
        host.set ("vent", seed.vent);
        host.set ("shape", seed.shape);
        host.set ("enabled", seed.enabled);
        host.processor.dangerAutoGain = seed.autoGain;
        host.processor.setHighQuality (seed.highQuality);
        const auto blob = save (host.processor);

        const auto file = folder.getChildFile (juce::String (seed.name) + ".blob");
        if (regenerate)
            file.replaceWithData (blob.getData(), blob.getSize());

        juce::MemoryBlock stored;
        ASSERT_TRUE (file.loadFileAsData (stored)) << file.getFullPathName();
        EXPECT_TRUE (stored == blob) << seed.name;

        // And each restores into a fresh processor.
        HostedProcessor other;
        other.processor.setStateInformation (stored.getData(), (int) stored.getSize());
        EXPECT_TRUE (Snapshot (other) == Snapshot (host)) << seed.name;
    }
}
