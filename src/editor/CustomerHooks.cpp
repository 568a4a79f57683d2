/*
 * Keeps one caption handler for the whole program and passes captions to it; until one is
 * installed, showCaption does nothing.
 */
#include "editor/CustomerHooks.h"

namespace {
std::function<void(const QString &)> &handler()
{
    static std::function<void(const QString &)> h;
    return h;
}
} // namespace

void CustomerHooks::setCaptionHandler(std::function<void(const QString &)> h)
{
    handler() = std::move(h);
}

void CustomerHooks::showCaption(const QString &caption)
{
    if (handler())
        handler()(caption);
}
