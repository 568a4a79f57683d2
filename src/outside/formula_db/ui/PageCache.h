#pragma once

#include <QHash>
#include <QList>

#include <functional>

// Rows of a long list kept as a few pages fetched on demand, so that a grid over hundreds of
// thousands of rows only ever holds the pages it has shown recently.
template<typename Row>
class PageCache
{
public:
    static constexpr int PageSize = 128;
    static constexpr int MaxPages = 32;
    using Loader = std::function<QList<Row>(int offset, int limit)>;

    void setLoader(Loader loader) { m_loader = std::move(loader); clear(); }
    void clear() { m_pages.clear(); m_order.clear(); }

    // nullptr when the row lies beyond what the loader answers.
    const Row *row(int index)
    {
        if (index < 0 || !m_loader)
            return nullptr;
        const int page = index / PageSize;
        auto it = m_pages.find(page);
        if (it == m_pages.end()) {
            if (m_order.size() >= MaxPages)
                m_pages.remove(m_order.takeFirst());
            it = m_pages.insert(page, m_loader(page * PageSize, PageSize));
            m_order.append(page);
        }
        const int at = index % PageSize;
        return at < it->size() ? &it->at(at) : nullptr;
    }

private:
    Loader m_loader;
    QHash<int, QList<Row>> m_pages;
    QList<int> m_order;
};
