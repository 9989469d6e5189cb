// The far heap over the C heap, with the failure hook for tests.
#include "platform/crt/farheap.h"

#include <cstdlib>

#include "platform/base/failures.h"
#include "platform/base/failures_control.h"

void* dos_fcalloc(std::size_t count, std::size_t size) {
    if (kettrix::base::failures::TakeFarAllocationFailure()) {
        return nullptr;
    }
    return std::calloc(count, size);
}

void dos_ffree(void* block) {
    std::free(block);
}
