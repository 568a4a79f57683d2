#pragma once

#include <lcms2.h>

#include <QtGlobal>

#include <memory>

// A Little CMS CGATS handle that frees itself.
struct It8Closer {
    void operator()(void *handle) const { cmsIT8Free(handle); }
};
using It8Handle = std::unique_ptr<void, It8Closer>;

// Little CMS asserts on empty input (an abort, not an error): an empty text is no CGATS.
inline It8Handle loadIt8(const char *text, qsizetype size)
{
    if (size <= 0)
        return It8Handle();
    return It8Handle(cmsIT8LoadFromMem(nullptr, text, cmsUInt32Number(size)));
}
