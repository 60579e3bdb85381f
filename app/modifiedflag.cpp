/*
 * Assigning the value already held stays silent; otherwise the listener runs after the new value
 * is stored.
 */
#include "app/modifiedflag.h"

#include <utility>

ModifiedFlag& ModifiedFlag::operator=(int16_t v) {
    if (v != value) {
        value = v;
        if (onChange) {
            onChange();
        }
    }
    return *this;
}

void ModifiedFlag::setListener(std::function<void()> listener) {
    onChange = std::move(listener);
}
