#pragma once
// Which distinct items an item table lists; the values are the table kinds of the resources.

#include <cstdint>

enum class ItemKind : int16_t { InputMessages = 0, OutputMessages = 1, Actions = 2 };
