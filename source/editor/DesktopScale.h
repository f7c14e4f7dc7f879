#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <optional>
#include <string_view>

// What the desktop says about its scale, and the X window the window lives in. A plug-in's
// framework sees the desktop at 100 % in every host, so at 200 % a GTK host gives the window an
// area twice the size it asked for and nothing tells the window why.
namespace kelvane::desktop
{
// The scale the user chose for the desktop: GDK_SCALE when it is set (what GTK hosts obey), else
// the X settings' Gdk/WindowScalingFactor; 1 when neither says, or says something unusable.
float userScale();

// A GDK_SCALE value as GTK reads it: a whole number from 1; anything else gives nothing.
std::optional<int> scaleFromEnvironmentValue (const char* value);

// Gdk/WindowScalingFactor from the bytes of an _XSETTINGS_SETTINGS property; nothing when the
// bytes are damaged or the setting is absent.
std::optional<int> scaleFromXSettings (std::string_view property);

// One connection to the X server that shows a window: how big its host's area is, and a way to
// make the window itself bigger without asking the host, whose size request is in other units.
class NativeWindow
{
public:
    explicit NativeWindow (void* window);
    ~NativeWindow();

    // The size of the X window that holds this one, in screen pixels.
    std::optional<juce::Rectangle<int>> hostArea() const;
    void resize (int width, int height) const;

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
    unsigned long window = 0;
};
} // namespace kelvane::desktop
