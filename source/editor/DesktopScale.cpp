/*
 * Works out the desktop's whole-number scale and asks the X server directly about a window's size.
 * The environment is tried first; only when it gives nothing usable is a short-lived connection
 * opened, the settings property copied out and its bytes walked entry by entry. Both sources end
 * in the same range check, so the scale is from 1 to 8. NativeWindow stands apart from that path:
 * it keeps its own connection for as long as it lives, and does nothing when none could be opened.
 */
#include "editor/DesktopScale.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace kelvane::desktop
{
namespace
{
constexpr int largestScale = 8; // beyond any screen; a larger number is a damaged setting
constexpr std::string_view scalingFactorName = "Gdk/WindowScalingFactor";

// Reads the fields of an _XSETTINGS_SETTINGS property in the byte order its first byte names,
// never past its end.
class SettingsReader
{
public:
    // The bytes are only viewed, so the caller's buffer must outlive the reader and any text it
    // returns.
    explicit SettingsReader (std::string_view b) : bytes (b), bigEndian (! b.empty() && b[0] == 1) {}

    bool skip (size_t count)
    {
        // The position never passes the size, so this subtraction cannot wrap, whereas adding a
        // huge count from the data to the position might.
        if (count > bytes.size() - at)
            return false;
        at += count;
        return true;
    }

    std::optional<std::uint32_t> number (size_t width)
    {
        if (width > bytes.size() - at)
            return {};
        std::uint32_t value = 0;
        for (size_t i = 0; i < width; ++i)
        {
            // Takes the most significant byte first: 00 00 00 02 is read forwards when big-endian,
            // 02 00 00 00 backwards otherwise, and both give 2.
            const auto byte = (std::uint32_t) (unsigned char) bytes[at + (bigEndian ? i : width - 1 - i)];
            value = (value << 8) | byte;
        }
        at += width;
        return value;
    }

    std::optional<std::string_view> text (size_t length)
    {
        if (length > bytes.size() - at)
            return {};
        const auto t = bytes.substr (at, length);
        at += length;
        return t;
    }

private:
    std::string_view bytes;
    size_t at = 0;
    bool bigEndian;
};

size_t paddedTo4 (size_t n) { return (n + 3) & ~(size_t) 3; }

std::optional<int> usableScale (long value)
{
    if (value < 1 || value > largestScale)
        return {};
    return (int) value;
}

std::optional<std::string> xSettingsProperty (Display* display)
{
    // The settings selection is per screen: screen 0 uses _XSETTINGS_S0, and the window owning it
    // carries the property.
    const auto selection = "_XSETTINGS_S" + std::to_string (DefaultScreen (display));
    const auto owner = XGetSelectionOwner (display, XInternAtom (display, selection.c_str(), False));
    if (owner == None)
        return {};

    Atom type = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    const auto settingsAtom = XInternAtom (display, "_XSETTINGS_SETTINGS", False);
    // The length counts 32-bit units, so at most 256 KiB is read.
    if (XGetWindowProperty (display, owner, settingsAtom, 0, 1 << 16, False, settingsAtom, &type, &format, &items,
                            &remaining, &data) != Success || data == nullptr)
        return {};

    std::optional<std::string> property;
    // Xlib allocated the data, so it is copied before being freed; the explicit length keeps zero
    // bytes inside it.
    if (format == 8)
        property.emplace (reinterpret_cast<const char*> (data), items);
    XFree (data);
    return property;
}
} // namespace

std::optional<int> scaleFromEnvironmentValue (const char* value)
{
    if (value == nullptr || *value == '\0')
        return {};
    char* end = nullptr;
    const auto number = std::strtol (value, &end, 10);
    // Trailing characters refuse the whole value, so 1.5 gives nothing instead of 1. A number too
    // big for a long comes back as the limit and fails the range check.
    if (*end != '\0')
        return {};
    return usableScale (number);
}

std::optional<int> scaleFromXSettings (std::string_view property)
{
    enum : std::uint32_t { integerSetting = 0, stringSetting = 1, colourSetting = 2 };
    SettingsReader read (property);

    const auto header = read.skip (4) ? read.number (4) : std::nullopt; // byte order + 3 unused, serial
    const auto count = header ? read.number (4) : std::nullopt;
    if (! count)
        return {};

    // The count comes from the data and may be far too large; the first read that runs short ends
    // the walk.
    for (std::uint32_t i = 0; i < *count; ++i)
    {
        const auto type = read.number (1);
        const auto nameLength = type && read.skip (1) ? read.number (2) : std::nullopt;
        const auto name = nameLength ? read.text (*nameLength) : std::nullopt;
        // Names are padded to 4 bytes: the 23 characters of Gdk/WindowScalingFactor leave 1 byte
        // to skip, or every later field would be misread.
        if (! name || ! read.skip (paddedTo4 (*nameLength) - *nameLength) || ! read.skip (4)) // last change serial
            return {};

        if (*type == integerSetting)
        {
            const auto value = read.number (4);
            if (! value)
                return {};
            // The first integer entry with this name decides, even when its value is out of range.
            if (*name == scalingFactorName)
                return usableScale ((long) (std::int32_t) *value);
        }
        else if (*type == stringSetting)
        {
            const auto length = read.number (4);
            if (! length || ! read.skip (paddedTo4 (*length)))
                return {};
        }
        else if (*type != colourSetting || ! read.skip (8))
        {
            return {};
        }
    }

    return {};
}

float userScale()
{
    if (const auto fromEnvironment = scaleFromEnvironmentValue (std::getenv ("GDK_SCALE")))
        return (float) *fromEnvironment;

    if (auto* display = XOpenDisplay (nullptr))
    {
        // The property is a copy, so the connection can close before it is parsed.
        const auto property = xSettingsProperty (display);
        XCloseDisplay (display);
        if (property)
            if (const auto fromSettings = scaleFromXSettings (*property))
                return (float) *fromSettings;
    }

    return 1.0f;
}

struct NativeWindow::Connection
{
    Display* display = XOpenDisplay (nullptr);
    ~Connection()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }
};

NativeWindow::NativeWindow (void* w) : connection (std::make_unique<Connection>()), window ((unsigned long) w) {}

// Defaulted here because unique_ptr needs the complete Connection to delete it.
NativeWindow::~NativeWindow() = default;

std::optional<juce::Rectangle<int>> NativeWindow::hostArea() const
{
    auto* display = connection->display;
    if (display == nullptr || window == 0)
        return {};

    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int childCount = 0;
    if (XQueryTree (display, window, &root, &parent, &children, &childCount) == 0)
        return {};
    if (children != nullptr)
        XFree (children);

    XWindowAttributes attributes {};
    // A parent that is the root window means no host window holds this one.
    if (parent == 0 || parent == root || XGetWindowAttributes (display, parent, &attributes) == 0)
        return {};
    return juce::Rectangle<int> (attributes.x, attributes.y, attributes.width, attributes.height);
}

void NativeWindow::resize (int width, int height) const
{
    if (connection->display == nullptr || window == 0)
        return;
    XResizeWindow (connection->display, window, (unsigned) width, (unsigned) height);
    // Xlib buffers requests; without the flush the resize could wait unsent.
    XFlush (connection->display);
}
} // namespace kelvane::desktop
