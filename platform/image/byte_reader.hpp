// Bounds-checked reading of a byte buffer: every read past the end raises IAccessError, so a
// decoder never looks outside its input and a short file is a failure.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/base/iexception.hpp"

// Walks a borrowed buffer with a single position. The number readers all go through take, which
// checks the length first and advances only on success, so a failed read leaves the position where
// it was. The buffer is not copied and must outlive the reader and the pointers take returns.
class ByteReader {
public:
    // The start is not checked here. A position past the end makes remaining 0, so the first read
    // of a byte or more raises the error.
    explicit ByteReader(std::span<const std::uint8_t> bytes, std::size_t position = 0)
        : bytes_(bytes), position_(position)
    {
    }

    std::size_t position() const { return position_; }
    std::size_t remaining() const { return position_ < bytes_.size() ? bytes_.size() - position_ : 0; }
    // Comparing with what remains, instead of adding count to the position, keeps a huge count
    // from wrapping round.
    bool has(std::size_t count) const { return count <= remaining(); }

    void seek(std::size_t position)
    {
        // The end itself is allowed and leaves nothing to read.
        if (position > bytes_.size()) truncated();
        position_ = position;
    }
    void skip(std::size_t count)
    {
        need(count);
        position_ += count;
    }
    // The next count bytes, consumed.
    const std::uint8_t* take(std::size_t count)
    {
        need(count);
        const std::uint8_t* p = bytes_.data() + position_;
        position_ += count;
        return p;
    }

    std::uint8_t u8() { return *take(1); }
    // The first byte is the lowest: 0x42 0x4D gives 0x4D42, where be16 gives 0x424D.
    std::uint16_t le16()
    {
        const std::uint8_t* p = take(2);
        return std::uint16_t(p[0] | (p[1] << 8));
    }
    std::uint32_t le32()
    {
        const std::uint8_t* p = take(4);
        return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
               (std::uint32_t(p[3]) << 24);
    }
    std::uint16_t be16()
    {
        const std::uint8_t* p = take(2);
        return std::uint16_t((p[0] << 8) | p[1]);
    }
    std::uint32_t be32()
    {
        const std::uint8_t* p = take(4);
        return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
               std::uint32_t(p[3]);
    }

    [[noreturn]] static void truncated() { throw IAccessError("The image data ends early."); }

private:
    void need(std::size_t count) const
    {
        if (!has(count)) truncated();
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t position_;
};
