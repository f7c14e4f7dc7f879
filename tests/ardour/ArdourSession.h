#pragma once

// Ardour's session files as the Ardour tests read and edit them, and where Ardour keeps a
// plug-in's setting in each format.
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cstring>
#include <functional>

namespace ardourtest
{
inline const juce::String sessionName = "kelvane";

inline juce::File sessionFile (const juce::File& session) { return session.getChildFile (sessionName + ".ardour"); }

inline std::unique_ptr<juce::XmlElement> readSession (const juce::File& session)
{
    return juce::XmlDocument::parse (sessionFile (session));
}

inline void writeSession (const juce::File& session, const juce::XmlElement& xml)
{
    juce::XmlElement::TextFormat format;
    format.lineWrapLength = 1 << 30; // long base-64 lines stay whole
    xml.writeTo (sessionFile (session), format);
}

inline juce::XmlElement* kelvaneProcessor (juce::XmlElement& session, const juce::String& type)
{
    std::function<juce::XmlElement* (juce::XmlElement&)> find = [&] (juce::XmlElement& e) -> juce::XmlElement* {
        if (e.hasTagName ("Processor") && e.getStringAttribute ("type") == type && e.getStringAttribute ("name") == "Kelvane")
            return &e;
        for (auto* child : e.getChildIterator())
            if (auto* found = find (*child))
                return found;
        return nullptr;
    };
    return find (session);
}

// The plug-in's own state as JUCE writes it: the XML of the parameters behind a magic number.
inline std::unique_ptr<juce::XmlElement> stateXml (const juce::MemoryBlock& blob)
{
    return juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
}

// Ardour keeps a VST3 plug-in's state as a VST3 preset stream in base 64: a header with the
// plug-in's class and where the chunk list starts, the component's state, then the list.
struct Vst3Chunk
{
    static constexpr int headerSize = 48, classIdOffset = 8, classIdSize = 32;

    static juce::MemoryBlock build (const juce::MemoryBlock& classId, const juce::MemoryBlock& state)
    {
        juce::MemoryOutputStream out;
        out.write ("VST3", 4);
        out.writeInt (1);
        out.write (classId.getData(), classId.getSize());
        out.writeInt64 ((juce::int64) (headerSize + state.getSize()));
        out.write (state.getData(), state.getSize());
        out.write ("List", 4);
        out.writeInt (1);
        out.write ("Comp", 4);
        out.writeInt64 (headerSize);
        out.writeInt64 ((juce::int64) state.getSize());
        return out.getMemoryBlock();
    }

    // The component's state inside a stream, empty when the stream is not one.
    static juce::MemoryBlock componentState (const juce::MemoryBlock& chunk)
    {
        if (chunk.getSize() < headerSize || std::memcmp (chunk.getData(), "VST3", 4) != 0)
            return {};
        juce::MemoryInputStream in (chunk, false);
        in.setPosition (headerSize - 8);
        const auto listAt = in.readInt64();
        if (listAt < headerSize || ! in.setPosition (listAt + 4)) // past "List"
            return {};
        for (auto count = in.readInt(); count > 0 && ! in.isExhausted(); --count)
        {
            char id[4] = {};
            in.read (id, 4);
            const auto offset = in.readInt64(), size = in.readInt64();
            if (std::memcmp (id, "Comp", 4) == 0 && offset >= 0 && size >= 0 && offset + size <= (juce::int64) chunk.getSize())
                return { static_cast<const char*> (chunk.getData()) + offset, (size_t) size };
        }
        return {};
    }
};

// One plug-in format as Ardour hosts it.
struct Format
{
    juce::String name, plugin;

    bool isVst3() const { return name == "VST3"; }
    juce::String processorType() const { return name.toLowerCase(); }

    // Puts `blob` in as the plug-in's own state and removes every other copy of the setting the
    // session keeps, so only the plug-in's own state can restore it.
    ::testing::AssertionResult installOwnState (const juce::File& session, const juce::MemoryBlock& blob) const
    {
        auto xml = readSession (session);
        auto* processor = xml != nullptr ? kelvaneProcessor (*xml, processorType()) : nullptr;
        if (processor == nullptr)
            return ::testing::AssertionFailure() << "no " << name << " Kelvane in " << sessionFile (session).getFullPathName();

        if (isVst3())
        {
            auto* vst3 = processor->getChildByName ("vst3");
            auto* chunk = vst3 != nullptr ? vst3->getChildByName ("chunk") : nullptr;
            if (chunk == nullptr)
                return ::testing::AssertionFailure() << "no VST3 state chunk";
            juce::MemoryOutputStream old;
            juce::Base64::convertFromBase64 (old, chunk->getAllSubText().trim());
            const juce::MemoryBlock classId (static_cast<const char*> (old.getData()) + Vst3Chunk::classIdOffset,
                                             Vst3Chunk::classIdSize);
            const auto stream = Vst3Chunk::build (classId, blob);
            chunk->deleteAllTextElements();
            chunk->addTextElement (juce::Base64::toBase64 (stream.getData(), stream.getSize()));
            stripHostCopies (*processor);
        }
        else
        {
            const auto stateTtl = lv2StateFile (session, *processor);
            if (! stateTtl.existsAsFile())
                return ::testing::AssertionFailure() << "no LV2 state file " << stateTtl.getFullPathName();
            const auto text = stateTtl.loadFileAsString();
            const auto key = "<" KELVANE_LV2_URI ":StateString> \"";
            if (! text.contains (key))
                return ::testing::AssertionFailure() << "no state string in " << text;
            const auto before = text.upToFirstOccurrenceOf (key, true, false);
            const auto after = text.fromFirstOccurrenceOf (key, false, false).fromFirstOccurrenceOf ("\"", true, false);
            stateTtl.replaceWithText (before + blob.toBase64Encoding() + after);
        }

        writeSession (session, *xml);
        return ::testing::AssertionSuccess();
    }

    // The plug-in's own state as the session holds it.
    juce::MemoryBlock ownState (const juce::File& session) const
    {
        auto xml = readSession (session);
        auto* processor = xml != nullptr ? kelvaneProcessor (*xml, processorType()) : nullptr;
        if (processor == nullptr)
            return {};

        if (isVst3())
        {
            auto* vst3 = processor->getChildByName ("vst3");
            auto* chunk = vst3 != nullptr ? vst3->getChildByName ("chunk") : nullptr;
            if (chunk == nullptr)
                return {};
            juce::MemoryOutputStream decoded;
            juce::Base64::convertFromBase64 (decoded, chunk->getAllSubText().trim());
            return Vst3Chunk::componentState (decoded.getMemoryBlock());
        }

        const auto text = lv2StateFile (session, *processor).loadFileAsString();
        juce::MemoryBlock blob;
        blob.fromBase64Encoding (text.fromFirstOccurrenceOf ("<" KELVANE_LV2_URI ":StateString> \"", false, false)
                                     .upToFirstOccurrenceOf ("\"", false, false));
        return blob;
    }

    // Ardour also keeps a VST3 plug-in's parameters as port values and as controllables; an LV2
    // plug-in's parameters (patch properties) live only in its own state.
    ::testing::AssertionResult stripHostCopies (const juce::File& session) const
    {
        auto xml = readSession (session);
        auto* processor = xml != nullptr ? kelvaneProcessor (*xml, processorType()) : nullptr;
        if (processor == nullptr)
            return ::testing::AssertionFailure() << "no " << name << " Kelvane in the session";
        stripHostCopies (*processor);
        writeSession (session, *xml);
        return ::testing::AssertionSuccess();
    }

    // The automation lane the session keeps for Fan Speed, null when there is none.
    juce::XmlElement* fanSpeedLane (juce::XmlElement& session) const
    {
        auto* processor = kelvaneProcessor (session, processorType());
        auto* automation = processor != nullptr ? processor->getChildByName ("Automation") : nullptr;
        if (automation == nullptr)
            return nullptr;
        const auto id = isVst3() ? juce::String ("parameter-0") : "property-" KELVANE_LV2_URI ":speed";
        for (auto* lane : automation->getChildWithTagNameIterator ("AutomationList"))
            if (lane->getStringAttribute ("automation-id") == id)
                return lane;
        return nullptr;
    }

private:
    void stripHostCopies (juce::XmlElement& processor) const
    {
        if (! isVst3())
            return;
        if (auto* vst3 = processor.getChildByName ("vst3"))
            vst3->deleteAllChildElementsWithTagName ("Port");
        for (auto* c = processor.getFirstChildElement(); c != nullptr;)
        {
            auto* next = c->getNextElement();
            if (c->hasTagName ("Controllable") && c->hasAttribute ("parameter"))
                processor.removeChildElement (c, true);
            c = next;
        }
    }

    static juce::File lv2StateFile (const juce::File& session, const juce::XmlElement& processor)
    {
        const auto* lv2 = processor.getChildByName ("lv2");
        const auto dir = lv2 != nullptr ? lv2->getStringAttribute ("state-dir") : juce::String();
        return session.getChildFile ("plugins").getChildFile (processor.getStringAttribute ("id")).getChildFile (dir).getChildFile ("state.ttl");
    }
};

inline void PrintTo (const Format& format, std::ostream* out) { *out << format.name; }

inline const Format vst3Format { "VST3", "Kelvane" };
inline const Format lv2Format { "LV2", KELVANE_LV2_URI };
} // namespace ardourtest
