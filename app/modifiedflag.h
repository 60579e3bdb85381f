#pragma once
// The modified flag: 1 while the edited diagram has unsaved changes. Kept as a 16-bit value
// that reads and assigns like one, and tells one listener when its value changes, so that the
// window title can show an unsaved change without every edit knowing the window.

#include <cstdint>
#include <functional>

class ModifiedFlag {
public:
    ModifiedFlag& operator=(int16_t v);
    operator int16_t() const { return value; }

    // Called after every change of the value; an empty function removes the listener.
    void setListener(std::function<void()> listener);

private:
    int16_t value = 0;
    std::function<void()> onChange;
};
