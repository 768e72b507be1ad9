#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Read-only random access to one regular file through a small window of its bytes, so that a
// reader can look at the records it needs anywhere in a file of any size while holding only a
// bounded part of it in memory. Not thread-safe: one reader per instance.
class FileWindow
{
public:
    FileWindow() = default;
    ~FileWindow();
    FileWindow(const FileWindow&) = delete;
    FileWindow& operator=(const FileWindow&) = delete;

    // Opens a regular file for reading; anything else (a missing file, a folder, a pipe or a
    // device, which could block or never end) fails.
    bool open(const std::string& path);
    uint64_t size() const { return m_size; }

    // The bytes [offset, offset + length), valid until the next call; null when the range is
    // not inside the file or the read fails. Length is at most maxViewLength.
    const uint8_t* view(uint64_t offset, size_t length);

    // Copies [offset, offset + length) into out, which is resized to length; false when the
    // range is not inside the file or the read fails.
    bool read(uint64_t offset, size_t length, std::vector<uint8_t>& out);

    static constexpr size_t maxViewLength = 128 * 1024;

private:
    bool readFully(uint64_t offset, size_t length, uint8_t* out) const;
    bool inside(uint64_t offset, uint64_t length) const { return offset <= m_size && length <= m_size - offset; }

    int m_fd = -1;
    uint64_t m_size = 0;
    std::vector<uint8_t> m_window;
    uint64_t m_windowOffset = 0;
};
