#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A fuzz input as a file in memory that code under test opens by path, as it opens a document.
class MemoryFile
{
public:
    MemoryFile(const uint8_t* data, size_t size);
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    bool isValid() const { return m_fd >= 0; }
    std::string path() const { return "/proc/self/fd/" + std::to_string(m_fd); }

private:
    int m_fd;
};
