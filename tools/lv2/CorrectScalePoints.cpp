// Build step for the LV2 bundle: rewrites the scale points of the generated dsp.ttl so that each
// choice carries the value the plug-in reads. The generator writes them as normalised values
// (0, 0.333, 0.667, 1) on a parameter whose range is its plain one (0 to 3), so a host that
// offers "MED" would send 0.333, which the plug-in reads as LOW.
//
// It also drops the maintainer's mailbox that the generator writes empty ("foaf:mbox <>"): an
// empty address resolves to the description file itself, which hosts then show as the address.
//
// Usage: kelvane-lv2-scale-points BUNDLE/dsp.ttl   (rewrites the file in place; idempotent)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
bool readNumberAfter (const std::string& text, size_t from, size_t to, const std::string& key, double& value)
{
    const auto at = text.find (key, from);
    if (at == std::string::npos || at >= to)
        return false;

    const char* start = text.c_str() + at + key.size();
    char* end = nullptr;
    value = std::strtod (start, &end);
    return end != start && std::isfinite (value);
}

std::string formatValue (double value)
{
    char buffer[64];
    if (value == std::round (value) && std::abs (value) < 1.0e9)
        std::snprintf (buffer, sizeof (buffer), "%.0f", value);
    else
        std::snprintf (buffer, sizeof (buffer), "%.9g", value);
    return buffer;
}

int fail (const std::string& message)
{
    std::fprintf (stderr, "kelvane-lv2-scale-points: %s\n", message.c_str());
    return 1;
}

// The i-th of n evenly spread choices on a linear range, as the plug-in's choice and bool
// parameters map their indices.
double choiceValue (double minimum, double maximum, size_t index, size_t count)
{
    return minimum + (maximum - minimum) * (double) index / (double) (count - 1);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
        return fail ("usage: kelvane-lv2-scale-points DSP_TTL");

    const std::string path = argv[1];
    std::string text;
    {
        std::ifstream in (path, std::ios::binary);
        if (! in)
            return fail ("cannot read " + path);
        std::ostringstream buffer;
        buffer << in.rdbuf();
        text = buffer.str();
    }

    const std::string pointsKey = "lv2:scalePoint", valueKey = "rdf:value ";
    int corrected = 0;

    for (size_t points = text.find (pointsKey); points != std::string::npos; points = text.find (pointsKey, points + 1))
    {
        // The parameter's description runs from the blank line before its scale points to the
        // full stop that closes them.
        const auto blockStart = text.rfind ("\n\n", points);
        const auto blockEnd = text.find ("] .", points);
        if (blockStart == std::string::npos || blockEnd == std::string::npos)
            return fail ("unexpected layout around a scale point in " + path);

        double minimum = 0, maximum = 0;
        if (! readNumberAfter (text, blockStart, points, "lv2:minimum ", minimum)
            || ! readNumberAfter (text, blockStart, points, "lv2:maximum ", maximum))
            return fail ("a parameter with scale points has no range in " + path);

        size_t count = 0;
        for (auto at = text.find (valueKey, points); at < blockEnd; at = text.find (valueKey, at + 1))
            ++count;
        if (count < 2)
            return fail ("a parameter offers fewer than two scale points in " + path);

        size_t index = 0;
        for (auto at = text.find (valueKey, points); index < count; at = text.find (valueKey, at + 1), ++index)
        {
            const auto numberStart = at + valueKey.size();
            const auto numberEnd = text.find (' ', numberStart);
            const auto replacement = formatValue (choiceValue (minimum, maximum, index, count));
            text.replace (numberStart, numberEnd - numberStart, replacement);
        }
        ++corrected;
    }

    const std::string emptyMailbox = "\t\tfoaf:mbox <> ;\n";
    for (auto at = text.find (emptyMailbox); at != std::string::npos; at = text.find (emptyMailbox, at))
        text.erase (at, emptyMailbox.size());

    // Written beside and moved into place, so an interrupted build never leaves half a file.
    const auto temporary = path + ".tmp";
    {
        std::ofstream out (temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (! out.flush())
            return fail ("cannot write " + temporary);
    }
    if (std::rename (temporary.c_str(), path.c_str()) != 0)
        return fail ("cannot replace " + path);

    std::printf ("kelvane-lv2-scale-points: %d parameters with choices in %s\n", corrected, path.c_str());
    return 0;
}
