#pragma once

#include <QByteArrayView>

#include <QtGlobal>

#include <cstddef>
#include <memory>
#include <vector>

/// The texts of numbered rows, each followed by a NUL so that no match runs from one row into
/// the next. They are written into blocks of a few megabytes that never move: tens of megabytes
/// fill without the copying and the page faults of one buffer that grows, and where the system
/// offers huge pages, a block asks for them.
class RowTexts final
{
public:
    static constexpr size_t DefaultBlockBytes = size_t(4) << 20;

    explicit RowTexts(size_t blockBytes = DefaultBlockBytes);
    RowTexts(RowTexts&&) noexcept;
    RowTexts& operator=(RowTexts&&) noexcept;
    ~RowTexts();

    /// Appends the next row's text and returns where it was written, so that the caller may
    /// rewrite it in place. A row is never split across blocks.
    char* append(const char* bytes, size_t size);

    size_t rowCount() const { return m_starts.size(); }

    /// Marks hit[row] for every row whose text contains @p needle. An empty text holds nothing,
    /// not even the empty needle.
    void findRows(QByteArrayView needle, std::vector<char>& hit) const;

private:
    struct Unmap
    {
        size_t bytes = 0;
        void operator()(char* block) const;
    };
    struct Block
    {
        std::unique_ptr<char, Unmap> data;
        size_t used = 0;
        // The offset of its first byte among all rows' bytes.
        quint64 base = 0;
    };

    size_t m_blockBytes;
    std::vector<Block> m_blocks;
    // The offset of each row's first byte among all rows' bytes.
    std::vector<quint64> m_starts;
    quint64 m_size = 0;
};
