#pragma once

#include <lcms2.h>

#include <memory>

// A Little CMS CGATS handle that frees itself.
struct It8Closer {
    void operator()(void *handle) const { cmsIT8Free(handle); }
};
using It8Handle = std::unique_ptr<void, It8Closer>;
