// The run time's far heap: zero-filled blocks the program asks for by size and may not get.
#pragma once

#include <cstddef>

void* dos_fcalloc(std::size_t count, std::size_t size); // null when no block can be had
void dos_ffree(void* block);
