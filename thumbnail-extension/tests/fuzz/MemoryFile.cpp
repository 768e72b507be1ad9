/*
 * Copies the input into an anonymous memory file, whose path works only while the object holds the
 * descriptor open.
 */
#include "MemoryFile.h"

#include <sys/mman.h>
#include <unistd.h>

MemoryFile::MemoryFile(const uint8_t* data, size_t size)
    : m_fd(memfd_create("fuzz-input", MFD_CLOEXEC))
{
    size_t written = 0;
    while (m_fd >= 0 && written < size) {
        const ssize_t n = write(m_fd, data + written, size - written);
        // A failed write leaves -1 here, which also ends the loop and makes isValid() false.
        if (n <= 0) {
            close(m_fd);
            m_fd = -1;
        } else {
            written += size_t(n);
        }
    }
}

MemoryFile::~MemoryFile()
{
    if (m_fd >= 0)
        close(m_fd);
}
