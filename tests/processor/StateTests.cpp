// The state blob: its bytes, its round trip and every way a malformed blob is ignored.
#include <gtest/gtest.h>

#include "ProcessorFixture.h"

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
          shape (h.get ("shape")), enabled (h.get ("enabled")), autoGain (h.processor.dangerAutoGain.load())
    {
    }

    bool operator== (const Snapshot& o) const
    {
        return speed == o.speed && mode == o.mode && theme == o.theme && vent == o.vent && shape == o.shape
               && enabled == o.enabled && autoGain == o.autoGain;
    }

    float speed, mode, theme, vent, shape, enabled;
    bool autoGain;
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
    const auto blob = save (host.processor);
    const Snapshot saved (host);

    host.set ("speed", 5);
    host.set ("mode", 3);
    host.set ("theme", 0);
    host.set ("vent", 1.0f);
    host.set ("shape", 0.0f);
    host.set ("enabled", 1.0f);
    host.processor.dangerAutoGain = false;

    host.processor.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_TRUE (Snapshot (host) == saved);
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

TEST (State, MalformedBlobsChangeNothing)
{
    auto good = wrap (paramsXml ("dangerAutoGain=\"1\""));
    auto wrongMagic = good;
    static_cast<char*> (wrongMagic.getData())[0] = 0x57;
    auto zeroLength = good;
    for (int i = 4; i < 8; ++i)
        static_cast<char*> (zeroLength.getData())[i] = 0;

    const std::pair<const char*, juce::MemoryBlock> rows[] = {
        { "empty", juce::MemoryBlock() },
        { "eight bytes", juce::MemoryBlock (good.getData(), 8) },
        { "wrong magic", wrongMagic },
        { "zero length", zeroLength },
        { "not XML", wrap ("this is not xml at all <<<") },
        { "another root", wrap (paramsXml ("dangerAutoGain=\"1\"", "SETTINGS")) },
        { "random bytes", juce::MemoryBlock ("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b", 11) },
    };

    for (const auto& [name, blob] : rows)
    {
        HostedProcessor host;
        host.set ("speed", 7);
        host.set ("vent", 0.2f);
        const Snapshot before (host);
        host.processor.setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_TRUE (Snapshot (host) == before) << name;
    }
}

TEST (State, TruncatedLengthFieldReadsOnlyWhatIsThere)
{
    // A length field larger than the blob is limited to the bytes present; the XML then parses or not.
    auto blob = wrap (paramsXml ("dangerAutoGain=\"1\""));
    static_cast<unsigned char*> (blob.getData())[5] = 0x7f;
    HostedProcessor host;
    host.processor.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_EQ (host.get ("speed"), 42.0f);
}
