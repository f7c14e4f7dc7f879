#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Unwrapping the state blob that hosts hand back. The framework's parser is lenient and
// recursive: it accepts cut-off text and nests as deep as the text does. Only a blob that is
// whole and well-formed reaches it here.
namespace kelvane::state
{
// A saved state nests two levels (PARAMS, then PARAM); anything far deeper is no state of ours
// and would only cost stack in the recursive parser.
constexpr int maxNestingDepth = 32;

// The XML inside a blob, or nothing when the blob is malformed: too short, wrong magic number,
// shorter than its own length field, not UTF-8, not well-formed XML (including a document cut
// off anywhere), nested deeper than maxNestingDepth, or carrying a document type declaration
// (whose entities the parser would expand).
std::unique_ptr<juce::XmlElement> parseStateBlob (const void* data, int sizeInBytes);

// Whether text is a plain decimal number (sign, digits, point, exponent; white space around)
// whose single-precision value is finite. Anything else must never reach a parameter.
bool isFiniteNumber (const juce::String& text);
} // namespace kelvane::state
