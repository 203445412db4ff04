#include "search/RowTexts.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <sys/mman.h>

RowTexts::RowTexts(size_t blockBytes)
    : m_blockBytes(std::max<size_t>(blockBytes, 1))
{ }

RowTexts::RowTexts(RowTexts&&) noexcept = default;
RowTexts& RowTexts::operator=(RowTexts&&) noexcept = default;
RowTexts::~RowTexts() = default;

void RowTexts::Unmap::operator()(char* block) const
{
    munmap(block, bytes);
}

char* RowTexts::append(const char* bytes, size_t size)
{
    const size_t needed = size + 1;
    if (m_blocks.empty() || m_blocks.back().used + needed > m_blocks.back().data.get_deleter().bytes) {
        const size_t capacity = std::max(m_blockBytes, needed);
        void* mapped = mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        // Only advice: where it is refused, the block is filled page by page.
        madvise(mapped, capacity, MADV_HUGEPAGE);
#endif
        m_blocks.push_back(
            { std::unique_ptr<char, Unmap>(static_cast<char*>(mapped), Unmap { capacity }), 0, m_size });
    }
    Block& block = m_blocks.back();
    char* const at = block.data.get() + block.used;
    if (size > 0)
        std::memcpy(at, bytes, size);
    at[size] = '\0';
    block.used += needed;
    m_starts.push_back(m_size);
    m_size += needed;
    return at;
}

void RowTexts::findRows(QByteArrayView needle, std::vector<char>& hit) const
{
    // Hits come in order: the row of the next one is sought forward from the last one's,
    // in steps that double, which stays among the few cache lines nearby.
    size_t row = 0;
    const auto rowAt = [this, &row](quint64 offset) {
        size_t step = 1;
        while (row + step < m_starts.size() && m_starts[row + step] <= offset)
            step *= 2;
        const auto from = m_starts.begin() + qsizetype(row + step / 2);
        const auto to = m_starts.begin() + qsizetype(std::min(row + step, m_starts.size()));
        row = size_t(std::upper_bound(from, to, offset) - m_starts.begin() - 1);
    };
    // An empty needle may have no bytes at all: memmem wants an address still.
    const char* const pattern = needle.isEmpty() ? "" : needle.data();
    for (const Block& block : m_blocks) {
        const char* const begin = block.data.get();
        const char* const end = begin + block.used;
        const char* from = begin;
        while (from < end) {
            const auto* at
                = static_cast<const char*>(memmem(from, size_t(end - from), pattern, size_t(needle.size())));
            if (!at)
                break;
            rowAt(block.base + quint64(at - begin));
            if (!needle.isEmpty() || *at != '\0')
                hit[row] = 1;
            // One hit is enough: go on from the next row.
            const quint64 next = row + 1 < m_starts.size() ? m_starts[row + 1] : m_size;
            if (next >= block.base + block.used)
                break;
            from = begin + (next - block.base);
        }
    }
}
